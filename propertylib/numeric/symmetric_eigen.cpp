#include "propertylib/numeric/symmetric_eigen.h"

#include <algorithm>
#include <cmath>

namespace thl::numeric {

double lowest_eigenpair(SymmetricMatrix& a, int m, double* u, double hint) {
    double d[kMaxComponents] = {}, e[kMaxComponents] = {};
    static thread_local SymmetricMatrix w;  // reflection k in w[k][k+1..m-1], unit length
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

}  // namespace thl::numeric
