// Surface tension of a two-phase stream (parachor method) and of a pure
// component at saturation. The published references are in the validation
// table; these tests cover the behaviour and the failures.
#include <string>

#include "propertylib/tests/test_streams.h"

namespace thl::tests {
namespace {

std::string message() { return ErrMsg(); }

// Methane-propane at 250 K: the interface weakens as the pressure brings the
// phases together, and there is none once the stream is one phase.
TEST(SurfaceTension, VanishesAsThePhasesMerge) {
    setErrFlag(0);
    define(1, methane_propane);
    double previous = 1;
    for (double p : {1e6, 3e6, 5e6, 7e6}) {
        const double sigma = EStrST(1, 250, p);
        ASSERT_EQ(getErrFlag(), 0) << message();
        EXPECT_GT(sigma, 0) << p;
        EXPECT_LT(sigma, previous) << p;
        previous = sigma;
    }
    EXPECT_LT(previous, 0.2 * EStrST(1, 250, 1e6));
    EXPECT_TRUE(std::isnan(EStrST(1, 250, 9e6)));
    setErrFlag(0);
}

// Every component has a parachor: published, or from a reference surface
// tension on the model's densities (hydrogen, water and the heavier ones).
TEST(SurfaceTension, EveryComponentHasAParachor) {
    for (int code = 1; code <= getFCNr(); ++code) {
        if (code == 11 || code == 12) continue;
        setErrFlag(0);
        // With nitrogen and n-decane: two phases at 300 K and 10 bar. Water,
        // methanol and the glycols would form a third with n-decane, and are
        // liquid enough alone.
        const bool polar = code == 19 || code == 20 || code == 56 || code == 57 || code == 58;
        define(1, polar ? Mixture{{code, 12}, {0.5, 0.5}} : Mixture{{code, 12, 11}, {0.3, 0.4, 0.3}});
        const double sigma = EStrST(1, 300, 10e5);
        EXPECT_EQ(getErrFlag(), 0) << CompN(code) << ": " << message();
        EXPECT_GT(sigma, 0.005) << CompN(code);
        EXPECT_LT(sigma, 0.08) << CompN(code);
    }
    setErrFlag(0);
}

TEST(SurfaceTension, FailuresSayWhy) {
    define(2, methane_propane);
    initS(3);
    define(3, methane_propane);  // defined, never flashed
    const struct {
        const char* what;
        double (*call)();
        const char* text;
    } cases[] = {
        {"one phase", [] { return EStrST(2, 300, 1e5); }, "EStrST: stream 2 has one phase at T = 300 K"},
        {"one phase after setOp", [] { return setOp(2, 300, 1e5), StrST(2); }, "StrST: stream 2 has one phase"},
        {"no flash", [] { return StrST(3); }, "stream 3 has no flash result"},
        {"unknown code", [] { return CompST(0, 300); }, "component code 0 is not in the table"},
        {"unknown code above", [] { return CompST(getFCNr() + 1, 300); }, "is not in the table"},
        {"above Tc", [] { return CompST(1, 200); }, "CompST: methane has no liquid at T = 200 K"},
        {"at Tc", [] { return CompST(17, CompTc(17)); }, "at or above its critical temperature"},
        {"water above Tc", [] { return CompST(19, 700); }, "CompST: water has no liquid"},
        {"temperature", [] { return CompST(8, 0); }, "CompST: t = 0 K is out of range"},
    };
    for (const auto& c : cases) {
        setErrFlag(0);
        expect_failure_saying(c.call(), c.text, c.what);
    }
    setErrFlag(0);
}

}  // namespace
}  // namespace thl::tests
