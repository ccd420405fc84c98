// Twu (1991) alpha parameters L, M, N for Peng-Robinson, by component code.
// Only published values belong here; components without a row keep the
// Peng-Robinson (1976) alpha.
#pragma once

namespace thl::data {

struct TwuParameters {
    int code;
    double l, m, n;
};

inline constexpr TwuParameters twu_alpha[] = {
    {0, 0, 0, 0},  // placeholder row: code 0 is no component
};

}  // namespace thl::data
