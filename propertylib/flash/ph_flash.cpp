#include <algorithm>
#include <cmath>

#include "propertylib/flash/common.h"
#include "propertylib/flash/saturation.h"

namespace thl {

using namespace detail;

namespace {

// Temperature where property(flash_tp(T)) equals target; the property grows with T.
template <typename Property>
Equilibrium flash_at_property(PengRobinson& eos, const double* z, double p, double target, double t_guess,
                              Property property, const char* what) {
    if (!std::isfinite(target)) throw Error(std::string("flash needs a finite ") + what);
    // A pure component changes phase at one temperature: between its saturated
    // liquid and vapour the property is met by the vapour fraction.
    const int only = only_component(eos.size(), z);
    if (only >= 0 && p < eos.component(only).pc) {
        const Saturation sat = saturation_at_pressure(eos, only, p);
        const double liquid = property(saturated(eos, z, sat, 0)), vapour = property(saturated(eos, z, sat, 1));
        if (target >= liquid && target <= vapour) return saturated(eos, z, sat, (target - liquid) / (vapour - liquid));
    }
    auto residual = [&](double t, Equilibrium& e) {
        e = flash_tp(eos, z, t, p);
        return property(e) - target;
    };
    Equilibrium ea, eb;
    double a = t_guess > 0 ? std::clamp(t_guess, t_min, t_max) : 300.0;
    double fa = residual(a, ea);
    if (fa == 0) return ea;
    // Bracket by widening steps in ln T.
    double b = a, fb = fa, factor = 1.05;
    while (fa * fb > 0) {
        b = fa < 0 ? std::min(b * factor, t_max) : std::max(b / factor, t_min);
        fb = residual(b, eb);
        if (fa * fb <= 0) break;
        if (b == t_max || b == t_min)
            throw Error(std::string("no temperature between 10 K and 3000 K gives the ") + what +
                        " at P = " + std::to_string(p) + " Pa");
        a = b;
        fa = fb;
        ea = eb;
        factor = std::min(factor * 1.5, 2.0);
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
        if (std::fabs(m) <= tol || fb == 0) return eb;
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
    throw Error(std::string("flash at given ") + what + " did not converge at P = " + std::to_string(p) + " Pa");
}

}  // namespace

Equilibrium flash_ph(PengRobinson& eos, const double* z, double p, double h, double t_guess) {
    return flash_at_property(
        eos, z, p, h, t_guess, [&](const Equilibrium& e) { return total_enthalpy(eos, e); }, "enthalpy");
}

Equilibrium flash_ps(PengRobinson& eos, const double* z, double p, double s, double t_guess) {
    return flash_at_property(
        eos, z, p, s, t_guess, [&](const Equilibrium& e) { return total_entropy(eos, e); }, "entropy");
}

}  // namespace thl
