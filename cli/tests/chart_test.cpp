#include "cli/chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"

namespace {

std::string Labels(const cli::AxisTicks& axis) {
    std::string text;
    for (const auto& tick : axis.ticks) text += (text.empty() ? "" : " ") + tick.label;
    return text;
}

// A tick label's value: its number, times its SI prefix, times 10^power.
double ValueOf(const std::string& label, int power) {
    std::size_t end = 0;
    double value = std::stod(label, &end) * std::pow(10.0, power);
    const std::string prefix = label.substr(end);
    const std::pair<const char*, int> prefixes[] = {{"n", -9}, {"\u00b5", -6}, {"m", -3}, {"", 0},
                                                    {"k", 3},  {"M", 6},       {"G", 9},  {"T", 12}};
    for (const auto& [symbol, exponent] : prefixes)
        if (prefix == symbol) return value * std::pow(10.0, exponent);
    ADD_FAILURE() << "no prefix " << prefix << " in " << label;
    return value;
}

// Labels are never in the e-notation: large and small values are multiples
// of a power of ten that the axis's title names, or carry SI prefixes.
TEST(Chart, LinearTicksAreRoundStepsEnclosingTheData) {
    const struct {
        double low, high;
        const char* labels;
        int power;
    } cases[] = {
        {0, 1, "0 0.2 0.4 0.6 0.8 1", 0},
        {107.4, 284.1, "100 150 200 250 300", 0},
        {1e5, 1.01e7, "0 2 4 6 8 10 12", 6},
        {-3, 7, "-4 -2 0 2 4 6 8", 0},
        {0, 0.3, "0 0.1 0.2 0.3", 0},
        {0.00012, 0.00031, "100 150 200 250 300 350", -6},
        {1.2e-5, 3.1e-5, "10 15 20 25 30 35", -6},
        {5, 5, "4.4 4.6 4.8 5 5.2 5.4 5.6", 0},
        {0, 0, "-1 -0.5 0 0.5 1", 0},
        {-250, -249.5, "-250 -249.9 -249.8 -249.7 -249.6 -249.5", 0},
        {999999, 1000001, "999999 999999.5 1000000 1000000.5 1000001", 0},
        {-2.4e4, 1.1e4, "-30 -20 -10 0 10 20", 3},
        {1e-200, 4e-200, "10 20 30 40", -201},
    };
    for (const auto& c : cases) {
        const auto axis = cli::LinearTicks(c.low, c.high);
        EXPECT_EQ(Labels(axis), c.labels) << c.low << " " << c.high;
        EXPECT_EQ(axis.power, c.power) << c.low << " " << c.high;
        EXPECT_FALSE(axis.prefixed);
        // Each label is its value exactly, as a decimal reads back.
        for (const auto& tick : axis.ticks)
            EXPECT_NEAR(ValueOf(tick.label, axis.power), tick.value, 1e-12 * std::fabs(tick.value)) << tick.label;
    }
}

TEST(Chart, LogarithmicTicksAreDecades) {
    const struct {
        double low, high;
        const char* labels;
        int power;
        bool prefixed;
    } cases[] = {
        {1e5, 1.2e7, "0.1 1 10 100", 6, false},
        {2, 30, "1 2 5 10 20 50 100", 0, false},
        {5, 5, "1 2 5 10", 0, false},
        {1e-3, 1e12, "1m 100m 10 1k 100k 10M 1G 100G 10T", 0, true},
        {2e-40, 1e-25,
         "10\u207b\u2074\u2070 10\u207b\u00b3\u2078 10\u207b\u00b3\u2076 "
         "10\u207b\u00b3\u2074 10\u207b\u00b3\u00b2 10\u207b\u00b3\u2070 "
         "10\u207b\u00b2\u2078 10\u207b\u00b2\u2076 1y",
         0, true},
    };
    for (const auto& c : cases) {
        const auto axis = cli::LogarithmicTicks(c.low, c.high);
        EXPECT_EQ(Labels(axis), c.labels) << c.low << " " << c.high;
        EXPECT_EQ(axis.power, c.power);
        EXPECT_EQ(axis.prefixed, c.prefixed);
    }
}

TEST(Chart, AScaledAxisSaysSoInItsTitle) {
    const struct {
        const char* title;
        int power;
        const char* scaled;
    } cases[] = {
        {"P / Pa", 6, "P / MPa"},
        {"P / kPa", 3, "P / MPa"},
        {"h / kJ/kmol", 3, "h / MJ/kmol"},
        {"h (kJ/kmol)", -3, "h (J/kmol)"},
        {"flow [mol/s]", -6, "flow [\u00b5mol/s]"},
        {"P / psia", 3, "P / 10\u00b3 psia"},
        {"v / m3/kmol", -3, "v / 10\u207b\u00b3 m3/kmol"},  // a prefix of m3 would scale by 10^9
        {"P / Pa", 27, "P / 10\u00b2\u2077 Pa"},
        {"Pressure (log)", 6, "Pressure (log) (\u00d710\u2076)"},
        {"pressure", -9, "pressure (\u00d710\u207b\u2079)"},
        {"", 6, "\u00d710\u2076"},
        {"T / K", 0, "T / K"},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::ScaledAxisTitle(c.title, c.power), c.scaled) << c.title;
}

}  // namespace
