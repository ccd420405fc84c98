// The solid phase of a stream's flash result: the pure solid of the PT
// flash's freeze-out, on the fluid phases' enthalpy and entropy basis.
#include <string>

#include "propertylib/api.h"
#include "propertylib/state/streams.h"

namespace thl::api {
namespace {

const SolidPhase& solid(const char* exp, int s) {
    const Stream& st = flashed(s);  // a stream without a result says that first
    if (!st.result.solid.present)
        fail(std::string(exp) + ": no solid phase in the result of stream " + std::to_string(s));
    return st.result.solid;
}

double molar_mass_of(int s, const SolidPhase& solid) { return stream_at(s).eos().component(solid.component).molar_mass; }

double enthalpy(const char* exp, int s) { return solid_enthalpy(stream_at(s).eos(), solid(exp, s)); }
double entropy(const char* exp, int s) { return solid_entropy(stream_at(s).eos(), solid(exp, s)); }

}  // namespace

double StrSH(int s) { return enthalpy("StrSH", s); }
double StrSSH(int s) { return enthalpy("StrSSH", s) / molar_mass_of(s, solid("StrSSH", s)); }
double StrSCp(int s) { return solid("StrSCp", s).cp; }
double StrSS(int s) { return entropy("StrSS", s); }
double StrSSS(int s) { return entropy("StrSSS", s) / molar_mass_of(s, solid("StrSSS", s)); }

}  // namespace thl::api
