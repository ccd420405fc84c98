#include <algorithm>
#include <cmath>

#include "propertylib/flash/line_solver.h"
#include "propertylib/flash/saturation.h"
#include "propertylib/numeric/math.h"

namespace thl {

using namespace detail;

namespace {

// A pure component's lines of every vapour fraction are its vapour-pressure
// curve: from 1 bar (or the triple region, when the curve starts higher) to
// the critical point, in equal steps of temperature.
int vapour_pressure_curve(PengRobinson& eos, int i, double* t_out, double* p_out, int max_points) {
    const Component& c = eos.component(i);
    if (!(1e5 < c.pc)) throw Error(std::string(c.name) + " has no saturation state at 1 bar");
    const double t0 = saturation_at_pressure(eos, i, 1e5).t;
    const int count = std::min(max_points, 20);
    for (int k = 0; k < count; ++k) {
        if (k == count - 1) {
            t_out[k] = c.tc;
            p_out[k] = c.pc;
        } else if (k == 0) {
            t_out[k] = t0;
            p_out[k] = 1e5;
        } else {
            t_out[k] = t0 + (c.tc - t0) * k / (count - 1);
            p_out[k] = saturation_at_temperature(eos, i, t_out[k]).p;
        }
    }
    return count;
}

}  // namespace

int trace_line(PengRobinson& eos, const double* z, double beta, double* t_out, double* p_out, int max_points) {
    if (max_points <= 0) return 0;
    const int nc = eos.size();
    const int only = only_component(nc, z);
    if (only >= 0) return vapour_pressure_curve(eos, only, t_out, p_out, max_points);
    double start[kMaxComponents + 2];
    if (!solve_point(eos, z, 1e5, beta, true, start)) throw Error(no_point_message(beta, 1e5, true));
    int count = 0;
    t_out[count] = math::exp(start[nc]);
    p_out[count++] = 1e5;
    trace(eos, z, beta, start, [&](const double*, const double* to) {
        // Near the critical point the steps shrink: keep only points that show.
        const double t = math::exp(to[nc]), p = math::exp(to[nc + 1]);
        if (std::fabs(math::log(t / t_out[count - 1])) + std::fabs(math::log(p / p_out[count - 1])) > 2e-3) {
            t_out[count] = t;
            p_out[count++] = p;
        }
        return count < max_points;
    });
    return count;
}

}  // namespace thl
