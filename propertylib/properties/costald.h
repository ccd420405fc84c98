// The COSTALD liquid volume of R. W. Hankinson, G. H. Thomson, "A new
// correlation for saturated densities of liquids and their mixtures", AIChE
// J. 25 (1979) 653, with that paper's mixing rules, and the compressed-liquid
// correction of G. H. Thomson, K. R. Brobst, R. W. Hankinson, AIChE J. 28
// (1982) 671.
#pragma once

#include "propertylib/eos/equation_of_state.h"

namespace thl::properties {

bool has_costald_parameters(int code);

// Molar volume, m3/kmol, of the liquid of mole fractions x of eos's
// components at (t, p). Fails (thl::Error) for a component without
// parameters, naming it, and outside 0.25 <= T/Tc,m < 1.
double costald_volume(const EquationOfState& eos, const double* x, double t, double p);

}  // namespace thl::properties
