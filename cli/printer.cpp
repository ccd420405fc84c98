#include "cli/printer.h"

#include <charconv>
#include <cmath>

#include "host/text.h"

namespace cli {

std::string FormatDouble(double value) {
    // to_chars would write "-nan" for the NaN that 0/0 gives on x86.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;  // 32 characters hold any double's shortest form
    return std::string(buffer, end);
}

std::string FormatValue(const Host::TNumber& value) {
    switch (value.obj->Kind()) {
        case Host::EntryKind::Double: {
            const auto& number = static_cast<const Host::TDouble&>(*value.obj);
            return number.isText ? Host::ToUtf8(number.Text) : FormatDouble(number.D);
        }
        case Host::EntryKind::Complex: {
            const auto& complex = static_cast<const Host::TComplex&>(*value.obj);
            const double re = complex.Re.ToDouble(), im = complex.Im.ToDouble();
            std::string text = FormatDouble(re);
            if (im == 0) return text;
            if (im < 0) return text + "-" + FormatDouble(-im) + "i";
            return text + "+" + FormatDouble(im) + "i";
        }
        case Host::EntryKind::Matrix: {
            const auto& unit = static_cast<const Host::TMatrix&>(*value.obj).unit;
            if (unit.GetLength(0) == 0 || unit.GetLength(1) == 0) return "[]";
            std::string text = "[";
            for (std::size_t row = 0; row < unit.GetLength(0); ++row) {
                if (row > 0) text += "; ";
                for (std::size_t col = 0; col < unit.GetLength(1); ++col) {
                    if (col > 0) text += ", ";
                    text += FormatValue(unit(row, col));
                }
            }
            return text + "]";
        }
    }
    return "?";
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
