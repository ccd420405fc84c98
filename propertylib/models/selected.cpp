#include "propertylib/models/selected.h"

#include "propertylib/properties/costald.h"
#include "propertylib/transport/models.h"

namespace thl::api {

double selected_volume(const Stream& st, Position pos, const double* x, const PhaseState& s) {
    switch (st.property_models.volume[pos]) {
        case models::volume_eos_untranslated:
            return st.eos().untranslated_volume(s) * 1000;
        case models::volume_costald:
            return properties::costald_volume(st.eos(), x, s.t, s.p);
        default:
            return s.v * 1000;
    }
}

double selected_viscosity(const Stream& st, Position pos, const Phase& ph) {
    if (st.property_models.viscosity[pos] == models::viscosity_lohrenz_bray_clark)
        return transport::lohrenz_bray_clark_viscosity(st.eos(), ph.x.data(), ph.state);
    return transport::default_viscosity(st.eos(), ph.x.data(), ph.state);
}

double selected_conductivity(const Stream& st, Position pos, const Phase& ph) {
    if (st.property_models.conductivity[pos] == models::conductivity_stiel_thodos)
        return transport::stiel_thodos_thermal_conductivity(st.eos(), ph.x.data(), ph.state);
    return transport::default_thermal_conductivity(st.eos(), ph.x.data(), ph.state);
}

}  // namespace thl::api
