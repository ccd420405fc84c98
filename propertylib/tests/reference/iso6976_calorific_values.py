#!/usr/bin/env python3
"""Gross and net calorific values of the gases of combustion_test.cpp at the
combustion temperatures 0, 15, 20 and 25 C, by ISO 6976:2016: the ideal-gas
molar gross values H_s,i of its table, the gas's H_s = sum z_i H_s,i, and its
net value H_i = H_s - sum z_i (n_H,i / 2) L(t), L(t) the standard enthalpy of
vaporisation of water (the standard's gross value of water). Component values
as transcribed in NeqSim's src/main/resources/data/ISO6976constants2016.csv
(columns Hsupmolar0, Hsupmolar15, Hsupmolar20, Hsupmolar25, and the water
row), n_H the hydrogen atoms of the molecular formula.

The library's table holds the same component values, so these numbers check
its use (the option bits, the temperature's column, the net value's sum); the
data are checked against independent values by the validation table (Moran
and Shapiro's higher and lower heating values) and by the gross - net
difference against the steam tables' latent heat.

    python3 iso6976_calorific_values.py
"""
from fractions import Fraction as F

TEMPERATURES = ("0 C", "15 C", "20 C", "25 C")
WATER_VAPORISATION = ("45.064", "44.431", "44.222", "44.013")  # kJ/mol

# name: (gross value at 0, 15, 20, 25 C in kJ/mol, hydrogen atoms); inerts burn to nothing
TABLE = {
    "nitrogen": None,
    "carbon dioxide": None,
    "methane": (("892.92", "891.51", "891.05", "890.58"), 4),
    "ethane": (("1564.35", "1562.14", "1561.42", "1560.69"), 6),
    "propane": (("2224.03", "2221.10", "2220.13", "2219.17"), 8),
    "n-butane": (("2883.35", "2879.76", "2878.58", "2877.40"), 10),
    "n-pentane": (("3542.91", "3538.60", "3537.19", "3535.77"), 12),
    "n-hexane": (("4203.24", "4198.24", "4196.60", "4194.95"), 14),
    "n-heptane": (("4862.88", "4857.18", "4855.31", "4853.43"), 16),
    "n-decane": (("6842.69", "6834.90", "6832.33", "6829.77"), 22),
    "hydrogen": (("286.63", "286.15", "285.99", "285.83"), 2),
    "carbon monoxide": (("282.80", "282.91", "282.95", "282.98"), 0),
    "hydrogen sulfide": (("562.94", "562.38", "562.19", "562.01"), 2),
}

GASES = {
    "lean": {"methane": "0.95", "ethane": "0.03", "nitrogen": "0.01", "carbon dioxide": "0.01"},
    "rich (natural_gas of test_streams.h)": {
        "nitrogen": "0.01", "carbon dioxide": "0.02", "methane": "0.75", "ethane": "0.08", "propane": "0.05",
        "n-butane": "0.03", "n-pentane": "0.02", "n-hexane": "0.02", "n-heptane": "0.01", "n-decane": "0.01",
    },
    "hydrogen-rich": {"methane": "0.6", "hydrogen": "0.3", "carbon monoxide": "0.05", "carbon dioxide": "0.05"},
    "sour": {"methane": "0.85", "hydrogen sulfide": "0.10", "carbon dioxide": "0.05"},
}


def calorific_values(z, k):
    """Gross and net value in kJ/kmol at the k-th temperature."""
    gross = sum(F(y) * F(TABLE[n][0][k]) for n, y in z.items() if TABLE[n])
    water = sum(F(y) * F(TABLE[n][1], 2) for n, y in z.items() if TABLE[n])
    return 1000 * gross, 1000 * (gross - water * F(WATER_VAPORISATION[k]))


for name, z in GASES.items():
    print(name)
    for k, t in enumerate(TEMPERATURES):
        gross, net = calorific_values(z, k)
        print(f"  {t}: gross {float(gross):.4f}  net {float(net):.4f} kJ/kmol")
