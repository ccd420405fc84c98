// Combustion data by component code: the ideal-gas gross (superior) and net
// (inferior) calorific values at the combustion temperatures 0, 15, 20 and
// 25 C, and the flammability limits in air at ambient conditions.
//
// Calorific values, kJ/mol (= MJ/kmol): ISO 6976:2016, "Natural gas -
// Calculation of calorific values, density, relative density and Wobbe
// indices from composition", its table of molar gross calorific values
// (ideal gas, combustion at 101.325 kPa), as transcribed in the open-source
// NeqSim library's src/main/resources/data/ISO6976constants2016.csv (columns
// Hsupmolar0/15/20/25). Its 60 F columns are left out: in 26 of its
// combustible rows they repeat the 15 C values. The net value follows from
// the gross one and the hydrogen atoms (kWaterVaporisation). Water, listed
// there with a gross value equal to its vaporisation (the condensation of
// the water vapour present in the gas), counts here as non-combustible in
// both, as do the inerts.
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

// The combustion temperatures of the table, in the order of its columns.
enum class CombustionReference { c0, c15, c20, c25 };
inline constexpr int kCombustionReferences = 4;
inline constexpr double kCombustionTemperature[kCombustionReferences] = {273.15, 288.15, 293.15, 298.15};  // K
// The standard enthalpy of vaporisation of water at those temperatures,
// kJ/mol, ISO 6976:2016's gross value of water (same transcription); the
// standard's net value is Hs - (n_H / 2) L.
inline constexpr double kWaterVaporisation[kCombustionReferences] = {45.064, 44.431, 44.222, 44.013};

struct Combustion {
    int code;
    double gross[kCombustionReferences];  // kJ/mol, superior, by CombustionReference; 0: non-combustible
    int hydrogen_atoms;                   // per molecule, burnt to water; 0 for water itself
    double lower_limit, upper_limit;      // mole fractions in air; 0 when non-combustible, kNoLimit when not known
};

// clang-format off
inline constexpr Combustion combustion[] = {
//   code  Hs at 0, 15, 20, 25 C                H atoms  LFL     UFL
    {1, {892.92, 891.51, 891.05, 890.58}, 4, 0.050, 0.150},  // methane
    {2, {1564.35, 1562.14, 1561.42, 1560.69}, 6, 0.030, 0.125},  // ethane
    {3, {2224.03, 2221.10, 2220.13, 2219.17}, 8, 0.021, 0.095},  // propane
    {4, {2883.35, 2879.76, 2878.58, 2877.40}, 10, 0.019, 0.085},  // n-butane
    {5, {2874.21, 2870.58, 2869.39, 2868.20}, 10, 0.018, 0.084},  // isobutane
    {6, {3542.91, 3538.60, 3537.19, 3535.77}, 12, 0.015, 0.078},  // n-pentane
    {7, {3536.01, 3531.68, 3530.25, 3528.83}, 12, 0.014, 0.083},  // isopentane
    {8, {4203.24, 4198.24, 4196.60, 4194.95}, 14, 0.011, 0.075},  // n-hexane
    {9, {4862.88, 4857.18, 4855.31, 4853.43}, 16, 0.010, 0.067},  // n-heptane
    {10, {5522.41, 5516.01, 5513.90, 5511.80}, 18, 0.010, 0.065},  // n-octane
    {11, {6842.69, 6834.90, 6832.33, 6829.77}, 22, 0.007, 0.056},  // n-decane (limits from IEC 60079-20-1)
    {12, {0, 0, 0, 0}, 0, 0, 0},  // nitrogen
    {13, {0, 0, 0, 0}, 0, 0, 0},  // oxygen
    {14, {0, 0, 0, 0}, 0, 0, 0},  // argon
    {15, {286.63, 286.15, 285.99, 285.83}, 2, 0.040, 0.750},  // hydrogen
    {16, {282.80, 282.91, 282.95, 282.98}, 0, 0.125, 0.740},  // carbon monoxide
    {17, {0, 0, 0, 0}, 0, 0, 0},  // carbon dioxide
    {18, {562.94, 562.38, 562.19, 562.01}, 2, 0.040, 0.440},  // hydrogen sulfide
    {19, {0, 0, 0, 0}, 0, 0, 0},  // water
    {20, {766.59, 765.09, 764.59, 764.09}, 4, 0.060, 0.360},  // methanol
    {21, {1413.51, 1412.11, 1411.65, 1411.18}, 4, 0.027, 0.360},  // ethylene
    {22, {2061.57, 2059.43, 2058.72, 2058.02}, 6, 0.024, 0.103},  // propylene
    {23, {3305.03, 3302.86, 3302.15, 3301.43}, 6, 0.012, 0.078},  // benzene
    {24, {3952.72, 3949.81, 3948.84, 3947.89}, 8, 0.011, 0.071},  // toluene
    {25, {6182.92, 6175.82, 6173.48, 6171.15}, 20, 0.008, 0.029},  // n-nonane
    {35, {3521.75, 3517.44, 3516.02, 3514.61}, 12, 0.014, 0.083},  // neopentane
    {36, {4195.64, 4190.62, 4188.97, 4187.32}, 14, kNoLimit, kNoLimit},  // 2-methylpentane
    {37, {4193.68, 4188.61, 4186.94, 4185.28}, 14, kNoLimit, kNoLimit},  // 2,3-dimethylbutane
    {38, {3326.14, 3322.19, 3320.88, 3319.59}, 10, kNoLimit, kNoLimit},  // cyclopentane
    {39, {3977.04, 3972.46, 3970.93, 3969.44}, 12, kNoLimit, kNoLimit},  // methylcyclopentane
    {40, {3960.67, 3956.02, 3954.47, 3952.96}, 12, 0.013, 0.080},  // cyclohexane
    {41, {4609.34, 4604.09, 4602.35, 4600.64}, 14, 0.012, 0.067},  // methylcyclohexane
    {42, {4613.14, 4609.53, 4608.32, 4607.15}, 10, 0.008, 0.067},  // ethylbenzene
    {43, {4602.17, 4598.64, 4597.46, 4596.31}, 10, kNoLimit, kNoLimit},  // o-xylene
    {46, {2721.55, 2718.70, 2717.75, 2716.82}, 8, kNoLimit, kNoLimit},  // 1-butene
    {47, {2704.80, 2702.00, 2701.10, 2700.20}, 8, kNoLimit, kNoLimit},  // isobutene
    {48, {3381.29, 3377.75, 3376.57, 3375.42}, 10, 0.015, 0.087},  // 1-pentene
    {50, {1301.86, 1301.37, 1301.21, 1301.05}, 2, 0.025, 1.0},  // acetylene
    {52, {2544.13, 2542.10, 2541.43, 2540.77}, 6, 0.020, 0.115},  // 1,3-butadiene
    {53, {0, 0, 0, 0}, 0, 0, 0},  // neon
    {54, {384.57, 383.51, 383.16, 382.81}, 3, 0.15, 0.28},  // ammonia
    {55, {0, 0, 0, 0}, 0, 0, 0},  // helium
};
// clang-format on

}  // namespace thl::data
