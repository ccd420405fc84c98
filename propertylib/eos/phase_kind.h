// Which kind of phase a root of the cubic is, by one rule used everywhere a
// phase is labelled (flashes, E... exports, phase vectors).
#pragma once

namespace thl {

enum class PhaseKind { vapour, liquid };

// At fixed composition the cubic is that of a pseudo-pure fluid with the
// mixture's a(T) and b. Its spinodals bound the liquid branch below and the
// vapour branch above its critical volume, which for Peng-Robinson is
// v_c = (Z_c / Omega_b) b = 3.9514 b at every temperature. So a root is
// vapour when v > v_c: the larger of three roots always is, the smaller never,
// and a single root at subcritical T is vapour exactly when T is above the
// saturation temperature at P (for a pure component). Above the critical
// temperature the same volume divides gas-like from liquid-like states.
inline constexpr double kCriticalVolumeOverB = 0.30740130869870 / 0.0777960739038885;

inline PhaseKind phase_kind_of_volume(double v_eos, double b) {
    return v_eos > kCriticalVolumeOverB * b ? PhaseKind::vapour : PhaseKind::liquid;
}

}  // namespace thl
