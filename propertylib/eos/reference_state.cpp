#include "propertylib/eos/reference_state.h"

#include <algorithm>

namespace thl::eos {

ReferenceStates& reference_states() {
    static ReferenceStates states;
    return states;
}

double max_base_temperature() {
    double t = ideal_gas_t_max(components()[0]);
    for (const Component& c : components()) t = std::min(t, ideal_gas_t_max(c));
    return t;
}

double enthalpy_shift(int model_code, const Component& c) {
    const Base& base = reference_state(model_code).enthalpy;
    return base.is_default() ? 0 : base.value - ideal_gas_enthalpy(c, kReferenceTemperature, base.t);
}

double entropy_shift(int model_code, const Component& c) {
    const Base& base = reference_state(model_code).entropy;
    return base.is_default() ? 0 : base.value - ideal_gas_entropy(c, kReferenceTemperature, base.t);
}

}  // namespace thl::eos
