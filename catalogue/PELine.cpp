// mc_PELine: the points of one of the stream's numbered equilibrium lines.
#include "catalogue/equilibrium_line.h"

namespace CalvexProperties::catalogue {

std::intptr_t PELineFunc(tagCOMPLEXARRAY* TP, const tagCOMPLEXSCALAR* stream, const tagCOMPLEXSCALAR* line) {
    PointBuffers points;
    const int nrpt =
        PELine(TruncateToInt32(stream->re), TruncateToInt32(line->re), points.first.get(), points.second.get(), maxpt);
    FillPointTable(TP, points, nrpt);
    return 0;
}

tagFUNCTIONINFO mc_PELine;

namespace {
struct Registration {
    Registration() {
        RegisterArrayEntry<&PELineFunc>(mc_PELine, "mc_PELine", "stream, line",
                                        "returns nrpt < maxpt equilibrium points in specified line", &PELine);
    }
};
[[gnu::init_priority(kOrderPELine)]] Registration registration;
}  // namespace

}  // namespace CalvexProperties::catalogue
