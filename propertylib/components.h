// The component table: pure-component constants and ideal-gas heat capacity.
#pragma once

#include <span>

namespace thl {

struct Component {
    int code;  // row in the table, from 1
    const char* name;
    const char* formula;
    const char* cas;
    double molar_mass;  // kg/kmol
    double tc;          // K
    double pc;          // Pa
    double omega;       // acentric factor
    double vc;          // m3/kmol
    double tb;          // K, normal boiling point
    double cp[5];       // ideal gas Cp/R = cp0 + cp1 T + cp2 T^2 + cp3 T^3 + cp4 T^4, T in K, 50-1000 K
};

// The range of the ideal-gas data, K: Cp, H and S fail outside it.
inline constexpr double kIdealGasTMin = 50;

inline constexpr int kWaterCode = 19;        // water's row in the table
double ideal_gas_t_max(const Component& c);  // 3000 K, or 1000 K without high-temperature data

std::span<const Component> components();

// Null when the code is not a row of the table.
const Component* find_component(int code);

// The CAS number as an integer without dashes (74-82-8 -> 74828).
int cas_number(const Component& c);

// Ideal-gas integrals from t0 to t1 (std::domain_error outside the data's range): enthalpy in kJ/kmol, entropy (at
// constant pressure) in kJ/(kmol K).
double ideal_gas_enthalpy(const Component& c, double t0, double t1);
double ideal_gas_entropy(const Component& c, double t0, double t1);
double ideal_gas_cp(const Component& c, double t);  // kJ/(kmol K)

}  // namespace thl
