// What the catalogue's entries and wrappers use of the bridge: the list the
// entries join, the interface's array service, and the one way a wrapper
// refuses a call. Nothing here knows the host; the evaluation turns a
// refusal into the host's failure.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "bridge/export.h"
#include "bridge/records.h"

namespace CalvexProperties {

// A wrapper refuses a call: the message the user sees, in UTF-8.
class WrapperFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The catalogue entries, in catalogue order. Filled while the bridge library
// loads, before any member of Manager can run.
CALVEX_BRIDGE_ENTRY std::vector<tagFUNCTIONINFO*>& FunctionList();

}  // namespace CalvexProperties

// The interface form of MathcadArrayAllocate that wrappers call: only the
// value 1 counts as true for a flag. Always returns 1.
extern "C" CALVEX_BRIDGE_ENTRY int MathcadArrayAllocate(CalvexProperties::tagCOMPLEXARRAY* pComplexArray,
                                                        std::uint32_t rows, std::uint32_t cols, int allocateReal,
                                                        int allocateImag);
