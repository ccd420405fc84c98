// mc_StrVvd: the molar volume of a mixture with its related values
#include "catalogue/phase_vector.h"

namespace CalvexProperties::catalogue {

std::intptr_t StrVvdFunction(tagCOMPLEXARRAY* M, const tagCOMPLEXSCALAR* stream, const tagCOMPLEXSCALAR* state,
                             const tagCOMPLEXSCALAR* t, const tagCOMPLEXSCALAR* p, const tagCOMPLEXARRAY* w,
                             const tagCOMPLEXSCALAR* nc) {
    return ScalarsAndVectorCall<&StrVvd>("mc_StrVvd", M, stream, state, t, p, w, nc);
}

tagFUNCTIONINFO mc_StrVvd;

namespace {
struct Registration {
    Registration() {
        RegisterArrayEntry<&StrVvdFunction>(mc_StrVvd, "mc_StrVvd", "stream, state, t, p, w, nc",
                                            "returns an integer and a matrix", &StrVvd);
    }
};
[[gnu::init_priority(kOrderStrVvd)]] Registration registration;
}  // namespace

}  // namespace CalvexProperties::catalogue
