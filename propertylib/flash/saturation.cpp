#include "propertylib/flash/saturation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "propertylib/numeric/math.h"
#include "propertylib/units/quantities.h"

namespace thl::detail {
namespace {

std::string above_critical(const Component& c, const char* what, double value, double critical, Quantity q) {
    return std::string(c.name) + " has no saturation state at " + what + " = " + units::shown(q, value) +
           ", at or above its critical " + what + " (" + units::shown(q, critical) + ")";
}

// Equal fugacities by Newton's method in ln P at the eos temperature; for a
// pure component d ln(phi_L / phi_V) / d ln P = Z_L - Z_V.
bool solve_pressure(const EquationOfState& eos, const double* x, int i, double& p, Saturation& s) {
    double lv[kMaxComponents], ll[kMaxComponents];
    for (int it = 0; it < 200; ++it) {
        s.vapour = eos.evaluate(x, p, Root::vapour, lv);
        if (!s.vapour.several_roots) {
            // One root only: move P toward the region where both roots exist.
            p *= s.vapour.z > 0.3 ? 1.1 : 0.9;
            continue;
        }
        s.liquid = eos.evaluate(x, p, Root::liquid, ll);
        const double step = std::clamp((ll[i] - lv[i]) / (s.vapour.z - s.liquid.z), -0.5, 0.5);
        p *= math::exp(step);
        if (std::fabs(step) < 1e-13) {
            s.vapour = eos.evaluate(x, p, Root::vapour, nullptr);
            s.liquid = eos.evaluate(x, p, Root::liquid, nullptr);
            s.p = p;
            return true;
        }
    }
    return false;
}

Vector unit_vector(int i) {
    Vector x{};
    x[static_cast<size_t>(i)] = 1;
    return x;
}

}  // namespace

int only_component(int nc, const double* z) {
    int only = -1;
    for (int i = 0; i < nc; ++i)
        if (z[i] > 0) {
            if (only >= 0) return -1;
            only = i;
        }
    return only;
}

Saturation saturation_at_temperature(EquationOfState& eos, int i, double t) {
    const Component& c = eos.component(i);
    if (!(t < c.tc)) throw Error(above_critical(c, "T", t, c.tc, Quantity::temperature));
    const Vector x = unit_vector(i);
    eos.set_temperature(t);
    Saturation s;
    s.t = t;
    double p = c.pc * math::exp(5.373 * (1 + c.omega) * (1 - c.tc / t));
    if (!solve_pressure(eos, x.data(), i, p, s))
        throw Error(std::string("no saturation pressure of ") + c.name +
                    " found at T = " + units::shown(Quantity::temperature, t));
    return s;
}

Saturation saturation_at_pressure(EquationOfState& eos, int i, double p) {
    const Component& c = eos.component(i);
    if (!(p < c.pc)) throw Error(above_critical(c, "P", p, c.pc, Quantity::pressure));
    const Vector x = unit_vector(i);
    // Newton's method in 1/T on ln Psat(T) = ln p, with Clausius-Clapeyron's
    // exact slope d ln Psat / d(1/T) = -dH / (R dZ), from Wilson's estimate.
    double t = c.tc / (1 - math::log(p / c.pc) / (5.373 * (1 + c.omega)));
    t = std::min(t, c.tc * (1 - 1e-6));
    double psat = p;
    Saturation s;
    for (int it = 0; it < 100; ++it) {
        eos.set_temperature(t);
        if (!solve_pressure(eos, x.data(), i, psat, s)) break;
        const double g = math::log(psat / p);
        if (std::fabs(g) < 1e-13) {
            s.t = t;
            s.p = p;  // as given, not the iterate
            return s;
        }
        const double dh = eos.enthalpy_departure(s.vapour) - eos.enthalpy_departure(s.liquid);
        const double slope = -dh / (kGasConstant * (s.vapour.z - s.liquid.z));
        const double u = 1 / t;
        const double du = std::clamp(-g / slope, -0.1 * u, 0.1 * u);
        t = std::min(1 / (u + du), 0.5 * (t + c.tc));
    }
    throw Error(std::string("no saturation temperature of ") + c.name +
                " found at P = " + units::shown(Quantity::pressure, p));
}

Equilibrium saturated(const EquationOfState& eos, const double* z, const Saturation& s, double beta) {
    Equilibrium e;
    e.t = s.t;
    e.p = s.p;
    const int nc = eos.size();
    e.phase[0] = {true, beta, {}, s.vapour};
    e.phase[1] = {true, 1 - beta, {}, s.liquid};
    std::copy(z, z + nc, e.phase[0].x.begin());
    std::copy(z, z + nc, e.phase[1].x.begin());
    return e;
}

}  // namespace thl::detail
