// The property models: the catalogue of codes, the selection exports as a
// contract, the ideal-gas models against the ideal gas's own H, S and
// fugacity, the untranslated volume against the published translation, the
// enthalpy and entropy bases and their archive, and LBC through setMP.
#include "propertylib/transport/models.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "propertylib/data/components.h"
#include "propertylib/eos/cubic/cubic_equation_of_state.h"
#include "propertylib/tests/test_streams.h"

namespace thl::tests {
namespace {

constexpr int kStream = 61, kOther = 62;

std::string message() { return ErrMsg(); }

// The ideal-gas H and S of a composition at (t, p), from the component exports.
double ideal_h(const std::vector<int>& codes, const std::vector<double>& x, double t) {
    double h = 0;
    for (size_t i = 0; i < codes.size(); ++i) h += x[i] * CompHG(codes[i], 298.15, t);
    return h;
}
double ideal_s(const std::vector<int>& codes, const std::vector<double>& x, double t, double p) {
    double s = -gas_constant * std::log(p / 101325);
    for (size_t i = 0; i < codes.size(); ++i)
        if (x[i] > 0) s += x[i] * (CompSG(codes[i], 298.15, t) - gas_constant * std::log(x[i]));
    return s;
}

TEST(Models, CatalogueNumbersEveryModelWithItsCategory) {
    EXPECT_EQ(getMDnr(), 17);
    const struct {
        int code, category;
        const char* name;
    } table[] = {
        {1, 1, "Peng-Robinson (1976), van der Waals mixing rules"},
        {2, 1, "Peng-Robinson (1978), van der Waals mixing rules"},
        {3, 1, "Soave-Redlich-Kwong (1972), van der Waals mixing rules"},
        {4, 2, "volume of the equation of state, Peneloux translation"},
        {5, 2, "volume of the equation of state, without translation"},
        {6, 2, "COSTALD liquid volume (Hankinson and Thomson 1979)"},
        {7, 3, "enthalpy of the equation of state"},
        {8, 3, "enthalpy of the ideal gas"},
        {9, 4, "entropy of the equation of state"},
        {10, 4, "entropy of the ideal gas"},
        {11, 5, "fugacity of the equation of state"},
        {12, 5, "fugacity of the ideal gas"},
        {13, 6, "viscosity by friction theory (Quinones-Cisneros et al. 2001)"},
        {14, 6, "viscosity by Lohrenz-Bray-Clark (1964)"},
        {15, 7, "thermal conductivity by Chung et al. (1988)"},
        {16, 7, "thermal conductivity by Stiel-Thodos (1964), dense gas"},
        {17, 8, "surface tension by Macleod-Sugden, Weinaug-Katz mixing"},
    };
    for (const auto& m : table) {
        EXPECT_STREQ(getMDN(m.code), m.name);
        EXPECT_EQ(getMDC(m.code), m.category) << m.code;
    }
}

// Each selection export: its default, a valid choice read back, and every
// kind of refusal with its message.
TEST(Models, SelectionExportsAsAContract) {
    define(kStream, methane_propane);
    using Set = decltype(&setMV);  // stream, model, state
    using Get = decltype(&getMV);  // stream, state
    const struct {
        const char* name;
        Set set;
        Get get;
        int default_model, other_model, foreign_model;
    } table[] = {
        {"setMV", setMV, getMV, 4, 5, 7},
        {"setMH", setMH, getMH, 7, 8, 4},
        {"setMS", setMS, getMS, 9, 10, 8},
        {"setMFg", setMFg, getMFg, 11, 12, 1},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        for (int state : {1, 2}) EXPECT_EQ(c.get(kStream, state), c.default_model);
        ASSERT_EQ(c.set(kStream, c.other_model, 2), 0) << message();
        EXPECT_EQ(c.get(kStream, 2), c.other_model);
        EXPECT_EQ(c.get(kStream, 1), c.default_model) << "per state";
        EXPECT_EQ(c.set(kStream, c.foreign_model, 1), -1);
        EXPECT_NE(message().find("is not a"), std::string::npos) << message();
        EXPECT_EQ(c.set(kStream, c.default_model, 3), -1);
        EXPECT_EQ(message(), std::string(c.name) + ": state 3 is not 1 (vapour) or 2 (liquid)");
        EXPECT_EQ(c.set(0, c.default_model, 1), -1);
        EXPECT_EQ(message(), "stream 0 is not a stream number (1 to 100)");
        EXPECT_EQ(c.get(101, 1), -1);
    }
    EXPECT_EQ(setMV(kStream, 6, 1), -1);
    EXPECT_EQ(message(),
              "setMV: model 6 (COSTALD liquid volume (Hankinson and Thomson 1979)) is for the liquid only "
              "(state 2)");
    EXPECT_EQ(setMH(kStream, 99, 1), -1);
    EXPECT_EQ(message(), "setMH: model 99 is not a enthalpy model (7 EOS, 8 ideal gas)");

    // setMP: property 1 viscosity, 2 thermal conductivity, 3 surface tension.
    EXPECT_EQ(getMP(kStream, 1, 1), 13);
    EXPECT_EQ(getMP(kStream, 2, 2), 15);
    EXPECT_EQ(getMP(kStream, 3, 2), 17);
    EXPECT_EQ(getMP(kStream, 3, 1), -1);
    EXPECT_NE(message().find("property of the liquid"), std::string::npos) << message();
    ASSERT_EQ(setMP(kStream, 1, 2, 14), 0) << message();
    EXPECT_EQ(getMP(kStream, 1, 2), 14);
    EXPECT_EQ(setMP(kStream, 2, 1, 14), -1);  // a viscosity model for the conductivity
    EXPECT_EQ(message(), "setMP: model 14 is not a thermal conductivity model (15 Chung, 16 Stiel-Thodos)");
    EXPECT_EQ(setMP(kStream, 3, 1, 17), -1);
    EXPECT_EQ(setMP(kStream, 4, 1, 13), -1);
    EXPECT_EQ(message(), "setMP: property 4 is not 1 (viscosity), 2 (thermal conductivity) or 3 (surface tension)");
    EXPECT_EQ(setMP(kStream, 1, 0, 13), -1);

    // initS restores the defaults; StrCopy copies the selection.
    ASSERT_EQ(StrCopy(kOther, kStream), 0);
    EXPECT_EQ(getMV(kOther, 2), 5);
    EXPECT_EQ(getMP(kOther, 1, 2), 14);
    define(kStream, methane_propane);
    EXPECT_EQ(getMV(kStream, 2), 4);
    EXPECT_EQ(getMP(kStream, 1, 2), 13);
    setErrFlag(0);
}

TEST(Models, ModelsCanComputeTheirProperties) {
    define(kStream, {{1, 14}, {0.5, 0.5}});  // methane, argon
    for (int prop = 1; prop <= 7; ++prop)
        for (int state : {1, 2}) EXPECT_EQ(getMDP(kStream, prop, state), 1) << prop << " " << state;
    EXPECT_EQ(getMDP(kStream, 8, 1), 0) << "surface tension: the liquid's";
    EXPECT_EQ(getMDP(kStream, 8, 2), 1);
    ASSERT_EQ(setMV(kStream, 6, 2), 0);
    EXPECT_EQ(getMDP(kStream, 2, 2), 0) << "COSTALD has no argon";
    EXPECT_EQ(getMDP(kStream, 2, 1), 1);
    ASSERT_EQ(LfTF(kStream, 110, 0.5) > 0, true) << message();
    EXPECT_TRUE(std::isnan(StrLD(kStream)));
    EXPECT_EQ(message(), "COSTALD has no parameters for argon");
    EXPECT_EQ(getMDP(kStream, 0, 1), -1);
    EXPECT_EQ(getMDP(kStream, 9, 1), -1);
    EXPECT_EQ(getMDP(kStream, 1, 3), -1);
    EXPECT_EQ(getMDP(0, 1, 1), -1);
    setErrFlag(0);
}

TEST(Models, AChangeDropsTheResultAndRecomputesNothing) {
    define(kStream, methane_propane);
    ASSERT_EQ(setOp(kStream, 250, 30e5), 2) << message();
    ASSERT_EQ(setMH(kStream, 8, 1), 0);
    EXPECT_TRUE(std::isnan(getT(kStream)));
    EXPECT_EQ(message(), "stream 61 has no flash result: call setOp first");
    setErrFlag(0);
}

TEST(Models, OptionModeIsABitSet) {
    define(kStream, methane_propane);
    EXPECT_EQ(getOM(kStream), 0);
    ASSERT_EQ(setOM(kStream, 1), 0);
    EXPECT_EQ(getOM(kStream), 1);
    for (int bad : {2, 3, -1}) {
        EXPECT_EQ(setOM(kStream, bad), -1);
        EXPECT_EQ(message(), "setOM: option " + std::to_string(bad) +
                                 " has unknown bits: 1 (the PT flash skips the solid check) is the only one");
    }
    EXPECT_EQ(getOM(kStream), 1);
    EXPECT_EQ(getOM(0), -1);
    ASSERT_EQ(initS(kStream), 0);
    EXPECT_EQ(getOM(kStream), 0);
    setErrFlag(0);
}

// The ideal-gas models: H and S are the ideal gas's at the phase's T, P and
// composition; the flashes stay the equation of state's.
TEST(Models, IdealGasEnthalpyEntropyAndFugacity) {
    define(kStream, methane_propane);
    ASSERT_EQ(setOp(kStream, 250, 30e5), 2) << message();
    const double eos_gas_h = StrGH(kStream), eos_liquid_h = StrLH(kStream), t = getT(kStream);
    const std::vector<double> y = composition(kStream, 1), x = composition(kStream, 2);
    for (int state : {1, 2}) {
        ASSERT_EQ(setMH(kStream, 8, state), 0);
        ASSERT_EQ(setMS(kStream, 10, state), 0);
    }
    ASSERT_EQ(setOp(kStream, 250, 30e5), 2) << message();
    EXPECT_EQ(composition(kStream, 1), y) << "the equilibrium is unchanged";
    const std::vector<int> codes = methane_propane.codes;
    EXPECT_NEAR(StrGH(kStream), ideal_h(codes, y, t), 1e-9 * std::fabs(eos_gas_h) + 1e-9);
    EXPECT_NEAR(StrLH(kStream), ideal_h(codes, x, t), 1e-9 * std::fabs(eos_liquid_h) + 1e-9);
    EXPECT_NEAR(StrH(kStream), ideal_h(codes, methane_propane.z, t), 1e-6);
    EXPECT_NEAR(StrGS(kStream), ideal_s(codes, y, t, 30e5), 1e-9);
    EXPECT_NEAR(StrLS(kStream), ideal_s(codes, x, t, 30e5), 1e-9);
    EXPECT_NE(StrLH(kStream), eos_liquid_h);
    // The PH flash finds the state of the selected enthalpy.
    const double h = StrH(kStream);
    EXPECT_NEAR(HPF(kStream, 30e5, h, 300), 250, 1e-6) << message();

    // Phase vectors of the ideal-gas fugacity model: f_i = x_i P.
    ASSERT_EQ(setMFg(kStream, 12, 2), 0);
    std::vector<double> w = {0.3, 0.7};
    const std::vector<double> f = fugacities(kStream, 2, 250, 30e5, w);
    EXPECT_DOUBLE_EQ(f[0], 0.3 * 30e5);
    EXPECT_DOUBLE_EQ(f[1], 0.7 * 30e5);
    EXPECT_NE(fugacities(kStream, 1, 250, 30e5, w)[0], 0.3 * 30e5) << "the vapour keeps the EOS";
}

// Without translation the volume is the cubic's own: larger by the published
// Peneloux c = 0.50033 (R Tc/Pc)(0.25969 - Z_RA), Z_RA = 0.29056 - 0.08775 omega.
TEST(Models, UntranslatedVolumeDiffersByThePenelouxTranslation) {
    const int code = 8;  // n-hexane
    define(kStream, {{code}, {1.0}});
    ASSERT_EQ(setOp(kStream, 300, 1e6), 1) << message();
    const double m = CompMw(code), v_translated = m / StrLD(kStream);
    ASSERT_EQ(setMV(kStream, 5, 2), 0);
    ASSERT_EQ(setOp(kStream, 300, 1e6), 1) << message();
    const double v_eos = m / StrLD(kStream);
    const double z_ra = 0.29056 - 0.08775 * CompAc(code);
    const double c = 1000 * 0.50033 * gas_constant * CompTc(code) / CompPc(code) * (0.25969 - z_ra);  // m3/kmol
    EXPECT_NEAR(v_eos - v_translated, c, 1e-9);
    EXPECT_NEAR(StrV(kStream), v_eos, 1e-12);
}

// COSTALD's mixing rules and compressed-liquid correction against an
// independent evaluation of the papers' equations (tests/reference/costald.py).
TEST(Models, CostaldMixtureAgainstTheReferenceComputation) {
    define(kStream, {{1, 3, 11}, {0.2, 0.3, 0.5}});
    ASSERT_EQ(setMV(kStream, 6, 2), 0);
    const struct {
        double p, v;  // Pa, m3/kmol
    } table[] = {
        {3e4, 0.132580836463377},  // below the pseudo saturation pressure: the saturated volume
        {1e5, 0.132561512130915},
        {20e6, 0.127372732288492},
    };
    for (const auto& c : table) {
        std::vector<double> w = {0.2, 0.3, 0.5};
        w.resize(kVectorSize);
        double v = 0;
        ASSERT_EQ(StrVv(kStream, 2, 300, c.p, w.data(), &v), 0) << message();
        EXPECT_NEAR(v / c.v, 1, 1e-12) << c.p;
    }
    EXPECT_EQ(setMV(kStream, 6, 2), 0);
    double v = 0, dt = 0, dp = 0, dn[kVectorSize] = {};
    std::vector<double> w = {0.2, 0.3, 0.5};
    w.resize(kVectorSize);
    EXPECT_EQ(StrVvd(kStream, 2, 300, 1e5, w.data(), &v, &dt, &dp, dn), -1);
    EXPECT_EQ(message(),
              "StrVvd: the COSTALD volume has no derivatives in the reference library (StrVv gives its value)");
    setErrFlag(0);
}

TEST(Models, LohrenzBrayClarkThroughSetMP) {
    const int code = 8;
    define(kStream, {{code}, {1.0}});
    ASSERT_EQ(setMP(kStream, 1, 2, 14), 0);
    ASSERT_EQ(setOp(kStream, 300, 1e6), 1) << message();
    CubicEquationOfState eos;
    const Component* list[] = {find_component(code)};
    static const double kij[kMaxComponents][kMaxComponents] = {};
    eos.setup(1, list, kij);
    eos.set_temperature(300);
    const double x[1] = {1};
    const PhaseState s = eos.evaluate(x, 1e6, Root::liquid, nullptr);
    EXPECT_EQ(StrLV(kStream), transport::lohrenz_bray_clark_viscosity(eos, x, s));
    ASSERT_EQ(setMP(kStream, 1, 2, 13), 0);
    ASSERT_EQ(setOp(kStream, 300, 1e6), 1);
    EXPECT_EQ(StrLV(kStream), transport::friction_theory_viscosity(eos, x, s));
}

// Stiel-Thodos through setMP, against its published equations evaluated here
// on the exports' dilute-gas conductivity and density: methane at 300 K and
// 20 MPa (rho_r 0.5 to 2) and 0.1 MPa (below 0.5); a liquid beyond rho_r 2.8 fails.
TEST(Models, StielThodosThroughSetMP) {
    const int code = 1;
    define(kStream, {{code}, {1.0}});
    ASSERT_EQ(setMP(kStream, 2, 1, 16), 0);
    ASSERT_EQ(setMP(kStream, 2, 2, 16), 0);
    const double tc = CompTc(code), pc = CompPc(code), vc = CompVc(code), m = CompMw(code);
    const double zc = pc * vc / (1000 * gas_constant * tc);
    const double gamma = 210 * std::pow(tc * m * m * m / std::pow(pc / 1e5, 4), 1.0 / 6);
    for (double p : {1e5, 20e6}) {
        ASSERT_EQ(setOp(kStream, 300, p), 1) << message();
        const bool gas = StrPt(kStream, 1) == 1;  // 20 MPa is labelled liquid
        const double rho_r = vc * (gas ? StrGD(kStream) : StrLD(kStream)) / m;
        EXPECT_TRUE(p < 1e6 ? rho_r < 0.5 : rho_r > 0.5 && rho_r < 2) << rho_r;
        const double excess =
            rho_r < 0.5 ? 1.22e-2 * (std::exp(0.535 * rho_r) - 1) : 1.14e-2 * (std::exp(0.67 * rho_r) - 1.069);
        const double lambda = gas ? StrGC(kStream) : StrLC(kStream);
        EXPECT_NEAR(lambda / (CompGC(code, 300) + excess / (gamma * std::pow(zc, 5))), 1, 1e-12) << p;
    }
    define(kStream, {{11}, {1.0}});
    ASSERT_EQ(setMP(kStream, 2, 2, 16), 0);
    ASSERT_EQ(setOp(kStream, 300, 1e5), 1) << message();
    EXPECT_TRUE(std::isnan(StrLC(kStream)));
    EXPECT_NE(message().find("Stiel and Thodos holds up to a reduced density of 2.8"), std::string::npos) << message();
    setErrFlag(0);
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// setHB(mod, t, val): every component's ideal gas has H = val at t, so that
// a stream's H moves by sum z_i (val - H_ig,i(t)); likewise S. The result
// stays; differences of a component and the other models do not move.
TEST(Models, EnthalpyAndEntropyBasesShiftHAndSAndKeepInArchives) {
    const Mixture& gas = natural_gas;
    define(kStream, gas);
    define(kOther, gas);
    ASSERT_EQ(setKM(kOther, 3), 0);
    ASSERT_GT(setOp(kStream, 300, 50e5), 0) << message();
    ASSERT_GT(setOp(kOther, 300, 50e5), 0) << message();
    const double h0 = StrH(kStream), s0 = StrS(kStream), h_other = StrH(kOther), hg = CompHG(1, 300, 400);
    const double t_h = 400, h_base = 1000, t_s = 350, s_base = 50;
    ASSERT_EQ(setHB(1, t_h, h_base), 0) << message();
    ASSERT_EQ(setSB(1, t_s, s_base), 0) << message();
    double dh = 0, ds = 0;
    for (size_t i = 0; i < gas.codes.size(); ++i) {
        dh += gas.z[i] * (h_base - CompHG(gas.codes[i], 298.15, t_h));
        ds += gas.z[i] * (s_base - CompSG(gas.codes[i], 298.15, t_s));
    }
    EXPECT_NEAR(StrH(kStream) - h0, dh, 1e-8 * std::fabs(dh));
    EXPECT_NEAR(StrS(kStream) - s0, ds, 1e-8 * std::fabs(ds));
    EXPECT_EQ(StrH(kOther), h_other) << "model 3 keeps its base";
    EXPECT_EQ(CompHG(1, 300, 400), hg);
    const double h1 = StrH(kStream);
    EXPECT_NEAR(HPF(kStream, 50e5, h1, 350), 300, 1e-6) << message();
    const double h_saved = StrH(kStream), s_saved = StrS(kStream);  // of the PH flash's result

    const std::string path = ::testing::TempDir() + "bases.thl";
    ASSERT_EQ(AFSave(const_cast<char*>(path.c_str())), 0) << message();
    EXPECT_NE(read_all(path).find("\nenthalpy base 1 400 1000\nentropy base 1 350 50\n"), std::string::npos);
    ASSERT_EQ(setHB(1, 298.15, 0), 0);
    ASSERT_EQ(setSB(1, 298.15, 0), 0);
    EXPECT_NEAR(StrH(kStream), h0, 1e-9 * std::fabs(h0));
    ASSERT_EQ(AFOpen(const_cast<char*>(path.c_str())), 0) << message();
    EXPECT_EQ(StrH(kStream), h_saved);
    EXPECT_EQ(StrS(kStream), s_saved);
    ASSERT_EQ(setHB(1, 298.15, 0), 0);
    ASSERT_EQ(setSB(1, 298.15, 0), 0);

    EXPECT_EQ(setHB(4, 300, 0), -1);
    EXPECT_EQ(message(),
              "setHB: mod 4 is not a K-value method (1 Peng-Robinson (1976), 2 Peng-Robinson (1978), 3 "
              "Soave-Redlich-Kwong)");
    EXPECT_EQ(setSB(1, 2000, 0), -1);
    EXPECT_EQ(message(), "setSB: t = 2000 K is outside the ideal-gas data of every component (50 to 1000 K)");
    setErrFlag(0);
}

// A base moves every stream's H alike: a mixture's balance, and so its
// temperature, stays; and the partial molar enthalpies of a phase vector still
// sum to its H (Euler), with the EOS and with the ideal gas.
TEST(Models, BasesLeaveBalancesAndPartialEnthalpiesConsistent) {
    constexpr int kHot = 63, kMixed = 64;
    define(kStream, methane_propane);
    define(kHot, methane_propane);
    ASSERT_GT(setOp(kStream, 250, 20e5), 0) << message();
    ASSERT_GT(setOp(kHot, 400, 20e5), 0) << message();
    ASSERT_EQ(MixF(kStream, kHot, kMixed, 20e5, 300), 0) << message();
    const double t_default = getT(kMixed);
    ASSERT_EQ(setHB(1, 500, -2000), 0);
    ASSERT_EQ(MixF(kStream, kHot, kMixed, 20e5, 300), 0) << message();
    EXPECT_NEAR(getT(kMixed), t_default, 1e-7);

    for (int model : {7, 8}) {
        SCOPED_TRACE(model);
        ASSERT_EQ(setMH(kStream, model, 2), 0);
        std::vector<double> w = {0.3, 0.7};
        w.resize(kVectorSize);
        double h = 0, dt = 0, dp = 0, dn[kVectorSize] = {};
        ASSERT_EQ(StrHvd(kStream, 2, 250, 20e5, w.data(), &h, &dt, &dp, dn), 0) << message();
        EXPECT_NEAR(0.3 * dn[0] + 0.7 * dn[1], h, 1e-9 * std::fabs(h));
        if (model == 8) {
            const double shift = 0.3 * (-2000 - CompHG(1, 298.15, 500)) + 0.7 * (-2000 - CompHG(3, 298.15, 500));
            EXPECT_NEAR(h, ideal_h({1, 3}, {0.3, 0.7}, 250) + shift, 1e-9 * std::fabs(h));
        }
    }
    ASSERT_EQ(setHB(1, 298.15, 0), 0);
}

TEST(Models, ArchivesKeepTheStreamsModels) {
    define(kStream, methane_propane);
    ASSERT_EQ(setMV(kStream, 6, 2), 0);
    ASSERT_EQ(setMH(kStream, 8, 1), 0);
    ASSERT_EQ(setMP(kStream, 1, 1, 14), 0);
    ASSERT_EQ(setOM(kStream, 1), 0);
    ASSERT_EQ(setOp(kStream, 250, 30e5), 2) << message();
    const double ld = StrLD(kStream), gh = StrGH(kStream), gv = StrGV(kStream);
    const std::string path = ::testing::TempDir() + "models.thl";
    ASSERT_EQ(AFSave(const_cast<char*>(path.c_str())), 0) << message();
    ASSERT_EQ(initS(kStream), 0);
    ASSERT_EQ(AFOpen(const_cast<char*>(path.c_str())), 0) << message();
    EXPECT_EQ(getMV(kStream, 2), 6);
    EXPECT_EQ(getMH(kStream, 1), 8);
    EXPECT_EQ(getMP(kStream, 1, 1), 14);
    EXPECT_EQ(getOM(kStream), 1);
    EXPECT_EQ(StrLD(kStream), ld);
    EXPECT_EQ(StrGH(kStream), gh);
    EXPECT_EQ(StrGV(kStream), gv);

    // A model the export would refuse is an error of its line, and the library stays.
    std::string text = read_all(path);
    const size_t at = text.find("property volume 4 6");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 19, "property volume 6 4");
    const std::string bad = ::testing::TempDir() + "bad_models.thl";
    std::ofstream(bad, std::ios::binary) << text;
    EXPECT_EQ(AFOpen(const_cast<char*>(bad.c_str())), -1);
    EXPECT_NE(message().find(": COSTALD is for the liquid only"), std::string::npos) << message();
    EXPECT_EQ(getMV(kStream, 2), 6);
    setErrFlag(0);
}

}  // namespace
}  // namespace thl::tests
