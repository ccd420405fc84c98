// mc_StrHv: the molar enthalpy of a mixture at t and p
#include "catalogue/phase_vector.h"

namespace CalvexProperties::catalogue {

std::intptr_t StrHvFunction(tagCOMPLEXSCALAR* Hv, const tagCOMPLEXSCALAR* process, const tagCOMPLEXSCALAR* state,
                            const tagCOMPLEXSCALAR* t, const tagCOMPLEXSCALAR* p, const tagCOMPLEXARRAY* w,
                            const tagCOMPLEXSCALAR* nc) {
    return ScalarPropertyCall<&StrHv>("mc_StrHv", Hv, process, state, t, p, w, nc);
}

tagFUNCTIONINFO mc_StrHv;

namespace {
struct Registration {
    Registration() {
        RegisterArrayEntry<&StrHvFunction>(mc_StrHv, "mc_StrHv", "process, state, t, p, w, nc",
                                           "returns the molar enthalpy (Kj/Kmol)", &StrHv);
    }
};
[[gnu::init_priority(kOrderStrHv)]] Registration registration;
}  // namespace

}  // namespace CalvexProperties::catalogue
