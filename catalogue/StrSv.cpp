// mc_StrSv: the molar entropy of a mixture at t and p
#include "catalogue/phase_vector.h"

namespace CalvexProperties::catalogue {

std::intptr_t StrSvFunction(tagCOMPLEXSCALAR* Sv, const tagCOMPLEXSCALAR* stream, const tagCOMPLEXSCALAR* state,
                            const tagCOMPLEXSCALAR* t, const tagCOMPLEXSCALAR* p, const tagCOMPLEXARRAY* w,
                            const tagCOMPLEXSCALAR* nc) {
    return ScalarPropertyCall<&StrSv>("mc_StrSv", Sv, stream, state, t, p, w, nc);
}

tagFUNCTIONINFO mc_StrSv;

namespace {
struct Registration {
    Registration() {
        RegisterArrayEntry<&StrSvFunction>(mc_StrSv, "mc_StrSv", "stream, state, t, p, w, nc",
                                           "returns the molar entropy (Kj/Kmol-K)", &StrSv);
    }
};
[[gnu::init_priority(kOrderStrSv)]] Registration registration;
}  // namespace

}  // namespace CalvexProperties::catalogue
