#include "cli/expression.h"

#include <gtest/gtest.h>

#include "cli/printer.h"
#include "host/text.h"

namespace {

using Host::TNumber;

// Stand-in functions: mc_add(a, b) adds, mc_count(...) counts its arguments,
// mc_fail() raises as the bridge does; every call is recorded.
struct Calls {
    std::vector<Host::Term> terms;
    std::vector<std::vector<TNumber>> args;

    cli::FunctionCall Function() {
        return [this](const Host::Term& term, const std::vector<TNumber>& values, TNumber& result) {
            terms.push_back(term);
            args.push_back(values);
            if (term.Text == L"mc_add" && term.ArgsCount == 2) {
                auto a = values[0].ToComplex(), b = values[1].ToComplex();
                result = TNumber(Host::TComplex(a.Re.ToDouble() + b.Re.ToDouble(), a.Im.ToDouble() + b.Im.ToDouble()));
                return true;
            }
            if (term.Text == L"mc_count") {
                result = TNumber(Host::TDouble(static_cast<double>(values.size())));
                return true;
            }
            if (term.Text == L"mc_fail") throw Host::MathException(L"argument must be real: [1]");
            // A component table of three, for comp().
            static const wchar_t* const kNames[] = {L"\"methane\"", L"\"propane\"", L"\"n-butane\""};
            if (term.Text == L"mc_getFCNr" && term.ArgsCount == 1) {
                result = TNumber(Host::TDouble(3.0));
                return true;
            }
            if (term.Text == L"mc_CompN" && term.ArgsCount == 1) {
                const double code = values[0].ToComplex().Re.ToDouble();
                result = TNumber(Host::TDouble(std::wstring(code >= 1 && code <= 3 ? kNames[int(code) - 1] : L"\"\"")));
                return true;
            }
            return false;
        };
    }
};

// The value as printed, or "error: MESSAGE".
std::string Outcome(cli::Session& session, const std::string& expression) {
    try {
        return cli::FormatValue(session.Evaluate(Host::FromUtf8(expression)));
    } catch (const Host::MathException& failure) {
        return "error: " + Host::ToUtf8(failure.Message());
    }
}

TEST(Expression, EvaluatesToValuesOrErrors) {
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"2", "2"},
        {"-2.9", "-2.9"},
        {"1e5", "1e+05"},
        {"123456", "123456"},
        {"0.25", "0.25"},
        {"2.5E-3", "0.0025"},
        {"4i", "0+4i"},
        {"3+4i", "3+4i"},
        {"3-4i", "3-4i"},
        {"-4i", "-0-4i"},
        {"1.5e1i", "0+15i"},
        {"0.1+0.2", "0.30000000000000004"},
        {"2*3+4", "10"},
        {"2+3*4", "14"},
        {"2*(3+4)", "14"},
        {"2-3-4", "-5"},
        {"8/2/2", "2"},
        {"-2*-3", "6"},
        {"--2", "2"},
        {" ( 1 + 2 ) * 3 ", "9"},
        {"(1+2i)*(3-1i)", "5+5i"},
        {"(1+2i)/(1+2i)", "1"},
        {"1/1i", "0-1i"},
        {"(3+4i)-4i", "3"},
        {"1/0", "inf"},
        {"-1/0", "-inf"},
        {"0/0", "nan"},
        {"[1, 2; 3, 4]", "[1, 2; 3, 4]"},
        {"[1+1i, \"a\"; -1, 2/4]", "[1+1i, \"a\"; -1, 0.5]"},
        {"[1; 2; 3]", "[1; 2; 3]"},
        {"[]", "[]"},
        {"\"abc\"", "\"abc\""},
        {"\"\"", "\"\""},
        {"\"say \\\"hi\\\"\"", "\"say \\\"hi\\\"\""},
        {"\"C:\\dir\\\\\"", "\"C:\\dir\\\\\""},
        {"\"Привет, мир\"", "\"Привет, мир\""},
        {"mc_add(1, 2)", "3"},
        {"mc_add(1, 2i) * 2", "2+4i"},
        {"mc_count()", "0"},
        {"mc_count(1, [1, 2], \"t\", mc_count(1))", "4"},
        {"mc_fail()", "error: argument must be real: [1]"},
        {"mc_add(1)", "error: no function mc_add with 1 argument(s)"},
        {"nothing(1, 2)", "error: no function nothing with 2 argument(s)"},
        {"x", "error: no variable x"},
        {"\"a\" + 1", "error: '+' at column 5 needs numbers, not a text"},
        {"[1] * 2", "error: '*' at column 5 needs numbers, not a matrix"},
        {"-\"a\"", "error: '-' at column 1 needs numbers, not a text"},
        {"[[1]]", "error: a matrix element cannot be a matrix"},
        {"", "error: syntax error at column 1: unexpected end of line"},
        {"2 +", "error: syntax error at column 4: unexpected end of line"},
        {"(1", "error: syntax error at column 3: unexpected end of line"},
        {"1)", "error: syntax error at column 2: unexpected ')'"},
        {"1 2", "error: syntax error at column 3: unexpected number"},
        {"2x", "error: syntax error at column 2: unexpected character 'x'"},
        {"2in", "error: syntax error at column 2: unexpected character 'i'"},
        {"1.", "error: syntax error at column 3: expected a digit"},
        {"1e", "error: syntax error at column 3: expected a digit"},
        {".5", "error: syntax error at column 1: unexpected character '.'"},
        {"+1", "error: syntax error at column 1: unexpected '+'"},
        {"1 ? 2", "error: syntax error at column 3: unexpected character '?'"},
        {"1e999", "error: syntax error at column 1: number out of range: 1e999"},
        {"\"abc", "error: syntax error at column 1: text without its closing quote"},
        {"[1, 2; 3]", "error: syntax error at column 1: row 2 of the matrix has 1 element(s), row 1 has 2"},
        {"[1,]", "error: syntax error at column 4: unexpected ']'"},
        {"f(1,)", "error: syntax error at column 5: unexpected ')'"},
        {"x := 2", "error: syntax error at column 3: unexpected ':='"},
    };
    for (const auto& c : cases) {
        Calls calls;
        cli::Session session(calls.Function());
        EXPECT_EQ(Outcome(session, c.expression), c.expected) << c.expression;
    }
}

// Powers, the mathematical functions and constants, table(), the matrix
// builders and comp(): values in IEEE arithmetic, and errors that name the
// function and its column.
TEST(Expression, PowersFunctionsTablesAndComponents) {
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        // ^ binds tighter than a minus before it, and from the right.
        {"-2^2", "-4"},
        {"2^3^2", "512"},
        {"2^-1", "0.5"},
        {"-2^-2", "-0.25"},
        {"(-2)^2", "4"},
        {"2*3^2", "18"},
        {"2^0.5", "1.4142135623730951"},
        {"(-8)^(1/3)", "nan"},
        {"0^-1", "inf"},
        {"1^(0/0)", "1"},
        {"(1+1i)^2", "0+2i"},
        {"(1+1i)^-2", "0-0.5i"},
        {"[1]^2", "error: '^' at column 4 needs numbers, not a matrix"},
        {"2^\"a\"", "error: '^' at column 2 needs numbers, not a text"},
        {"2^", "error: syntax error at column 3: unexpected end of line"},
        {"2^^3", "error: syntax error at column 3: unexpected '^'"},
        // Functions of one number.
        {"sqrt(2)", "1.4142135623730951"},
        {"sqrt(-1)", "nan"},
        {"sqrt(-4+0i)", "nan"},  // a complex number without an imaginary part is real
        {"sqrt(-4+1e-300i)", "2.5e-301+2i"},
        {"exp(1)", "2.718281828459045"},
        {"exp(1000)", "inf"},
        {"ln(e)", "1"},
        {"ln(0)", "-inf"},
        {"ln(-1)", "nan"},
        {"log10(1000)", "3"},
        {"log10(0)", "-inf"},
        {"abs(-3)", "3"},
        {"abs(3+4i)", "5"},
        {"abs(-1/0)", "inf"},
        {"sqrt()", "error: sqrt at column 1: needs one number, not 0 argument(s)"},
        {"1 + ln(1, 2)", "error: ln at column 5: needs one number, not 2 argument(s)"},
        {"2 * sqrt(\"a\")", "error: sqrt at column 5: x must be a number, not a text"},
        {"exp([1])", "error: exp at column 1: x must be a number, not a matrix"},
        // min and max over numbers and matrices; a nan wins.
        {"min(3, 1, 2)", "1"},
        {"max([1, 5; 2, 3], 4)", "5"},
        {"min(1, 0/0, 0)", "nan"},
        {"max(0/0, 1)", "nan"},
        {"min(0, -0)", "-0"},
        {"max(-0, 0)", "0"},
        {"min(-1/0, 1)", "-inf"},
        {"min()", "error: min at column 1: needs at least one number"},
        {"max([])", "error: max at column 1: needs at least one number, and its matrices are empty"},
        {"max(1i)", "error: max at column 1: argument 1 must be a real number, not 0+1i"},
        {"min([1, \"a\"])", "error: min at column 1: argument 1 row 1, column 2 must be a real number, not a text"},
        // round: halves away from zero, on the exact decimal of the double.
        {"round(2.5, 0)", "3"},
        {"round(-2.5, 0)", "-3"},
        {"round(2.4)", "2"},
        {"round(0.125, 2)", "0.13"},
        {"round(1.005, 2)", "1"},     // 1.00499999999999989...
        {"round(2.675, 2)", "2.67"},  // 2.67499999999999982...
        {"round(1234.5678, -2)", "1200"},
        {"round(-0.4, 0)", "-0"},
        {"round(99.96, 1)", "100"},
        {"round(0.1 + 0.2, 15)", "0.3"},
        {"round(5e-324, 400)", "5e-324"},
        {"round(1.7976931348623157e308, -308)", "inf"},
        {"round(0/0, 2)", "nan"},
        {"round(1, 0.5)", "error: round at column 1: digits must be a whole number from -400 to 400, not 0.5"},
        {"round(1, 401)", "error: round at column 1: digits must be a whole number from -400 to 400, not 401"},
        {"round(\"a\", 1)", "error: round at column 1: x must be a real number, not a text"},
        {"round(1, 2, 3)", "error: round at column 1: needs x and the number of decimal places, not 3 argument(s)"},
        // Constants.
        {"pi", "3.141592653589793"},
        {"e", "2.718281828459045"},
        {"2*pi", "6.283185307179586"},
        // table(NAME, FROM, TO, COUNT, ROW).
        {"table(T, 1, 3, 3, T^2)", "[1; 4; 9]"},
        {"table(T, 230, 330, 3, [T, mc_add(T, 1)])", "[230, 231; 280, 281; 330, 331]"},
        {"table(x, 0, 1, 4, x)", "[0; 0.3333333333333333; 0.6666666666666666; 1]"},
        {"table(x, 1, 0, 2, x)", "[1; 0]"},
        {"table(T, 1, 2, 2, [T, \"K\"])", "[1, \"K\"; 2, \"K\"]"},
        {"table(i, 1, 2, 2, [i, el(table(j, 1, 2, 2, i*j), 2)])", "[1, 2; 2, 4]"},
        {"table(pi, 1, 2, 2, pi)", "[1; 2]"},
        {"table(T, 1, 2, 1, T)", "error: table at column 1: COUNT must be a whole number from 2 to 100000, not 1"},
        {"table(T, 1, 2, 2.5, T)", "error: table at column 1: COUNT must be a whole number from 2 to 100000, not 2.5"},
        {"table(T, 1, 2, 1e6, T)",
         "error: table at column 1: COUNT must be a whole number from 2 to 100000, not 1e+06"},
        {"rows(table(T, 1, 2, 100000, T))", "1e+05"},
        {"table(a, 1, 2, 1000, [a, rows(table(b, 1, 2, 1000, b))])",
         "error: table at column 31: the tables of one line make at most 100000 rows in all"},
        {"table(T, \"a\", 2, 3, T)", "error: table at column 1: FROM must be a finite real number, not a text"},
        {"table(T, 1, 0/0, 3, T)", "error: table at column 1: TO must be a finite real number, not nan"},
        {"table(T, 1, 1i, 3, T)", "error: table at column 1: TO must be a finite real number, not 0+1i"},
        {"table(T, 1, mc_add(1, 0), 2, T)", "[1; 1]"},
        {"mc_add(1, 0) / 0", "inf"},
        {"table(T, 1, 2, [3], T)", "error: table at column 1: COUNT must be a finite real number, not a matrix"},
        {"table(T, 1, 3, 3, zeros(1, T))", "error: table at column 1: row 2 (T = 2) has 2 columns, row 1 has 1"},
        {"table(T, 1, 3, 3, [T, 1; 2, 3])",
         "error: table at column 1: ROW must give a number or a matrix of one row; row 1 (T = 1) is 2 x 2"},
        {"table(T, 1, 2, 2, [])",
         "error: table at column 1: ROW must give a number or a matrix of one row; row 1 (T = 1) is 0 x 0"},
        {"1 + table(1, 1, 2, 2, 1)", "error: table at column 5: NAME must be a name, such as T"},
        {"table(T, 1, 2, 2)", "error: table at column 1: needs NAME, FROM, TO, COUNT and ROW, not 4 argument(s)"},
        {"table(T, 1, 2, 2, U)", "error: no variable U"},
        // Matrices built from pieces, texts included.
        {"stack([1, 2], [3, 4])", "[1, 2; 3, 4]"},
        {"stack([\"T\", \"P\"], [1, 2; 3, 4])", "[\"T\", \"P\"; 1, 2; 3, 4]"},
        {"stack(1, 2, 3)", "[1; 2; 3]"},
        {"stack([], [1])", "[1]"},
        {"augment([1; 2], [3; 4])", "[1, 3; 2, 4]"},
        {"augment(\"x\", 1)", "[\"x\", 1]"},
        {"stack([1, 2], [3])", "error: stack: [3] has 1 column, [1, 2] has 2"},
        {"augment([1; 2], [3])", "error: augment: [3] has 1 row, [1; 2] has 2"},
        {"stack([1])", "error: stack: needs two or more matrices"},
        {"zeros(2, 3)", "[0, 0, 0; 0, 0, 0]"},
        {"zeros(0, 3)", "[]"},
        {"zeros(-1, 2)", "error: zeros: the number of rows must be a whole number, 0 or more, not -1"},
        {"zeros(1, 0/0)", "error: zeros: the number of columns must be a whole number, 0 or more, not nan"},
        {"zeros(1, \"a\")", "error: zeros: the number of columns must be a whole number, 0 or more, not a text"},
        {"zeros(1e4, 1e4)", "error: zeros: 10000 x 10000 is more than 10000000 elements"},
        // Components by name, letter case aside.
        {"comp(\"propane\")", "2"},
        {"comp(\"N-BUTANE\")", "3"},
        {"comp(\"propan\")", "error: comp at column 1: no component is named \"propan\"; near names: \"propane\""},
        {"comp(\"butane\")", "error: comp at column 1: no component is named \"butane\"; near names: \"n-butane\""},
        {"comp(\"ethane\")", "error: comp at column 1: no component is named \"ethane\"; near names: \"methane\""},
        {"comp(\"xyzzy\")",
         "error: comp at column 1: no component is named \"xyzzy\" (mc_CompN(1) to mc_CompN(3) name the 3 "
         "components)"},
        {"comp(2)", "error: comp at column 1: needs a component's name as a text, such as comp(\"propane\")"},
    };
    for (const auto& c : cases) {
        Calls calls;
        cli::Session session(calls.Function());
        EXPECT_EQ(Outcome(session, c.expression), c.expected) << c.expression;
    }
}

// table()'s name is bound only within it; a variable hides a constant.
TEST(Expression, TableNamesAndConstantsGiveWayToVariables) {
    Calls calls;
    cli::Session session(calls.Function());
    session.RunLine(std::string_view("T := 5"));
    EXPECT_EQ(Outcome(session, "table(T, 1, 2, 2, T)"), "[1; 2]");
    EXPECT_EQ(Outcome(session, "T"), "5");
    EXPECT_EQ(Outcome(session, "table(x, 1, 2, 2, x)"), "[1; 2]");
    EXPECT_EQ(Outcome(session, "x"), "error: no variable x");
    session.RunLine(std::string_view("e := 3"));
    EXPECT_EQ(Outcome(session, "e"), "3");
    // ROW runs once a row: its calls are made COUNT times.
    calls.terms.clear();
    EXPECT_EQ(Outcome(session, "table(k, 1, 3, 3, mc_add(k, 1))"), "[2; 3; 4]");
    EXPECT_EQ(calls.terms.size(), 3u);
}

TEST(Expression, CallsReceiveHostValues) {
    Calls calls;
    cli::Session session(calls.Function());
    Outcome(session, "mc_count(\"ж \\\"q\\\"\", [1, 2; 3, 4i], -2)");
    ASSERT_EQ(calls.terms.size(), 1u);
    EXPECT_EQ(calls.terms[0].Text, L"mc_count");
    EXPECT_EQ(calls.terms[0].ArgsCount, 3);

    const auto& args = calls.args[0];
    ASSERT_EQ(args[0].obj->Kind(), Host::EntryKind::Double);
    const auto& text = static_cast<const Host::TDouble&>(*args[0].obj);
    EXPECT_TRUE(text.isText);
    EXPECT_EQ(text.Text, L"\"\u0436 \"q\"\"");

    ASSERT_EQ(args[1].obj->Kind(), Host::EntryKind::Matrix);
    const auto& unit = static_cast<const Host::TMatrix&>(*args[1].obj).unit;
    ASSERT_EQ(unit.GetLength(0), 2u);
    ASSERT_EQ(unit.GetLength(1), 2u);
    EXPECT_EQ(unit(1, 0).ToComplex().Re.ToDouble(), 3.0);  // indexed (row, column)
    EXPECT_EQ(unit(1, 1).ToComplex().Im.ToDouble(), 4.0);

    ASSERT_EQ(args[2].obj->Kind(), Host::EntryKind::Double);  // real arithmetic stays a plain number
    EXPECT_EQ(static_cast<const Host::TDouble&>(*args[2].obj).D, -2.0);
}

TEST(Expression, SyntaxErrorMakesNoCall) {
    Calls calls;
    cli::Session session(calls.Function());
    for (const char* line : {"mc_count(1) + (", "mc_count(1) mc_count(2)", "x := mc_count(1) )"}) {
        EXPECT_THROW(session.RunLine(Host::FromUtf8(line)), Host::MathException) << line;
    }
    EXPECT_TRUE(calls.terms.empty());
}

TEST(Expression, DepthIsBounded) {
    Calls calls;
    cli::Session session(calls.Function());
    EXPECT_EQ(Outcome(session, std::string(200, '(') + "1" + std::string(200, ')')), "1");
    std::string chain = "1";
    for (int k = 0; k < 50000; ++k) chain += "+1";
    for (const std::string& deep :
         {std::string(100000, '(') + "1", std::string(100000, '-') + "1", chain, std::string(100000, '[') + "1"}) {
        EXPECT_EQ(Outcome(session, deep).find("error: syntax error at column "), 0u);
    }
}

TEST(Worksheet, LinesSkipAssignAndPrint) {
    const struct {
        const char* line;
        const char* expected;  // "" skipped, "=" assigned, else the value or error
    } lines[] = {
        {"", ""},
        {"  \t", ""},
        {"# x := 1", ""},
        {"   # indented comment", ""},
        {"x := 2+1", "="},
        {"x * 2", "6"},
        {"y:=x", "="},
        {"x := mc_fail()", "error: argument must be real: [1]"},
        {"x + y", "6"},  // the failed assignment left x as it was
        {"x := \"t\"", "="},
        {"x", "x = \"t\""},
        {" x ", "x = \"t\""},
        {"(x)", "\"t\""},
        {"f(1) := 2", "error: syntax error at column 6: unexpected ':='"},
        {"z := ", "error: syntax error at column 6: unexpected end of line"},
        {"z", "error: no variable z"},
        // A ';' at the end makes the line quiet; inside a matrix it parts rows.
        {"x := 4;", "="},
        {"x * 2 ;  ", "quiet 8"},
        {"[1; 2];", "quiet [1; 2]"},
        {"[1; x]", "[1; 4]"},
        {"x;", "quiet x = 4"},
        {"mc_fail();", "error: argument must be real: [1]"},
        {"x;;", "error: syntax error at column 2: unexpected ';'"},
        {";", "error: syntax error at column 1: unexpected ';'"},
        {"x; 1", "error: syntax error at column 2: unexpected ';'"},
    };
    Calls calls;
    cli::Session session(calls.Function());
    for (const auto& l : lines) {
        std::string got;
        try {
            cli::LineOutcome outcome = session.RunLine(Host::FromUtf8(l.line));
            got = outcome.kind == cli::LineOutcome::Kind::Skipped ? ""
                  : outcome.kind == cli::LineOutcome::Kind::Assigned
                      ? "="
                      : (outcome.quiet ? "quiet " : "") +
                            (outcome.name.empty() ? "" : Host::ToUtf8(outcome.name) + " = ") +
                            cli::FormatValue(outcome.value);
        } catch (const Host::MathException& failure) {
            got = "error: " + Host::ToUtf8(failure.Message());
        }
        EXPECT_EQ(got, l.expected) << l.line;
    }
}

}  // namespace
