// The library's default viscosity and thermal conductivity (friction theory,
// Chung et al.) with water and the polar liquids by their own correlations
// (data/polar_liquid_transport.h): the cubic's transport models, fitted to
// non-polar fluids, put liquid water's viscosity 40 % to 150 % high and its
// conductivity 85 % high.
//
// Aqueous-phase rule: the correlated components of a phase are water (in any
// phase, IAPWS at T and the model's density of pure water at T and P) and, in
// a liquid-labelled phase, methanol, ethanol and the glycols (their
// saturated-liquid correlations at T). With s their mole fraction in the
// phase, their own mixture takes ln eta_p = sum (x_i / s) ln eta_i and
// lambda_p = sum (x_i / s) lambda_i, and the phase
//   ln eta = w ln eta_p + (1 - w) ln eta_model,
//   lambda = w lambda_p + (1 - w) lambda_model,   w = max(0, 2 s - 1),
// so that a phase of them alone takes their correlations, a phase with half
// or less of them the cubic's models, continuously in between.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "propertylib/data/polar_liquid_transport.h"
#include "propertylib/numeric/math.h"
#include "propertylib/transport/models.h"

namespace thl::transport {
namespace {

constexpr int kWater = 19;
// IAPWS R12-08 and R15-11 hold from the melting line to 1173.15 K; their
// dilute-gas terms are used a little below it for supercooled water.
constexpr double kWaterTMin = 250, kWaterTMax = 1173.15;
// The databank's liquid correlations: from the melting point to 0.95 Tc.
constexpr double kLiquidTrMax = 0.95;

const data::PolarLiquidTransport* liquid_row(const Component& c) {
    for (const data::PolarLiquidTransport& row : data::polar_liquid_transport)
        if (row.code == c.code) return &row;
    return nullptr;
}

double dippr_101(const double* a, double t) {
    return math::exp(a[0] + a[1] / t + a[2] * math::log(t) + a[3] * math::pow(t, a[4]));
}
double dippr_16(const double* a, double t) { return a[0] + math::exp(a[1] / t + a[2] + a[3] * t + a[4] * t * t); }

// The density of pure water at the phase's T and P, kg/m3: the phase's own
// when it is pure water, else the model's pure water on the root of its label.
double water_density(const PengRobinson& eos, int water, const double* x, const PhaseState& s) {
    const Component& c = eos.component(water);
    if (x[water] == 1) return c.molar_mass / 1000 / s.v;
    PengRobinson pure;
    const Component* list[1] = {&c};
    static const double kij[1][kMaxComponents] = {};
    pure.setup(1, list, kij, eos.model());
    pure.set_temperature(s.t);
    const double one[1] = {1.0};
    const PhaseState w = pure.evaluate(one, s.p, s.kind == PhaseKind::liquid ? Root::liquid : Root::vapour, nullptr);
    return c.molar_mass / 1000 / w.v;
}

struct PolarPart {
    double weight = 0;         // w of the rule above
    double log_viscosity = 0;  // ln eta_p
    double conductivity = 0;   // lambda_p
};

PolarPart polar_part(const PengRobinson& eos, const double* x, const PhaseState& s, bool viscosity) {
    PolarPart part;
    double share = 0, value = 0;
    for (int i = 0; i < eos.size(); ++i) {
        if (!(x[i] > 0)) continue;
        const Component& c = eos.component(i);
        double property = std::numeric_limits<double>::quiet_NaN();
        if (c.code == kWater) {
            if (!(s.t >= kWaterTMin && s.t <= kWaterTMax)) continue;
            const double rho = water_density(eos, i, x, s);
            property = viscosity ? math::log(water_viscosity(s.t, rho)) : water_thermal_conductivity(s.t, rho);
        } else if (const data::PolarLiquidTransport* row = liquid_row(c)) {
            if (s.kind != PhaseKind::liquid || !(s.t <= kLiquidTrMax * c.tc)) continue;
            property = viscosity ? math::log(dippr_101(row->viscosity, s.t)) : dippr_16(row->conductivity, s.t);
        } else {
            continue;
        }
        share += x[i];
        value += x[i] * property;
    }
    part.weight = std::max(0.0, 2 * share - 1);
    if (part.weight > 0) (viscosity ? part.log_viscosity : part.conductivity) = value / share;
    return part;
}

// Both releases' form, in reduced T and rho: unit times the zero-density
// term scale sqrt(T) / sum_k a_k / T^k times exp(rho sum_ij h_ij (1/T - 1)^i (rho - 1)^j).
template <size_t K, size_t I, size_t J>
double iapws_form(double t, double rho, double unit, double scale, const double (&dilute)[K],
                  const double (&residual)[I][J]) {
    using namespace data::iapws_transport;
    const double tr = t / kTemperature, dr = rho / kDensity;
    double sum0 = 0;
    for (size_t k = K; k-- > 0;) sum0 = sum0 / tr + dilute[k];
    const double u = 1 / tr - 1, r = dr - 1;
    double sum = 0, ui = 1;
    for (const auto& row : residual) {
        double inner = 0;
        for (size_t j = J; j-- > 0;) inner = inner * r + row[j];
        sum += ui * inner;
        ui *= u;
    }
    const double zero_density = scale * std::sqrt(tr) / sum0;
    return unit * zero_density * math::exp(dr * sum);
}

}  // namespace

double water_viscosity(double t, double rho) {
    using namespace data::iapws_transport;
    return iapws_form(t, rho, kViscosity, 100, viscosity_dilute, viscosity_residual);
}

double water_thermal_conductivity(double t, double rho) {
    using namespace data::iapws_transport;
    return iapws_form(t, rho, kConductivity, 1, conductivity_dilute, conductivity_residual);
}

double default_dilute_gas_viscosity(const Component& c, double t) {
    if (c.code == kWater && t >= kWaterTMin && t <= kWaterTMax) return water_viscosity(t, 0);
    return dilute_gas_viscosity(c, t);
}

double default_dilute_gas_thermal_conductivity(const Component& c, double t) {
    if (c.code == kWater && t >= kWaterTMin && t <= kWaterTMax) return water_thermal_conductivity(t, 0);
    return dilute_gas_thermal_conductivity(c, t);
}

double default_viscosity(const PengRobinson& eos, const double* x, const PhaseState& s) {
    const PolarPart part = polar_part(eos, x, s, true);
    if (part.weight == 0) return friction_theory_viscosity(eos, x, s);
    if (part.weight == 1) return math::exp(part.log_viscosity);
    return math::exp(part.weight * part.log_viscosity +
                     (1 - part.weight) * math::log(friction_theory_viscosity(eos, x, s)));
}

double default_thermal_conductivity(const PengRobinson& eos, const double* x, const PhaseState& s) {
    const PolarPart part = polar_part(eos, x, s, false);
    if (part.weight == 0) return chung_thermal_conductivity(eos, x, s);
    if (part.weight == 1) return part.conductivity;
    return part.weight * part.conductivity + (1 - part.weight) * chung_thermal_conductivity(eos, x, s);
}

}  // namespace thl::transport
