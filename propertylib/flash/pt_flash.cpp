#include <cmath>

#include "propertylib/flash/common.h"

namespace thl {

using namespace detail;

Equilibrium flash_tp(PengRobinson& eos, const double* z, double t, double p) {
    if (!(t > 0) || !(p > 0) || !std::isfinite(t) || !std::isfinite(p))
        throw Error("flash needs a positive temperature and pressure, got " + at(t, p));
    const int nc = eos.size();
    eos.set_temperature(t);
    Vector lnphi_z{};
    const PhaseState feed = eos.evaluate(z, p, Root::stable, lnphi_z.data());
    int present = 0;
    for (int i = 0; i < nc; ++i) present += z[i] > 0;
    Vector k{};
    if (present < 2 || !unstable(eos, z, p, lnphi_z.data(), k.data())) return single_phase(eos, z, feed);

    Vector lnk{}, x{}, y{}, lnphi_l{}, lnphi_v{}, step{}, last_step{};
    for (int i = 0; i < nc; ++i) lnk[i] = std::log(k[i]);
    double beta = 0.5, error = 0;
    PhaseState sl, sv;
    for (int it = 0; it < 3000; ++it) {
        for (int i = 0; i < nc; ++i) k[i] = std::exp(lnk[i]);
        beta = rachford_rice(nc, z, k.data(), beta);
        split(nc, z, k.data(), beta, x.data(), y.data());
        sl = eos.evaluate(x.data(), p, Root::stable, lnphi_l.data());
        sv = eos.evaluate(y.data(), p, Root::stable, lnphi_v.data());
        error = 0;
        double spread = 0;
        for (int i = 0; i < nc; ++i) {
            last_step[i] = step[i];
            step[i] = lnphi_l[i] - lnphi_v[i] - lnk[i];
            if (z[i] > 0) {
                error = std::max(error, std::fabs(step[i]));
                spread += z[i] * lnk[i] * lnk[i];
            }
        }
        if (error < 1e-12) break;
        if (spread < 1e-10) return single_phase(eos, z, feed);  // trivial solution
        // Dominant-eigenvalue extrapolation every fifth step, where
        // successive substitution converges slowly (near critical points).
        double lambda = 0;
        if (it % 5 == 4) {
            double num = 0, den = 0;
            for (int i = 0; i < nc; ++i) {
                num += step[i] * step[i];
                den += last_step[i] * step[i];
            }
            lambda = den != 0 ? num / den : 0;
        }
        const double factor = lambda > 0 && lambda < 0.95 ? 1 / (1 - lambda) : 1;
        for (int i = 0; i < nc; ++i) lnk[i] += factor * step[i];
    }
    if (error > 1e-9) throw Error("flash did not converge at " + at(t, p));
    if (beta <= 0 || beta >= 1) return single_phase(eos, z, feed);

    Equilibrium e;
    e.t = t;
    e.p = p;
    // The lighter phase takes the vapour position.
    const bool swap = sl.v > sv.v;
    Phase& vap = e.phase[swap ? 1 : 0];
    Phase& liq = e.phase[swap ? 0 : 1];
    vap = {true, beta, y, sv};
    liq = {true, 1 - beta, x, sl};
    require_stable(eos, e);
    return e;
}

double total_enthalpy(const PengRobinson& eos, const Equilibrium& e) {
    double h = 0;
    for (const Phase& ph : e.phase)
        if (ph.present) h += ph.fraction * eos.enthalpy(ph.x.data(), ph.state);
    return h;
}

double total_entropy(const PengRobinson& eos, const Equilibrium& e) {
    double s = 0;
    for (const Phase& ph : e.phase)
        if (ph.present) s += ph.fraction * eos.entropy(ph.x.data(), ph.state);
    return s;
}

}  // namespace thl
