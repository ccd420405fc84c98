// Sources: T.-H. Chung, M. Ajlan, L. L. Lee, K. E. Starling, "Generalized
// multiparameter correlation for nonpolar and polar fluid transport
// properties", Ind. Eng. Chem. Res. 27 (1988) 671-679, as given by B. E.
// Poling, J. M. Prausnitz, J. P. O'Connell, "The Properties of Gases and
// Liquids", 5th ed. (2001), chapters 9 (dilute-gas viscosity, with the
// collision integral of P. D. Neufeld, A. R. Janzen, R. A. Aziz, J. Chem.
// Phys. 57 (1972) 1100; mixing rules) and 10 (dense-fluid thermal
// conductivity and its coefficients a_i to d_i, as tabulated in the open-source
// chemicals library). Mixtures take F_c = 1 - 0.2756 omega + ..., the pure
// form, so that one component gives one value by either path.
#include "propertylib/transport/chung.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "propertylib/data/constants.h"
#include "propertylib/data/polarity.h"
#include "propertylib/flash/flash.h"
#include "propertylib/numeric/math.h"
#include "propertylib/transport/models.h"
#include "propertylib/units/quantities.h"

namespace thl::transport::chung {
namespace {

constexpr double kSigmaPerVc = 0.809;  // sigma = 0.809 Vc^(1/3), Angstrom from cm3/mol
constexpr double kTcPerEpsilon = 1.2593;
constexpr double kPi = 3.14159265358979323846;

// The parts of the mixing rules that depend on one component only: with them
// every double sum but the molar mass's factorises into single sums.
struct Parts {
    double p = 0;  // sigma^1.5, so that sigma_ij^3 = p_i p_j
    double e = 0;  // sqrt(epsilon/k)
    double sigma = 0;
    double omega = 0;
    double mu2 = 0;  // debye^2
    double m = 0;
    double root_kappa = 0;  // sqrt of the association factor
};

// By component code, from 1.
struct Tables {
    std::vector<Parts> parts;
    std::vector<std::vector<double>> sqrt_mij;  // sqrt(2 Mi Mj / (Mi + Mj))
};

double association_factor(const Component& c) {
    for (const data::AssociationFactor& a : data::association_factors)
        if (a.code == c.code) return a.kappa;
    return 0;
}

double dipole_moment(const Component& c) {
    if (static_cast<size_t>(c.code) >= std::size(data::dipole_moment_debye))
        throw Error(std::string("no dipole moment of ") + c.name + " in the transport data");
    return data::dipole_moment_debye[c.code];
}

const Tables& tables() {
    static const Tables t = [] {
        Tables r;
        const size_t rows = components().size() + 1;
        r.parts.resize(rows);
        r.sqrt_mij.assign(rows, std::vector<double>(rows));
        for (const Component& c : components()) {
            Parts& p = r.parts[static_cast<size_t>(c.code)];
            p.sigma = kSigmaPerVc * math::cbrt(c.vc * 1000);
            p.p = p.sigma * std::sqrt(p.sigma);
            p.e = std::sqrt(c.tc / kTcPerEpsilon);
            p.omega = c.omega;
            const double mu = dipole_moment(c);
            p.mu2 = mu * mu;
            p.m = c.molar_mass;
            p.root_kappa = std::sqrt(association_factor(c));
        }
        for (const Component& a : components())
            for (const Component& b : components())
                r.sqrt_mij[static_cast<size_t>(a.code)][static_cast<size_t>(b.code)] =
                    std::sqrt(2 * a.molar_mass * b.molar_mass / (a.molar_mass + b.molar_mass));
        return r;
    }();
    return t;
}

double reduced_dipole4(double mu, double vc, double tc) {
    const double mu_r = 131.3 * mu / std::sqrt(vc * tc);
    const double mu_r2 = mu_r * mu_r;
    return mu_r2 * mu_r2;
}

// Neufeld et al. (1972), valid for 0.3 <= T* <= 100.
double collision_integral(double t_star) {
    const double ln_t = math::log(t_star);
    const double a = math::exp(-0.14874 * ln_t);
    const double angle = 18.0323 * math::exp(-0.76830 * ln_t) - 7.27371;
    return 1.16145 * a + 0.52487 * math::exp(-0.77320 * t_star) + 2.16178 * math::exp(-2.43787 * t_star) -
           6.435e-4 / a * math::cos(angle - kPi / 2);
}

}  // namespace

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

Fluid pure(const Component& c) {
    const double vc = c.vc * 1000;
    return {c.tc,  vc, c.omega, c.molar_mass, reduced_dipole4(dipole_moment(c), vc, c.tc), association_factor(c),
            c.name};
}

Fluid mixture(const EquationOfState& eos, const double* x) {
    const Tables& t = tables();
    double sum_p = 0, sum_ep = 0, sum_wp = 0, sum_mu = 0, sum_m = 0, sum_kappa = 0;
    const int nc = eos.size();
    for (int i = 0; i < nc; ++i) {
        if (x[i] == 0) continue;
        const size_t ci = static_cast<size_t>(eos.component(i).code);
        const Parts& a = t.parts[ci];
        sum_p += x[i] * a.p;
        sum_ep += x[i] * a.e * a.p;
        sum_wp += x[i] * a.omega * a.p;
        sum_mu += x[i] * a.mu2 / a.p;
        sum_kappa += x[i] * a.root_kappa;  // kappa_ij = sqrt(kappa_i kappa_j)
        double row = 0;
        for (int j = 0; j < nc; ++j) {
            const Parts& b = t.parts[static_cast<size_t>(eos.component(j).code)];
            row += x[j] * b.e * b.sigma * t.sqrt_mij[ci][static_cast<size_t>(eos.component(j).code)];
        }
        sum_m += x[i] * a.e * a.sigma * row;
    }
    const double sigma3 = sum_p * sum_p;
    const double epsilon = sum_ep * sum_ep / sigma3;
    const double sigma = math::cbrt(sigma3);
    const double root_m = sum_m / (epsilon * sigma * sigma);
    Fluid f;
    f.name = "the mixture";
    f.tc = kTcPerEpsilon * epsilon;
    f.vc = sigma3 / (kSigmaPerVc * kSigmaPerVc * kSigmaPerVc);
    f.omega = sum_wp * sum_p / sigma3;
    f.m = root_m * root_m;
    const double mu4 = sigma3 * sum_mu * sum_mu;
    const double mu_r2 = 131.3 * 131.3 * std::sqrt(mu4) / (f.vc * f.tc);
    f.mu_r4 = mu_r2 * mu_r2;
    f.kappa = sum_kappa * sum_kappa;
    return f;
}

double dilute_viscosity(const Fluid& f, double t) {
    const double t_star = kTcPerEpsilon * t / f.tc;
    if (!(t_star >= 0.3 && t_star <= 100))
        throw Error(std::string("the dilute-gas viscosity of Chung et al. holds for 0.3 <= 1.2593 T/Tc <= 100: ") +
                    f.name + " has " + number(t_star) + " at T = " + units::shown(Quantity::temperature, t) +
                    " (Tc = " + units::shown(Quantity::temperature, f.tc) + ")");
    const double fc = 1 - 0.2756 * f.omega + 0.059035 * f.mu_r4 + f.kappa;
    const double vc23 = math::cbrt(f.vc * f.vc);
    return 40.785e-7 * fc * std::sqrt(f.m * t) / (vc23 * collision_integral(t_star));
}

double thermal_conductivity(const Fluid& f, double t, double v, double cv_ideal, double eta0) {
    const double m_kg = f.m / 1000;  // kg/mol
    const double alpha = cv_ideal / kGasConstant - 1.5;
    const double beta = 0.7862 - 0.7109 * f.omega + 1.3168 * f.omega * f.omega;
    const double tr = t / f.tc;
    const double z = 2 + 10.5 * tr * tr;
    const double psi =
        1 + alpha * (0.215 + 0.28288 * alpha - 1.061 * beta + 0.26665 * z) / (0.6366 + beta * z + 1.061 * alpha * beta);
    const double dilute = 31.2 * eta0 * psi / m_kg;
    if (v == 0) return dilute;

    const double y = f.vc / (6 * v * 1e6);
    if (!(y > 0 && y < 1))
        throw Error("the thermal conductivity of Chung et al. holds below y = Vc / 6V = 1, not at y = " + number(y));
    // B_i = a_i + b_i omega + c_i mu_r^4 + d_i kappa
    auto b = [&f](double a0, double a1, double a2, double a3) {
        return a0 + a1 * f.omega + a2 * f.mu_r4 + a3 * f.kappa;
    };
    const double b1 = b(2.4166, 0.74824, -0.91858, 121.72), b2 = b(-0.50924, -1.5094, -49.991, 69.983);
    const double b3 = b(6.6107, 5.6207, 64.760, 27.039), b4 = b(14.543, -8.9139, -5.6379, 74.344);
    const double b5 = b(0.79274, 0.82019, -0.69369, 6.3173), b6 = b(-5.8634, 12.801, 9.5893, 65.529);
    const double b7 = b(91.089, 128.11, -54.217, 523.81);
    const double g1 = (1 - 0.5 * y) / ((1 - y) * (1 - y) * (1 - y));
    const double g2 = (b1 / y * (1 - math::exp(-b4 * y)) + b2 * g1 * math::exp(b5 * y) + b3 * g1) / (b1 * b4 + b2 + b3);
    const double q = 3.586e-3 * std::sqrt(f.tc / m_kg) / math::cbrt(f.vc * f.vc);
    return dilute * (1 / g2 + b6 * y) + q * b7 * y * y * std::sqrt(tr) * g2;
}

}  // namespace thl::transport::chung

// The thermal conductivity of a phase: the mixture as one pseudo-component at
// the phase's translated molar volume, with the ideal-gas Cv and the
// pseudo-component's dilute-gas viscosity.
namespace thl::transport {

double chung_thermal_conductivity(const EquationOfState& eos, const double* x, const PhaseState& s) {
    const chung::Fluid f = chung::mixture(eos, x);
    const double cv = eos.ideal_cp(x, s.t) - kGasConstant;
    return chung::thermal_conductivity(f, s.t, s.v, cv, chung::dilute_viscosity(f, s.t));
}

double dilute_gas_thermal_conductivity(const Component& c, double t) {
    const chung::Fluid f = chung::pure(c);
    const double cv = ideal_gas_cp(c, t) - kGasConstant;
    return chung::thermal_conductivity(f, t, 0, cv, chung::dilute_viscosity(f, t));
}

}  // namespace thl::transport
