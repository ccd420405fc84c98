// Component data and the saturated liquid's enthalpy and entropy changes:
// consistency with the flash exports and with thermodynamic identities, and
// the failures. The data's published values are rows of the validation table.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "propertylib/tests/test_streams.h"

namespace thl::tests {
namespace {

constexpr int kStream = 3;

void expect_failure(double value, const std::string& message) {
    expect_failure_saying(value, message);
    setErrFlag(0);
}

struct SaturatedLine {
    int code;
    double t0, t1;  // K, both below the critical temperature
};

const SaturatedLine lines[] = {
    {3, 230, 330},   // propane
    {8, 250, 450},   // n-hexane
    {19, 300, 600},  // water
    {17, 220, 300},  // carbon dioxide
};

// The saturated liquid of a pure stream at t, by a bubble point: StrLH, StrLS.
std::pair<double, double> bubble_liquid(int code, double t) {
    define(kStream, {{code}, {1.0}});
    EXPECT_GT(PfTF(kStream, t, 0, 1, 1), 0) << ErrMsg();
    return {StrLH(kStream), StrLS(kStream)};
}

TEST(ComponentData, LiquidChangesEqualBubblePointLiquids) {
    setErrFlag(0);
    for (const SaturatedLine& line : lines) {
        SCOPED_TRACE(CompN(line.code));
        const auto [h0, s0] = bubble_liquid(line.code, line.t0);
        const auto [h1, s1] = bubble_liquid(line.code, line.t1);
        EXPECT_NEAR(CompHL(line.code, line.t0, line.t1), h1 - h0, 1e-7 * std::fabs(h1 - h0));
        EXPECT_NEAR(CompSL(line.code, line.t0, line.t1), s1 - s0, 1e-7 * std::fabs(s1 - s0));
        EXPECT_EQ(getErrFlag(), 0) << ErrMsg();
    }
}

// Along the saturation curve dh = T ds + v dP: the enthalpy change is the
// integral of T dS_L + v_L dP_sat, summed here over small steps of CompSL,
// CompLD and CompVP (midpoint rule).
TEST(ComponentData, LiquidChangesObeyGibbsAlongSaturation) {
    setErrFlag(0);
    for (const SaturatedLine& line : lines) {
        SCOPED_TRACE(CompN(line.code));
        const int steps = 400;
        const double dt = (line.t1 - line.t0) / steps;
        double integral = 0;
        for (int k = 0; k < steps; ++k) {
            const double ta = line.t0 + k * dt, tb = ta + dt, tm = ta + dt / 2;
            const double v = CompMw(line.code) / CompLD(line.code, tm);       // m3/kmol
            const double dp = CompVP(line.code, tb) - CompVP(line.code, ta);  // Pa
            integral += tm * CompSL(line.code, ta, tb) + v * dp / 1000;
        }
        const double dh = CompHL(line.code, line.t0, line.t1);
        EXPECT_NEAR(integral, dh, 1e-5 * std::fabs(dh));
        EXPECT_EQ(getErrFlag(), 0) << ErrMsg();
    }
}

TEST(ComponentData, LiquidChangesFailWithoutASaturatedLiquid) {
    setErrFlag(0);
    expect_failure(CompHL(1, 150, 200), "methane has no saturated liquid at T = 200 K");
    expect_failure(CompSL(17, 310, 250), "carbon dioxide has no saturated liquid at T = 310 K");
    expect_failure(CompHL(3, 10, 300), "CompHL: t0 = 10 K is out of range");
    expect_failure(CompSL(3, 300, 1e4), "CompSL: t1 = 10000 K is out of range");
    expect_failure(CompHL(0, 200, 300), "component code 0 is not in the table");
}

// A sample of the rows of n-heptane to n-decane and from code 25 on against
// the ChemSep v8.30 databank as
// OMChemSim transcribes it (Tm, DM, SP, IGHF, GEF) and chemicals'
// chemsep_radius_of_gyrations.tsv.
TEST(ComponentData, LaterRowsHaveTheDatabanksValues) {
    struct Row {
        int code;
        double tm, dipole_cm, rg, delta, hf, gf;  // K, C m, m, (J/m3)^0.5, J/kmol, J/kmol
    };
    const Row rows[] = {
        {9, 182.57, 0, 4.173e-10, 15240, -1.8765e8, 8.165e6},         // n-heptane
        {11, 243.51, 0, 5.148e-10, 15720, -2.4946e8, 3.318e7},        // n-decane
        {25, 219.66, 0, 4.814e-10, 15630, -2.2874e8, 2.498e7},        // n-nonane
        {42, 178.2, 2.0e-30, 3.897e-10, 17980, 2.992e7, 1.3073e8},    // ethylbenzene
        {51, 170.45, 2.61e-30, 1.908e-10, 15870, 1.849e8, 1.9384e8},  // propyne
        {54, 195.41, 4.9e-30, 8.533e-11, 24790, -4.5898e7, -1.64e7},  // ammonia
        {55, 1.763, 0, 0, 1222, 0, 0},                                // helium
    };
    constexpr double debye = 1e-21 / 299792458.0;
    setErrFlag(0);
    for (const Row& r : rows) {
        SCOPED_TRACE(CompN(r.code));
        EXPECT_EQ(CompMp(r.code), r.tm);
        EXPECT_NEAR(CompDm(r.code), r.dipole_cm / debye, 1e-12);
        EXPECT_EQ(CompRg(r.code), r.rg);
        EXPECT_EQ(CompSol(r.code), r.delta);
        EXPECT_NEAR(CompHf(r.code), r.hf / 1000, 1e-9 * std::fabs(r.hf));
        EXPECT_NEAR(CompGf(r.code), r.gf / 1000, 1e-9 * std::fabs(r.gf));
        EXPECT_EQ(getErrFlag(), 0) << ErrMsg();
    }
}

// Every component of the table has its constants; an unknown code fails.
TEST(ComponentData, EveryComponentHasItsConstants) {
    setErrFlag(0);
    for (int code = 1; code <= getFCNr(); ++code) {
        SCOPED_TRACE(CompN(code));
        EXPECT_GE(CompDm(code), 0);
        EXPECT_GE(CompRg(code), 0);
        EXPECT_LT(CompRg(code), 1e-9);
        EXPECT_EQ(getErrFlag(), 0) << ErrMsg();
        EXPECT_GT(CompMp(code), 0);
        EXPECT_LT(CompMp(code), CompTc(code));
        EXPECT_GT(CompSol(code), 0);
        EXPECT_TRUE(std::isfinite(CompHf(code)) && std::isfinite(CompGf(code)) && std::isfinite(CompSf(code)));
        EXPECT_EQ(getErrFlag(), 0) << ErrMsg();
    }
    expect_failure(CompDm(60), "component code 60 is not in the table");
    expect_failure(CompSf(-1), "component code -1 is not in the table");
}

TEST(ComponentData, MixtureAcentricFactorIsTheMoleFractionAverage) {
    setErrFlag(0);
    define(kStream, {{1}, {2.0}});
    EXPECT_EQ(StrAc(kStream), CompAc(1));
    // Amounts that setS normalises: 1 : 3 of methane and n-decane.
    define(kStream, {{1, 11}, {0.5, 1.5}});
    EXPECT_NEAR(StrAc(kStream), 0.25 * CompAc(1) + 0.75 * CompAc(11), 1e-15);
    EXPECT_EQ(getErrFlag(), 0) << ErrMsg();
    ASSERT_EQ(initS(kStream), 0);
    expect_failure(StrAc(kStream), "stream 3");
}

}  // namespace
}  // namespace thl::tests
