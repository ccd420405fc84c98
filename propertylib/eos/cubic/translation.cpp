#include "propertylib/eos/cubic/translation.h"

#include "propertylib/data/components.h"
#include "propertylib/data/constants.h"

namespace thl::eos {

// Peneloux, Rauzy and Freze's correlation, with the Rackett compressibility
// of Yamada and Gunn (1973), Z_RA = 0.29056 - 0.08775 omega: for Soave-
// Redlich-Kwong the paper's own c = 0.40768 (R Tc / Pc) (0.29441 - Z_RA), for
// Peng-Robinson its form c = 0.50033 (R Tc / Pc) (0.25969 - Z_RA).
double volume_translation(const Component& c, CubicModel model) {
    const double z_ra = 0.29056 - 0.08775 * c.omega;
    if (model == CubicModel::soave_redlich_kwong) return 0.40768 * kGasConstant * c.tc / c.pc * (0.29441 - z_ra);
    return 0.50033 * kGasConstant * c.tc / c.pc * (0.25969 - z_ra);
}

}  // namespace thl::eos
