// The Huron-Vidal mixing rule (M.-J. Huron, J. Vidal, Fluid Phase Equilib. 3
// (1979) 255) with the b-weighted NRTL excess Gibbs energy at infinite
// pressure:
//   a/b = sum_i x_i a_i/b_i - gE/Lambda,  b = sum_i x_i b_i,
//   gE = sum_i x_i (sum_j x_j b_j C_ji G_ji) / (sum_k x_k b_k G_ki),
//   G_ji = exp(-alpha_ji C_ji / RT),  C_ji = g_ji - g_ii = C0_ji + C1_ji T,
// with Lambda = ln((1 + delta1) / (1 + delta2)) / (delta1 - delta2), the
// cubic's own limit of its attractive term at v = b. A pair on the van der
// Waals rule takes alpha = 0 and C_ji = Lambda (a_i/b_i - a_ij/b_j), which
// gives back its (1 - k_ij) sqrt(a_i a_j) exactly in the binary.
#pragma once

#include <vector>

#include "propertylib/eos/cubic/binary_interaction.h"
#include "propertylib/eos/cubic/cubic_model.h"
#include "propertylib/eos/cubic/jet.h"

namespace thl::eos {

// The mixture's a(T) with its T derivatives.
struct MixtureAttraction {
    double a, da, d2a;
};

double huron_vidal_lambda(const CubicConstants& k);

class HuronVidalMixing {
public:
    // m[i][j] = 1 - k_ij, for the pairs on the van der Waals rule.
    HuronVidalMixing(int nc, const NrtlTable& table, const double (*m)[kMaxComponents], const CubicConstants& k);

    // Another cubic of the same components (CubicEquationOfState::with_model).
    void set_cubic(const CubicConstants& k);
    // b_i, sqrt(a_i) and its first and second T derivatives at t.
    void set_temperature(double t, const double* b, const double* s, const double* ds, const double* d2s);

    // a at x (normalised); di[i] = d(n^2 a)/dn_i at n = x and dit[i] its T
    // derivative (either may be null).
    MixtureAttraction mix(const double* x, double* di, double* dit) const;
    // d2(n^2 a)/dn_i dn_j at n = x, at the cached temperature.
    void second_derivatives(const double* x, double (*dij)[kMaxComponents]) const;

private:
    // The sums of the NRTL term at x: W_i, theta_i = S_i / W_i.
    void sums(const double* x, Jet* w, Jet* theta) const;
    size_t at(int j, int i) const { return static_cast<size_t>(j * n_ + i); }

    int n_ = 0;
    double lambda_ = 1;
    std::vector<char> nrtl_;  // [j n + i]: the pair is on the NRTL rule
    // [j n + i]: alpha_ji, C0_ji (J/mol), C1_ji (J/(mol K)), 1 - k_ij
    std::vector<double> alpha_, energy_, slope_, m_;
    // At the cached temperature: C_ji and G_ji, a_i/b_i and b_i.
    std::vector<Jet> c_, g_, ab_;
    std::vector<double> b_;
};

}  // namespace thl::eos
