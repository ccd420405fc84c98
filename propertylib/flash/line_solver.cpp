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

bool trivial(const double* x_var, const double* z, int nc) {
    double m = 0;
    for (int i = 0; i < nc; ++i)
        if (z[i] > 0) m = std::max(m, std::fabs(x_var[i]));
    return m < 1e-4;
}

std::string no_point_message(double beta, double fixed, bool solve_t) {
    char text[160];
    std::snprintf(text, sizeof text, "no point of vapour fraction %g found at %s = %g %s", beta, solve_t ? "P" : "T",
                  fixed, solve_t ? "Pa" : "K");
    return text;
}

bool solve_point(PengRobinson& eos, const double* z, double fixed, double beta, bool solve_t, double* x_var) {
    const int nc = eos.size();
    const double guess = wilson_estimate(eos, z, beta, fixed, solve_t);
    const double t = solve_t ? guess : fixed, p = solve_t ? fixed : guess;
    for (int i = 0; i < nc; ++i) x_var[i] = wilson_ln_k(eos.component(i), t, p);
    x_var[nc] = std::log(t);
    x_var[nc + 1] = std::log(p);
    LineSolver solver(eos, z, beta);
    const int spec = solve_t ? nc + 1 : nc;
    return solver.solve(x_var, spec, x_var[spec]) >= 0 && !trivial(x_var, z, nc);
}

void trace(PengRobinson& eos, const double* z, double beta, const double* start, const StepVisitor& visit) {
    const int nc = eos.size();
    LineSolver solver(eos, z, beta);
    const int n = solver.size();
    double x_var[kMaxComponents + 2], trial[kMaxComponents + 2], tangent[kMaxComponents + 2];
    double direction[kMaxComponents + 2] = {};
    std::copy(start, start + n, x_var);
    direction[nc + 1] = 1;  // start toward higher pressure
    int spec = nc + 1, stalled = 0;
    double step = 0.1, last_t = x_var[nc], last_p = x_var[nc + 1];
    for (int steps = 0; steps < 1000; ++steps) {
        if (!solver.tangent(x_var, spec, tangent)) break;
        // Specify next the variable that changes fastest along the line.
        int next = nc + 1;
        for (int i = 0; i < n; ++i)
            if ((i >= nc || z[i] > 0) && std::fabs(tangent[i]) > std::fabs(tangent[next])) next = i;
        double dot = 0;
        for (int i = 0; i < n; ++i) dot += tangent[i] * direction[i];
        const double scale = (dot < 0 ? -1 : 1) / std::fabs(tangent[next]);
        for (int i = 0; i < n; ++i) tangent[i] *= scale;
        // The step moves (ln T, ln P) by about `step`, and no ln K by more than
        // 1 or 30 % of its value; near the critical point, where the K-values
        // go to 1, the specified ln K approaches 0 geometrically.
        double h = step / std::max({std::fabs(tangent[nc]), std::fabs(tangent[nc + 1]), 1e-3});
        for (int i = 0; i < nc; ++i)
            if (z[i] > 0 && tangent[i] != 0)
                h = std::min(h, std::max(1.0, 0.3 * std::fabs(x_var[i])) / std::fabs(tangent[i]));
        if (next < nc) h = std::min(h, 0.5 * std::fabs(x_var[next]));
        int iterations = -1;
        while (h > 1e-6) {
            for (int i = 0; i < n; ++i) trial[i] = x_var[i] + h * tangent[i];
            iterations = solver.solve(trial, next, trial[next]);
            if (iterations >= 0 && !trivial(trial, z, nc)) break;
            iterations = -1;
            h /= 2;
        }
        if (iterations < 0) break;
        if (!visit(x_var, trial)) break;
        for (int i = 0; i < n; ++i) {
            direction[i] = trial[i] - x_var[i];
            x_var[i] = trial[i];
        }
        spec = next;
        const double t = std::exp(x_var[nc]), p = std::exp(x_var[nc + 1]);
        if (p > 1e8 || t < t_min || t > t_max) break;
        // Near the critical point the steps shrink: give up when none has
        // moved the point visibly for a while.
        if (std::fabs(x_var[nc] - last_t) + std::fabs(x_var[nc + 1] - last_p) > 2e-3) {
            last_t = x_var[nc];
            last_p = x_var[nc + 1];
            stalled = 0;
        } else if (++stalled > 20) {
            break;
        }
        double max_k = 0;
        for (int i = 0; i < nc; ++i)
            if (z[i] > 0) max_k = std::max(max_k, std::fabs(x_var[i]));
        if (max_k < 0.02) break;  // at the critical point
        step = iterations <= 4 ? std::min(step * 1.5, 0.3) : (iterations > 8 ? step / 2 : step);
    }
}

}  // namespace thl::detail
