// Naphtali-Sandholm: Newton's method on the MESH equations of every stage at
// once. Per stage the unknowns are the vapour flows v_i, the liquid flows l_i
// and T; the equations the component balances, the equilibrium relations and
// the energy balance. A stage's equations involve only its neighbours, so the
// Jacobian is block tridiagonal; the manipulated duties add a border (one
// column each) closed by the specifications.
#include <algorithm>
#include <cmath>
#include <string>

#include "propertylib/column/column.h"
#include "propertylib/column/stage_model.h"
#include "propertylib/column/tridiagonal.h"
#include "propertylib/numeric/math.h"
#include "propertylib/state/streams.h"

namespace thl::column {
namespace {

constexpr double kTolerance = 1e-11;        // every scaled residual
constexpr double kMaxTemperatureStep = 15;  // K per iteration
constexpr int kMaxHalvings = 8;
// A first attempt that a continuation may take over is given up when its
// residual has not fallen by a tenth in this many iterations.
constexpr int kStallIterations = 20;
constexpr double kStallFraction = 0.9;

struct Stalled : Error {
    using Error::Error;
};

// A flow that Newton's step would cut by more than half moves in its
// logarithm instead: it stays positive, and a trace reaches its tiny value
// in a few steps.
double positive_step(double from, double to) {
    if (to >= 0.5 * from) return to;
    return from * math::exp(std::max(to / from - 1, -50.0));
}

// Scaled residuals and their Jacobian for the profile; a stage's rows are
// [M (nc), E (nc), H], its columns [v (nc), l (nc), T].
struct System {
    const Column& col;
    int nc, n;
    double flow_scale, enthalpy_scale;
    std::vector<StageModel> stage;
    std::vector<double> r;  // stage-major residuals
    BlockTridiagonal jac;
    std::vector<double> q;  // manipulated duties, kW

    explicit System(const Column& c)
        : col(c),
          nc(c.nc),
          n(2 * c.nc + 1),
          flow_scale(c.total_feed),
          enthalpy_scale(c.total_feed * 1e4),
          stage(static_cast<size_t>(c.stages)),
          r(static_cast<size_t>(c.stages * (2 * c.nc + 1))),
          jac(c.stages, 2 * c.nc + 1),
          q(c.manipulated.size(), 0.0) {}

    double duty(int j) const {
        for (size_t m = 0; m < col.manipulated.size(); ++m)
            if (col.manipulated[m] == j) return q[m];
        return col.duty[static_cast<size_t>(j)];
    }
    bool total_condenser(int j) const { return j == 0 && col.condenser == Condenser::total; }

    void evaluate(const Profile& prof, bool with_jacobian) {
        for (int j = 0; j < col.stages; ++j) stage[static_cast<size_t>(j)].evaluate(col, prof, j, total_condenser(j));
        if (with_jacobian) jac.clear();
        for (int j = 0; j < col.stages; ++j) stage_equations(j, with_jacobian);
    }

    void stage_equations(int j, bool jacobian) {
        const StageModel& s = stage[static_cast<size_t>(j)];
        const StageModel* above = j > 0 ? &stage[static_cast<size_t>(j - 1)] : nullptr;
        const StageModel* below = j + 1 < col.stages ? &stage[static_cast<size_t>(j + 1)] : nullptr;
        double* res = &r[static_cast<size_t>(j * n)];
        const size_t sj = static_cast<size_t>(j);
        const double U = col.liquid_draw[sj], W = col.vapour_draw[sj];
        const int tcol = 2 * nc;
        // Component balances: out (with side draws of the stage's composition) minus in.
        for (int i = 0; i < nc; ++i) {
            double m = s.l[i] * (1 + U / s.L) + s.v[i] * (1 + W / s.V) - col.feed[sj * nc + i];
            if (above) m -= above->l[i];
            if (below) m -= below->v[i];
            res[i] = m / flow_scale;
        }
        // Energy balance.
        {
            double h = (1 + U / s.L) * s.HL + (1 + W / s.V) * s.HV - col.feed_enthalpy[sj] - kSecondsPerHour * duty(j);
            if (above) h -= above->HL;
            if (below) h -= below->HV;
            res[tcol] = h / enthalpy_scale;
        }
        const double eta = col.efficiency[sj];
        if (total_condenser(j)) {
            // The distillate (in the vapour slot) has the reflux's composition,
            // at its bubble point.
            for (int i = 0; i + 1 < nc; ++i) res[nc + i] = math::log(s.v[i] / s.V) - math::log(s.l[i] / s.L);
            res[nc + nc - 1] = s.bubble_sum - 1;
        } else if (eta == 1) {
            for (int i = 0; i < nc; ++i)
                res[nc + i] = math::log(s.v[i] / s.V) + s.lnphiV[i] - math::log(s.l[i] / s.L) - s.lnphiL[i];
        } else {
            // Murphree: y = eta K x + (1 - eta) y_below.
            for (int i = 0; i < nc; ++i)
                res[nc + i] = s.v[i] / s.V - eta * s.K(i) * s.l[i] / s.L - (1 - eta) * below->v[i] / below->V;
        }
        if (!jacobian) return;

        double* B = jac.diagonal(j);
        double* A = above ? jac.lower(j) : nullptr;
        double* C = below ? jac.upper(j) : nullptr;
        auto at = [this](double* blk, int row, int column) -> double& { return blk[row * n + column]; };
        for (int i = 0; i < nc; ++i) {
            for (int k = 0; k < nc; ++k) {
                const double dik = i == k;
                at(B, i, nc + k) = (dik + U * (dik - s.l[i] / s.L) / s.L) / flow_scale;
                at(B, i, k) = (dik + W * (dik - s.v[i] / s.V) / s.V) / flow_scale;
            }
            if (A) at(A, i, nc + i) = -1 / flow_scale;
            if (C) at(C, i, i) = -1 / flow_scale;
        }
        for (int k = 0; k < nc; ++k) {
            at(B, tcol, nc + k) = ((1 + U / s.L) * s.hbarL[k] - U * s.HL / (s.L * s.L) +
                                   s.distillate_per_reflux * (s.hbarL[k] - s.HL / s.L)) /
                                  enthalpy_scale;
            at(B, tcol, k) = ((1 + W / s.V) * s.hbarV[k] - W * s.HV / (s.V * s.V)) / enthalpy_scale;
            if (A) at(A, tcol, nc + k) = -above->hbarL[k] / enthalpy_scale;
            if (C) at(C, tcol, k) = -below->hbarV[k] / enthalpy_scale;
        }
        at(B, tcol, tcol) = ((1 + U / s.L) * s.dHL_dT + (1 + W / s.V) * s.dHV_dT) / enthalpy_scale;
        if (A) at(A, tcol, tcol) = -above->dHL_dT / enthalpy_scale;
        if (C) at(C, tcol, tcol) = -below->dHV_dT / enthalpy_scale;

        if (total_condenser(j)) {
            for (int i = 0; i + 1 < nc; ++i)
                for (int k = 0; k < nc; ++k) {
                    const double dik = i == k;
                    at(B, nc + i, k) = dik / s.v[i] - 1 / s.V;
                    at(B, nc + i, nc + k) = -dik / s.l[i] + 1 / s.L;
                }
            // The incipient vapour's dependence on x and T is left out: a
            // quasi-Newton row, its residual exact.
            const int row = nc + nc - 1;
            double dt = 0;
            for (int i = 0; i < nc; ++i) dt += s.K(i) * s.x(i) * (s.dL.dt[i] - s.dV.dt[i]);
            at(B, row, tcol) = dt;
            for (int k = 0; k < nc; ++k) {
                double d = 0;
                for (int i = 0; i < nc; ++i) d += s.K(i) * (((i == k) - s.x(i)) + s.x(i) * s.dL.dn[k][i]) / s.L;
                at(B, row, nc + k) = d;
            }
        } else if (eta == 1) {
            for (int i = 0; i < nc; ++i) {
                for (int k = 0; k < nc; ++k) {
                    const double dik = i == k;
                    at(B, nc + i, k) = dik / s.v[i] - 1 / s.V + s.dV.dn[k][i] / s.V;
                    at(B, nc + i, nc + k) = -dik / s.l[i] + 1 / s.L - s.dL.dn[k][i] / s.L;
                }
                at(B, nc + i, tcol) = s.dV.dt[i] - s.dL.dt[i];
            }
        } else {
            for (int i = 0; i < nc; ++i) {
                const double kx = s.K(i) * s.x(i);
                for (int k = 0; k < nc; ++k) {
                    const double dik = i == k;
                    at(B, nc + i, k) = (dik - s.y(i)) / s.V + eta * kx * s.dV.dn[k][i] / s.V;
                    at(B, nc + i, nc + k) = -eta * (s.K(i) * (dik - s.x(i)) / s.L + kx * s.dL.dn[k][i] / s.L);
                    at(C, nc + i, k) = -(1 - eta) * (dik - below->v[i] / below->V) / below->V;
                }
                at(B, nc + i, tcol) = -eta * kx * (s.dL.dt[i] - s.dV.dt[i]);
            }
        }
    }

    // A flow's column scale: the flow, above 1e-150 of the feed.
    double column_scale(double flow) const { return std::max(flow, 1e-150 * flow_scale); }

    // Multiplies each flow's column by its scale: the unknowns become the
    // flows' relative changes.
    void scale_flow_columns(const Profile& prof) {
        for (int j = 0; j < col.stages; ++j) {
            auto scale = [&](double* blk, int of) {
                const double* v = &prof.v[static_cast<size_t>(of * nc)];
                const double* l = &prof.l[static_cast<size_t>(of * nc)];
                for (int row = 0; row < n; ++row) {
                    double* a = blk + row * n;
                    for (int k = 0; k < nc; ++k) {
                        a[k] *= column_scale(v[k]);
                        a[nc + k] *= column_scale(l[k]);
                    }
                }
            };
            scale(jac.diagonal(j), j);
            if (j > 0) scale(jac.lower(j), j - 1);
            if (j + 1 < col.stages) scale(jac.upper(j), j + 1);
        }
    }

    // The 2-norm of the residuals at the last evaluation, specifications included.
    double norm(std::vector<double>& grad) const {
        double sum = 0;
        for (double e : r) sum += e * e;
        for (const Specification& specification : col.specifications) {
            double g = 0;
            specification_equation(specification, g, grad);
            sum += g * g;
        }
        return std::isfinite(sum) ? std::sqrt(sum) : HUGE_VAL;
    }

    // A specification's residual and its gradient over its stage's unknowns.
    int specification_equation(const Specification& specification, double& g, std::vector<double>& grad) const {
        std::fill(grad.begin(), grad.end(), 0.0);
        const int top = 0, bottom = col.stages - 1;
        const StageModel& t = stage[0];
        const StageModel& b = stage[static_cast<size_t>(bottom)];
        const int c = specification.component;
        switch (specification.type) {
            case SpecificationType::reflux_ratio:
                g = (t.L - specification.value * t.V) / flow_scale;
                for (int k = 0; k < nc; ++k) grad[static_cast<size_t>(nc + k)] = 1 / flow_scale;
                for (int k = 0; k < nc; ++k) grad[static_cast<size_t>(k)] = -specification.value / flow_scale;
                return top;
            case SpecificationType::distillate:
                g = (t.V - specification.value) / flow_scale;
                for (int k = 0; k < nc; ++k) grad[static_cast<size_t>(k)] = 1 / flow_scale;
                return top;
            case SpecificationType::bottoms:
                g = (b.L - specification.value) / flow_scale;
                for (int k = 0; k < nc; ++k) grad[static_cast<size_t>(nc + k)] = 1 / flow_scale;
                return bottom;
            case SpecificationType::boilup_ratio:
                g = (b.V - specification.value * b.L) / flow_scale;
                for (int k = 0; k < nc; ++k) grad[static_cast<size_t>(k)] = 1 / flow_scale;
                for (int k = 0; k < nc; ++k) grad[static_cast<size_t>(nc + k)] = -specification.value / flow_scale;
                return bottom;
            case SpecificationType::mole_fraction:
            case SpecificationType::recovery: {
                // The product: the top stage's vapour slot or the bottom stage's liquid.
                const bool at_top = specification.stage == top;
                const StageModel& s = at_top ? t : b;
                const double* f = at_top ? s.v : s.l;
                const double total = at_top ? s.V : s.L;
                const int offset = at_top ? 0 : nc;
                if (specification.type == SpecificationType::mole_fraction) {
                    g = f[c] / total - specification.value;
                    for (int k = 0; k < nc; ++k)
                        grad[static_cast<size_t>(offset + k)] = ((k == c) - f[c] / total) / total;
                } else {
                    const double fed = col.component_feed[static_cast<size_t>(c)];
                    g = f[c] / fed - specification.value;
                    grad[static_cast<size_t>(offset + c)] = 1 / fed;
                }
                return at_top ? top : bottom;
            }
            case SpecificationType::temperature:
                g = (stage[static_cast<size_t>(specification.stage)].T - specification.value) / 100;
                grad[static_cast<size_t>(2 * nc)] = 1.0 / 100;
                return specification.stage;
        }
        return top;
    }
};

// Newton's method from prof. With relative steps the flows' columns are
// scaled by the flows (see solve).
Result newton(const Column& col, Profile& prof, bool relative_steps, bool give_up_early = false) {
    System sys(col);
    const int n = sys.n, stages = col.stages;
    const size_t m = col.manipulated.size();
    std::vector<double> grad(static_cast<size_t>(n));
    std::vector<double> rhs(static_cast<size_t>(stages * n) * (1 + m));
    double residual = 0, first_residual = 0;
    // The manipulated duties start where their stages' energy balances close.
    sys.evaluate(prof, false);
    for (size_t k = 0; k < m; ++k)
        sys.q[k] =
            sys.r[static_cast<size_t>(col.manipulated[k] * n + 2 * col.nc)] * sys.enthalpy_scale / kSecondsPerHour;
    for (int iteration = 0;; ++iteration) {
        sys.evaluate(prof, true);
        residual = 0;
        for (double e : sys.r) residual = std::max(residual, std::fabs(e));
        for (size_t k = 0; k < m; ++k) {
            double g = 0;
            sys.specification_equation(col.specifications[k], g, grad);
            residual = std::max(residual, std::fabs(g));
        }
        const double norm = sys.norm(grad);
        if (!std::isfinite(residual)) residual = HUGE_VAL;
        if (residual < kTolerance) {
            Result res;
            res.iterations = iteration;
            res.manipulated_duty = sys.q;
            return res;
        }
        if (iteration == 0) first_residual = residual;
        if (give_up_early && iteration == kStallIterations && !(residual < kStallFraction * first_residual)) {
            throw Stalled("DCOL: stalled");
        }
        auto no_convergence = [&](const std::string& why) {
            return Error("DCOL: no convergence after " + std::to_string(iteration) + " iterations, residual " +
                         api::str(residual) + " (scaled MESH and specification equations)" + why);
        };
        if (iteration >= col.iteration_limit || residual == HUGE_VAL) throw no_convergence("");

        // J dx = -r - sum_m dH/dq_m dq_m: one right-hand side for -r, one per duty.
        const size_t N = static_cast<size_t>(stages * n);
        std::fill(rhs.begin(), rhs.end(), 0.0);
        for (size_t i = 0; i < N; ++i) rhs[i] = -sys.r[i];
        for (size_t k = 0; k < m; ++k)
            rhs[(k + 1) * N + static_cast<size_t>(col.manipulated[k] * n + 2 * col.nc)] =
                kSecondsPerHour / sys.enthalpy_scale;
        if (relative_steps) sys.scale_flow_columns(prof);
        sys.jac.solve(rhs.data(), static_cast<int>(1 + m));
        for (size_t k = 0; k <= m && relative_steps; ++k)
            for (int j = 0; j < stages; ++j)
                for (int i = 0; i < col.nc; ++i) {
                    const size_t si = static_cast<size_t>(j * col.nc + i), at = k * N + static_cast<size_t>(j * n + i);
                    rhs[at] *= sys.column_scale(prof.v[si]);
                    rhs[at + static_cast<size_t>(col.nc)] *= sys.column_scale(prof.l[si]);
                }
        // The specifications close the border: grad . (X0 + sum X_k dq_k) = -g.
        double a[2][2] = {}, b[2] = {}, dq[2] = {};
        for (size_t k = 0; k < m; ++k) {
            double g = 0;
            const int s = sys.specification_equation(col.specifications[k], g, grad);
            b[k] = -g;
            for (int e = 0; e < n; ++e) {
                const size_t at = static_cast<size_t>(s * n + e);
                b[k] -= grad[static_cast<size_t>(e)] * rhs[at];
                for (size_t c = 0; c < m; ++c) a[k][c] += grad[static_cast<size_t>(e)] * rhs[(c + 1) * N + at];
            }
        }
        if (m == 1) {
            dq[0] = b[0] / a[0][0];
        } else if (m == 2) {
            const double det = a[0][0] * a[1][1] - a[0][1] * a[1][0];
            dq[0] = (b[0] * a[1][1] - a[0][1] * b[1]) / det;
            dq[1] = (a[0][0] * b[1] - a[1][0] * b[0]) / det;
        }
        for (size_t k = 0; k < m; ++k)
            for (size_t i = 0; i < N; ++i) rhs[i] += rhs[(k + 1) * N + i] * dq[k];
        // A singular system gives no step: a failure of the method, not a
        // profile of NaN for the stages to evaluate.
        const auto finite = [](double x) { return std::isfinite(x); };
        if (!std::all_of(rhs.begin(), rhs.begin() + static_cast<std::ptrdiff_t>(N), finite) ||
            !std::all_of(dq, dq + m, finite))
            throw no_convergence(": the Newton step is not finite");

        // Damping: a bounded temperature step, flows kept positive, and
        // halving until the residual falls (or the step is small).
        double alpha = 1;
        for (int j = 0; j < stages; ++j) {
            const double dt = std::fabs(rhs[static_cast<size_t>(j * n + 2 * col.nc)]);
            if (dt * alpha > kMaxTemperatureStep) alpha = kMaxTemperatureStep / dt;
        }
        const Profile start = prof;
        const std::vector<double> q_start = sys.q;
        const double norm_start = norm;
        for (int halving = 0;; ++halving) {
            for (size_t k = 0; k < m; ++k) sys.q[k] = q_start[k] + alpha * dq[k];
            for (int j = 0; j < stages; ++j) {
                const size_t sj = static_cast<size_t>(j), base = static_cast<size_t>(j * n);
                for (int i = 0; i < col.nc; ++i) {
                    const size_t si = sj * static_cast<size_t>(col.nc) + static_cast<size_t>(i);
                    prof.v[si] = positive_step(start.v[si], start.v[si] + alpha * rhs[base + static_cast<size_t>(i)]);
                    prof.l[si] =
                        positive_step(start.l[si], start.l[si] + alpha * rhs[base + static_cast<size_t>(col.nc + i)]);
                }
                prof.t[sj] =
                    std::clamp(start.t[sj] + alpha * rhs[base + static_cast<size_t>(2 * col.nc)], 60.0, 2500.0);
            }
            if (halving == kMaxHalvings) break;
            sys.evaluate(prof, false);
            const double trial = sys.norm(grad);
            if (trial < norm_start * (1 - 1e-4 * alpha)) break;
            alpha /= 2;
        }
    }
}

}  // namespace

// Newton's method from the profile as given. Where it fails and stages
// below the condenser and above the bottom have efficiencies above 0.3:
// Newton's method from the estimate again with relative steps (unless the
// first attempt stalled from the start), then a continuation in the
// Murphree efficiency: the column solved with each such efficiency at most
// 0.3, then at most 0.3 more each time (as given at the last), each from
// the last solution; a step that fails is halved, down to 0.05. A low
// efficiency mixes each stage's vapour with the one's below, so that the
// traces' profiles are mild; a wide-boiling feed on a long column of
// equilibrium stages has traces falling by orders of magnitude per stage,
// which the first steps from the estimate do not reach. Attempts that a
// later one may take over are given up once they stall.
//
// The later attempts' steps are relative: the flows' columns are scaled by
// the flows, so that the elimination finds the traces' steps to their own
// precision (unscaled, a trace's step is lost in the rounding of the large
// flows, and the residuals stall near 1e-10). The first attempt keeps the
// absolute steps, on which the other columns' paths were made.
Result solve(const Column& col, Profile& prof) {
    constexpr double kFirstLimit = 0.3, kIncrement = 0.3, kSmallestIncrement = 0.05;
    const int top = col.condenser == Condenser::none ? 0 : 1;
    double highest = 0;
    for (int j = top; j + 1 < col.stages; ++j) highest = std::max(highest, col.efficiency[static_cast<size_t>(j)]);
    const bool continuation = highest > kFirstLimit;
    const Profile estimate = prof;
    bool stalled = false;
    try {
        return newton(col, prof, false, continuation);
    } catch (const Stalled&) {
        stalled = true;
    } catch (const Error&) {
        if (!continuation) throw;
    }
    Profile trial = estimate;
    if (!stalled) {
        try {
            const Result direct = newton(col, trial, true, true);
            prof = trial;
            return direct;
        } catch (const Error&) {
            trial = estimate;  // the continuation takes over
        }
    }
    Result total;
    try {
        Column stepped = col;
        auto limit_to = [&](double limit) {
            for (int j = top; j + 1 < col.stages; ++j) {
                const size_t sj = static_cast<size_t>(j);
                stepped.efficiency[sj] = std::min(col.efficiency[sj], limit);
            }
        };
        limit_to(kFirstLimit);
        total.iterations += newton(stepped, trial, true).iterations;
        for (double reached = kFirstLimit, increment = kIncrement; reached < highest;) {
            const double next = std::min(reached + increment, highest);
            limit_to(next);
            Profile from = trial;
            try {
                const Result step = newton(stepped, from, true, true);
                total.iterations += step.iterations;
                total.manipulated_duty = step.manipulated_duty;
                trial = from;
                reached = next;
            } catch (const Error&) {
                increment /= 2;
                if (increment < kSmallestIncrement) throw;
            }
        }
    } catch (const Error&) {
        // The failure reported is that of Newton's method from the estimate,
        // run to its iteration limit.
        prof = estimate;
        return newton(col, prof, false);
    }
    prof = trial;
    return total;
}

}  // namespace thl::column
