#include "cli/printer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Host::TComplex;
using Host::TDouble;
using Host::TNumber;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Printer, DoublesAreShortestRoundTrip) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {100.0, "100"},
        {0.1, "0.1"},
        {2.0 / 3.0, "0.6666666666666666"},
        {101325.0, "101325"},
        {1e21, "1e+21"},
        {1e-7, "1e-07"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {kInf, "inf"},
        {-kInf, "-inf"},
        {kNaN, "nan"},
        {-kNaN, "nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::FormatDouble(c.value), c.expected) << c.expected;
        if (!std::isfinite(c.value)) continue;
        double back = 0;
        std::string_view text = c.expected;
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, c.value) << c.expected;
    }
}

// Numbers as typed in worksheets take a shorter way to their text: it must be
// to_chars' text exactly, for them and for their neighbours.
TEST(Printer, DoublesReadAsToCharsWritesThem) {
    std::vector<double> values;
    auto decimal = [&](const std::string& text) {
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        values.push_back(value);
        values.push_back(-value);
        values.push_back(std::nextafter(value, 0.0));
        values.push_back(std::nextafter(value, 1e300));
    };
    for (int k = 0; k < 20000; ++k) values.push_back(k / 8.0);
    std::mt19937_64 random(20261218);
    for (int k = 0; k < 20000; ++k) {
        const std::string digits = std::to_string(random() % (std::uint64_t{1} << (random() % 52)));
        const int point = static_cast<int>(random() % 12);
        decimal(digits + "e-" + std::to_string(point));
    }
    for (int power = -9; power <= 17; ++power) {
        for (const char* lead : {"1", "5", "9", "12", "999999", "1125899906842624", "1125899906842623"})
            decimal(std::string(lead) + "e" + std::to_string(power));
    }
    for (int k = 0; k < 20000; ++k) {
        const std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) values.push_back(value);
    }
    for (double value : values) {
        char expected[64];
        auto [end, error] = std::to_chars(expected, expected + sizeof expected, value);
        ASSERT_EQ(cli::FormatDouble(value), std::string(expected, end)) << std::hexfloat << value;
    }
}

TEST(Printer, ComplexShowsImaginaryPartWithItsSign) {
    const struct {
        double re, im;
        const char* expected;
    } cases[] = {
        {1, 0, "1"},
        {1, -0.0, "1"},
        {1, 2, "1+2i"},
        {1, -2, "1-2i"},
        {0, 1, "0+1i"},
        {-1.5, -0.5, "-1.5-0.5i"},
        {1, kInf, "1+infi"},
        {1, -kInf, "1-infi"},
        {1, kNaN, "1+nani"},
        {kNaN, 0, "nan"},
        {0.1, 1e-7, "0.1+1e-07i"},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::FormatValue(TNumber(TComplex(c.re, c.im))), c.expected);
}

TNumber MatrixOf(std::size_t rows, std::size_t cols, std::vector<TNumber> items) {
    Host::Array2D<TNumber> unit(rows, cols);
    for (std::size_t k = 0; k < items.size(); ++k) unit(k / cols, k % cols) = items[k];
    return TNumber(Host::TMatrix(std::move(unit)));
}

TEST(Printer, MatricesAndTexts) {
    const struct {
        TNumber value;
        const char* expected;
    } cases[] = {
        {MatrixOf(0, 0, {}), "[]"},
        {MatrixOf(1, 1, {TNumber(TDouble(7))}), "[7]"},
        {MatrixOf(1, 3, {TNumber(TDouble(1)), TNumber(TDouble(2)), TNumber(TDouble(3))}), "[1, 2, 3]"},
        {MatrixOf(3, 1, {TNumber(TDouble(1)), TNumber(TDouble(2)), TNumber(TDouble(3))}), "[1; 2; 3]"},
        {MatrixOf(2, 2,
                  {TNumber(TDouble(1)), TNumber(TComplex(2, 1)), TNumber(TDouble(L"\"x\"")), TNumber(TDouble(-3))}),
         "[1, 2+1i; \"x\", -3]"},
        // Elements print as the numbers they were, whether real or complex with a zero imaginary part.
        {MatrixOf(1, 5,
                  {TNumber(TDouble(1.5)), TNumber(TComplex(1.5, 0)), TNumber(TComplex(1.5, -0.0)),
                   TNumber(TDouble(-0.0)), TNumber(TComplex(2, kNaN))}),
         "[1.5, 1.5, 1.5, -0, 2+nani]"},
        {TNumber(TDouble(L"\"vapor\"")), "\"vapor\""},
        // As typed: quotes inside escaped, UTF-8 out.
        {TNumber(TDouble(L"\"\u03A9 \"q\"\"")), "\"\xCE\xA9 \\\"q\\\"\""},
        {TNumber(TDouble(L"")), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::FormatValue(c.value), c.expected);
}

// --digits N: each number rounded to N significant digits, then printed in
// its shortest form; texts as typed, quotes and backslashes escaped only
// where they would read otherwise.
TEST(Printer, DigitsAndEscapedTexts) {
    const struct {
        TNumber value;
        int digits;
        const char* expected;
    } cases[] = {
        {TNumber(TDouble(2.0 / 3.0)), 4, "0.6667"},
        {TNumber(TDouble(2.0 / 3.0)), 17, "0.6666666666666666"},  // 17 digits read back as the double
        {TNumber(TDouble(123456.0)), 2, "120000"},
        {TNumber(TDouble(101325.0)), 3, "101000"},
        {TNumber(TDouble(-0.00012345)), 3, "-0.000123"},
        {TNumber(TDouble(9.996)), 3, "10"},
        {TNumber(TDouble(1e-300 / 3)), 2, "3.3e-301"},
        {TNumber(TDouble(std::numeric_limits<double>::max())), 2, "1.7976931348623157e+308"},  // 1.8e308 is none
        {TNumber(TDouble(kNaN)), 3, "nan"},
        {TNumber(TDouble(-kInf)), 3, "-inf"},
        {TNumber(TComplex(1.0 / 3.0, -2.0 / 3.0)), 2, "0.33-0.67i"},
        {MatrixOf(1, 2, {TNumber(TDouble(3.14159)), TNumber(TDouble(L"\"K\""))}), 3, "[3.14, \"K\"]"},
        {TNumber(TDouble(L"\"a\"b\"")), 0, "\"a\\\"b\""},
        {TNumber(TDouble(L"\"C:\\dir\\f\"")), 0, "\"C:\\dir\\f\""},  // a Windows path prints as it is
        {TNumber(TDouble(L"\"C:\\dir\\\"")), 0, "\"C:\\dir\\\\\""},  // but not a last backslash
        {TNumber(TDouble(L"\"a\\\\b\"")), 0, "\"a\\\\\\b\""},
        {TNumber(TDouble(L"\"\"\"")), 0, "\"\\\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::FormatValue(c.value, c.digits), c.expected) << c.expected;
    // Every rounded number reads back as the double nearest its decimal.
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> exponent(-300, 300);
    for (int k = 0; k < 2000; ++k) {
        const double value = std::pow(10.0, exponent(random));
        for (int digits : {1, 6, 15}) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%.*e", digits - 1, value);
            const double rounded = std::strtod(expected, nullptr);
            const std::string text = cli::FormatDouble(value, digits);
            EXPECT_EQ(std::strtod(text.c_str(), nullptr), rounded) << value << " " << digits;
        }
    }
}

// Matrices line up in columns, one row a line, when they fit the width.
TEST(Printer, AlignedMatricesFitTheirWidth) {
    const TNumber table = MatrixOf(3, 2,
                                   {TNumber(TDouble(L"\"T\"")), TNumber(TDouble(L"\"P\"")), TNumber(TDouble(230)),
                                    TNumber(TDouble(97247.75)), TNumber(TDouble(330)), TNumber(TDouble(1991994.05))});
    std::ostringstream out;
    ASSERT_TRUE(cli::PrintAligned(out, table, 0, 80));
    EXPECT_EQ(out.str(),
              "[\"T\",        \"P\";\n"
              " 230,   97247.75;\n"
              " 330, 1991994.05]");
    // The same with 3 digits, and as wide as its width allows.
    std::ostringstream rounded;
    ASSERT_TRUE(cli::PrintAligned(rounded, table, 3, 14));
    EXPECT_EQ(rounded.str(),
              "[\"T\",     \"P\";\n"
              " 230,   97200;\n"
              " 330, 1990000]");
    std::ostringstream narrow, row, number;
    EXPECT_FALSE(cli::PrintAligned(narrow, table, 3, 13));
    EXPECT_FALSE(cli::PrintAligned(row, MatrixOf(1, 2, {TNumber(TDouble(1)), TNumber(TDouble(2))}), 0, 80));
    EXPECT_FALSE(cli::PrintAligned(number, TNumber(TDouble(1)), 0, 80));
    EXPECT_EQ(narrow.str() + row.str() + number.str(), "");
}

// Values larger than the printer's buffers, written a piece at a time, read
// as the same text built whole.
TEST(Printer, LargeValuesPrintAsOnePiece) {
    std::vector<TNumber> numbers, mixed;
    std::string numbersText = "[", mixedText = "[";
    for (int k = 0; k < 6000; ++k) {
        const char* separator = k == 0 ? "" : k % 100 == 0 ? "; " : ", ";
        const double re = k * 0.1 - 7, im = k % 3 == 0 ? 0.0 : -1.0 / (k + 1);
        numbers.push_back(TNumber(TComplex(re, im)));
        numbersText.append(separator).append(cli::FormatDouble(re));
        if (im != 0) numbersText.append("-").append(cli::FormatDouble(-im)).append("i");
        mixed.push_back(k % 7 == 0 ? TNumber(TDouble(L"\"\u0436\"")) : TNumber(TDouble(re)));
        mixedText.append(separator).append(k % 7 == 0 ? "\"\xD0\xB6\"" : cli::FormatDouble(re));
    }
    std::wstring longText = L"\"";
    std::string longUtf8 = "\"";
    for (int k = 0; k < 30000; ++k) {
        longText += k % 2 == 0 ? L"a" : L"\u20ac\U0001F600";
        longUtf8 += k % 2 == 0 ? "a" : "\xE2\x82\xAC\xF0\x9F\x98\x80";
    }
    const struct {
        TNumber value;
        std::string expected;
    } cases[] = {
        {MatrixOf(60, 100, numbers), numbersText + "]"},
        {MatrixOf(60, 100, mixed), mixedText + "]"},
        {TNumber(TDouble(longText + L"\"")), longUtf8 + "\""},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        cli::PrintValue(out, c.value);
        EXPECT_EQ(out.str(), c.expected);
        EXPECT_EQ(cli::FormatValue(c.value), c.expected);
    }
}

TEST(Printer, JsonStringsAreEscaped) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", "\"\""},
        {"[stream, t, p] flash", "\"[stream, t, p] flash\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\r\t\b\f\x01\x1f", "\"\\n\\r\\t\\b\\f\\u0001\\u001f\""},
        {"\xD0\x96/\x7f", "\"\xD0\x96/\x7f\""},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::JsonString(c.text), c.expected) << c.text;
}

}  // namespace
