// Component data beyond the critical constants (data/component_constants.h),
// the liquid's enthalpy and entropy changes along its saturation curve, and
// the mixture acentric factor of a stream.
#include <cmath>
#include <string>

#include "propertylib/api.h"
#include "propertylib/data/component_constants.h"
#include "propertylib/data/polarity.h"
#include "propertylib/eos/pure_saturation.h"
#include "propertylib/state/streams.h"
#include "propertylib/units/quantities.h"

namespace thl::api {
namespace {

constexpr double kFormationTemperature = 298.15;

const data::ComponentConstants& constants(const Component& c) {
    for (const data::ComponentConstants& row : data::component_constants)
        if (row.code == c.code) return row;
    fail(std::string("no constants for ") + c.name + " in the data");
}

// The value, or a failure naming what the data lack.
double present(double value, const char* what, const Component& c) {
    if (std::isnan(value)) fail(std::string("no ") + what + " for " + c.name + " in the data");
    return value;
}

// The model's saturated liquid of a pure component at t.
struct SaturatedLiquid {
    double h, s;  // kJ/kmol, kJ/(kmol K), on the library's reference state
};

SaturatedLiquid saturated_liquid(const Component& c, double t) {
    const PureSaturation sat = pure_saturation(c, t);
    if (std::isnan(sat.p))
        fail(std::string(c.name) + " has no saturated liquid at T = " + units::shown(Quantity::temperature, t) +
             " (critical temperature " + units::shown(Quantity::temperature, c.tc) + ")");
    return {sat.eos.enthalpy(PureSaturation::x, sat.liquid), sat.eos.entropy(PureSaturation::x, sat.liquid)};
}

}  // namespace

double CompDm(int code) {
    const Component& c = component(code);
    return present(constants(c).dipole_moment, "dipole moment", c) / data::kDebye;
}

double CompRg(int code) {
    const Component& c = component(code);
    return present(constants(c).radius_of_gyration, "radius of gyration", c);
}

double CompSol(int code) {
    const Component& c = component(code);
    return present(constants(c).solubility_parameter, "solubility parameter", c);
}

double CompHf(int code) {
    const Component& c = component(code);
    return present(constants(c).enthalpy_formation, "enthalpy of formation", c) / 1000;
}

double CompGf(int code) {
    const Component& c = component(code);
    return present(constants(c).gibbs_formation, "Gibbs energy of formation", c) / 1000;
}

double CompSf(int code) { return (CompHf(code) - CompGf(code)) / kFormationTemperature; }

double CompMp(int code) {
    const Component& c = component(code);
    return present(constants(c).melting_point, "melting point", c);
}

double CompHL(int code, double t0, double t1) {
    const Component& c = component(code);
    return saturated_liquid(c, t1).h - saturated_liquid(c, t0).h;
}

double CompSL(int code, double t0, double t1) {
    const Component& c = component(code);
    return saturated_liquid(c, t1).s - saturated_liquid(c, t0).s;
}

double StrAc(int s) {
    const Stream& st = ready(s);
    double omega = 0;
    for (int i = 0; i < st.nc; ++i) omega += st.zn[i] * st.eos().component(i).omega;
    return omega;
}

}  // namespace thl::api
