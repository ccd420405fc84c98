// The transport models: a mixture state against an independent evaluation of
// the published equations, the dense models' dilute-gas limit, LBC against
// published data, and the failures of the exports.
#include <cmath>
#include <limits>
#include <string>

#include "propertylib/components.h"
#include "propertylib/peng_robinson.h"
#include "propertylib/tests/test_streams.h"
#include "propertylib/transport/models.h"

namespace thl::tests {
namespace {

constexpr int kStream = 9;

// Methane, CO2, hydrogen sulfide (polar), n-decane and methanol (polar,
// associating) at 350 K, with the cubic's volume, a and b and the translated
// volume given directly.
struct MixtureState {
    PengRobinson eos;
    double x[5] = {0.45, 0.1, 0.15, 0.2, 0.1};
    PhaseState s;
    MixtureState() {
        static const double kij[kMaxComponents][kMaxComponents] = {};
        const Component* list[] = {find_component(1), find_component(17), find_component(18), find_component(11),
                                   find_component(20)};
        eos.setup(5, list, kij);
        s.t = 350;
        s.v_eos = 2.0e-4;
        s.a = 1.2;
        s.b = 5.0e-5;
        s.v = 1.9e-4;
    }
};

// Computed by an independent Python evaluation of the published equations
// (Quinones-Cisneros, Zeberg-Mikkelsen and Stenby 2001 with Chung et al.'s
// dilute gas; Chung et al. 1988 with their mixing rules written as double
// sums, as in Poling et al. 2001; Lohrenz, Bray and Clark 1964 with Stiel and
// Thodos) for the state above, with the component table's constants; the
// conductivity's by tests/reference/chung_conductivity.py.
TEST(Transport, MixtureAgainstIndependentEvaluation) {
    const MixtureState m;
    EXPECT_NEAR(transport::friction_theory_viscosity(m.eos, m.x, m.s) / 3.34063060053e-05, 1, 1e-9);
    EXPECT_NEAR(transport::chung_thermal_conductivity(m.eos, m.x, m.s) / 0.0540229327940, 1, 1e-9);
    EXPECT_NEAR(transport::lohrenz_bray_clark_viscosity(m.eos, m.x, m.s) / 2.85584392557e-05, 1, 1e-9);
}

// Water's correlations against the releases' check values: IAPWS R12-08,
// Table 4 (mu2 = 1 there), and IAPWS R15-11, Table 4 at 298.15 K, where the
// critical enhancement is below 1e-7 of the value, and in the dilute gas.
TEST(Transport, WaterReproducesTheIapwsCheckValues) {
    EXPECT_NEAR(transport::water_viscosity(298.15, 998) / 889.735100e-6, 1, 1e-8);
    EXPECT_NEAR(transport::water_viscosity(298.15, 1200) / 1437.649467e-6, 1, 1e-8);
    EXPECT_NEAR(transport::water_viscosity(873.15, 600) / 77.430195e-6, 1, 1e-8);
    EXPECT_NEAR(transport::water_viscosity(873.15, 100) / 35.802262e-6, 1, 1e-8);
    EXPECT_NEAR(transport::water_thermal_conductivity(298.15, 998) / 607.712868e-3, 1, 1e-7);
    EXPECT_NEAR(transport::water_thermal_conductivity(873.15, 0) / 79.1034659e-3, 1, 1e-8);
}

// The aqueous-phase rule: pure water takes IAPWS at the model's density; a
// liquid of water and n-decane at 50 % the cubic's models, and in between the
// weight 2 s - 1 of the correlated mole fraction s.
TEST(Transport, AqueousPhaseRuleBlendsTheCorrelations) {
    PengRobinson eos;
    static const double kij[kMaxComponents][kMaxComponents] = {};
    const Component* list[] = {find_component(19), find_component(11)};
    eos.setup(2, list, kij);
    eos.set_temperature(300);
    const double pure[2] = {1, 0}, half[2] = {0.5, 0.5}, most[2] = {0.8, 0.2};
    const PhaseState w = eos.evaluate(pure, 1e6, Root::liquid, nullptr);
    EXPECT_DOUBLE_EQ(transport::default_viscosity(eos, pure, w),
                     transport::water_viscosity(300, find_component(19)->molar_mass / 1000 / w.v));
    const PhaseState h = eos.evaluate(half, 1e6, Root::liquid, nullptr);
    EXPECT_EQ(transport::default_viscosity(eos, half, h), transport::friction_theory_viscosity(eos, half, h));
    EXPECT_EQ(transport::default_thermal_conductivity(eos, half, h),
              transport::chung_thermal_conductivity(eos, half, h));
    const PhaseState m = eos.evaluate(most, 1e6, Root::liquid, nullptr);
    const double water = transport::water_thermal_conductivity(300, find_component(19)->molar_mass / 1000 / w.v);
    EXPECT_NEAR(transport::default_thermal_conductivity(eos, most, m),
                0.6 * water + 0.4 * transport::chung_thermal_conductivity(eos, most, m), 1e-15);
}

// At 1 Pa the friction and dense-fluid terms vanish: the phase's values are
// the component's dilute-gas values.
TEST(Transport, DenseModelsReachTheDiluteGasLimit) {
    for (int code : {1, 12, 17, 3, 11}) {
        SCOPED_TRACE(CompN(code));
        define(kStream, {{code}, {1.0}});
        const double t = 500;
        EXPECT_NEAR(EStrGV(kStream, t, 1.0) / CompGV(code, t), 1, 1e-6);
        EXPECT_NEAR(EStrGC(kStream, t, 1.0) / CompGC(code, t), 1, 1e-6);
    }
}

// LBC against Friend, Ely and Ingham, J. Phys. Chem. Ref. Data 18 (1989) 583,
// Table A3 (methane): it is the coarser model, within 10 % here.
TEST(Transport, LohrenzBrayClarkAgainstPublishedMethane) {
    struct Case {
        double t, p, eta;
    };
    for (const Case& c : {Case{300, 1e5, 11.20e-6}, Case{250, 50e6, 42.74e-6}, Case{400, 50e6, 26.93e-6}}) {
        SCOPED_TRACE(c.t);
        PengRobinson eos;
        static const double kij[kMaxComponents][kMaxComponents] = {};
        const Component* list[] = {find_component(1)};
        eos.setup(1, list, kij);
        eos.set_temperature(c.t);
        const double x[1] = {1};
        const PhaseState s = eos.evaluate(x, c.p, Root::stable, nullptr);
        EXPECT_NEAR(transport::lohrenz_bray_clark_viscosity(eos, x, s) / c.eta, 1, 0.10);
    }
}

struct Failure {
    const char* what;
    double (*call)();
    const char* message;  // a part of the message
};

// Each fails with NaN and a message; none returns a number.
TEST(Transport, FailuresReturnNaNWithAMessage) {
    const Failure cases[] = {
        {"no flash result", [] { return define(kStream, methane_propane), StrGV(kStream); }, "no flash result"},
        {"no liquid phase", [] { return EStrLV(kStream, 400, 1e5); }, "no liquid phase"},
        {"no vapour phase",
         [] {
             return define(kStream, {{11}, {1.0}}), EStrGC(kStream, 300, 1e5);
         },
         "no vapour phase"},
        {"no saturated liquid above Tc", [] { return CompLV(1, 250); }, "has no saturated liquid"},
        {"collision integral's range", [] { return CompGV(11, 60); }, "0.3 <= 1.2593 T/Tc <= 100"},
        {"unknown component", [] { return CompGC(99, 300); }, "component code 99"},
        {"temperature out of range", [] { return EStrGV(kStream, 1e-300, 1e5); }, "t = 1e-300 K is out of range"},
    };
    for (const Failure& f : cases) {
        SCOPED_TRACE(f.what);
        setErrFlag(0);
        expect_failure_saying(f.call(), f.message);
    }
}

}  // namespace
}  // namespace thl::tests
