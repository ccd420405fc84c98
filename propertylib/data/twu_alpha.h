// Twu (1991) alpha parameters L, M, N for Peng-Robinson, by component code,
// for the components that the Peng-Robinson (1976) alpha fits badly. Source:
// I. H. Bell, M. Satyro, E. W. Lemmon, "Consistent Twu Parameters for More
// than 2500 Pure Fluids from Critically Evaluated Experimental Data",
// J. Chem. Eng. Data 63 (2018) 2402, supplementary table, used with the
// critical constants of data/components.cpp. Components without a row keep the
// Peng-Robinson (1976) alpha. Methanol and n-decane stay outside 2 % in vapour
// pressure at some temperatures (the validation table), but far less than with
// the Peng-Robinson (1976) alpha (-40 % and +19 % at Tr = 0.45).
#pragma once

namespace thl::data {

struct TwuParameters {
    int code;
    double l, m, n;
};

// clang-format off
inline constexpr TwuParameters twu_alpha[] = {
    {11, 0.537341, 0.798957907, 1.641583713},  // n-decane
    {19, 0.532354, 0.878018035, 1.491389211},  // water
    {20, 0.694911, 0.919907783, 1.704126896},  // methanol
};
// clang-format on

}  // namespace thl::data
