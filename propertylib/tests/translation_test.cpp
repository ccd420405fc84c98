// The volume translation that depends on temperature (water, the alcohols and
// the glycols): the analytic derivatives against central differences of the
// model's own values, its continuity at the ends of its fitted range, and
// the hydrocarbons' constant translation.
#include "propertylib/eos/translation.h"

#include <cmath>
#include <tuple>

#include "propertylib/components.h"
#include "propertylib/peng_robinson.h"
#include "propertylib/tests/test_streams.h"

namespace thl::tests {
namespace {

double relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

// Water, methanol and methane, in the liquid at 300 K and at 600 K (beyond
// the fitted ranges, where the translation is continued) and in the gas.
TEST(Translation, AnalyticDerivativesMatchNumericalOnes) {
    constexpr int kN = 3;
    static const double kij[kMaxComponents][kMaxComponents] = {};
    const Component* list[kN] = {find_component(19), find_component(20), find_component(1)};
    PengRobinson eos;
    eos.setup(kN, list, kij);
    const double x[kN] = {0.7, 0.25, 0.05};
    for (const auto& [t, p, root] : {std::tuple{300.0, 10e6, Root::liquid}, std::tuple{600.0, 30e6, Root::liquid},
                                     std::tuple{450.0, 1e5, Root::vapour}}) {
        SCOPED_TRACE(t);
        auto state = [&](double tt, double pp, double* lnphi) {
            eos.set_temperature(tt);
            return eos.evaluate(x, pp, root, lnphi);
        };
        double l0[kN], lp[kN], lm[kN];
        const PhaseState s = state(t, p, l0);
        ASSERT_NE(s.dc, 0);
        FugacityDerivatives d;
        eos.fugacity_derivatives(x, s, false, d);
        const double h = 1e-3, hp = 1e-5 * p;
        const PhaseState tp = state(t + h, p, lp), tm = state(t - h, p, lm);
        double residual_h = 0, residual_g = 0;
        for (int i = 0; i < kN; ++i) {
            const double dt = (lp[i] - lm[i]) / (2 * h);
            EXPECT_NEAR(d.dt[i], dt, 1e-6 * std::fabs(dt) + 1e-9) << i;
            residual_h -= kGasConstant * t * t * x[i] * dt;
            residual_g += kGasConstant * t * x[i] * l0[i];
        }
        EXPECT_LT(relative(eos.enthalpy_departure(s), residual_h), 1e-6);
        EXPECT_LT(relative(eos.entropy_departure(s), (residual_h - residual_g) / t), 1e-6);
        EXPECT_LT(relative(eos.cp(x, s), (eos.enthalpy(x, tp) - eos.enthalpy(x, tm)) / (2 * h)), 1e-6);
        const double dv_dt = (tp.v - tm.v) / (2 * h);
        EXPECT_LT(relative(d.dv_dt, dv_dt), 1e-6);
        eos.set_temperature(t);
        const double dv_dp =
            (eos.evaluate(x, p + hp, root, nullptr).v - eos.evaluate(x, p - hp, root, nullptr).v) / (2 * hp);
        EXPECT_LT(relative(eos.dp_dt(s), -dv_dt / dv_dp), 1e-5);
        // Cp - Cv = -T (dv/dT)_P^2 / (dv/dP)_T of the translated volume.
        EXPECT_LT(relative(eos.cp(x, s) - eos.cv(x, s), -t * dv_dt * dv_dt / dv_dp), 1e-5);
    }
}

// c and dc/dT are continuous where the fitted cubic ends and the continuation
// begins, and bounded far beyond; components without a row keep the constant.
TEST(Translation, ContinuousAtTheEndsOfItsRange) {
    const Component& water = *find_component(19);
    for (double end : {273.15, 573.15}) {
        const eos::TranslationPart below = eos::temperature_translation(water, eos::CubicModel::peng_robinson_1976,
                                                                        end - 1e-7),
                                   above = eos::temperature_translation(water, eos::CubicModel::peng_robinson_1976,
                                                                        end + 1e-7);
        EXPECT_NEAR(below.c, above.c, 1e-13);  // dc/dT times the 2e-7 K between them
        EXPECT_NEAR(below.dc, above.dc, 1e-15);
    }
    const double far = eos::temperature_translation(water, eos::CubicModel::peng_robinson_1976, 3000).c;
    EXPECT_LT(std::fabs(far), 2e-5);  // m3/mol, against the liquid's 1.8e-5
    for (int code : {1, 11, 17}) {
        const eos::TranslationPart none =
            eos::temperature_translation(*find_component(code), eos::CubicModel::peng_robinson_1976, 300);
        EXPECT_EQ(none.c, 0);
        EXPECT_EQ(none.dc, 0);
    }
    EXPECT_EQ(eos::temperature_translation(water, eos::CubicModel::soave_redlich_kwong, 300).c, 0);
}

}  // namespace
}  // namespace thl::tests
