// One pure component at its saturation pressure on the library's default
// model, Peng-Robinson (1976): the pure-component exports (vapour pressure,
// heat of vaporisation, saturated transport and surface tension) use it.
#pragma once

#include "propertylib/eos/cubic/cubic_equation_of_state.h"

namespace thl {

// The model set up for the component alone, and its saturated vapour and
// liquid at t. p is NaN, and the states are left unset, when the model has
// no saturation at t.
struct PureSaturation {
    static constexpr double x[1] = {1.0};  // the composition of every state
    CubicEquationOfState eos;
    double p = 0;
    PhaseState vapour, liquid;
};
PureSaturation pure_saturation(const Component& c, double t);

// The saturation pressure alone, Pa; NaN where there is none.
double pure_saturation_pressure(const Component& c, double t);

}  // namespace thl
