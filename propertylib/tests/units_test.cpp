// Selected units: every argument and result of a quantity comes in its
// selected unit, and the worksheet's own units join the built-in ones.
#include <functional>
#include <string>
#include <vector>

#include "propertylib/tests/test_streams.h"

namespace thl::tests {
namespace {

constexpr int kStream = 8;
enum { temperature = 1, pressure, molar_enthalpy, molar_entropy, molar_volume, mass_density, molar_mass, molar_flow };

// Selections for one test; the reference units again afterwards.
struct Selected {
    explicit Selected(std::vector<std::pair<int, int>> choices) {
        for (auto [um, sel] : choices) EXPECT_EQ(setUMC(um, sel), 0) << ErrMsg();
    }
    ~Selected() {
        for (int um = 1; um <= 8; ++um) {
            UMRAU(um);
            setUMC(um, 0);
        }
    }
};

struct Reference {
    double t, p, h, s, v, density, molar_mass, flow, bubble_t;
    std::vector<double> line_t, line_p, fugacity;
};

Reference in_reference_units() {
    define(kStream, natural_gas);
    setWm(kStream, 2);
    Reference r{};
    EXPECT_EQ(setOp(kStream, 250, 50e5), 2);
    r.t = getT(kStream);
    r.p = getP(kStream);
    r.h = StrH(kStream);
    r.s = StrS(kStream);
    r.v = StrV(kStream);
    r.density = StrGD(kStream);
    r.molar_mass = StrMw(kStream);
    r.flow = getWm(kStream);
    r.bubble_t = PfPF(kStream, 20e5, 0, 1, 1);
    r.line_t.resize(50);
    r.line_p.resize(50);
    EXPECT_GT(PELine(kStream, 2, r.line_t.data(), r.line_p.data(), 50), 3);
    r.fugacity = fugacities(kStream, 1, 250, 50e5, composition(kStream, 0));
    return r;
}

TEST(Units, EveryArgumentAndResultComesInTheSelectedUnit) {
    setErrFlag(0);
    const Reference ref = in_reference_units();
    const Selected selected({{temperature, 1},     // C
                             {pressure, 2},        // bar
                             {molar_enthalpy, 1},  // kcal/kmol
                             {molar_entropy, 1},   // kcal/(kmol K)
                             {molar_volume, 1},    // cm3/mol
                             {mass_density, 1},    // g/cm3
                             {molar_flow, 2}});    // mol/s
    EXPECT_EQ(setOp(kStream, 250 - 273.15, 50), 2) << ErrMsg();
    EXPECT_NEAR(getT(kStream), 250 - 273.15, 1e-12);
    EXPECT_DOUBLE_EQ(getP(kStream), 50);
    EXPECT_DOUBLE_EQ(StrH(kStream), ref.h / 4.1868);
    EXPECT_DOUBLE_EQ(StrS(kStream), ref.s / 4.1868);
    EXPECT_DOUBLE_EQ(StrV(kStream), ref.v * 1000);
    EXPECT_DOUBLE_EQ(StrGD(kStream), ref.density / 1000);
    EXPECT_DOUBLE_EQ(StrMw(kStream), ref.molar_mass);
    EXPECT_DOUBLE_EQ(getWm(kStream), 2 / 3.6);
    EXPECT_DOUBLE_EQ(getPatm(), 1.01325);
    EXPECT_NEAR(PfPF(kStream, 20, 0, 1, 1), ref.bubble_t - 273.15, 1e-9);

    std::vector<double> t(50), p(50);
    const int n = PELine(kStream, 2, t.data(), p.data(), 50);
    ASSERT_GT(n, 3);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(t[static_cast<size_t>(i)], ref.line_t[static_cast<size_t>(i)] - 273.15, 1e-9);
        EXPECT_DOUBLE_EQ(p[static_cast<size_t>(i)], ref.line_p[static_cast<size_t>(i)] / 1e5);
    }
    const std::vector<double> f = fugacities(kStream, 1, 250 - 273.15, 50, composition(kStream, 0));
    for (size_t i = 0; i < f.size(); ++i) EXPECT_NEAR(f[i], ref.fugacity[i] / 1e5, 1e-12 * ref.fugacity[i]);

    // A range is checked after the conversion and shown in the selected
    // unit; an estimate of 0 still means the default.
    setErrFlag(0);
    EXPECT_EQ(setOp(kStream, -250, 1), -1);
    EXPECT_STREQ(ErrMsg(), "setOp: t = -250 C is out of range (-223.15 to 2726.85 C)");
    setErrFlag(0);
    EXPECT_NEAR(HPF(kStream, 50, ref.h / 4.1868, 0), 250 - 273.15, 1e-6) << ErrMsg();
}

TEST(Units, MessagesShowValuesAndRangesInTheSelectedUnits) {
    define(kStream, natural_gas);
    char minus_kelvin[] = "-K";  // a user unit of negative scale: its range turns round
    const Selected selected({{temperature, 1}, {pressure, 2}, {molar_enthalpy, 1}, {molar_volume, 1}, {molar_flow, 2}});
    struct Case {
        std::function<double()> call;
        const char* message;
    } cases[] = {
        {[] { return setOp(kStream, -300, 5); }, "setOp: t = -300 C is out of range (-223.15 to 2726.85 C)"},
        {[] { return setOp(kStream, 20, 2e5); }, "setOp: p = 200000 bar is out of range (1e-8 to 10000 bar)"},
        {[] { return HPF(kStream, 5, 0, 4000); },
         "HPF: et = 4000 C is out of range (-223.15 to 2726.85 C, or 0 or less for 26.85 C)"},
        {[] { return HTF(kStream, 20, 0, 2e5); },
         "HTF: ep = 200000 bar is out of range (1e-8 to 10000 bar, or 0 or less for the default)"},
        {[] { return VTF(kStream, 20, -5, 0); }, "VTF: v = -5 cm3/mol is out of range (finite, above 0 cm3/mol)"},
        {[] { return setWm(kStream, -2); }, "setWm: W = -2 mol/s is out of range (finite, 0 or more)"},
        {[] { return setHB(1, 25, 5e8); },
         "setHB: val = 5e8 kcal/kmol is out of range (-2.38846e8 to 2.38846e8 kcal/kmol)"},
        // Ranges that the functions themselves check.
        {[] { return HPFORM(kStream, 40, 1); },
         "HPFORM: t = 40 C is outside the hydrate model's range (-23.15 to 31.85 C)"},
        {[] { return HTFORM(kStream, 2000, 1); },
         "HTFORM: p = 2000 bar is outside the hydrate model's range (0.1 to 1000 bar)"},
        {[] { return setSB(1, 1500, 0); },
         "setSB: t = 1500 C is outside the ideal-gas data of every component (-223.15 to 726.85 C)"},
        {[] { return CompHS(2, -200, -150); },
         "CompHS: t1 = -150 C is outside the range of the solid heat capacity data of ethane, -223.15 to -194.6 C"},
        {[] { return CompHL(1, -120, -70); },
         "methane has no saturated liquid at T = -70 C (critical temperature -82.59 C)"},
        // And the states that other messages name.
        {[] { return PfTF(kStream, 26.85, 1, 1, 5); },
         "there are only 2 points of vapour fraction 1 at T = 26.85 C, not n = 5"},
        {[] { return setOp(kStream, -173.15, 50) == 1 ? StrGH(kStream) : 0.0; },
         "stream 8 has no vapour phase at T = -173.15 C, P = 50 bar"},
        {[&minus_kelvin] {
             setUMC(temperature, UMAU(-1, 0, minus_kelvin, temperature));
             return setOp(kStream, -5, 5);
         },
         "setOp: t = -5 -K is out of range (-3000 to -50 -K)"},
    };
    for (const Case& c : cases) {
        setErrFlag(0);
        const double status = c.call();
        EXPECT_TRUE(std::isnan(status) || status == -1) << c.message;
        EXPECT_STREQ(ErrMsg(), c.message);
    }
}

TEST(Units, UserUnitsJoinAndLeave) {
    setErrFlag(0);
    const Selected selected({});
    char kelvin_hundreds[] = "hK";
    const int hk = UMAU(100, 0, kelvin_hundreds, temperature);
    EXPECT_EQ(hk, 4);
    EXPECT_EQ(getUMN(temperature), 5);
    EXPECT_STREQ(getUMS(temperature, hk), "hK");
    EXPECT_DOUBLE_EQ(UMCR(3, temperature, hk), 300);
    ASSERT_EQ(setUMC(temperature, hk), 0);
    EXPECT_STREQ(getSUMS(temperature), "hK");
    define(kStream, natural_gas);
    ASSERT_EQ(setOp(kStream, 2.5, 50e5), 2) << ErrMsg();
    EXPECT_DOUBLE_EQ(getT(kStream), 2.5);

    EXPECT_EQ(UMAU(100, 0, kelvin_hundreds, temperature), -1);
    EXPECT_NE(std::string(ErrMsg()).find("already has a unit \"hK\""), std::string::npos) << ErrMsg();
    setErrFlag(0);

    // Removing the user units selects the reference unit again.
    EXPECT_EQ(UMRAU(temperature), 0);
    EXPECT_EQ(getUMN(temperature), 4);
    EXPECT_EQ(getUMC(temperature), 0);
    EXPECT_DOUBLE_EQ(getT(kStream), 250);
}

}  // namespace
}  // namespace thl::tests
