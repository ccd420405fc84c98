// Physical constants and the library's fixed capacities.
#pragma once

namespace thl {

// kJ/(kmol K), equal to J/(mol K): the model works per mol in SI units, which
// gives kJ/kmol directly; volumes are scaled by 1000 to m3/kmol.
inline constexpr double kGasConstant = 8.314462618;
inline constexpr double kReferenceTemperature = 298.15;  // K, ideal-gas reference state
inline constexpr double kReferencePressure = 101325.0;   // Pa
inline constexpr int kMaxComponents = 50;
inline constexpr int kMaxStreams = 100;
inline constexpr int kMaxLinePoints = 50;

}  // namespace thl
