// Line charts as SVG: the drawing behind the worksheet function plot().
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cli {

struct ChartPoint {
    double x, y;
};

// One line of a chart. A point with a NaN or infinite coordinate is a gap;
// a point with no neighbour on its side of the gaps is drawn as a marker.
// A named point gets a marker, and its name (when not empty) beside it.
struct ChartLine {
    std::string name;  // UTF-8, for the legend
    std::vector<ChartPoint> points;
    std::vector<std::pair<std::size_t, std::string>> named;  // point index, UTF-8 name
};

enum class AxisScale { Linear, Logarithmic };

struct Chart {
    std::string title, xLabel, yLabel;  // UTF-8; empty ones are left out
    AxisScale xScale = AxisScale::Linear, yScale = AxisScale::Linear;
    std::vector<ChartLine> lines;
};

// An axis's ticks, the first and last at its ends.
struct AxisTick {
    double value;
    std::string label;
};

// An axis's ticks and how their labels read: never in the e-notation. Large
// and small values are written as multiples of 10^power, which the axis's
// title then names (power is a multiple of 3, 0 when the labels are the
// values themselves); or, on a logarithmic axis spanning many decades, each
// label carries its own SI prefix ("100k", "1M", "10µ"; prefixed is true).
struct AxisTicks {
    std::vector<AxisTick> ticks;
    int power = 0;
    bool prefixed = false;
};

// Ticks at a step of 1, 2 or 5 x 10^k that enclose [low, high] in about five
// steps; a range of one value is widened around it. Labels are exact
// decimals of the values over 10^power.
AxisTicks LinearTicks(double low, double high);
// Ticks at whole decades enclosing [low, high] (0 < low <= high), with 2 and
// 5 times each decade as well when the axis spans few decades.
AxisTicks LogarithmicTicks(double low, double high);

// The title of an axis whose labels are its values over 10^power: the SI
// prefix of its unit changed ("P / Pa" to "P / MPa", "h (kJ/kmol)" to
// "h (MJ/kmol)"), or the power put before a unit without one ("P / 10³
// psia"), or after a title without a unit ("Pressure (×10⁶)", "×10⁶").
std::string ScaledAxisTitle(const std::string& title, int power);

// The chart as a standalone SVG document, UTF-8 with "\n" line ends, the
// same bytes on every platform. Every text from the chart is escaped.
// Throws Host::MathException when no line has a point to draw, or a
// logarithmic axis meets a value that is not positive.
std::string ChartSvg(const Chart& chart);

// The most lines one chart tells apart.
constexpr std::size_t kMaxChartLines = 20;

}  // namespace cli
