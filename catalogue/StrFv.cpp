// mc_StrFv: the fugacity of every component of a mixture at t and p, as a column
#include "catalogue/phase_vector.h"

namespace CalvexProperties::catalogue {

std::intptr_t StrFvFunction(tagCOMPLEXARRAY* fgv, const tagCOMPLEXSCALAR* stream, const tagCOMPLEXSCALAR* state,
                            const tagCOMPLEXSCALAR* t, const tagCOMPLEXSCALAR* p, const tagCOMPLEXARRAY* w,
                            const tagCOMPLEXSCALAR* nc) {
    Mixture mixture = ReadMixture("mc_StrFv", stream, state, t, p, w, nc);
    HeapBuffer<double> fugacities(maxnc);
    StrFv(mixture.stream, mixture.state, mixture.t, mixture.p, mixture.composition.get(), fugacities.get());
    double** columns = ShapeResult(fgv, static_cast<std::uint32_t>(mixture.nc), 1);
    for (int i = 0; i < mixture.nc; ++i) columns[0][i] = fugacities[i];
    return 0;
}

tagFUNCTIONINFO mc_StrFv;

namespace {
struct Registration {
    Registration() {
        RegisterArrayEntry<&StrFvFunction>(mc_StrFv, "mc_StrFv", "stream, state, t, p, w, nc",
                                           "returns the vector of fugacities (Pa)", &StrFv);
    }
};
[[gnu::init_priority(kOrderStrFv)]] Registration registration;
}  // namespace

}  // namespace CalvexProperties::catalogue
