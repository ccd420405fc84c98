// Transport properties of a phase of the Peng-Robinson model: viscosity by
// friction theory (friction_theory.cpp) or Lohrenz-Bray-Clark
// (lohrenz_bray_clark.cpp), thermal conductivity by Chung's dense-fluid
// method (chung.cpp) or Stiel and Thodos's dense-gas one (stiel_thodos.cpp).
// Each takes the phase's composition and state as a flash left them; SI
// units (Pa s, W/(m K)). Outside a model's range they throw thl::Error.
#pragma once

#include "propertylib/data/components.h"
#include "propertylib/eos/equation_of_state.h"

namespace thl::transport {

// Friction theory with Chung's dilute-gas term: the library's viscosity.
double friction_theory_viscosity(const EquationOfState& eos, const double* x, const PhaseState& s);
// Lohrenz, Bray and Clark (1964), the alternative for reservoir fluids.
double lohrenz_bray_clark_viscosity(const EquationOfState& eos, const double* x, const PhaseState& s);
// Chung et al. (1988), dense fluid.
double chung_thermal_conductivity(const EquationOfState& eos, const double* x, const PhaseState& s);
// Stiel and Thodos (1964), dense gas over Chung's dilute gas; reduced density up to 2.8.
double stiel_thodos_thermal_conductivity(const EquationOfState& eos, const double* x, const PhaseState& s);

// The dilute-gas (zero-density) limits of a pure component at t.
double dilute_gas_viscosity(const Component& c, double t);
double dilute_gas_thermal_conductivity(const Component& c, double t);

}  // namespace thl::transport
