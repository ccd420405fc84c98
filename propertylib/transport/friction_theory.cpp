// Friction theory: the viscosity is the dilute-gas term plus a friction term
// linear in the attractive and repulsive pressures of the equation of state,
// eta = eta0 + kappa_r p_r + kappa_a p_a + kappa_rr p_r^2, with the general
// one-parameter constants for Peng-Robinson and the characteristic critical
// viscosity eta_c = 0.597556 Pc[bar] M^0.601652 (micropoise) of S. E.
// Quinones-Cisneros, C. K. Zeberg-Mikkelsen, E. H. Stenby, "One parameter
// friction theory models for viscosity", Fluid Phase Equilib. 178 (2001) 1-16
// (the constants as tabulated in the open-source FT-PR-viscosity-model and
// NeqSim, which agree). Mixtures: that paper's mixing rules, kappa = sum z_i
// eta_c,i kappa_i / Pc_i with z_i proportional to x_i / M_i^0.3, and
// ln eta0 = sum x_i ln eta0,i (as FT-PR-viscosity-model applies them). The
// dilute-gas term is Chung et al.'s (chung.cpp). The pressures are the
// model's (EquationOfState::friction_theory_pressures): those of
// Peng-Robinson (1976) without volume translation, on which the constants
// were fitted, at the phase's T, P, composition and root.
#include <cmath>
#include <vector>

#include "propertylib/data/constants.h"
#include "propertylib/flash/flash.h"
#include "propertylib/numeric/math.h"
#include "propertylib/transport/chung.h"
#include "propertylib/transport/models.h"
#include "propertylib/units/quantities.h"

namespace thl::transport {
namespace {

constexpr double kKappaA = -0.140464, kKappaR = 0.0119902, kKappaRR = 0.000855115;
constexpr double kA0 = -0.0489197, kA1 = 0.270572, kB1 = -1.10473e-4, kA2 = -0.0448111, kB2 = 4.08972e-5,
                 kC2 = -5.79765e-9;
constexpr double kR0 = -0.357875, kR1 = 0.637572, kRB1 = -6.02128e-5, kR2 = -0.079024, kRB2 = 3.72408e-5,
                 kRC2 = -5.65610e-9;
constexpr double kRR = 1.37290e-8;
constexpr double kMassExponent = 0.3;
constexpr double kMicropoise = 1e-7;  // Pa s

// What depends on the component only, found once.
struct Constants {
    chung::Fluid fluid{};
    double eta_c_per_pc = 0;                        // eta_c / Pc, micropoise / Pa
    double mass_weight = 0;                         // M^-0.3
    double a1 = 0, a2 = 0, r1 = 0, r2 = 0, rr = 0;  // the psi-dependent coefficients
};

// By component code, from 1.
const std::vector<Constants>& constants() {
    static const std::vector<Constants> table = [] {
        std::vector<Constants> r(components().size() + 1);
        for (const Component& c : components()) {
            Constants& k = r[static_cast<size_t>(c.code)];
            k.fluid = chung::pure(c);
            const double psi = kGasConstant * c.tc / c.pc * 1e6;  // cm3/mol
            k.eta_c_per_pc = 0.597556 * (c.pc / 1e5) * math::pow(c.molar_mass, 0.601652) / c.pc;
            k.mass_weight = math::pow(c.molar_mass, -kMassExponent);
            k.a1 = kA1 + kB1 * psi;
            k.a2 = kA2 + kB2 * psi + kC2 * psi * psi;
            k.r1 = kR1 + kRB1 * psi;
            k.r2 = kR2 + kRB2 * psi + kRC2 * psi * psi;
            k.rr = kRR * psi;
        }
        return r;
    }();
    return table;
}

}  // namespace

double friction_theory_viscosity(const EquationOfState& eos, const double* x, const PhaseState& phase) {
    const PressureTerms pressures = eos.friction_theory_pressures(x, phase);
    const auto& table = constants();
    const double t = phase.t;
    const double p_r = pressures.repulsive, p_a = pressures.attractive;

    double ln_eta0 = 0, weights = 0, kappa_r = 0, kappa_a = 0, kappa_rr = 0;
    const int nc = eos.size();
    for (int i = 0; i < nc; ++i) {
        if (x[i] == 0) continue;
        const Component& c = eos.component(i);
        const Constants& k = table[static_cast<size_t>(c.code)];
        ln_eta0 += x[i] * math::log(chung::dilute_viscosity(k.fluid, t));
        const double gamma = c.tc / t;
        const double e1 = math::exp(gamma - 1) - 1, e2 = (e1 + 1) * (e1 + 1) - 1;
        const double ka = kKappaA + kA0 * (gamma - 1) + k.a1 * e1 + k.a2 * e2;
        const double kr = kKappaR + kR0 * (gamma - 1) + k.r1 * e1 + k.r2 * e2;
        const double e2g = (e2 + 1) * 7.38905609893065 - 1;  // exp(2 gamma) - 1
        const double krr = kKappaRR + k.rr * e2g * (gamma - 1) * (gamma - 1);
        const double w = x[i] * k.mass_weight;
        weights += w;
        kappa_a += w * k.eta_c_per_pc * ka;
        kappa_r += w * k.eta_c_per_pc * kr;
        kappa_rr += w * k.eta_c_per_pc * krr / c.pc;
    }
    const double friction = (kappa_r * p_r + kappa_a * p_a + kappa_rr * p_r * p_r) / weights * kMicropoise;
    const double eta = math::exp(ln_eta0) + friction;
    if (!(eta > 0))
        throw Error("friction theory gives no positive viscosity at T = " + units::shown(Quantity::temperature, t));
    return eta;
}

double dilute_gas_viscosity(const Component& c, double t) {
    return chung::dilute_viscosity(constants()[static_cast<size_t>(c.code)].fluid, t);
}

}  // namespace thl::transport
