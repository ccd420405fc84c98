#include "propertylib/flash/line_solver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace thl::detail {

double wilson_estimate(const PengRobinson& eos, const double* z, double beta, double fixed, bool solve_t) {
    auto g = [&](double u) {
        const double t = solve_t ? std::exp(u) : fixed, p = solve_t ? fixed : std::exp(u);
        double s = 0;
        for (int i = 0; i < eos.size(); ++i) {
            const double k = std::exp(std::clamp(wilson_ln_k(eos.component(i), t, p), -500.0, 500.0));
            s += z[i] * (k - 1) / (1 + beta * (k - 1));
        }
        return solve_t ? s : -s;  // increasing in u either way
    };
    double lo = std::log(solve_t ? t_min : p_min), hi = std::log(solve_t ? t_max : p_max);
    if (g(lo) > 0 || g(hi) < 0) return std::exp(g(lo) > 0 ? lo : hi);
    for (int it = 0; it < 100; ++it) {
        const double mid = (lo + hi) / 2;
        (g(mid) < 0 ? lo : hi) = mid;
    }
    return std::exp((lo + hi) / 2);
}

bool trivial(const double* x_var, int nc) {
    double m = 0;
    for (int i = 0; i < nc; ++i) m = std::max(m, std::fabs(x_var[i]));
    return m < 1e-4;
}

Equilibrium point(PengRobinson& eos, const double* z, double fixed, double beta, bool solve_t) {
    const int nc = eos.size();
    if (!(beta >= 0 && beta <= 1)) throw Error("the phase fraction must lie between 0 and 1");
    if (!(fixed > 0) || !std::isfinite(fixed))
        throw Error(solve_t ? "the pressure must be positive" : "the temperature must be positive");
    const double guess = wilson_estimate(eos, z, beta, fixed, solve_t);
    const double t = solve_t ? guess : fixed, p = solve_t ? fixed : guess;
    double x_var[kMaxComponents + 2];
    for (int i = 0; i < nc; ++i) x_var[i] = wilson_ln_k(eos.component(i), t, p);
    x_var[nc] = std::log(t);
    x_var[nc + 1] = std::log(p);
    LineSolver solver(eos, z, beta);
    const int spec = solve_t ? nc + 1 : nc;
    if (solver.solve(x_var, spec, x_var[spec]) < 0 || trivial(x_var, nc)) {
        char text[160];
        std::snprintf(text, sizeof text, "no point of vapour fraction %g found at %s = %g %s", beta,
                      solve_t ? "P" : "T", fixed, solve_t ? "Pa" : "K");
        throw Error(text);
    }
    Equilibrium e = solver.equilibrium(x_var);
    (solve_t ? e.p : e.t) = fixed;  // exactly as given, not exp(log(fixed))
    return e;
}

}  // namespace thl::detail
