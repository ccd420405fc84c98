// Twu (1991) alpha parameters L, M, N for Peng-Robinson, by component code,
// for the components that the Peng-Robinson (1976) alpha fits badly. Source:
// I. H. Bell, M. Satyro, E. W. Lemmon, "Consistent Twu Parameters for More
// than 2500 Pure Fluids from Critically Evaluated Experimental Data",
// J. Chem. Eng. Data 63 (2018) 2402, supplementary table. Components without
// a row keep the Peng-Robinson (1976) alpha.
#pragma once

namespace thl::data {

struct TwuParameters {
    int code;
    double l, m, n;
};

// clang-format off
inline constexpr TwuParameters twu_alpha[] = {
    {19, 0.532354, 0.878018035, 1.491389211},  // water
};
// clang-format on

}  // namespace thl::data
