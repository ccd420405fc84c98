// Pure-component constants beyond the equation of state's: melting point,
// dipole moment, radius of gyration, solubility parameter and the ideal-gas
// enthalpy and Gibbs energy of formation at 298.15 K, by component code, in
// the units of the source.
//
// Source of every value unless its row says otherwise: the ChemSep v8.30 pure
// component databank (H. Kooijman, R. Taylor, 2021, Artistic License 2.0;
// DIPPR-style data), file ChemSep8.30.xml as distributed with the open-source
// `chemicals` library (C. Bell), fields NormalMeltingPointTemperature,
// DipoleMoment, RadiusOfGyration, SolubilityParameter, HeatOfFormation and
// GibbsEnergyOfFormation. The radius of gyration of every row is ChemSep's as
// tabulated in chemicals' chemsep_radius_of_gyrations.tsv. n-heptane,
// n-octane, n-decane and codes 25 onward: the same databank's values as
// transcribed per compound in the
// open-source OMChemSim (FOSSEE, Simulator/Files/ChemsepDatabase: fields Tm,
// DM, SP, IGHF, GEF), radius of gyration from chemsep_radius_of_gyrations.tsv.
#pragma once

#include <limits>

namespace thl::data {

inline constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();

struct ComponentConstants {
    int code;
    double melting_point;         // K
    double dipole_moment;         // C m
    double radius_of_gyration;    // m
    double solubility_parameter;  // (J/m3)^0.5
    double enthalpy_formation;    // J/kmol, ideal gas at 298.15 K
    double gibbs_formation;       // J/kmol, ideal gas at 298.15 K
};

// clang-format off
inline constexpr ComponentConstants component_constants[] = {
//   code  Tm        dipole      Rg          delta     dHf            dGf
    {1,  90.694,  0.0,        1.118e-10,  11600,   -7.452e7,     -5.049e7},      // methane
    {2,  90.352,  0.0,        1.826e-10,  12400,   -8.382e7,     -3.192e7},      // ethane
    {3,  85.47,   0.0,        2.431e-10,  13100,   -1.0468e8,    -2.439e7},      // propane
    {4,  134.86,  0.0,        2.886e-10,  13510,   -1.2579e8,    -1.67e7},       // n-butane
    {5,  113.54,  4.4e-31,    2.948e-10,  12560,   -1.3499e8,    -2.144e7},      // isobutane
    {6,  143.42,  0.0,        3.337e-10,  14380,   -1.4676e8,    -8.813e6},      // n-pentane
    {7,  113.25,  4.34e-31,   3.324e-10,  13870,   -1.537e8,     -1.405e7},      // isopentane
    {8,  177.83,  0.0,        3.769e-10,  14870,   -1.6694e8,    -6.634e4},      // n-hexane
    {9,  182.57,  0.0,        4.173e-10,  15240,   -1.8765e8,    8.165e6},       // n-heptane
    {10, 216.38,  0.0,        4.546e-10,  15490,   -2.0875e8,    1.6e7},         // n-octane
    {11, 243.51,  0.0,        5.148e-10,  15720,   -2.4946e8,    3.318e7},       // n-decane
    {12, 63.149,  0.0,        5.471e-11,  9082,    0.0,          0.0},           // nitrogen
    {13, 54.361,  0.0,        6.8e-11,    8182,    0.0,          0.0},           // oxygen
    {14, 83.8039, 0.0,        0.0,        14138.3, 0.0,          0.0},           // argon
    {15, 13.95,   0.0,        3.708e-11,  6648,    0.0,          0.0},           // hydrogen
    {16, 68.15,   3.74e-31,   5.582e-11,  6402,    -1.1053e8,    -1.3715e8},     // carbon monoxide
    {17, 216.58,  0.0,        1.04e-10,   14560,   -3.9351e8,    -3.9437e8},     // carbon dioxide
    {18, 187.68,  3.23e-30,   6.384e-11,  18000,   -2.063e7,     -3.344e7},      // hydrogen sulfide
    {19, 273.15,  6.17e-30,   6.15e-11,   47860,   -2.41814e8,   -2.2859e8},     // water
    {20, 175.47,  5.67e-30,   1.552e-10,  29440,   -2.0094e8,    -1.6232e8},     // methanol
    {21, 104.0,   0.0,        1.548e-10,  12440,   5.251e7,      6.844e7},       // ethylene
    {22, 87.9,    1.22e-30,   2.2311e-10, 11890,   2.023e7,      6.264e7},       // propylene
    {23, 278.68,  0.0,        3.004e-10,  18700,   8.288e7,      1.296e8},       // benzene
    {24, 178.18,  1.2e-30,    3.472e-10,  18250,   5.017e7,      1.222e8},       // toluene
    {25, 219.66,  0.0,        4.814e-10,  15630,   -2.2874e8,    2.498e7},      // n-nonane
    {26, 263.568, 0.0,        5.914e-10,  15930,   -2.9072e8,    4.981e7},      // n-dodecane
    {27, 267.76,  0.0,        6.198e-10,  16060,   -3.1177e8,    5.771e7},      // n-tridecane
    {28, 279.01,  0.0,        6.427e-10,  16140,   -3.3244e8,    6.599e7},      // n-tetradecane
    {29, 283.072, 0.0,        6.729e-10,  16210,   -3.5311e8,    7.426e7},      // n-pentadecane
    {30, 291.308, 0.0,        7.063e-10,  16190,   -3.7417e8,    8.216e7},      // n-hexadecane
    {31, 295.127, 0.0,        7.355e-10,  16100,   -3.939e8,     9.083e7},      // n-heptadecane
    {32, 301.33,  0.0,        7.655e-10,  16100,   -4.1457e8,    9.921e7},      // n-octadecane
    {33, 305.05,  0.0,        7.983e-10,  16200,   -4.3514e8,    1.075e8},      // n-nonadecane
    {34, 309.58,  0.0,        8.364e-10,  16000,   -4.5576e8,    1.157e8},      // n-eicosane
    {35, 256.6,   0.0,        3.161e-10,  12510,   -1.6807e8,    -1.714e7},     // neopentane
    {36, 119.55,  0.0,        3.784e-10,  14400,   -1.7455e8,    -5.338e6},     // 2-methylpentane
    {37, 145.19,  0.0,        3.636e-10,  14300,   -1.768e8,     -3.125e6},     // 2,3-dimethylbutane
    {38, 179.311, 0.0,        2.85e-10,   16550,   -7.703e7,     3.885e7},      // cyclopentane
    {39, 130.73,  0.0,        3.299e-10,  16100,   -1.062e8,     3.63e7},       // methylcyclopentane
    {40, 279.69,  0.0,        3.242e-10,  16740,   -1.233e8,     3.191e7},      // cyclohexane
    {41, 146.58,  0.0,        3.643e-10,  16060,   -1.548e8,     2.733e7},      // methylcyclohexane
    {42, 178.2,   2e-30,      3.897e-10,  17980,   2.992e7,      1.3073e8},     // ethylbenzene
    {43, 247.98,  2.1e-30,    3.836e-10,  18390,   1.908e7,      1.22e8},       // o-xylene
    {44, 225.3,   1e-30,      3.937e-10,  18050,   1.732e7,      1.1876e8},     // m-xylene
    {45, 286.41,  0.0,        3.831e-10,  17910,   1.803e7,      1.214e8},      // p-xylene
    {46, 87.8,    1.13e-30,   2.762e-10,  13630,   -5e5,         7.041e7},      // 1-butene
    {47, 132.81,  1.67e-30,   2.875e-10,  13660,   -1.71e7,      5.808e7},      // isobutene
    {48, 108.016, 1.7e-30,    3.231e-10,  14410,   -2.162e7,     7.837e7},      // 1-pentene
    {49, 133.39,  1.5e-30,    3.66e-10,   15130,   -4.167e7,     8.7e7},        // 1-hexene
    {50, 192.4,   0.0,        7.439e-11,  7921,    2.282e8,      2.1068e8},     // acetylene
    {51, 170.45,  2.61e-30,   1.908e-10,  15870,   1.849e8,      1.9384e8},     // propyne
    {52, 164.25,  0.0,        2.602e-10,  14460,   1.0924e8,     1.4972e8},     // 1,3-butadiene
    {53, 24.55,   0.0,        0.0,        9440,    0.0,          0.0},          // neon
    {54, 195.41,  4.9e-30,    8.533e-11,  24790,   -4.5898e7,    -1.64e7},      // ammonia
    {55, 1.763,   0.0,        0.0,        1222,    0.0,          0.0},          // helium
    {56, 260.15,  8.04e-30,   2.564e-10,  33840,   -3.922e8,     -3.018e8},     // ethylene glycol
    {57, 262.7,   8.41e-30,   3.739e-10,  28920,   -5.464e8,     -3.84e8},      // diethylene glycol
    {58, 265.95,  9.97e-30,   4.71e-10,   25710,   -7.251e8,     -4.86e8},      // triethylene glycol
    {59, 159.05,  5.64e-30,   2.259e-10,  26140,   -2.3495e8,    -1.6785e8},    // ethanol
};
// clang-format on

}  // namespace thl::data
