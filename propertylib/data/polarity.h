// The polarity parameters of Chung et al.'s transport correlations, by
// component code: dipole moments in debye and association factors kappa.
//
// Dipole moments: B. E. Poling, J. M. Prausnitz, J. P. O'Connell,
// "The Properties of Gases and Liquids", 5th ed., McGraw-Hill 2001, Appendix A
// (as tabulated in the open-source chemicals library, "Poling Dipole.csv"),
// for every component listed there; water 1.855 and hydrogen sulfide 0.97, the
// values that the reference equations of state carry (IAPWS-95; Lemmon and
// Span 2006), as listed in the open-source pychemqt's fluid files. Nitrogen,
// oxygen, argon, hydrogen, neon and helium are 0 by symmetry. Ammonia and the
// glycols, absent from Poling et al.'s dipole table: the ChemSep v8.30
// databank's values (see component_constants.h), converted.
//
// Association factors: water 0.076 and methanol 0.215, those of T.-H. Chung,
// L. L. Lee, K. E. Starling, Ind. Eng. Chem. Fundam. 23 (1984) 3, as the
// Modelica Standard Library's documentation of its Chung mixture viscosity
// tabulates them; 0 for the other components, which do not associate.
#pragma once

namespace thl::data {

inline constexpr double kDebye = 1e-21 / 299792458.0;  // C m

// clang-format off
inline constexpr double dipole_moment_debye[] = {
    0,      // (codes start at 1)
    0,      // 1 methane
    0,      // 2 ethane
    0,      // 3 propane
    0,      // 4 n-butane
    0.1,    // 5 isobutane
    0,      // 6 n-pentane
    0.1,    // 7 isopentane
    0,      // 8 n-hexane
    0,      // 9 n-heptane
    0,      // 10 n-octane
    0,      // 11 n-decane
    0,      // 12 nitrogen
    0,      // 13 oxygen
    0,      // 14 argon
    0,      // 15 hydrogen
    0.1,    // 16 carbon monoxide
    0,      // 17 carbon dioxide
    0.97,   // 18 hydrogen sulfide
    1.855,  // 19 water
    1.7,    // 20 methanol
    0,      // 21 ethylene
    0.4,    // 22 propylene
    0,      // 23 benzene
    0.4,    // 24 toluene
    0,      // 25 n-nonane
    0,      // 26 n-dodecane
    0,      // 27 n-tridecane
    0,      // 28 n-tetradecane
    0,      // 29 n-pentadecane
    0,      // 30 n-hexadecane
    0,      // 31 n-heptadecane
    0,      // 32 n-octadecane
    0,      // 33 n-nonadecane
    0,      // 34 n-eicosane
    0,      // 35 neopentane
    0.1,    // 36 2-methylpentane
    0.2,    // 37 2,3-dimethylbutane
    0,      // 38 cyclopentane
    0,      // 39 methylcyclopentane
    0.3,    // 40 cyclohexane
    0,      // 41 methylcyclohexane
    0.4,    // 42 ethylbenzene
    0.5,    // 43 o-xylene
    0.3,    // 44 m-xylene
    0.1,    // 45 p-xylene
    0.3,    // 46 1-butene
    0.5,    // 47 isobutene
    0.4,    // 48 1-pentene
    0.4,    // 49 1-hexene
    0,      // 50 acetylene
    0.7,    // 51 propyne
    0,      // 52 1,3-butadiene
    0,      // 53 neon
    4.9e-30 / kDebye,  // 54 ammonia
    0,      // 55 helium
    8.04e-30 / kDebye,  // 56 ethylene glycol
    8.41e-30 / kDebye,  // 57 diethylene glycol
    9.97e-30 / kDebye,  // 58 triethylene glycol
    1.7,    // 59 ethanol
};
// clang-format on

struct AssociationFactor {
    int code;
    double kappa;
};
inline constexpr AssociationFactor association_factors[] = {{19, 0.076}, {20, 0.215}};

}  // namespace thl::data
