// The lowest eigenpair of a small symmetric matrix (the critical-point
// criteria's).
#pragma once

#include "propertylib/data/constants.h"

namespace thl::numeric {

using SymmetricMatrix = double[kMaxComponents][kMaxComponents];

// The lowest eigenvalue of the symmetric m x m matrix a (overwritten) and its
// unit eigenvector u: Householder reduction to tridiagonal form, bisection on
// the Sturm sequence, inverse iteration, and the reflections applied back.
// hint, the lowest eigenvalue of a matrix close by (or NaN), may narrow the
// bisection's bracket.
double lowest_eigenpair(SymmetricMatrix& a, int m, double* u, double hint);

}  // namespace thl::numeric
