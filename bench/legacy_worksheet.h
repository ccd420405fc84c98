// The worksheet path as it was before matrices of numbers were stored densely
// and parsed without a node per element: kept so that the benchmark compares
// both in one run. Only what a line of literals needs: numbers, texts,
// matrices and arithmetic; every element a boxed TNumber in a vector.
#pragma once

#include <ostream>
#include <string>

namespace legacy {

// Runs the worksheet at `path` (UTF-8) as `calvex run` did: one value printed
// per line, a failing line's message to `err`. Returns the failures.
int RunWorksheet(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace legacy
