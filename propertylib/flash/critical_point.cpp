// Critical points of a feed by the criteria of Heidemann and Khalil (1980),
// in the form Michelsen and Heidemann (1981) gave them for cubic equations of
// state: at (T, V) and the feed's amounts n, the matrix
// M_ij = sqrt(n_i n_j) d ln f_i / d n_j (at constant T, V) has a zero lowest
// eigenvalue, and the cubic form of ln f along its eigenvector vanishes.
// The stability limit (lowest eigenvalue zero) is solved for T at each
// packing fraction b/V of a scan; critical points are where the cubic form
// changes sign along it, each then solved to full precision.
#include <algorithm>
#include <cmath>
#include <limits>

#include "propertylib/flash/common.h"
#include "propertylib/flash/saturation.h"
#include "propertylib/numeric/math.h"

namespace thl {

using namespace detail;

namespace {

using Matrix = double[kMaxComponents][kMaxComponents];

// The lowest eigenvalue of the symmetric m x m matrix a (overwritten) and its
// unit eigenvector: Householder reduction to tridiagonal form, bisection on
// the Sturm sequence, inverse iteration, and the reflections applied back.
double lowest_eigenpair(Matrix& a, int m, double* u, double hint) {
    double d[kMaxComponents] = {}, e[kMaxComponents] = {};
    static thread_local Matrix w;  // reflection k in w[k][k+1..m-1], unit length
    for (int k = 0; k + 2 < m; ++k) {
        double norm = 0;
        for (int i = k + 1; i < m; ++i) norm += a[i][k] * a[i][k];
        norm = std::sqrt(norm);
        const double alpha = a[k + 1][k] > 0 ? -norm : norm;
        double* v = w[k];
        double vv = 0;
        for (int i = k + 1; i < m; ++i) v[i] = a[i][k];
        v[k + 1] -= alpha;
        for (int i = k + 1; i < m; ++i) vv += v[i] * v[i];
        e[k] = alpha;
        if (vv == 0) continue;  // already tridiagonal in this column
        const double scale = 1 / std::sqrt(vv);
        for (int i = k + 1; i < m; ++i) v[i] *= scale;
        // S <- H S H with H = I - 2 v v^T: S - v q^T - q v^T, q = 2 S v - 2 (v.S v) v.
        double p[kMaxComponents], vp = 0;
        for (int i = k + 1; i < m; ++i) {
            double s = 0;
            for (int j = k + 1; j < m; ++j) s += a[i][j] * v[j];
            p[i] = s;
            vp += v[i] * s;
        }
        for (int i = k + 1; i < m; ++i) p[i] = 2 * p[i] - 2 * vp * v[i];
        for (int i = k + 1; i < m; ++i)
            for (int j = k + 1; j < m; ++j) a[i][j] -= v[i] * p[j] + p[i] * v[j];
    }
    for (int k = 0; k < m; ++k) d[k] = a[k][k];
    if (m >= 2) e[m - 2] = a[m - 1][m - 2];
    // Gershgorin bounds, then bisection on the count of eigenvalues below x.
    double lo = d[0], hi = d[0];
    for (int k = 0; k < m; ++k) {
        const double r = (k > 0 ? std::fabs(e[k - 1]) : 0) + (k + 1 < m ? std::fabs(e[k]) : 0);
        lo = std::min(lo, d[k] - r);
        hi = std::max(hi, d[k] + r);
    }
    const double tiny = 1e-300;
    auto below = [&](double x) {
        int count = 0;
        double q = d[0] - x;
        for (int k = 0;; ++k) {
            if (q < 0) ++count;
            if (k + 1 == m) break;
            if (std::fabs(q) < tiny) q = q < 0 ? -tiny : tiny;
            q = d[k + 1] - x - e[k] * e[k] / q;
        }
        return count;
    };
    // Bisection brackets the lowest eigenvalue to 1e-4 only: each step is a
    // chain of m divisions. Inverse iteration shifted to the bracket's lower
    // end, below every eigenvalue, then gains the rest, and the Rayleigh
    // quotient gives the eigenvalue to the square of its vector's error.
    const double width = 1e-4 * std::max(1.0, std::fabs(lo) + std::fabs(hi));
    // The last eigenvalue of a point close by (where Newton's method on the
    // limit drives it to zero) brackets it in two counts where that holds:
    // none below the lower end, one below the upper.
    const double reach = 2 * std::fabs(hint) + width;
    if (std::isfinite(hint) && hint - reach > lo && hint + reach < hi && below(hint - reach) == 0 &&
        below(hint + reach) >= 1) {
        lo = hint - reach;
        hi = hint + reach;
    }
    for (int it = 0; it < 200 && hi - lo > width; ++it) {
        const double mid = (lo + hi) / 2;
        (below(mid) >= 1 ? hi : lo) = mid;
    }
    const double shift = lo - 1e-13 * std::max(1.0, std::fabs(lo));
    double y[kMaxComponents];
    for (int k = 0; k < m; ++k) y[k] = 1;
    for (int pass = 0; pass < 4; ++pass) {
        // Thomas algorithm on (T - shift I) x = y, pivots kept off zero.
        double c[kMaxComponents], r[kMaxComponents];
        double piv = d[0] - shift;
        if (std::fabs(piv) < tiny) piv = tiny;
        c[0] = m > 1 ? e[0] / piv : 0;
        r[0] = y[0] / piv;
        for (int k = 1; k < m; ++k) {
            piv = d[k] - shift - e[k - 1] * c[k - 1];
            if (std::fabs(piv) < tiny) piv = tiny;
            c[k] = k + 1 < m ? e[k] / piv : 0;
            r[k] = (y[k] - e[k - 1] * r[k - 1]) / piv;
        }
        for (int k = m - 2; k >= 0; --k) r[k] -= c[k] * r[k + 1];
        double norm = 0;
        for (int k = 0; k < m; ++k) norm += r[k] * r[k];
        norm = std::sqrt(norm);
        for (int k = 0; k < m; ++k) y[k] = r[k] / norm;
    }
    double lambda = 0;
    for (int k = 0; k < m; ++k) {
        double ty = d[k] * y[k];
        if (k > 0) ty += e[k - 1] * y[k - 1];
        if (k + 1 < m) ty += e[k] * y[k + 1];
        lambda += y[k] * ty;
    }
    // u = H_0 H_1 ... y.
    for (int k = m - 3; k >= 0; --k) {
        const double* v = w[k];
        double vy = 0;
        for (int i = k + 1; i < m; ++i) vy += v[i] * y[i];
        for (int i = k + 1; i < m; ++i) y[i] -= 2 * vy * v[i];
    }
    std::copy(y, y + m, u);
    return lambda;
}

// The stability limit and the cubic form at one (T, V).
struct Stability {
    double lambda = 0;      // lowest eigenvalue of M
    double dlambda_dt = 0;  // its T derivative, at the eigenvector fixed
    double cubic = 0;       // cubic form of ln f along the eigenvector
    double u[kMaxComponents] = {};
};

class CriticalSolver {
public:
    CriticalSolver(PengRobinson& eos, const double* z) : eos_(eos) {
        for (int i = 0; i < eos.size(); ++i)
            if (z[i] > 0) {
                index_[m_] = i;
                z_[m_] = z[i];
                root_z_[m_] = std::sqrt(z[i]);
                ++m_;
            }
        for (int k = 0; k < m_; ++k) b_ += z_[k] * eos.covolume(index_[k]);
    }

    double covolume() const { return b_; }

    // False where V is not above the covolume or the numbers are not finite.
    // The eigenvector's sign follows `previous` (or points toward higher
    // density when null), so that the cubic form changes sign only at a root.
    bool evaluate(double t, double v, const double* previous, Stability& out) {
        if (!(v > b_) || !(t > 0)) return false;
        eos_.set_temperature(t);
        double b[kMaxComponents], s[kMaxComponents], ds[kMaxComponents], di[kMaxComponents], ddi[kMaxComponents];
        for (int k = 0; k < m_; ++k) {
            b[k] = eos_.covolume(index_[k]);
            s[k] = eos_.sqrt_attraction(index_[k]);
            ds[k] = eos_.sqrt_attraction_dt(index_[k]);
        }
        double d = 0, dd = 0;
        for (int k = 0; k < m_; ++k) {
            double sum = 0, dsum = 0;
            for (int l = 0; l < m_; ++l) {
                const double f = eos_.attraction_factor(index_[k], index_[l]);
                sum += f * s[l] * z_[l];
                dsum += f * (ds[l] * s[k] + s[l] * ds[k]) * z_[l];
            }
            di[k] = 2 * s[k] * sum;
            ddi[k] = 2 * dsum;
            d += z_[k] * di[k] / 2;
            dd += z_[k] * ddi[k] / 2;
        }
        // B derivatives at constant V of g = ln(1 - B/V) and of
        // f = ln((V + d1 B) / (V + d2 B)) / (R B (d1 - d2)).
        const double delta1 = eos_.constants().delta1, delta2 = eos_.constants().delta2;
        const double vb = v - b_;
        const double g1 = -1 / vb, g2 = -1 / (vb * vb), g3 = -2 / (vb * vb * vb);
        const double w1 = v + delta1 * b_, w2 = v + delta2 * b_;
        const double l0 = math::log(w1 / w2), l1 = delta1 / w1 - delta2 / w2;
        const double l2 = -delta1 * delta1 / (w1 * w1) + delta2 * delta2 / (w2 * w2);
        const double l3 = 2 * delta1 * delta1 * delta1 / (w1 * w1 * w1) - 2 * delta2 * delta2 * delta2 / (w2 * w2 * w2);
        const double h0 = 1 / b_, h1 = -h0 * h0, h2 = -2 * h1 * h0, h3 = -3 * h2 * h0;
        const double c = 1 / (kGasConstant * (delta1 - delta2));
        const double f0 = c * l0 * h0, f1 = c * (l1 * h0 + l0 * h1), f2 = c * (l2 * h0 + 2 * l1 * h1 + l0 * h2);
        const double f3 = c * (l3 * h0 + 3 * l2 * h1 + 3 * l1 * h2 + l0 * h3);

        static thread_local Matrix a;
        for (int k = 0; k < m_; ++k)
            for (int l = 0; l <= k; ++l) {
                const double akl = eos_.attraction_factor(index_[k], index_[l]) * s[k] * s[l];
                const double fkl = -g1 * (b[k] + b[l]) - g2 * b[k] * b[l] -
                                   (2 * akl * f0 + f1 * (di[k] * b[l] + di[l] * b[k]) + d * f2 * b[k] * b[l]) / t;
                a[k][l] = a[l][k] = (k == l ? 1 : 0) + root_z_[k] * root_z_[l] * fkl;
            }
        double* u = out.u;
        out.lambda = lowest_eigenpair(a, m_, u, last_lambda_);
        last_lambda_ = out.lambda;
        double orientation = 0;
        for (int k = 0; k < m_; ++k) orientation += previous ? u[k] * previous[k] : u[k] * root_z_[k] * b[k];
        if (orientation < 0)
            for (int k = 0; k < m_; ++k) u[k] = -u[k];

        // The eigenvector in amounts, dn_k = u_k sqrt(n_k), and its contractions.
        double sum = 0, beta = 0, delta = 0, ddelta = 0, q = 0, dq = 0, ideal = 0, dn[kMaxComponents];
        for (int k = 0; k < m_; ++k) {
            dn[k] = u[k] * root_z_[k];
            sum += dn[k];
            beta += dn[k] * b[k];
            delta += dn[k] * di[k];
            ddelta += dn[k] * ddi[k];
            ideal += u[k] * u[k] * u[k] / root_z_[k];
        }
        for (int k = 0; k < m_; ++k)
            for (int l = 0; l < m_; ++l) {
                const double f = eos_.attraction_factor(index_[k], index_[l]) * dn[k] * dn[l];
                q += 2 * f * s[k] * s[l];
                dq += 2 * f * (ds[k] * s[l] + s[k] * ds[l]);
            }
        const double attractive = q * f0 + 2 * delta * f1 * beta + d * f2 * beta * beta;
        const double dattractive = dq * f0 + 2 * ddelta * f1 * beta + dd * f2 * beta * beta;
        out.dlambda_dt = -dattractive / t + attractive / (t * t);
        out.cubic = -ideal - 3 * g2 * sum * beta * beta - g3 * beta * beta * beta -
                    (3 * q * f1 * beta + 3 * delta * f2 * beta * beta + d * f3 * beta * beta * beta) / t;
        return std::isfinite(out.lambda) && std::isfinite(out.cubic) && std::isfinite(out.dlambda_dt);
    }

    // The temperature of the stability limit at V by Newton's method from t,
    // to a relative tolerance; false when there is none near.
    bool stability_limit(double v, double& t, const double* previous, Stability& out, double tolerance = 1e-11) {
        for (int it = 0; it < 40; ++it) {
            if (!evaluate(t, v, previous, out)) return false;
            double step = out.dlambda_dt > 0 ? -out.lambda / out.dlambda_dt : (out.lambda > 0 ? -0.2 : 0.2) * t;
            step = std::clamp(step, -0.25 * t, 0.25 * t);
            t += step;
            if (!(t > t_min && t < t_max)) return false;
            if (std::fabs(step) < tolerance * t) return tolerance < 1e-9 ? evaluate(t, v, previous, out) : true;
        }
        return false;
    }

    double pressure(double t, double v) {
        eos_.set_temperature(t);
        double a = 0;
        for (int k = 0; k < m_; ++k)
            for (int l = 0; l < m_; ++l)
                a += z_[k] * z_[l] * eos_.attraction_factor(index_[k], index_[l]) * eos_.sqrt_attraction(index_[k]) *
                     eos_.sqrt_attraction(index_[l]);
        return kGasConstant * t / (v - b_) - a / (v * v + 2 * b_ * v - b_ * b_);
    }

    int size() const { return m_; }

private:
    PengRobinson& eos_;
    int m_ = 0;
    int index_[kMaxComponents] = {};
    double z_[kMaxComponents] = {}, root_z_[kMaxComponents] = {};
    double b_ = 0;
    double last_lambda_ = std::numeric_limits<double>::quiet_NaN();  // of the last evaluation
};

// One point of the scan along the stability limit.
struct LimitPoint {
    bool found = false;
    double eta = 0, t = 0;
    Stability s;
};

}  // namespace

int critical_points(PengRobinson& eos, const double* z, CriticalPoint* out) {
    const int nc = eos.size();
    const int only = only_component(nc, z);
    if (only >= 0) {
        // The alpha functions equal 1 at Tc: the model's critical point is (Tc, Pc) itself.
        out[0] = {eos.component(only).tc, eos.component(only).pc};
        return 1;
    }
    // The criteria are written in the van der Waals rule's parts.
    if (!eos.van_der_waals_mixing())
        throw Error(
            "critical points are computed for the van der Waals mixing rule only: a binary of the stream "
            "takes the Huron-Vidal rule (putMB)");
    CriticalSolver solver(eos, z);
    const double b = solver.covolume();

    // The scan in packing fraction eta = b/V, outward from the pure
    // components' critical 0.253, each limit from its neighbour's.
    constexpr int kScan = 21;
    // The scan needs only the sign of the cubic form, which changes slowly
    // along the limit: each point's T to 1e-3 (the prediction from its
    // neighbours is mostly closer), then the points next to a sign change,
    // or near a zero, to 1e-6.
    constexpr double kScanTolerance = 1e-3, kSignTolerance = 1e-6;
    constexpr double eta_low = 0.05, eta_high = 0.75;
    LimitPoint scan[kScan];
    double t_start = 0;
    for (int i = 0; i < nc; ++i) t_start += z[i] * eos.component(i).tc;
    const int middle = static_cast<int>((0.253 - eta_low) / (eta_high - eta_low) * (kScan - 1) + 0.5);
    for (int dir : {-1, 1}) {
        const LimitPoint* last = nullptr;
        for (int k = dir < 0 ? middle : middle + 1; k >= 0 && k < kScan; k += dir) {
            LimitPoint& point = scan[k];
            point.eta = eta_low + (eta_high - eta_low) * k / (kScan - 1);
            const LimitPoint* from = last ? last : (dir > 0 && scan[middle].found ? &scan[middle] : nullptr);
            point.t = from ? from->t : t_start;
            // T is smooth along the limit: the neighbours found in a row on
            // this side (up to three) predict it by their polynomial.
            int known = 0;
            while (known < 3 && from == &scan[k - dir] && k - (known + 1) * dir >= 0 && k - (known + 1) * dir < kScan &&
                   scan[k - (known + 1) * dir].found)
                ++known;
            if (known >= 2) {
                double predicted = 0;
                for (int a = 1; a <= known; ++a) {
                    const LimitPoint& pa = scan[k - a * dir];
                    double weight = 1;
                    for (int c = 1; c <= known; ++c)
                        if (c != a) weight *= (point.eta - scan[k - c * dir].eta) / (pa.eta - scan[k - c * dir].eta);
                    predicted += weight * pa.t;
                }
                point.t = predicted;
            }
            point.found =
                solver.stability_limit(b / point.eta, point.t, from ? from->s.u : nullptr, point.s, kScanTolerance);
            if (!point.found && from) {
                // Lost on the way: try once from the feed's pseudo-critical temperature.
                point.t = t_start;
                point.found = solver.stability_limit(b / point.eta, point.t, from->s.u, point.s, kScanTolerance);
            }
            last = point.found ? &point : nullptr;
        }
    }

    double settled[kScan] = {};
    for (int k = 0; k < kScan; ++k) settled[k] = scan[k].s.cubic;
    for (int k = 0; k < kScan; ++k) {
        if (!scan[k].found) continue;
        const double c = settled[k];
        double variation = 0;
        bool changes = false;
        for (int other : {k - 1, k + 1})
            if (other >= 0 && other < kScan && scan[other].found) {
                variation = std::max(variation, std::fabs(settled[other] - c));
                changes = changes || (settled[other] < 0) != (c < 0);
            }
        if (!changes && std::fabs(c) >= 0.1 * variation) continue;
        LimitPoint& point = scan[k];
        Stability s = point.s;
        double t = point.t;
        if (solver.stability_limit(b / point.eta, t, point.s.u, s, kSignTolerance)) {
            point.t = t;
            point.s = s;
        }
    }
    int count = 0;
    for (int k = 0; k + 1 < kScan && count < kMaxCriticalPoints; ++k) {
        const LimitPoint &lo = scan[k], &hi = scan[k + 1];
        if (!lo.found || !hi.found || (lo.s.cubic < 0) == (hi.s.cubic < 0)) continue;
        // Illinois steps on the cubic form along the limit, in ln eta.
        double xa = math::log(lo.eta), xb = math::log(hi.eta), ca = lo.s.cubic, cb = hi.s.cubic;
        double ta = lo.t, tb = hi.t;
        LimitPoint best = lo;
        bool ok = true;
        int side = 0;
        double last_x = xa;
        for (int it = 0; it < 60; ++it) {
            const double x = xb - cb * (xb - xa) / (cb - ca);
            if (std::fabs(x - last_x) < 1e-12) break;
            last_x = x;
            double t = ta + (tb - ta) * (x - xa) / (xb - xa);
            Stability s;
            if (!solver.stability_limit(b / math::exp(x), t, best.s.u, s)) {
                ok = false;
                break;
            }
            best = {true, math::exp(x), t, s};
            if (s.cubic == 0) break;
            if ((s.cubic < 0) == (cb < 0)) {
                xb = x, cb = s.cubic, tb = t;
                if (side == -1) ca /= 2;
                side = -1;
            } else {
                xa = x, ca = s.cubic, ta = t;
                if (side == 1) cb /= 2;
                side = 1;
            }
        }
        if (!ok) continue;
        const double p = solver.pressure(best.t, b / best.eta);
        if (!(p > 0) || !std::isfinite(p)) continue;  // a limit at negative pressure is no state of the feed
        out[count++] = {best.t, p};
    }
    std::sort(out, out + count, [](const CriticalPoint& x, const CriticalPoint& y) { return x.t < y.t; });
    return count;
}

}  // namespace thl
