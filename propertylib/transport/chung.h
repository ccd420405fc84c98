// Chung, Ajlan, Lee and Starling (1988): the dilute-gas viscosity of a pure
// component or of the pseudo-component that their mixing rules make of a
// mixture, shared by the viscosity and thermal-conductivity models.
#pragma once

#include <string>

#include "propertylib/data/components.h"
#include "propertylib/eos/equation_of_state.h"

namespace thl::transport::chung {

// The parameters Chung's correlations take: Tc in K, Vc in cm3/mol, M in
// g/mol, mu_r4 the fourth power of the reduced dipole moment, kappa the
// association factor.
struct Fluid {
    double tc, vc, omega, m, mu_r4, kappa;
    const char* name;  // for messages: the component's, or "the mixture"
};

Fluid pure(const Component& c);
// The mixing rules of Chung et al. (1988), as in Poling et al. (2001), chapter 9.
Fluid mixture(const EquationOfState& eos, const double* x);

// Dilute-gas viscosity, Pa s; fails outside the collision integral's range.
double dilute_viscosity(const Fluid& f, double t);
// Thermal conductivity, W/(m K), at molar volume v (m3/mol; 0 for the dilute
// gas) with the ideal-gas Cv (J/(mol K)) and that dilute-gas viscosity.
double thermal_conductivity(const Fluid& f, double t, double v, double cv_ideal, double eta0);

// Six significant digits, for the models' messages.
std::string number(double v);

}  // namespace thl::transport::chung
