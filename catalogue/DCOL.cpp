// mc_DCOL: a whole staged-column problem handed to the library's solver.
#include "catalogue/array_support.h"

namespace CalvexProperties::catalogue {

// The binding slot of getCNr (main_catalogue.cpp): the feeds' component
// count, which ncc must match.
extern int(CALVEX_STDCALL* getCNr)(int);

namespace {

// Capacities of the solver's buffers, chosen for the largest problem:
// 200 stages of 3 flow blocks of 50 components.
constexpr int maxstages = 200, maxfeeds = 5, maxsides = 5, maxspecs = 2, maxflows = 30000;

// The sixteen work buffers, zero-filled on the heap for every call.
struct ColumnBuffers {
    HeapBuffer<double> stage0{maxstages}, stage1{maxstages}, stage2{maxstages}, stage3{maxstages};
    HeapBuffer<int> feed0{maxfeeds}, feed1{maxfeeds};
    HeapBuffer<int> side0{maxsides}, side1{maxsides}, side2{maxsides};
    HeapBuffer<double> side3{maxsides};
    HeapBuffer<double> specResults{maxspecs};
    HeapBuffer<int> spec0{maxspecs}, spec1{maxspecs}, spec2{maxspecs};
    HeapBuffer<double> spec3{maxspecs};
    HeapBuffer<double> flows{maxflows};
};

}  // namespace

std::intptr_t DCOLFunc(tagCOMPLEXARRAY* M, const tagCOMPLEXARRAY* vec1c, const tagCOMPLEXARRAY* stages,
                       const tagCOMPLEXARRAY* feeds, const tagCOMPLEXARRAY* sides, const tagCOMPLEXARRAY* specs,
                       const tagCOMPLEXARRAY* flowsc, const tagCOMPLEXSCALAR* ncc) {
    constexpr const char* function = "mc_DCOL";
    RequireShape(function, "vec1c", vec1c, 8, 1);
    int control[8];
    for (std::uint32_t row = 0; row < 8; ++row) control[row] = TruncatedAt(vec1c, row, 0);
    const int nstages = control[1], nfeeds = control[5], nsides = control[6], nspecs = control[7];
    const int componentCount = TruncateToInt32(ncc->re);
    const int np = control[0] == 2 ? 3 : 2;  // flow blocks per stage

    // Counts of zero or less read nothing and reach the solver unchanged.
    RequireInRange(function, "nstages", nstages, 0, maxstages);
    RequireAtMost(function, "nfeeds", nfeeds, maxfeeds);
    RequireAtMost(function, "nsides", nsides, maxsides);
    RequireAtMost(function, "nspecs", nspecs, maxspecs);
    RequireAtMost(function, "nspecs", nspecs, nstages, "nstages");
    if (componentCount < 0)
        Refuse(function, "ncc = " + std::to_string(componentCount) + " is out of range (at least 0)");
    const long long flowCount = 1LL * nstages * np * componentCount;
    const long long flowColumnCount = 1LL * np * componentCount;
    // Without stages the result still has a column per flow value of a stage.
    if (flowColumnCount > maxflows)
        Refuse(function, "np x ncc = " + std::to_string(np) + " x " + std::to_string(componentCount) + " = " +
                             std::to_string(flowColumnCount) + " is out of range (at most " + std::to_string(maxflows) +
                             ")");
    if (flowCount > maxflows)
        Refuse(function, "nstages x np x ncc = " + std::to_string(nstages) + " x " + std::to_string(np) + " x " +
                             std::to_string(componentCount) + " = " + std::to_string(flowCount) +
                             " is out of range (at most " + std::to_string(maxflows) + ")");
    RequireShape(function, "stages", stages, nstages, 4);
    RequireShape(function, "feeds", feeds, nfeeds, 2);
    RequireShape(function, "sides", sides, nsides, 4);
    RequireShape(function, "specs", specs, nspecs, 4);
    const auto flowColumns = static_cast<std::size_t>(flowColumnCount);
    RequireShape(function, "flows", flowsc, nstages, flowColumnCount);

    ColumnBuffers b;
    for (int s = 0; s < nstages; ++s) {
        b.stage0[s] = RealAt(stages, s, 0);
        b.stage1[s] = RealAt(stages, s, 1);
        b.stage2[s] = RealAt(stages, s, 2);
        b.stage3[s] = RealAt(stages, s, 3);
    }
    for (int f = 0; f < nfeeds; ++f) {
        b.feed0[f] = TruncatedAt(feeds, f, 0);
        b.feed1[f] = TruncatedAt(feeds, f, 1);
    }
    // ncc lays out the flow matrix; the library lays out its buffer by the
    // feeds' component count. Where they differ, the flows would come back
    // cut and misplaced. A library that cannot tell (no getCNr, no
    // components) leaves the column to DCOL's own checks.
    if (nfeeds > 0 && getCNr != nullptr) {
        const int feedComponents = getCNr(b.feed1[0]);
        if (feedComponents > 0 && feedComponents != componentCount)
            Refuse(function, "ncc = " + std::to_string(componentCount) + " is not the component count of feed stream " +
                                 std::to_string(b.feed1[0]) + " (" + std::to_string(feedComponents) + ")");
    }
    for (int d = 0; d < nsides; ++d) {
        b.side0[d] = TruncatedAt(sides, d, 0);
        b.side1[d] = TruncatedAt(sides, d, 1);
        b.side2[d] = TruncatedAt(sides, d, 2);
        b.side3[d] = RealAt(sides, d, 3);
    }
    for (int q = 0; q < nspecs; ++q) {
        b.spec0[q] = TruncatedAt(specs, q, 0);
        b.spec1[q] = TruncatedAt(specs, q, 1);
        b.spec2[q] = TruncatedAt(specs, q, 2);
        b.spec3[q] = RealAt(specs, q, 3);
    }
    // Stage-major: stage s, block b, component k at (s * np + b) * ncc + k,
    // from flows (s, b * ncc + k). Row s of flowsc maps to one run of the buffer.
    for (int s = 0; s < nstages; ++s)
        for (std::size_t column = 0; column < flowColumns; ++column)
            b.flows[s * flowColumns + column] = RealAt(flowsc, s, static_cast<std::uint32_t>(column));

    DCOL(control[0], nstages, control[2], b.stage0.get(), b.stage1.get(), b.stage2.get(), b.stage3.get(), control[3],
         control[4], nfeeds, b.feed0.get(), b.feed1.get(), nsides, b.side0.get(), b.side1.get(), b.side2.get(),
         b.side3.get(), nspecs, b.specResults.get(), b.spec0.get(), b.spec1.get(), b.spec2.get(), b.spec3.get(),
         b.flows.get());

    double** columns = ShapeResult(M, static_cast<std::uint32_t>(nstages), static_cast<std::uint32_t>(flowColumns + 2));
    for (std::size_t column = 0; column < flowColumns; ++column)
        for (int s = 0; s < nstages; ++s) columns[column][s] = b.flows[s * flowColumns + column];
    for (int s = 0; s < nstages; ++s) columns[flowColumns][s] = b.stage0[s];
    for (int q = 0; q < nspecs; ++q) columns[flowColumns + 1][q] = b.specResults[q];
    return 0;
}

tagFUNCTIONINFO mc_DCOL;

namespace {
struct Registration {
    Registration() {
        RegisterArrayEntry<&DCOLFunc>(mc_DCOL, "mc_DCOL", "vec1c, stages, feeds, sides, specs, flows, ncc",
                                      "method for solving staged columns", &DCOL);
    }
};
[[gnu::init_priority(kOrderDCOL)]] Registration registration;
}  // namespace

}  // namespace CalvexProperties::catalogue
