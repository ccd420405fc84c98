// The worksheet functions that calvex itself provides beside the bridge's
// mc_ functions: plot() and csv(), which write files, and the matrix
// functions (cli/matrix_functions.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/expression.h"
#include "host/host.h"

namespace cli {

// Whether `name` is one of calvex's own functions.
bool IsBuiltinFunction(std::wstring_view name);

// Calls calvex's own function `name` with `args`; `argumentTexts` are the
// arguments as written, for plot()'s legend. Files go through `write`; the
// SVG of each plot written is appended to `plots`; csv() writes `digits`
// significant digits unless told otherwise. Failures are
// Host::MathException, and write no file.
Host::TNumber CallBuiltinFunction(std::wstring_view name, const std::vector<Host::TNumber>& args,
                                  const std::vector<std::wstring>& argumentTexts, const FileWriter& write,
                                  std::vector<std::string>& plots, int digits);

// A matrix as CSV after RFC 4180: fields separated by ",", records ended by
// CRLF, numbers in their shortest exact form (or rounded to `digits`
// significant digits) with "." as the decimal separator, texts in double
// quotes with quotes doubled.
std::string CsvText(const Host::TMatrix& matrix, int digits = 0);

}  // namespace cli
