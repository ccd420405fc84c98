// Flashes at two of T, P, v, h and s: each must give back the PT state whose
// properties it was given.
#include <string>

#include "propertylib/tests/test_streams.h"

namespace thl::tests {
namespace {

// A state of one or two phases; pf >= 0 makes it the pure component's
// saturated state of that vapour fraction at t (PfTF), else setOp(t, p).
struct State {
    Mixture mixture;
    double t, p;
    double pf = -1;
};

const Mixture propane = {{3}, {1}}, water = {{19}, {1}}, methane = {{1}, {1}};

const State states[] = {
    {natural_gas, 250, 30e5},
    {natural_gas, 200, 10e5},
    {natural_gas, 270, 70e5},
    {natural_gas, 420, 50e5},
    {natural_gas_without_co2, 100, 10e5},
    {methane_propane, 250, 40e5},
    {co2_butane, 330, 40e5},
    {methane_water, 350, 50e5},
    {propane, 300, 5e5},
    {propane, 300, 20e5},
    {methane, 200, 50e5},
    {water, 400, 1e5},
    {propane, 280, 0, 0.3},
    {water, 373, 0, 0.6},
    {methane, 150, 0, 0.9},
};

struct Expected {
    double t, p, beta;
};

void expect_state(const char* flash, int stream, const Expected& e) {
    SCOPED_TRACE(flash);
    EXPECT_NEAR(getT(stream), e.t, 1e-8 * e.t) << ErrMsg();
    EXPECT_NEAR(getP(stream), e.p, 1e-8 * e.p);
    EXPECT_NEAR(StrPf(stream, 1), e.beta, 1e-8);
}

TEST(StateFunctionFlash, EachSpecificationGivesBackThePtState) {
    constexpr int s = 21;
    for (const State& c : states) {
        SCOPED_TRACE(::testing::Message() << CompN(c.mixture.codes[0]) << " (" << c.mixture.codes.size()
                                          << " components) T = " << c.t << ", P = " << c.p << ", pf = " << c.pf);
        define(s, c.mixture);
        const double p = c.pf >= 0 ? PfTF(s, c.t, c.pf, 1, 1) : c.p;
        if (c.pf < 0) {
            ASSERT_GE(setOp(s, c.t, c.p), 1) << ErrMsg();
        }
        ASSERT_FALSE(std::isnan(p)) << ErrMsg();
        // A saturated state's pressure is the model's vapour pressure, which
        // CompVP computes by its own iteration.
        if (c.pf >= 0) {
            EXPECT_NEAR(p, CompVP(c.mixture.codes[0], c.t), 1e-9 * p);
        }
        const Expected e{c.t, p, StrPf(s, 1)};
        const double h = StrH(s), entropy = StrS(s), v = StrV(s);
        // Estimates off the solution, as a caller would have them, on the
        // state's side of the isotherm's least enthalpy.
        const double ep = e.beta > 0 ? 0.8 * p : 1.25 * p, et = c.t + 15;
        EXPECT_NEAR(HTF(s, c.t, h, ep), p, 1e-8 * p) << ErrMsg();
        expect_state("HTF", s, e);
        EXPECT_NEAR(STF(s, c.t, entropy, ep), p, 1e-8 * p) << ErrMsg();
        expect_state("STF", s, e);
        EXPECT_NEAR(VTF(s, c.t, v, ep), p, 1e-8 * p) << ErrMsg();
        expect_state("VTF", s, e);
        EXPECT_NEAR(VPF(s, p, v, et), c.t, 1e-8 * c.t) << ErrMsg();
        expect_state("VPF", s, e);
        const int phases = e.beta > 0 && e.beta < 1 ? 2 : 1;
        EXPECT_EQ(HVF(s, h, v, et, ep), phases) << ErrMsg();
        expect_state("HVF", s, e);
        EXPECT_EQ(SVF(s, entropy, v, et, ep), phases) << ErrMsg();
        expect_state("SVF", s, e);
        // The stream holds the whole result, as after setOp.
        EXPECT_NEAR(StrH(s), h, 1e-8 * std::fabs(h) + 1e-8);
        EXPECT_NEAR(StrV(s), v, 1e-8 * v);
    }
}

// From a cold start with the default estimates, for the gas and its two-phase states.
TEST(StateFunctionFlash, DefaultEstimatesReachTheState) {
    constexpr int s = 22;
    for (const State& c : {states[0], states[1], states[2], states[3], states[5], states[8]}) {
        SCOPED_TRACE(::testing::Message() << "T = " << c.t << ", P = " << c.p);
        define(s, c.mixture);
        ASSERT_GE(setOp(s, c.t, c.p), 1) << ErrMsg();
        const Expected e{c.t, c.p, StrPf(s, 1)};
        const double h = StrH(s), entropy = StrS(s), v = StrV(s);
        EXPECT_NEAR(HTF(s, c.t, h, 0), c.p, 1e-8 * c.p) << ErrMsg();
        EXPECT_NEAR(STF(s, c.t, entropy, -1), c.p, 1e-8 * c.p) << ErrMsg();
        EXPECT_NEAR(VTF(s, c.t, v, 0), c.p, 1e-8 * c.p) << ErrMsg();
        EXPECT_NEAR(VPF(s, c.p, v, 0), c.t, 1e-8 * c.t) << ErrMsg();
        EXPECT_GE(HVF(s, h, v, 0, 0), 1) << ErrMsg();
        expect_state("HVF", s, e);
        EXPECT_GE(SVF(s, entropy, v, 0, 0), 1) << ErrMsg();
        expect_state("SVF", s, e);
    }
}

// Methane/propane at 250 K: the compressed liquid at 300 bar has the
// enthalpy of a two-phase state at a lower pressure. The estimate chooses.
TEST(StateFunctionFlash, AnIsothermMeetingTheEnthalpyTwiceGivesTheEstimatesSide) {
    constexpr int s = 23;
    define(s, methane_propane);
    ASSERT_EQ(setOp(s, 250, 300e5), 1) << ErrMsg();
    const double h = StrH(s);
    EXPECT_NEAR(HTF(s, 250, h, 200e5), 300e5, 1e-8 * 300e5) << ErrMsg();
    EXPECT_EQ(StrPf(s, 2), 1.0);
    const double low = HTF(s, 250, h, 10e5);
    ASSERT_FALSE(std::isnan(low)) << ErrMsg();
    EXPECT_LT(low, 100e5);
    EXPECT_NEAR(StrH(s), h, 1e-8 * std::fabs(h));
    EXPECT_EQ(setOp(s, 250, low), 2);
    EXPECT_NEAR(StrH(s), h, 1e-8 * std::fabs(h));
}

// Arguments and results in the selected units: bar, cm3/mol, kcal/kmol.
TEST(StateFunctionFlash, TakeAndReturnTheSelectedUnits) {
    constexpr int s = 25;
    define(s, natural_gas);
    ASSERT_EQ(setOp(s, 250, 30e5), 2) << ErrMsg();
    const double h = StrH(s), v = StrV(s);
    ASSERT_EQ(setUMC(2, 2), 0) << ErrMsg();
    ASSERT_EQ(setUMC(3, 1), 0) << ErrMsg();
    ASSERT_EQ(setUMC(5, 1), 0) << ErrMsg();
    const double bar = UMCS(30e5, 2, 2);
    EXPECT_NEAR(VTF(s, 250, UMCS(v, 5, 1), 0), bar, 1e-8 * bar) << ErrMsg();
    EXPECT_NEAR(HTF(s, 250, UMCS(h, 3, 1), UMCS(20e5, 2, 2)), bar, 1e-8 * bar) << ErrMsg();
    EXPECT_EQ(HVF(s, UMCS(h, 3, 1), UMCS(v, 5, 1), 0, 0), 2) << ErrMsg();
    EXPECT_NEAR(getP(s), bar, 1e-8 * bar);
    for (int quantity : {2, 3, 5}) ASSERT_EQ(setUMC(quantity, 0), 0);
}

TEST(StateFunctionFlash, RefusalsAndFailuresSayWhyAndDropTheResult) {
    constexpr int s = 24;
    define(s, natural_gas);
    struct Case {
        double (*call)();
        const char* message;
    } cases[] = {
        {[] { return VTF(s, 300, 0, 0); }, "VTF: v = 0 m3/kmol is out of range (finite, above 0 m3/kmol)"},
        {[] { return double(HVF(s, 0, -1, 0, 0)); }, "HVF: v = -1 m3/kmol is out of range (finite, above 0 m3/kmol)"},
        {[] { return HTF(s, 300, 0, 1e10); },
         "HTF: ep = 1e10 Pa is out of range (0.001 to 1e9 Pa, or 0 or less for the default)"},
        {[] { return VPF(s, 1e5, 1, 5000); },
         "VPF: et = 5000 K is out of range (50 to 3000 K, or 0 or less for 300 K)"},
        {[] { return STF(s, 300, std::nan(""), 0); }, "STF: s = nan kJ/(kmol K) is out of range (finite numbers)"},
        // Far above the ideal gas's enthalpy at 300 K: no pressure reaches it.
        {[] { return HTF(s, 300, 1e6, 0); }, "no equilibrium state found at h = 1e+06 kJ/kmol, T = 300 K"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(setOp(s, 420, 50e5), 1) << ErrMsg();
        setErrFlag(0);
        const double status = c.call();
        EXPECT_TRUE(std::isnan(status) || status == -1) << c.message;
        EXPECT_EQ(std::string(ErrMsg()), c.message);
        EXPECT_TRUE(std::isnan(getT(s)));
    }
    setErrFlag(0);
}

}  // namespace
}  // namespace thl::tests
