// How values appear on standard output: UTF-8 text that scripts can read.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "host/host.h"

namespace cli {

// Numbers print with every digit unless a count of significant digits, 1 to
// kMostDigits, is given.
constexpr int kAllDigits = 0;
constexpr int kMostDigits = 17;

// The shortest text that reads back as the same double; "nan", "inf", "-inf".
// With `digits`, the shortest text of the value rounded to that many
// significant digits.
std::string FormatDouble(double value, int digits = kAllDigits);
// Complex numbers as RE, RE+IMi or RE-IMi; matrices as [a, b; c, d] and [];
// texts in their quotes, as typed: a quote in them as \" (and a backslash
// before a quote, a backslash or the closing quote as \\).
std::string FormatValue(const Host::TNumber& value, int digits = kAllDigits);
// Writes FormatValue(value) to `out` a piece at a time, never holding the
// whole text: a large matrix or text prints in little memory.
void PrintValue(std::ostream& out, const Host::TNumber& value, int digits = kAllDigits);

// A matrix of two or more rows as FormatValue has it, but one row a line and
// its columns aligned, when that is at most `width` characters wide; false,
// with nothing written, otherwise.
constexpr std::size_t kMostAlignedRows = 10000;
bool PrintAligned(std::ostream& out, const Host::TNumber& value, int digits, std::size_t width);
// A JSON string literal, quotes included, of UTF-8 text.
std::string JsonString(std::string_view utf8);

}  // namespace cli
