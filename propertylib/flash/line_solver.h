// Equilibrium of vapour fraction beta in the variables X = (ln K_i, ln T, ln P):
// nc equal-fugacity equations, the material balance sum(y - x) = 0, and one
// specified variable X[spec] = value, solved by Newton's method. The points of
// given phase fraction and the lines traced through them use it.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "propertylib/flash/common.h"

namespace thl::detail {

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
            // Components of zero amount follow the others: they neither limit nor end the iteration.
            for (int i = 0; i < n_ - 2; ++i)
                if (z_[i] > 0) max_k = std::max(max_k, std::fabs(dx[i]));
            max_tp = std::max(std::fabs(dx[n_ - 2]), std::fabs(dx[n_ - 1]));
            const double scale = std::min({1.0, 0.25 / std::max(max_tp, 1e-300), 2.0 / std::max(max_k, 1e-300)});
            for (int i = 0; i < n_; ++i) {
                x_var[i] += scale * dx[i];
                if (i >= n_ - 2 || z_[i] > 0) size = std::max(size, std::fabs(dx[i]));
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
double wilson_estimate(const PengRobinson& eos, const double* z, double beta, double fixed, bool solve_t);

// All |ln K| of the components present near zero: the trivial solution.
bool trivial(const double* x_var, const double* z, int nc);

std::string no_point_message(double beta, double fixed, bool solve_t);

// The point of vapour fraction beta at fixed P (solve_t) or fixed T, from
// Wilson's estimate; false when Newton's method fails or finds the trivial
// solution. x_var receives (ln K_i, ln T, ln P); components of zero amount
// keep the K-value of their fugacity coefficients.
bool solve_point(PengRobinson& eos, const double* z, double fixed, double beta, bool solve_t, double* x_var);

// Follows the line of vapour fraction beta from a solution `start`, first
// toward higher pressure, until the critical point, 1000 bar, a failed step or
// `visit` returning false; `visit` sees every step, from and to.
using StepVisitor = std::function<bool(const double* from, const double* to)>;
void trace(PengRobinson& eos, const double* z, double beta, const double* start, const StepVisitor& visit);

}  // namespace thl::detail
