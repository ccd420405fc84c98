// Volume roots of the Peng-Robinson pressure equation
//   P = RT / (v - b) - a / (v^2 + 2 b v - b^2),
// each one polished and verified as a real root above b.
#pragma once

namespace thl::eos {

struct VolumeRoots {
    int count = 0;     // 1 to 3
    double v[3] = {};  // ascending, all > b
};

// rt = R T; every argument positive and finite.
VolumeRoots volume_roots(double rt, double a, double b, double p);

}  // namespace thl::eos
