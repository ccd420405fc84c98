#include "propertylib/eos/pure_saturation.h"

#include <cmath>

namespace thl {

PureSaturation pure_saturation(const Component& c, double t) {
    PureSaturation sat;
    sat.p = CubicEquationOfState::saturation_pressure(c, t);
    if (std::isnan(sat.p)) return sat;
    const Component* list[1] = {&c};
    static const double kij[1][kMaxComponents] = {};
    sat.eos.setup(1, list, kij);
    sat.eos.set_temperature(t);
    sat.vapour = sat.eos.evaluate(PureSaturation::x, sat.p, Root::vapour, nullptr);
    sat.liquid = sat.eos.evaluate(PureSaturation::x, sat.p, Root::liquid, nullptr);
    return sat;
}

double pure_saturation_pressure(const Component& c, double t) {
    return CubicEquationOfState::saturation_pressure(c, t);
}

}  // namespace thl
