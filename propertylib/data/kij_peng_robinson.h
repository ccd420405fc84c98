// Binary interaction parameters k_ij of Peng-Robinson with van der Waals
// mixing, by pair of component codes: the values of H. Knapp, R. Doring,
// L. Oellrich, U. Plocker, J. M. Prausnitz, "Vapor-Liquid Equilibria for
// Mixtures of Low Boiling Substances", DECHEMA Chemistry Data Series VI
// (1982), for the pairs of CO2 and N2 with the light hydrocarbons and of
// H2S with methane. Pairs without a row take k_ij = 0.
#pragma once

namespace thl::data {

struct BinaryParameter {
    int code_a, code_b;
    double kij;
};

// clang-format off
inline constexpr BinaryParameter kij_peng_robinson[] = {
    {17, 1,  0.0919},   // CO2 - methane
    {17, 2,  0.1322},   // CO2 - ethane
    {17, 3,  0.1241},   // CO2 - propane
    {17, 4,  0.1333},   // CO2 - n-butane
    {17, 5,  0.1200},   // CO2 - isobutane
    {17, 12, -0.0170},  // CO2 - nitrogen
    {12, 1,  0.0311},   // nitrogen - methane
    {12, 2,  0.0515},   // nitrogen - ethane
    {12, 3,  0.0852},   // nitrogen - propane
    {18, 1,  0.0850},   // H2S - methane
};
// clang-format on

// The table's k_ij of a pair, 0 when it has none.
inline constexpr double published_kij(int a, int b) {
    for (const BinaryParameter& p : kij_peng_robinson)
        if ((p.code_a == a && p.code_b == b) || (p.code_a == b && p.code_b == a)) return p.kij;
    return 0;
}

}  // namespace thl::data
