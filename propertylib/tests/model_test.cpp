// The component table and the Peng-Robinson model, through the C exports.
#include <array>
#include <string>

#include "propertylib/tests/test_streams.h"

namespace thl::tests {
namespace {

struct Constants {
    int code;
    const char* name;
    const char* formula;
    int cas;
    double molar_mass, tc, pc_bar, omega;
};

// The validation set: these values exactly.
const Constants validation_set[] = {
    {1, "methane", "CH4", 74828, 16.043, 190.56, 45.99, 0.011},
    {2, "ethane", "C2H6", 74840, 30.070, 305.32, 48.72, 0.099},
    {3, "propane", "C3H8", 74986, 44.097, 369.83, 42.48, 0.152},
    {4, "n-butane", "C4H10", 106978, 58.123, 425.12, 37.96, 0.200},
    {12, "nitrogen", "N2", 7727379, 28.014, 126.20, 33.98, 0.037},
    {17, "carbon dioxide", "CO2", 124389, 44.010, 304.12, 73.74, 0.225},
    {19, "water", "H2O", 7732185, 18.015, 647.14, 220.64, 0.344},
};

// The name, formula, CAS number and constants every row of the table has.
void expect_identity_and_constants(int code, const char* name, const char* formula, int cas, double molar_mass,
                                   double tc, double pc, double omega) {
    EXPECT_STREQ(CompN(code), name);
    EXPECT_STREQ(CompF(code), formula);
    EXPECT_EQ(CompID(code), cas);
    EXPECT_EQ(CompCID(cas), code);
    EXPECT_EQ(CompMw(code), molar_mass);
    EXPECT_EQ(CompTc(code), tc);
    EXPECT_DOUBLE_EQ(CompPc(code), pc);
    EXPECT_EQ(CompAc(code), omega);
}

TEST(Components, ValidationSetHasTheGivenConstants) {
    for (const Constants& c : validation_set) {
        SCOPED_TRACE(c.name);
        expect_identity_and_constants(c.code, c.name, c.formula, c.cas, c.molar_mass, c.tc, c.pc_bar * 1e5, c.omega);
    }
    EXPECT_GE(getFCNr(), 20);
}

// A sample of the rows from code 25 on, against their sources: the ChemSep
// v8.30 databank as OMChemSim transcribes it (M, Tc, Pc, omega, Vc, Tb) and
// Poling et al. (2001), App. A, whose tabulated ideal-gas Cp at 298.15 K
// (chemicals' PolingDatabank.tsv, column Cpg) checks the polynomial within 1 %.
struct SourceRow {
    int code;
    const char* name;
    const char* formula;
    int cas;
    double molar_mass, tc, pc, omega, vc, tb;
    double cp298;  // J/(mol K)
};

const SourceRow source_rows[] = {
    {25, "n-nonane", "C9H20", 111842, 128.258, 594.6, 2290000, 0.443, 0.555, 423.97, 210.41},
    {34, "n-eicosane", "C20H42", 112958, 282.547, 767, 1160000, 0.9065, 1.19, 616.95, 459.45},
    {35, "neopentane", "C5H12", 463821, 72.15, 433.75, 3199000, 0.197, 0.3032, 282.65, 120.8},
    {40, "cyclohexane", "C6H12", 110827, 84.161, 553.5, 4073000, 0.211, 0.308, 353.93, 106.1},
    {43, "o-xylene", "C8H10", 95476, 106.167, 630.3, 3732000, 0.312, 0.37, 417.59, 132.31},
    {47, "isobutene", "C4H8", 115117, 56.108, 417.9, 4000000, 0.2, 0.2388, 266.24, 88.09},
    {53, "neon", "Ne", 7440019, 20.1797, 44.4, 2653000, -0.0395988, 0.0417, 27.09, 20.79},
    {54, "ammonia", "H3N", 7664417, 17.031, 405.4, 11353000, 0.256, 0.07247, 239.82, 35.65},
    // Cp: 5/2 R, NIST-JANAF's 20.786 J/(mol K) for He at 298.15 K.
    {55, "helium", "He", 7440597, 4.003, 5.19, 227000, -0.39, 0.0573, 4.3, 20.786},
};

TEST(Components, LaterRowsHaveTheirSourcesValues) {
    setErrFlag(0);
    for (const SourceRow& c : source_rows) {
        SCOPED_TRACE(c.name);
        expect_identity_and_constants(c.code, c.name, c.formula, c.cas, c.molar_mass, c.tc, c.pc, c.omega);
        EXPECT_DOUBLE_EQ(CompVc(c.code), c.vc);
        EXPECT_EQ(CompNb(c.code), c.tb);
        const double cp = CompHG(c.code, 297.65, 298.65);  // over 1 K: kJ/(kmol K), that is J/(mol K)
        EXPECT_NEAR(cp / c.cp298, 1, 0.01);
        EXPECT_EQ(getErrFlag(), 0) << ErrMsg();
    }
    EXPECT_EQ(getFCNr(), 59);
}

// Saturation pressure of the model at the table's normal boiling point.
TEST(PengRobinson, VapourPressureAtNormalBoilingPointIsOneAtmosphere) {
    for (int code = 1; code <= 7; ++code) {  // methane to isopentane
        SCOPED_TRACE(CompN(code));
        EXPECT_NEAR(CompVP(code, CompNb(code)) / 101325.0, 1.0, 0.03);
    }
}

// Peng and Robinson (1976), Ind. Eng. Chem. Fundam. 15, 59: the model's
// critical compressibility is 0.307 for every substance, and its alpha
// function was fitted to vapour pressures, so it reproduces the definition
// of the acentric factor, Psat(0.7 Tc) = Pc 10^-(1 + omega).
TEST(PengRobinson, PublishedCriticalCompressibilityAndAcentricFactor) {
    for (int code : {1, 3, 12, 17}) {
        SCOPED_TRACE(CompN(code));
        define(1, {{code}, {1.0}});
        double x[1] = {1}, v = 0;
        const double tc = CompTc(code), pc = CompPc(code);
        ASSERT_EQ(StrVv(1, 1, tc, pc, x, &v), 0);
        // The paper's Z_c is that of the untranslated cubic: add back the
        // published Peneloux-type translation, c = 0.50033 (R Tc / Pc)
        // (0.25969 - Z_RA), Z_RA = 0.29056 - 0.08775 omega (Yamada, Gunn 1973).
        const double c = 0.50033 * 1000 * gas_constant * tc / pc * (0.25969 - (0.29056 - 0.08775 * CompAc(code)));
        EXPECT_NEAR(pc * (v + c) / (1000 * gas_constant * tc), 0.3074, 3e-4);
        EXPECT_NEAR(CompVP(code, 0.7 * tc) / (pc * std::pow(10.0, -1 - CompAc(code))), 1.0, 0.03);
    }
}

TEST(PengRobinson, IdealGasAtLowPressure) {
    const Mixture cases[] = {natural_gas, methane_water, co2_butane};
    for (const Mixture& m : cases) {
        for (double t : {250.0, 400.0}) {
            define(1, m);
            std::vector<double> x = m.z;
            double v = 0, h = 0, s = 0;
            const double p = 0.01;
            ASSERT_EQ(StrVv(1, 1, t, p, x.data(), &v), 0);
            ASSERT_EQ(StrHv(1, 1, t, p, x.data(), &h), 0);
            ASSERT_EQ(StrSv(1, 1, t, p, x.data(), &s), 0);
            EXPECT_NEAR(p * v / (1000 * gas_constant * t), 1.0, 1e-5);
            double h_ig = 0, s_ig = -gas_constant * std::log(p / 101325.0);
            for (size_t i = 0; i < x.size(); ++i) {
                h_ig += x[i] * CompHG(m.codes[i], 298.15, t);
                s_ig += x[i] * (CompSG(m.codes[i], 298.15, t) - gas_constant * std::log(x[i]));
            }
            EXPECT_NEAR(h, h_ig, 1e-3);
            EXPECT_NEAR(s, s_ig, 1e-5);
            const std::vector<double> f = fugacities(1, 1, t, p, x);
            for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(f[i] / (x[i] * p), 1.0, 1e-5);
        }
    }
}

struct StateCase {
    Mixture mixture;
    int state;
    double t, p;
};

// Single-phase states of each root: vapour (1) and liquid (2).
const StateCase states[] = {
    {natural_gas, 1, 420, 50e5},
    {methane_propane, 1, 300, 20e5},
    {co2_butane, 2, 280, 60e5},
    {{{3, 6, 9}, {0.2, 0.5, 0.3}}, 2, 300, 20e5},
};

// Fugacity is x phi P with ln phi_i = integral from 0 to P of
// (partial molar volume / RT - 1/P) dP at constant T and composition.
TEST(PhaseVectors, FugacityIsCompositionTimesCoefficientTimesPressure) {
    for (const StateCase& c : states) {
        if (c.state != 1) continue;  // the integral runs along the vapour root
        define(1, c.mixture);
        std::vector<double> x = c.mixture.z;
        const size_t nc = x.size();
        std::vector<double> lnphi(nc, 0.0), vbar(kVectorSize);
        auto integrand = [&](double p, std::vector<double>& out) {
            double v, dvdt, dvdp;
            ASSERT_EQ(StrVvd(1, 1, c.t, p, x.data(), &v, &dvdt, &dvdp, vbar.data()), 0);
            for (size_t i = 0; i < nc; ++i) out[i] = vbar[i] / (1000 * gas_constant * c.t) - 1 / p;
        };
        // Simpson's rule from nearly 0 to P.
        const int n = 400;
        const double p0 = 1.0, hstep = (c.p - p0) / n;
        std::vector<double> g(nc);
        for (int k = 0; k <= n; ++k) {
            integrand(p0 + k * hstep, g);
            const double w = (k == 0 || k == n) ? 1 : (k % 2 ? 4 : 2);
            for (size_t i = 0; i < nc; ++i) lnphi[i] += w * g[i] * hstep / 3;
        }
        const std::vector<double> f = fugacities(1, 1, c.t, c.p, x);
        for (size_t i = 0; i < nc; ++i) EXPECT_NEAR(f[i] / (x[i] * std::exp(lnphi[i]) * c.p), 1.0, 1e-6);
    }
}

// The derivative vectors agree with each other and with thermodynamic identities.
TEST(PhaseVectors, DerivativesAreConsistent) {
    for (const StateCase& c : states) {
        define(1, c.mixture);
        std::vector<double> x = c.mixture.z;
        const size_t nc = x.size();
        // Output vectors as the contract sizes them: a failure fills all 50.
        std::vector<double> f(kVectorSize), dt(kVectorSize), dp(kVectorSize), block(nc * nc), hbar(kVectorSize),
            vbar(kVectorSize), sbar(kVectorSize);
        std::vector<double*> rows(nc);
        for (size_t j = 0; j < nc; ++j) rows[j] = &block[j * nc];
        ASSERT_EQ(StrFvd(1, c.state, c.t, c.p, x.data(), f.data(), dt.data(), dp.data(), rows.data()), 0);
        double h, cp, dhdp, v, dvdt, dvdp, s, dsdt, dsdp;
        ASSERT_EQ(StrHvd(1, c.state, c.t, c.p, x.data(), &h, &cp, &dhdp, hbar.data()), 0);
        ASSERT_EQ(StrVvd(1, c.state, c.t, c.p, x.data(), &v, &dvdt, &dvdp, vbar.data()), 0);
        ASSERT_EQ(StrSvd(1, c.state, c.t, c.p, x.data(), &s, &dsdt, &dsdp, sbar.data()), 0);
        const double rt = gas_constant * c.t;
        double sum_h = 0, sum_v = 0;
        for (size_t i = 0; i < nc; ++i) {
            // d ln phi_i / dP = vbar_i / RT - 1 / P;  d ln phi_i / dT = -(hbar_i - h_i^ig) / RT^2
            EXPECT_NEAR(dp[i], vbar[i] / (1000 * rt) - 1 / c.p, 1e-6 * std::fabs(vbar[i] / (1000 * rt)));
            const double h_ig = CompHG(c.mixture.codes[i], 298.15, c.t);
            EXPECT_NEAR(dt[i], -(hbar[i] - h_ig) / (rt * c.t), 1e-5 * std::fabs(dt[i]) + 1e-9);
            // Gibbs-Duhem and symmetry of the composition derivatives.
            double gd = 0;
            for (size_t k = 0; k < nc; ++k) gd += x[k] * block[i * nc + k];
            EXPECT_NEAR(gd, 0.0, 1e-6);
            for (size_t j = 0; j < nc; ++j) EXPECT_NEAR(block[i * nc + j], block[j * nc + i], 1e-5);
            sum_h += x[i] * hbar[i];
            sum_v += x[i] * vbar[i];
        }
        // Euler: the partial molar properties add up to the molar property.
        EXPECT_NEAR(sum_h, h, 1e-4 * std::fabs(h) + 1e-3);
        EXPECT_NEAR(sum_v, v, 1e-6 * v);
        // (dH/dT)_P = T (dS/dT)_P = Cp, and Maxwell: (dS/dP)_T = -(dV/dT)_P.
        EXPECT_NEAR(c.t * dsdt, cp, 1e-5 * cp);
        EXPECT_NEAR(dsdp, -dvdt / 1000, 1e-5 * std::fabs(dsdp));
        EXPECT_NEAR(dhdp, v / 1000 - c.t * dvdt / 1000, 1e-5 * std::fabs(dhdp));
    }
}

// The analytic Cp and Cv of a flashed single phase match the derivatives.
TEST(PhaseProperties, HeatCapacitiesMatchDerivatives) {
    for (const StateCase& c : states) {
        define(1, c.mixture);
        ASSERT_EQ(setOp(1, c.t, c.p), 1) << c.t << " " << c.p;
        const bool gas = c.state == 1;
        ASSERT_EQ(StrPt(1, c.state), c.state);
        const double cp = gas ? StrGCp(1) : StrLCp(1), cv = gas ? StrGCv(1) : StrLCv(1);
        const double ht = 1e-3;
        const double h_up = EStrH(1, c.t + ht, c.p), h_down = EStrH(1, c.t - ht, c.p);
        EXPECT_NEAR((h_up - h_down) / (2 * ht), cp, 1e-5 * cp);
        // Cv = (dU/dT)_V: along the isochore through (T, P), with U = H - PV.
        ASSERT_EQ(setOp(1, c.t, c.p), 1);
        const double v = StrV(1);
        auto energy_at = [&](double t) {
            std::vector<double> x = c.mixture.z;
            double lo = c.p * 0.5, hi = c.p * 2;
            for (int it = 0; it < 200; ++it) {  // pressure of volume v by bisection
                const double mid = (lo + hi) / 2;
                double vm;
                StrVv(1, c.state, t, mid, x.data(), &vm);
                (vm > v ? lo : hi) = mid;
            }
            double h;
            StrHv(1, c.state, t, lo, x.data(), &h);
            return h - lo * v / 1000;
        };
        EXPECT_NEAR((energy_at(c.t + ht) - energy_at(c.t - ht)) / (2 * ht), cv, 1e-4 * cv);
        EXPECT_LT(cv, cp);
    }
}

// Single-phase states are labelled by the model's one rule: a pure component
// above its saturation temperature at P is vapour, below it liquid; mixtures
// the same way (these are all far from any phase boundary); a fluid above its
// pseudo-critical temperature is vapour however dense it is.
struct LabelCase {
    Mixture mixture;
    double t, p;
    const char* kind;
};

TEST(PhaseLabels, SinglePhaseStatesHaveTheirKind) {
    std::vector<LabelCase> cases = {
        {{{3}, {1.0}}, 350, 1e5, "vapour"},            // superheated propane, Z = 0.989
        {{{19}, {1.0}}, 600, 1e5, "vapour"},           // steam
        {{{3, 4}, {0.5, 0.5}}, 400, 0.1e5, "vapour"},  // C3/nC4
        {{{5, 6}, {0.5, 0.5}}, 201, 1e-3, "vapour"},   // a gas of 3e-8 kg/m3
        {{{3}, {1.0}}, 200, 1e5, "liquid"},            // subcooled propane
        {{{19}, {1.0}}, 300, 1e5, "aqueous"},          // a liquid whose main component is water
        // Dense supercritical fluids: Li's pseudo-critical temperature 233.3 K
        // (from the table's Tc and Vc), hydrogen's 33.2 K, propane's 369.8 K.
        // The phase identification parameter of a separate evaluation of the
        // cubic (no k_ij, no translation) is 1.99 for the natural gas and 1.78
        // for hydrogen: liquid-like, but supercritical.
        {example_natural_gas, 300, 200e5, "vapour"},
        {example_natural_gas, 400, 300e5, "vapour"},
        {{{15}, {1.0}}, 300, 100e6, "vapour"},
        {{{3}, {1.0}}, 380, 300e5, "vapour"},
        // Compressed liquids: that evaluation's parameter is 11.3 for n-hexane
        // and 5.7 for CO2; methane/n-decane, an oil whose critical point is at
        // 536 K (StrTc), is liquid 130 K above the cubic's pseudo-pure
        // critical temperature at its composition (376 K).
        {{{8}, {1.0}}, 300, 1e5, "liquid"},
        {{{17}, {1.0}}, 290, 200e5, "liquid"},
        {{{1, 11}, {0.7, 0.3}}, 406, 500e5, "liquid"},
        {{{1, 19}, {1e-4, 1 - 1e-4}}, 350, 100e5, "aqueous"},
    };
    // Pure components at 1 bar, Tr from 0.90 to 0.995: above their normal boiling points.
    for (int code : {1, 2, 3, 4, 6, 9, 12, 17, 19, 20, 23})
        for (double tr : {0.90, 0.95, 0.995}) cases.push_back({{{code}, {1.0}}, tr * CompTc(code), 1e5, "vapour"});
    setErrFlag(0);
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(std::string(CompN(c.mixture.codes[0])) + " at " + std::to_string(c.t) + " K, " +
                     std::to_string(c.p) + " Pa");
        define(1, c.mixture);
        ASSERT_EQ(setOp(1, c.t, c.p), 1) << ErrMsg();
        const bool gas = std::string(c.kind) == "vapour";
        EXPECT_STREQ(StrPts(1, gas ? 1 : 2), c.kind);
        EXPECT_STREQ(StrPts(1, gas ? 2 : 1), "none");
        if (gas && c.p < 1e6) {
            // Independent check: a gas at these states is nearly ideal.
            EXPECT_NEAR(EStrZv(1, c.t, c.p), 1.0, 0.02);
            EXPECT_EQ(getErrFlag(), 0) << ErrMsg();
        }
        if (gas) {
            // The gas exports answer, the E... forms by their own flash.
            for (double value : {StrZv(1), StrGD(1), StrGH(1), StrGV(1), StrGC(1), EStrGD(1, c.t, c.p)})
                EXPECT_TRUE(std::isfinite(value));
            EXPECT_EQ(EStrGD(1, c.t, c.p), StrGD(1));
            EXPECT_EQ(getErrFlag(), 0) << ErrMsg();
        }
    }
}

// Where a single phase's label changes, at the natural gas's pseudo-critical
// temperature on its 200 bar isobar, only its position changes: the root,
// and every property of the stream and of the phase, are continuous. On the
// 300 K and 400 K isotherms, where the pseudo-critical volume moved it to
// the liquid at 14.5 and 25.9 MPa, it stays vapour up to 100 MPa.
TEST(PhaseLabels, ALabelChangesNoValue) {
    define(1, example_natural_gas);
    double vc_sum = 0, weighted = 0;
    for (size_t i = 0; i < example_natural_gas.codes.size(); ++i) {
        const int code = example_natural_gas.codes[i];
        vc_sum += example_natural_gas.z[i] * CompVc(code);
        weighted += example_natural_gas.z[i] * CompVc(code) * CompTc(code);
    }
    const double t_pc = weighted / vc_sum, p = 200e5;
    EXPECT_NEAR(t_pc, 233.31, 0.01);
    struct Values {
        int position;
        double h, s, v, density, viscosity, conductivity;
    };
    auto at = [&](double t) {
        EXPECT_EQ(setOp(1, t, p), 1) << ErrMsg();
        const bool gas = StrPt(1, 1) == 1;
        return Values{gas ? 1 : 2,
                      StrH(1),
                      StrS(1),
                      StrV(1),
                      gas ? StrGD(1) : StrLD(1),
                      gas ? StrGV(1) : StrLV(1),
                      gas ? StrGC(1) : StrLC(1)};
    };
    const double dt = 1e-7;
    const Values below = at(t_pc - dt), above = at(t_pc + dt);
    EXPECT_EQ(below.position, 2);
    EXPECT_STREQ(StrPts(1, 1), "vapour");
    EXPECT_EQ(above.position, 1);
    // Over 2e-7 K each value moves by its T derivative times 2e-7 K, well
    // below 1e-7 of itself (Cp ~ 100 kJ/(kmol K), H ~ -8000 kJ/kmol).
    const double pairs[][2] = {{below.h, above.h},
                               {below.s, above.s},
                               {below.v, above.v},
                               {below.density, above.density},
                               {below.viscosity, above.viscosity},
                               {below.conductivity, above.conductivity}};
    for (const auto& pair : pairs) EXPECT_NEAR(pair[1] / pair[0], 1, 1e-7) << pair[0] << " " << pair[1];
    // The enthalpy flash finds the same state on either side, in its position.
    for (double t : {t_pc - 0.5, t_pc + 0.5}) {
        ASSERT_EQ(setOp(1, t, p), 1);
        const double h = StrH(1);
        const int position = StrPt(1, 1) == 1 ? 1 : 2;
        EXPECT_NEAR(HPF(1, p, h, t < t_pc ? t_pc + 5 : t_pc - 5), t, 1e-6);
        EXPECT_EQ(StrPt(1, position), position) << t;
    }
    for (double t : {300.0, 400.0})
        for (double pressure = 1e6; pressure <= 100e6; pressure *= 1.05) {
            ASSERT_EQ(setOp(1, t, pressure), 1) << ErrMsg();
            EXPECT_EQ(StrPt(1, 1), 1) << t << " K, " << pressure << " Pa";
        }
    setErrFlag(0);
}

// Low pressures: at 1000 K and 0.01 Pa the cubic of isobutane/n-pentane has
// one root, the ideal gas's (no root lies between b and 100 b), for either
// state; at 201 K and 1e-3 Pa it has three, and the liquid state takes the
// dense one, not the middle one: 0.0929683165374424 m3/kmol, found
// independently by bisection of the pressure equation in exact rational
// arithmetic (with the translation of eos/translation.cpp). The same in
// every build.
TEST(CubicRoots, OnlyRealRootsAboveBAreReturned) {
    define(1, {{5, 6}, {0.5, 0.1}});
    double w[2] = {0.5, 0.1};
    struct Case {
        int state;
        double t, p;
        bool gas;
    };
    for (const Case& c :
         {Case{1, 1000, 1e-2, true}, Case{2, 1000, 1e-2, true}, Case{1, 201, 1e-3, true}, Case{2, 201, 1e-3, false}}) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << " at " << c.t << " K, " << c.p << " Pa");
        double v = 0;
        ASSERT_EQ(StrVv(1, c.state, c.t, c.p, w, &v), 0) << ErrMsg();
        if (c.gas) {
            EXPECT_NEAR(c.p * v / (1000 * gas_constant * c.t), 1.0, 1e-9);
        } else {
            EXPECT_NEAR(v / 0.0929683165374424, 1.0, 1e-10);
        }
    }
}

// N2 from 298.15 K: NIST-JANAF Thermochemical Tables (Chase 1998), 4th ed.:
// H(2000 K) - H(298.15 K) = 56.137 kJ/mol, H(3000 K) - H(298.15 K) = 92.715 kJ/mol.
TEST(IdealGas, HeatCapacityHoldsTo3000KAndFailsOutsideItsData) {
    EXPECT_NEAR(CompHG(12, 298.15, 2000) / 56137, 1.0, 2e-3);
    EXPECT_NEAR(CompHG(12, 298.15, 3000) / 92715, 1.0, 2e-3);
    EXPECT_GT(CompSG(12, 298.15, 3000), 0);
    EXPECT_EQ(getErrFlag(), 0) << ErrMsg();
    // Beyond the library's temperature range the argument is refused; inside
    // it, n-decane's data end at 1000 K.
    struct Outside {
        int code;
        double t0, t1;
        const char* message;
    };
    for (const Outside& o :
         {Outside{12, 298.15, 3500, "t1 = 3500 K is out of range"}, Outside{12, 20, 300, "t0 = 20 K is out of range"},
          Outside{11, 298.15, 1500, "ideal-gas data"}}) {
        setErrFlag(0);
        EXPECT_TRUE(std::isnan(CompHG(o.code, o.t0, o.t1)));
        EXPECT_EQ(getErrFlag(), 1);
        EXPECT_NE(std::string(ErrMsg()).find(o.message), std::string::npos) << ErrMsg();
    }
    setErrFlag(0);
}

// A component of zero amount is carried exactly: the derivatives at x3 = 0
// satisfy Gibbs-Duhem and d ln phi / dP = v_i / RT - 1/P to rounding, and its
// partial molar entropy (infinite) is refused with a message.
TEST(PhaseVectors, ZeroAmountsAreCarriedExactly) {
    define(1, {{3, 4, 6}, {0.5, 0.5, 0.0}});
    std::vector<double> x = {0.5, 0.5, 0.0}, f(kVectorSize), dt(kVectorSize), dp(kVectorSize), block(9),
                        vbar(kVectorSize), sbar(kVectorSize);  // a failure fills all 50
    std::vector<double*> rows = {&block[0], &block[3], &block[6]};
    for (int state : {1, 2}) {
        const double t = 300, p = state == 1 ? 1e5 : 50e5;
        ASSERT_EQ(StrFvd(1, state, t, p, x.data(), f.data(), dt.data(), dp.data(), rows.data()), 0) << ErrMsg();
        double v, dvdt, dvdp;
        ASSERT_EQ(StrVvd(1, state, t, p, x.data(), &v, &dvdt, &dvdp, vbar.data()), 0) << ErrMsg();
        EXPECT_EQ(f[2], 0.0);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(dp[i], vbar[i] / (1000 * gas_constant * t) - 1 / p, 1e-12 / p);
            double gd = 0;
            for (size_t k = 0; k < 3; ++k) gd += x[k] * block[i * 3 + k];
            EXPECT_NEAR(gd, 0.0, 1e-12);
            EXPECT_TRUE(std::isfinite(block[2 * 3 + i]));
        }
        double s, dsdt, dsdp;
        EXPECT_EQ(StrSvd(1, state, t, p, x.data(), &s, &dsdt, &dsdp, sbar.data()), -1);
        EXPECT_NE(std::string(ErrMsg()).find("infinite"), std::string::npos) << ErrMsg();
        setErrFlag(0);
    }
}

// The k_ij table is the default; putKji overrides it, loadSB(s, 0) restores
// the table's values and other sets are refused.
TEST(InteractionParameters, PublishedTableIsTheDefault) {
    define(1, {{17, 4, 1, 6}, {0.25, 0.25, 0.25, 0.25}});  // CO2, n-butane, methane, n-pentane
    EXPECT_DOUBLE_EQ(getKji(1, 102), 0.1352);              // Knapp et al. (1982), p. 607
    EXPECT_DOUBLE_EQ(getKji(1, 301), 0.0978);              // p. 399
    EXPECT_EQ(getKji(1, 204), 0.0);                        // no row: 0
    ASSERT_EQ(putKji(1, 102, 500), 0);
    EXPECT_DOUBLE_EQ(getKji(1, 201), 0.05);
    ASSERT_EQ(loadSB(1, 0), 0);
    EXPECT_DOUBLE_EQ(getKji(1, 201), 0.1352);
    EXPECT_EQ(loadSB(1, 1), -1);
    EXPECT_EQ(std::string(ErrMsg()), "loadSB: the library holds no liquid-liquid interaction parameters (set 1)");
    setErrFlag(0);
}

}  // namespace
}  // namespace thl::tests
