#!/usr/bin/env python3
"""Friction-theory viscosity of transport_test.cpp's mixture state, in 40
digits (mpmath), written from the papers: S. E. Quinones-Cisneros, C. K.
Zeberg-Mikkelsen, E. H. Stenby, "One parameter friction theory models for
viscosity", Fluid Phase Equilib. 178 (2001) 1-16 (the general constants for
Peng-Robinson, eta_c = 0.597556 Pc[bar] M^0.601652 micropoise, its mixing
rules with weights x_i / M_i^0.3 and ln eta0 = sum x_i ln eta0_i), over the
dilute-gas viscosity of Chung et al. (1988) as Poling, Prausnitz and
O'Connell (2001) give it (eq. 9-4.10, Neufeld's collision integral 9-4.3).
The friction pressures are the untranslated Peng-Robinson ones,
p_r = RT/(v - b), p_a = -a/(v(v + b) + b(v - b)), at the state's given v, a, b.
It shares no code with the library. Constants (M kg/kmol, Tc K, Pc Pa,
Vc m3/kmol, omega) from propertylib/components.cpp, dipole moments and the
association factor from propertylib/data/polarity.h.

    python3 friction_theory.py
"""
import mpmath as mp

mp.mp.dps = 40
R = mp.mpf("8.314462618")  # J/(mol K)

# name: (M, Tc, Pc, Vc, omega, dipole D, kappa)
COMPONENTS = {
    "methane": ("16.043", "190.56", "4599000", "0.0986", "0.011", "0", "0"),
    "carbon dioxide": ("44.010", "304.12", "7374000", "0.09407", "0.225", "0", "0"),
    "hydrogen sulfide": ("34.082", "373.4", "8963000", "0.098", "0.1005", "0.97", "0"),
    "n-decane": ("142.285", "617.7", "2110000", "0.600", "0.490", "0", "0"),
    "methanol": ("32.042", "512.64", "8097000", "0.118", "0.565", "1.7", "0.215"),
}

# The general one-parameter model for Peng-Robinson (the paper's Table 2).
KAPPA_A, KAPPA_R, KAPPA_RR = mp.mpf("-0.140464"), mp.mpf("0.0119902"), mp.mpf("0.000855115")
A0, A1, B1, A2, B2, C2 = (mp.mpf(v) for v in ("-0.0489197", "0.270572", "-1.10473e-4", "-0.0448111", "4.08972e-5",
                                              "-5.79765e-9"))
R0, R1, RB1, R2, RB2, RC2 = (mp.mpf(v) for v in ("-0.357875", "0.637572", "-6.02128e-5", "-0.079024", "3.72408e-5",
                                                 "-5.65610e-9"))
BRR = mp.mpf("1.37290e-8")


def chung_dilute(m, tc, vc, omega, dipole, kappa, t):
    """Pa s; vc in cm3/mol."""
    t_star = mp.mpf("1.2593") * t / tc
    omega_v = (mp.mpf("1.16145") * t_star ** mp.mpf("-0.14874") + mp.mpf("0.52487") * mp.exp(mp.mpf("-0.77320") * t_star)
               + mp.mpf("2.16178") * mp.exp(mp.mpf("-2.43787") * t_star)
               - mp.mpf("6.435e-4") * t_star ** mp.mpf("0.14874")
               * mp.sin(mp.mpf("18.0323") * t_star ** mp.mpf("-0.76830") - mp.mpf("7.27371")))
    mu_r = mp.mpf("131.3") * dipole / mp.sqrt(vc * tc)
    fc = 1 - mp.mpf("0.2756") * omega + mp.mpf("0.059035") * mu_r ** 4 + kappa
    return mp.mpf("40.785") * fc * mp.sqrt(m * t) / (vc ** (mp.mpf(2) / 3) * omega_v) * mp.mpf("1e-7")


def viscosity(x, t, v, a, b):
    """Pa s of the phase of mole fractions x (by name) at t K, untranslated molar volume v m3/mol and PR's a, b."""
    t, v, a, b = (mp.mpf(q) for q in (t, v, a, b))
    p_r = R * t / (v - b)
    p_a = -a / (v * (v + b) + b * (v - b))
    ln_eta0 = weights = k_r = k_a = k_rr = 0
    for name, xi in x.items():
        m, tc, pc, vc, omega, dipole, kappa = (mp.mpf(q) for q in COMPONENTS[name])
        xi = mp.mpf(xi)
        ln_eta0 += xi * mp.log(chung_dilute(m, tc, vc * 1000, omega, dipole, kappa, t))
        psi = R * tc / pc * mp.mpf(10) ** 6  # cm3/mol
        gamma = tc / t
        ka = (KAPPA_A + A0 * (gamma - 1) + (A1 + B1 * psi) * (mp.exp(gamma - 1) - 1)
              + (A2 + B2 * psi + C2 * psi ** 2) * (mp.exp(2 * (gamma - 1)) - 1))
        kr = (KAPPA_R + R0 * (gamma - 1) + (R1 + RB1 * psi) * (mp.exp(gamma - 1) - 1)
              + (R2 + RB2 * psi + RC2 * psi ** 2) * (mp.exp(2 * (gamma - 1)) - 1))
        krr = KAPPA_RR + BRR * psi * (mp.exp(2 * gamma) - 1) * (gamma - 1) ** 2
        eta_c = mp.mpf("0.597556") * (pc / 10 ** 5) * m ** mp.mpf("0.601652")  # micropoise
        w = xi / m ** mp.mpf("0.3")
        weights += w
        k_a += w * eta_c * ka / pc
        k_r += w * eta_c * kr / pc
        k_rr += w * eta_c * krr / pc ** 2
    friction = (k_r * p_r + k_a * p_a + k_rr * p_r ** 2) / weights * mp.mpf("1e-7")
    return mp.exp(ln_eta0) + friction


x = {"methane": "0.45", "carbon dioxide": "0.1", "hydrogen sulfide": "0.15", "n-decane": "0.2", "methanol": "0.1"}
print(f"mixture of transport_test.cpp at 350 K: {mp.nstr(viscosity(x, '350', '2.0e-4', '1.2', '5.0e-5'), 12)} Pa s")
