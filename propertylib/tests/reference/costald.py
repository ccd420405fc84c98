#!/usr/bin/env python3
"""COSTALD liquid volume of a mixture, in 40 digits (mpmath), written from the
papers' equations: the saturated volume and mixing rules of R. W. Hankinson,
G. H. Thomson, AIChE J. 25 (1979) 653, and the compressed-liquid correction
with the generalised Riedel pseudo saturation pressure of G. H. Thomson,
K. R. Brobst, R. W. Hankinson, AIChE J. 28 (1982) 671. It shares no code with
the library; its numbers are the reference of models_test.cpp. Tc from
propertylib/data/components.cpp, V* and omega_SRK from propertylib/data/costald.h.

    python3 costald.py
"""
import mpmath as mp

mp.mp.dps = 40
R = mp.mpf("8.314462618")  # J/(mol K)

# name: (Tc K, V* m3/mol, omega_SRK)
COMPONENTS = {
    "methane": ("190.56", "0.09939e-3", "0.0074"),
    "propane": ("369.83", "0.2001e-3", "0.1532"),
    "n-decane": ("617.70", "0.6192e-3", "0.4916"),
}


def volume(x, t, p):
    """m3/kmol of the liquid of mole fractions x (by name) at t K, p Pa."""
    t, p = mp.mpf(t), mp.mpf(p)
    rows = [(mp.mpf(x[n]), *(mp.mpf(v) for v in COMPONENTS[n])) for n in x]
    vs = sum(xi * v for xi, _, v, _ in rows)
    v23 = sum(xi * v ** (mp.mpf(2) / 3) for xi, _, v, _ in rows)
    v13 = sum(xi * mp.cbrt(v) for xi, _, v, _ in rows)
    vm = (vs + 3 * v23 * v13) / 4
    tcm = sum(xi * xj * mp.sqrt(vi * ti * vj * tj) for xi, ti, vi, _ in rows for xj, tj, vj, _ in rows) / vm
    w = sum(xi * wi for xi, _, _, wi in rows)
    tr = t / tcm
    tau = 1 - tr
    v0 = 1 - mp.mpf("1.52816") * mp.cbrt(tau) + mp.mpf("1.43907") * tau ** (mp.mpf(2) / 3) \
        - mp.mpf("0.81446") * tau + mp.mpf("0.190454") * tau ** (mp.mpf(4) / 3)
    vd = (mp.mpf("-0.296123") + mp.mpf("0.386914") * tr - mp.mpf("0.0427258") * tr ** 2
          - mp.mpf("0.0480645") * tr ** 3) / (tr - mp.mpf("1.00001"))
    saturated = vm * v0 * (1 - w * vd)
    pc = (mp.mpf("0.291") - mp.mpf("0.080") * w) * R * tcm / vm
    alpha = 35 - 36 / tr - mp.mpf("96.736") * mp.log10(tr) + tr ** 6
    beta = mp.log10(tr) + mp.mpf("0.03721754") * alpha
    ps = pc * mp.power(10, mp.mpf("5.8031817") * mp.log10(tr) + mp.mpf("0.07608141") * alpha
                       + w * mp.mpf("4.86601") * beta)
    result = saturated
    if p > ps:
        e = mp.exp(mp.mpf("4.79594") + mp.mpf("0.250047") * w + mp.mpf("1.14188") * w ** 2)
        c = mp.mpf("0.0861488") + mp.mpf("0.0344483") * w
        b = pc * (-1 - mp.mpf("9.070217") * mp.cbrt(tau) + mp.mpf("62.45326") * tau ** (mp.mpf(2) / 3)
                  - mp.mpf("135.1102") * tau + e * tau ** (mp.mpf(4) / 3))
        result = saturated * (1 - c * mp.log((b + p) / (b + ps)))
    return result * 1000, ps


if __name__ == "__main__":
    x = {"methane": "0.2", "propane": "0.3", "n-decane": "0.5"}
    for p in ("3e4", "1e5", "20e6"):
        v, ps = volume(x, "300", p)
        print(f"T = 300 K, P = {p} Pa: V = {mp.nstr(v, 15)} m3/kmol (pseudo Ps = {mp.nstr(ps, 8)} Pa)")
