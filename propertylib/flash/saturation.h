// Saturation of a stream whose feed holds one component only (the others at
// zero), on the stream's own model: the two-phase states of a pure component.
#pragma once

#include "propertylib/flash/common.h"

namespace thl::detail {

// The position of the only component with z > 0, or -1 when there are more.
int only_component(int nc, const double* z);

struct Saturation {
    double t = 0, p = 0;
    PhaseState vapour, liquid;
};

// At a temperature below the critical one, or a pressure below the critical
// one; otherwise thl::Error.
Saturation saturation_at_temperature(EquationOfState& eos, int component, double t);
Saturation saturation_at_pressure(EquationOfState& eos, int component, double p);

// Both phases present, of fractions beta (vapour) and 1 - beta.
Equilibrium saturated(const EquationOfState& eos, const double* z, const Saturation& s, double beta);

}  // namespace thl::detail
