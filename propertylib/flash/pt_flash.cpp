#include <algorithm>
#include <cmath>

#include "propertylib/flash/common.h"
#include "propertylib/numeric/linear_solve.h"
#include "propertylib/numeric/math.h"

namespace thl {

using namespace detail;

namespace {

// The phase split for given ln K: vapour fraction by Rachford-Rice, both
// phases, and the residual ln K_i - ln(phi_L,i / phi_V,i) of equal fugacities.
struct Split {
    double beta = 0.5;
    Vector x{}, y{}, residual{}, lnphi_l{}, lnphi_v{};
    PhaseState sl, sv;
    double error = 0;   // largest |residual| over the components present
    double spread = 0;  // sum z_i ln^2 K_i: zero at the trivial solution

    void evaluate(const EquationOfState& eos, const double* z, double p, const double* lnk) {
        const int nc = eos.size();
        Vector k{};
        for (int i = 0; i < nc; ++i) k[i] = math::exp(lnk[i]);
        beta = rachford_rice(nc, z, k.data(), beta);
        split(nc, z, k.data(), beta, x.data(), y.data());
        sl = eos.evaluate(x.data(), p, Root::stable, lnphi_l.data());
        sv = eos.evaluate(y.data(), p, Root::stable, lnphi_v.data());
        error = spread = 0;
        for (int i = 0; i < nc; ++i) {
            residual[i] = lnphi_l[i] - lnphi_v[i] - lnk[i];
            if (z[i] > 0) {
                error = std::max(error, std::fabs(residual[i]));
                spread += z[i] * lnk[i] * lnk[i];
            }
        }
    }
};

// Gibbs energy of the split less that of the feed, over RT.
double gibbs_change(const EquationOfState& eos, const double* z, const Split& s, double g_feed) {
    const int nc = eos.size();
    double g = 0;
    for (int i = 0; i < nc; ++i) {
        if (!(z[i] > 0)) continue;
        if (s.x[i] > 0) g += (1 - s.beta) * s.x[i] * (math::log(s.x[i]) + s.lnphi_l[i]);
        if (s.y[i] > 0) g += s.beta * s.y[i] * (math::log(s.y[i]) + s.lnphi_v[i]);
    }
    return g - g_feed;
}

// One Newton step on ln K with the Jacobian of the residual by forward
// differences; false when it fails to lower the error.
bool newton_step(const EquationOfState& eos, const double* z, double p, Vector& lnk, Split& s) {
    const int nc = eos.size();
    double jac[kMaxComponents][kMaxComponents];
    Vector shifted = lnk, r = s.residual;
    Split probe = s;
    for (int j = 0; j < nc; ++j) {
        const double h = 1e-7;
        shifted[j] += h;
        probe.beta = s.beta;
        probe.evaluate(eos, z, p, shifted.data());
        shifted[j] = lnk[j];
        // residual = g(ln K) - ln K: its Jacobian is dg/d ln K - I
        for (int i = 0; i < nc; ++i) jac[i][j] = (probe.residual[i] - s.residual[i]) / h;
    }
    if (!numeric::solve_linear(nc, jac, r.data())) return false;
    Vector next = lnk;
    for (int i = 0; i < nc; ++i) next[i] -= r[i];
    probe.beta = s.beta;
    probe.evaluate(eos, z, p, next.data());
    if (!(probe.error < s.error)) return false;
    lnk = next;
    s = probe;
    return true;
}

enum class Outcome { converged, single_phase, not_lower };

// Successive substitution on ln K with dominant-eigenvalue extrapolation
// (Crowe and Nishio 1975), switching to Newton's method when it converges
// slowly. With `gibbs_gate`, gives up after three steps unless the split lies
// inside (0, 1) and below the feed's Gibbs energy, so that the stability test
// runs only when the estimate is not already a better state.
Outcome converge(const EquationOfState& eos, const double* z, double p, Vector& lnk, Split& s, double g_feed,
                 bool gibbs_gate) {
    const int nc = eos.size();
    Vector last{};
    bool newton = false;
    for (int it = 0; it < 1000; ++it) {
        if (!newton) s.evaluate(eos, z, p, lnk.data());
        if (s.error < 1e-12) return s.beta > 0 && s.beta < 1 ? Outcome::converged : Outcome::single_phase;
        if (s.spread < 1e-10) return Outcome::single_phase;  // trivial solution
        if (gibbs_gate && it == 3 && !(s.beta > 0 && s.beta < 1 && gibbs_change(eos, z, s, g_feed) < -1e-10))
            return Outcome::not_lower;
        if (newton) {
            if (newton_step(eos, z, p, lnk, s)) continue;
            newton = false;
        }
        double lambda = 0;
        if (it % 5 == 4) {
            double num = 0, den = 0;
            for (int i = 0; i < nc; ++i) {
                num += s.residual[i] * s.residual[i];
                den += last[i] * s.residual[i];
            }
            lambda = den != 0 ? num / den : 0;
            // Slow linear convergence (near a critical point): Newton's method.
            if (lambda > 0.6 && s.error < 1e-2 && it < 900) newton = true;
        }
        const double factor = lambda > 0 && lambda < 0.95 ? 1 / (1 - lambda) : 1;
        for (int i = 0; i < nc; ++i) {
            last[i] = s.residual[i];
            lnk[i] += factor * s.residual[i];
        }
        if (newton) s.evaluate(eos, z, p, lnk.data());
    }
    return s.error < 1e-9 && s.beta > 0 && s.beta < 1 ? Outcome::converged : Outcome::not_lower;
}

}  // namespace

namespace detail {

Equilibrium flash_tp_from(EquationOfState& eos, const double* z, double t, double p, FlashMemory& memory) {
    if (!(t > 0) || !(p > 0) || !std::isfinite(t) || !std::isfinite(p))
        throw Error("flash needs a positive temperature and pressure, got " + at(t, p));
    const int nc = eos.size();
    eos.set_temperature(t);
    Vector lnphi_z{};
    const PhaseState feed = eos.evaluate(z, p, Root::stable, lnphi_z.data());
    int present = 0;
    double g_feed = 0;
    for (int i = 0; i < nc; ++i)
        if (z[i] > 0) {
            ++present;
            g_feed += z[i] * (math::log(z[i]) + lnphi_z[i]);
        }
    const bool warm = memory.two_phase;
    memory.two_phase = false;
    if (present < 2) return single_phase(eos, z, feed);

    // From the last split's K-values or Wilson's first; the stability test
    // only when that does not lead straight to a split of lower Gibbs energy.
    Vector lnk = memory.lnk;
    if (!warm)
        for (int i = 0; i < nc; ++i) lnk[i] = wilson_ln_k(eos.component(i), t, p);
    Split s;
    if (warm) s.beta = memory.beta;
    Outcome outcome = converge(eos, z, p, lnk, s, g_feed, true);
    if (outcome == Outcome::converged && !(gibbs_change(eos, z, s, g_feed) < -1e-10)) outcome = Outcome::not_lower;
    if (outcome != Outcome::converged) {
        Vector k{};
        if (!unstable(eos, z, p, lnphi_z.data(), k.data())) return single_phase(eos, z, feed);
        for (int i = 0; i < nc; ++i) lnk[i] = math::log(k[i]);
        s = Split{};
        outcome = converge(eos, z, p, lnk, s, g_feed, false);
        if (outcome == Outcome::single_phase) return single_phase(eos, z, feed);
        if (outcome != Outcome::converged) throw Error("flash did not converge at " + at(t, p));
    }
    memory.two_phase = true;
    memory.lnk = lnk;
    memory.beta = s.beta;

    Equilibrium e;
    e.t = t;
    e.p = p;
    const Phase phases[2] = {{true, s.beta, s.y, s.sv}, {true, 1 - s.beta, s.x, s.sl}};
    place_phases(eos, phases, 2, e);
    return e;
}

}  // namespace detail

Equilibrium flash_tp(EquationOfState& eos, const double* z, double t, double p) {
    FlashMemory memory;
    return with_further_phases(eos, z, flash_tp_from(eos, z, t, p, memory));
}

double total_enthalpy(const EquationOfState& eos, const Equilibrium& e) {
    double h = 0;
    for (const Phase& ph : e.phase)
        if (ph.present) h += ph.fraction * eos.enthalpy(ph.x.data(), ph.state);
    if (e.solid.present) h += e.solid.fraction * solid_enthalpy(eos, e.solid);
    return h;
}

double total_entropy(const EquationOfState& eos, const Equilibrium& e) {
    double s = 0;
    for (const Phase& ph : e.phase)
        if (ph.present) s += ph.fraction * eos.entropy(ph.x.data(), ph.state);
    if (e.solid.present) s += e.solid.fraction * solid_entropy(eos, e.solid);
    return s;
}

}  // namespace thl
