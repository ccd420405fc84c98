// Combustion data by component code: the ideal-gas gross (superior) heating
// value at 25 C and the flammability limits in air at ambient conditions.
//
// Heating values, kJ/mol (= MJ/kmol): ISO 6976:2016, "Natural gas -
// Calculation of calorific values, density, relative density and Wobbe
// indices from composition", table of molar superior calorific values at
// 25 C, as transcribed in the open-source NeqSim library's
// src/main/resources/data/ISO6976constants2016.csv (column Hsupmolar25).
// Water, listed there with 44.013 kJ/mol (the condensation of water vapour
// present in the gas), counts here as non-combustible, as do the inerts.
//
// Flammability limits, mole fractions in air: NFPA 497 (2008), "Recommended
// Practice for the Classification of Flammable Liquids, Gases, or Vapors",
// its table of properties of flammable materials, as transcribed in the open-source chemicals library
// (chemicals/Safety/NFPA 497 2008.tsv). n-Decane, absent from NFPA 497, from
// IEC 60079-20-1:2010, its table of material characteristics, as transcribed in the same library
// (chemicals/Safety/IS IEC 60079-20-1 2010.tsv).
//
// Codes 25 onward: the rows that ISO 6976:2016 lists (same transcription);
// the limits from NFPA 497 where it gives them for that substance, else
// absent (kNoLimit): those components burn, and the limits of a stream
// holding them fail. Not in that transcription (no row: the heating value
// fails too): n-dodecane and heavier, m- and p-xylene, 1-hexene, propyne.
#pragma once

#include <limits>

namespace thl::data {

inline constexpr double kNoLimit = std::numeric_limits<double>::quiet_NaN();

struct Combustion {
    int code;
    double gross_heating_value;       // kJ/mol; 0 for a non-combustible component
    double lower_limit, upper_limit;  // mole fractions in air; 0 when non-combustible, kNoLimit when not known
};

// clang-format off
inline constexpr Combustion combustion[] = {
//   code  Hs(25 C)  LFL     UFL
    {1,  890.58,  0.050,  0.150},  // methane
    {2,  1560.69, 0.030,  0.125},  // ethane
    {3,  2219.17, 0.021,  0.095},  // propane
    {4,  2877.40, 0.019,  0.085},  // n-butane
    {5,  2868.20, 0.018,  0.084},  // isobutane
    {6,  3535.77, 0.015,  0.078},  // n-pentane
    {7,  3528.83, 0.014,  0.083},  // isopentane
    {8,  4194.95, 0.011,  0.075},  // n-hexane
    {9,  4853.43, 0.010,  0.067},  // n-heptane
    {10, 5511.80, 0.010,  0.065},  // n-octane
    {11, 6829.77, 0.007,  0.056},  // n-decane (limits from IEC 60079-20-1)
    {12, 0,       0,      0},      // nitrogen
    {13, 0,       0,      0},      // oxygen
    {14, 0,       0,      0},      // argon
    {15, 285.83,  0.040,  0.750},  // hydrogen
    {16, 282.98,  0.125,  0.740},  // carbon monoxide
    {17, 0,       0,      0},      // carbon dioxide
    {18, 562.01,  0.040,  0.440},  // hydrogen sulfide
    {19, 0,       0,      0},      // water
    {20, 764.09,  0.060,  0.360},  // methanol
    {21, 1411.18, 0.027,  0.360},  // ethylene
    {22, 2058.02, 0.024,  0.103},  // propylene
    {23, 3301.43, 0.012,  0.078},  // benzene
    {24, 3947.89, 0.011,  0.071},  // toluene
    {25, 6171.15, 0.008,  0.029},  // n-nonane
    {35, 3514.61, 0.014,  0.083},  // neopentane
    {36, 4187.32, kNoLimit, kNoLimit},  // 2-methylpentane
    {37, 4185.28, kNoLimit, kNoLimit},  // 2,3-dimethylbutane
    {38, 3319.59, kNoLimit, kNoLimit},  // cyclopentane
    {39, 3969.44, kNoLimit, kNoLimit},  // methylcyclopentane
    {40, 3952.96, 0.013,  0.080},  // cyclohexane
    {41, 4600.64, 0.012,  0.067},  // methylcyclohexane
    {42, 4607.15, 0.008,  0.067},  // ethylbenzene
    {43, 4596.31, kNoLimit, kNoLimit},  // o-xylene
    {46, 2716.82, kNoLimit, kNoLimit},  // 1-butene
    {47, 2700.20, kNoLimit, kNoLimit},  // isobutene
    {48, 3375.42, 0.015,  0.087},  // 1-pentene
    {50, 1301.05, 0.025,  1.0},    // acetylene
    {52, 2540.77, 0.020,  0.115},  // 1,3-butadiene
    {53, 0,       0,      0},      // neon
    {54, 382.81,  0.15,   0.28},   // ammonia
    {55, 0,       0,      0},      // helium
};
// clang-format on

}  // namespace thl::data
