// How values appear on standard output: UTF-8 text that scripts can read.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "host/host.h"

namespace cli {

// The shortest text that reads back as the same double; "nan", "inf", "-inf".
std::string FormatDouble(double value);
// Complex numbers as RE, RE+IMi or RE-IMi; matrices as [a, b; c, d] and [];
// texts as their host Text, quotes included.
std::string FormatValue(const Host::TNumber& value);
// Writes FormatValue(value) to `out` a piece at a time, never holding the
// whole text: a large matrix or text prints in little memory.
void PrintValue(std::ostream& out, const Host::TNumber& value);
// A JSON string literal, quotes included, of UTF-8 text.
std::string JsonString(std::string_view utf8);

}  // namespace cli
