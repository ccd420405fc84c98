// Flashes at any two of T, P, V, H and S (HTF, STF, VTF, VPF, HVF, SVF):
// Newton's method on the equilibrium and specification equations together
// (Michelsen 1999), with nested PT flashes where it fails.
#pragma once

#include "propertylib/flash/flash.h"

namespace thl {

enum class StateVariable { temperature, pressure, volume, enthalpy, entropy };

// A value per mol in the model's units: K, Pa, m3/mol, J/mol, J/(mol K).
struct StateSpecification {
    StateVariable variable;
    double value;
};

// The equilibrium state of the feed z at two specifications (not both T and
// P). t_guess and p_guess start the free variables: 300 K when t_guess <= 0;
// when p_guess <= 0, the ideal-gas pressure of the given volume at the
// starting temperature (within 1 kPa to 10 MPa), else 1 atm. Where pressure
// is free at fixed T and the enthalpy is met twice, the solution on the
// estimate's side of the isotherm's least enthalpy is returned.
Equilibrium flash_state(EquationOfState& eos, const double* z, StateSpecification first, StateSpecification second,
                        double t_guess, double p_guess);

}  // namespace thl
