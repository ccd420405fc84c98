// Volume roots of the cubic pressure equation
//   P = RT / (v - b) - a / (v^2 + (delta1 + delta2) b v + delta1 delta2 b^2),
// each one polished and verified as a real root above b.
#pragma once

#include "propertylib/eos/cubic/cubic_model.h"

namespace thl::eos {

struct VolumeRoots {
    int count = 0;     // 1 to 3
    double v[3] = {};  // ascending, all > b
};

// rt = R T; every argument positive and finite.
VolumeRoots volume_roots(const CubicConstants& model, double rt, double a, double b, double p);

}  // namespace thl::eos
