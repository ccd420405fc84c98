#include "propertylib/peng_robinson.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "propertylib/eos/alpha.h"
#include "propertylib/eos/cubic_roots.h"
#include "propertylib/eos/reference_state.h"
#include "propertylib/eos/translation.h"
#include "propertylib/numeric/math.h"

namespace thl {

void PengRobinson::setup(int nc, const Component* const* components, const double (*kij)[kMaxComponents],
                         eos::CubicModel model, const eos::NrtlTable* nrtl) {
    nc_ = nc;
    for (int i = 0; i < nc; ++i) {
        comp_[i] = components[i];
        for (int j = 0; j < nc; ++j) m_[i][j] = 1 - kij[i][j];
    }
    model_ = model;
    huron_vidal_.reset();
    if (nrtl && nrtl->any_huron_vidal(nc)) huron_vidal_.emplace(nc, *nrtl, m_, eos::cubic_constants(model));
    set_pure_parameters();
}

PengRobinson PengRobinson::with_model(eos::CubicModel model) const {
    PengRobinson other = *this;
    other.model_ = model;
    other.set_pure_parameters();
    return other;
}

void PengRobinson::set_pure_parameters() {
    constants_ = &eos::cubic_constants(model_);
    if (huron_vidal_) huron_vidal_->set_cubic(*constants_);
    for (int i = 0; i < nc_; ++i) {
        const Component& c = *comp_[i];
        const double rt = kGasConstant * c.tc;
        ac_[i] = constants_->omega_a * rt * rt / c.pc;
        b_[i] = constants_->omega_b * rt / c.pc;
        c_[i] = c_constant_[i] = eos::volume_translation(c, model_);
        dc_[i] = d2c_[i] = 0;
    }
    translation_varies_ = false;
    for (int i = 0; i < nc_; ++i) translation_varies_ |= eos::has_temperature_translation(*comp_[i], model_);
    t_ = -1;
}

void PengRobinson::set_temperature(double t) {
    if (t == t_) return;
    t_ = t;
    for (int i = 0; i < nc_; ++i) {
        const eos::AlphaValue al = eos::alpha_of(*comp_[i], model_)(t);
        // sqrt(a_i) and its derivatives from alpha's.
        const double sac = std::sqrt(ac_[i]), r = std::sqrt(al.alpha);
        s_[i] = sac * r;
        ds_[i] = sac * al.dalpha / (2 * r);
        d2s_[i] = sac * (al.d2alpha / (2 * r) - al.dalpha * al.dalpha / (4 * r * al.alpha));
    }
    if (huron_vidal_) huron_vidal_->set_temperature(t, b_.data(), s_.data(), ds_.data(), d2s_.data());
    if (!translation_varies_) return;
    for (int i = 0; i < nc_; ++i) {
        if (!eos::has_temperature_translation(*comp_[i], model_)) continue;
        const eos::TranslationPart part = eos::temperature_translation(*comp_[i], model_, t);
        c_[i] = c_constant_[i] + part.c;
        dc_[i] = part.dc;
        d2c_[i] = part.d2c;
    }
}

PhaseState PengRobinson::evaluate(const double* x, double p, Root root, double* lnphi) const {
    PhaseState s;
    s.t = t_;
    s.p = p;
    double di[kMaxComponents];  // d(n^2 a)/dn_i
    double a = 0, da = 0, d2a = 0, b = 0, c = 0;
    if (huron_vidal_) {
        const eos::MixtureAttraction m = huron_vidal_->mix(x, lnphi ? di : nullptr, nullptr);
        a = m.a;
        da = m.da;
        d2a = m.d2a;
        for (int i = 0; i < nc_; ++i) {
            b += x[i] * b_[i];
            c += x[i] * c_[i];
        }
    } else {
        for (int i = 0; i < nc_; ++i) {
            double qi = 0, ri = 0;  // sum_j m_ij x_j s_j and the same of ds_j
            for (int j = 0; j < nc_; ++j) {
                qi += m_[i][j] * x[j] * s_[j];
                ri += m_[i][j] * x[j] * ds_[j];
            }
            di[i] = 2 * s_[i] * qi;
            a += x[i] * s_[i] * qi;
            da += 2 * x[i] * ds_[i] * qi;
            d2a += 2 * x[i] * (d2s_[i] * qi + ds_[i] * ri);
            b += x[i] * b_[i];
            c += x[i] * c_[i];
        }
    }
    s.a = a;
    s.da = da;
    s.d2a = d2a;
    s.b = b;
    s.c = c;
    if (translation_varies_)
        for (int i = 0; i < nc_; ++i) {
            s.dc += x[i] * dc_[i];
            s.d2c += x[i] * d2c_[i];
        }

    const double rt = kGasConstant * t_;
    const eos::CubicConstants& k = *constants_;
    const double delta1 = k.delta1, delta2 = k.delta2, dd = k.delta_difference;
    const eos::VolumeRoots roots = eos::volume_roots(k, rt, a, b, p);
    // Parameters that are not finite (a trial composition gone astray) have
    // no root: the state is NaN throughout, which every solver rejects.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const double vmax = roots.count > 0 ? roots.v[roots.count - 1] : none, vmin = roots.count > 0 ? roots.v[0] : none;
    s.three_roots = roots.count > 1 && vmin < vmax;
    auto log_ratio = [b, delta1, delta2](double v) { return math::log((v + delta1 * b) / (v + delta2 * b)); };
    // Reduced residual Gibbs energy at v, up to terms equal for every root.
    auto gibbs = [&](double v) { return p * v / rt - math::log(p * (v - b) / rt) - a / (dd * b * rt) * log_ratio(v); };
    double v = vmax;
    if (root == Root::liquid || (root == Root::stable && s.three_roots && gibbs(vmin) < gibbs(vmax))) v = vmin;
    s.v_eos = v;
    s.v = v - c;
    s.z = p * s.v / rt;
    s.largest_root = v == vmax;
    s.kind = phase_kind(pressure_derivatives(s), t_, pseudo_critical_temperature(nc_, comp_, x));

    if (lnphi) {
        const double l = log_ratio(v);
        const double lzb = math::log(p * (v - b) / rt);
        const double zeos = p * v / rt;
        const double ca = a / (dd * b * rt);
        for (int i = 0; i < nc_; ++i) {
            const double bi = b_[i] / b;
            lnphi[i] = bi * (zeos - 1) - lzb - ca * (di[i] / a - bi) * l - c_[i] * p / rt;
        }
    }
    return s;
}

namespace {

// (dP/dT)_v of the cubic in its own volume, without the translation.
double cubic_dp_dt(const eos::CubicConstants& k, const PhaseState& s) {
    const double v = s.v_eos, b = s.b, u = k.delta_sum, w = k.delta_product;
    return kGasConstant / (v - b) - s.da / (v * v + u * b * v + w * b * b);
}

}  // namespace

PressureDerivatives PengRobinson::pressure_derivatives(const PhaseState& s) const {
    // P = RT/(v - b) - a/d, d = v^2 + u b v + w b^2, in the cubic's own volume.
    const double v = s.v_eos, b = s.b, vb = v - b, u = constants_->delta_sum, w = constants_->delta_product;
    const double d = v * v + u * b * v + w * b * b, dd = 2 * v + u * b;
    PressureDerivatives p;
    p.v = v;
    p.dp_dv = dp_dv(s);
    p.d2p_dv2 = 2 * kGasConstant * s.t / (vb * vb * vb) + 2 * s.a / (d * d) - 2 * s.a * dd * dd / (d * d * d);
    p.dp_dt = cubic_dp_dt(*constants_, s);  // in the cubic's own volume, as the others
    p.d2p_dvdt = -kGasConstant / (vb * vb) + s.da * dd / (d * d);
    return p;
}

// Michelsen and Mollerup, "Thermodynamic Models: Fundamentals and
// Computational Aspects" (2nd ed., 2007), chapter 3: the reduced residual
// Helmholtz energy F = -n g(V, B) - (D(T) / T) f(V, B) of a cubic, with
// g = ln(1 - B/V), f = ln((V + d1 B) / (V + d2 B)) / (R B (d1 - d2)),
// B = n b, D = n^2 a, and ln phi_i = dF/dn_i - ln Z. Evaluated at n = 1 mol.
void PengRobinson::fugacity_derivatives(const double* x, const PhaseState& s, bool with_composition,
                                        FugacityDerivatives& d) const {
    const double t = s.t, p = s.p, V = s.v_eos, B = s.b, D = s.a, DT = s.da, R = kGasConstant;
    const double delta1 = constants_->delta1, delta2 = constants_->delta2;
    const double rt = R * t;
    const double vb = V - B, w1 = V + delta1 * B, w2 = V + delta2 * B;
    // g and f with their V and B derivatives.
    const double g_V = 1 / vb - 1 / V, g_B = -1 / vb, g_VV = -1 / (vb * vb) + 1 / (V * V);
    const double g_BB = -1 / (vb * vb), g_VB = 1 / (vb * vb);
    const double f = math::log(w1 / w2) / (R * B * (delta1 - delta2));
    const double f_V = -1 / (R * w1 * w2);
    const double f_B = -(f + V * f_V) / B;
    const double f_VV = -f_V * (1 / w1 + 1 / w2);
    const double f_VB = -(2 * f_V + V * f_VV) / B;
    const double f_BB = -(2 * f_B + V * f_VB) / B;
    const double Dt = D / t, Dt_T = DT / t - D / (t * t);

    // D_i = dD/dn_i (2 sum_j x_j a_ij for van der Waals) and its T derivative.
    double Di[kMaxComponents], DiT[kMaxComponents];
    if (huron_vidal_) huron_vidal_->mix(x, Di, DiT);
    for (int i = 0; i < nc_ && !huron_vidal_; ++i) {
        double qi = 0, ri = 0;
        for (int j = 0; j < nc_; ++j) {
            qi += m_[i][j] * x[j] * s_[j];
            ri += m_[i][j] * x[j] * ds_[j];
        }
        Di[i] = 2 * s_[i] * qi;
        DiT[i] = 2 * (ds_[i] * qi + s_[i] * ri);
    }
    const double F_VV = -g_VV - Dt * f_VV, F_VT = -f_V * Dt_T;
    const double dPdV = rt * (-F_VV - 1 / (V * V));
    const double dPdT = p / t + rt * (-F_VT);
    d.dv_dp = 1 / dPdV;
    d.dv_dt = -dPdT / dPdV - s.dc;
    double dPdn[kMaxComponents];
    for (int i = 0; i < nc_; ++i) {
        const double bi = b_[i];
        const double F_Vi = -g_V - g_VB * bi - Di[i] / t * f_V - Dt * f_VB * bi;
        const double F_iT = -f_B * Dt_T * bi - f * (DiT[i] / t - Di[i] / (t * t));
        dPdn[i] = rt * (-F_Vi + 1 / V);
        const double vbar = -dPdn[i] / dPdV;
        d.vbar[i] = vbar - c_[i];
        d.dp[i] = vbar / rt - 1 / p - c_[i] / rt;
        d.dt[i] = F_iT + 1 / t - vbar * dPdT / rt + c_[i] * p / (rt * t) - dc_[i] * p / rt;
    }
    if (!with_composition) return;
    // F_ij + 1 + (dP/dn_i)(dP/dn_j) / (RT dP/dV), the constants taken out.
    const double cb = -g_B, cbb = -g_BB - Dt * f_BB, cdb = -f_B / t, ca = -2 * f / t, cp = 1 / (rt * dPdV);
    if (huron_vidal_) {
        double dij[kMaxComponents][kMaxComponents];  // d2D/dn_i dn_j
        huron_vidal_->second_derivatives(x, dij);
        for (int i = 0; i < nc_; ++i)
            for (int j = 0; j <= i; ++j) {
                const double value = 1 + cb * (b_[i] + b_[j]) + cbb * b_[i] * b_[j] +
                                     cdb * (Di[j] * b_[i] + Di[i] * b_[j]) + 0.5 * ca * dij[i][j] +
                                     cp * dPdn[i] * dPdn[j];
                d.dn[j][i] = d.dn[i][j] = value;
            }
        return;
    }
    for (int i = 0; i < nc_; ++i) {
        const double bi = b_[i], di = Di[i], si = s_[i], pi = dPdn[i];
        const double* mi = m_[i];
        for (int j = 0; j <= i; ++j) {
            const double bj = b_[j];
            const double value = 1 + cb * (bi + bj) + cbb * bi * bj + cdb * (Di[j] * bi + di * bj) +
                                 ca * mi[j] * si * s_[j] + cp * pi * dPdn[j];
            d.dn[j][i] = d.dn[i][j] = value;
        }
    }
}

double PengRobinson::log_term(const PhaseState& s) const {
    return math::log((s.v_eos + constants_->delta1 * s.b) / (s.v_eos + constants_->delta2 * s.b));
}

// With the translation, H shifts by -P (c - T c') and S by P c': RT (z - 1)
// with the translated z carries -P c.
double PengRobinson::enthalpy_departure(const PhaseState& s) const {
    const double h =
        kGasConstant * s.t * (s.z - 1) + (s.t * s.da - s.a) / (constants_->delta_difference * s.b) * log_term(s);
    return s.dc == 0 ? h : h + s.t * s.p * s.dc;
}

double PengRobinson::entropy_departure(const PhaseState& s) const {
    const double d = kGasConstant * math::log(s.p * (s.v_eos - s.b) / (kGasConstant * s.t)) +
                     s.da / (constants_->delta_difference * s.b) * log_term(s);
    return s.dc == 0 ? d : d + s.p * s.dc;
}

// With c(T), Cp gains T P c'' and (dP/dT)_v becomes that of v = v_eos - c(T);
// Cv follows from Cp - Cv = -T (dP/dT)_v^2 / (dP/dv)_T.
double PengRobinson::cv_departure(const PhaseState& s) const {
    const double cv = s.t * s.d2a / (constants_->delta_difference * s.b) * log_term(s);
    if (s.dc == 0 && s.d2c == 0) return cv;
    const double eos_dp_dt = cubic_dp_dt(*constants_, s), translated = dp_dt(s);
    return cv + s.t * s.p * s.d2c + s.t * (translated * translated - eos_dp_dt * eos_dp_dt) / dp_dv(s);
}

double PengRobinson::dp_dt(const PhaseState& s) const {
    const double dpdt = cubic_dp_dt(*constants_, s);
    return s.dc == 0 ? dpdt : dpdt + s.dc * dp_dv(s);
}

double PengRobinson::dp_dv(const PhaseState& s) const {
    const double v = s.v_eos, b = s.b, u = constants_->delta_sum, w = constants_->delta_product;
    const double d = v * v + u * b * v + w * b * b;
    return -kGasConstant * s.t / ((v - b) * (v - b)) + 2 * s.a * (v + 0.5 * u * b) / (d * d);
}

double PengRobinson::ideal_enthalpy(const double* x, double t) const {
    double h = 0;
    for (int i = 0; i < nc_; ++i) h += x[i] * ideal_gas_enthalpy(*comp_[i], kReferenceTemperature, t);
    if (!eos::reference_state(model_).enthalpy.is_default())
        for (int i = 0; i < nc_; ++i) h += x[i] * eos::enthalpy_shift(model_, *comp_[i]);
    return h;
}

double PengRobinson::component_ideal_enthalpy(int i, double t) const {
    return ideal_gas_enthalpy(*comp_[i], kReferenceTemperature, t) + eos::enthalpy_shift(model_, *comp_[i]);
}

double PengRobinson::component_ideal_entropy(int i, double t) const {
    return ideal_gas_entropy(*comp_[i], kReferenceTemperature, t) + eos::entropy_shift(model_, *comp_[i]);
}

double PengRobinson::ideal_entropy(const double* x, double t, double p) const {
    double s = -kGasConstant * math::log(p / kReferencePressure);
    for (int i = 0; i < nc_; ++i) {
        if (x[i] <= 0) continue;
        s += x[i] * (ideal_gas_entropy(*comp_[i], kReferenceTemperature, t) - kGasConstant * math::log(x[i]));
    }
    if (!eos::reference_state(model_).entropy.is_default())
        for (int i = 0; i < nc_; ++i) s += x[i] * eos::entropy_shift(model_, *comp_[i]);
    return s;
}

double PengRobinson::ideal_cp(const double* x, double t) const {
    double cp = 0;
    for (int i = 0; i < nc_; ++i) cp += x[i] * ideal_gas_cp(*comp_[i], t);
    return cp;
}

double PengRobinson::enthalpy(const double* x, const PhaseState& s) const {
    return ideal_enthalpy(x, s.t) + selected_enthalpy_departure(s);
}

double PengRobinson::entropy(const double* x, const PhaseState& s) const {
    return ideal_entropy(x, s.t, s.p) + selected_entropy_departure(s);
}

double PengRobinson::cv(const double* x, const PhaseState& s) const {
    return ideal_cp(x, s.t) - kGasConstant + cv_departure(s);
}

double PengRobinson::cp(const double* x, const PhaseState& s) const {
    return ideal_enthalpy_of(s) ? ideal_cp(x, s.t) : model_cp(x, s);  // dH/dT of the selected H
}

double PengRobinson::model_cp(const double* x, const PhaseState& s) const {
    const double dpdt = dp_dt(s);
    return cv(x, s) - s.t * dpdt * dpdt / dp_dv(s);
}

PureSaturation pure_saturation(const Component& c, double t) {
    PureSaturation sat;
    sat.p = PengRobinson::saturation_pressure(c, t);
    if (std::isnan(sat.p)) return sat;
    const Component* list[1] = {&c};
    static const double kij[1][kMaxComponents] = {};
    sat.eos.setup(1, list, kij);
    sat.eos.set_temperature(t);
    sat.vapour = sat.eos.evaluate(PureSaturation::x, sat.p, Root::vapour, nullptr);
    sat.liquid = sat.eos.evaluate(PureSaturation::x, sat.p, Root::liquid, nullptr);
    return sat;
}

double PengRobinson::saturation_pressure(const Component& c, double t, eos::CubicModel model) {
    if (!(t > 0) || t >= c.tc) return std::numeric_limits<double>::quiet_NaN();
    PengRobinson eos;
    const Component* list[1] = {&c};
    const double kij[1][kMaxComponents] = {};
    eos.setup(1, list, kij, model);
    eos.set_temperature(t);
    const double x[1] = {1.0};
    // Newton's method in ln P from Wilson's estimate: for a pure component
    // d ln(phi_L / phi_V) / d ln P = Z_L - Z_V.
    double p = c.pc * math::exp(5.373 * (1 + c.omega) * (1 - c.tc / t));
    for (int it = 0; it < 200; ++it) {
        double lv, ll;
        const PhaseState sv = eos.evaluate(x, p, Root::vapour, &lv);
        if (!sv.three_roots) {
            // One root only: move P toward the region where both roots exist.
            // The single root is on the vapour branch beyond the critical volume.
            p *= sv.v_eos > eos.constants().critical_volume_over_b * sv.b ? 1.1 : 0.9;
            continue;
        }
        const PhaseState sl = eos.evaluate(x, p, Root::liquid, &ll);
        const double step = std::clamp((ll - lv) / (sv.z - sl.z), -0.5, 0.5);
        p *= math::exp(step);
        if (std::fabs(step) < 1e-13) return p;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace thl
