// Saturated: V_s = V* V_R0 (1 - omega_SRK V_Rdelta), with the mixture's
//   V* = (sum x_i V*_i + 3 (sum x_i V*_i^(2/3)) (sum x_i V*_i^(1/3))) / 4,
//   Tc = sum_ij x_i x_j sqrt(V*_i Tc_i V*_j Tc_j) / V*, omega_SRK = sum x_i omega_SRK,i.
// Compressed (Thomson, Brobst and Hankinson 1982): above the pseudo saturation
// pressure P_s, V = V_s (1 - C ln((B + P) / (B + P_s))), with P_s from their
// generalised Riedel equation on Pc = (0.291 - 0.080 omega_SRK) R Tc / V*.
#include "propertylib/properties/costald.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "propertylib/data/constants.h"
#include "propertylib/data/costald.h"
#include "propertylib/flash/flash.h"
#include "propertylib/numeric/math.h"
#include "propertylib/units/quantities.h"

namespace thl::properties {
namespace {

const data::CostaldParameters* parameters(int code) {
    for (const data::CostaldParameters& p : data::costald_parameters)
        if (p.code == code) return &p;
    return nullptr;
}

}  // namespace

bool has_costald_parameters(int code) { return parameters(code) != nullptr; }

double costald_volume(const EquationOfState& eos, const double* x, double t, double p) {
    double v1 = 0, v23 = 0, v13 = 0, omega = 0;
    double vt[kMaxComponents];  // sqrt(V*_i Tc_i)
    for (int i = 0; i < eos.size(); ++i) {
        const Component& c = eos.component(i);
        const data::CostaldParameters* row = parameters(c.code);
        if (!row) throw Error(std::string("COSTALD has no parameters for ") + c.name);
        const double cube_root = math::cbrt(row->v_star);
        v1 += x[i] * row->v_star;
        v23 += x[i] * cube_root * cube_root;
        v13 += x[i] * cube_root;
        omega += x[i] * row->omega_srk;
        vt[i] = std::sqrt(row->v_star * c.tc);
    }
    const double v_star = (v1 + 3 * v23 * v13) / 4;
    double sum = 0;
    for (int i = 0; i < eos.size(); ++i) sum += x[i] * vt[i];
    const double tc = sum * sum / v_star;
    const double tr = t / tc;
    if (!(tr >= 0.25 && tr < 1))
        throw Error("COSTALD holds for 0.25 <= T/Tc < 1: T = " + units::shown(Quantity::temperature, t) +
                    ", pseudo-critical Tc = " + units::shown(Quantity::temperature, tc));
    const double tau = 1 - tr, tau13 = math::cbrt(tau);
    const double v_r0 = 1 + tau13 * (-1.52816 + tau13 * (1.43907 + tau13 * (-0.81446 + tau13 * 0.190454)));
    const double v_rdelta = (-0.296123 + tr * (0.386914 + tr * (-0.0427258 + tr * -0.0480645))) / (tr - 1.00001);
    const double saturated = v_star * v_r0 * (1 - omega * v_rdelta);

    const double pc = (0.291 - 0.080 * omega) * kGasConstant * tc / v_star * 1000;  // Pa (V* in m3/kmol)
    const double log_tr = math::log(tr) / math::log(10.0);
    const double alpha = 35 - 36 / tr - 96.736 * log_tr + tr * tr * tr * tr * tr * tr;
    const double beta = log_tr + 0.03721754 * alpha;
    const double ps =
        pc * math::exp(math::log(10.0) * (5.8031817 * log_tr + 0.07608141 * alpha + omega * 4.86601 * beta));
    if (p <= ps) return saturated;  // at or below saturation the liquid keeps its saturated volume
    const double e = math::exp(4.79594 + omega * (0.250047 + 1.14188 * omega));
    const double c = 0.0861488 + 0.0344483 * omega;
    const double b = pc * (-1 + tau13 * (-9.070217 + tau13 * (62.45326 + tau13 * (-135.1102 + tau13 * e))));
    return saturated * (1 - c * math::log((b + p) / (b + ps)));
}

}  // namespace thl::properties
