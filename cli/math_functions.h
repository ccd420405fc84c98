// The worksheet's mathematical functions: sqrt, exp, ln, log10, abs, min,
// max and round. They follow IEEE arithmetic (sqrt(-1) and ln(-1) are nan,
// ln(0) is -inf); sqrt, exp, ln, log10 and abs also take complex numbers.
// A complex number whose imaginary part is 0 is taken for a real one, as the
// operators take it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace cli {

bool IsMathFunction(std::wstring_view name);

// Calls the function `name`, written at `column` of its line, with `args`.
// Failures are Host::MathException naming the function and the column.
Host::TNumber CallMathFunction(std::wstring_view name, const std::vector<Host::TNumber>& args, std::size_t column);

// `value` rounded to `digits` decimal places (tens, hundreds... for negative
// `digits`), halves away from zero, worked out on its exact decimal form:
// RoundTo(2.5, 0) is 3, RoundTo(1.005, 2) is 1 since 1.005 is a little less.
double RoundTo(double value, int digits);

}  // namespace cli
