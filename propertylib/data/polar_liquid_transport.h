// Transport correlations of water and of the polar liquids that the cubic's
// friction theory and Chung's conductivity describe badly
// (transport/polar_liquids.cpp).
//
// Water: IAPWS R12-08, "Release on the IAPWS Formulation 2008 for the
// Viscosity of Ordinary Water Substance" (M. L. Huber et al., J. Phys. Chem.
// Ref. Data 38 (2009) 101), eqs. (11) and (12), Tables 1 and 2; IAPWS R15-11,
// "Release on the IAPWS Formulation 2011 for the Thermal Conductivity of
// Ordinary Water Substance" (M. L. Huber et al., ibid. 41 (2012) 033102),
// eqs. (16) and (17), Tables 1 and 2; both without their critical
// enhancement (mu2 = 1, lambda2 = 0), which matters only near the critical
// point. Reduced by T* = 647.096 K, rho* = 322 kg/m3, mu* = 1e-6 Pa s,
// lambda* = 1e-3 W/(m K).
//
// Methanol, ethanol and the glycols, saturated liquid: the ChemSep v8.30
// databank's correlations (H. Kooijman, R. Taylor, 2021), as the open-source
// OMChemSim transcribes them (fields LiqVis, DIPPR equation 101:
// eta = exp(A + B/T + C ln T + D T^E) Pa s; LiqK, DIPPR equation 16:
// lambda = A + exp(B/T + C + D T + E T^2) W/(m K)).
#pragma once

namespace thl::data {

namespace iapws_transport {
inline constexpr double kTemperature = 647.096, kDensity = 322;   // K, kg/m3
inline constexpr double kViscosity = 1e-6, kConductivity = 1e-3;  // Pa s, W/(m K)
inline constexpr double viscosity_dilute[4] = {1.67752, 2.20462, 0.6366564, -0.241605};
// h[i][j], i the power of (1/T - 1), j that of (rho - 1).
inline constexpr double viscosity_residual[6][7] = {
    {5.20094e-1, 2.22531e-1, -2.81378e-1, 1.61913e-1, -3.25372e-2, 0, 0},
    {8.50895e-2, 9.99115e-1, -9.06851e-1, 2.57399e-1, 0, 0, 0},
    {-1.08374, 1.88797, -7.72479e-1, 0, 0, 0, 0},
    {-2.89555e-1, 1.26613, -4.89837e-1, 0, 6.98452e-2, 0, -4.35673e-3},
    {0, 0, -2.57040e-1, 0, 0, 8.72102e-3, 0},
    {0, 1.20573e-1, 0, 0, 0, 0, -5.93264e-4},
};
inline constexpr double conductivity_dilute[5] = {2.443221e-3, 1.323095e-2, 6.770357e-3, -3.454586e-3, 4.096266e-4};
inline constexpr double conductivity_residual[5][6] = {
    {1.60397357, -0.646013523, 0.111443906, 0.102997357, -0.0504123634, 0.00609859258},
    {2.33771842, -2.78843778, 1.53616167, -0.463045512, 0.0832827019, -0.00719201245},
    {2.19650529, -4.54580785, 3.55777244, -1.40944978, 0.275418278, -0.0205938816},
    {-1.21051378, 1.60812989, -0.621178141, 0.0716373224, 0, 0},
    {-2.7203370, 4.57586331, -3.18369245, 1.1168348, -0.19268305, 0.012913842},
};
}  // namespace iapws_transport

struct PolarLiquidTransport {
    int code;
    double viscosity[5];     // DIPPR 101: A, B, C, D, E
    double conductivity[5];  // DIPPR 16: A, B, C, D, E
};

// clang-format off
inline constexpr PolarLiquidTransport polar_liquid_transport[] = {
    {20, {-32.996,   1981.4,   3.3666,   -3.9246e-6,  2}, {-0.056817, 13.156,  -1.2214,  -0.00028282, -1.0129e-6}},  // methanol
    {56, {-309.38,   14928,    45.49,    -4.4405e-5,  2}, {0.1684,    -313.75, -1.072,   -5.8054e-5,  -3.2443e-6}},  // ethylene glycol
    {57, {-374.29,   18192,    55.132,   -4.9166e-5,  2}, {-0.11579,  8.2246,  -1.6466,  0.002673,    -3.5412e-6}},  // diethylene glycol
    {58, {-354.9911, 16471.68, 54.55389, -0.0481353,  1}, {-0.089806, 0.43077, -1.6802,  0.0024003,   -3.3612e-6}},  // triethylene glycol
    {59, {8.061,     774.76,   -3.0701,  -4.3408e-9,  2}, {0.10247,   -120.39, -0.48487, -0.0071706,  3.461e-6}},    // ethanol
};
// clang-format on

}  // namespace thl::data
