// The Huron-Vidal mixing rule (eos/mixing_huron_vidal.h) in the cubic: its
// van der Waals limit, and its analytic derivatives against numerical ones.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "propertylib/data/components.h"
#include "propertylib/eos/cubic/cubic_equation_of_state.h"
#include "propertylib/tests/test_streams.h"

namespace thl::tests {
namespace {

// Methanol, water, methane.
constexpr int kCodes[] = {20, 19, 1};
constexpr int kN = 3;

struct PolarMixture {
    const Component* list[kN];
    double kij[kMaxComponents][kMaxComponents] = {};
    eos::NrtlTable nrtl;
    PolarMixture() {
        for (int i = 0; i < kN; ++i) list[i] = find_component(kCodes[i]);
        kij[0][1] = kij[1][0] = -0.0778;
        kij[1][2] = kij[2][1] = 0.49;
        // Methanol - water on the NRTL rule with the library's parameters,
        // and temperature slopes of the size of the published water fits,
        // so that the derivatives carry them.
        nrtl.model[0][1] = nrtl.model[1][0] = 1;
        nrtl.alpha[0][1] = nrtl.alpha[1][0] = 0.241;
        nrtl.energy[0][1] = -436.50 + 300 * 40.0;
        nrtl.energy[1][0] = 1159.55 - 300 * 15.0;
        nrtl.slope[0][1] = -40.0;
        nrtl.slope[1][0] = 15.0;
    }
    CubicEquationOfState eos(const eos::NrtlTable* table,
                             eos::CubicModel model = eos::CubicModel::peng_robinson_1976) const {
        CubicEquationOfState e;
        e.setup(kN, list, kij, model, table);
        return e;
    }
};

double relative(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

// Without methanol only water - methane remains, a van der Waals pair: the
// rule gives its a(T) with every T derivative, and all that follows.
TEST(HuronVidal, AVanDerWaalsPairKeepsItsValues) {
    const PolarMixture setup;
    for (eos::CubicModel model : {eos::CubicModel::peng_robinson_1976, eos::CubicModel::soave_redlich_kwong}) {
        CubicEquationOfState vdw = setup.eos(nullptr, model), hv = setup.eos(&setup.nrtl, model);
        ASSERT_TRUE(vdw.van_der_waals_mixing());
        ASSERT_FALSE(hv.van_der_waals_mixing());
        const double x[kN] = {0, 0.7, 0.3};
        for (const auto& [t, p, root] :
             {std::tuple{300.0, 50e5, Root::liquid}, std::tuple{450.0, 20e5, Root::vapour}}) {
            vdw.set_temperature(t);
            hv.set_temperature(t);
            double lv[kN], lh[kN];
            const PhaseState sv = vdw.evaluate(x, p, root, lv), sh = hv.evaluate(x, p, root, lh);
            EXPECT_LT(relative(cubic_terms(sh).a, cubic_terms(sv).a), 1e-14);
            EXPECT_LT(relative(cubic_terms(sh).da, cubic_terms(sv).da), 1e-13);
            EXPECT_LT(relative(cubic_terms(sh).d2a, cubic_terms(sv).d2a), 1e-12);
            EXPECT_LT(relative(sh.v, sv.v), 1e-13);
            for (int i = 1; i < kN; ++i) EXPECT_NEAR(lh[i], lv[i], 1e-13);
            EXPECT_LT(relative(hv.enthalpy_departure(sh), vdw.enthalpy_departure(sv)), 1e-12);
            EXPECT_LT(relative(hv.cp(x, sh), vdw.cp(x, sv)), 1e-12);
            FugacityDerivatives dv, dh;
            vdw.fugacity_derivatives(x, sv, true, dv);
            hv.fugacity_derivatives(x, sh, true, dh);
            for (int i = 1; i < kN; ++i) {
                EXPECT_NEAR(dh.dt[i], dv.dt[i], 1e-12 * std::fabs(dv.dt[i]));
                EXPECT_NEAR(dh.dp[i], dv.dp[i], 1e-12 * std::fabs(dv.dp[i]));
                for (int j = 1; j < kN; ++j) EXPECT_NEAR(dh.dn[j][i], dv.dn[j][i], 1e-12) << i << j;
            }
        }
    }
}

// With alpha = 0 and C_ji = Lambda (a_i/b_i - a_ij/b_j) at T on every pair,
// the NRTL term is the van der Waals a at that temperature.
TEST(HuronVidal, AlphaZeroReproducesTheVanDerWaalsRule) {
    const PolarMixture setup;
    const double t = 320, p = 10e5;
    CubicEquationOfState vdw = setup.eos(nullptr);
    vdw.set_temperature(t);
    const double lambda = eos::huron_vidal_lambda(vdw.constants());
    EXPECT_NEAR(lambda, std::log(1 + std::sqrt(2.0)) / std::sqrt(2.0), 1e-15);
    eos::NrtlTable table;
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j) {
            if (i == j) continue;
            table.model[i][j] = 1;
            const double si = vdw.sqrt_attraction(i), sj = vdw.sqrt_attraction(j);
            table.energy[j][i] =
                lambda * (si * si / vdw.covolume(i) - vdw.attraction_factor(i, j) * si * sj / vdw.covolume(j));
        }
    CubicEquationOfState hv = setup.eos(&table);
    hv.set_temperature(t);
    const double x[kN] = {0.3, 0.5, 0.2};
    for (Root root : {Root::liquid, Root::vapour}) {
        double lv[kN], lh[kN];
        const PhaseState sv = vdw.evaluate(x, p, root, lv), sh = hv.evaluate(x, p, root, lh);
        EXPECT_LT(relative(cubic_terms(sh).a, cubic_terms(sv).a), 1e-14);
        for (int i = 0; i < kN; ++i) EXPECT_NEAR(lh[i], lv[i], 1e-13);
    }
}

// An energy g0 + gT T takes at T the value of the constant energy g0 + gT T
// there: the same a and ln phi, but not the same da/dT.
TEST(HuronVidal, TemperatureSlopesEnterTheEnergies) {
    const PolarMixture setup;
    const double t = 320, p = 5e5, x[kN] = {0.3, 0.6, 0.1};
    eos::NrtlTable frozen = setup.nrtl;
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j) {
            frozen.energy[i][j] += frozen.slope[i][j] * t;
            frozen.slope[i][j] = 0;
        }
    CubicEquationOfState sloped = setup.eos(&setup.nrtl), constant = setup.eos(&frozen);
    sloped.set_temperature(t);
    constant.set_temperature(t);
    for (Root root : {Root::liquid, Root::vapour}) {
        double ls[kN], lc[kN];
        const PhaseState ss = sloped.evaluate(x, p, root, ls), sc = constant.evaluate(x, p, root, lc);
        EXPECT_LT(relative(cubic_terms(ss).a, cubic_terms(sc).a), 1e-14);
        for (int i = 0; i < kN; ++i) EXPECT_NEAR(ls[i], lc[i], 1e-12);
        EXPECT_GT(relative(cubic_terms(ss).da, cubic_terms(sc).da), 1e-3);
    }
}

// The analytic derivatives against central differences of the model's own
// values: ln phi from the residual Gibbs energy, a(T), ln phi in T, P and the
// mole numbers, H from ln phi, Cp from H.
TEST(HuronVidal, AnalyticDerivativesMatchNumericalOnes) {
    const PolarMixture setup;
    CubicEquationOfState hv = setup.eos(&setup.nrtl);
    const double x[kN] = {0.3, 0.6, 0.1};
    for (const auto& [t, p, root] : {std::tuple{330.0, 1e5, Root::liquid}, std::tuple{330.0, 0.2e5, Root::vapour},
                                     std::tuple{400.0, 100e5, Root::liquid}}) {
        auto state = [&](double tt, double pp, const double* xx, double* lnphi) {
            hv.set_temperature(tt);
            return hv.evaluate(xx, pp, root, lnphi);
        };
        double l0[kN];
        const PhaseState s = state(t, p, x, l0);
        FugacityDerivatives d;
        hv.fugacity_derivatives(x, s, true, d);
        const double ht = 1e-3, hp = 1e-5 * p, hn = 1e-6;
        double lp[kN], lm[kN];
        const PhaseState tp = state(t + ht, p, x, lp), tm = state(t - ht, p, x, lm);
        EXPECT_LT(relative((cubic_terms(tp).a - cubic_terms(tm).a) / (2 * ht), cubic_terms(s).da), 1e-7);
        hv.set_temperature(t + ht);
        const double da_p = cubic_terms(hv.evaluate(x, p, root, nullptr)).da;
        hv.set_temperature(t - ht);
        const double da_m = cubic_terms(hv.evaluate(x, p, root, nullptr)).da;
        EXPECT_LT(relative((da_p - da_m) / (2 * ht), cubic_terms(s).d2a), 1e-6);
        double residual_h = 0;
        for (int i = 0; i < kN; ++i) {
            const double dt = (lp[i] - lm[i]) / (2 * ht);
            EXPECT_NEAR(d.dt[i], dt, 1e-6 * std::fabs(dt) + 1e-9) << i;
            residual_h -= kGasConstant * t * t * x[i] * dt;
        }
        EXPECT_LT(relative(hv.enthalpy_departure(s), residual_h), 1e-6);
        const double cp = (hv.enthalpy(x, tp) - hv.enthalpy(x, tm)) / (2 * ht);
        EXPECT_LT(relative(hv.cp(x, s), cp), 1e-6);

        state(t, p + hp, x, lp);
        state(t, p - hp, x, lm);
        for (int i = 0; i < kN; ++i) EXPECT_NEAR(d.dp[i], (lp[i] - lm[i]) / (2 * hp), 1e-6 * std::fabs(d.dp[i])) << i;

        // d ln phi_i / dn_j at 1 mol: the composition of n + h e_j.
        for (int j = 0; j < kN; ++j) {
            double xp[kN], xm[kN];
            for (int k = 0; k < kN; ++k) {
                xp[k] = (x[k] + (k == j ? hn : 0)) / (1 + hn);
                xm[k] = (x[k] - (k == j ? hn : 0)) / (1 - hn);
            }
            state(t, p, xp, lp);
            state(t, p, xm, lm);
            double gp = 0, gm = 0;  // the residual Gibbs energy n g/RT at n +- h e_j
            for (int i = 0; i < kN; ++i) {
                EXPECT_NEAR(d.dn[j][i], (lp[i] - lm[i]) / (2 * hn), 1e-6) << i << j;
                gp += (1 + hn) * xp[i] * lp[i];
                gm += (1 - hn) * xm[i] * lm[i];
            }
            // ln phi_j is that Gibbs energy's derivative: the rule's own D_j.
            EXPECT_NEAR(l0[j], (gp - gm) / (2 * hn), 1e-7) << j;
        }
    }
}

}  // namespace
}  // namespace thl::tests
