// comp("propane"): a component's code from its name, as the property
// library's mc_CompN gives the names of codes 1 to mc_getFCNr.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/expression.h"
#include "host/host.h"

namespace cli {

// comp(NAME) written at `column`: the code whose name is NAME, letter case
// aside. Failures are Host::MathException; an unknown name lists the near
// ones.
Host::TNumber ComponentCode(const std::vector<Host::TNumber>& args, std::size_t column, const FunctionCall& call);

// The names of `names` near `name`, nearest first, at most five: those within
// a few edits of it, or holding it or held in it, letter case aside.
std::vector<std::wstring> NearNames(std::wstring_view name, const std::vector<std::wstring>& names);

}  // namespace cli
