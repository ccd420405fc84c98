// The van der Waals equation of state, written only against the model
// interface (eos/equation_of_state.h) and nowhere else: it shows that the
// solvers take any model that answers it. P = RT / (v - b) - a / v^2 with
// a_i = 27 (R Tc)^2 / (64 Pc), b_i = R Tc / (8 Pc), the one-fluid rule
// a = sum_ij x_i x_j sqrt(a_i a_j), b = sum_i x_i b_i, and a independent of
// T. In Michelsen and Mollerup's terms (ch. 3) its reduced residual
// Helmholtz energy is F = -n ln(1 - B/V) - D / (RTV), B = n b, D = n^2 a.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>

#include "propertylib/eos/equation_of_state.h"

namespace thl::testing {

class VanDerWaals final : public EquationOfState {
public:
    void setup(int nc, const Component* const* components) {
        set_components(nc, components);
        for (int i = 0; i < nc; ++i) {
            const double rtc = kGasConstant * components[i]->tc;
            sqrt_a_[i] = std::sqrt(27 * rtc * rtc / (64 * components[i]->pc));
            b_[i] = rtc / (8 * components[i]->pc);
        }
    }

    std::string name() const override { return "van der Waals"; }
    std::unique_ptr<EquationOfState> clone() const override { return std::make_unique<VanDerWaals>(*this); }
    void set_temperature(double t) override { t_ = t; }

    double pure_component_volume(int i, double t, double p, Root root) const override {
        const Component* list[1] = {&component(i)};
        VanDerWaals pure;
        pure.setup(1, list);
        pure.set_temperature(t);
        const double one[1] = {1.0};
        return pure.evaluate(one, p, root, nullptr).v;
    }

    PhaseState evaluate(const double* x, double p, Root root, double* lnphi) const override {
        const Mixture m = mix(x);
        const double rt = kGasConstant * t_;
        // P v^3 - (P b + RT) v^2 + a v - a b = 0, its real roots above b.
        double roots[3];
        const int count = cubic_roots(-(m.b + rt / p), m.a / p, -m.a * m.b / p, roots);
        int kept = 0;
        for (int k = 0; k < count; ++k)
            if (roots[k] > m.b) roots[kept++] = polish(m, p, roots[k]);
        PhaseState s;
        s.t = t_;
        s.p = p;
        s.terms.value[0] = m.b;
        s.terms.value[1] = m.a;
        if (kept == 0) {
            s.v = s.z = std::numeric_limits<double>::quiet_NaN();
            return s;
        }
        double v_small = roots[0], v_large = roots[0];
        for (int k = 1; k < kept; ++k) {
            v_small = std::min(v_small, roots[k]);
            v_large = std::max(v_large, roots[k]);
        }
        s.several_roots = v_small < v_large;
        double v = v_large;
        if (root == Root::liquid ||
            (root == Root::stable && s.several_roots && gibbs(m, p, v_small) < gibbs(m, p, v_large)))
            v = v_small;
        s.v = v;
        s.z = p * v / rt;
        s.largest_root = v == v_large;
        // The library's one rule (eos/phase_kind.h) on this model's pressure.
        PressureDerivatives d;
        const double vb = v - m.b;
        d.v = v;
        d.dp_dv = -rt / (vb * vb) + 2 * m.a / (v * v * v);
        d.d2p_dv2 = 2 * rt / (vb * vb * vb) - 6 * m.a / (v * v * v * v);
        d.dp_dt = kGasConstant / vb;
        d.d2p_dvdt = -kGasConstant / (vb * vb);
        s.kind = phase_kind(d, t_, pseudo_critical_temperature(size(), components(), x));
        if (lnphi)
            for (int i = 0; i < size(); ++i)
                lnphi[i] =
                    -std::log(1 - m.b / v) + b_[i] / (v - m.b) - 2 * attraction_with(x, i) / (rt * v) - std::log(s.z);
        return s;
    }

    void fugacity_derivatives(const double* x, const PhaseState& s, bool with_composition,
                              FugacityDerivatives& d) const override {
        const Mixture m = mix(x);
        const double v = s.v, t = s.t, rt = kGasConstant * t, vb = v - m.b;
        const double dp_dv_ = -rt / (vb * vb) + 2 * m.a / (v * v * v);
        const double dp_dt_ = kGasConstant / vb;
        d.dv_dp = 1 / dp_dv_;
        d.dv_dt = -dp_dt_ / dp_dv_;
        double dp_dn[kMaxComponents];
        for (int i = 0; i < size(); ++i) {
            const double di = 2 * attraction_with(x, i);
            // d2F/dV dn_i, and dP/dn_i at constant T and V from it.
            const double f_vi = -m.b / (v * vb) - b_[i] / (vb * vb) + di / (rt * v * v);
            dp_dn[i] = rt * (-f_vi + 1 / v);
            d.vbar[i] = -dp_dn[i] / dp_dv_;
            d.dp[i] = d.vbar[i] / rt - 1 / s.p;
            d.dt[i] = di / (rt * t * v) + 1 / t - d.vbar[i] * dp_dt_ / rt;
        }
        if (!with_composition) return;
        for (int i = 0; i < size(); ++i)
            for (int j = 0; j < size(); ++j) {
                const double f_ij =
                    (b_[i] + b_[j]) / vb + b_[i] * b_[j] / (vb * vb) - 2 * sqrt_a_[i] * sqrt_a_[j] / (rt * v);
                d.dn[j][i] = f_ij + 1 + dp_dn[i] * dp_dn[j] / (rt * dp_dv_);
            }
    }

    // U - U_ig = -a / v, and S - S_ig at the same T and P = R ln(P (v - b) / RT).
    double enthalpy_departure(const PhaseState& s) const override {
        return kGasConstant * s.t * (s.z - 1) - attraction(s) / s.v;
    }
    double entropy_departure(const PhaseState& s) const override {
        return kGasConstant * std::log(s.p * (s.v - covolume(s)) / (kGasConstant * s.t));
    }
    double cv_departure(const PhaseState&) const override { return 0; }
    double dp_dt(const PhaseState& s) const override { return kGasConstant / (s.v - covolume(s)); }
    double dp_dv(const PhaseState& s) const override {
        const double vb = s.v - covolume(s);
        return -kGasConstant * s.t / (vb * vb) + 2 * attraction(s) / (s.v * s.v * s.v);
    }

private:
    struct Mixture {
        double a = 0, b = 0;
    };

    Mixture mix(const double* x) const {
        Mixture m;
        for (int i = 0; i < size(); ++i) {
            m.a += x[i] * attraction_with(x, i);
            m.b += x[i] * b_[i];
        }
        return m;
    }
    // sum_j x_j a_ij
    double attraction_with(const double* x, int i) const {
        double sum = 0;
        for (int j = 0; j < size(); ++j) sum += x[j] * sqrt_a_[j];
        return sqrt_a_[i] * sum;
    }
    // The mixture's b and a, which evaluate keeps in the state's terms.
    double covolume(const PhaseState& s) const { return s.terms.value[0]; }
    double attraction(const PhaseState& s) const { return s.terms.value[1]; }

    // Reduced residual Gibbs energy at v, up to terms equal for every root.
    double gibbs(const Mixture& m, double p, double v) const {
        const double rt = kGasConstant * t_;
        return p * v / rt - std::log(p * (v - m.b) / rt) - m.a / (rt * v);
    }
    // Newton steps on P(v) - p.
    double polish(const Mixture& m, double p, double v) const {
        const double rt = kGasConstant * t_;
        for (int it = 0; it < 4; ++it) {
            const double f = rt / (v - m.b) - m.a / (v * v) - p;
            const double df = -rt / ((v - m.b) * (v - m.b)) + 2 * m.a / (v * v * v);
            if (df == 0) break;
            v -= f / df;
        }
        return v;
    }
    // Real roots of v^3 + c2 v^2 + c1 v + c0 (Cardano, trigonometric form for three).
    static int cubic_roots(double c2, double c1, double c0, double* out) {
        const double q = (c2 * c2 - 3 * c1) / 9, r = (2 * c2 * c2 * c2 - 9 * c2 * c1 + 27 * c0) / 54;
        if (r * r < q * q * q) {
            const double theta = std::acos(std::clamp(r / std::sqrt(q * q * q), -1.0, 1.0));
            for (int k = 0; k < 3; ++k)
                out[k] = -2 * std::sqrt(q) * std::cos((theta + 2 * std::numbers::pi * k) / 3) - c2 / 3;
            return 3;
        }
        const double e = -std::copysign(std::cbrt(std::fabs(r) + std::sqrt(r * r - q * q * q)), r);
        out[0] = e + (e == 0 ? 0 : q / e) - c2 / 3;
        return 1;
    }

    double t_ = 0;
    double sqrt_a_[kMaxComponents] = {}, b_[kMaxComponents] = {};
};

}  // namespace thl::testing
