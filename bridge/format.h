// Formats with numbered placeholders, as messages and log lines use them:
// {0}, {1}, ... optionally with a format after a colon: X (upper-case
// hexadecimal, no prefix, no leading zeros; negative values as their
// two's-complement pattern), D (decimal), or a date pattern such as
// dd.MM.yyyy HH:mm:ss. "{{" and "}}" stand for braces.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "bridge/export.h"
#include "platform/platform.h"

namespace CalvexProperties {

using FormatArg =
    std::variant<std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, std::wstring, platform::LocalTime>;

// Throws std::invalid_argument naming the placeholder when it has no value or
// the format is malformed.
std::wstring FormatText(std::wstring_view format, std::span<const FormatArg> args);

}  // namespace CalvexProperties
