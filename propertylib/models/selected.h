// The property values of a stream's phase by the models selected for its
// state (setMV, setMP): the exports that follow a selection call these.
#pragma once

#include "propertylib/state/streams.h"

namespace thl::api {

// Molar volume, m3/kmol, of a phase at pos by the stream's volume model of
// that state; t, p and the state are the phase's.
double selected_volume(const Stream& st, Position pos, const double* x, const PhaseState& s);
inline double selected_volume(const Stream& st, Position pos, const Phase& ph) {
    return selected_volume(st, pos, ph.x.data(), ph.state);
}
// Viscosity (Pa s) and thermal conductivity (W/(m K)) by the selected models.
double selected_viscosity(const Stream& st, Position pos, const Phase& ph);
double selected_conductivity(const Stream& st, Position pos, const Phase& ph);

}  // namespace thl::api
