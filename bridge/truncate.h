// The one conversion from a worksheet number to a C int: truncation toward
// zero, saturating at the 32-bit limits. NaN gives the lowest int, as -inf
// does, so that a range check refuses it instead of reading 0, a real choice
// for many parameters (putGij's energy, putMB's model). A plain cast is
// undefined for NaN, infinities and values out of range.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace CalvexProperties {

constexpr std::int32_t TruncateToInt32(double value) {
    if (value != value) return std::numeric_limits<std::int32_t>::min();
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace CalvexProperties
