#!/usr/bin/env python3
"""GERG-2008 states for the library's tests, evaluated independently.

Prints, for a small table of gases and states (lean, rich, hydrogen-rich
and CO2-rich natural gases, the rich and the CO2-rich at two states each; a
liquid and its vapour, a gas at low density and one with helium), the density
of the root on the requested branch and the properties the C++ tests
compare: Z, Cp, Cv, speed of sound, Joule-Thomson coefficient, H and S (AGA
8's reference state) and ln phi of every component. The equation is
gerg2008.py's, in mpmath at 40 digits; rows print with 17 digits as the C++
table of propertylib/tests/gerg2008_test.cpp holds them.

  python3 gerg2008_states.py      (Python 3 with mpmath; not part of the build)
"""
import mpmath as mp

import gerg2008 as g
import gerg2008_data as data

# name, T (K), P (kPa), branch, composition, density start (mol/dm3)
STATES = [
    ("lean gas", 280, 6000, "vapour", {"methane": 0.965, "nitrogen": 0.003, "carbon dioxide": 0.006, "ethane": 0.018,
                                       "propane": 0.0045, "isobutane": 0.001, "n-butane": 0.001, "isopentane": 0.0005,
                                       "n-pentane": 0.0003, "n-hexane": 0.0007}, 3),
    ("rich gas", 300, 10000, "vapour", {"methane": 0.8, "ethane": 0.1, "propane": 0.05, "n-butane": 0.02,
                                        "isobutane": 0.01, "n-pentane": 0.005, "nitrogen": 0.01,
                                        "carbon dioxide": 0.005}, 5),
    ("rich gas", 250, 3000, "vapour", {"methane": 0.8, "ethane": 0.1, "propane": 0.05, "n-butane": 0.02,
                                       "isobutane": 0.01, "n-pentane": 0.005, "nitrogen": 0.01,
                                       "carbon dioxide": 0.005}, 1.8),
    ("hydrogen-rich gas", 290, 8000, "vapour", {"hydrogen": 0.3, "methane": 0.65, "nitrogen": 0.02,
                                                "carbon dioxide": 0.01, "ethane": 0.02}, 3),
    ("CO2-rich dense phase", 300, 15000, "liquid", {"carbon dioxide": 0.95, "methane": 0.03, "nitrogen": 0.015,
                                                    "argon": 0.003, "oxygen": 0.002}, 18),
    ("CO2-rich gas", 350, 5000, "vapour", {"carbon dioxide": 0.95, "methane": 0.03, "nitrogen": 0.015,
                                           "argon": 0.003, "oxygen": 0.002}, 2),
    ("propane-butane liquid", 300, 2000, "liquid", {"propane": 0.6, "n-butane": 0.3, "isobutane": 0.1}, 11),
    ("propane-butane vapour", 300, 500, "vapour", {"propane": 0.6, "n-butane": 0.3, "isobutane": 0.1}, 0.2),
    ("methane at low density", 250, 1, "vapour", {"methane": 1}, 0.0005),
    ("gas with helium and water", 320, 4000, "vapour", {"methane": 0.9, "helium": 0.01, "water": 0.002,
                                                        "hydrogen sulfide": 0.005, "carbon monoxide": 0.003,
                                                        "ethane": 0.05, "nitrogen": 0.03}, 1.5),
]


def row(name, t, p, branch, composition, start):
    mix = g.Mixture(composition)
    rho = g.density(t, p, mix, start)
    props = g.properties(mp.mpf(t), rho, mix)
    ln_f = g.log_fugacities(mp.mpf(t), rho, mix)
    z = props["Z"]
    x = [mp.mpf(0)] * len(data.NAMES)
    ln_phi = [mp.mpf(0)] * len(data.NAMES)
    for (i, xi), lf in zip(mix.fractions, ln_f):
        x[i] = xi
        # ln f/(RT) = ln(x rho) + mu_r/(RT); ln phi = mu_r/(RT) - ln Z
        ln_phi[i] = lf - mp.log(xi * rho) - mp.log(z)
    nums = lambda vs: ", ".join(mp.nstr(v, 17, min_fixed=-3, max_fixed=3) if v else "0" for v in vs)
    print('    {"%s", %s, %s, Root::%s,\n     {%s},\n     %s,\n     {%s}},' % (
        name, t, p, branch, nums(x),
        "{" + nums([rho, z, props["Cp"], props["Cv"], props["w"], props["JT"], props["H"], props["S"]]) + "}",
        nums(ln_phi)))


if __name__ == "__main__":
    for state in STATES:
        row(*state)
