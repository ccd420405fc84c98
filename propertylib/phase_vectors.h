// The phase-vector exports (StrFv, StrHv, StrSv, StrVv and their ...d forms)
// evaluate the model of a stream at a given T, P and composition.
#pragma once

#include "propertylib/eos/equation_of_state.h"

namespace thl::api {

// The stream's model, set up for its components (library.cpp); nc receives
// its component count. Fails like every export on an undefined stream.
EquationOfState& stream_model(int s, int* nc);

}  // namespace thl::api
