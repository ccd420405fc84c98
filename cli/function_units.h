// The units of the reference property library's worksheet functions, from
// its table (propertylib/function_units.def): the reference units, which
// mc_setUMC converts for a stream.
#pragma once

#include <string_view>

namespace cli {

struct FunctionUnits {
    std::string_view arguments;  // "t K, p Pa"; empty when none has a unit
    std::string_view result;     // "K"; empty for none
};

// The units of the worksheet function `name` ("mc_setOp"); both empty for a
// function the table lacks.
FunctionUnits ReferenceUnitsOf(std::wstring_view name);

}  // namespace cli
