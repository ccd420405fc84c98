// The PT flash into three fluid phases on the default model (Peng-Robinson
// with its k_ij table), checked by the identities every equilibrium
// satisfies: component balances, equal fugacities in all phases, and no trial
// phase below the tangent plane, found by a minimisation of the tangent-plane
// distance of this test's own from many starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "propertylib/flash/common.h"
#include "propertylib/state/streams.h"
#include "propertylib/tests/test_streams.h"

namespace thl::tests {
namespace {

struct MultiphaseCase {
    const char* fluid;
    Mixture mixture;
    double t, p;
    const char* names[4];  // StrPts of positions 1 to 4
};

const MultiphaseCase cases[] = {
    {"gas, condensate and water",
     {{1, 3, 9, 19}, {0.7, 0.1, 0.1, 0.1}},
     300,
     50e5,
     {"vapour", "liquid", "none", "aqueous"}},
    {"gas, condensate and water (five components)",
     {{1, 2, 3, 9, 19}, {0.6, 0.08, 0.07, 0.1, 0.15}},
     320,
     30e5,
     {"vapour", "liquid", "none", "aqueous"}},
    {"CO2 and water", {{17, 19}, {0.5, 0.5}}, 290, 100e5, {"none", "liquid", "none", "aqueous"}},
    {"CO2 and water, gas", {{17, 19}, {0.5, 0.5}}, 300, 50e5, {"vapour", "aqueous", "none", "none"}},
    {"n-hexane and water", {{8, 19}, {0.5, 0.5}}, 300, 1e5, {"none", "liquid", "none", "aqueous"}},
    {"n-hexane and water with nitrogen",
     {{12, 8, 19}, {0.2, 0.4, 0.4}},
     300,
     1e5,
     {"vapour", "liquid", "none", "aqueous"}},
    {"sour gas and water",
     {{1, 17, 18, 3, 9, 19}, {0.55, 0.1, 0.1, 0.05, 0.1, 0.1}},
     300,
     50e5,
     {"vapour", "liquid", "none", "aqueous"}},
};

// The least tangent-plane distance of any trial phase against the phase x
// (its ln f_i = d_i), by successive substitution from every pure component
// and from Wilson's vapour and liquid.
double least_tangent_plane_distance(const EquationOfState& eos, const double* x, double t, double p) {
    const int nc = eos.size();
    Vector d{}, lnphi{};
    eos.evaluate(x, p, Root::stable, lnphi.data());
    for (int i = 0; i < nc; ++i) d[i] = std::log(x[i]) + lnphi[i];
    double least = HUGE_VAL;
    for (int start = 0; start < nc + 2; ++start) {
        Vector big_w{};
        for (int i = 0; i < nc; ++i) {
            const double lnk = detail::wilson_ln_k(eos.component(i), t, p);
            big_w[i] = start < nc ? (i == start ? 1 : 1e-10) : x[i] * std::exp(start == nc ? lnk : -lnk);
        }
        for (int it = 0; it < 300; ++it) {
            double sum = 0;
            Vector w{};
            for (int i = 0; i < nc; ++i) sum += big_w[i];
            for (int i = 0; i < nc; ++i) w[i] = big_w[i] / sum;
            eos.evaluate(w.data(), p, Root::stable, lnphi.data());
            double tm = 0;
            for (int i = 0; i < nc; ++i) tm += w[i] * (std::log(w[i]) + lnphi[i] - d[i]);
            least = std::min(least, tm);
            for (int i = 0; i < nc; ++i) big_w[i] = std::exp(d[i] - lnphi[i]);
        }
    }
    return least;
}

TEST(MultiphaseFlash, PhasesBalanceShareFugacitiesAndAreStable) {
    constexpr int s = 21;
    for (const MultiphaseCase& c : cases) {
        SCOPED_TRACE(c.fluid);
        define(s, c.mixture);
        const int expected = 4 - static_cast<int>(std::count(c.names, c.names + 4, std::string("none")));
        ASSERT_EQ(setOp(s, c.t, c.p), expected) << ErrMsg();
        for (int pos = 1; pos <= 4; ++pos) EXPECT_STREQ(StrPts(s, pos), c.names[pos - 1]) << "position " << pos;
        const api::Stream& st = api::stream_at(s);
        const Equilibrium& e = st.result;
        const int nc = st.nc;
        const int present = e.phase_count();
        ASSERT_EQ(present + e.solid.present, expected);
        for (int i = 0; i < nc; ++i) {
            double held = 0;
            for (const Phase& ph : e.phase)
                if (ph.present) held += ph.fraction * ph.x[i];
            EXPECT_NEAR(held, c.mixture.z[i], 1e-12) << "component " << i + 1;
        }
        // ln f_i of each phase on the root it was stored with.
        Vector lnf[kMaxFluidPhases]{};
        int n = 0;
        for (const Phase& ph : e.phase) {
            if (!ph.present) continue;
            Vector lnphi{};
            st.eos().evaluate(ph.x.data(), e.p, ph.state.largest_root ? Root::vapour : Root::liquid, lnphi.data());
            for (int i = 0; i < nc; ++i) lnf[n][i] = std::log(ph.x[i]) + lnphi[i];
            ++n;
        }
        for (int k = 1; k < n; ++k)
            for (int i = 0; i < nc; ++i) EXPECT_NEAR(lnf[k][i], lnf[0][i], 1e-9) << "component " << i + 1;
        for (const Phase& ph : e.phase)
            if (ph.present) {
                EXPECT_GT(least_tangent_plane_distance(st.eos(), ph.x.data(), e.t, e.p), -1e-9);
            }
    }
}

// The flashes at given pressure and enthalpy or entropy find the three-phase
// state again; the others, which handle two fluid phases, say so there.
TEST(MultiphaseFlash, EnthalpyAndEntropyFlashesRoundTripThroughThreePhases) {
    constexpr int s = 22;
    setErrFlag(0);
    define(s, cases[0].mixture);
    ASSERT_EQ(setOp(s, 300, 50e5), 3) << ErrMsg();
    const double h = StrH(s), entropy = StrS(s), v = StrV(s), water = StrPf(s, 4);
    for (double start : {250.0, 300.0, 400.0}) {
        SCOPED_TRACE(start);
        EXPECT_NEAR(HPF(s, 50e5, h, start), 300, 1e-8) << ErrMsg();
        EXPECT_EQ(StrPt(s, 1) + StrPt(s, 2) + StrPt(s, 4), 7);
        EXPECT_NEAR(StrPf(s, 4), water, 1e-9);
        EXPECT_NEAR(SPF(s, 50e5, entropy, start), 300, 1e-8) << ErrMsg();
        EXPECT_NEAR(StrPf(s, 4), water, 1e-9);
    }
    EXPECT_EQ(getErrFlag(), 0) << ErrMsg();
    expect_failure_saying(HTF(s, 300, h, 40e5), "a third fluid phase appears");
    // Two liquids through a flash at given T and v: n-hexane in position 2, water in 4.
    setErrFlag(0);
    define(s, {{8, 19}, {0.5, 0.5}});
    ASSERT_EQ(setOp(s, 300, 1e5), 2) << ErrMsg();
    const double v_liquids = StrV(s), h_liquids = StrH(s);
    EXPECT_NEAR(VPF(s, 1e5, v_liquids, 320), 300, 1e-6) << ErrMsg();
    EXPECT_STREQ(StrPts(s, 2), "liquid");
    EXPECT_STREQ(StrPts(s, 4), "aqueous");
    EXPECT_NEAR(HPF(s, 1e5, h_liquids, 320), 300, 1e-6) << ErrMsg();
    EXPECT_STREQ(StrPts(s, 4), "aqueous");
    define(s, cases[0].mixture);
    expect_failure_saying(VTF(s, 300, v, 40e5), "a third fluid phase appears");
    setErrFlag(0);
}

}  // namespace
}  // namespace thl::tests
