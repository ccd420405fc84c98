#include "propertylib/flash.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace thl {
namespace {

constexpr double t_min = 10, t_max = 3000;  // K, search range of the temperature solvers
constexpr double p_min = 1, p_max = 1e9;    // Pa

std::string at(double t, double p) {
    char text[96];
    std::snprintf(text, sizeof text, "T = %.6g K, P = %.6g Pa", t, p);
    return text;
}

double wilson_ln_k(const Component& c, double t, double p) {
    return std::log(c.pc / p) + 5.373 * (1 + c.omega) * (1 - c.tc / t);
}

// Vapour fraction solving sum z_i (K_i - 1) / (1 + beta (K_i - 1)) = 0 between
// the asymptotes, so that it may fall outside [0, 1] (negative flash); 0 or 1
// when every K is on one side of 1.
double rachford_rice(int nc, const double* z, const double* k, double guess) {
    double kmin = std::numeric_limits<double>::infinity(), kmax = 0;
    for (int i = 0; i < nc; ++i)
        if (z[i] > 0) {
            kmin = std::min(kmin, k[i]);
            kmax = std::max(kmax, k[i]);
        }
    if (kmax <= 1) return 0;
    if (kmin >= 1) return 1;
    double lo = 1 / (1 - kmax), hi = 1 / (1 - kmin);
    const double margin = 1e-12 * (hi - lo);
    lo += margin;
    hi -= margin;
    double beta = std::clamp(guess, lo, hi);
    for (int it = 0; it < 100; ++it) {
        double f = 0, df = 0;
        for (int i = 0; i < nc; ++i) {
            if (z[i] <= 0) continue;
            const double km = k[i] - 1;
            const double d = 1 / (1 + beta * km);
            f += z[i] * km * d;
            df -= z[i] * km * km * d * d;
        }
        // f decreases in beta: keep the bracket and fall back to bisection.
        if (f > 0)
            lo = beta;
        else
            hi = beta;
        double next = beta - f / df;
        if (!(next > lo && next < hi)) next = (lo + hi) / 2;
        if (std::fabs(next - beta) < 1e-15) return next;
        beta = next;
    }
    return beta;
}

void split(int nc, const double* z, const double* k, double beta, double* x, double* y) {
    double sx = 0, sy = 0;
    for (int i = 0; i < nc; ++i) {
        x[i] = z[i] / (1 + beta * (k[i] - 1));
        y[i] = k[i] * x[i];
        sx += x[i];
        sy += y[i];
    }
    for (int i = 0; i < nc; ++i) {
        x[i] /= sx;
        y[i] /= sy;
    }
}

// The one phase-label rule of the model (eos/phase_kind.h).
bool vapour_like(const PengRobinson& eos, const double* x, const PhaseState& s) {
    return classify_phase(eos, s, x) == PhaseKind::vapour;
}

Equilibrium single_phase(const PengRobinson& eos, const double* z, const PhaseState& s) {
    Equilibrium e;
    e.t = s.t;
    e.p = s.p;
    Phase& ph = e.phase[vapour_like(eos, z, s) ? 0 : 1];
    ph.present = true;
    ph.fraction = 1;
    std::copy(z, z + eos.size(), ph.x.begin());
    ph.state = s;
    return e;
}

// Michelsen's tangent-plane test from Wilson-based vapour- and liquid-like
// trial phases, by successive substitution. Returns false when the feed is
// stable; otherwise true with K-values from the most unstable trial.
bool unstable(const PengRobinson& eos, const double* z, double p, const double* lnphi_z, double* k_out) {
    const int nc = eos.size();
    Vector d{}, lnk{}, w{}, big_w{}, lnphi{};
    const double t = eos.evaluate(z, p, Root::stable, nullptr).t;
    for (int i = 0; i < nc; ++i) {
        d[i] = z[i] > 0 ? std::log(z[i]) + lnphi_z[i] : 0;
        lnk[i] = wilson_ln_k(eos.component(i), t, p);
    }
    double best_tm = -1e-8;
    bool found = false;
    for (int trial = 0; trial < 2; ++trial) {
        const double sign = trial == 0 ? 1 : -1;  // vapour-like, then liquid-like
        for (int i = 0; i < nc; ++i) big_w[i] = z[i] > 0 ? z[i] * std::exp(sign * lnk[i]) : 0;
        double tm = 0;
        bool trivial = false;
        for (int it = 0; it < 400; ++it) {
            double sum = 0;
            for (int i = 0; i < nc; ++i) sum += big_w[i];
            for (int i = 0; i < nc; ++i) w[i] = big_w[i] / sum;
            eos.evaluate(w.data(), p, Root::stable, lnphi.data());
            // Modified tangent-plane distance; it decreases along the iteration.
            tm = 1;
            double change = 0, distance = 0;
            for (int i = 0; i < nc; ++i) {
                if (z[i] <= 0) continue;
                const double lw = std::log(big_w[i]);
                tm += big_w[i] * (lw + lnphi[i] - d[i] - 1);
                const double next = d[i] - lnphi[i];
                change += (next - lw) * (next - lw);
                distance += std::pow(std::log(w[i] / z[i]), 2);
                big_w[i] = std::exp(next);
            }
            if (distance < 1e-8) {
                trivial = true;
                break;
            }
            if (change < 1e-20 || tm < -1e-3) break;
        }
        if (!trivial && tm < best_tm) {
            best_tm = tm;
            found = true;
            for (int i = 0; i < nc; ++i) k_out[i] = z[i] > 0 ? std::pow(w[i] / z[i], sign) : std::exp(sign * lnk[i]);
        }
    }
    return found;
}

}  // namespace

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

namespace {

// Temperature where property(flash_tp(T)) equals target; the property grows with T.
template <typename Property>
Equilibrium flash_at_property(PengRobinson& eos, const double* z, double p, double target, double t_guess,
                              Property property, const char* what) {
    if (!std::isfinite(target)) throw Error(std::string("flash needs a finite ") + what);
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

namespace {

// Equilibrium at vapour fraction beta in the variables X = (ln K_i, ln T, ln P):
// nc equal-fugacity equations, the material balance sum(y - x) = 0, and one
// specified variable X[spec] = value. Newton's method with a Jacobian by
// forward differences.
class LineSolver {
public:
    LineSolver(PengRobinson& eos, const double* z, double beta) : eos_(eos), z_(z), beta_(beta), n_(eos.size() + 2) {}

    int size() const { return n_; }

    // Returns the number of iterations, or -1 when Newton's method failed.
    int solve(double* x_var, int spec, double value) {
        x_var[spec] = value;
        double f[kMaxComponents + 2], dx[kMaxComponents + 2];
        for (int it = 1; it <= 40; ++it) {
            if (!jacobian(x_var, spec, f)) return -1;
            for (int i = 0; i < n_; ++i) dx[i] = -f[i];
            if (!solve_linear(dx)) return -1;
            double max_k = 0, max_tp = 0, size = 0;
            for (int i = 0; i < n_ - 2; ++i) max_k = std::max(max_k, std::fabs(dx[i]));
            max_tp = std::max(std::fabs(dx[n_ - 2]), std::fabs(dx[n_ - 1]));
            const double scale = std::min({1.0, 0.25 / std::max(max_tp, 1e-300), 2.0 / std::max(max_k, 1e-300)});
            for (int i = 0; i < n_; ++i) {
                x_var[i] += scale * dx[i];
                size = std::max(size, std::fabs(dx[i]));
            }
            if (!std::isfinite(size)) return -1;
            if (size < 1e-10) return it;
        }
        return -1;
    }

    // dX/dS along the line at a solution, for the specification spec.
    bool tangent(const double* x_var, int spec, double* dx) {
        double f[kMaxComponents + 2];
        if (!jacobian(x_var, spec, f)) return false;
        for (int i = 0; i < n_; ++i) dx[i] = i == n_ - 1 ? 1 : 0;
        return solve_linear(dx);
    }

    // Phases of a solution: vapour y (fraction beta), liquid x.
    Equilibrium equilibrium(const double* x_var) {
        const int nc = eos_.size();
        Equilibrium e;
        e.t = std::exp(x_var[nc]);
        e.p = std::exp(x_var[nc + 1]);
        double k[kMaxComponents];
        for (int i = 0; i < nc; ++i) k[i] = std::exp(x_var[i]);
        Phase& v = e.phase[0];
        Phase& l = e.phase[1];
        split(nc, z_, k, beta_, l.x.data(), v.x.data());
        eos_.set_temperature(e.t);
        v.state = eos_.evaluate(v.x.data(), e.p, Root::vapour, nullptr);
        l.state = eos_.evaluate(l.x.data(), e.p, Root::liquid, nullptr);
        v.present = l.present = true;
        v.fraction = beta_;
        l.fraction = 1 - beta_;
        return e;
    }

private:
    bool residual(const double* x_var, double* f) {
        const int nc = eos_.size();
        const double t = std::exp(x_var[nc]), p = std::exp(x_var[nc + 1]);
        if (!(t > 1 && t < 1e4 && p > 1e-3 && p < 1e10)) return false;
        double k[kMaxComponents], x[kMaxComponents], y[kMaxComponents], lx[kMaxComponents], ly[kMaxComponents];
        double balance = 0;
        for (int i = 0; i < nc; ++i) {
            k[i] = std::exp(x_var[i]);
            const double xi = z_[i] / (1 + beta_ * (k[i] - 1));
            balance += (k[i] - 1) * xi;
        }
        split(nc, z_, k, beta_, x, y);
        eos_.set_temperature(t);
        eos_.evaluate(x, p, Root::liquid, lx);
        eos_.evaluate(y, p, Root::vapour, ly);
        for (int i = 0; i < nc; ++i) f[i] = x_var[i] + ly[i] - lx[i];
        f[nc] = balance;
        for (int i = 0; i < nc + 1; ++i)
            if (!std::isfinite(f[i])) return false;
        return true;
    }

    bool jacobian(const double* x_var, int spec, double* f) {
        double shifted[kMaxComponents + 2], g[kMaxComponents + 2];
        if (!residual(x_var, f)) return false;
        std::copy(x_var, x_var + n_, shifted);
        for (int j = 0; j < n_; ++j) {
            const double h = 1e-7;
            shifted[j] += h;
            if (!residual(shifted, g)) return false;
            shifted[j] = x_var[j];
            for (int i = 0; i < n_ - 1; ++i) jac_[i][j] = (g[i] - f[i]) / h;
        }
        for (int j = 0; j < n_; ++j) jac_[n_ - 1][j] = j == spec ? 1 : 0;
        f[n_ - 1] = 0;  // the specification holds exactly
        return true;
    }

    // Gaussian elimination with partial pivoting on a copy of the Jacobian.
    bool solve_linear(double* rhs) {
        double a[kMaxComponents + 2][kMaxComponents + 2];
        for (int i = 0; i < n_; ++i) std::copy(jac_[i], jac_[i] + n_, a[i]);
        for (int c = 0; c < n_; ++c) {
            int pivot = c;
            for (int r = c + 1; r < n_; ++r)
                if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
            if (a[pivot][c] == 0) return false;
            std::swap(a[c], a[pivot]);
            std::swap(rhs[c], rhs[pivot]);
            for (int r = c + 1; r < n_; ++r) {
                const double m = a[r][c] / a[c][c];
                for (int k = c; k < n_; ++k) a[r][k] -= m * a[c][k];
                rhs[r] -= m * rhs[c];
            }
        }
        for (int c = n_ - 1; c >= 0; --c) {
            double s = rhs[c];
            for (int k = c + 1; k < n_; ++k) s -= a[c][k] * rhs[k];
            rhs[c] = s / a[c][c];
        }
        return true;
    }

    PengRobinson& eos_;
    const double* z_;
    double beta_;
    int n_;
    double jac_[kMaxComponents + 2][kMaxComponents + 2] = {};
};

// Root of the Wilson-K material balance in ln T (at fixed P) or ln P (at fixed T).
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

}  // namespace

Equilibrium point_at_pressure(PengRobinson& eos, const double* z, double p, double beta) {
    return point(eos, z, p, beta, true);
}

Equilibrium point_at_temperature(PengRobinson& eos, const double* z, double t, double beta) {
    return point(eos, z, t, beta, false);
}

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
