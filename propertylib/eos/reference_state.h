// The enthalpy and entropy bases of the ideal gas, one pair per equation of
// state (setHB, setSB): with a base (t, value), every component's ideal gas
// has that enthalpy at t (or that entropy at t and the reference pressure).
// The library's own base is 298.15 K and 0 for both. The bases are
// library-wide and persist until changed (or replaced by an archive).
#pragma once

#include "propertylib/data/components.h"
#include "propertylib/data/constants.h"

namespace thl::eos {

struct Base {
    double t = kReferenceTemperature;  // K
    double value = 0;                  // kJ/kmol, or kJ/(kmol K)
    bool is_default() const { return t == kReferenceTemperature && value == 0; }
    bool operator==(const Base&) const = default;
};

struct ReferenceState {
    Base enthalpy, entropy;
    bool operator==(const ReferenceState&) const = default;
};

// The codes of the equations of state (setKM, getMDN) run from 1 to this.
inline constexpr int kEquationOfStateCodes = 3;

// The bases of every model, indexed by model code - 1.
struct ReferenceStates {
    ReferenceState of[kEquationOfStateCodes];
    bool operator==(const ReferenceStates&) const = default;
};

ReferenceStates& reference_states();
// A model without a code of setKM (0) keeps the library's own bases.
inline const ReferenceState& reference_state(int model_code) {
    static constexpr ReferenceState library_bases;
    return model_code >= 1 && model_code <= kEquationOfStateCodes ? reference_states().of[model_code - 1]
                                                                  : library_bases;
}

// The range of a base's temperature: where every component has ideal-gas data.
inline constexpr double kMinBaseTemperature = kIdealGasTMin;
double max_base_temperature();

// What the model's base adds to the library's own ideal-gas H and S of c.
double enthalpy_shift(int model_code, const Component& c);
double entropy_shift(int model_code, const Component& c);

// While it lives, every model takes the library's own bases. The processes
// balance on them: their work and outlets do not depend on a base, and a
// large base would swamp the differences they take.
class OwnBases {
public:
    OwnBases() : saved_(reference_states()) { reference_states() = {}; }
    ~OwnBases() { reference_states() = saved_; }
    OwnBases(const OwnBases&) = delete;
    OwnBases& operator=(const OwnBases&) = delete;

private:
    ReferenceStates saved_;
};

}  // namespace thl::eos
