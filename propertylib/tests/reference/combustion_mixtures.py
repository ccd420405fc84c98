#!/usr/bin/env python3
"""Heating values and flammability limits of the mixtures of combustion_test.cpp,
from the published tables: ISO 6976:2016, molar superior calorific values at
25 C (kJ/mol, as transcribed in NeqSim's ISO6976constants2016.csv, column
Hsupmolar25), and NFPA 497 (2008), lower and upper flammability limits in air
(as transcribed in the chemicals library's Safety/NFPA 497 2008.tsv; n-decane,
absent there, from IEC 60079-20-1:2010 in the same library's table).

These are the values the library's table holds, so the numbers check the
table's use (the mole-fraction sum of heating values in kJ/kmol and Le
Chatelier's rule over the combustible part of the feed), not the data; the
data are checked against independent values by the validation table's rows
of Moran and Shapiro (heating values from formation enthalpies).

    python3 combustion_mixtures.py
"""
from fractions import Fraction as F

# name: (heating value kJ/mol, LFL, UFL); inerts burn to nothing and carry no limits
TABLES = {
    "nitrogen": None,
    "carbon dioxide": None,
    "methane": ("890.58", "0.050", "0.150"),
    "ethane": ("1560.69", "0.030", "0.125"),
    "propane": ("2219.17", "0.021", "0.095"),
    "n-butane": ("2877.40", "0.019", "0.085"),
    "n-pentane": ("3535.77", "0.015", "0.078"),
    "n-hexane": ("4194.95", "0.011", "0.075"),
    "n-heptane": ("4853.43", "0.010", "0.067"),
    "n-decane": ("6829.77", "0.007", "0.056"),
    "isobutene": ("2700.20", None, None),
    "ethylbenzene": ("4607.15", "0.008", "0.067"),
    "ammonia": ("382.81", "0.15", "0.28"),
}

MIXTURES = {
    "natural gas (test_streams.h)": {
        "nitrogen": "0.01", "carbon dioxide": "0.02", "methane": "0.75", "ethane": "0.08", "propane": "0.05",
        "n-butane": "0.03", "n-pentane": "0.02", "n-hexane": "0.02", "n-heptane": "0.01", "n-decane": "0.01",
    },
    "methane, isobutene, ethylbenzene": {"methane": "0.5", "isobutene": "0.3", "ethylbenzene": "0.2"},
    "methane, ammonia": {"methane": "0.5", "ammonia": "0.5"},
}


def heating_value(z):
    """kJ/kmol of the feed."""
    return 1000 * sum(F(y) * F(TABLES[n][0]) for n, y in z.items() if TABLES[n])


def le_chatelier(z, column):
    """1 / sum(y_i / L_i) over the combustible part, renormalised; None when a limit is unknown."""
    burning = {n: F(y) for n, y in z.items() if TABLES[n]}
    if any(TABLES[n][column] is None for n in burning):
        return None
    total = sum(burning.values())
    return 1 / sum(y / total / F(TABLES[n][column]) for n, y in burning.items())


for name, z in MIXTURES.items():
    lower, upper = le_chatelier(z, 1), le_chatelier(z, 2)
    print(f"{name}: heating value {float(heating_value(z)):.1f} kJ/kmol, limits "
          + (f"{float(lower):.8f} and {float(upper):.8f}" if lower is not None else "not known"))
