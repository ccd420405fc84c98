#include <algorithm>
#include <cmath>

#include "propertylib/flash/common.h"
#include "propertylib/flash/saturation.h"
#include "propertylib/units/quantities.h"

namespace thl {

using namespace detail;

namespace {

double heat_capacity(const EquationOfState& eos, const Equilibrium& e) {
    double cp = 0;
    for (const Phase& ph : e.phase)
        if (ph.present) cp += ph.fraction * eos.cp(ph.x.data(), ph.state);
    return cp;
}

// Thrown by a solve on two fluid phases whose result splits into a third.
struct ThirdPhase {};

// One step of the multiphase solve: from the last three-phase result's phases
// by the split alone, or the full PT flash (whose three-phase results are
// kept in `last`).
Equilibrium multiphase_step(EquationOfState& eos, const double* z, double t, double p, Equilibrium& last) {
    if (last.phase_count() == kMaxFluidPhases) {
        // Failures only mean that the full flash is needed.
        try {
            const Equilibrium e = split_phases(eos, z, t, p, last.phase, 2, last.phase[2].x.data());
            if (e.phase_count() == kMaxFluidPhases) {
                last = e;
                return e;
            }
        } catch (const Error&) {
        }
    }
    Equilibrium e = flash_tp(eos, z, t, p);
    last = e;
    return e;
}

// Temperature where property(flash_tp(T)) equals target; the property grows
// with T, and slope(e) is its derivative at fixed phase compositions (the
// heat capacity), less than the true one in a two-phase region. Without
// `multiphase` each step is the two-phase flash from the last one's K-values,
// and a result that splits further throws ThirdPhase; with it each step is
// the full PT flash, up to three fluid phases.
template <typename Property, typename Slope>
Equilibrium solve_at_property(EquationOfState& eos, const double* z, double p, double target, double t_guess,
                              Property property, Slope slope, const char* what, bool multiphase) {
    if (!std::isfinite(target)) throw Error(std::string("flash needs a finite ") + what);
    // A pure component changes phase at one temperature: between its saturated
    // liquid and vapour the property is met by the vapour fraction.
    const int only = only_component(eos.size(), z);
    if (only >= 0 && p < eos.component(only).pc) {
        const Saturation sat = saturation_at_pressure(eos, only, p);
        const double liquid = property(saturated(eos, z, sat, 0)), vapour = property(saturated(eos, z, sat, 1));
        if (target >= liquid && target <= vapour) return saturated(eos, z, sat, (target - liquid) / (vapour - liquid));
    }
    // Each flash starts from the K-values of the one before; the check for a
    // third phase runs once, on the result.
    FlashMemory memory;
    Equilibrium last_three;
    auto residual = [&](double t, Equilibrium& e) {
        e = multiphase ? multiphase_step(eos, z, t, p, last_three) : flash_tp_from(eos, z, t, p, memory);
        return property(e) - target;
    };
    auto finish = [&](Equilibrium& e) -> Equilibrium& {
        if (!multiphase && splits_into_third(eos, e)) throw ThirdPhase{};
        // The steps from the last three-phase split skip the stability test:
        // the result takes it here, and is the full PT flash's where it fails.
        if (multiphase) {
            const Equilibrium tested = with_further_phases(eos, z, e);
            if (tested.phase_count() != e.phase_count()) e = flash_tp(eos, z, e.t, p);
        }
        return e;
    };
    Equilibrium ea, eb;
    double a = t_guess > 0 ? std::clamp(t_guess, t_min, t_max) : 300.0;
    double fa = residual(a, ea);
    if (fa == 0) return finish(ea);
    // Bracket by Newton steps on the heat capacity, then secant steps, at most
    // 30 % in T at a time; a two-phase region's latent heat makes them overshoot
    // rather than fall short.
    double b = a, fb = fa, ds = slope(ea);
    for (int it = 0;; ++it) {
        if (!(ds > 0) || !std::isfinite(ds)) ds = std::fabs(fa) / (0.05 * a);
        b = std::clamp(a - fa / ds, a / 1.3, a * 1.3);
        b = std::clamp(b, t_min, t_max);
        fb = residual(b, eb);
        if (fb == 0) return finish(eb);
        if ((fa < 0) != (fb < 0)) break;
        if ((b == t_max || b == t_min) || it == 60)
            throw Error(std::string("no temperature between ") + units::shown(Quantity::temperature, t_min) + " and " +
                        units::shown(Quantity::temperature, t_max) + " gives the " + what +
                        " at P = " + units::shown(Quantity::pressure, p));
        ds = (fb - fa) / (b - a);
        a = b;
        fa = fb;
        ea = eb;
    }
    // Brent's method on [a, b]; e_b is the flash at b, the current best estimate.
    double c = b, fc = fb, d = b - a, e = d;
    Equilibrium ec = eb;
    for (int it = 0; it < 200; ++it) {
        if ((fb > 0) == (fc > 0)) {
            c = a, fc = fa, ec = ea;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b, fa = fb, ea = eb;
            b = c, fb = fc, eb = ec;
            c = a, fc = fa, ec = ea;
        }
        const double tol = 1e-11 * b;
        const double m = (c - b) / 2;
        if (std::fabs(m) <= tol || fb == 0) return finish(eb);
        if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
            const double s = fb / fa;
            double pp, q;
            if (a == c) {
                pp = 2 * m * s;
                q = 1 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                pp = s * (2 * m * qa * (qa - r) - (b - a) * (r - 1));
                q = (qa - 1) * (r - 1) * (s - 1);
            }
            if (pp > 0) q = -q;
            pp = std::fabs(pp);
            if (2 * pp < std::min(3 * m * q - std::fabs(tol * q), std::fabs(e * q))) {
                e = d;
                d = pp / q;
            } else {
                d = e = m;
            }
        } else {
            d = e = m;
        }
        a = b, fa = fb, ea = eb;
        b += std::fabs(d) > tol ? d : std::copysign(tol, m);
        fb = residual(b, eb);
    }
    throw Error(std::string("flash at given ") + what +
                " did not converge at P = " + units::shown(Quantity::pressure, p));
}

// The two-phase solve first, so that a two-phase fluid pays nothing for a
// third phase; again through the full PT flash where its result splits further.
template <typename Property, typename Slope>
Equilibrium flash_at_property(EquationOfState& eos, const double* z, double p, double target, double t_guess,
                              Property property, Slope slope, const char* what) {
    try {
        return solve_at_property(eos, z, p, target, t_guess, property, slope, what, false);
    } catch (const ThirdPhase&) {
        return solve_at_property(eos, z, p, target, t_guess, property, slope, what, true);
    }
}

}  // namespace

Equilibrium flash_ph(EquationOfState& eos, const double* z, double p, double h, double t_guess) {
    return flash_at_property(
        eos, z, p, h, t_guess, [&](const Equilibrium& e) { return total_enthalpy(eos, e); },
        [&](const Equilibrium& e) { return heat_capacity(eos, e); }, "enthalpy");
}

Equilibrium flash_ps(EquationOfState& eos, const double* z, double p, double s, double t_guess) {
    return flash_at_property(
        eos, z, p, s, t_guess, [&](const Equilibrium& e) { return total_entropy(eos, e); },
        [&](const Equilibrium& e) { return heat_capacity(eos, e) / e.t; }, "entropy");
}

}  // namespace thl
