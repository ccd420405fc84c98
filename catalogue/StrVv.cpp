// mc_StrVv: the molar volume of a mixture at t and p
#include "catalogue/phase_vector.h"

namespace CalvexProperties::catalogue {

std::intptr_t StrVvFunction(tagCOMPLEXSCALAR* Vv, const tagCOMPLEXSCALAR* stream, const tagCOMPLEXSCALAR* state,
                            const tagCOMPLEXSCALAR* t, const tagCOMPLEXSCALAR* p, const tagCOMPLEXARRAY* w,
                            const tagCOMPLEXSCALAR* nc) {
    return ScalarPropertyCall<&StrVv>("mc_StrVv", Vv, stream, state, t, p, w, nc);
}

tagFUNCTIONINFO mc_StrVv;

namespace {
struct Registration {
    Registration() {
        RegisterArrayEntry<&StrVvFunction>(mc_StrVv, "mc_StrVv", "stream, state, t, p, w, nc",
                                           "returns the molar volume (M3/Kmol)", &StrVv);
    }
};
[[gnu::init_priority(kOrderStrVv)]] Registration registration;
}  // namespace

}  // namespace CalvexProperties::catalogue
