// Transport properties of a phase of the Peng-Robinson model: viscosity by
// friction theory (friction_theory.cpp) or Lohrenz-Bray-Clark
// (lohrenz_bray_clark.cpp), thermal conductivity by Chung's dense-fluid
// method (chung.cpp) or Stiel and Thodos's dense-gas one (stiel_thodos.cpp).
// Each takes the phase's composition and state as a flash left them; SI
// units (Pa s, W/(m K)). Outside a model's range they throw thl::Error.
#pragma once

#include "propertylib/components.h"
#include "propertylib/peng_robinson.h"

namespace thl::transport {

// Friction theory with Chung's dilute-gas term: the library's viscosity.
double friction_theory_viscosity(const PengRobinson& eos, const double* x, const PhaseState& s);
// Lohrenz, Bray and Clark (1964), the alternative for reservoir fluids.
double lohrenz_bray_clark_viscosity(const PengRobinson& eos, const double* x, const PhaseState& s);
// Chung et al. (1988), dense fluid.
double chung_thermal_conductivity(const PengRobinson& eos, const double* x, const PhaseState& s);
// Stiel and Thodos (1964), dense gas over Chung's dilute gas; reduced density up to 2.8.
double stiel_thodos_thermal_conductivity(const PengRobinson& eos, const double* x, const PhaseState& s);

// The library's defaults: friction theory and Chung et al., with water and the
// polar liquids by their own correlations (polar_liquids.cpp).
double default_viscosity(const PengRobinson& eos, const double* x, const PhaseState& s);
double default_thermal_conductivity(const PengRobinson& eos, const double* x, const PhaseState& s);
// Water by IAPWS R12-08 and R15-11 (without critical enhancement) at t (K) and rho (kg/m3).
double water_viscosity(double t, double rho);
double water_thermal_conductivity(double t, double rho);

// The dilute-gas (zero-density) limits of a pure component at t: Chung et
// al.'s, and the defaults, which take water's from IAPWS (at zero density).
double default_dilute_gas_viscosity(const Component& c, double t);
double default_dilute_gas_thermal_conductivity(const Component& c, double t);
// The dilute-gas (zero-density) limits of a pure component at t.
double dilute_gas_viscosity(const Component& c, double t);
double dilute_gas_thermal_conductivity(const Component& c, double t);

}  // namespace thl::transport
