// A value with its first and second derivatives in one variable (here the
// temperature), so that a formula written once gives them exactly.
#pragma once

#include <cmath>

#include "propertylib/numeric/math.h"

namespace thl::eos {

struct Jet {
    double v = 0, d = 0, dd = 0;
};

inline Jet operator+(Jet a, Jet b) { return {a.v + b.v, a.d + b.d, a.dd + b.dd}; }
inline Jet operator-(Jet a, Jet b) { return {a.v - b.v, a.d - b.d, a.dd - b.dd}; }
inline Jet operator*(Jet a, Jet b) {
    return {a.v * b.v, a.d * b.v + a.v * b.d, a.dd * b.v + 2 * a.d * b.d + a.v * b.dd};
}
inline Jet operator*(double c, Jet a) { return {c * a.v, c * a.d, c * a.dd}; }
inline Jet operator/(Jet a, Jet b) {
    const double q = a.v / b.v;
    const double dq = (a.d - q * b.d) / b.v;
    return {q, dq, (a.dd - 2 * dq * b.d - q * b.dd) / b.v};
}
inline Jet& operator+=(Jet& a, Jet b) { return a = a + b; }
inline Jet exp(Jet a) {
    const double e = math::exp(a.v);
    return {e, e * a.d, e * (a.dd + a.d * a.d)};
}

}  // namespace thl::eos
