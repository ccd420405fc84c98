// What plot() draws and what `run --html` writes, read as a browser would:
// every SVG and HTML page parsed by libxml2, plots rendered to PNG by
// rsvg-convert and the report by headless Chromium, and the line's pixels
// found where the axes' own ticks put the data. Native only: libxml2,
// libpng, librsvg and Chromium are Debian's, for this machine; the Windows
// builds' files are compared with the native ones byte for byte instead
// (tests/differential/compare_files.py).
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/expression.h"
#include "host/text.h"
#include "tests/support/no_functions_bridge.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A document libxml2 parsed without a single error or warning.
class XmlDocument {
public:
    explicit XmlDocument(const std::string& bytes, const char* name) {
        xmlSetStructuredErrorFunc(&errors_, [](void* sink, xmlErrorPtr error) {
            static_cast<std::string*>(sink)->append(error->message ? error->message : "?");
        });
        doc_ = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), name, "UTF-8", XML_PARSE_NONET);
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        if (doc_ == nullptr && errors_.empty()) errors_ = "not parsed";
        if (doc_ != nullptr) {
            context_ = xmlXPathNewContext(doc_);
            xmlXPathRegisterNs(context_, BAD_CAST "svg", BAD_CAST "http://www.w3.org/2000/svg");
        }
    }
    ~XmlDocument() {
        if (context_ != nullptr) xmlXPathFreeContext(context_);
        if (doc_ != nullptr) xmlFreeDoc(doc_);
    }
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    const std::string& Errors() const { return errors_; }

    // The nodes an XPath expression selects, as their text or attribute value.
    std::vector<std::string> Texts(const std::string& xpath, xmlNodePtr under = nullptr) const {
        std::vector<std::string> texts;
        for (xmlNodePtr node : Nodes(xpath, under)) {
            xmlChar* content = xmlNodeGetContent(node);
            texts.emplace_back(content ? reinterpret_cast<const char*>(content) : "");
            xmlFree(content);
        }
        return texts;
    }
    std::vector<xmlNodePtr> Nodes(const std::string& xpath, xmlNodePtr under = nullptr) const {
        std::vector<xmlNodePtr> nodes;
        if (context_ == nullptr) return nodes;
        context_->node = under != nullptr ? under : xmlDocGetRootElement(doc_);
        xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), context_);
        if (result != nullptr && result->nodesetval != nullptr)
            for (int k = 0; k < result->nodesetval->nodeNr; ++k) nodes.push_back(result->nodesetval->nodeTab[k]);
        xmlXPathFreeObject(result);
        return nodes;
    }

private:
    std::string errors_;
    xmlDocPtr doc_ = nullptr;
    xmlXPathContextPtr context_ = nullptr;
};

struct Image {
    png_uint_32 width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(long x, long y) const { return &rgba[4 * (static_cast<std::size_t>(y) * width + x)]; }
};

Image ReadPng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Image out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return {};
    out.width = image.width;
    out.height = image.height;
    return out;
}

// The SVG rendered by rsvg-convert at its own size.
Image Render(const std::string& svg, const fs::path& folder) {
    const fs::path in = folder / "render.svg", out = folder / "render.png";
    std::ofstream(in, std::ios::binary) << svg;
    const std::string command = std::string(CALVEX_RSVG_CONVERT) + " -o '" + out.string() + "' '" + in.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadPng(out);
}

// The page as headless Chromium shows it in a window `width` pixels wide.
Image Screenshot(const fs::path& page, int width, int height, const fs::path& folder) {
    const fs::path out = folder / "page.png";
    const std::string command =
        // The virtual time budget makes the screenshot wait until the page is
        // laid out and painted, however slow a loaded machine is.
        std::string(CALVEX_CHROMIUM) +
        // Chromium will not start as root with its sandbox; users are not root.
        (geteuid() == 0 ? " --no-sandbox" : "") +
        " --headless --disable-gpu --hide-scrollbars --virtual-time-budget=10000"
        " --disable-quic --no-first-run --disable-background-networking --disable-component-update --disable-sync"
        " --run-all-compositor-stages-before-draw --user-data-dir='" +
        (folder / "profile").string() + "' --window-size=" + std::to_string(width) + "," + std::to_string(height) +
        " --screenshot='" + out.string() + "' 'file://" + page.string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadPng(out);
}

// The top-left corner of the first long horizontal grey run (a 1-pixel
// frame drawn on a pixel edge greys two rows), and its length.
struct GreyRun {
    long x = -1, y = -1, length = 0;
};
GreyRun FirstLongGreyRun(const Image& image, long atLeast) {
    for (long y = 0; y < static_cast<long>(image.height); ++y) {
        long start = 0, length = 0;
        for (long x = 0; x < static_cast<long>(image.width); ++x) {
            const unsigned char* p = image.At(x, y);
            const bool grey = p[0] < 0xC0 && std::abs(p[0] - p[1]) < 8 && std::abs(p[1] - p[2]) < 8;
            if (grey && length++ == 0) start = x;
            if (!grey || x + 1 == static_cast<long>(image.width)) {
                if (length >= atLeast) return {start, y, length};
                length = 0;
            }
        }
    }
    return {};
}

// Where an axis puts a value, from its first and last tick: their labels and
// their lines' positions, as the SVG has them.
struct TickScale {
    double firstValue, lastValue, firstPixel, lastPixel;
    bool logarithmic;
    double Pixel(double value) const {
        auto mapped = [this](double v) { return logarithmic ? std::log10(v) : v; };
        return firstPixel + (mapped(value) - mapped(firstValue)) / (mapped(lastValue) - mapped(firstValue)) *
                                (lastPixel - firstPixel);
    }
};

// The power of ten that an axis's title says its labels are scaled by, for
// data in `unit`: "P / MPa" for Pa, "×10⁶" or "P / 10⁶ Pa"; 0 otherwise.
int TitlePower(const std::string& title, const std::string& unit) {
    static const std::pair<std::string, int> prefixes[] = {{"n", -9}, {"\u00b5", -6}, {"m", -3},
                                                           {"k", 3},  {"M", 6},       {"G", 9}};
    for (const auto& [prefix, power] : prefixes)
        if (!unit.empty() && title.size() > unit.size() && title.ends_with(" / " + prefix + unit)) return power;
    static const std::string superscripts[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                               "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    std::size_t at = title.find("10");
    if (at == std::string::npos) return 0;
    at += 2;
    const bool negative = title.compare(at, 3, "\u207b") == 0;
    if (negative) at += 3;
    int power = 0;
    for (bool more = true; more;) {
        more = false;
        for (int digit = 0; digit < 10; ++digit)
            if (title.compare(at, superscripts[digit].size(), superscripts[digit]) == 0) {
                power = 10 * power + digit;
                at += superscripts[digit].size();
                more = true;
            }
    }
    return negative ? -power : power;
}

// A tick label's value, with its SI prefix ("100k", "1M") if it has one.
double TickValue(const std::string& label) {
    std::size_t end = 0;
    const double value = std::stod(label, &end);
    const std::string prefix = label.substr(end);
    for (const auto& [symbol, power] : std::initializer_list<std::pair<const char*, int>>{
             {"", 0}, {"n", -9}, {"\u00b5", -6}, {"m", -3}, {"k", 3}, {"M", 6}, {"G", 9}, {"T", 12}})
        if (prefix == symbol) return value * std::pow(10.0, power);
    ADD_FAILURE() << "tick label " << label;
    return value;
}

// The values of an axis's tick labels, in the data's unit.
std::vector<double> TickValues(const XmlDocument& svg, const std::string& axis, const std::string& unit = "") {
    const auto titles = svg.Texts("//svg:text[@class='" + axis + "-label']");
    const double scale = std::pow(10.0, titles.empty() ? 0 : TitlePower(titles[0], unit));
    std::vector<double> values;
    for (const auto& label : svg.Texts("//svg:g[@class='" + axis + "-tick']/svg:text"))
        values.push_back(TickValue(label) * scale);
    return values;
}

TickScale AxisScaleOf(const XmlDocument& svg, const std::string& axis, bool logarithmic, const std::string& unit) {
    const auto values = TickValues(svg, axis, unit);
    const auto at = svg.Texts("//svg:g[@class='" + axis + "-tick']/svg:line/@" + (axis == "x" ? "x1" : "y1"));
    EXPECT_GE(values.size(), 2u);
    if (values.size() < 2 || at.size() != values.size()) return {0, 1, 0, 1, false};
    return {values.front(), values.back(), std::stod(at.front()), std::stod(at.back()), logarithmic};
}

// Whether a pixel of `colour` ("#RRGGBB") lies within 2 pixels of (x, y).
bool ColourNear(const Image& image, double x, double y, const std::string& colour) {
    const long red = std::stol(colour.substr(1, 2), nullptr, 16), green = std::stol(colour.substr(3, 2), nullptr, 16),
               blue = std::stol(colour.substr(5, 2), nullptr, 16);
    for (long dy = -2; dy <= 2; ++dy) {
        for (long dx = -2; dx <= 2; ++dx) {
            const long px = std::lround(x) + dx, py = std::lround(y) + dy;
            if (px < 0 || py < 0 || px >= static_cast<long>(image.width) || py >= static_cast<long>(image.height))
                continue;
            const unsigned char* p = image.At(px, py);
            if (std::abs(p[0] - red) < 40 && std::abs(p[1] - green) < 40 && std::abs(p[2] - blue) < 40) return true;
        }
    }
    return false;
}

// Finds line 1's colour at each (x, y) of `samples` in `image`, where the
// SVG's origin is at `origin`.
void ExpectLineIn(const Image& image, const XmlDocument& svg, const std::vector<std::pair<double, double>>& samples,
                  bool logY, std::pair<double, double> origin = {0, 0}) {
    const TickScale x = AxisScaleOf(svg, "x", false, "K"), y = AxisScaleOf(svg, "y", logY, "Pa");
    const auto colours = svg.Texts("//svg:g[@class='line'][1]/svg:polyline/@stroke");
    ASSERT_FALSE(colours.empty());
    ASSERT_GT(image.width, 0u);
    for (const auto& [dataX, dataY] : samples) {
        const double px = origin.first + x.Pixel(dataX), py = origin.second + y.Pixel(dataY);
        EXPECT_TRUE(ColourNear(image, px, py, colours[0]))
            << "(" << dataX << ", " << dataY << ") at pixel " << px << ", " << py;
    }
    // And nothing of that colour where the data has no line.
    EXPECT_FALSE(ColourNear(image, origin.first + x.Pixel(samples.front().first),
                            origin.second + y.Pixel(samples.back().second), colours[0]));
}

// Renders the SVG with rsvg-convert and finds line 1 at the samples.
void ExpectLineAt(const std::string& svgText, const std::vector<std::pair<double, double>>& samples, bool logY,
                  const fs::path& folder) {
    XmlDocument svg(svgText, "plot.svg");
    ASSERT_EQ(svg.Errors(), "");
    ExpectLineIn(Render(svgText, folder), svg, samples, logY);
}

class PlotRender : public testing::Test {
protected:
    void SetUp() override {
        // One folder per process and test: runs of other builds or checkouts
        // at the same time must not write into each other's files.
        folder_ =
            fs::temp_directory_path() / ("calvex_render_" + std::to_string(getpid()) + "_" +
                                         std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ASSERT_TRUE(fs::exists(CALVEX_RSVG_CONVERT)) << "rsvg-convert (librsvg2-bin; scripts/setup installs it)";
        ASSERT_TRUE(fs::exists(CALVEX_CHROMIUM)) << "chromium (scripts/setup installs it)";
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string File(const std::string& name) const { return Host::ToUtf8(fs::path(folder_ / name).wstring()); }

    fs::path folder_;
};

const char* kLine = "Line := [100, 1e5; 150, 4e5; 200, 9e5; 250, 1.6e6; 0/0, 0; 300, 2.5e6; 320, 2.9e6]";

TEST_F(PlotRender, TheChartHoldsWhatTheWorksheetGave) {
    cli::Session session(nullptr);
    session.RunLine(kLine);
    session.RunLine("plot(\"" + File("a.svg") +
                    "\", \"Rising <line> & \\\"more\\\"\", \"T / K\", \"P / Pa\", Line, [120, 2e6; 160, 2.2e6],"
                    " [200,   5e5] )");
    XmlDocument svg(Contents(folder_ / "a.svg"), "a.svg");
    ASSERT_EQ(svg.Errors(), "");
    EXPECT_EQ(svg.Texts("/svg:svg/svg:text[@class='title']"), std::vector<std::string>{"Rising <line> & \"more\""});
    EXPECT_EQ(svg.Texts("//svg:text[@class='x-label']"), std::vector<std::string>{"T / K"});
    EXPECT_EQ(svg.Texts("//svg:text[@class='y-label']"), std::vector<std::string>{"P / MPa"});
    EXPECT_EQ(svg.Texts("//svg:text[@class='legend']"),
              (std::vector<std::string>{"Line", "[120, 2e6; 160, 2.2e6]", "[200,   5e5]"}));
    // The NaN row parts the first line in two; the one-row matrix is a dot.
    const auto lines = svg.Nodes("//svg:g[@class='line']");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(svg.Nodes("svg:polyline", lines[0]).size(), 2u);
    EXPECT_EQ(svg.Nodes("svg:polyline", lines[2]).size(), 0u);
    EXPECT_EQ(svg.Nodes("svg:circle", lines[2]).size(), 2u);  // the point and its legend
    // Three colours that differ.
    const auto colours =
        svg.Texts("//svg:line[@class='legend-sample']/@stroke | //svg:g[@class='line'][3]/svg:circle[1]/@fill");
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_NE(colours[0], colours[1]);
    EXPECT_NE(colours[1], colours[2]);
    // Ticks at an even step of 1, 2 or 5 x 10^k, enclosing the data closely.
    for (const auto& [axis, low, high] : {std::tuple{"x", 100.0, 320.0}, {"y", 1e5, 2.9e6}}) {
        const std::vector<double> values = TickValues(svg, axis, axis == std::string("x") ? "K" : "Pa");
        ASSERT_GE(values.size(), 3u) << axis;
        const double step = values[1] - values[0];
        for (std::size_t k = 1; k < values.size(); ++k)
            EXPECT_NEAR(values[k] - values[k - 1], step, step * 1e-9) << axis;
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
        EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 || std::fabs(mantissa - 5) < 1e-9)
            << axis << " step " << step;
        EXPECT_LE(values.front(), low);
        EXPECT_GT(values.front(), low - step);
        EXPECT_GE(values.back(), high);
        EXPECT_LT(values.back(), high + step);
    }
}

TEST_F(PlotRender, TheLineIsDrawnWhereTheDataPutsIt) {
    cli::Session session(nullptr);
    session.RunLine(kLine);
    session.RunLine("plot(\"" + File("linear.svg") + "\", Line)");
    session.RunLine("plot(\"" + File("log.svg") + "\", \"log y\", Line)");
    const std::vector<std::pair<double, double>> samples = {{100, 1e5}, {175, 6.5e5}, {300, 2.5e6}};
    ExpectLineAt(Contents(folder_ / "linear.svg"), samples, false, folder_);
    // On the logarithmic axis the middle of a segment is not its midpoint: take vertices.
    ExpectLineAt(Contents(folder_ / "log.svg"), {{100, 1e5}, {200, 9e5}, {300, 2.5e6}}, true, folder_);
}

TEST_F(PlotRender, TheReportShowsEveryLineEscaped) {
    const std::string worksheet =
        "# A report of <b>everything</b> & more\n"
        "x := 2\n"
        "\n"
        "x * 3\n"
        "mc_fail()\n"
        "set := 1;\n"
        "x * 4;\n"
        "[1, 2; 3, \"<script>alert(1)</script>\"]\n"
        "\"</td></tr><script>alert(2)</script>\"\n"
        "plot(\"" +
        File("report.svg") + "\", \"Report <plot>\", [100, 1e5; 200, 9e5; 300, 2.5e6])\n";
    std::ofstream(folder_ / "sheet <1>.calvex", std::ios::binary) << worksheet;
    std::istringstream in;
    std::ostringstream out, err;
    cli::Console console{in, out, err};
    calvex_test::NoFunctions bridge;
    const int status =
        cli::RunCalvex({"run", File("sheet <1>.calvex"), "--html", File("report.html")}, bridge, console);
    EXPECT_EQ(status, 1);  // mc_fail
    const std::string html = Contents(folder_ / "report.html");
    XmlDocument page(html, "report.html");
    ASSERT_EQ(page.Errors(), "");
    EXPECT_TRUE(page.Nodes("//script").empty());
    EXPECT_TRUE(page.Nodes("//b").empty());
    EXPECT_EQ(page.Texts("/html/head/title"), std::vector<std::string>{"sheet <1>.calvex - calvex worksheet"});
    const auto rows = page.Nodes("//table[@class='sheet']/tbody/tr");
    std::vector<std::string> classes, numbers, sources, values;
    for (xmlNodePtr row : rows) {
        classes.push_back(page.Texts("@class", row).at(0));
        numbers.push_back(page.Texts("td[1]", row).at(0));
        const auto source = page.Texts("td[@class='source']", row);
        sources.push_back(source.empty() ? "" : source[0]);
        const auto value = page.Texts("td[@class='value']", row);
        values.push_back(value.empty() ? "" : value[0]);
    }
    EXPECT_EQ(classes, (std::vector<std::string>{"comment", "assigned", "value", "error", "assigned", "quiet", "value",
                                                 "value", "value", "plot"}));
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "4", "5", "6", "7", "8", "9", "10", ""}));
    std::istringstream lines(worksheet);
    std::vector<std::string> written;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) written.push_back(line);
    written.push_back("");
    EXPECT_EQ(sources, written);
    EXPECT_EQ(values[1], "2");
    EXPECT_EQ(values[2], "6");
    EXPECT_EQ(values[3], "error: no function mc_fail with 0 argument(s)");
    EXPECT_EQ(values[5], "");
    EXPECT_EQ(page.Texts(".//table[@class='matrix']//td", rows.at(6)),
              (std::vector<std::string>{"1", "2", "3", "\"<script>alert(1)</script>\""}));
    EXPECT_EQ(values[7], "\"</td></tr><script>alert(2)</script>\"");
    EXPECT_EQ(values[8], "\"" + File("report.svg") + "\"");
    // The plot inline, the very bytes of its file, and drawn where its data is.
    const auto inline_svg = page.Nodes("//tr[@class='plot']//svg:svg");
    ASSERT_EQ(inline_svg.size(), 1u);
    EXPECT_EQ(page.Texts("//svg:text[@class='title']"), std::vector<std::string>{"Report <plot>"});
    const std::string svg = Contents(folder_ / "report.svg");
    EXPECT_NE(html.find(svg), std::string::npos);
    const std::size_t start = html.find("<svg "), end = html.find("</svg>\n") + 7;
    ASSERT_LT(start, end);
    const std::vector<std::pair<double, double>> samples = {{100, 1e5}, {200, 9e5}, {300, 2.5e6}};
    ExpectLineAt(html.substr(start, end - start), samples, false, folder_);

    // The page in a browser: the plot at its own size, its line where its
    // data is. The plot area's frame is the first long grey line on the page.
    XmlDocument plot(svg, "report.svg");
    const double frameX = std::stod(plot.Texts("//svg:rect[@class='plot-area']/@x").at(0));
    const double frameY = std::stod(plot.Texts("//svg:rect[@class='plot-area']/@y").at(0));
    const double frameWidth = std::stod(plot.Texts("//svg:rect[@class='plot-area']/@width").at(0));
    // Headless Chromium on a loaded machine now and then saves a screenshot
    // without the plot in it; such a one is taken again, at most twice.
    Image browser;
    GreyRun frame;
    for (int attempt = 0; attempt < 3 && frame.x < 0; ++attempt) {
        browser = Screenshot(folder_ / "report.html", 1400, 1400, folder_);
        frame = FirstLongGreyRun(browser, static_cast<long>(frameWidth) - 4);
    }
    ASSERT_GE(frame.x, 0) << "no plot frame on the page";
    EXPECT_NEAR(static_cast<double>(frame.length), frameWidth, 2);  // drawn at its size, not scaled
    // The frame's first grey row and column lie half a pixel before its line.
    ExpectLineIn(browser, plot, samples, false,
                 {static_cast<double>(frame.x) + 0.5 - frameX, static_cast<double>(frame.y) + 0.5 - frameY});
}

// A tick label as plot() writes it: a plain decimal, with an SI prefix of
// its own or as a power of ten on a logarithmic axis; never 1.2e7.
bool PlainLabel(const std::string& label) {
    static const std::regex plain(
        "-?[0-9]+(\\.[0-9]+)?(k|M|G|T|m|\u00b5|n|p)?|([0-9]\u00b7)?10(\u207b)?"
        "(\u2070|\u00b9|\u00b2|\u00b3|\u2074|\u2075|\u2076|\u2077|\u2078|\u2079)+");
    return std::regex_match(label, plain);
}

TEST_F(PlotRender, TickLabelsAreDecimalsAndTheTitleSaysTheScale) {
    const struct {
        const char* data;
        const char* texts;  // the leading texts of plot()
        const char* yTitle;
        int power;           // the scale that the title names
        double yLow, yHigh;  // what the y labels must read, in the data's unit
    } cases[] = {
        {"[200, 1e5; 250, 1.2e7]", "\"t\", \"T / K\", \"P / Pa\"", "P / MPa", 6, 0, 1.2e7},
        {"[200, 1e5; 250, 1.2e7]", "\"t\", \"T / K\", \"P / Pa\", \"log y\"", "P / MPa", 6, 1e5, 1e8},
        {"[1, 1e-3; 2, 1e12]", "\"t\", \"x\", \"P / Pa\", \"log y\"", "P / Pa", 0, 1e-3, 1e13},
        {"[1, 2.5e-7; 2, 1e-7]", "\"t\", \"x\", \"v / m3/mol\"", "v / 10\u207b\u2079 m3/mol", -9, 1e-7, 2.5e-7},
        {"[1, 3e4; 2, 5e4]", "\"t\", \"x\", \"Q (kJ/h)\"", "Q (MJ/h)", 3, 3e4, 5e4},
        {"[1, 3e4; 2, 5e4]", "", "\u00d710\u00b3", 3, 3e4, 5e4},
        {"[1, 300; 2, 350]", "\"t\", \"x\", \"T / K\"", "T / K", 0, 300, 350},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.data) + " " + c.texts);
        cli::Session session(nullptr);
        session.RunLine("plot(\"" + File("scaled.svg") + "\", " + (*c.texts ? std::string(c.texts) + ", " : "") +
                        c.data + ")");
        XmlDocument svg(Contents(folder_ / "scaled.svg"), "scaled.svg");
        ASSERT_EQ(svg.Errors(), "");
        EXPECT_EQ(svg.Texts("//svg:text[@class='y-label']"), std::vector<std::string>{c.yTitle});
        for (const auto& label : svg.Texts("//svg:g[@class='x-tick' or @class='y-tick']/svg:text"))
            EXPECT_TRUE(PlainLabel(label)) << label;
        std::vector<double> values;
        for (const auto& label : svg.Texts("//svg:g[@class='y-tick']/svg:text"))
            values.push_back(TickValue(label) * std::pow(10.0, c.power));
        ASSERT_GE(values.size(), 2u);
        EXPECT_LE(values.front(), c.yLow * (1 + 1e-12));
        EXPECT_GE(values.back(), c.yHigh * (1 - 1e-12));
        EXPECT_LT(values.back(), 2.01 * c.yHigh) << "the labels read as the data, not scaled wrong";
    }
}

TEST_F(PlotRender, ALegendOnlyWhereItTellsLinesApart) {
    const struct {
        const char* lines;
        std::vector<std::string> legend;
    } cases[] = {
        {"[1, 2; 2, 3]", {}},
        {"[1, 2; 2, 3], [1, 3; 2, 4]", {"[1, 2; 2, 3]", "[1, 3; 2, 4]"}},
        // Points that are all named are told apart by their names.
        {"[1, 2; 2, 3], [1.5, 2.5, \"a\"]", {}},
        {"[1, 2; 2, 3], [1, 3; 2, 4], [1.5, 2.5, \"a\"]", {"[1, 2; 2, 3]", "[1, 3; 2, 4]"}},
        // Points that are all named are drawn without a line between them.
        {"[1, 2, \"a\"; 2, 3, \"b\"], [1, 3; 2, 4], [1.5, 2.5; 1.6, 2.8]", {"[1, 3; 2, 4]", "[1.5, 2.5; 1.6, 2.8]"}},
        // A line with one named point is still a line.
        {"[1, 2, 0; 2, 3, \"b\"], [1, 3; 2, 4]", {"[1, 2, 0; 2, 3, \"b\"]", "[1, 3; 2, 4]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        cli::Session session(nullptr);
        session.RunLine("plot(\"" + File("legend.svg") + "\", " + c.lines + ")");
        XmlDocument svg(Contents(folder_ / "legend.svg"), "legend.svg");
        ASSERT_EQ(svg.Errors(), "");
        EXPECT_EQ(svg.Texts("//svg:text[@class='legend']"), c.legend);
        EXPECT_EQ(svg.Nodes("//svg:line[@class='legend-sample']").size(), c.legend.size());
        // Every line in the legend is drawn as one; named points alone are not.
        EXPECT_EQ(svg.Nodes("//svg:polyline").size(), std::max<std::size_t>(c.legend.size(), 1));
        // The picture ends below its last text.
        const double height = std::stod(svg.Texts("/svg:svg/@height").at(0));
        double lowest = 0;
        for (const auto& y : svg.Texts("//svg:text/@y")) lowest = std::max(lowest, std::stod(y));
        EXPECT_GT(height, lowest + 4);
        EXPECT_LT(height, lowest + 30);
    }
}

TEST_F(PlotRender, NamedPointsHaveAMarkerAndTheirNameBesideIt) {
    cli::Session session(nullptr);
    session.RunLine(kLine);
    // Column 3 names a row's point: texts name, an empty text marks alone,
    // a number leaves the point as it is.
    session.RunLine("Marked := [100, 1e5, \"start <1> & co\"; 200, 9e5, 0; 300, 2.5e6, \"\"]");
    session.RunLine("plot(\"" + File("named.svg") + "\", \"T / K\", \"P / Pa\", Line, Marked)");
    const std::string text = Contents(folder_ / "named.svg");
    XmlDocument svg(text, "named.svg");
    ASSERT_EQ(svg.Errors(), "");
    const auto marked = svg.Nodes("//svg:g[@class='line'][2]");
    ASSERT_EQ(marked.size(), 1u);
    const auto cx = svg.Texts("svg:circle[@class='named-point']/@cx", marked[0]);
    const auto cy = svg.Texts("svg:circle[@class='named-point']/@cy", marked[0]);
    ASSERT_EQ(cx.size(), 2u);
    EXPECT_EQ(svg.Texts("svg:text[@class='point-label']", marked[0]), std::vector<std::string>{"start <1> & co"});
    // The name sits beside its marker.
    const double labelX = std::stod(svg.Texts("svg:text[@class='point-label']/@x", marked[0]).at(0));
    const double labelY = std::stod(svg.Texts("svg:text[@class='point-label']/@y", marked[0]).at(0));
    EXPECT_NEAR(labelX, std::stod(cx[0]), 12);
    EXPECT_NEAR(labelY, std::stod(cy[0]), 25);
    // Drawn where the data puts them, in the line's colour.
    const Image image = Render(text, folder_);
    const TickScale x = AxisScaleOf(svg, "x", false, "K"), y = AxisScaleOf(svg, "y", false, "Pa");
    const std::string colour = svg.Texts("svg:polyline/@stroke", marked[0]).at(0);
    for (const auto& [dataX, dataY] : {std::pair{100.0, 1e5}, {300.0, 2.5e6}})
        EXPECT_TRUE(ColourNear(image, x.Pixel(dataX), y.Pixel(dataY), colour)) << dataX;
    EXPECT_NEAR(std::stod(cx[1]), x.Pixel(300), 0.01);
    EXPECT_NEAR(std::stod(cy[1]), y.Pixel(2.5e6), 0.01);
}

// The README's picture is what the example draws (the build's test runs the
// example and compares the bytes); here it is read as SVG.
TEST(ReadmePicture, IsAnSvgOfTheEnvelope) {
    XmlDocument svg(Contents(fs::path(CALVEX_SOURCE_DIR) / "docs" / "envelope.svg"), "envelope.svg");
    ASSERT_EQ(svg.Errors(), "");
    EXPECT_EQ(svg.Texts("//svg:text[@class='legend']"), (std::vector<std::string>{"Bubble", "Dew"}));
    EXPECT_EQ(svg.Texts("//svg:text[@class='point-label']"), std::vector<std::string>{"flash at 220 K, 40 bar"});
    EXPECT_EQ(svg.Texts("//svg:text[@class='y-label']"), std::vector<std::string>{"P / MPa"});
    for (const auto& label : svg.Texts("//svg:g[@class='x-tick' or @class='y-tick']/svg:text"))
        EXPECT_TRUE(PlainLabel(label)) << label;
}

}  // namespace
