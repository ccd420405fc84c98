#include "propertylib/properties/phase_derivatives.h"

#include <cmath>

namespace thl {

PhaseDerivatives phase_derivatives(const EquationOfState& eos, const double* x, const PhaseState& s) {
    PhaseDerivatives d;
    d.t = s.t;
    d.p = s.p;
    d.v = s.v;
    d.dp_dv = eos.dp_dv(s);
    d.dp_dt = eos.dp_dt(s);
    d.cv = eos.cv(x, s);
    d.cp = d.cv - s.t * d.dp_dt * d.dp_dt / d.dp_dv;
    return d;
}

// w^2 = (dP/drho)_S = -v^2 (Cp/Cv) (dP/dv)_T / M.
double PhaseDerivatives::sound_speed(double molar_mass) const {
    return std::sqrt(-v * v * cp / cv * dp_dv / molar_mass);
}

double PhaseDerivatives::joule_thomson() const { return (t * dv_dt() - v) / cp; }

double PhaseDerivatives::isentropic_coefficient() const { return -v / p * cp / cv * dp_dv; }

double PhaseDerivatives::volume_expansivity() const { return dv_dt() / v; }

}  // namespace thl
