#include "propertylib/hydrates/formation.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "propertylib/data/constants.h"
#include "propertylib/data/hydrate_munck.h"
#include "propertylib/flash/flash.h"
#include "propertylib/numeric/math.h"
#include "propertylib/units/quantities.h"

namespace thl::hydrates {
namespace {

[[noreturn]] void fail(const std::string& message) { throw Error(message); }

const data::HydrateGuest* guest_of(int code) {
    for (const auto& g : data::hydrate_guests)
        if (g.code == code) return &g;
    return nullptr;
}

constexpr double kAtmosphere = 101325;  // Pa: the Langmuir constants are per atm

// The Langmuir constant of a guest in a cavity, 1/atm; 0 when it does not enter.
double langmuir(const data::LangmuirPair& c, double t) { return c.a > 0 ? c.a / t * math::exp(c.b / t) : 0; }

// mu(empty lattice) - mu(free water), over RT.
double lattice_potential(const data::EmptyLattice& l, double t, double p) {
    const double t0 = data::kHydrateReferenceTemperature;
    const bool ice = t < t0;
    const double dh = ice ? l.dh_ice : l.dh_liquid;
    const double dcp = ice ? 0 : l.dcp_liquid;
    const double dv = ice ? l.dv_ice : l.dv_liquid;
    const double r = kGasConstant;
    const double enthalpy = dh / r * (1 / t0 - 1 / t) + dcp / r * (math::log(t / t0) + t0 / t - 1);
    return l.dmu0 / (r * t0) - enthalpy + dv * p / (r * t);
}

struct Gas {
    EquationOfState& eos;
    const double* x;
    const data::HydrateGuest* guest[kMaxComponents] = {};

    Gas(EquationOfState& e, const double* composition) : eos(e), x(composition) {
        for (int i = 0; i < eos.size(); ++i)
            if (x[i] > 0) guest[i] = guest_of(eos.component(i).code);
    }

    // mu(empty lattice) - mu(hydrate) less mu(empty lattice) - mu(free water),
    // over RT, for structure 1 or 2: above 0 the hydrate is stable.
    double stability(int structure, double t, double p) const {
        eos.set_temperature(t);
        double lnphi[kMaxComponents];
        eos.evaluate(x, p, Root::stable, lnphi);
        const data::EmptyLattice& lattice = structure == 1 ? data::structure1_lattice : data::structure2_lattice;
        double occupied = 0;
        for (int cavity = 0; cavity < 2; ++cavity) {
            double sum = 0;  // sum of C f over the guests
            for (int i = 0; i < eos.size(); ++i) {
                if (!guest[i]) continue;
                const auto& c = structure == 1 ? guest[i]->structure1[cavity] : guest[i]->structure2[cavity];
                sum += langmuir(c, t) * x[i] * math::exp(lnphi[i]) * p / kAtmosphere;
            }
            occupied += lattice.cavities_per_water[cavity] * math::log(1 + sum);
        }
        return occupied - lattice_potential(lattice, t, p);
    }
};

// The root of f between a (f < 0) and b (f > 0), by bisection: the functions
// have a kink at the ice point, which defeats faster methods now and then.
template <typename F>
double bisect(F f, double a, double b) {
    for (int i = 0; i < 100 && std::fabs(b - a) > 1e-10 * std::fabs(b); ++i) {
        const double m = (a + b) / 2;
        (f(m) < 0 ? a : b) = m;
    }
    return (a + b) / 2;
}

constexpr int kScanSteps = 60;

// The lowest pressure at which the structure is stable at t, NaN when none
// is within the range. Stability grows with pressure, except where the gas
// condenses: the scan finds the first crossing.
double structure_pressure(const Gas& gas, int structure, double t) {
    const double lo = math::log(kMinPressure), hi = math::log(kMaxPressure);
    auto f = [&](double lnp) { return gas.stability(structure, t, math::exp(lnp)); };
    if (f(lo) >= 0) return kMinPressure;
    double previous = lo;
    for (int k = 1; k <= kScanSteps; ++k) {
        const double lnp = lo + (hi - lo) * k / kScanSteps;
        if (f(lnp) >= 0) return math::exp(bisect(f, previous, lnp));
        previous = lnp;
    }
    return std::nan("");
}

// The highest temperature at which the structure is stable at p, NaN when none
// is within the range.
double structure_temperature(const Gas& gas, int structure, double p) {
    auto unstable = [&](double t) { return -gas.stability(structure, t, p); };
    if (unstable(kMaxTemperature) <= 0) return kMaxTemperature;
    double previous = kMaxTemperature;
    for (int k = 1; k <= kScanSteps; ++k) {
        const double t = kMaxTemperature - (kMaxTemperature - kMinTemperature) * k / kScanSteps;
        if (unstable(t) <= 0) return bisect(unstable, t, previous);
        previous = t;
    }
    return std::nan("");
}

}  // namespace

bool is_hydrate_former(int code) { return guest_of(code) != nullptr; }

Formation formation_pressure(EquationOfState& eos, const double* x, double t, const char* name) {
    if (!(t >= kMinTemperature && t <= kMaxTemperature))
        fail(std::string(name) + ": t = " + units::shown(Quantity::temperature, t) +
             " is outside the hydrate model's range (" +
             units::shown_range(Quantity::temperature, kMinTemperature, kMaxTemperature) + ")");
    const Gas gas(eos, x);
    const double p1 = structure_pressure(gas, 1, t), p2 = structure_pressure(gas, 2, t);
    if (std::isnan(p1) && std::isnan(p2))
        fail(std::string(name) + ": no hydrate forms at " + units::shown(Quantity::temperature, t) + " below " +
             units::shown(Quantity::pressure, kMaxPressure) + ", the hydrate model's range");
    if (p1 == kMinPressure || p2 == kMinPressure)
        fail(std::string(name) + ": the hydrate is stable at " + units::shown(Quantity::temperature, t) + " down to " +
             units::shown(Quantity::pressure, kMinPressure) + ", below the hydrate model's range");
    if (std::isnan(p2) || p1 <= p2) return {t, p1, 1};
    return {t, p2, 2};
}

Formation formation_temperature(EquationOfState& eos, const double* x, double p, const char* name) {
    if (!(p >= kMinPressure && p <= kMaxPressure))
        fail(std::string(name) + ": p = " + units::shown(Quantity::pressure, p) +
             " is outside the hydrate model's range (" +
             units::shown_range(Quantity::pressure, kMinPressure, kMaxPressure) + ")");
    const Gas gas(eos, x);
    const double t1 = structure_temperature(gas, 1, p), t2 = structure_temperature(gas, 2, p);
    if (std::isnan(t1) && std::isnan(t2))
        fail(std::string(name) + ": no hydrate forms at " + units::shown(Quantity::pressure, p) + " above " +
             units::shown(Quantity::temperature, kMinTemperature) + ", the hydrate model's range");
    if (t1 == kMaxTemperature || t2 == kMaxTemperature)
        fail(std::string(name) + ": the hydrate is stable at " + units::shown(Quantity::pressure, p) + " up to " +
             units::shown(Quantity::temperature, kMaxTemperature) + ", above the hydrate model's range");
    if (std::isnan(t2) || t1 >= t2) return {t1, p, 1};
    return {t2, p, 2};
}

}  // namespace thl::hydrates
