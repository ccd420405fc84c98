// The pure solids: the equations of state against their sources' published
// check values, the exports' entropy path against the published heat
// capacity, and the failures. Densities and heat capacities through the
// exports are rows of the validation table.
#include <cmath>
#include <functional>
#include <string>

#include "propertylib/data/solid_heat_capacity.h"
#include "propertylib/solids/solid_state.h"
#include "propertylib/tests/test_streams.h"

namespace thl::tests {
namespace {

struct CheckValue {
    const char* what;
    solids::SolidState (*model)(double t, double p);
    double t, p;
    double solids::SolidState::*field;
    double published;
};

using S = solids::SolidState;

// IAPWS R10-06(2009), Table 6 (per kg); Jäger and Span (2012), Table 5 (per mol).
const CheckValue check_values[] = {
    {"ice g", solids::ice_ih, 273.16, 611.657, &S::g, 0.611784135},
    {"ice g", solids::ice_ih, 273.152519, 101325, &S::g, 0.10134274069e3},
    {"ice g", solids::ice_ih, 100, 100e6, &S::g, -0.222296513088e6},
    {"ice v", solids::ice_ih, 273.16, 611.657, &S::v, 0.109085812737e-2},
    {"ice v", solids::ice_ih, 273.152519, 101325, &S::v, 0.109084388214e-2},
    {"ice v", solids::ice_ih, 100, 100e6, &S::v, 0.106193389260e-2},
    {"ice cp", solids::ice_ih, 273.16, 611.657, &S::cp, 0.209678431622e4},
    {"ice cp", solids::ice_ih, 273.152519, 101325, &S::cp, 0.209671391024e4},
    {"ice cp", solids::ice_ih, 100, 100e6, &S::cp, 0.866333195517e3},
    {"ice kappa_t", solids::ice_ih, 273.16, 611.657, &S::kappa_t, 0.117793449348e-9},
    {"ice kappa_t", solids::ice_ih, 273.152519, 101325, &S::kappa_t, 0.117785291765e-9},
    {"ice kappa_t", solids::ice_ih, 100, 100e6, &S::kappa_t, 0.886880048115e-10},
    {"dry ice g", solids::dry_ice, 216.592, 0.51795e6, &S::g, -1.447007522e3},
    {"dry ice g", solids::dry_ice, 100, 100e6, &S::g, -2.961795962e3},
    {"dry ice v", solids::dry_ice, 216.592, 0.51795e6, &S::v, 2.848595255e-5},
    {"dry ice v", solids::dry_ice, 100, 100e6, &S::v, 2.614596591e-5},
    {"dry ice s", solids::dry_ice, 216.592, 0.51795e6, &S::s, -1.803247012e1},
    {"dry ice s", solids::dry_ice, 100, 100e6, &S::s, -5.623154438e1},
    {"dry ice cp", solids::dry_ice, 216.592, 0.51795e6, &S::cp, 5.913420271e1},
    {"dry ice cp", solids::dry_ice, 100, 100e6, &S::cp, 3.911045710e1},
    {"dry ice alpha", solids::dry_ice, 216.592, 0.51795e6, &S::alpha, 8.127788321e-4},
    {"dry ice alpha", solids::dry_ice, 100, 100e6, &S::alpha, 3.843376525e-4},
    {"dry ice kappa_t", solids::dry_ice, 216.592, 0.51795e6, &S::kappa_t, 2.813585169e-10},
    {"dry ice kappa_t", solids::dry_ice, 100, 100e6, &S::kappa_t, 1.149061787e-10},
};

TEST(Solids, EquationsOfStateReproduceThePublishedCheckValues) {
    for (const CheckValue& c : check_values) {
        const double value = c.model(c.t, c.p).*c.field;
        // The published values carry 10 to 12 digits.
        EXPECT_NEAR(value / c.published, 1, 2e-9) << c.what << " at " << c.t << " K, " << c.p << " Pa";
    }
}

// T dS/dT is the heat capacity: the entropy change over a small step against
// the published cp (at 101325 Pa for ice; at 0.51795 MPa for dry ice, which
// the library's 101325 Pa moves by 0.018 %).
TEST(Solids, EntropyChangeFollowsThePublishedHeatCapacity) {
    struct Case {
        int code;
        double t, cp, tolerance;  // K, kJ/(kmol K)
    } cases[] = {
        {19, 273.152519, 2096.71391024 * 18.015268 / 1000, 1e-5},
        {17, 216.592, 59.13420271, 5e-4},
    };
    for (const Case& c : cases) {
        setErrFlag(0);
        const double dt = 1e-3;
        EXPECT_NEAR(CompSS(c.code, c.t - dt, c.t) * (c.t - dt / 2) / dt / c.cp, 1, c.tolerance) << c.code;
        EXPECT_EQ(getErrFlag(), 0) << ErrMsg();
    }
}

// Components with heat-capacity data only: the integrals of the data's
// polynomial, by mpmath's numerical quadrature at 30 digits (toluene run by
// hand; the others over each component's whole range by
// tests/reference/solid_heat_capacity_integrals.py, on the ChemSep
// coefficients as read from the databank).
TEST(Solids, HeatCapacityDataIntegrateToTheEnthalpyAndEntropyChanges) {
    struct Case {
        int code;
        double t0, t1, h, s;  // K, kJ/kmol, kJ/(kmol K)
    } cases[] = {
        {24, 100, 178.18, 5873.92299712, 42.6885738681},  // toluene up to its melting point
        {24, 50, 150, 6234.37041667, 65.1824224926},      // toluene
        {1, 50, 90.67, 1560.65555562, 22.5291748367},     // methane
        {2, 50, 78.55, 1228.64044065, 19.0720745082},     // ethane
        {3, 50, 84, 1469.43015421, 21.9807810211},        // propane
        {4, 50, 130.16, 4943.96955069, 55.198330729},     // n-butane
        {5, 77, 107, 1807.1943373, 19.6300056314},        // isobutane
        {6, 50, 134.6, 5848.17900174, 64.4035882932},     // n-pentane
        {7, 50, 113.25, 4219.81538587, 52.2031504728},    // isopentane, up to its melting point
        {8, 50, 177.83, 11331.6995174, 102.199429686},    // n-hexane
        {9, 50, 182.57, 13434.9596077, 118.755597217},    // n-heptane
        {10, 50, 216.37, 19994.3859145, 155.797654907},   // n-octane
        {11, 50, 243.5, 29641.5857196, 210.273540327},    // n-decane
        {12, 50, 63, 574.563080995, 10.1909702771},       // nitrogen
        {16, 50, 62, 622.077889728, 11.0754097941},       // carbon monoxide
        {18, 50, 130, 2903.67798133, 31.8517573203},      // hydrogen sulfide
        {20, 50, 157.35, 4712.74956941, 46.5607068836},   // methanol
        {21, 50, 103.97, 2651.36373223, 34.1611960024},   // ethylene
        {22, 50, 87.89, 1826.52795751, 26.5262384597},    // propylene
        {23, 50, 278.68, 16936.9512622, 107.365609573},   // benzene, up to its melting point
    };
    for (const Case& c : cases) {
        setErrFlag(0);
        EXPECT_NEAR(CompHS(c.code, c.t0, c.t1) / c.h, 1, 1e-10) << c.t0 << " to " << c.t1 << " K";
        EXPECT_NEAR(CompSS(c.code, c.t0, c.t1) / c.s, 1, 1e-10) << c.t0 << " to " << c.t1 << " K";
        EXPECT_EQ(getErrFlag(), 0) << ErrMsg();
    }
}

// The solid data's melting points and CompMp's are two transcriptions of the
// same databank field.
TEST(Solids, HeatCapacityDataEndAtTheComponentMeltingPoint) {
    for (const data::SolidHeatCapacity& row : data::solid_heat_capacities) {
        setErrFlag(0);
        EXPECT_EQ(CompMp(row.code), row.melting_point) << CompN(row.code);
        EXPECT_EQ(getErrFlag(), 0) << ErrMsg();
    }
}

TEST(Solids, FailuresNameTheExportAndWhatIsWrong) {
    constexpr int kStream = 4;
    define(kStream, methane_water);
    struct Case {
        std::function<double()> call;
        std::string message;
    } cases[] = {
        {[] { return CompHS(15, 50, 60); }, "CompHS: no solid data for hydrogen"},
        {[] { return CompSS(13, 50, 54); }, "CompSS: no solid data for oxygen"},
        {[] { return CompSD(14, 80); }, "CompSD: no solid data for argon"},
        {[] { return CompSD(1, 80); }, "CompSD: no solid density data for methane"},
        {[] { return CompSC(23, 250); }, "CompSC: no solid thermal conductivity data for benzene"},
        {[] { return CompHS(2, 60, 85); },
         "CompHS: t1 = 85 K is outside the range of the solid heat capacity data of ethane, 50 to 78.55 K"},
        {[] { return CompSS(5, 60, 100); },
         "CompSS: t0 = 60 K is outside the range of the solid heat capacity data of isobutane, 77 to 107 K"},
        {[] { return CompSS(19, 250, 280); },
         "CompSS: t1 = 280 K is outside the range of ice Ih (IAPWS R10-06), 50 to 273.16 K"},
        {[] { return CompSD(17, 250); },
         "CompSD: t = 250 K is outside the range of solid carbon dioxide (Jäger and Span 2012), 100 to 216.592 K"},
        {[] { return CompHS(17, 90, 200); },
         "CompHS: t0 = 90 K is outside the range of solid carbon dioxide (Jäger and Span 2012), 100 to 216.592 K"},
        {[] { return CompSC(17, 150); }, "CompSC: no solid thermal conductivity data for carbon dioxide"},
        {[] { return CompSC(24, 150); }, "CompSC: no solid thermal conductivity data for toluene"},
        {[] { return CompSD(24, 150); }, "CompSD: no solid density data for toluene"},
        {[] { return CompHS(24, 100, 200); },
         "CompHS: t1 = 200 K is outside the range of the solid heat capacity data of toluene, 50 to 178.18 K"},
        {[] { return CompSC(19, 150); },
         "CompSC: t = 150 K is outside the range of the ice thermal conductivity correlation, 200 to 273.16 K"},
        {[] { return CompSD(19, 20); }, "CompSD: t = 20 K is out of range (50 to 3000 K)"},
        {[] { return StrSH(kStream); }, "stream 4 has no flash result: call setOp first"},
        {[] { return setOp(kStream, 300, 1e5), StrSH(kStream); }, "StrSH: no solid phase in the result of stream 4"},
        {[] { return StrSSH(kStream); }, "StrSSH: no solid phase"},
        {[] { return StrSCp(kStream); }, "StrSCp: no solid phase"},
        {[] { return StrSS(kStream); }, "StrSS: no solid phase"},
        {[] { return StrSSS(kStream); }, "StrSSS: no solid phase"},
    };
    for (const Case& c : cases) {
        setErrFlag(0);
        EXPECT_TRUE(std::isnan(c.call())) << c.message;
        EXPECT_EQ(getErrFlag(), 1) << c.message;
        EXPECT_EQ(std::string(ErrMsg()).rfind(as_returned(c.message), 0), 0u) << ErrMsg();
    }
    setErrFlag(0);
}

}  // namespace
}  // namespace thl::tests
