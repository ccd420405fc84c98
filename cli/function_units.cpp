/*
 * Finds a function's units by linear search through constant rows the preprocessor expands from
 * the .def table, so the returned views never dangle.
 */
#include "cli/function_units.h"

#include "host/text.h"

namespace cli {
namespace {

struct Row {
    const char* name;
    FunctionUnits units;
};

constexpr Row kRows[] = {
#define THL_FUNCTION_UNITS(name, arguments, result) {#name, {arguments, result}},
#include "propertylib/function_units.def"
#undef THL_FUNCTION_UNITS
};

}  // namespace

FunctionUnits ReferenceUnitsOf(std::wstring_view name) {
    if (!name.starts_with(L"mc_")) return {};
    // Rows hold names without the prefix: "mc_setOp" is compared as "setOp".
    const std::string bare = Host::ToUtf8(name.substr(3));
    for (const Row& row : kRows)
        if (bare == row.name) return row.units;
    return {};
}

}  // namespace cli
