#include "propertylib/components.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "propertylib/constants.h"
#include "propertylib/data/ideal_gas_cp_high.h"
#include "propertylib/numeric/math.h"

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
    {10, "n-octane",        "C8H18",  "111-65-9",  114.231, 568.70, 24.90e5,  0.399,  492.0e-3,   398.82, {10.524, 4.548e-3,  18.464e-5, -24.031e-8, 9.336e-11}},
    {11, "n-decane",        "C10H22", "124-18-5",  142.285, 617.70, 21.10e5,  0.490,  600.0e-3,   447.30, {13.467, 4.139e-3,  23.127e-5, -30.306e-8, 11.899e-11}},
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
    char text[200];
    std::snprintf(text, sizeof text, "the ideal-gas data of %s hold from %g K to %g K, not at T = %.6g K", c.name,
                  kIdealGasTMin, t_max, t);
    throw std::domain_error(text);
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
