/*
 * Expands a numbered-placeholder format in one left-to-right pass. FormatText copies literal text
 * and folds doubled braces, and hands each placeholder's argument and style to FormatOne, which
 * picks the rendering by the type the variant holds. Dates go on to FormatDate and hexadecimal
 * integers to Hexadecimal. Malformed input throws std::invalid_argument, so no partial text is
 * returned.
 */
#include "bridge/format.h"

#include <stdexcept>
#include <string>

#include "host/text.h"

namespace CalvexProperties {
namespace {

template <class Unsigned>
std::wstring Hexadecimal(Unsigned value) {
    // Digits come lowest first, so each goes in at the front: 0x2F yields F, then 2F. Testing
    // after the body makes zero give "0" instead of an empty string.
    std::wstring digits;
    do {
        digits.insert(digits.begin(), L"0123456789ABCDEF"[value & 0xF]);
        value = static_cast<Unsigned>(value >> 4);
    } while (value != 0);
    return digits;
}

std::wstring TwoDigits(int value) { return std::wstring{wchar_t(L'0' + value / 10 % 10), wchar_t(L'0' + value % 10)}; }

// .NET-style custom date pattern: dd MM yyyy HH mm ss, other characters literal.
std::wstring FormatDate(const platform::LocalTime& time, std::wstring_view pattern) {
    std::wstring out;
    for (std::size_t i = 0; i < pattern.size();) {
        // substr clips at the end of the pattern, so a token cut short there compares unequal and
        // its characters are copied literally.
        auto starts = [&](std::wstring_view token) { return pattern.substr(i, token.size()) == token; };
        if (starts(L"yyyy")) {
            std::wstring year = std::to_wstring(time.year);
            // Pads to four digits, 987 giving 0987; longer years are kept whole.
            out += std::wstring(year.size() < 4 ? 4 - year.size() : 0, L'0') + year;
            i += 4;
        } else if (starts(L"dd")) {
            out += TwoDigits(time.day), i += 2;
        } else if (starts(L"MM")) {
            out += TwoDigits(time.month), i += 2;
        } else if (starts(L"HH")) {
            out += TwoDigits(time.hour), i += 2;
        } else if (starts(L"mm")) {
            out += TwoDigits(time.minute), i += 2;
        } else if (starts(L"ss")) {
            out += TwoDigits(time.second), i += 2;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

std::wstring FormatOne(const FormatArg& arg, std::wstring_view style) {
    bool hex = style == L"X";
    // A date accepts any style, since its style is a pattern. Text passes with X or D too, but is
    // returned unchanged.
    if (!style.empty() && !hex && style != L"D" && !std::holds_alternative<platform::LocalTime>(arg))
        throw std::invalid_argument("unknown format '" + Host::ToUtf8(style) + "'");
    return std::visit(
        [&](const auto& value) -> std::wstring {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::wstring>) {
                return value;
            } else if constexpr (std::is_same_v<T, platform::LocalTime>) {
                return FormatDate(value, style.empty() ? L"dd.MM.yyyy HH:mm:ss" : style);
            } else if (hex) {
                // The unsigned type of the same width fixes the digit count: a 32-bit -1 gives
                // FFFFFFFF.
                return Hexadecimal(static_cast<std::make_unsigned_t<T>>(value));
            } else {
                return std::to_wstring(value);
            }
        },
        arg);
}

}  // namespace

std::wstring FormatText(std::wstring_view format, std::span<const FormatArg> args) {
    std::wstring out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        wchar_t c = format[i];
        // Doubled braces are tested before placeholders, so "{{0}}" comes out as the literal
        // "{0}".
        if (c == L'{' && i + 1 < format.size() && format[i + 1] == L'{') {
            out += L'{', ++i;
        } else if (c == L'}' && i + 1 < format.size() && format[i + 1] == L'}') {
            out += L'}', ++i;
        } else if (c == L'{') {
            std::size_t close = format.find(L'}', i);
            if (close == std::wstring_view::npos) throw std::invalid_argument("unclosed placeholder in format");
            std::wstring_view placeholder = format.substr(i + 1, close - i - 1);
            // Only the first colon splits, so those in "0:HH:mm" after it stay in the pattern.
            std::size_t colon = placeholder.find(L':');
            std::wstring_view number = placeholder.substr(0, colon);
            std::wstring_view style =
                colon == std::wstring_view::npos ? std::wstring_view{} : placeholder.substr(colon + 1);
            std::size_t index = 0;
            if (number.empty()) throw std::invalid_argument("placeholder without a number in format");
            for (wchar_t digit : number) {
                // The bound is tested before each multiplication, so index cannot exceed 10009 or
                // overflow, however many digits follow.
                if (digit < L'0' || digit > L'9' || index > 1000)
                    throw std::invalid_argument("bad placeholder {" + Host::ToUtf8(placeholder) + "} in format");
                index = index * 10 + static_cast<std::size_t>(digit - L'0');
            }
            if (index >= args.size())
                throw std::invalid_argument("placeholder {" + Host::ToUtf8(placeholder) + "} has no value (" +
                                            std::to_string(args.size()) + " given)");
            out += FormatOne(args[index], style);
            // Stops on the closing brace; the loop's increment then steps past it.
            i = close;
        } else if (c == L'}') {
            throw std::invalid_argument("unmatched '}' in format");
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace CalvexProperties
