// The transport exports: viscosity and thermal conductivity of the phases of
// a stream's last flash result, and of a pure component (models.h).
#include <cmath>
#include <string>

#include "propertylib/api.h"
#include "propertylib/models/selected.h"
#include "propertylib/streams.h"
#include "propertylib/transport/models.h"
#include "propertylib/units/quantities.h"

namespace thl::api {
namespace {

using PhaseModel = double (*)(const PengRobinson&, const double*, const PhaseState&);

// The saturated liquid of a pure component at t, on the library's model.
double of_saturated_liquid(int code, double t, PhaseModel model) {
    const Component& c = component(code);
    const PureSaturation sat = pure_saturation(c, t);
    if (std::isnan(sat.p))
        fail(std::string(c.name) + " has no saturated liquid at T = " + units::shown(Quantity::temperature, t) +
             " (Tc = " + units::shown(Quantity::temperature, c.tc) + ")");
    return model(sat.eos, PureSaturation::x, sat.liquid);
}

// The stream's phases by the models selected for their states (setMP).
template <Position pos>
double viscosity(const Stream& st, const Phase& ph) {
    return selected_viscosity(st, pos, ph);
}
template <Position pos>
double conductivity(const Stream& st, const Phase& ph) {
    return selected_conductivity(st, pos, ph);
}

}  // namespace

double StrGV(int s) { return of_result_phase(s, vapour, viscosity<vapour>); }
double StrLV(int s) { return of_result_phase(s, liquid, viscosity<liquid>); }
double StrGC(int s) { return of_result_phase(s, vapour, conductivity<vapour>); }
double StrLC(int s) { return of_result_phase(s, liquid, conductivity<liquid>); }

double EStrGV(int s, double t, double p) { return flash(s, t, p), StrGV(s); }
double EStrLV(int s, double t, double p) { return flash(s, t, p), StrLV(s); }
double EStrGC(int s, double t, double p) { return flash(s, t, p), StrGC(s); }
double EStrLC(int s, double t, double p) { return flash(s, t, p), StrLC(s); }

double CompGV(int code, double t) { return transport::default_dilute_gas_viscosity(component(code), t); }
double CompGC(int code, double t) { return transport::default_dilute_gas_thermal_conductivity(component(code), t); }
double CompLV(int code, double t) { return of_saturated_liquid(code, t, transport::default_viscosity); }
double CompLC(int code, double t) { return of_saturated_liquid(code, t, transport::default_thermal_conductivity); }

}  // namespace thl::api
