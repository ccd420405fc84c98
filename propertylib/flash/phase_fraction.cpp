#include "propertylib/flash/line_solver.h"

namespace thl {

using namespace detail;

Equilibrium point_at_pressure(PengRobinson& eos, const double* z, double p, double beta) {
    return point(eos, z, p, beta, true);
}

Equilibrium point_at_temperature(PengRobinson& eos, const double* z, double t, double beta) {
    return point(eos, z, t, beta, false);
}

}  // namespace thl
