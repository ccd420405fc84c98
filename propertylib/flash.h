// Phase equilibrium of one feed with the Peng-Robinson model: PT flash with a
// stability test, flashes at given enthalpy or entropy, points at a given
// vapour fraction, and lines of constant vapour fraction (phase envelope).
// Failures throw thl::Error with a message for the user.
#pragma once

#include <stdexcept>
#include <string>

#include "propertylib/peng_robinson.h"

namespace thl {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Phase {
    bool present = false;
    double fraction = 0;  // molar phase fraction
    Vector x{};           // mole fractions
    PhaseState state;
};

// Phase positions: 0 holds the vapour (the lighter phase), 1 the liquid.
struct Equilibrium {
    double t = 0, p = 0;
    Phase phase[2];
    int phase_count() const { return phase[0].present + phase[1].present; }
};

Equilibrium flash_tp(PengRobinson& eos, const double* z, double t, double p);
// t_guess <= 0 starts from 300 K.
Equilibrium flash_ph(PengRobinson& eos, const double* z, double p, double h, double t_guess);
Equilibrium flash_ps(PengRobinson& eos, const double* z, double p, double s, double t_guess);

// Stream totals of a flash result, per mol of feed.
double total_enthalpy(const PengRobinson& eos, const Equilibrium& e);
double total_entropy(const PengRobinson& eos, const Equilibrium& e);

// The nth point (from 1, in increasing order of the unknown; at most 5) of
// vapour fraction beta at a given pressure (temperature unknown) or a given
// temperature (pressure unknown). Both phases are present in the result, with
// fractions beta and 1 - beta, even at beta = 0 or 1. A pure component's
// saturation state is the only point of every fraction.
constexpr int kMaxPointNumber = 5;
Equilibrium point_at_pressure(PengRobinson& eos, const double* z, double p, double beta, int n = 1);
Equilibrium point_at_temperature(PengRobinson& eos, const double* z, double t, double beta, int n = 1);

// Traces the line of vapour fraction beta from 1 bar upward toward the
// critical region by continuation; returns the number of points written. For
// a pure component, the vapour-pressure curve from 1 bar to the critical point.
int trace_line(PengRobinson& eos, const double* z, double beta, double* t, double* p, int max_points);

}  // namespace thl
