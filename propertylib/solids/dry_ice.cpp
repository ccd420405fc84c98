// Solid carbon dioxide from the Gibbs energy equation of Jäger and Span
// (2012): a heat-capacity part in reduced temperature, and a Tait-like
// pressure part whose expansion and compression functions depend on it.
#include "propertylib/data/dry_ice.h"

#include <cmath>

#include "propertylib/numeric/math.h"
#include "propertylib/solids/solid_state.h"

namespace thl::solids {
namespace {

namespace co2 = data::dry_ice;

// A function of the reduced temperature and its first two derivatives.
struct OfTheta {
    double f, f1, f2;
};

// ln((theta^2 + a^2) / (1 + a^2)) - (2 theta / a) (atan(theta / a) - atan(1 / a))
OfTheta heat_capacity_term(double theta, double a) {
    const double arc = math::atan(theta / a) - math::atan(1 / a);
    return {math::log((theta * theta + a * a) / (1 + a * a)) - 2 * theta / a * arc, -2 / a * arc,
            -2 / (theta * theta + a * a)};
}

// ln(q(theta) / q(1)) for q = theta^2 + b theta + c.
OfTheta log_quadratic(double theta, double b, double c) {
    const double q = theta * theta + b * theta + c, q1 = 2 * theta + b;
    return {math::log(q / (1 + b + c)), q1 / q, (2 * q - q1 * q1) / (q * q)};
}

// atan((theta - m) / w) - atan((1 - m) / w)
OfTheta arctangent(double theta, double m, double w) {
    const double u = (theta - m) / w, d = 1 + u * u;
    return {math::atan(u) - math::atan((1 - m) / w), 1 / (w * d), -2 * u / (w * w * d * d)};
}

OfTheta expansion_function(double theta) {
    const double* ga = co2::g_alpha;
    const OfTheta l1 = log_quadratic(theta, -ga[2], ga[3]), l2 = log_quadratic(theta, ga[2], ga[3]);
    const OfTheta a1 = arctangent(theta, ga[6], ga[7]), a2 = arctangent(theta, -ga[6], ga[7]);
    return {ga[0] * (theta * theta - 1) + ga[1] * l1.f + ga[4] * l2.f + ga[5] * a1.f + ga[8] * a2.f,
            2 * ga[0] * theta + ga[1] * l1.f1 + ga[4] * l2.f1 + ga[5] * a1.f1 + ga[8] * a2.f1,
            2 * ga[0] + ga[1] * l1.f2 + ga[4] * l2.f2 + ga[5] * a1.f2 + ga[8] * a2.f2};
}

OfTheta compression_function(double theta) {
    const double* gk = co2::g_kappa;
    return {(gk[0] * theta + gk[1]) * theta + gk[2], 2 * gk[0] * theta + gk[1], 2 * gk[0]};
}

}  // namespace

SolidState dry_ice(double t, double p) {
    const double* g = co2::g;
    const double theta = t / co2::kReducingTemperature, pi = p / co2::kReducingPressure;
    const double dtheta = theta - 1, dpi = pi - 1;
    const double n = 1 - 1 / co2::kTaitExponent;

    const OfTheta c1 = heat_capacity_term(theta, g[4]), c2 = heat_capacity_term(theta, g[6]);
    const OfTheta fa = expansion_function(theta), k = compression_function(theta);
    const double e = math::exp(fa.f);
    const double tait = math::pow(pi + g[10], n) - math::pow(1 + g[10], n);
    const double tait_pi = n * math::pow(pi + g[10], n - 1);
    const double tait_pi_pi = n * (n - 1) * math::pow(pi + g[10], n - 2);

    // The reduced Gibbs energy g / (R T0) and its derivatives in theta and pi.
    const double r = g[0] + g[1] * dtheta + g[2] * dtheta * dtheta + g[3] * c1.f + g[5] * c2.f +
                     g[7] * dpi * (e + k.f * g[8]) + g[9] * k.f * tait;
    const double r_theta = g[1] + 2 * g[2] * dtheta + g[3] * c1.f1 + g[5] * c2.f1 +
                           g[7] * dpi * (e * fa.f1 + k.f1 * g[8]) + g[9] * k.f1 * tait;
    const double r_theta_theta = 2 * g[2] + g[3] * c1.f2 + g[5] * c2.f2 +
                                 g[7] * dpi * (e * (fa.f2 + fa.f1 * fa.f1) + k.f2 * g[8]) + g[9] * k.f2 * tait;
    const double r_pi = g[7] * (e + k.f * g[8]) + g[9] * k.f * tait_pi;
    const double r_pi_pi = g[9] * k.f * tait_pi_pi;
    const double r_theta_pi = g[7] * (e * fa.f1 + k.f1 * g[8]) + g[9] * k.f1 * tait_pi;

    const double rt0 = co2::kGasConstant * co2::kReducingTemperature;
    const double gibbs = rt0 * r;
    const double s = -co2::kGasConstant * r_theta;
    return {gibbs,
            s,
            gibbs + t * s,
            -co2::kGasConstant * theta * r_theta_theta,
            rt0 / co2::kReducingPressure * r_pi,
            r_theta_pi / (co2::kReducingTemperature * r_pi),
            -r_pi_pi / (co2::kReducingPressure * r_pi)};
}

}  // namespace thl::solids
