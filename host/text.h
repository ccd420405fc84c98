// UTF-8 <-> host text. Host text is wide: UTF-16 where wchar_t has 16 bits
// (Windows), UTF-32 elsewhere. Invalid input becomes U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Host {

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);
void AppendFromUtf8(std::wstring& out, std::string_view text);
// The length FromUtf8(text) has, found without making it.
std::size_t WideLength(std::string_view text);

// Plain ASCII reads the same in UTF-8 and in every ANSI code page.
bool IsAscii(std::string_view text);
bool IsAscii(std::wstring_view text);

}  // namespace Host
