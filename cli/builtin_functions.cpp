#include "cli/builtin_functions.h"

#include <cmath>
#include <stdexcept>

#include "cli/chart.h"
#include "cli/matrix_functions.h"
#include "cli/printer.h"
#include "cli/values.h"
#include "host/text.h"

namespace cli {
namespace {

using Host::MathException;
using Host::TNumber;

const Host::TDouble* TextOf(const TNumber& value) {
    if (value.obj->Kind() != Host::EntryKind::Double) return nullptr;
    const auto& number = static_cast<const Host::TDouble&>(*value.obj);
    return number.isText ? &number : nullptr;
}

// A text value's characters without its quotes.
std::wstring Unquoted(const Host::TDouble& text) {
    const std::wstring& quoted = text.Text;
    if (quoted.size() >= 2 && quoted.front() == L'"' && quoted.back() == L'"')
        return quoted.substr(1, quoted.size() - 2);
    return quoted;
}

// The file named by argument 1; throws unless it is a non-empty text.
std::wstring FileArgument(const wchar_t* function, const TNumber& value) {
    const Host::TDouble* text = TextOf(value);
    if (text == nullptr) throw MathException(std::wstring(function) + L": FILE must be a text, not " + KindName(value));
    std::wstring file = Unquoted(*text);
    if (file.empty()) throw MathException(std::wstring(function) + L": FILE is empty");
    return file;
}

void WriteFile(const FileWriter& write, const wchar_t* function, const std::wstring& file, const std::string& bytes) {
    try {
        write(file, bytes);
    } catch (const std::runtime_error& failure) {
        throw MathException(std::wstring(function) + L": " + Host::FromUtf8(failure.what()));
    }
}

// One value of a plotted matrix: a real number, or a failure naming where.
double PlottedValue(const Host::TMatrix& matrix, std::size_t row, std::size_t col, const std::wstring& name) {
    const auto& unit = matrix.unit;
    auto where = [&] {
        return L"plot: " + name + L" row " + std::to_wstring(row + 1) + L", column " + std::to_wstring(col + 1);
    };
    if (unit.HoldsNumbers()) {
        const double* parts = unit.Interleaved() + 2 * (row * unit.GetLength(1) + col);
        if (parts[1] != 0) throw MathException(where() + L" is a complex number");
        return parts[0];
    }
    const TNumber element = unit(row, col);
    if (TextOf(element) != nullptr) throw MathException(where() + L" is a text");
    const Host::TComplex value = element.ToComplex();
    if (value.Im.ToDouble() != 0) throw MathException(where() + L" is a complex number");
    return value.Re.ToDouble();
}

// plot(FILE, [TITLE, [X LABEL, [Y LABEL]]], M...): texts "log x" and "log y"
// among the leading texts choose logarithmic axes.
TNumber Plot(const std::vector<TNumber>& args, const std::vector<std::wstring>& argumentTexts, const FileWriter& write,
             std::vector<std::string>& plots) {
    if (args.empty()) throw MathException(L"plot: needs FILE and at least one matrix");
    const std::wstring file = FileArgument(L"plot", args[0]);
    Chart chart;
    std::string* labels[] = {&chart.title, &chart.xLabel, &chart.yLabel};
    std::size_t labelCount = 0, at = 1;
    for (; at < args.size(); ++at) {
        const Host::TDouble* text = TextOf(args[at]);
        if (text == nullptr) break;
        const std::wstring value = Unquoted(*text);
        if (value == L"log x") {
            chart.xScale = AxisScale::Logarithmic;
        } else if (value == L"log y") {
            chart.yScale = AxisScale::Logarithmic;
        } else {
            if (labelCount == 3)
                throw MathException(L"plot: at most three texts (title, x label, y label) come before the matrices; " +
                                    argumentTexts[at] + L" is a fourth");
            *labels[labelCount++] = Host::ToUtf8(value);
        }
    }
    if (at == args.size()) throw MathException(L"plot: no matrix to draw");
    if (args.size() - at > kMaxChartLines)
        throw MathException(L"plot: " + std::to_wstring(args.size() - at) + L" lines; a plot holds at most " +
                            std::to_wstring(kMaxChartLines));
    for (; at < args.size(); ++at) {
        const std::wstring& name = argumentTexts[at];
        if (args[at].obj->Kind() != Host::EntryKind::Matrix)
            throw MathException(
                L"plot: " + name + L" is " + KindName(args[at]) +
                (TextOf(args[at]) != nullptr ? L"; texts come before the matrices" : L", not a matrix"));
        const auto& matrix = static_cast<const Host::TMatrix&>(*args[at].obj);
        const std::size_t rows = matrix.unit.GetLength(0), cols = matrix.unit.GetLength(1);
        if (cols == 0 || rows == 0) throw MathException(L"plot: " + name + L" has no columns");
        ChartLine line{Host::ToUtf8(name), {}, {}};
        line.points.reserve(rows);
        for (std::size_t row = 0; row < rows; ++row) {
            // One column: y against the row number.
            if (cols == 1)
                line.points.push_back({static_cast<double>(row + 1), PlottedValue(matrix, row, 0, name)});
            else
                line.points.push_back({PlottedValue(matrix, row, 0, name), PlottedValue(matrix, row, 1, name)});
            // A text in column 3 names the row's point.
            if (cols >= 3 && !matrix.unit.HoldsNumbers())
                if (const Host::TDouble* text = TextOf(matrix.unit(row, 2)))
                    line.named.emplace_back(row, Host::ToUtf8(Unquoted(*text)));
        }
        chart.lines.push_back(std::move(line));
    }
    std::string svg;
    try {
        svg = ChartSvg(chart);
    } catch (const MathException& failure) {
        throw MathException(L"plot: " + failure.Message());
    }
    WriteFile(write, L"plot", file, svg);
    plots.push_back(std::move(svg));
    return args[0];
}

void AppendCsvField(std::string& out, const TNumber& value, int digits) {
    if (const Host::TDouble* text = TextOf(value)) {
        out += '"';
        for (char c : Host::ToUtf8(Unquoted(*text))) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
        return;
    }
    out += FormatValue(value, digits);
}

// csv(FILE, M) or csv(FILE, M, DIGITS): DIGITS significant digits, 0 for
// all of them, in place of the session's choice.
TNumber Csv(const std::vector<TNumber>& args, const FileWriter& write, int digits) {
    if (args.size() != 2 && args.size() != 3)
        throw MathException(L"csv: needs FILE and a matrix, and may take a number of digits");
    const std::wstring file = FileArgument(L"csv", args[0]);
    if (TextOf(args[1]) != nullptr) throw MathException(L"csv: M must be a matrix or a number, not a text");
    if (args.size() == 3) {
        double chosen = -1;
        if (!RealValue(args[2], chosen) || chosen != std::floor(chosen) || chosen < 0 || chosen > kMostDigits)
            throw MathException(
                L"csv: DIGITS must be a whole number from 0 (all digits) to " + std::to_wstring(kMostDigits) +
                L", not " + (RealValue(args[2], chosen) ? Host::FromUtf8(FormatValue(args[2])) : KindName(args[2])));
        digits = static_cast<int>(chosen);
    }
    WriteFile(write, L"csv", file, CsvText(args[1].ToMatrix(), digits));
    return args[0];
}

}  // namespace

bool IsBuiltinFunction(std::wstring_view name) { return name == L"plot" || name == L"csv" || IsMatrixFunction(name); }

TNumber CallBuiltinFunction(std::wstring_view name, const std::vector<TNumber>& args,
                            const std::vector<std::wstring>& argumentTexts, const FileWriter& write,
                            std::vector<std::string>& plots, int digits) {
    std::vector<std::wstring> texts = argumentTexts;
    for (std::size_t k = texts.size(); k < args.size(); ++k) texts.push_back(L"argument " + std::to_wstring(k + 1));
    if (name == L"plot") return Plot(args, texts, write, plots);
    if (name == L"csv") return Csv(args, write, digits);
    if (IsMatrixFunction(name)) return CallMatrixFunction(name, args, texts);
    throw MathException(L"no function " + std::wstring(name));
}

std::string CsvText(const Host::TMatrix& matrix, int digits) {
    const auto& unit = matrix.unit;
    const std::size_t rows = unit.GetLength(0), cols = unit.GetLength(1);
    std::string out;
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t col = 0; col < cols; ++col) {
            if (col > 0) out += ',';
            const TNumber element = unit(row, col);
            if (element.obj->Kind() == Host::EntryKind::Matrix)
                throw MathException(L"csv: the element at row " + std::to_wstring(row + 1) + L", column " +
                                    std::to_wstring(col + 1) + L" is a matrix");
            AppendCsvField(out, element, digits);
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace cli
