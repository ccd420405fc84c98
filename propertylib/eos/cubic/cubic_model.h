// The cubic equations of state the library offers, as the constants of the
// generic two-parameter cubic
//   P = RT / (v - b) - a / ((v + delta1 b) (v + delta2 b)),
// a_c = Omega_a (R Tc)^2 / Pc, b = Omega_b R Tc / Pc.
#pragma once

#include "propertylib/eos/phase_kind.h"

namespace thl::eos {

// The codes are those of setKM and getMDN.
enum class CubicModel { peng_robinson_1976 = 1, peng_robinson_1978 = 2, soave_redlich_kwong = 3 };

inline constexpr int kCubicModelCount = 3;

struct CubicConstants {
    double delta1, delta2;
    // delta1 + delta2, delta1 delta2 and delta1 - delta2, exact for each model
    // rather than summed from the rounded deltas.
    double delta_sum, delta_product, delta_difference;
    double omega_a, omega_b;
    // The pseudo-pure critical volume over b, Z_c / Omega_b (phase_kind.h).
    double critical_volume_over_b;
};

const CubicConstants& cubic_constants(CubicModel model);

// True for a code of setKM.
inline bool is_cubic_model(int code) { return code >= 1 && code <= kCubicModelCount; }

// Which kind of phase a root of the cubic is.
// At fixed composition the cubic is that of a pseudo-pure fluid with the
// mixture's a(T) and b. Its spinodals bound the liquid branch below and the
// vapour branch above its critical volume v_c = (Z_c / Omega_b) b at every
// temperature: 3.9514 b for Peng-Robinson, 3.8473 b for Soave-Redlich-Kwong
// (cubic_model.cpp). So a root is
// vapour when v > v_c: the larger of three roots always is, the smaller never,
// and a single root at subcritical T is vapour exactly when T is above the
// saturation temperature at P (for a pure component). Above the critical
// temperature the same volume divides gas-like from liquid-like states.
inline PhaseKind phase_kind_of_volume(double v_eos, double b, double critical_volume_over_b) {
    return v_eos > critical_volume_over_b * b ? PhaseKind::vapour : PhaseKind::liquid;
}

}  // namespace thl::eos
