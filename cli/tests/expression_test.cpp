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
        {"x", "\"t\""},
        {"f(1) := 2", "error: syntax error at column 6: unexpected ':='"},
        {"z := ", "error: syntax error at column 6: unexpected end of line"},
        {"z", "error: no variable z"},
        // A ';' at the end makes the line quiet; inside a matrix it parts rows.
        {"x := 4;", "="},
        {"x * 2 ;  ", "quiet 8"},
        {"[1; 2];", "quiet [1; 2]"},
        {"[1; x]", "[1; 4]"},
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
            got = outcome.kind == cli::LineOutcome::Kind::Skipped    ? ""
                  : outcome.kind == cli::LineOutcome::Kind::Assigned ? "="
                  : outcome.quiet                                    ? "quiet " + cli::FormatValue(outcome.value)
                                                                     : cli::FormatValue(outcome.value);
        } catch (const Host::MathException& failure) {
            got = "error: " + Host::ToUtf8(failure.Message());
        }
        EXPECT_EQ(got, l.expected) << l.line;
    }
}

}  // namespace
