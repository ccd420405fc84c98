#include "propertylib/peng_robinson.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace thl {
namespace {

constexpr double sqrt2 = 1.4142135623730951;

// Real roots of z^3 + c2 z^2 + c1 z + c0, ascending; returns their count (1 or 3).
int cubic_roots(double c2, double c1, double c0, double* roots) {
    const double q = (c2 * c2 - 3 * c1) / 9;
    const double r = (2 * c2 * c2 * c2 - 9 * c2 * c1 + 27 * c0) / 54;
    int n;
    if (r * r < q * q * q) {
        const double theta = std::acos(std::clamp(r / std::sqrt(q * q * q), -1.0, 1.0));
        const double f = -2 * std::sqrt(q);
        roots[0] = f * std::cos(theta / 3) - c2 / 3;
        roots[1] = f * std::cos((theta + 2 * std::numbers::pi) / 3) - c2 / 3;
        roots[2] = f * std::cos((theta - 2 * std::numbers::pi) / 3) - c2 / 3;
        std::sort(roots, roots + 3);
        n = 3;
    } else {
        const double a = -std::copysign(std::cbrt(std::fabs(r) + std::sqrt(r * r - q * q * q)), r);
        const double b = a == 0 ? 0 : q / a;
        roots[0] = a + b - c2 / 3;
        n = 1;
    }
    // Newton polishing: the closed forms lose digits when roots nearly coincide.
    for (int k = 0; k < n; ++k) {
        double z = roots[k];
        for (int it = 0; it < 3; ++it) {
            const double f = ((z + c2) * z + c1) * z + c0;
            const double df = (3 * z + 2 * c2) * z + c1;
            if (df == 0) break;
            z -= f / df;
        }
        roots[k] = z;
    }
    return n;
}

}  // namespace

void PengRobinson::setup(int nc, const Component* const* components, const double (*kij)[kMaxComponents]) {
    nc_ = nc;
    for (int i = 0; i < nc; ++i) {
        const Component& c = *components[i];
        comp_[i] = &c;
        const double rt = kGasConstant * c.tc;
        ac_[i] = 0.457235528921382 * rt * rt / c.pc;  // the paper's 0.45724 and 0.07780 to full precision
        b_[i] = 0.0777960739038885 * rt / c.pc;
        kappa_[i] = 0.37464 + (1.54226 - 0.26992 * c.omega) * c.omega;
        for (int j = 0; j < nc; ++j) m_[i][j] = 1 - kij[i][j];
    }
    t_ = -1;
}

void PengRobinson::set_temperature(double t) {
    if (t == t_) return;
    t_ = t;
    for (int i = 0; i < nc_; ++i) {
        // sqrt(a_i) = sqrt(ac) (1 + kappa (1 - sqrt(T/Tc))) is linear in sqrt(T).
        const double tc = comp_[i]->tc;
        const double sac = std::sqrt(ac_[i]);
        const double u = std::sqrt(t / tc);
        s_[i] = sac * (1 + kappa_[i] * (1 - u));
        ds_[i] = -sac * kappa_[i] / (2 * std::sqrt(t * tc));
        d2s_[i] = sac * kappa_[i] / (4 * t * std::sqrt(t * tc));
    }
}

PhaseState PengRobinson::evaluate(const double* x, double p, Root root, double* lnphi) const {
    PhaseState s;
    s.t = t_;
    s.p = p;
    double q[kMaxComponents];  // sum_j m_ij x_j s_j
    double a = 0, da = 0, d2a = 0, b = 0;
    for (int i = 0; i < nc_; ++i) {
        double qi = 0, ri = 0;
        for (int j = 0; j < nc_; ++j) {
            qi += m_[i][j] * x[j] * s_[j];
            ri += m_[i][j] * x[j] * ds_[j];
        }
        q[i] = qi;
        a += x[i] * s_[i] * qi;
        da += 2 * x[i] * ds_[i] * qi;
        d2a += 2 * x[i] * (d2s_[i] * qi + ds_[i] * ri);
        b += x[i] * b_[i];
    }
    s.a = a;
    s.da = da;
    s.d2a = d2a;
    s.b = b;

    const double rt = kGasConstant * t_;
    const double A = a * p / (rt * rt);
    const double B = b * p / rt;
    double roots[3];
    const int n = cubic_roots(-(1 - B), A - 3 * B * B - 2 * B, -(A * B - B * B - B * B * B), roots);
    double zmax = roots[n - 1];
    double zmin = zmax;
    for (int k = 0; k < n; ++k)
        if (roots[k] > B) {
            zmin = roots[k];
            break;
        }
    s.three_roots = n == 3 && zmin < zmax;
    auto log_ratio = [B](double z) { return std::log((z + (1 + sqrt2) * B) / (z + (1 - sqrt2) * B)); };
    const double c = A / (2 * sqrt2 * B);
    double z = zmax;
    if (root == Root::liquid) {
        z = zmin;
    } else if (root == Root::stable && s.three_roots) {
        // Lower reduced Gibbs energy G_res/RT = z - 1 - ln(z - B) - c ln(...).
        auto g = [&](double zz) { return zz - 1 - std::log(zz - B) - c * log_ratio(zz); };
        if (g(zmin) < g(zmax)) z = zmin;
    }
    s.z = z;
    s.largest_root = z == zmax;
    s.v = z * rt / p;

    if (lnphi) {
        const double l = log_ratio(z);
        const double lzb = std::log(z - B);
        for (int i = 0; i < nc_; ++i) {
            const double bi = b_[i] / b;
            lnphi[i] = bi * (z - 1) - lzb - c * (2 * s_[i] * q[i] / a - bi) * l;
        }
    }
    return s;
}

double PengRobinson::log_term(const PhaseState& s) const {
    return std::log((s.v + (1 + sqrt2) * s.b) / (s.v + (1 - sqrt2) * s.b));
}

double PengRobinson::enthalpy_departure(const PhaseState& s) const {
    return kGasConstant * s.t * (s.z - 1) + (s.t * s.da - s.a) / (2 * sqrt2 * s.b) * log_term(s);
}

double PengRobinson::entropy_departure(const PhaseState& s) const {
    const double B = s.b * s.p / (kGasConstant * s.t);
    return kGasConstant * std::log(s.z - B) + s.da / (2 * sqrt2 * s.b) * log_term(s);
}

double PengRobinson::cv_departure(const PhaseState& s) const { return s.t * s.d2a / (2 * sqrt2 * s.b) * log_term(s); }

double PengRobinson::dp_dt(const PhaseState& s) const {
    const double v = s.v, b = s.b;
    return kGasConstant / (v - b) - s.da / (v * v + 2 * b * v - b * b);
}

double PengRobinson::dp_dv(const PhaseState& s) const {
    const double v = s.v, b = s.b;
    const double d = v * v + 2 * b * v - b * b;
    return -kGasConstant * s.t / ((v - b) * (v - b)) + 2 * s.a * (v + b) / (d * d);
}

double PengRobinson::ideal_enthalpy(const double* x, double t) const {
    double h = 0;
    for (int i = 0; i < nc_; ++i) h += x[i] * ideal_gas_enthalpy(*comp_[i], kReferenceTemperature, t);
    return h;
}

double PengRobinson::ideal_entropy(const double* x, double t, double p) const {
    double s = -kGasConstant * std::log(p / kReferencePressure);
    for (int i = 0; i < nc_; ++i) {
        if (x[i] <= 0) continue;
        s += x[i] * (ideal_gas_entropy(*comp_[i], kReferenceTemperature, t) - kGasConstant * std::log(x[i]));
    }
    return s;
}

double PengRobinson::ideal_cp(const double* x, double t) const {
    double cp = 0;
    for (int i = 0; i < nc_; ++i) cp += x[i] * ideal_gas_cp(*comp_[i], t);
    return cp;
}

double PengRobinson::enthalpy(const double* x, const PhaseState& s) const {
    return ideal_enthalpy(x, s.t) + enthalpy_departure(s);
}

double PengRobinson::entropy(const double* x, const PhaseState& s) const {
    return ideal_entropy(x, s.t, s.p) + entropy_departure(s);
}

double PengRobinson::cv(const double* x, const PhaseState& s) const {
    return ideal_cp(x, s.t) - kGasConstant + cv_departure(s);
}

double PengRobinson::cp(const double* x, const PhaseState& s) const {
    const double dpdt = dp_dt(s);
    return cv(x, s) - s.t * dpdt * dpdt / dp_dv(s);
}

double PengRobinson::saturation_pressure(const Component& c, double t) {
    if (!(t > 0) || t >= c.tc) return std::numeric_limits<double>::quiet_NaN();
    PengRobinson eos;
    const Component* list[1] = {&c};
    const double kij[1][kMaxComponents] = {};
    eos.setup(1, list, kij);
    eos.set_temperature(t);
    const double x[1] = {1.0};
    // Newton's method in ln P from Wilson's estimate: for a pure component
    // d ln(phi_L / phi_V) / d ln P = Z_L - Z_V.
    double p = c.pc * std::exp(5.373 * (1 + c.omega) * (1 - c.tc / t));
    for (int it = 0; it < 200; ++it) {
        double lv, ll;
        const PhaseState sv = eos.evaluate(x, p, Root::vapour, &lv);
        if (!sv.three_roots) {
            // One root only: move P toward the region where both roots exist.
            p *= sv.z > 0.3 ? 1.1 : 0.9;
            continue;
        }
        const PhaseState sl = eos.evaluate(x, p, Root::liquid, &ll);
        const double step = std::clamp((ll - lv) / (sv.z - sl.z), -0.5, 0.5);
        p *= std::exp(step);
        if (std::fabs(step) < 1e-13) return p;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace thl
