#include "cli/chart.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <tuple>

#include "cli/markup.h"
#include "cli/printer.h"
#include "host/host.h"
#include "host/text.h"

namespace cli {
namespace {

// 10^e, by exact multiplications and one division: the same bits on every
// platform.
double PowerOfTen(int e) {
    double p = 1.0;
    for (int k = 0; k < (e < 0 ? -e : e); ++k) p *= 10.0;
    return e < 0 ? 1.0 / p : p;
}

// mantissa x 10^e, rounded once.
double Decimal(long long mantissa, int e) {
    if (e >= -22 && e <= 22) {  // 10^e itself is exact
        const auto m = static_cast<double>(mantissa);
        return e >= 0 ? m * PowerOfTen(e) : m / PowerOfTen(-e);
    }
    const std::string text = std::to_string(mantissa) + "e" + std::to_string(e);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The decimal mantissa x 10^e as text, in full: no e-notation.
std::string DecimalText(long long mantissa, int e) {
    if (mantissa == 0) return "0";
    while (mantissa % 10 == 0) {
        mantissa /= 10;
        ++e;
    }
    std::string text;
    if (mantissa < 0) text.push_back('-');
    const std::string digits = std::to_string(mantissa < 0 ? -mantissa : mantissa);
    const int count = static_cast<int>(digits.size());
    if (e >= 0) return text.append(digits).append(static_cast<std::size_t>(e), '0');
    const int point = count + e;
    if (point > 0) return text.append(digits, 0, static_cast<std::size_t>(point)).append(".").append(digits, point);
    return text.append("0.").append(static_cast<std::size_t>(-point), '0').append(digits);
}

// The SI prefixes by their power of ten.
struct Prefix {
    int power;
    const char* symbol;
};
constexpr Prefix kPrefixes[] = {{-24, "y"},     {-21, "z"}, {-18, "a"}, {-15, "f"}, {-12, "p"}, {-9, "n"},
                                {-6, "\u00b5"}, {-3, "m"},  {0, ""},    {3, "k"},   {6, "M"},   {9, "G"},
                                {12, "T"},      {15, "P"},  {18, "E"},  {21, "Z"},  {24, "Y"}};

const char* PrefixSymbol(int power) {
    for (const Prefix& prefix : kPrefixes)
        if (prefix.power == power) return prefix.symbol;
    return nullptr;
}

// "⁻¹²" for -12: the exponent of a power of ten as a title writes it.
std::string Superscript(int n) {
    static const char* const digits[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                         "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    std::string text = n < 0 ? "\u207b" : "";
    for (char c : std::to_string(n < 0 ? -static_cast<long long>(n) : n)) text += digits[c - '0'];
    return text;
}

// The floor of log10 |mantissa x 10^e| (mantissa not 0).
int DecadeOf(long long mantissa, int e) {
    return static_cast<int>(std::to_string(mantissa < 0 ? -mantissa : mantissa).size()) - 1 + e;
}

int FloorToThree(int n) { return n >= 0 ? n / 3 * 3 : -((-n + 2) / 3 * 3); }

std::size_t LongestLabel(const std::vector<std::string>& labels) {
    std::size_t longest = 0;
    for (const std::string& label : labels) longest = std::max(longest, label.size());
    return longest;
}

// Labels for mantissas[k] x 10^exponents[k]: the values over the shared power
// of ten (a multiple of 3, 0 unless it shortens them) that gives the
// shortest labels; on a logarithmic axis whose labels would still be long,
// each with an SI prefix of its own.
AxisTicks Labelled(const std::vector<long long>& mantissas, const std::vector<int>& exponents, bool logarithmic) {
    auto over = [&](int power) {
        std::vector<std::string> labels;
        for (std::size_t k = 0; k < mantissas.size(); ++k)
            labels.push_back(DecimalText(mantissas[k], exponents[k] - power));
        return labels;
    };
    int top = 0;
    bool any = false;
    for (std::size_t k = 0; k < mantissas.size(); ++k)
        if (mantissas[k] != 0) {
            top = any ? std::max(top, DecadeOf(mantissas[k], exponents[k])) : DecadeOf(mantissas[k], exponents[k]);
            any = true;
        }
    AxisTicks axis;
    std::vector<std::string> labels = over(0);
    const int near = FloorToThree(top);
    for (int power : {near, near - 3, near + 3}) {
        if (power == 0) continue;
        std::vector<std::string> scaled = over(power);
        if (LongestLabel(scaled) < LongestLabel(labels)) {
            labels = std::move(scaled);
            axis.power = power;
        }
    }
    if (logarithmic && LongestLabel(labels) > 6) {
        axis.power = 0;
        axis.prefixed = true;
        for (std::size_t k = 0; k < mantissas.size(); ++k) {
            const int decade = DecadeOf(mantissas[k], exponents[k]), power = FloorToThree(decade);
            if (const char* prefix = PrefixSymbol(power))
                labels[k] = DecimalText(mantissas[k], exponents[k] - power) + prefix;
            else  // past the prefixes: 10⁻³⁰, 2·10⁻³⁰
                labels[k] = (mantissas[k] == 1 ? "" : DecimalText(mantissas[k], 0) + "\u00b7") + "10" +
                            Superscript(exponents[k]);
        }
    }
    for (std::size_t k = 0; k < mantissas.size(); ++k)
        axis.ticks.push_back({Decimal(mantissas[k], exponents[k]), labels[k]});
    return axis;
}

// The units whose symbol takes an SI prefix, and the length of the symbol
// at the start of `unit` when it is one of them, possibly prefixed; 0 when
// it is none, or carries an exponent (a prefix of m3 would scale by 10^9).
constexpr const char* kPrefixableUnits[] = {"Pa", "J", "W", "N", "g", "m",  "s", "mol",
                                            "Hz", "V", "A", "K", "L", "eV", "Wh"};

std::size_t PrefixedSymbol(const std::string& unit, int& power, std::string& base) {
    std::size_t length = 0;
    while (length < unit.size() &&
           (std::isalpha(static_cast<unsigned char>(unit[length])) || unit.compare(length, 2, "\u00b5") == 0))
        length += unit.compare(length, 2, "\u00b5") == 0 ? 2 : 1;
    if (length < unit.size()) {
        const char next = unit[length];
        if (std::isdigit(static_cast<unsigned char>(next)) || next == '^' || unit.compare(length, 2, "\u00b2") == 0 ||
            unit.compare(length, 2, "\u00b3") == 0)
            return 0;
    }
    const std::string symbol = unit.substr(0, length);
    for (const char* known : kPrefixableUnits) {
        if (symbol == known) {
            power = 0;
            base = symbol;
            return length;
        }
    }
    for (const Prefix& prefix : kPrefixes) {
        const std::size_t size = std::char_traits<char>::length(prefix.symbol);
        if (size == 0 || symbol.compare(0, size, prefix.symbol) != 0) continue;
        for (const char* known : kPrefixableUnits) {
            if (symbol.compare(size, std::string::npos, known) == 0) {
                power = prefix.power;
                base = known;
                return length;
            }
        }
    }
    return 0;
}

// The largest e with 10^e <= value (value > 0).
int DecadeBelow(double value) {
    int e = 0;
    while (e < 308 && PowerOfTen(e + 1) <= value) ++e;
    while (e > -323 && PowerOfTen(e) > value) --e;
    return e;
}

// Pixel coordinates to 1/100 pixel: plenty, and short.
std::string Coordinate(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    (void)error;  // pixel coordinates are small
    std::string text(buffer, end);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

// Okabe and Ito's palette, told apart with any colour vision (its yellow
// left out: too faint on white), then dashes for lines past the seventh.
constexpr const char* kColours[] = {"#0072B2", "#D55E00", "#009E73", "#CC79A7", "#E69F00", "#56B4E9", "#000000"};
constexpr const char* kDashes[] = {"", "9 4", "2 3"};
constexpr std::size_t kColourCount = sizeof kColours / sizeof kColours[0];

std::size_t CharacterCount(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

struct Axis {
    AxisScale scale;
    AxisTicks ticks;
    double low, high;  // the ends, as the scale maps them (log10 on a logarithmic axis)

    double Mapped(double value) const { return scale == AxisScale::Logarithmic ? std::log10(value) : value; }
    // Where `value` lies between the ends, 0 to 1.
    double Fraction(double value) const { return (Mapped(value) - low) / (high - low); }
};

Axis MakeAxis(AxisScale scale, double low, double high) {
    Axis axis{scale, scale == AxisScale::Logarithmic ? LogarithmicTicks(low, high) : LinearTicks(low, high), 0, 0};
    axis.low = axis.Mapped(axis.ticks.ticks.front().value);
    axis.high = axis.Mapped(axis.ticks.ticks.back().value);
    // Ends past the doubles' range, at either end of it.
    if (!std::isfinite(axis.low) || !std::isfinite(axis.high) || !(axis.low < axis.high))
        throw Host::MathException(L"the values are too large or too small to plot");
    return axis;
}

bool Finite(const ChartPoint& point) { return std::isfinite(point.x) && std::isfinite(point.y); }

}  // namespace

AxisTicks LinearTicks(double low, double high) {
    // A range too narrow for its magnitude is widened: the steps must stay
    // far above the values' last bits.
    const double magnitude = std::max(std::fabs(low), std::fabs(high));
    double span = high - low;
    if (!std::isfinite(span)) throw Host::MathException(L"the values span more than the largest number");
    if (span == 0) {  // one value: a tenth of it either side
        const double margin = magnitude > 0 ? std::max(magnitude / 10, 1e-200) : 1.0;
        low -= margin;
        high += margin;
        span = high - low;
    }
    const double narrowest = std::max(magnitude * 1e-9, 1e-200);
    if (span < narrowest) {
        low -= (narrowest - span) / 2;
        high += (narrowest - span) / 2;
        span = high - low;
    }
    const double wanted = span / 5;
    int e = DecadeBelow(wanted);
    long long factor = 1;
    for (long long m : {1, 2, 5, 10}) {
        factor = m;
        if (Decimal(m, e) >= wanted) break;
    }
    if (factor == 10) {
        factor = 1;
        ++e;
    }
    const double step = Decimal(factor, e);
    const auto first = static_cast<long long>(std::floor(low / step));
    auto last = static_cast<long long>(std::ceil(high / step));
    if (last - first < 1) last = first + 1;
    std::vector<long long> mantissas;
    for (long long k = first; k <= last; ++k) mantissas.push_back(k * factor);
    return Labelled(mantissas, std::vector<int>(mantissas.size(), e), false);
}

AxisTicks LogarithmicTicks(double low, double high) {
    const int first = DecadeBelow(low);
    int last = DecadeBelow(high);
    if (PowerOfTen(last) < high || last == first) ++last;
    const int every = (last - first + 7) / 8;  // at most about eight labelled decades
    last = first + (last - first + every - 1) / every * every;
    std::vector<long long> mantissas;
    std::vector<int> exponents;
    for (int e = first; e <= last; e += every) {
        mantissas.push_back(1);
        exponents.push_back(e);
        if (last - first <= 2 && e < last) {
            for (long long m : {2, 5}) {
                mantissas.push_back(m);
                exponents.push_back(e);
            }
        }
    }
    return Labelled(mantissas, exponents, true);
}

std::string ScaledAxisTitle(const std::string& title, int power) {
    if (power == 0) return title;
    // The unit: after the last " / ", or within the parentheses or brackets
    // that end the title.
    std::size_t start = std::string::npos, end = title.size();
    bool slash = false;
    if (const std::size_t at = title.rfind(" / "); at != std::string::npos) {
        start = at + 3;
        slash = true;
    } else if (!title.empty() && (title.back() == ')' || title.back() == ']')) {
        if (const std::size_t open = title.rfind(title.back() == ')' ? '(' : '['); open != std::string::npos) {
            start = open + 1;
            end = title.size() - 1;
        }
    }
    if (start != std::string::npos && start < end) {
        const std::string unit = title.substr(start, end - start);
        int prefix = 0;
        std::string base;
        if (const std::size_t length = PrefixedSymbol(unit, prefix, base); length > 0)
            if (const char* symbol = PrefixSymbol(prefix + power))
                return title.substr(0, start) + symbol + base + unit.substr(length) + title.substr(end);
        // What follows " / " is a unit, whatever it is; what parentheses hold may not be.
        if (slash) return title.substr(0, start) + "10" + Superscript(power) + " " + unit;
    }
    const std::string times = "\u00d710" + Superscript(power);
    return title.empty() ? times : title + " (" + times + ")";
}

std::string ChartSvg(const Chart& chart) {
    double xLow = std::numeric_limits<double>::infinity(), xHigh = -xLow, yLow = xLow, yHigh = -xLow;
    for (const ChartLine& line : chart.lines) {
        for (const ChartPoint& point : line.points) {
            if (!Finite(point)) continue;
            for (auto [value, scale, axis] : {std::tuple{point.x, chart.xScale, "x"}, {point.y, chart.yScale, "y"}})
                if (scale == AxisScale::Logarithmic && !(value > 0))
                    throw Host::MathException(L"a logarithmic " + Host::FromUtf8(axis) +
                                              L" axis needs positive values; " + Host::FromUtf8(line.name) + L" has " +
                                              Host::FromUtf8(FormatDouble(value)));
            xLow = std::min(xLow, point.x);
            xHigh = std::max(xHigh, point.x);
            yLow = std::min(yLow, point.y);
            yHigh = std::max(yHigh, point.y);
        }
    }
    if (xLow > xHigh) throw Host::MathException(L"nothing to draw: no point has finite coordinates");
    const Axis xAxis = MakeAxis(chart.xScale, xLow, xHigh);
    const Axis yAxis = MakeAxis(chart.yScale, yLow, yHigh);

    const std::string xLabel = ScaledAxisTitle(chart.xLabel, xAxis.ticks.power);
    const std::string yLabel = ScaledAxisTitle(chart.yLabel, yAxis.ticks.power);

    // The plot area, and the legend's entries flowing in rows below it. Lines
    // whose every point is named are told apart by their names; the legend
    // is left out when it would name one line alone.
    constexpr double kWidth = 720, kLeft = 96, kRight = 690, kPlotHeight = 320, kFont = 14;
    const double top = chart.title.empty() ? 24 : 56;
    const double bottom = top + kPlotHeight;
    const double legendTop = bottom + (xLabel.empty() ? 44 : 70);
    auto inLegend = [](const ChartLine& line) { return line.points.empty() || line.named.size() < line.points.size(); };
    const bool legend = std::count_if(chart.lines.begin(), chart.lines.end(), inLegend) > 1;
    struct Entry {
        double x, y;
    };
    std::vector<Entry> entries;
    double x = kLeft, y = legendTop;
    for (const ChartLine& line : chart.lines) {
        if (!legend || !inLegend(line)) {
            entries.push_back({0, 0});
            continue;
        }
        const double width = 40 + 8.5 * static_cast<double>(CharacterCount(line.name)) + 24;
        if (x > kLeft && x + width > kRight) {
            x = kLeft;
            y += 24;
        }
        entries.push_back({x, y});
        x += width;
    }
    const double height = legend ? y + 22 : bottom + (xLabel.empty() ? 36 : 62);

    auto px = [&](double value) { return kLeft + xAxis.Fraction(value) * (kRight - kLeft); };
    auto py = [&](double value) { return bottom - yAxis.Fraction(value) * kPlotHeight; };
    const std::string c = Coordinate(kWidth), h = Coordinate(height);

    std::string svg;
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + c + "\" height=\"" + h + "\" viewBox=\"0 0 " + c +
           " " + h + "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\" font-size=\"" + Coordinate(kFont) +
           "\">\n";
    svg += "<rect width=\"" + c + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n";
    if (!chart.title.empty())
        svg += "<text class=\"title\" x=\"" + Coordinate(kWidth / 2) +
               "\" y=\"34\" text-anchor=\"middle\" font-size=\"18\" font-weight=\"bold\">" + EscapeMarkup(chart.title) +
               "</text>\n";
    for (const AxisTick& tick : xAxis.ticks.ticks) {
        const std::string at = Coordinate(px(tick.value));
        svg += "<g class=\"x-tick\"><line x1=\"" + at + "\" y1=\"" + Coordinate(top) + "\" x2=\"" + at + "\" y2=\"" +
               Coordinate(bottom + 5) + "\" stroke=\"#d9d9d9\"/><text x=\"" + at + "\" y=\"" + Coordinate(bottom + 22) +
               "\" text-anchor=\"middle\" fill=\"#222222\">" + EscapeMarkup(tick.label) + "</text></g>\n";
    }
    for (const AxisTick& tick : yAxis.ticks.ticks) {
        const std::string at = Coordinate(py(tick.value));
        svg += "<g class=\"y-tick\"><line x1=\"" + Coordinate(kLeft - 5) + "\" y1=\"" + at + "\" x2=\"" +
               Coordinate(kRight) + "\" y2=\"" + at + "\" stroke=\"#d9d9d9\"/><text x=\"" + Coordinate(kLeft - 9) +
               "\" y=\"" + Coordinate(py(tick.value) + 5) + "\" text-anchor=\"end\" fill=\"#222222\">" +
               EscapeMarkup(tick.label) + "</text></g>\n";
    }
    svg += "<rect class=\"plot-area\" x=\"" + Coordinate(kLeft) + "\" y=\"" + Coordinate(top) + "\" width=\"" +
           Coordinate(kRight - kLeft) + "\" height=\"" + Coordinate(kPlotHeight) +
           "\" fill=\"none\" stroke=\"#333333\"/>\n";
    if (!xLabel.empty())
        svg += "<text class=\"x-label\" x=\"" + Coordinate((kLeft + kRight) / 2) + "\" y=\"" + Coordinate(bottom + 48) +
               "\" text-anchor=\"middle\" font-size=\"15\">" + EscapeMarkup(xLabel) + "</text>\n";
    if (!yLabel.empty()) {
        const std::string middle = Coordinate((top + bottom) / 2);
        svg += "<text class=\"y-label\" x=\"22\" y=\"" + middle + "\" transform=\"rotate(-90 22 " + middle +
               ")\" text-anchor=\"middle\" font-size=\"15\">" + EscapeMarkup(yLabel) + "</text>\n";
    }

    for (std::size_t k = 0; k < chart.lines.size(); ++k) {
        const ChartLine& line = chart.lines[k];
        const std::string colour = kColours[k % kColourCount];
        const std::string dash = kDashes[(k / kColourCount) % 3];
        const std::string stroke = "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2.5\"" +
                                   (dash.empty() ? std::string() : " stroke-dasharray=\"" + dash + "\"") +
                                   " stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
        auto marker = [&](double cx, double cy) {
            return "<circle cx=\"" + Coordinate(cx) + "\" cy=\"" + Coordinate(cy) + "\" r=\"5\" fill=\"" + colour +
                   "\"/>\n";
        };
        auto named = [&](std::size_t at) {
            return std::any_of(line.named.begin(), line.named.end(), [at](const auto& n) { return n.first == at; });
        };
        svg += "<g class=\"line\"><title>" + EscapeMarkup(line.name) + "</title>\n";
        bool drawsLines = false;
        // Points that are all named are so many points, not a line.
        for (std::size_t at = inLegend(line) ? 0 : line.points.size(); at < line.points.size();) {
            if (!Finite(line.points[at])) {
                ++at;
                continue;
            }
            std::size_t end = at;
            while (end < line.points.size() && Finite(line.points[end])) ++end;
            if (end - at == 1) {
                if (!named(at)) svg += marker(px(line.points[at].x), py(line.points[at].y));
            } else {
                drawsLines = true;
                svg += "<polyline points=\"";
                for (std::size_t p = at; p < end; ++p) {
                    if (p > at) svg += ' ';
                    svg.append(Coordinate(px(line.points[p].x))).append(",").append(Coordinate(py(line.points[p].y)));
                }
                svg += stroke;
            }
            at = end;
        }
        // Named points: a marker ringed in white, so that it shows on its
        // own line, and the name beside it, on the side with room for it.
        for (const auto& [at, name] : line.named) {
            if (at >= line.points.size() || !Finite(line.points[at])) continue;
            const double cx = px(line.points[at].x), cy = py(line.points[at].y);
            svg += "<circle class=\"named-point\" cx=\"" + Coordinate(cx) + "\" cy=\"" + Coordinate(cy) +
                   "\" r=\"5.5\" fill=\"" + colour + "\" stroke=\"#ffffff\" stroke-width=\"1.5\"/>\n";
            if (name.empty()) continue;
            const bool left = cx > kRight - 8.5 * static_cast<double>(CharacterCount(name)) - 20;
            const double ty = cy - 9 < top + 16 ? cy + 21 : cy - 9;
            svg += "<text class=\"point-label\" x=\"" + Coordinate(left ? cx - 9 : cx + 9) + "\" y=\"" +
                   Coordinate(ty) + "\" text-anchor=\"" + (left ? "end" : "start") + "\" fill=\"#222222\">" +
                   EscapeMarkup(name) + "</text>\n";
        }
        if (legend && inLegend(line)) {
            const Entry& entry = entries[k];
            if (drawsLines || line.points.empty())
                svg += "<line class=\"legend-sample\" x1=\"" + Coordinate(entry.x) + "\" y1=\"" + Coordinate(entry.y) +
                       "\" x2=\"" + Coordinate(entry.x + 32) + "\" y2=\"" + Coordinate(entry.y) + stroke;
            else
                svg += marker(entry.x + 16, entry.y);
            svg += "<text class=\"legend\" x=\"" + Coordinate(entry.x + 40) + "\" y=\"" + Coordinate(entry.y + 5) +
                   "\" fill=\"#222222\">" + EscapeMarkup(line.name) + "</text>\n";
        }
        svg += "</g>\n";
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace cli
