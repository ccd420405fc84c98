// mc_StrHvd: the molar enthalpy of a mixture with its related values
#include "catalogue/phase_vector.h"

namespace CalvexProperties::catalogue {

std::intptr_t StrHvdFunction(tagCOMPLEXARRAY* M, const tagCOMPLEXSCALAR* process, const tagCOMPLEXSCALAR* state,
                             const tagCOMPLEXSCALAR* t, const tagCOMPLEXSCALAR* p, const tagCOMPLEXARRAY* w,
                             const tagCOMPLEXSCALAR* nc) {
    return ScalarsAndVectorCall<&StrHvd>("mc_StrHvd", M, process, state, t, p, w, nc);
}

tagFUNCTIONINFO mc_StrHvd;

namespace {
struct Registration {
    Registration() {
        RegisterArrayEntry<&StrHvdFunction>(mc_StrHvd, "mc_StrHvd", "process, state, t, p, w, nc",
                                            "returns 3 scalars and an array", &StrHvd);
    }
};
[[gnu::init_priority(kOrderStrHvd)]] Registration registration;
}  // namespace

}  // namespace CalvexProperties::catalogue
