// mc_PFLine: the points of the line of a given phase fraction.
#include "catalogue/equilibrium_line.h"

namespace CalvexProperties::catalogue {

std::intptr_t PFLineFunc(tagCOMPLEXARRAY* TP, const tagCOMPLEXSCALAR* stream, const tagCOMPLEXSCALAR* state,
                         const tagCOMPLEXSCALAR* fraction) {
    PointBuffers points;
    const int nrpt = PFLine(TruncateToInt32(stream->re), TruncateToInt32(state->re), fraction->re, points.first.get(),
                            points.second.get(), maxpt);
    FillPointTable(TP, points, nrpt);
    return 0;
}

tagFUNCTIONINFO mc_PFLine;

namespace {
struct Registration {
    Registration() {
        RegisterArrayEntry<&PFLineFunc>(mc_PFLine, "mc_PFLine", "stream, state, fraction",
                                        "returns nrpt < maxpt equilibrium points in specified phase fraction line",
                                        &PFLine);
    }
};
[[gnu::init_priority(kOrderPFLine)]] Registration registration;
}  // namespace

}  // namespace CalvexProperties::catalogue
