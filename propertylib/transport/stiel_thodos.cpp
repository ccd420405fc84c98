// Stiel and Thodos (1964): the dense-gas excess of the thermal conductivity
// over the dilute gas's, as a function of the reduced density alone,
//   (lambda - lambda0) Gamma Zc^5 = 1.22e-2 [exp(0.535 rho_r) - 1]       rho_r < 0.5
//                                 = 1.14e-2 [exp(0.67 rho_r) - 1.069]    0.5 <= rho_r < 2
//                                 = 2.60e-3 [exp(1.155 rho_r) + 2.016]   2 <= rho_r <= 2.8
// Gamma = 210 (Tc M^3 / Pc^4)^(1/6) (Pc in bar), lambda in W/(m K), with the
// pseudo-critical constants of a mixture: Tc, Vc, Zc and M mole-fraction
// averages, Pc = Zc R Tc / Vc. Sources: L. I. Stiel, G. Thodos, AIChE J. 10
// (1964) 26; B. E. Poling, J. M. Prausnitz, J. P. O'Connell, "The Properties
// of Gases and Liquids", 5th ed. (2001), sections 10-5 and 10-6. lambda0 is
// Chung's dilute gas of the mixture (chung.cpp); rho_r = Vc / v with the
// translated volume.
#include <string>

#include "propertylib/data/constants.h"
#include "propertylib/flash/flash.h"
#include "propertylib/numeric/math.h"
#include "propertylib/transport/chung.h"
#include "propertylib/transport/models.h"

namespace thl::transport {

double stiel_thodos_thermal_conductivity(const EquationOfState& eos, const double* x, const PhaseState& s) {
    double tc = 0, vc = 0, zc = 0, m = 0;  // K, m3/mol, -, g/mol
    for (int i = 0; i < eos.size(); ++i) {
        const Component& c = eos.component(i);
        const double vc_i = c.vc * 1e-3;
        tc += x[i] * c.tc;
        vc += x[i] * vc_i;
        zc += x[i] * c.pc * vc_i / (kGasConstant * c.tc);
        m += x[i] * c.molar_mass;
    }
    const double pc_bar = zc * kGasConstant * tc / vc / 1e5;
    const double rho_r = vc / s.v;
    if (!(rho_r <= 2.8))
        throw Error(
            "the dense-gas conductivity of Stiel and Thodos holds up to a reduced density of 2.8: the phase "
            "has " +
            chung::number(rho_r));
    double excess = 0;
    if (rho_r < 0.5)
        excess = 1.22e-2 * (math::exp(0.535 * rho_r) - 1);
    else if (rho_r < 2)
        excess = 1.14e-2 * (math::exp(0.67 * rho_r) - 1.069);
    else
        excess = 2.60e-3 * (math::exp(1.155 * rho_r) + 2.016);
    const double gamma = 210 * math::pow(tc * m * m * m / (pc_bar * pc_bar * pc_bar * pc_bar), 1.0 / 6);
    const double zc5 = zc * zc * zc * zc * zc;

    const chung::Fluid f = chung::mixture(eos, x);
    const double cv = eos.ideal_cp(x, s.t) - kGasConstant;
    const double dilute = chung::thermal_conductivity(f, s.t, 0, cv, chung::dilute_viscosity(f, s.t));
    return dilute + excess / (gamma * zc5);
}

}  // namespace thl::transport
