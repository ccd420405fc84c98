// The pure-solid exports: enthalpy and entropy changes, density and thermal
// conductivity of a component's solid. Water and carbon dioxide have a
// Gibbs-energy equation of state, evaluated at 101325 Pa (the exports take
// no pressure, and a solid's pressure dependence is small); other components
// with solid heat-capacity data have their enthalpy and entropy changes only.
#include <algorithm>
#include <cmath>
#include <string>

#include "propertylib/api.h"
#include "propertylib/data/solid_heat_capacity.h"
#include "propertylib/numeric/math.h"
#include "propertylib/ranges.h"
#include "propertylib/solids/solid_equation.h"
#include "propertylib/state/streams.h"
#include "propertylib/units/quantities.h"

namespace thl::api {
namespace {

constexpr double kSolidPressure = 101325;  // Pa

using solids::kIceIh;
using solids::SolidEquation;

// A component's solid: an equation of state, or else heat-capacity data.
struct Solid {
    const Component& component;
    const SolidEquation* equation;
    const data::SolidHeatCapacity* heat_capacity;
};

Solid solid_of(const char* exp, int code) {
    const Component& c = component(code);
    if (const SolidEquation* m = solids::solid_equation_of(c)) return {c, m, nullptr};
    for (const data::SolidHeatCapacity& row : data::solid_heat_capacities)
        if (row.code == c.code) return {c, nullptr, &row};
    fail(std::string(exp) + ": no solid data for " + c.name);
}

void check_range(const char* exp, const char* arg, double t, const std::string& model, double lo, double hi) {
    if (!(t >= lo && t <= hi))
        fail(std::string(exp) + ": " + arg + " = " + units::shown(Quantity::temperature, t) +
             " is outside the range of " + model + ", " + units::shown_range(Quantity::temperature, lo, hi));
}

solids::SolidState molar_state(const char* exp, const char* arg, const SolidEquation& m, double t) {
    check_range(exp, arg, t, m.name, m.t_min, m.t_max);
    return solids::molar(m, t, kSolidPressure);
}

// The integrals of Cp dT and Cp/T dT of the polynomial, kJ/kmol and
// kJ/(kmol K), up to a common constant.
struct Integrals {
    double h, s;
};

Integrals integrals(const char* exp, const char* arg, const Solid& solid, double t) {
    const data::SolidHeatCapacity& d = *solid.heat_capacity;
    check_range(exp, arg, t, std::string("the solid heat capacity data of ") + solid.component.name,
                std::max(d.t_min, kMinTemperature), std::min(d.t_max, d.melting_point));
    const double* a = d.cp;
    const double h = t * (a[0] + t * (a[1] / 2 + t * (a[2] / 3 + t * (a[3] / 4 + t * a[4] / 5))));
    const double s = a[0] * math::log(t) + t * (a[1] + t * (a[2] / 2 + t * (a[3] / 3 + t * a[4] / 4)));
    return {h / 1000, s / 1000};
}

// Ice Ih thermal conductivity, W/(m K): k = 9.828 exp(-0.0057 T) of Yen
// (1981), as given by Paterson (1994) and Greve and Blatter (2009, Eq.
// 4.37). It is a fit for glacier ice; its lower limit here is ours.
constexpr double kIceConductivityTMin = 200;  // K

double ice_thermal_conductivity(double t) { return 9.828 * math::exp(-0.0057 * t); }

}  // namespace

double CompHS(int code, double t0, double t1) {
    const Solid solid = solid_of("CompHS", code);
    if (!solid.equation) return integrals("CompHS", "t1", solid, t1).h - integrals("CompHS", "t0", solid, t0).h;
    return molar_state("CompHS", "t1", *solid.equation, t1).h - molar_state("CompHS", "t0", *solid.equation, t0).h;
}

double CompSS(int code, double t0, double t1) {
    const Solid solid = solid_of("CompSS", code);
    if (!solid.equation) return integrals("CompSS", "t1", solid, t1).s - integrals("CompSS", "t0", solid, t0).s;
    return molar_state("CompSS", "t1", *solid.equation, t1).s - molar_state("CompSS", "t0", *solid.equation, t0).s;
}

double CompSD(int code, double t) {
    const Solid solid = solid_of("CompSD", code);
    if (!solid.equation) fail(std::string("CompSD: no solid density data for ") + solid.component.name);
    return solid.equation->molar_mass / molar_state("CompSD", "t", *solid.equation, t).v;
}

double CompSC(int code, double t) {
    const Solid solid = solid_of("CompSC", code);
    if (solid.equation != &kIceIh)
        fail(std::string("CompSC: no solid thermal conductivity data for ") + solid.component.name);
    check_range("CompSC", "t", t, "the ice thermal conductivity correlation", kIceConductivityTMin, kIceIh.t_max);
    return ice_thermal_conductivity(t);
}

}  // namespace thl::api
