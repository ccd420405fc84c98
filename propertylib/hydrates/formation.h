// Hydrate formation conditions by the van der Waals-Platteeuw theory with the
// parameters of Munck et al. (1988, data/hydrate_munck.h): structures I and II,
// the hydrate forming from free water (liquid above 273.15 K, ice below) and
// the guests' fugacities from the equation of state.
#pragma once

#include "propertylib/eos/equation_of_state.h"

namespace thl::hydrates {

// The range the model is used in.
inline constexpr double kMinTemperature = 250;  // K
inline constexpr double kMaxTemperature = 305;  // K
inline constexpr double kMinPressure = 1e4;     // Pa
inline constexpr double kMaxPressure = 100e6;   // Pa

struct Formation {
    double t, p;    // K, Pa
    int structure;  // 1 or 2: the more stable one, which forms first
};

// x: the gas's composition (normalised, water left out) over the components of
// eos. Fail (thl::Error) when no structure forms within the range; name goes
// first in the messages.
Formation formation_pressure(EquationOfState& eos, const double* x, double t, const char* name);
Formation formation_temperature(EquationOfState& eos, const double* x, double p, const char* name);

// Whether a component code can enter a cavity of either structure.
bool is_hydrate_former(int code);

}  // namespace thl::hydrates
