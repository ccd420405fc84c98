// Lohrenz, Bray and Clark (1964): a fourth-degree polynomial in the reduced
// density, [(eta - eta*) xi + 1e-4]^(1/4) = sum a_k rho_r^k, over the
// dilute-gas viscosity eta* of Stiel and Thodos (1961) mixed by Herning and
// Zipperer (1936). Pseudo-critical T, P, V and M are mole-fraction averages;
// xi = Tpc^(1/6) / (M^(1/2) Ppc^(2/3)) with P in atm and eta in cP.
// Sources: J. Lohrenz, B. G. Bray, C. R. Clark, "Calculating viscosities of
// reservoir fluids from their compositions", J. Pet. Technol. 16 (1964)
// 1171-1176; L. I. Stiel, G. Thodos, AIChE J. 7 (1961) 611. The density is the
// translated volume's.
#include <cmath>

#include "propertylib/data/constants.h"
#include "propertylib/numeric/math.h"
#include "propertylib/transport/models.h"

namespace thl::transport {
namespace {

constexpr double kAtm = 101325.0;
constexpr double kCentipoise = 1e-3;  // Pa s
constexpr double kCoefficients[] = {0.1023, 0.023364, 0.058533, -0.040758, 0.0093324};

double xi(double tc, double pc_atm, double m) {
    return math::exp(math::log(tc) / 6) / (std::sqrt(m) * math::cbrt(pc_atm * pc_atm));
}

// Stiel and Thodos (1961): the dilute-gas viscosity of a non-polar gas, cP.
double stiel_thodos(const Component& c, double t) {
    const double tr = t / c.tc;
    const double eta_xi = tr <= 1.5 ? 34e-5 * math::pow(tr, 0.94) : 17.78e-5 * math::pow(4.58 * tr - 1.67, 0.625);
    return eta_xi / xi(c.tc, c.pc / kAtm, c.molar_mass);
}

}  // namespace

double lohrenz_bray_clark_viscosity(const EquationOfState& eos, const double* x, const PhaseState& s) {
    double num = 0, den = 0, tpc = 0, ppc = 0, vpc = 0, m = 0;
    for (int i = 0; i < eos.size(); ++i) {
        if (x[i] == 0) continue;
        const Component& c = eos.component(i);
        const double root_m = std::sqrt(c.molar_mass);
        num += x[i] * stiel_thodos(c, s.t) * root_m;
        den += x[i] * root_m;
        tpc += x[i] * c.tc;
        ppc += x[i] * c.pc;
        vpc += x[i] * c.vc / 1000;  // m3/mol
        m += x[i] * c.molar_mass;
    }
    const double rho_r = vpc / s.v;
    double poly = 0;
    for (int k = 4; k >= 0; --k) poly = poly * rho_r + kCoefficients[k];
    const double poly2 = poly * poly;
    const double eta = num / den + (poly2 * poly2 - 1e-4) / xi(tpc, ppc / kAtm, m);
    return eta * kCentipoise;
}

}  // namespace thl::transport
