#include "propertylib/components.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "propertylib/constants.h"
#include "propertylib/data/ideal_gas_cp_high.h"
#include "propertylib/numeric/math.h"
#include "propertylib/units/quantities.h"

namespace thl {
namespace {

// Source: B. E. Poling, J. M. Prausnitz, J. P. O'Connell, "The Properties of
// Gases and Liquids", 5th ed., McGraw-Hill 2001, Appendix A: critical
// constants, acentric factor, normal boiling point (section A) and the
// ideal-gas heat capacity polynomial Cp/R = a0 + a1 T + ... + a4 T^4
// (section C, 50-1000 K). Pc is converted from bar to Pa, Vc from cm3/mol to
// m3/kmol. The first four rows and nitrogen, carbon dioxide and water are
// the validation set and must keep these values exactly.
// CO2's normal boiling point is its sublimation point at 1 atm. Hydrogen
// sulfide's acentric factor is 0.1005, that of the reference equation of
// state of E. W. Lemmon, R. Span, J. Chem. Eng. Data 51 (2006) 785 (Poling
// et al. list 0.090, which puts its vapour pressure too high).
//
// Codes 25 onward: the critical constants, acentric factor, normal boiling
// point and molar mass are those of the ChemSep v8.30 pure-component databank
// (H. Kooijman, R. Taylor; Artistic License 2.0), as transcribed per compound
// in the open-source OMChemSim (FOSSEE, Simulator/Files/ChemsepDatabase), its
// fields Tc, Pc, Vc, Tb, AF and MW, since no open copy of Poling et al.'s
// section A was at hand. Their Cp/R polynomial is Poling et al.'s section C as
// tabulated in the open-source chemicals library (Heat Capacity/
// PolingDatabank.tsv), coefficients as printed there; its range is 200-1000 K
// for the alkanes from n-nonane and for neopentane, the methylpentane, the
// dimethylbutane and the pentene and hexene, 100-1000 K for cyclohexane, and
// 50-1000 K for the others (neon and helium: the constant 2.5, that of a
// monatomic ideal gas). Helium (code 55) is ChemSep's helium-4. Neopentane's polynomial
// falls below zero under 88 K, far outside its range.
//
// Codes 56 to 59 (ethylene glycol, diethylene glycol, triethylene glycol,
// ethanol): the constants of the same ChemSep transcription. Ethanol's Cp/R is
// Poling et al.'s (PolingDatabank.tsv, 50-1000 K). The glycols have no row
// there: their Cp/R is a fourth-degree polynomial fitted here, by least
// squares from 250 to 1000 K, to ChemSep's ideal-gas heat capacity
// (OMChemSim's VapCp, DIPPR equation 16), which it follows within 0.5 %
// (MEG), 0.8 % (DEG) and 0.2 % (TEG); below 250 K it is an extrapolation.

// clang-format off
constexpr Component table[] = {
//   code name              formula   CAS          M        Tc      Pc          omega   Vc            Tb      Cp/R: a0     a1         a2         a3          a4
    {1,  "methane",         "CH4",    "74-82-8",   16.043,  190.56, 45.99e5,  0.011,  98.6e-3,    111.66, {4.568,  -8.975e-3, 3.631e-5,  -3.407e-8,  1.091e-11}},
    {2,  "ethane",          "C2H6",   "74-84-0",   30.070,  305.32, 48.72e5,  0.099,  145.5e-3,   184.55, {4.178,  -4.427e-3, 5.660e-5,  -6.651e-8,  2.487e-11}},
    {3,  "propane",         "C3H8",   "74-98-6",   44.097,  369.83, 42.48e5,  0.152,  200.0e-3,   231.02, {3.847,  5.131e-3,  6.011e-5,  -7.893e-8,  3.079e-11}},
    {4,  "n-butane",        "C4H10",  "106-97-8",  58.123,  425.12, 37.96e5,  0.200,  255.0e-3,   272.66, {5.547,  5.536e-3,  8.057e-5,  -10.571e-8, 4.134e-11}},
    {5,  "isobutane",       "C4H10",  "75-28-5",   58.123,  407.85, 36.40e5,  0.186,  262.7e-3,   261.34, {3.351,  17.883e-3, 5.477e-5,  -8.099e-8,  3.243e-11}},
    {6,  "n-pentane",       "C5H12",  "109-66-0",  72.150,  469.70, 33.70e5,  0.252,  313.0e-3,   309.22, {7.554,  -0.368e-3, 11.846e-5, -14.939e-8, 5.753e-11}},
    {7,  "isopentane",      "C5H12",  "78-78-4",   72.150,  460.39, 33.81e5,  0.229,  308.3e-3,   300.99, {1.959,  38.191e-3, 2.434e-5,  -5.175e-8,  2.165e-11}},
    {8,  "n-hexane",        "C6H14",  "110-54-3",  86.177,  507.60, 30.25e5,  0.300,  371.0e-3,   341.88, {8.831,  -0.166e-3, 14.302e-5, -18.314e-8, 7.124e-11}},
    {9,  "n-heptane",       "C7H16",  "142-82-5",  100.204, 540.20, 27.40e5,  0.350,  428.0e-3,   371.57, {9.634,  4.156e-3,  15.494e-5, -20.066e-8, 7.770e-11}},
    {10, "n-octane",        "C8H18",  "111-65-9",  114.231, 568.70, 24.90e5,  0.399,  492.0e-3,   398.82, {10.824, 4.983e-3,  17.751e-5, -23.137e-8, 8.980e-11}},
    {11, "n-decane",        "C10H22", "124-18-5",  142.285, 617.70, 21.10e5,  0.490,  600.0e-3,   447.30, {13.467, 4.139e-3,  23.127e-5, -30.477e-8, 11.970e-11}},
    {12, "nitrogen",        "N2",     "7727-37-9", 28.014,  126.20, 33.98e5,  0.037,  90.10e-3,   77.35,  {3.539,  -0.261e-3, 0.007e-5,  0.157e-8,   -0.099e-11}},
    {13, "oxygen",          "O2",     "7782-44-7", 31.999,  154.58, 50.43e5,  0.022,  73.37e-3,   90.17,  {3.630,  -1.794e-3, 0.658e-5,  -0.601e-8,  0.179e-11}},
    {14, "argon",           "Ar",     "7440-37-1", 39.948,  150.86, 48.98e5,  -0.002, 74.57e-3,   87.27,  {2.500,  0.0,       0.0,       0.0,        0.0}},
    {15, "hydrogen",        "H2",     "1333-74-0", 2.016,   33.19,  13.13e5,  -0.216, 64.147e-3,  20.27,  {2.883,  3.681e-3,  -0.772e-5, 0.692e-8,   -0.213e-11}},
    {16, "carbon monoxide", "CO",     "630-08-0",  28.010,  132.85, 34.94e5,  0.045,  93.10e-3,   81.66,  {3.912,  -3.913e-3, 1.182e-5,  -1.302e-8,  0.515e-11}},
    {17, "carbon dioxide",  "CO2",    "124-38-9",  44.010,  304.12, 73.74e5,  0.225,  94.07e-3,   194.67, {3.259,  1.356e-3,  1.502e-5,  -2.374e-8,  1.056e-11}},
    {18, "hydrogen sulfide","H2S",    "7783-06-4", 34.082,  373.40, 89.63e5,  0.1005, 98.0e-3,    212.84, {4.266,  -3.438e-3, 1.319e-5,  -1.331e-8,  0.488e-11}},
    {19, "water",           "H2O",    "7732-18-5", 18.015,  647.14, 220.64e5, 0.344,  55.95e-3,   373.15, {4.395,  -4.186e-3, 1.405e-5,  -1.564e-8,  0.632e-11}},
    {20, "methanol",        "CH4O",   "67-56-1",   32.042,  512.64, 80.97e5,  0.565,  118.0e-3,   337.69, {4.714,  -6.986e-3, 4.211e-5,  -4.443e-8,  1.535e-11}},
    {21, "ethylene",        "C2H4",   "74-85-1",   28.054,  282.34, 50.41e5,  0.087,  131.1e-3,   169.42, {4.221,  -8.782e-3, 5.795e-5,  -6.729e-8,  2.511e-11}},
    {22, "propylene",       "C3H6",   "115-07-1",  42.081,  364.90, 46.00e5,  0.142,  184.6e-3,   225.46, {3.834,  3.893e-3,  4.688e-5,  -6.013e-8,  2.283e-11}},
    {23, "benzene",         "C6H6",   "71-43-2",   78.114,  562.05, 48.95e5,  0.210,  256.0e-3,   353.24, {3.551,  -6.184e-3, 14.365e-5, -19.807e-8, 8.234e-11}},
    {24, "toluene",         "C7H8",   "108-88-3",  92.141,  591.75, 41.08e5,  0.264,  316.0e-3,   383.79, {3.866,  3.558e-3,  13.356e-5, -18.659e-8, 7.690e-11}},
    {25, "n-nonane",          "C9H20",  "111-84-2",  128.258, 594.6,  22.9e5,   0.443,  555e-3,     423.97, {12.152, 0.004575, 0.00020416, -2.6777e-7, 1.0465e-10}},
    {26, "n-dodecane",        "C12H26", "112-40-3",  170.338, 658.0,  18.2e5,   0.571,  754e-3,     489.48, {17.229, -0.007242, 0.00031922, -4.2322e-7, 1.7022e-10}},
    {27, "n-tridecane",       "C13H28", "629-50-5",  184.365, 675.0,  16.8e5,   0.61,   823e-3,     508.63, {18.546, -0.007636, 0.00034604, -4.5978e-7, 1.8509e-10}},
    {28, "n-tetradecane",     "C14H30", "629-59-4",  198.392, 693.0,  15.7e5,   0.644,  894e-3,     526.76, {18.375, 0.006585, 0.00032307, -4.2663e-7, 1.659e-10}},
    {29, "n-pentadecane",     "C15H32", "629-62-9",  212.419, 708.0,  14.8e5,   0.685,  966e-3,     543.83, {21.18, -0.008424, 0.00039969, -5.329e-7, 2.1482e-10}},
    {30, "n-hexadecane",      "C16H34", "544-76-3",  226.446, 723.0,  14e5,     0.726,  1034e-3,    559.98, {39.747, -0.206152, 0.00114814, -1.55548e-6, 6.7534e-10}},
    {31, "n-heptadecane",     "C17H36", "629-78-7",  240.473, 736.0,  13.4e5,   0.762,  1103e-3,    574.56, {23.813, -0.00921, 0.00045333, -6.06e-7, 2.4455e-10}},
    {32, "n-octadecane",      "C18H38", "593-45-3",  254.5,   747.0,  12.9e5,   0.808,  1189e-3,    588.3,  {25.13, -0.009603, 0.00048015, -6.4256e-7, 2.5942e-10}},
    {33, "n-nonadecane",      "C19H40", "629-92-5",  268.521, 760.0,  12.3e5,   0.8271, 1100e-3,    603.75, {26.447, -0.009998, 0.00050697, -6.7912e-7, 2.7428e-10}},
    {34, "n-eicosane",        "C20H42", "112-95-8",  282.547, 767.0,  11.6e5,   0.9065, 1190e-3,    616.95, {27.764, -0.010389, 0.00053379, -7.1567e-7, 2.8914e-10}},
    {35, "neopentane",        "C5H12",  "463-82-1",  72.15,   433.75, 31.99e5,  0.197,  303.2e-3,   282.65, {-11.428, 0.156037, -0.00033383, 4.0127e-7, -1.7806e-10}},
    {36, "2-methylpentane",   "C6H14",  "107-83-5",  86.177,  497.5,  30.1e5,   0.278,  366.7e-3,   333.4,  {2.096, 0.046419, 3.124e-5, -6.829e-8, 2.902e-11}},
    {37, "2,3-dimethylbutane","C6H14",  "79-29-8",   86.177,  499.9,  31.3e5,   0.248,  357.6e-3,   331.12, {-2.214, 0.074352, -3.697e-5, 2.73e-9, 3.08e-12}},
    {38, "cyclopentane",      "C5H10",  "287-92-3",  70.134,  511.6,  45.08e5,  0.194,  260e-3,     322.38, {5.019, -0.019734, 0.00017917, -2.17e-7, 8.215e-11}},
    {39, "methylcyclopentane","C6H12",  "96-37-7",   84.161,  532.79, 37.84e5,  0.227,  319e-3,     344.98, {5.379, -0.008258, 0.00017293, -2.1646e-7, 8.263e-11}},
    {40, "cyclohexane",       "C6H12",  "110-82-7",  84.161,  553.5,  40.73e5,  0.211,  308e-3,     353.93, {4.035, -0.004433, 0.00016834, -2.0775e-7, 7.746e-11}},
    {41, "methylcyclohexane", "C7H14",  "108-87-2",  98.188,  572.19, 34.71e5,  0.235,  368e-3,     374.09, {3.148, 0.018438, 0.00013624, -1.8793e-7, 7.364e-11}},
    {42, "ethylbenzene",      "C8H10",  "100-41-4",  106.167, 617.15, 36.09e5,  0.304,  374e-3,     409.36, {4.544, 0.010578, 0.00013644, -1.9276e-7, 7.885e-11}},
    {43, "o-xylene",          "C8H10",  "95-47-6",   106.167, 630.3,  37.32e5,  0.312,  370e-3,     417.59, {3.289, 0.034144, 4.989e-5, -8.335e-8, 3.338e-11}},
    {44, "m-xylene",          "C8H10",  "108-38-3",  106.167, 617.0,  35.41e5,  0.327,  375e-3,     412.34, {4.002, 0.017537, 0.0001059, -1.5037e-7, 6.008e-11}},
    {45, "p-xylene",          "C8H10",  "106-42-3",  106.167, 616.2,  35.11e5,  0.322,  378e-3,     411.53, {4.113, 0.014909, 0.0001181, -1.6724e-7, 6.736e-11}},
    {46, "1-butene",          "C4H8",   "106-98-9",  56.108,  419.5,  40.2e5,   0.194,  240.8e-3,   266.92, {4.389, 0.007984, 6.143e-5, -8.2e-8, 3.165e-11}},
    {47, "isobutene",         "C4H8",   "115-11-7",  56.108,  417.9,  40e5,     0.2,    238.8e-3,   266.24, {3.231, 0.020949, 2.313e-5, -3.949e-8, 1.566e-11}},
    {48, "1-pentene",         "C5H10",  "109-67-1",  70.134,  464.8,  35.6e5,   0.237,  298.4e-3,   303.11, {5.079, 0.011919, 7.838e-5, -1.0962e-7, 4.381e-11}},
    {49, "1-hexene",          "C6H12",  "592-41-6",  84.161,  504.0,  31.43e5,  0.281,  355.1e-3,   336.63, {6.303, 0.012352, 0.00010258, -1.4272e-7, 5.708e-11}},
    {50, "acetylene",         "C2H2",   "74-86-2",   26.038,  308.3,  61.14e5,  0.189,  112.2e-3,   188.4,  {2.41, 0.010926, -2.55e-6, -7.9e-9, 5.24e-12}},
    {51, "propyne",           "C3H4",   "74-99-7",   40.065,  402.4,  56.3e5,   0.214,  163.5e-3,   250.12, {3.158, 0.01221, 1.167e-5, -2.316e-8, 1.002e-11}},
    {52, "1,3-butadiene",     "C4H6",   "106-99-0",  54.092,  425.0,  43.2e5,   0.195,  221e-3,     268.62, {3.607, 0.005085, 8.253e-5, -1.2371e-7, 5.321e-11}},
    {53, "neon",              "Ne",     "7440-01-9", 20.1797, 44.4,   26.53e5,  -0.0395988,41.7e-3,    27.09,  {2.5, 0.0, 0.0, 0.0, 0.0}},
    {54, "ammonia",           "H3N",    "7664-41-7", 17.031,  405.4,  113.53e5, 0.256,  72.47e-3,   239.82, {4.238, -0.004215, 2.041e-5, -2.126e-8, 7.61e-12}},
    {55, "helium",            "He",     "7440-59-7", 4.003,   5.19,   2.27e5,   -0.39,  57.3e-3,    4.3,    {2.5, 0.0, 0.0, 0.0, 0.0}},
    // Glycols and ethanol: see the note below the table.
    {56, "ethylene glycol",   "C2H6O2", "107-21-1",  62.0678, 719.0,  82e5,     0.506776, 191e-3,   470.45, {2.8876, 0.021071, 7.9014e-06, -2.2652e-08, 9.8747e-12}},
    {57, "diethylene glycol", "C4H10O3","111-46-6",  106.12,  744.6,  46e5,     0.622105, 312e-3,   517.95, {0.5313, 0.055951, 3.9125e-07, -4.8414e-08, 2.54e-11}},
    {58, "triethylene glycol","C6H14O4","112-27-6",  150.173, 769.5,  33.2e5,   0.755952, 443e-3,   561.5,  {-1.0315, 0.10251, -8.3509e-05, 3.8065e-08, -7.5374e-12}},
    {59, "ethanol",           "C2H6O",  "64-17-5",   46.069,  513.92, 61.48e5,  0.649,  167e-3,     351.8,  {4.396, 0.000628, 5.546e-5, -7.024e-8, 2.685e-11}},
};
// clang-format on

}  // namespace

std::span<const Component> components() { return table; }

const Component* find_component(int code) {
    if (code < 1 || code > static_cast<int>(std::size(table))) return nullptr;
    return &table[code - 1];
}

int cas_number(const Component& c) {
    int n = 0;
    for (const char* p = c.cas; *p; ++p)
        if (*p >= '0' && *p <= '9') n = n * 10 + (*p - '0');
    return n;
}

namespace {

constexpr double kBreakTemperature = 1000;  // K, between the two ranges

// Rows of the high-temperature table by component code, found once.
const data::IdealGasCpHigh* high_range(const Component& c) {
    static const auto by_code = [] {
        std::array<const data::IdealGasCpHigh*, std::size(table) + 1> rows{};
        for (const data::IdealGasCpHigh& row : data::ideal_gas_cp_high) rows[static_cast<size_t>(row.code)] = &row;
        return rows;
    }();
    return by_code[static_cast<size_t>(c.code)];
}

void check_range(const Component& c, double t) {
    const double t_max = ideal_gas_t_max(c);
    if (t >= kIdealGasTMin && t <= t_max) return;
    throw std::domain_error(std::string("the ideal-gas data of ") + c.name + " hold from " +
                            units::shown_range(Quantity::temperature, kIdealGasTMin, t_max) +
                            ", not at T = " + units::shown(Quantity::temperature, t));
}

// Cp/R of the low range and its integrals H/R, S/R (antiderivatives).
double low_cp(const double* a, double t) { return a[0] + t * (a[1] + t * (a[2] + t * (a[3] + t * a[4]))); }
double low_h(const double* a, double t) {
    return t * (a[0] + t * (a[1] / 2 + t * (a[2] / 3 + t * (a[3] / 4 + t * a[4] / 5))));
}
double low_s(const double* a, double t) {
    return a[0] * math::log(t) + t * (a[1] + t * (a[2] / 2 + t * (a[3] / 3 + t * a[4] / 4)));
}
double high_cp(const double* a, double t) {
    return a[0] / (t * t) + a[1] / t + a[2] + t * (a[3] + t * (a[4] + t * (a[5] + t * a[6])));
}
double high_h(const double* a, double t) {
    return -a[0] / t + a[1] * math::log(t) +
           t * (a[2] + t * (a[3] / 2 + t * (a[4] / 3 + t * (a[5] / 4 + t * a[6] / 5))));
}
double high_s(const double* a, double t) {
    return -a[0] / (2 * t * t) - a[1] / t + a[2] * math::log(t) +
           t * (a[3] + t * (a[4] / 2 + t * (a[5] / 3 + t * a[6] / 4)));
}

// Integral from t0 to t1 of the two-range Cp (or Cp/T), continuous in H and S.
template <typename Low, typename High>
double integral(const Component& c, double t0, double t1, Low low, High high) {
    check_range(c, t0);
    check_range(c, t1);
    const data::IdealGasCpHigh* hi = high_range(c);
    auto antiderivative = [&](double t) {
        if (t <= kBreakTemperature || !hi) return low(c.cp, t);
        return low(c.cp, kBreakTemperature) + high(hi->a, t) - high(hi->a, kBreakTemperature);
    };
    return kGasConstant * (antiderivative(t1) - antiderivative(t0));
}

}  // namespace

double ideal_gas_t_max(const Component& c) { return high_range(c) ? 3000.0 : kBreakTemperature; }

double ideal_gas_cp(const Component& c, double t) {
    check_range(c, t);
    const data::IdealGasCpHigh* hi = high_range(c);
    return kGasConstant * (t > kBreakTemperature && hi ? high_cp(hi->a, t) : low_cp(c.cp, t));
}

double ideal_gas_enthalpy(const Component& c, double t0, double t1) { return integral(c, t0, t1, low_h, high_h); }

double ideal_gas_entropy(const Component& c, double t0, double t1) { return integral(c, t0, t1, low_s, high_s); }

}  // namespace thl
