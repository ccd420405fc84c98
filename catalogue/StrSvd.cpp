// mc_StrSvd: the molar entropy of a mixture with its related values
#include "catalogue/phase_vector.h"

namespace CalvexProperties::catalogue {

std::intptr_t StrSvdFunction(tagCOMPLEXARRAY* M, const tagCOMPLEXSCALAR* stream, const tagCOMPLEXSCALAR* state,
                             const tagCOMPLEXSCALAR* t, const tagCOMPLEXSCALAR* p, const tagCOMPLEXARRAY* w,
                             const tagCOMPLEXSCALAR* nc) {
    return ScalarsAndVectorCall<&StrSvd>("mc_StrSvd", M, stream, state, t, p, w, nc);
}

tagFUNCTIONINFO mc_StrSvd;

namespace {
struct Registration {
    Registration() {
        RegisterArrayEntry<&StrSvdFunction>(mc_StrSvd, "mc_StrSvd", "stream, state, t, p, w, nc",
                                            "returns an integer and a matrix", &StrSvd);
    }
};
[[gnu::init_priority(kOrderStrSvd)]] Registration registration;
}  // namespace

}  // namespace CalvexProperties::catalogue
