// Flashes and phase envelopes through the C exports, checked against
// identities that every solution must satisfy.
#include <algorithm>
#include <string>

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

// Every k_ij of a stream set to 0: tests of the solvers that hold for the
// model without the table's values.
void clear_interaction_parameters(int stream, int nc) {
    for (int i = 1; i <= nc; ++i)
        for (int j = i + 1; j <= nc; ++j) ASSERT_EQ(putKji(stream, 100 * i + j, 0), 0) << ErrMsg();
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
        // Water is the main component of methane/water's liquid.
        EXPECT_STREQ(StrPts(3, 2), c.mixture.codes == methane_water.codes ? "aqueous" : "liquid");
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
        {{{1}, {1}}, 300, 1e5, 1},   {{{11}, {1}}, 300, 1e5, 2},
        {natural_gas, 420, 50e5, 1}, {natural_gas_without_co2, 100, 10e5, 2},
        {{{19}, {1}}, 300, 1e5, 2},  {{{19}, {1}}, 400, 1e5, 1},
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
    cases.push_back({natural_gas_without_co2, 100, 10e5});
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
    define(6, natural_gas_without_co2);  // its bubble points lie where CO2 would freeze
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
    define(6, natural_gas);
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
    // Every k_ij = 0: the lines of the model without the table's values.
    clear_interaction_parameters(8, static_cast<int>(natural_gas.codes.size()));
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

// How a line's corners show on a P-T diagram that fits it (T and P each
// scaled by the line's span): the largest turn between the chords at an
// interior point, in degrees, and the largest turn (in radians) times the
// longer chord, about how far the corner strays from the curve, as a
// fraction of the diagram.
struct Corners {
    double turn = 0, offset = 0;
};
Corners corners(const double* t, const double* p, int n) {
    const double t_span = *std::max_element(t, t + n) - *std::min_element(t, t + n);
    const double p_span = *std::max_element(p, p + n) - *std::min_element(p, p + n);
    Corners c;
    for (int k = 1; k + 1 < n; ++k) {
        const double ax = (t[k] - t[k - 1]) / t_span, ay = (p[k] - p[k - 1]) / p_span;
        const double bx = (t[k + 1] - t[k]) / t_span, by = (p[k + 1] - p[k]) / p_span;
        double turn = std::fabs(std::atan2(by, bx) - std::atan2(ay, ax));
        if (turn > 3.141592653589793) turn = 2 * 3.141592653589793 - turn;
        c.turn = std::max(c.turn, turn * 180 / 3.141592653589793);
        c.offset = std::max(c.offset, turn * std::max(std::hypot(ax, ay), std::hypot(bx, by)));
    }
    return c;
}

TEST(Envelope, LinesSpendTheirPointsWhereTheyBendAndEveryPointIsExact) {
    // The example's gas, whose dew line turns through about 240 degrees,
    // and a binary, whose lines are short.
    const Mixture example_gas = {{1, 2, 3, 4, 6, 12, 17}, {0.83, 0.07, 0.04, 0.02, 0.01, 0.015, 0.015}};
    for (const Mixture& m : {natural_gas, example_gas, methane_propane}) {
        SCOPED_TRACE(::testing::Message() << m.codes.size() << " components");
        define(15, m);
        ASSERT_EQ(PELNr(15), 2) << ErrMsg();
        for (int line = 1; line <= 2; ++line) {
            SCOPED_TRACE(::testing::Message() << "line " << line);
            double t[50], p[50];
            const int n = PELine(15, line, t, p, 50);
            ASSERT_GE(n, 10) << ErrMsg();
            // Fewer than 50 points only where every turn is already slight;
            // with 50, no corner strays visibly.
            const Corners c = corners(t, p, n);
            if (n < 50) {
                EXPECT_LT(c.turn, 3.5);
            }
            EXPECT_LT(c.offset, 0.01);
            // The points lie on the line: one of the points of its fraction
            // found from scratch at its temperature has its pressure, or one
            // found at its pressure has its temperature (at the
            // cricondentherm the two roots in P all but meet). Not checked:
            // the interpolated critical point and the point before it, within
            // 0.1 in ln K of it, which those solves do not reach.
            for (int k = 0; k < n - 2; ++k) {
                double nearest = 1;
                for (int nth = 1; nth <= 5; ++nth) {
                    const double at_t = PfTF(15, t[k], line - 1, 1, nth), at_p = PfPF(15, p[k], line - 1, 1, nth);
                    if (!std::isnan(at_t)) nearest = std::min(nearest, std::fabs(at_t / p[k] - 1));
                    if (!std::isnan(at_p)) nearest = std::min(nearest, std::fabs(at_p / t[k] - 1));
                }
                EXPECT_LT(nearest, 1e-7) << "point " << k << ": " << t[k] << " K, " << p[k] << " Pa";
            }
        }
    }
}

// Saturation temperature by bisection on CompVP: independent of the flashes.
double saturation_temperature(int code, double p) {
    double lo = 0.3 * CompTc(code), hi = CompTc(code) * (1 - 1e-9);
    for (int it = 0; it < 100; ++it) {
        const double mid = (lo + hi) / 2;
        (CompVP(code, mid) < p ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

bool message_has(const char* text) { return std::string(ErrMsg()).find(text) != std::string::npos; }

TEST(Flash, PureComponentBetweenItsSaturatedStatesSplitsAtSaturation) {
    struct Case {
        Mixture mixture;
        double p, beta;
    } cases[] = {{{{3}, {1}}, 1e6, 0.3}, {{{19}, {1}}, 1e5, 0.7}, {{{1, 3}, {1, 0}}, 20e5, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << CompN(c.mixture.codes[0]) << " P = " << c.p);
        define(9, c.mixture);
        const double t = saturation_temperature(c.mixture.codes[0], c.p);
        std::vector<double> x(c.mixture.z);
        double hl, hv, sl, sv;
        ASSERT_EQ(StrHv(9, 2, t, c.p, x.data(), &hl) + StrHv(9, 1, t, c.p, x.data(), &hv), 0) << ErrMsg();
        ASSERT_EQ(StrSv(9, 2, t, c.p, x.data(), &sl) + StrSv(9, 1, t, c.p, x.data(), &sv), 0) << ErrMsg();
        const double h = hl + c.beta * (hv - hl), s = sl + c.beta * (sv - sl);
        EXPECT_NEAR(HPF(9, c.p, h, 300), t, 1e-6) << ErrMsg();
        EXPECT_EQ(StrPt(9, 1) + StrPt(9, 2), 3);
        EXPECT_NEAR(StrPf(9, 1), c.beta, 1e-8);
        EXPECT_NEAR(StrH(9), h, 1e-8 * std::fabs(h));
        EXPECT_NEAR(SPF(9, c.p, s, 300), t, 1e-6) << ErrMsg();
        EXPECT_NEAR(StrPf(9, 1), c.beta, 1e-8);
        EXPECT_NEAR(StrS(9), s, 1e-8 * std::fabs(s));
        // Just outside the saturated states the phase is single again.
        EXPECT_GT(HPF(9, c.p, hv + 100, 300), t);
        EXPECT_EQ((StrPt(9, 1) > 0) + (StrPt(9, 2) > 0), 1);
        EXPECT_LT(HPF(9, c.p, hl - 100, 300), t);
        EXPECT_EQ((StrPt(9, 1) > 0) + (StrPt(9, 2) > 0), 1);
    }
}

TEST(PhaseFraction, PureComponentHasItsSaturationAtEveryFraction) {
    for (const Mixture& m : {Mixture{{3}, {1}}, Mixture{{12}, {1}}, Mixture{{19}, {1}}, Mixture{{2, 17}, {0, 1}}}) {
        const int code = m.codes[m.z[0] > 0 ? 0 : 1];
        SCOPED_TRACE(CompN(code));
        define(10, m);
        const double t = 0.8 * CompTc(code), p = CompVP(code, t);
        for (double pf : {0.0, 0.4, 1.0}) {
            EXPECT_NEAR(PfTF(10, t, pf, 1, 1), p, 1e-9 * p) << ErrMsg();
            EXPECT_EQ(StrPf(10, 1), pf);
            EXPECT_EQ(StrPt(10, 1) + StrPt(10, 2), 3);
            EXPECT_NEAR(LfTF(10, t, 1 - pf), p, 1e-9 * p) << ErrMsg();
            EXPECT_NEAR(PfPF(10, p, pf, 1, 1), t, 1e-8 * t) << ErrMsg();
            EXPECT_NEAR(LfPF(10, p, 1 - pf), t, 1e-8 * t) << ErrMsg();
        }
        EXPECT_TRUE(std::isnan(PfTF(10, t, 0.5, 1, 2)));
        EXPECT_TRUE(message_has("there are only 1")) << ErrMsg();
        EXPECT_TRUE(std::isnan(PfTF(10, 1.01 * CompTc(code), 0.5, 1, 1)));
        EXPECT_TRUE(message_has("critical")) << ErrMsg();

        // The envelope is the vapour-pressure curve from 1 bar to the critical point.
        ASSERT_EQ(PELNr(10), 2) << ErrMsg();
        for (int line = 1; line <= 2; ++line) {
            double tl[50], pl[50];
            const int n = PELine(10, line, tl, pl, 50);
            ASSERT_GE(n, 10);
            EXPECT_EQ(pl[0], 1e5);
            EXPECT_NEAR(tl[0], saturation_temperature(code, 1e5), 1e-7 * tl[0]);
            for (int k = 1; k < n - 1; ++k) {
                EXPECT_GT(tl[k], tl[k - 1]);
                EXPECT_NEAR(pl[k], CompVP(code, tl[k]), 1e-9 * pl[k]);
            }
            EXPECT_EQ(tl[n - 1], CompTc(code));
            EXPECT_EQ(pl[n - 1], CompPc(code));
        }
    }
}

TEST(PhaseFraction, NthPointInIncreasingOrder) {
    define(11, natural_gas);
    struct Case {
        bool given_t;  // else the pressure is given
        double fixed;
        int count;
    } cases[] = {{true, 300, 2}, {true, 350, 2}, {false, 165e5, 2}, {false, 20e5, 1}, {true, 250, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.given_t ? "T = " : "P = ") << c.fixed);
        double last = 0;
        for (int n = 1; n <= c.count; ++n) {
            const double v = c.given_t ? PfTF(11, c.fixed, 1, 1, n) : PfPF(11, c.fixed, 1, 1, n);
            ASSERT_FALSE(std::isnan(v)) << ErrMsg();
            EXPECT_GT(v, last);
            last = v;
            const double t = c.given_t ? c.fixed : v, p = c.given_t ? v : c.fixed;
            EXPECT_EQ(StrPf(11, 1), 1.0);
            expect_equilibrium(11, natural_gas, t, p);
            // A dew point: liquid appears on one side only.
            const double low = setOp(11, c.given_t ? t : t * 0.999, c.given_t ? p * 0.999 : p) == 2 ? StrPf(11, 2) : 0;
            const double high = setOp(11, c.given_t ? t : t * 1.001, c.given_t ? p * 1.001 : p) == 2 ? StrPf(11, 2) : 0;
            EXPECT_TRUE((low > 0) != (high > 0)) << low << " " << high;
            EXPECT_LT(std::max(low, high), 0.1);
        }
        const double beyond = c.given_t ? PfTF(11, c.fixed, 1, 1, c.count + 1) : PfPF(11, c.fixed, 1, 1, c.count + 1);
        EXPECT_TRUE(std::isnan(beyond));
        EXPECT_TRUE(message_has(("there are only " + std::to_string(c.count)).c_str())) << ErrMsg();
    }
    // The retrograde dew pressure at 300 K, by an independent implementation
    // of the same model (dew-point iteration in Python) with every k_ij = 0:
    // 174.30986 bar (n-decane on its Twu alpha).
    clear_interaction_parameters(11, static_cast<int>(natural_gas.codes.size()));
    EXPECT_NEAR(PfTF(11, 300, 1, 1, 2), 174.30986e5, 1e-6 * 174.30986e5);
    for (int n : {0, 6}) {
        EXPECT_TRUE(std::isnan(PfTF(11, 300, 1, 1, n)));
        EXPECT_TRUE(message_has("1 to 5")) << ErrMsg();
    }
}

TEST(Flash, ComponentsOfZeroAmountChangeNothing) {
    const Mixture with_zero = {{1, 3, 11}, {0.5, 0.5, 0}}, without = {{1, 3}, {0.5, 0.5}};
    define(12, with_zero);
    define(13, without);
    ASSERT_EQ(setOp(12, 250, 40e5), 2) << ErrMsg();
    ASSERT_EQ(setOp(13, 250, 40e5), 2) << ErrMsg();
    EXPECT_NEAR(StrPf(12, 1), StrPf(13, 1), 1e-10);
    EXPECT_EQ(getW(12, 1, 3), 0);
    EXPECT_EQ(getW(12, 2, 3), 0);
    EXPECT_NEAR(PfPF(12, 20e5, 0, 1, 1), PfPF(13, 20e5, 0, 1, 1), 1e-9 * 200) << ErrMsg();
    EXPECT_NEAR(HPF(12, 40e5, -5000, 300), HPF(13, 40e5, -5000, 300), 1e-6) << ErrMsg();
    ASSERT_EQ(PELNr(12), 2) << ErrMsg();
    ASSERT_EQ(PELNr(13), 2) << ErrMsg();
    for (int line = 1; line <= 2; ++line) {
        double t[2][50], p[2][50];
        const int n = PELine(12, line, t[0], p[0], 50);
        ASSERT_EQ(n, PELine(13, line, t[1], p[1], 50));
        ASSERT_GE(n, 10);
        // The last point, the critical point interpolated from forward-difference
        // tangents, carries their noise.
        for (int k = 0; k < n; ++k) {
            const double tolerance = k == n - 1 ? 1e-5 : 1e-7;
            EXPECT_NEAR(t[0][k], t[1][k], tolerance * t[1][k]);
            EXPECT_NEAR(p[0][k], p[1][k], tolerance * p[1][k]);
        }
    }
}

TEST(Flash, MoreThanTwoPhasesAreRefused) {
    // Methane, water and n-decane split into vapour, a hydrocarbon liquid and water.
    define(14, {{1, 19, 11}, {0.3, 0.4, 0.3}});
    EXPECT_EQ(setOp(14, 300, 50e5), -1);
    EXPECT_TRUE(message_has("splits into more phases than")) << ErrMsg();
    EXPECT_TRUE(std::isnan(EStrLD(14, 300, 50e5)));
    // Two of them make two phases that are stable.
    define(14, {{19, 11}, {0.5, 0.5}});
    EXPECT_EQ(setOp(14, 300, 50e5), 2) << ErrMsg();
}

}  // namespace
}  // namespace thl::tests
