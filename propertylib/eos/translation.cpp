#include "propertylib/eos/translation.h"

#include "propertylib/components.h"
#include "propertylib/data/volume_translation.h"

namespace thl::eos {

double volume_translation(const Component& c) {
    for (const data::VolumeTranslation& row : data::volume_translation)
        if (row.code == c.code) return row.c * 1e-3;  // m3/kmol to m3/mol
    return 0;
}

}  // namespace thl::eos
