// The worksheet functions that take a matrix apart: rows(M), cols(M),
// row(M, i), col(M, j) and el(M, i, j), counting rows and columns from 1 as
// the property library's positions and plot()'s messages do; and those that
// build one: stack(A, B, ...), augment(A, B, ...) and zeros(r, c).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace cli {

// Whether `name` is one of these functions.
bool IsMatrixFunction(std::wstring_view name);

// Calls the matrix function `name` with `args`; `argumentTexts` are the
// arguments as written, one for each, so that a failure names the matrix as
// the worksheet has it. Failures are Host::MathException.
Host::TNumber CallMatrixFunction(std::wstring_view name, const std::vector<Host::TNumber>& args,
                                 const std::vector<std::wstring>& argumentTexts);

}  // namespace cli
