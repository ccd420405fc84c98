// Ice Ih from the Gibbs function of IAPWS R10-06(2009): a polynomial in
// pressure plus two complex logarithmic terms in temperature.
#include "propertylib/data/ice_ih.h"

#include <cmath>
#include <complex>

#include "propertylib/numeric/math.h"
#include "propertylib/solids/solid_state.h"

namespace thl::solids {
namespace {

using std::complex;
namespace ice = data::ice_ih;

// The temperature function of one term and its first and second
// derivatives with respect to the reduced temperature tau.
struct TermOfTau {
    complex<double> f, f_tau, f_tau_tau;
};

// The complex logarithm and reciprocal from the library's own log and atan
// and plain IEEE operations: std::log of a complex number and complex
// division go to the C runtime and to libgcc, whose 32-bit Windows versions
// round differently.
complex<double> log_of(complex<double> z) {
    constexpr double kPi = 3.14159265358979323846;
    const double x = z.real(), y = z.imag();
    double angle = x == 0 ? (y < 0 ? -kPi / 2 : kPi / 2) : math::atan(y / x);
    if (x < 0) angle += y < 0 ? -kPi : kPi;
    return {0.5 * math::log(x * x + y * y), angle};
}

complex<double> reciprocal(complex<double> z) {
    const double norm = z.real() * z.real() + z.imag() * z.imag();
    return {z.real() / norm, -z.imag() / norm};
}

TermOfTau term(complex<double> tk, double tau) {
    const complex<double> minus = tk - tau, plus = tk + tau;
    const complex<double> log_minus = log_of(minus), log_plus = log_of(plus), over_tk = reciprocal(tk);
    return {minus * log_minus + plus * log_plus - 2.0 * tk * log_of(tk) - tau * tau * over_tk,
            log_plus - log_minus - 2.0 * tau * over_tk, reciprocal(minus) + reciprocal(plus) - 2.0 * over_tk};
}

}  // namespace

SolidState ice_ih(double t, double p) {
    const double tt = ice::kTriplePointTemperature, pt = ice::kTriplePointPressure;
    const double tau = t / tt;
    const double dpi = (p - ice::kNormalPressure) / pt;

    double g0 = 0, g0_p = 0, g0_pp = 0;
    for (int k = 4; k >= 0; --k) g0 = g0 * dpi + ice::g0[k];
    for (int k = 4; k >= 1; --k) g0_p = g0_p * dpi + k * ice::g0[k] / pt;
    for (int k = 4; k >= 2; --k) g0_pp = g0_pp * dpi + k * (k - 1) * ice::g0[k] / (pt * pt);

    const complex<double> r2 = ice::r2[0] + dpi * (ice::r2[1] + dpi * ice::r2[2]);
    const complex<double> r2_p = (ice::r2[1] + 2.0 * dpi * ice::r2[2]) / pt;
    const complex<double> r2_pp = 2.0 * ice::r2[2] / (pt * pt);

    const TermOfTau a = term(ice::t1, tau), b = term(ice::t2, tau);

    const double g = g0 - ice::s0 * tt * tau + tt * std::real(ice::r1 * a.f + r2 * b.f);
    const double g_t = -ice::s0 + std::real(ice::r1 * a.f_tau + r2 * b.f_tau);
    const double g_tt = std::real(ice::r1 * a.f_tau_tau + r2 * b.f_tau_tau) / tt;
    const double g_p = g0_p + tt * std::real(r2_p * b.f);
    const double g_pp = g0_pp + tt * std::real(r2_pp * b.f);
    const double g_tp = std::real(r2_p * b.f_tau);

    return {g, -g_t, g - t * g_t, -t * g_tt, g_p, g_tp / g_p, -g_pp / g_p};
}

}  // namespace thl::solids
