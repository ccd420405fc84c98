// The pure solids with a Gibbs-energy equation of state, described once for
// the solid exports and the freeze-out of the PT flash.
#pragma once

#include <string>

#include "propertylib/components.h"
#include "propertylib/data/dry_ice.h"
#include "propertylib/data/ice_ih.h"
#include "propertylib/ranges.h"
#include "propertylib/solids/solid_state.h"

namespace thl::solids {

// A solid equation of state, the factors that bring it to J/mol (= kJ/kmol)
// and m3/kmol from its source's units, and its triple point, where the
// equation's own reference fluid gives the liquid's enthalpy.
struct SolidEquation {
    const char* name;
    double t_min, t_max;  // K
    double molar_mass;    // kg/kmol, the source's
    SolidState (*at)(double t, double p);
    double to_molar;
    double to_molar_volume;
    double triple_point_pressure;   // Pa
    double liquid_enthalpy_triple;  // J/mol, on the equation's reference state
    // K: the freeze-out of the PT flash considers the solid up to here. Ice
    // Ih's melting line falls with pressure from its triple point; dry ice's
    // rises (236 K at 100 MPa, Span and Wagner's melting curve), so its solid
    // is considered above the triple point too, where only pressure keeps it.
    double freeze_out_t_max;
};

// IAPWS R10-06 holds from 0 K to the triple point.
inline constexpr SolidEquation kIceIh{"ice Ih (IAPWS R10-06)",
                                      kMinTemperature,
                                      data::ice_ih::kTriplePointTemperature,
                                      data::ice_ih::kMolarMass,
                                      ice_ih,
                                      data::ice_ih::kMolarMass / 1000,
                                      data::ice_ih::kMolarMass,
                                      data::ice_ih::kTriplePointPressure,
                                      data::ice_ih::kTriplePointLiquidEnthalpy* data::ice_ih::kMolarMass / 1000,
                                      data::ice_ih::kTriplePointTemperature};
// The lower limit is that of the paper's lowest check value; the upper is
// the triple point, above which the solid melts.
inline constexpr SolidEquation kDryIce{"solid carbon dioxide (Jäger and Span 2012)",
                                       100,
                                       data::dry_ice::kTriplePointTemperature,
                                       data::dry_ice::kMolarMass,
                                       dry_ice,
                                       1,
                                       1000,
                                       data::dry_ice::kTriplePointPressure,
                                       data::dry_ice::kTriplePointLiquidEnthalpy,
                                       240};

// Water's and carbon dioxide's equation; nullptr for the other components.
inline const SolidEquation* solid_equation_of(const Component& c) {
    const std::string formula = c.formula;
    if (formula == "H2O") return &kIceIh;
    if (formula == "CO2") return &kDryIce;
    return nullptr;
}

// The equation at (t, p) in J/mol, J/(mol K) and m3/kmol.
inline SolidState molar(const SolidEquation& m, double t, double p) {
    SolidState s = m.at(t, p);
    s.g *= m.to_molar;
    s.h *= m.to_molar;
    s.s *= m.to_molar;
    s.cp *= m.to_molar;
    s.v *= m.to_molar_volume;
    return s;
}

}  // namespace thl::solids
