// Constant volume translation (Peneloux, Rauzy, Freze 1982): the model's
// volume is v = v_eos - sum_i x_i c_i. Because c_i does not depend on T, it
// changes neither phase equilibria nor S, Cp, Cv; H shifts by -P c and
// ln phi_i by -c_i P / RT.
#pragma once

#include "propertylib/eos/cubic/cubic_model.h"

namespace thl {
struct Component;
}

namespace thl::eos {

// c_i in m3/mol.
double volume_translation(const Component& c, CubicModel model = CubicModel::peng_robinson_1976);

}  // namespace thl::eos
