// The binary interactions of a stream beside its k_ij: each pair's mixing
// model and its NRTL parameters for the Huron-Vidal rule
// (eos/mixing_huron_vidal.h).
#pragma once

#include "propertylib/data/constants.h"

namespace thl::eos {

// The codes of getMB/putMB.
enum class BinaryModel { van_der_waals = 0, huron_vidal_nrtl = 1 };

inline constexpr int kBinaryModelCount = 2;
// The ids of getBIP/putBIP: 0 k_ij, 1 alpha_ij, 2 g_ij - g_jj, 3 g_ji - g_ii
// (their constant parts), 4 and 5 their temperature slopes.
inline constexpr int kBinaryParameterCount = 6;

inline bool is_binary_model(int code) { return code >= 0 && code < kBinaryModelCount; }

// Per pair of positions: the model (symmetric), the NRTL non-randomness
// alpha (symmetric) and the energies g_ij - g_jj = energy[i][j] +
// slope[i][j] T, J/mol (the form of the published Huron-Vidal fits).
struct NrtlTable {
    int model[kMaxComponents][kMaxComponents] = {};
    double alpha[kMaxComponents][kMaxComponents] = {};
    double energy[kMaxComponents][kMaxComponents] = {};
    double slope[kMaxComponents][kMaxComponents] = {};  // J/(mol K)

    bool any_huron_vidal(int nc) const {
        for (int i = 0; i < nc; ++i)
            for (int j = 0; j < nc; ++j)
                if (i != j && model[i][j] == static_cast<int>(BinaryModel::huron_vidal_nrtl)) return true;
        return false;
    }
};

}  // namespace thl::eos
