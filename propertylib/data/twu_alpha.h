// Twu (1991) alpha parameters L, M, N for Peng-Robinson, by component code,
// for the components that the Peng-Robinson (1976) alpha fits badly. Source:
// I. H. Bell, M. Satyro, E. W. Lemmon, "Consistent Twu Parameters for More
// than 2500 Pure Fluids from Critically Evaluated Experimental Data",
// J. Chem. Eng. Data 63 (2018) 2402, supplementary table, used with the
// critical constants of components.cpp. Components without a row keep the
// Peng-Robinson (1976) alpha. Methanol and n-decane stay outside 2 % in vapour
// pressure at some temperatures (the validation table), but far less than with
// the Peng-Robinson (1976) alpha (-40 % and +19 % at Tr = 0.45).
// Ethanol's row is not Bell et al.'s (0.815659, 0.918791, 1.616581): with
// the ChemSep critical constants of components.cpp theirs put the vapour
// pressure 10 % high at Tr = 0.5, so L, M, N were fitted here (Nelder-Mead,
// on ln P at Tr 0.45 to 0.95 in steps of 0.025) to the ChemSep v8.30
// vapour-pressure correlation (DIPPR equation 101, OMChemSim field VP),
// which they then follow within 0.7 %. The glycols keep Bell et al.'s: no
// Twu fit to that correlation came within 2 % for them (see the README).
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
    {56, 1.348704, 0.999982609, 0.825907647},  // ethylene glycol
    {57, 1.831502, 0.802760592, 0.645163271},  // diethylene glycol
    {58, 0.255118, 0.806613717, 3.428841729},  // triethylene glycol
    {59, 0.850762, 0.898027,    1.50249},      // ethanol: fitted here (see above)
};
// clang-format on

}  // namespace thl::data
