#include "cli/printer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <vector>

#include "host/text.h"

namespace cli {

namespace {

// Room for any double's shortest form, a sign and "i".
constexpr std::size_t kNumberRoom = 64;

// The numbers a worksheet is typed with: at most six digits after the point
// and fewer than 2^50 millionths, or whole and below 2^50. Their shortest
// form is found exactly without to_chars' general search, and written as
// to_chars writes it: the fixed or the scientific form, whichever is shorter,
// the fixed one on a tie. Null when `value` is not such a number.
char* WriteShortDecimal(char* out, double value) {
    static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    constexpr int kMostFraction = 6;
    constexpr double kBound = 0x1p50;  // whole numbers this large are exact, and so is rounding to them
    const double magnitude = std::fabs(value);
    int fraction = kMostFraction;
    double scaled = magnitude * kPowers[kMostFraction];
    if (!(scaled < kBound)) {
        fraction = 0;
        scaled = magnitude;
        if (!(scaled < kBound)) return nullptr;
    }
    // A short decimal scaled so lies this near a whole number, however the
    // product rounded: nothing else does.
    const double whole = std::round(scaled);
    if (whole < 1 || std::fabs(scaled - whole) > scaled * 0x1p-50) return nullptr;
    auto digits = static_cast<std::uint64_t>(whole);
    while (fraction > 0 && digits % 10 == 0) {
        digits /= 10;
        --fraction;
    }
    // The decimal must read back as `value`: division rounds as reading does.
    if (static_cast<double>(digits) / kPowers[fraction] != magnitude) return nullptr;

    char text[20];
    int count = 0;
    for (std::uint64_t rest = digits; rest != 0; rest /= 10) text[count++] = static_cast<char>('0' + rest % 10);
    std::reverse(text, text + count);
    int significant = count;  // a whole number's trailing zeros are not
    while (significant > 1 && text[significant - 1] == '0') --significant;
    const int exponent = count - 1 - fraction;  // of the leading digit, from -6 to 15
    const int scientificLength = significant + (significant > 1 ? 1 : 0) + 4;
    const int fixedLength = fraction == 0 ? count : exponent >= 0 ? count + 1 : fraction + 2;
    if (value < 0) *out++ = '-';
    if (fixedLength <= scientificLength) {
        if (exponent < 0) {
            *out++ = '0';
            *out++ = '.';
            out = std::fill_n(out, fraction - count, '0');
            return std::copy_n(text, count, out);
        }
        out = std::copy_n(text, count - fraction, out);
        if (fraction == 0) return out;
        *out++ = '.';
        return std::copy_n(text + count - fraction, fraction, out);
    }
    *out++ = text[0];
    if (significant > 1) {
        *out++ = '.';
        out = std::copy_n(text + 1, significant - 1, out);
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int power = exponent < 0 ? -exponent : exponent;
    *out++ = static_cast<char>('0' + power / 10);
    *out++ = static_cast<char>('0' + power % 10);
    return out;
}

// `value` rounded to `digits` significant digits (all of them for
// kAllDigits): the double nearest the rounded decimal, so that it prints in
// the shortest form of that decimal.
double Rounded(double value, int digits) {
    if (digits == kAllDigits || !std::isfinite(value)) return value;
    char text[kNumberRoom];
    auto written = std::to_chars(text, text + kNumberRoom, value, std::chars_format::scientific, digits - 1);
    double rounded = value;
    auto [end, error] = std::from_chars(text, written.ptr, rounded);
    (void)end;
    return error == std::errc() ? rounded : value;  // 1.8e+308 is past the largest double
}

// Writes at `out`, which has kNumberRoom bytes free; returns the end.
char* WriteShortest(char* out, double value) {
    // to_chars would write "-nan" for the NaN that 0/0 gives on x86.
    if (std::isnan(value)) return std::copy_n("nan", 3, out);
    if (std::isinf(value)) return value < 0 ? std::copy_n("-inf", 4, out) : std::copy_n("inf", 3, out);
    if (char* end = WriteShortDecimal(out, value)) return end;
    auto [end, error] = std::to_chars(out, out + kNumberRoom, value);
    (void)error;  // the room holds any double's shortest form
    return end;
}

char* WriteDouble(char* out, double value, int digits) { return WriteShortest(out, Rounded(value, digits)); }

char* WriteComplex(char* out, double re, double im, int digits) {
    out = WriteDouble(out, re, digits);
    if (im == 0) return out;
    if (im < 0) {
        *out++ = '-';
        out = WriteDouble(out, -im, digits);
    } else {
        *out++ = '+';
        out = WriteDouble(out, im, digits);
    }
    *out++ = 'i';
    return out;
}

// Collects output in a fixed buffer and hands it on when full: to a stream
// or to a string.
template <class Sink>
class Writer {
public:
    Writer(Sink& sink, int digits) : sink_(sink), digits_(digits) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer() { Flush(); }

    void Append(std::string_view text) {
        if (text.size() > kSize - used_) {
            Flush();
            if (text.size() > kSize) {
                Put(sink_, text);
                return;
            }
        }
        std::copy(text.begin(), text.end(), buffer_ + used_);
        used_ += text.size();
    }
    void Complex(double re, double im) {
        if (kSize - used_ < 2 * kNumberRoom) Flush();
        used_ = static_cast<std::size_t>(WriteComplex(buffer_ + used_, re, im, digits_) - buffer_);
    }
    // Host text as UTF-8, a slice at a time.
    void Text(std::wstring_view text) {
        constexpr std::size_t kSlice = 4096;
        while (!text.empty()) {
            std::size_t length = std::min(kSlice, text.size());
            // Never split a surrogate pair.
            if (length < text.size() && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) ++length;
            Append(Host::ToUtf8(text.substr(0, length)));
            text.remove_prefix(length);
        }
    }
    void Flush() {
        if (used_ > 0) Put(sink_, std::string_view(buffer_, used_));
        used_ = 0;
    }

private:
    static void Put(std::ostream& out, std::string_view text) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    static void Put(std::string& out, std::string_view text) { out.append(text); }

    static constexpr std::size_t kSize = 1 << 14;
    Sink& sink_;
    int digits_;
    char buffer_[kSize];
    std::size_t used_ = 0;
};

// A quoted text as it is typed: a quote inside it as \", and a backslash
// as \\ where it would otherwise read as the start of one of these, so that
// a Windows path prints as it is.
bool NeedsEscapes(const std::wstring& text) {
    return text.size() > 2 && text.front() == L'"' && text.back() == L'"' &&
           text.find_first_of(L"\"\\", 1) != text.size() - 1;
}

std::wstring Escaped(const std::wstring& text) {
    const std::size_t last = text.size() - 1;
    std::wstring escaped;
    escaped.reserve(text.size() + 16);
    escaped += L'"';
    for (std::size_t k = 1; k < last; ++k) {
        const wchar_t c = text[k];
        if (c == L'"' || (c == L'\\' && (k + 1 == last || text[k + 1] == L'"' || text[k + 1] == L'\\')))
            escaped += L'\\';
        escaped += c;
    }
    escaped += L'"';
    return escaped;
}

template <class Sink>
void Print(Writer<Sink>& out, const Host::TNumber& value) {
    switch (value.obj->Kind()) {
        case Host::EntryKind::Double: {
            const auto& number = static_cast<const Host::TDouble&>(*value.obj);
            if (number.isText)
                out.Text(NeedsEscapes(number.Text) ? Escaped(number.Text) : number.Text);
            else
                out.Complex(number.D, 0.0);
            return;
        }
        case Host::EntryKind::Complex: {
            const auto& complex = static_cast<const Host::TComplex&>(*value.obj);
            out.Complex(complex.Re.ToDouble(), complex.Im.ToDouble());
            return;
        }
        case Host::EntryKind::Matrix: {
            const auto& unit = static_cast<const Host::TMatrix&>(*value.obj).unit;
            const std::size_t rows = unit.GetLength(0), cols = unit.GetLength(1);
            if (rows == 0 || cols == 0) {
                out.Append("[]");
                return;
            }
            const double* parts = unit.HoldsNumbers() ? unit.Interleaved() : nullptr;
            out.Append("[");
            for (std::size_t row = 0; row < rows; ++row) {
                if (row > 0) out.Append("; ");
                for (std::size_t col = 0; col < cols; ++col) {
                    if (col > 0) out.Append(", ");
                    if (parts != nullptr) {
                        const std::size_t at = 2 * (row * cols + col);
                        out.Complex(parts[at], parts[at + 1]);
                    } else {
                        Print(out, static_cast<Host::TNumber>(unit(row, col)));
                    }
                }
            }
            out.Append("]");
            return;
        }
    }
    out.Append("?");
}

}  // namespace

std::string FormatDouble(double value, int digits) {
    char buffer[kNumberRoom];
    return std::string(buffer, WriteDouble(buffer, value, digits));
}

std::string FormatValue(const Host::TNumber& value, int digits) {
    std::string text;
    {
        Writer<std::string> out(text, digits);
        Print(out, value);
    }
    return text;
}

void PrintValue(std::ostream& out, const Host::TNumber& value, int digits) {
    Writer<std::ostream> writer(out, digits);
    Print(writer, value);
}

bool PrintAligned(std::ostream& out, const Host::TNumber& value, int digits, std::size_t width) {
    if (value.obj->Kind() != Host::EntryKind::Matrix) return false;
    const auto& unit = static_cast<const Host::TMatrix&>(*value.obj).unit;
    const std::size_t rows = unit.GetLength(0), cols = unit.GetLength(1);
    if (rows < 2 || cols == 0) return false;
    // Far more cells than any terminal line holds are not formatted at all.
    if (cols > width || rows > kMostAlignedRows) return false;
    std::vector<std::string> cells(rows * cols);
    std::vector<std::size_t> widths(cols, 0);
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t col = 0; col < cols; ++col) {
            const Host::TNumber element = unit(row, col);
            if (element.obj->Kind() == Host::EntryKind::Matrix) return false;
            std::string& cell = cells[row * cols + col];
            cell = FormatValue(element, digits);
            widths[col] = std::max(widths[col], Host::WideLength(cell));
        }
    }
    std::size_t lineWidth = 2 + 2 * (cols - 1);
    for (std::size_t w : widths) lineWidth += w;
    if (lineWidth > width) return false;
    for (std::size_t row = 0; row < rows; ++row) {
        out << (row == 0 ? '[' : ' ');
        for (std::size_t col = 0; col < cols; ++col) {
            const std::string& cell = cells[row * cols + col];
            if (col > 0) out << ", ";
            out << std::string(widths[col] - Host::WideLength(cell), ' ') << cell;
        }
        out << (row + 1 == rows ? "]" : ";\n");
    }
    return true;
}

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[(c >> 4) & 0xF];
                    out += kHex[c & 0xF];
                } else {
                    out += c;  // UTF-8 passes through: JSON text is UTF-8
                }
        }
    }
    return out + "\"";
}

}  // namespace cli
