// Which kind of phase a single root of the model is, by one rule used
// everywhere a phase is labelled (flashes, E... exports, phase vectors).
#pragma once

#include "propertylib/components.h"

namespace thl {

enum class PhaseKind { vapour, liquid };

// The pressure's derivatives at a root (T, v), v the model's own volume.
struct PressureDerivatives {
    double v;         // m3/mol
    double dp_dv;     // (dP/dv)_T
    double d2p_dv2;   // (d2P/dv2)_T
    double dp_dt;     // (dP/dT)_v
    double d2p_dvdt;  // d2P/dv dT
};

// Venkatarathnam and Oellrich (2011): Pi = v [(d2P/dv dT)/(dP/dT)_v - (d2P/dv2)_T/(dP/dv)_T].
// Pi > 1 is liquid-like, Pi < 1 gas-like; the ideal gas has Pi = 1. On the
// cubics it divides the branches of an isotherm with a loop where the
// pseudo-critical volume does, and it tends to +inf at the liquid spinodal
// and -inf at the vapour spinodal.
inline double phase_identification_parameter(const PressureDerivatives& d) {
    return d.v * (d.d2p_dvdt / d.dp_dt - d.d2p_dv2 / d.dp_dv);
}

// Li's (1971) pseudo-critical temperature, sum phi_i Tc_i with the critical
// volume fractions phi_i = x_i Vc_i / sum_j x_j Vc_j, which follows a
// hydrocarbon mixture's true critical temperature far better than the
// model's pseudo-pure one at the same composition.
inline double pseudo_critical_temperature(int nc, const Component* const* components, const double* x) {
    double volume = 0, weighted = 0;
    for (int i = 0; i < nc; ++i) {
        const double share = x[i] * components[i]->vc;
        volume += share;
        weighted += share * components[i]->tc;
    }
    return weighted / volume;
}

// A phase is liquid when it is liquid-like (Pi > 1) below its pseudo-critical
// temperature, and vapour otherwise: a supercritical fluid, however dense, is
// a gas, as to those who transport it. Pi alone would call a natural gas at
// 300 K liquid above about 13 MPa, and a gas above its Joule-Thomson
// inversion temperature liquid at any pressure (Pi slightly above 1). A state
// the derivatives leave without a Pi (NaN) is vapour.
inline PhaseKind phase_kind(const PressureDerivatives& d, double t, double pseudo_critical_t) {
    return t < pseudo_critical_t && phase_identification_parameter(d) > 1 ? PhaseKind::liquid : PhaseKind::vapour;
}

}  // namespace thl
