// The cubic equations of state the library offers, as the constants of the
// generic two-parameter cubic
//   P = RT / (v - b) - a / ((v + delta1 b) (v + delta2 b)),
// a_c = Omega_a (R Tc)^2 / Pc, b = Omega_b R Tc / Pc.
#pragma once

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
    // The pseudo-pure critical volume over b, Z_c / Omega_b: it divides the
    // branches of an isotherm with a loop.
    double critical_volume_over_b;
};

const CubicConstants& cubic_constants(CubicModel model);

// True for a code of setKM.
inline bool is_cubic_model(int code) { return code >= 1 && code <= kCubicModelCount; }

}  // namespace thl::eos
