// Flashes and phase envelopes through the C exports, checked against
// identities that every solution must satisfy.
#include <algorithm>

#include "propertylib/tests/test_streams.h"

namespace thl::tests {
namespace {

struct FlashCase {
    Mixture mixture;
    double t, p;
};

const FlashCase two_phase[] = {
    {natural_gas, 250, 30e5},     {natural_gas, 200, 10e5},   {natural_gas, 300, 1e5}, {natural_gas, 270, 70e5},
    {methane_propane, 250, 40e5}, {methane_water, 350, 50e5}, {co2_butane, 330, 40e5},
};

void expect_equilibrium(int stream, const Mixture& m, double t, double p) {
    const std::vector<double> y = composition(stream, 1), x = composition(stream, 2);
    const double beta = StrPf(stream, 1);
    EXPECT_NEAR(beta + StrPf(stream, 2), 1.0, 1e-15);
    const std::vector<double> fv = fugacities(stream, 1, t, p, y), fl = fugacities(stream, 2, t, p, x);
    double sum_x = 0, sum_y = 0;
    for (size_t i = 0; i < m.z.size(); ++i) {
        EXPECT_NEAR(fv[i] / fl[i], 1.0, 1e-8) << "component " << i + 1;
        EXPECT_NEAR(beta * y[i] + (1 - beta) * x[i], getZ(stream, static_cast<int>(i + 1)), 1e-12);
        sum_x += x[i];
        sum_y += y[i];
    }
    EXPECT_NEAR(sum_x, 1.0, 1e-14);
    EXPECT_NEAR(sum_y, 1.0, 1e-14);
}

TEST(Flash, TwoPhaseSplitHasEqualFugacitiesAndBalances) {
    for (const FlashCase& c : two_phase) {
        SCOPED_TRACE(::testing::Message() << "T = " << c.t << ", P = " << c.p);
        define(3, c.mixture);
        ASSERT_EQ(setOp(3, c.t, c.p), 2) << ErrMsg();
        EXPECT_EQ(getT(3), c.t);
        EXPECT_EQ(getP(3), c.p);
        EXPECT_EQ(StrPt(3, 1), 1);
        EXPECT_EQ(StrPt(3, 2), 2);
        EXPECT_STREQ(StrPts(3, 1), "vapour");
        EXPECT_STREQ(StrPts(3, 2), "liquid");
        EXPECT_LT(StrGD(3), StrLD(3));
        EXPECT_DOUBLE_EQ(StrLf(3), StrPf(3, 2));
        expect_equilibrium(3, c.mixture, c.t, c.p);
        // Totals are the phase-fraction weighted sums.
        const double beta = StrPf(3, 1);
        EXPECT_NEAR(StrH(3), beta * StrGH(3) + (1 - beta) * StrLH(3), 1e-9 * std::fabs(StrH(3)));
        EXPECT_NEAR(StrS(3), beta * StrGS(3) + (1 - beta) * StrLS(3), 1e-9 * std::fabs(StrS(3)) + 1e-12);
        EXPECT_NEAR(StrMw(3), beta * StrGMw(3) + (1 - beta) * StrLMw(3), 1e-12 * StrMw(3));
    }
}

TEST(Flash, SinglePhasesTakeTheirPositions) {
    struct Case {
        Mixture mixture;
        double t, p;
        int phase;
    } cases[] = {
        {{{1}, {1}}, 300, 1e5, 1},   {{{11}, {1}}, 300, 1e5, 2}, {natural_gas, 420, 50e5, 1},
        {natural_gas, 100, 10e5, 2}, {{{19}, {1}}, 300, 1e5, 2}, {{{19}, {1}}, 400, 1e5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << CompN(c.mixture.codes[0]) << " T = " << c.t << ", P = " << c.p);
        define(4, c.mixture);
        ASSERT_EQ(setOp(4, c.t, c.p), 1) << ErrMsg();
        const int other = 3 - c.phase;
        EXPECT_EQ(StrPt(4, c.phase), c.phase);
        EXPECT_EQ(StrPt(4, other), 0);
        EXPECT_STREQ(StrPts(4, other), "none");
        EXPECT_EQ(StrPf(4, c.phase), 1.0);
        EXPECT_EQ(getW(4, c.phase, 1), getZ(4, 1));
        EXPECT_TRUE(std::isnan(c.phase == 1 ? StrLD(4) : StrGD(4)));
    }
}

TEST(Flash, EnthalpyAndEntropyFlashesInvertThePtFlash) {
    std::vector<FlashCase> cases(std::begin(two_phase), std::end(two_phase));
    cases.push_back({natural_gas, 420, 50e5});
    cases.push_back({natural_gas, 100, 10e5});
    for (const FlashCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "T = " << c.t << ", P = " << c.p);
        define(5, c.mixture);
        ASSERT_GE(setOp(5, c.t, c.p), 1) << ErrMsg();
        const double h = StrH(5), s = StrS(5), beta = StrPf(5, 1);
        EXPECT_NEAR(HPF(5, c.p, h, c.t + 40), c.t, 1e-6) << ErrMsg();
        EXPECT_NEAR(StrPf(5, 1), beta, 1e-6);
        EXPECT_NEAR(StrH(5), h, 1e-6 * std::fabs(h) + 1e-6);
        EXPECT_NEAR(SPF(5, c.p, s, c.t - 30), c.t, 1e-6) << ErrMsg();
        EXPECT_NEAR(StrPf(5, 1), beta, 1e-6);
    }
}

TEST(Flash, BubbleAndDewPointsBracketTheTwoPhaseRegion) {
    define(6, natural_gas);
    for (double p : {2e5, 20e5, 60e5}) {
        SCOPED_TRACE(::testing::Message() << "P = " << p);
        const double tb = PfPF(6, p, 0, 1, 1);
        ASSERT_FALSE(std::isnan(tb)) << ErrMsg();
        const double td = PfPF(6, p, 1, 1, 1);
        ASSERT_FALSE(std::isnan(td)) << ErrMsg();
        ASSERT_LT(tb, td);
        // Liquid fraction 1 is vapour fraction 0.
        EXPECT_NEAR(LfPF(6, p, 1), tb, 1e-8 * tb);
        EXPECT_EQ(setOp(6, tb - 0.5, p), 1);
        EXPECT_EQ(StrPf(6, 2), 1.0);
        EXPECT_EQ(setOp(6, tb + 0.5, p), 2);
        EXPECT_LT(StrPf(6, 1), 0.1);
        EXPECT_EQ(setOp(6, (tb + td) / 2, p), 2);
        EXPECT_EQ(setOp(6, td - 0.5, p), 2);
        EXPECT_LT(StrPf(6, 2), 0.1);
        EXPECT_EQ(setOp(6, td + 0.5, p), 1);
        EXPECT_EQ(StrPf(6, 1), 1.0);
    }
    for (double t : {200.0, 250.0}) {
        SCOPED_TRACE(::testing::Message() << "T = " << t);
        const double pb = PfTF(6, t, 0, 1, 1), pd = PfTF(6, t, 1, 1, 1);
        ASSERT_LT(pd, pb) << ErrMsg();
        EXPECT_EQ(setOp(6, t, pb * 1.01), 1);
        EXPECT_EQ(setOp(6, t, pb * 0.99), 2);
        EXPECT_EQ(setOp(6, t, pd * 1.01), 2);
        EXPECT_EQ(setOp(6, t, pd * 0.99), 1);
    }
}

TEST(Flash, PointAtGivenVapourFractionIsAFlashResult) {
    define(7, natural_gas);
    for (double pf : {0.0, 0.3, 1.0}) {
        const double t = PfPF(7, 30e5, pf, 1, 1);
        ASSERT_FALSE(std::isnan(t)) << ErrMsg();
        EXPECT_EQ(getT(7), t);
        EXPECT_EQ(StrPf(7, 1), pf);
        expect_equilibrium(7, natural_gas, t, 30e5);
        // The same point by its liquid fraction.
        EXPECT_NEAR(PfPF(7, 30e5, 1 - pf, 2, 1), t, 1e-8 * t);
        if (pf > 0 && pf < 1) {
            ASSERT_EQ(setOp(7, t, 30e5), 2);
            EXPECT_NEAR(StrPf(7, 1), pf, 1e-8);
        }
    }
}

TEST(Envelope, LinesMeetNearTheCriticalPoint) {
    define(8, natural_gas);
    ASSERT_EQ(PELNr(8), 2) << ErrMsg();
    EXPECT_EQ(PELT(8, 1), 0);
    EXPECT_EQ(PELT(8, 2), 1);
    double t[2][50], p[2][50];
    int n[2];
    for (int line = 1; line <= 2; ++line) {
        SCOPED_TRACE(::testing::Message() << "line " << line);
        n[line - 1] = PELine(8, line, t[line - 1], p[line - 1], 50);
        ASSERT_GE(n[line - 1], 10);
        EXPECT_EQ(PELP(8, line), n[line - 1]);
        EXPECT_NEAR(p[line - 1][0], 1e5, 1e-6);
        // Points below the cricondentherm are single-valued in P: compare with direct solves.
        for (int k = 0; k < n[line - 1] && p[line - 1][k] < 20e5; ++k)
            EXPECT_NEAR(PfPF(8, p[line - 1][k], line - 1, 1, 1), t[line - 1][k], 1e-7 * t[line - 1][k]);
    }
    // Both lines end close to the critical point, from either side.
    EXPECT_NEAR(t[0][n[0] - 1], t[1][n[1] - 1], 3.0);
    EXPECT_NEAR(p[0][n[0] - 1], p[1][n[1] - 1], 3e5);
    // The dew line reaches its cricondentherm and comes back.
    const double tmax = *std::max_element(t[1], t[1] + n[1]);
    EXPECT_GT(tmax, t[1][n[1] - 1] + 50);

    // A line of vapour fraction 0.5 lies between them at 1 bar.
    double tf[50], pf[50];
    ASSERT_GE(PFLine(8, 1, 0.5, tf, pf, 50), 10) << ErrMsg();
    EXPECT_GT(tf[0], t[0][0]);
    EXPECT_LT(tf[0], t[1][0]);
    EXPECT_EQ(PFLine(8, 1, 0.5, tf, pf, 3), 3);
}

}  // namespace
}  // namespace thl::tests
