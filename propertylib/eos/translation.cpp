#include "propertylib/eos/translation.h"

#include "propertylib/components.h"
#include "propertylib/constants.h"

namespace thl::eos {

// Peneloux, Rauzy and Freze's correlation in its Peng-Robinson form,
// c = 0.50033 (R Tc / Pc) (0.25969 - Z_RA), with the Rackett compressibility
// of Yamada and Gunn (1973), Z_RA = 0.29056 - 0.08775 omega.
double volume_translation(const Component& c) {
    const double z_ra = 0.29056 - 0.08775 * c.omega;
    return 0.50033 * kGasConstant * c.tc / c.pc * (0.25969 - z_ra);
}

}  // namespace thl::eos
