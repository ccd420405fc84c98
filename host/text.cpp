#include "host/text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Host {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendWide(std::wstring& out, char32_t c) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
            return;
        }
    }
    out += static_cast<wchar_t>(c);
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool IsAscii(std::wstring_view text) {
    for (wchar_t c : text)
        if (static_cast<std::uint32_t>(c) >= 0x80) return false;
    return true;
}

std::string ToUtf8(std::wstring_view text) {
    if (IsAscii(text)) return std::string(text.begin(), text.end());
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
                auto low = static_cast<char32_t>(text[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        if (IsSurrogate(c) || c > 0x10FFFF) c = kReplacement;
        AppendUtf8(out, c);
    }
    return out;
}

namespace {

// Calls `emit` with each character of UTF-8 `text`; an invalid byte is one U+FFFD.
template <class Emit>
void DecodeUtf8(std::string_view text, Emit&& emit) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            emit(static_cast<char32_t>(lead));
            ++i;
            continue;
        }
        int length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            emit(kReplacement);
            ++i;
            continue;
        }
        char32_t c = lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || c < kSmallest[length] || IsSurrogate(c) || c > 0x10FFFF) {
            emit(kReplacement);
            ++i;
            continue;
        }
        emit(c);
        i += length;
    }
}

}  // namespace

void AppendFromUtf8(std::wstring& out, std::string_view text) {
    if (IsAscii(text)) {
        // Widened in place: append() from char iterators would build a copy first.
        const std::size_t at = out.size();
        out.resize(at + text.size());
        std::copy(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        return;
    }
    DecodeUtf8(text, [&out](char32_t c) { AppendWide(out, c); });
}

std::wstring FromUtf8(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    AppendFromUtf8(out, text);
    return out;
}

std::size_t WideLength(std::string_view text) {
    if (IsAscii(text)) return text.size();
    std::size_t length = 0;
    DecodeUtf8(text, [&length](char32_t c) { length += sizeof(wchar_t) == 2 && c >= 0x10000 ? 2 : 1; });
    return length;
}

}  // namespace Host
