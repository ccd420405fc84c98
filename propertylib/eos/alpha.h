// Alpha functions a(T) = a_c alpha(T) of a cubic equation of state: small
// types of their own, so that a new form is one new type.
#pragma once

namespace thl::eos {

// alpha and its first and second temperature derivatives.
struct AlphaValue {
    double alpha, dalpha, d2alpha;
};

// Peng and Robinson (1976): sqrt(alpha) = 1 + kappa (1 - sqrt(T/Tc)),
// kappa = 0.37464 + 1.54226 omega - 0.26992 omega^2.
struct SoaveAlpha {
    double tc = 0, kappa = 0;
    static SoaveAlpha peng_robinson_1976(double tc, double omega);
    AlphaValue operator()(double t) const;
};

// Twu, Bluck, Cunningham, Coon (1991), Fluid Phase Equilib. 69, 33:
// alpha = Tr^(N (M - 1)) exp(L (1 - Tr^(N M))).
struct TwuAlpha {
    double tc = 0, l = 0, m = 0, n = 0;
    AlphaValue operator()(double t) const;
};

}  // namespace thl::eos

namespace thl {
struct Component;
}

namespace thl::eos {

// The alpha function a component takes: Twu (1991) where published
// parameters are in data/twu_alpha.h, else Peng and Robinson's.
struct Alpha {
    SoaveAlpha soave;
    TwuAlpha twu;
    bool use_twu = false;
    AlphaValue operator()(double t) const { return use_twu ? twu(t) : soave(t); }
};

Alpha alpha_of(const Component& c);

}  // namespace thl::eos
