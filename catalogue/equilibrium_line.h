// The point tables of mc_PELine and mc_PFLine: two buffers of `maxpt` points
// that the property library fills, handed back one point per row with the
// count in a third column.
#pragma once

#include <algorithm>

#include "catalogue/array_support.h"

namespace CalvexProperties::catalogue {

constexpr int maxpt = 50;

struct PointBuffers {
    HeapBuffer<double> first{maxpt}, second{maxpt};
};

// More than `maxpt` points claimed: only `maxpt` exist, so only those are
// read. None, or a negative count: one row of zeros. The count itself is
// always the library's, in (0, 2).
inline void FillPointTable(tagCOMPLEXARRAY* TP, const PointBuffers& points, int nrpt) {
    const int stored = std::clamp(nrpt, 0, maxpt);
    double** columns = ShapeResult(TP, static_cast<std::uint32_t>(std::max(stored, 1)), 3);
    for (int r = 0; r < stored; ++r) {
        columns[0][r] = points.first[r];
        columns[1][r] = points.second[r];
    }
    columns[2][0] = static_cast<double>(nrpt);
}

}  // namespace CalvexProperties::catalogue
