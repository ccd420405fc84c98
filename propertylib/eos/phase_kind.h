// The kinds of a fluid phase, by which the flashes, the E... exports and the
// phase vectors label it. Each model labels its own states (PhaseState::kind)
// by one rule; the cubic's is in eos/cubic/cubic_model.h.
#pragma once

namespace thl {

enum class PhaseKind { vapour, liquid };

}  // namespace thl
