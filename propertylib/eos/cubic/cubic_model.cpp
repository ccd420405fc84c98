#include "propertylib/eos/cubic/cubic_model.h"

namespace thl::eos {
namespace {

constexpr double sqrt2 = 1.4142135623730951;
constexpr double cbrt2 = 1.2599210498948732;  // 2^(1/3)

// Peng and Robinson (1976): delta = 1 +- sqrt2; the paper's 0.45724 and
// 0.07780 to full precision, Z_c = 0.30740.
constexpr CubicConstants peng_robinson{1 + sqrt2,
                                       1 - sqrt2,
                                       2,
                                       -1,
                                       2 * sqrt2,
                                       0.457235528921382,
                                       0.0777960739038885,
                                       0.30740130869870 / 0.0777960739038885};

// Soave (1972): delta = 1, 0; Omega_a = 1 / (9 (2^(1/3) - 1)),
// Omega_b = (2^(1/3) - 1) / 3, Z_c = 1/3.
constexpr CubicConstants soave_redlich_kwong{1, 0, 1, 0, 1, 1 / (9 * (cbrt2 - 1)), (cbrt2 - 1) / 3, 1 / (cbrt2 - 1)};

}  // namespace

const CubicConstants& cubic_constants(CubicModel model) {
    return model == CubicModel::soave_redlich_kwong ? soave_redlich_kwong : peng_robinson;
}

}  // namespace thl::eos
