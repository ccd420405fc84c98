#include <algorithm>
#include <cmath>

#include "propertylib/flash/line_solver.h"

namespace thl {

using namespace detail;

int trace_line(PengRobinson& eos, const double* z, double beta, double* t_out, double* p_out, int max_points) {
    const int nc = eos.size();
    if (max_points <= 0) return 0;
    Equilibrium start = point_at_pressure(eos, z, 1e5, beta);
    LineSolver solver(eos, z, beta);
    const int n = solver.size();
    double x_var[kMaxComponents + 2], trial[kMaxComponents + 2], tangent[kMaxComponents + 2];
    double direction[kMaxComponents + 2] = {};
    for (int i = 0; i < nc; ++i) x_var[i] = std::log(start.phase[0].x[i] / start.phase[1].x[i]);
    x_var[nc] = std::log(start.t);
    x_var[nc + 1] = std::log(start.p);
    direction[nc + 1] = 1;  // start toward higher pressure
    int spec = nc + 1, count = 0, stalled = 0;
    double step = 0.1;
    t_out[count] = start.t;
    p_out[count++] = start.p;
    while (count < max_points) {
        if (!solver.tangent(x_var, spec, tangent)) break;
        // Specify next the variable that changes fastest along the line.
        int next = 0;
        for (int i = 1; i < n; ++i)
            if (std::fabs(tangent[i]) > std::fabs(tangent[next])) next = i;
        double dot = 0;
        for (int i = 0; i < n; ++i) dot += tangent[i] * direction[i];
        const double scale = (dot < 0 ? -1 : 1) / std::fabs(tangent[next]);
        for (int i = 0; i < n; ++i) tangent[i] *= scale;
        // The step moves (ln T, ln P) by about `step`, and no ln K by more than
        // 1 or 30 % of its value; near the critical point, where the K-values
        // go to 1, the specified ln K approaches 0 geometrically.
        double h = step / std::max({std::fabs(tangent[nc]), std::fabs(tangent[nc + 1]), 1e-3});
        for (int i = 0; i < nc; ++i)
            if (tangent[i] != 0) h = std::min(h, std::max(1.0, 0.3 * std::fabs(x_var[i])) / std::fabs(tangent[i]));
        if (next < nc) h = std::min(h, 0.5 * std::fabs(x_var[next]));
        int iterations = -1;
        while (h > 1e-6) {
            for (int i = 0; i < n; ++i) trial[i] = x_var[i] + h * tangent[i];
            iterations = solver.solve(trial, next, trial[next]);
            if (iterations >= 0 && !trivial(trial, nc)) break;
            iterations = -1;
            h /= 2;
        }
        if (iterations < 0) break;
        for (int i = 0; i < n; ++i) {
            direction[i] = trial[i] - x_var[i];
            x_var[i] = trial[i];
        }
        spec = next;
        const double t = std::exp(x_var[nc]), p = std::exp(x_var[nc + 1]);
        if (p > 1e8 || t < t_min || t > t_max) break;
        // Near the critical point the steps shrink: keep only points that
        // show, and give up when none has for a while.
        if (std::fabs(std::log(t / t_out[count - 1])) + std::fabs(std::log(p / p_out[count - 1])) > 2e-3) {
            t_out[count] = t;
            p_out[count++] = p;
            stalled = 0;
        } else if (++stalled > 20) {
            break;
        }
        double max_k = 0;
        for (int i = 0; i < nc; ++i) max_k = std::max(max_k, std::fabs(x_var[i]));
        if (max_k < 0.02) break;  // at the critical point
        step = iterations <= 4 ? std::min(step * 1.5, 0.3) : (iterations > 8 ? step / 2 : step);
    }
    return count;
}

}  // namespace thl
