#include "propertylib/eos/cubic/alpha.h"

#include <cmath>

#include "propertylib/numeric/math.h"

namespace thl::eos {

SoaveAlpha SoaveAlpha::peng_robinson_1976(double tc, double omega) {
    return {tc, 0.37464 + (1.54226 - 0.26992 * omega) * omega};
}

SoaveAlpha SoaveAlpha::peng_robinson_1978(double tc, double omega) {
    if (omega <= 0.491) return peng_robinson_1976(tc, omega);
    return {tc, 0.379642 + (1.48503 + (-0.164423 + 0.016666 * omega) * omega) * omega};
}

SoaveAlpha SoaveAlpha::soave_redlich_kwong(double tc, double omega) {
    return {tc, 0.480 + (1.574 - 0.176 * omega) * omega};
}

AlphaValue SoaveAlpha::operator()(double t) const {
    // sqrt(alpha) = s is linear in sqrt(T): s' = -kappa / (2 sqrt(T Tc)).
    const double s = 1 + kappa * (1 - std::sqrt(t / tc));
    const double ds = -kappa / (2 * std::sqrt(t * tc));
    const double d2s = kappa / (4 * t * std::sqrt(t * tc));
    return {s * s, 2 * s * ds, 2 * (ds * ds + s * d2s)};
}

AlphaValue TwuAlpha::operator()(double t) const {
    const double tr = t / tc;
    const double p = n * (m - 1), q = n * m;
    const double trq = math::pow(tr, q);
    const double alpha = math::pow(tr, p) * math::exp(l * (1 - trq));
    // ln alpha = p ln Tr + L (1 - Tr^q): d ln alpha / dT = (p - L q Tr^q) / T.
    const double g = (p - l * q * trq) / t;
    const double dg = -(p - l * q * trq) / (t * t) - l * q * q * trq / (t * t);
    return {alpha, alpha * g, alpha * (g * g + dg)};
}

}  // namespace thl::eos

#include "propertylib/data/components.h"
#include "propertylib/data/twu_alpha.h"

namespace thl::eos {

Alpha alpha_of(const Component& c, CubicModel model) {
    Alpha alpha;
    switch (model) {
        case CubicModel::peng_robinson_1976:
            alpha.soave = SoaveAlpha::peng_robinson_1976(c.tc, c.omega);
            break;
        case CubicModel::peng_robinson_1978:
            alpha.soave = SoaveAlpha::peng_robinson_1978(c.tc, c.omega);
            break;
        case CubicModel::soave_redlich_kwong:
            alpha.soave = SoaveAlpha::soave_redlich_kwong(c.tc, c.omega);
            return alpha;
    }
    for (const data::TwuParameters& row : data::twu_alpha)
        if (row.code == c.code) {
            alpha.twu = {c.tc, row.l, row.m, row.n};
            alpha.use_twu = true;
        }
    return alpha;
}

}  // namespace thl::eos
