// The constants of the GERG-2008 equation of state for natural gases and
// related mixtures: O. Kunz, W. Wagner, J. Chem. Eng. Data 57 (2012)
// 3032-3091, its appendix tables (README: "GERG-2008").
#pragma once

#include <span>

namespace thl::eos::gerg2008 {

inline constexpr int kFluidCount = 21;
inline constexpr double kGasConstant = 8.314472;      // J/(mol K), the equation's R
inline constexpr double kIdealGasConstant = 8.31451;  // J/(mol K), R* of the ideal-gas heat capacities

// n delta^d tau^t exp(-delta^c); no exponential when c = 0.
struct PowerTerm {
    double n;
    int d;
    double t;
    int c;
};

// In the ideal part: + n ln|sinh(theta / T)|, or - n ln cosh(theta / T).
struct PlanckTerm {
    double n;
    double theta;  // K
    bool is_cosh;
};

struct Fluid {
    const char* name;
    int component_code;  // row of the library's component table
    double molar_mass;   // g/mol
    double tc;           // K, the reducing temperature
    double rhoc;         // mol/dm3, the reducing density
    std::span<const PowerTerm> residual;
    double n3;  // cp0/R* = 1 + n3 + the Planck-Einstein terms
    std::span<const PlanckTerm> planck;
};

// The reducing functions' parameters of a pair i < j (fluid indices); every
// pair not listed has 1 for all four.
struct ReducingPair {
    int i, j;
    double beta_v, gamma_v, beta_t, gamma_t;
};

// n delta^d tau^t exp(-eta (delta - epsilon)^2 - beta (delta - gamma)).
struct DepartureTerm {
    double n;
    int d;
    double t, eta, epsilon, beta, gamma;
};

// F_ij times the departure function of a pair i < j; the pairs not listed
// have none.
struct DeparturePair {
    int i, j;
    double f;
    std::span<const DepartureTerm> terms;
};

// In the order of AGA 8 Part 2 (methane, nitrogen, carbon dioxide, ethane,
// propane, isobutane, n-butane, isopentane, n-pentane, n-hexane to n-decane,
// hydrogen, oxygen, carbon monoxide, water, hydrogen sulfide, helium, argon).
std::span<const Fluid> fluids();
std::span<const ReducingPair> reducing_pairs();
std::span<const DeparturePair> departure_pairs();

// The fluid index of a component code of the library's table, or -1.
int fluid_of_component(int code);

}  // namespace thl::eos::gerg2008
