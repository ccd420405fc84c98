// The valid ranges of the exports' inputs; exports.cpp refuses anything
// outside them before the model sees it.
#pragma once

namespace thl {

// The lowest temperature that the component data (ideal-gas Cp) covers.
inline constexpr double kMinTemperature = 50;    // K
inline constexpr double kMaxTemperature = 3000;  // K
// Below 1 Pa on purpose: dew pressures of heavy mixtures fall there (0.55 Pa
// for a gas with n-decane at 200 K), and the model is sound down to the
// ideal-gas limit.
inline constexpr double kMinPressure = 1e-3;  // Pa
inline constexpr double kMaxPressure = 1e9;   // Pa
inline constexpr double kMaxInteraction = 1;  // |k_ij|
// putKji takes k_ij as an integer in units of 1e-4.
inline constexpr int kMaxInteractionUnits = 10000;
// The NRTL parameters of a binary (putBIP ids 1 to 5, putAji, putGij, putGji):
// the non-randomness alpha from 0, the energies' constant parts, J/mol, and
// their temperature slopes, J/(mol K).
inline constexpr double kMaxNrtlAlpha = 1;
inline constexpr double kMaxNrtlEnergy = 1e5;
inline constexpr double kMaxNrtlSlope = 1e3;
// The enthalpy and entropy bases (setHB, setSB), either way: above 500 times
// the table's largest formation enthalpy and entropy, and small enough that
// an H or S on the base keeps about 1e-7 kJ/kmol (or kJ/(kmol K)).
inline constexpr double kMaxEnthalpyBase = 1e9;  // kJ/kmol
inline constexpr double kMaxEntropyBase = 1e6;   // kJ/(kmol K)

}  // namespace thl
