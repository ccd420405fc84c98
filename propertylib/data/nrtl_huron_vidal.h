// NRTL parameters of the Huron-Vidal mixing rule (eos/mixing_huron_vidal.h),
// by pair of component codes and equation of state: the non-randomness alpha,
// the energies g_ab - g_bb and g_ba - g_aa as g0 + gT T (J/mol and J/(mol K)),
// and the binary model the pair takes by default. Pairs without a row take
// model 0, alpha = 0 and energies 0.
//
// Methanol - water, every equation of state: the NRTL fit of Table 4 of
// "Computation of isobaric vapor-liquid equilibrium data for binary and ternary
// mixtures of methanol, water, and ethanoic acid from T, p, x, and H^E
// measurements", Journal of Thermodynamics 2012, article 641251 (Hindawi), to
// their measurements at 101.3 kPa. A low-pressure fit, which the Huron-Vidal
// rule takes as its infinite-pressure excess Gibbs energy: its bubble
// pressures are 15 % to 25 % low, so the pair stays on model 0.
//
// Water with methane and with CO2, Soave-Redlich-Kwong only: the Huron-Vidal
// fits of thermopack's binaries/SRK_GE.json (entries HV1-1 and HV1-3, given
// there as tau_ab = A/T + B with g/R = A + B T in K, for its SRK, whose
// default alpha is the classic Soave one, as ours), cited there by DOI 10.1205/cherd05023
// (A. Austegard et al., Chem. Eng. Res. Des. 84 (2006) 781). SRK has no k_ij
// table, so these pairs take the rule by default there.
#pragma once

#include "propertylib/data/constants.h"
#include "propertylib/eos/cubic/binary_interaction.h"
#include "propertylib/eos/cubic/cubic_model.h"

namespace thl::data {

struct NrtlParameter {
    int code_a, code_b;
    int eos;    // the setKM code the fit is for; 0: every model
    int model;  // eos::BinaryModel by default
    double alpha;
    double g_ab, g_ba;      // g_ab - g_bb and g_ba - g_aa at 0 K, J/mol
    double g_ab_t, g_ba_t;  // their temperature slopes, J/(mol K)
};

inline constexpr int kEveryModel = 0;
inline constexpr int kVanDerWaals = static_cast<int>(eos::BinaryModel::van_der_waals);
inline constexpr int kHuronVidal = static_cast<int>(eos::BinaryModel::huron_vidal_nrtl);
inline constexpr int kSoaveRedlichKwong = static_cast<int>(eos::CubicModel::soave_redlich_kwong);
// Published fits in K (g/R) to J/mol.
inline constexpr double kR = kGasConstant;

// clang-format off
inline constexpr NrtlParameter nrtl_huron_vidal[] = {
    {20, 19, kEveryModel, kVanDerWaals, 0.241, -436.50, 1159.55, 0, 0},        // methanol - water
    {1, 19, kSoaveRedlichKwong, kHuronVidal, 0.15,                             // methane - water (HV1-1)
     kR * 5035.7, kR * -162.8, kR * -7.15, kR * 2.16},
    {17, 19, kSoaveRedlichKwong, kHuronVidal, 0.03,                            // CO2 - water (HV1-3)
     kR * 6563.0, kR * -3741.0, kR * -5.12, kR * 1.55},
};
// clang-format on

// The table's parameters of the ordered pair (a, b) for setKM's model,
// oriented so that g_ab is that of a; model 0 and all 0 when it has none.
inline constexpr NrtlParameter published_nrtl(int a, int b, int model) {
    for (const NrtlParameter& p : nrtl_huron_vidal) {
        if (p.eos != kEveryModel && p.eos != model) continue;
        if (p.code_a == a && p.code_b == b) return p;
        if (p.code_a == b && p.code_b == a) return {a, b, p.eos, p.model, p.alpha, p.g_ba, p.g_ab, p.g_ba_t, p.g_ab_t};
    }
    return {a, b, kEveryModel, kVanDerWaals, 0, 0, 0, 0, 0};
}

}  // namespace thl::data
