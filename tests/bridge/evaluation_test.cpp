/*
 * Drives Manager::NumericEvaluation through five registered entries whose wrappers stand where
 * library code would. Each wrapper notes what reached it in seen, and those with a configurable
 * answer take it from the g_ variables. The fixture resets this file-wide state and registers the
 * entries before a test. The test then sets the g_ values, evaluates through Call (success
 * expected) or Failure (exception expected), and compares seen and the result with what the
 * conversion should give.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/Manager.h"

namespace {

using namespace CalvexProperties;
using Host::TComplex;
using Host::TDouble;
using Host::TMatrix;
using Host::TNumber;

// What the test wrappers saw, and what they hand back.
struct Seen {
    int calls = 0;
    tagCOMPLEXSCALAR scalars[3] = {};
    std::string text;
    std::uint32_t rows = 0, cols = 0;
    bool hasImaginary = false;
    std::vector<double> re, im;  // column by column
    // Starts at -1, so a later 0 proves both that the wrapper ran and that it was handed a zeroed
    // result.
    double resultImBefore = -1;
} seen;
// Returned by ScalarWrapper only; the other wrappers report success with 0.
std::intptr_t g_errorCode = 0;
const char* g_textResult = nullptr;
// Read only while g_shapeResult is true. SetUp does not reset these two, so a test sets them along
// with the flag.
std::uint32_t g_resultRows = 0, g_resultCols = 0;
bool g_shapeResult = false;

// Reads three arguments through their pointers without a null check, which matches the argument
// count of 3 in scalarEntry.
std::intptr_t ScalarWrapper(void* res, void* a, void* b, void* c) {
    ++seen.calls;
    auto* result = static_cast<tagCOMPLEXSCALAR*>(res);
    // Must be read before the result is written, because it records the state in which the bridge
    // passed the record.
    seen.resultImBefore = result->im;
    const void* args[] = {a, b, c};
    for (int i = 0; i < 3; ++i) seen.scalars[i] = *static_cast<const tagCOMPLEXSCALAR*>(args[i]);
    // Only the real part is written; the imaginary part the host sees is the one the bridge put
    // there.
    result->re = 5;
    return g_errorCode;
}

// The argument is copied into a std::string, so the test can look at it after the call. The result
// is lent, not allocated: it points at a string literal, which must be neither written nor freed.
std::intptr_t TextWrapper(void* res, void* text) {
    ++seen.calls;
    seen.text = static_cast<tagMCSTRING*>(text)->text;
    static_cast<tagMCSTRING*>(res)->text = const_cast<char*>(g_textResult);
    return 0;
}

// A type 13 argument arrives as a bare char pointer, not inside a tagMCSTRING record as type 8
// does.
std::intptr_t InputFileWrapper(void* res, void* fileName) {
    ++seen.calls;
    seen.text = static_cast<const char*>(fileName);
    static_cast<tagCOMPLEXSCALAR*>(res)->re = 1;
    return 0;
}

// Flattens the argument column by column, so element (r, c) lands at index c * rows + r. Without
// g_shapeResult the result record stays as the bridge passed it.
std::intptr_t MatrixWrapper(void* res, void* matrix) {
    ++seen.calls;
    const auto* m = static_cast<const tagCOMPLEXARRAY*>(matrix);
    seen.rows = m->rows;
    seen.cols = m->cols;
    seen.hasImaginary = m->imCols != nullptr;
    seen.re.clear();
    seen.im.clear();
    for (std::uint32_t c = 0; c < m->cols; ++c)
        for (std::uint32_t r = 0; r < m->rows; ++r) {
            seen.re.push_back(m->reCols[c][r]);
            // With no imaginary table, seen.im stays empty rather than filled with zeros.
            if (m->imCols) seen.im.push_back(m->imCols[c][r]);
        }
    auto* result = static_cast<tagCOMPLEXARRAY*>(res);
    if (g_shapeResult) {
        // The flags 1, 0 ask for a real table only, so the bridge has to supply the imaginary
        // parts itself.
        MathcadArrayAllocate(result, g_resultRows, g_resultCols, 1, 0);
        // The value encodes its position: row 1, column 2 holds 10 * 1 + 2 = 12, so swapped
        // indices show up.
        for (std::uint32_t c = 0; c < g_resultCols; ++c)
            for (std::uint32_t r = 0; r < g_resultRows; ++r) result->reCols[c][r] = 10.0 * r + c;
    }
    return 0;
}

std::intptr_t MixedWrapper(void*, void*, void*, void*) {
    ++seen.calls;
    return 0;
}

// Brings wrappers of different signatures to the one type an entry stores. The step through void
// (*)() is a legal function pointer conversion, but the pointer has to be cast back to the
// wrapper's real signature before it is called.
template <class F>
MCFUNCTION Stored(F* wrapper) {
    return reinterpret_cast<MCFUNCTION>(reinterpret_cast<void (*)()>(wrapper));
}

// After the wrapper come the result type, the argument count and the argument types. Here 1 is a
// complex scalar, 2 an array, 8 a text and 13 a file name.
tagFUNCTIONINFO scalarEntry{"mc_scalar", "a, b, c", "three scalars", Stored(&ScalarWrapper), 1, 3, {1, 1, 1}, nullptr};
tagFUNCTIONINFO textEntry{"mc_text", "text", "a text", Stored(&TextWrapper), 8, 1, {8}, nullptr};
tagFUNCTIONINFO fileEntry{"mc_file", "name", "a file name", Stored(&InputFileWrapper), 1, 1, {13}, nullptr};
tagFUNCTIONINFO matrixEntry{"mc_matrix", "m", "a matrix", Stored(&MatrixWrapper), 2, 1, {2}, nullptr};
// The text comes last, so two arguments can be converted before the third one fails.
tagFUNCTIONINFO mixedEntry{"mc_mixed", "a, b, s", "two numbers, a text", Stored(&MixedWrapper), 1, 3,
                           {1, 1, 8},  nullptr};

// Adds no quotes: the caller writes them into the literal, as in L"\"x\"".
TNumber Text(const std::wstring& quoted) { return TDouble(quoted); }

// Expects at least rows * cols values. In a 2 x 3 matrix, element (1, 2) is taken from index 1 * 3
// + 2 = 5.
TNumber Matrix(std::size_t rows, std::size_t cols, std::vector<TNumber> rowMajor) {
    Host::Array2D<TNumber> values(rows, cols);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < cols; ++c) values(r, c) = rowMajor[r * cols + c];
    return TMatrix(std::move(values));
}

class Evaluation : public ::testing::Test {
protected:
    // The lists are emptied first because registration appends; otherwise entries left from before
    // would remain beside the new ones. The message table is one-based for error codes: code 1
    // gives its first text.
    void SetUp() override {
        Manager::FreeResources();
        seen = Seen{};
        g_errorCode = 0;
        g_textResult = nullptr;
        g_shapeResult = false;
        for (auto* entry : {&scalarEntry, &textEntry, &fileEntry, &matrixEntry, &mixedEntry})
            Manager::CreateUserFunction(entry);
        const char* const table[] = {"argument must be real", "insufficient memory", "interrupted"};
        Manager::CreateUserErrorMessageTable(3, table);
    }
    void TearDown() override { Manager::FreeResources(); }

    // The lookup count is taken from args, so a wrong number of arguments shows up as a failed
    // lookup. An exception is not caught here and ends the test.
    TNumber Call(const wchar_t* name, std::vector<TNumber> args) {
        TNumber result;
        EXPECT_TRUE(Manager::NumericEvaluation({name, static_cast<int>(args.size())}, args, result)) << name;
        return result;
    }

    // Returns the exception's message. The result is preset to -1 and checked afterwards, so each
    // use also proves that a failed evaluation leaves the caller's result alone.
    std::wstring Failure(const wchar_t* name, std::vector<TNumber> args) {
        TNumber result = TDouble(-1.0);
        try {
            Manager::NumericEvaluation({name, static_cast<int>(args.size())}, args, result);
        } catch (const Host::MathException& failure) {
            EXPECT_EQ(static_cast<const TDouble&>(*result.obj).D, -1.0) << "result written on failure";
            return failure.Message();
        }
        ADD_FAILURE() << "no failure";
        return {};
    }
};

// Name and argument count must both match exactly. The names one letter short and one letter long
// would expose a comparison by prefix. The 42 must survive, since a miss may not touch the result.
TEST_F(Evaluation, LookupMissesReturnFalseAndCallNothing) {
    TNumber result = TDouble(42.0);
    const std::vector<TNumber> three = {TDouble(1), TDouble(2), TDouble(3)};
    EXPECT_FALSE(Manager::NumericEvaluation({L"mc_scalar", 2}, three, result));  // wrong count
    EXPECT_FALSE(Manager::NumericEvaluation({L"MC_SCALAR", 3}, three, result));  // wrong case
    EXPECT_FALSE(Manager::NumericEvaluation({L"mc_scala", 3}, three, result));
    EXPECT_FALSE(Manager::NumericEvaluation({L"mc_scalarx", 3}, three, result));
    Manager::FreeResources();
    EXPECT_FALSE(Manager::NumericEvaluation({L"mc_scalar", 3}, three, result));  // empty list
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(static_cast<const TDouble&>(*result.obj).D, 42.0);
}

// A plain number arrives with imaginary part 0, and 2.9 arrives unrounded. NaN needs isnan because
// it compares unequal even to itself.
TEST_F(Evaluation, ScalarsCarryBothPartsAndComeBackComplex) {
    TNumber result = Call(L"mc_scalar", {TComplex(2.9, 4), TDouble(-0.5), TComplex(NAN, -1)});
    EXPECT_EQ(seen.scalars[0].re, 2.9);
    EXPECT_EQ(seen.scalars[0].im, 4.0);
    EXPECT_EQ(seen.scalars[1].re, -0.5);
    EXPECT_EQ(seen.scalars[1].im, 0.0);
    EXPECT_TRUE(std::isnan(seen.scalars[2].re));
    EXPECT_EQ(seen.resultImBefore, 0.0);
    ASSERT_EQ(result.obj->Kind(), Host::EntryKind::Complex);  // 5 + 0i, never a plain number
    const auto& value = static_cast<const TComplex&>(*result.obj);
    EXPECT_EQ(value.Re.ToDouble(), 5.0);
    EXPECT_EQ(value.Im.ToDouble(), 0.0);
}

// Quotes are stripped from both ends, however many there are: ""x"" becomes x. Quotes inside, as
// in a"b, and blanks at the ends are kept, and a text without quotes passes unchanged.
TEST_F(Evaluation, TextsLoseTheirEnclosingQuotes) {
    const struct {
        const wchar_t* host;
        const char* bytes;
    } cases[] = {{L"\"abc\"", "abc"}, {L"\"\"", ""},           {L"\"\"\"\"", ""},        {L"\"a\"b\"", "a\"b"},
                 {L"\"\"x\"\"", "x"}, {L"\" pad \"", " pad "}, {L"noquotes", "noquotes"}};
    for (const auto& c : cases) {
        Call(L"mc_text", {Text(c.host)});
        EXPECT_EQ(seen.text, c.bytes);
        Call(L"mc_file", {Text(c.host)});
        EXPECT_EQ(seen.text, c.bytes);
    }
}

// Exactly one pair of quotes is put around the result and inner quotes are not escaped, so say
// "hi" becomes "say "hi"".
TEST_F(Evaluation, TextResultsAreQuotedAndNullIsEmpty) {
    g_textResult = "methane";
    TNumber result = Call(L"mc_text", {Text(L"\"x\"")});
    ASSERT_EQ(result.obj->Kind(), Host::EntryKind::Double);
    EXPECT_TRUE(static_cast<const TDouble&>(*result.obj).isText);
    EXPECT_EQ(static_cast<const TDouble&>(*result.obj).Text, L"\"methane\"");
    g_textResult = "say \"hi\"";
    EXPECT_EQ(static_cast<const TDouble&>(*Call(L"mc_text", {Text(L"\"x\"")}).obj).Text, L"\"say \"hi\"\"");
    g_textResult = nullptr;
    EXPECT_EQ(static_cast<const TDouble&>(*Call(L"mc_text", {Text(L"\"x\"")}).obj).Text, L"\"\"");
}

// The wording tells the two checks apart: var[n] is a number without text, arg[n] a value of
// another kind, such as a matrix or a complex. Both count from 0.
TEST_F(Evaluation, StringArgumentsMustBeTexts) {
    EXPECT_EQ(Failure(L"mc_text", {TDouble(3.0)}), L"var[0] is not a string.");
    EXPECT_EQ(Failure(L"mc_text", {Matrix(1, 1, {TDouble(1)})}), L"arg[0] is not a string.");
    EXPECT_EQ(Failure(L"mc_text", {TComplex(1, 2)}), L"arg[0] is not a string.");
    // A failure at argument 2 leaves the wrapper uncalled.
    EXPECT_EQ(Failure(L"mc_mixed", {TDouble(1), TDouble(2), TDouble(3)}), L"var[2] is not a string.");
    EXPECT_EQ(seen.calls, 0);
}

TEST_F(Evaluation, MatricesGetImaginaryPartsOnlyWhenSomeElementHasOne) {
    auto real = [] {
        std::vector<TNumber> values;
        for (int i = 0; i < 6; ++i) values.push_back(TDouble(i));  // row-major 0..5
        return values;
    };
    Call(L"mc_matrix", {Matrix(2, 3, real())});
    EXPECT_EQ(seen.rows, 2u);
    EXPECT_EQ(seen.cols, 3u);
    EXPECT_FALSE(seen.hasImaginary);
    EXPECT_EQ(seen.re, (std::vector<double>{0, 3, 1, 4, 2, 5}));  // reCols[c][r]; (1, 2) is 5

    // NaN counts as an imaginary part too; a test such as "greater than 0" would miss it.
    for (double imaginary : {2.0, std::nan("")}) {
        auto values = real();
        // Row-major index 4 of a 2 x 3 matrix is element (1, 1), which arrives at column-major
        // index 1 * 2 + 1 = 3.
        values[4] = TComplex(4, imaginary);
        Call(L"mc_matrix", {Matrix(2, 3, values)});
        ASSERT_TRUE(seen.hasImaginary);
        ASSERT_EQ(seen.im.size(), 6u);
        EXPECT_EQ(seen.im[0], 0.0);
        EXPECT_EQ(seen.im[2], 0.0);
        EXPECT_EQ(std::isnan(seen.im[3]), std::isnan(imaginary));  // element (1, 1)
    }
    Call(L"mc_matrix", {TDouble(7)});  // a number is a 1 x 1 matrix
    EXPECT_EQ(seen.re, std::vector<double>{7});
}

// A result record the wrapper leaves untouched comes back as a 0 x 0 matrix, not as a failure.
TEST_F(Evaluation, ArrayResultsComeBackByRowAndColumn) {
    TNumber empty = Call(L"mc_matrix", {TDouble(0)});
    ASSERT_EQ(empty.obj->Kind(), Host::EntryKind::Matrix);
    EXPECT_EQ(static_cast<const TMatrix&>(*empty.obj).unit.GetLength(0), 0u);
    EXPECT_EQ(static_cast<const TMatrix&>(*empty.obj).unit.GetLength(1), 0u);

    g_shapeResult = true;
    // Rows and columns differ, so exchanging them would change the shape.
    g_resultRows = 2;
    g_resultCols = 3;
    TNumber shaped = Call(L"mc_matrix", {TDouble(0)});
    const auto& unit = static_cast<const TMatrix&>(*shaped.obj).unit;
    ASSERT_EQ(unit.GetLength(0), 2u);
    ASSERT_EQ(unit.GetLength(1), 3u);
    TComplex element = unit(1, 2).ToComplex();
    EXPECT_EQ(element.Re.ToDouble(), 12.0);
    EXPECT_EQ(element.Im.ToDouble(), 0.0);
}

// The first part of the code picks the message, and a nonzero second part is appended in brackets.
// Codes outside the three-entry table print the whole value in hexadecimal: MakeErrorCode(0, 1)
// gives 10000, so the second part sits above the low 16 bits. -1 prints as eight digits, that is,
// 32 bits.
TEST_F(Evaluation, ErrorCodesBecomeMessages) {
    const struct {
        std::intptr_t code;
        const wchar_t* message;
    } cases[] = {
        {MakeErrorCode(1, 2), L"argument must be real: [2]"},
        {MakeErrorCode(2, 0), L"insufficient memory"},
        {MakeErrorCode(3, 65535), L"interrupted: [65535]"},
        {MakeErrorCode(4, 0), L"Error in mathcad efi function: 4"},
        {MakeErrorCode(0, 1), L"Error in mathcad efi function: 10000"},
        {-1, L"Error in mathcad efi function: FFFFFFFF"},
    };
    for (const auto& c : cases) {
        g_errorCode = c.code;
        EXPECT_EQ(Failure(L"mc_scalar", {TDouble(1), TDouble(2), TDouble(3)}), c.message);
    }
}

TEST_F(Evaluation, RefusesEntriesItCannotServe) {
    // Static, because TearDown runs after the locals of the test body are gone.
    static tagFUNCTIONINFO infileResult{"mc_r13", "a", "", Stored(&InputFileWrapper), 13, 1, {1}, nullptr};
    static tagFUNCTIONINFO unknownResult{"mc_r14", "a", "", Stored(&InputFileWrapper), 14, 1, {1}, nullptr};
    static tagFUNCTIONINFO unknownArgument{"mc_a14", "a, b", "", Stored(&InputFileWrapper), 1, 2, {1, 26}, nullptr};
    static tagFUNCTIONINFO noArguments{"mc_a0", "", "", Stored(&InputFileWrapper), 1, 0, {}, nullptr};
    static tagFUNCTIONINFO elevenArguments{"mc_a11", "", "", Stored(&InputFileWrapper), 1, 11, {}, nullptr};
    // Registration refuses some of these; they are placed in the list directly.
    for (auto* entry : {&infileResult, &unknownResult, &unknownArgument, &noArguments, &elevenArguments})
        Manager::Functions.emplace_back(entry);
    // Type numbers appear in hexadecimal: 13 is D, 14 is E and 26 is 1A.
    EXPECT_EQ(Failure(L"mc_r13", {TDouble(1)}), L"INFILE type as returned value is not supported: D");
    EXPECT_EQ(Failure(L"mc_r14", {TDouble(1)}), L"Unknown type of return parameter: E");
    EXPECT_EQ(Failure(L"mc_a14", {TDouble(1), TDouble(2)}), L"Unknown type of parameter [1]: 1A");
    EXPECT_EQ(Failure(L"mc_a0", {}), L"mc_a0: 0 arguments registered, a function takes 1 to 10");
    // The arguments are default-constructed and the entry's types are all 0, yet the count is what
    // gets reported, so it is checked first.
    EXPECT_EQ(Failure(L"mc_a11", std::vector<TNumber>(11)),
              L"mc_a11: 11 arguments registered, a function takes 1 to 10");
    EXPECT_EQ(seen.calls, 0);
}

// The message comes from the host's own number conversion and must reach the caller unchanged, for
// a scalar as well as for a matrix argument.
TEST_F(Evaluation, HostConversionFailuresPassThrough) {
    EXPECT_EQ(Failure(L"mc_scalar", {Text(L"\"x\""), TDouble(2), TDouble(3)}), L"a text value is not a number");
    EXPECT_EQ(Failure(L"mc_matrix", {Text(L"\"x\"")}), L"a text value is not a number");
}

// Run with the thread's code page set by the locale (Wine: LC_ALL=ru_RU.UTF-8
// gives 1251); the test knows the page from CALVEX_EXPECT_CODEPAGE.
TEST_F(Evaluation, CodePageTextsUnderCyrillicLocale) {
    const char* page = std::getenv("CALVEX_EXPECT_CODEPAGE");
    // The expected bytes hold for this page only, so anywhere else the test is skipped instead of
    // failing.
    if (page == nullptr || std::string(page) != "1251") GTEST_SKIP() << "needs code page 1251";
    // U+4E00 has no place in code page 1251 and arrives as a question mark.
    Call(L"mc_text", {Text(L"\"\u0416\u0438\u0437\u043d\u044c \u4E00\"")});
    EXPECT_EQ(seen.text, "\xC6\xE8\xE7\xED\xFC ?");
    g_textResult = "\xC6\xE8\xE7\xED\xFC";
    TNumber result = Call(L"mc_text", {Text(L"\"x\"")});
    EXPECT_EQ(static_cast<const TDouble&>(*result.obj).Text, L"\"\u0416\u0438\u0437\u043d\u044c\"");
}

}  // namespace
