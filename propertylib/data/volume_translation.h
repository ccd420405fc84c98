// Peneloux volume translations c_i (m3/kmol) for Peng-Robinson, by component code.
#pragma once

namespace thl::data {

struct VolumeTranslation {
    int code;
    double c;
};

inline constexpr VolumeTranslation volume_translation[] = {
    {0, 0},  // placeholder row: code 0 is no component
};

}  // namespace thl::data
