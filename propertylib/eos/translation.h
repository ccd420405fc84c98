// Volume translation: the model's volume is v = v_eos - sum_i x_i c_i(T).
// c_i is the constant of Peneloux, Rauzy and Freze (1982), and, in
// Peng-Robinson, for water, the alcohols and the glycols a part that
// depends on T (data/volume_translation_polar.h). A constant c changes
// neither phase equilibria nor S, Cp, Cv; H shifts by -P c and ln phi_i by
// -c_i P / RT. With c(T), G shifts by -P c(T): H by -P (c - T c'), S by
// P c', Cp by T P c'', ln phi_i still by -c_i P / RT.
#pragma once

#include "propertylib/eos/cubic_model.h"

namespace thl {
struct Component;
}

namespace thl::eos {

// c_i in m3/mol, the constant part.
double volume_translation(const Component& c, CubicModel model = CubicModel::peng_robinson_1976);

// The temperature-dependent part of c_i and its first two T derivatives,
// m3/mol (0 for the components and models without it).
struct TranslationPart {
    double c = 0, dc = 0, d2c = 0;
};
TranslationPart temperature_translation(const Component& c, CubicModel model, double t);
// False when the component takes no temperature-dependent part in the model.
bool has_temperature_translation(const Component& c, CubicModel model);

}  // namespace thl::eos
