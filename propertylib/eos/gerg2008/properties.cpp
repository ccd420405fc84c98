// Properties of a GERG-2008 state from the reduced Helmholtz energy, and ln phi
// with its derivatives from F(T, V, n) (M. L. Michelsen, J. M. Mollerup,
// Thermodynamic Models: Fundamentals and Computational Aspects, 2nd ed.,
// 2007, ch. 2).
#include <cmath>
#include <stdexcept>

#include "propertylib/eos/gerg2008/gerg2008.h"
#include "propertylib/numeric/math.h"

namespace thl::eos::gerg2008 {

StateProperties Mixture::properties(double t, double rho, std::span<const double> x) const {
    return properties(isotherm(t, x), rho, x);
}

StateProperties Mixture::properties(const Isotherm& iso, double rho, std::span<const double> x) const {
    const double t = iso.t;
    const Derivatives r = residual(iso, rho);
    const Derivatives i = ideal(t, rho, x);
    const double rt = kGasConstant * t;
    StateProperties s;
    s.density = rho;
    s.z = 1 + r.d;
    s.pressure = rho * rt * s.z;
    s.dp_drho = rt * (1 + 2 * r.d + r.dd);
    s.dp_dt = rho * kGasConstant * (1 + r.d - r.dt);
    const double t_alpha_t = i.t - r.t;  // T (d alpha / dT) at constant rho
    s.u = -rt * t_alpha_t;
    s.h = s.u + rt * s.z;
    s.s = -kGasConstant * (i.a + r.a + t_alpha_t);
    s.g = s.h - t * s.s;
    s.cv = -kGasConstant * (r.tt + 2 * i.t + i.tt);
    const double dp_dt_per_rho = s.dp_dt / rho;
    s.cp = s.cv + t * dp_dt_per_rho * dp_dt_per_rho / s.dp_drho;
    const double molar_mass = this->molar_mass(x);
    s.speed_of_sound = std::sqrt(1000 * s.cp / s.cv * s.dp_drho / molar_mass);
    s.joule_thomson = (t / rho * s.dp_dt / s.dp_drho - 1) / (s.cp * rho);
    s.isentropic_exponent = s.speed_of_sound * s.speed_of_sound * molar_mass / (1000 * rt * s.z);
    return s;
}

std::optional<Fugacity> Mixture::fugacity(double t, double p, std::span<const double> x, Root root,
                                          InAmounts order) const {
    const std::optional<double> rho = density(t, p, x, root);
    if (!rho) return std::nullopt;
    const size_t c = fluids_.size();
    double total = 0;
    for (double xk : x) total += xk;
    const double v = total / *rho;
    const bool second = order == InAmounts::second;
    const ResidualHelmholtz f = residual_tvn(t, v, x, order);
    const double rt = kGasConstant * t;
    const double pressure = total * rt / v - rt * f.f_v;
    const double z = pressure * v / (total * rt);
    const double dp_dv = -rt * f.f_vv - total * rt / (v * v);
    const double dp_dt = -rt * f.f_tv + pressure / t;
    Fugacity out;
    out.density = *rho;
    out.ln_phi.resize(c);
    out.d_t.resize(c);
    out.d_p.resize(c);
    if (second) out.d_n.resize(c * c);
    std::vector<double> dp_dn(c);
    for (size_t k = 0; k < c; ++k) dp_dn[k] = -rt * f.f_vn[k] + rt / v;
    for (size_t k = 0; k < c; ++k) {
        const double partial_volume = -dp_dn[k] / dp_dv;
        out.ln_phi[k] = f.f_n[k] - math::log(z);
        out.d_t[k] = f.f_tn[k] + 1 / t - partial_volume * dp_dt / rt;
        out.d_p[k] = partial_volume / rt - 1 / pressure;
        for (size_t m = 0; second && m < c; ++m)
            out.d_n[k * c + m] = f.f_nn[k * c + m] + 1 / total + dp_dn[k] * dp_dn[m] / (rt * dp_dv);
    }
    return out;
}

}  // namespace thl::eos::gerg2008
