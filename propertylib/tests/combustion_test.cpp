// Heating value and flammability limits of a stream's feed composition: the
// use of the combustion table (its units, the sum over the feed, Le
// Chatelier's rule). The table's data themselves are checked against
// independent values in the validation table (Moran and Shapiro's heating
// values from formation enthalpies).
#include "propertylib/data/combustion.h"

#include <string>

#include "propertylib/tests/test_streams.h"

namespace thl::tests {
namespace {

std::string message() { return ErrMsg(); }

// A pure gas gives its row of the table: the heating value in kJ/kmol, the
// limits as mole fractions.
TEST(Combustion, PureGasesGiveTheirRowOfTheTable) {
    setErrFlag(0);
    for (const data::Combustion& row : data::combustion) {
        if (row.gross_heating_value == 0 || std::isnan(row.lower_limit)) continue;
        SCOPED_TRACE(CompN(row.code));
        define(1, {{row.code}, {1.0}});
        EXPECT_DOUBLE_EQ(StrHC(1), 1000 * row.gross_heating_value);
        EXPECT_DOUBLE_EQ(StrFML(1), row.lower_limit);  // 1 / (1 / L) by Le Chatelier
        EXPECT_DOUBLE_EQ(StrFMH(1), row.upper_limit);
    }
    EXPECT_EQ(getErrFlag(), 0) << message();
}

// The natural gas of test_streams.h, against the sums of the published tables
// (ISO 6976:2016 at 25 C, NFPA 497) by tests/reference/combustion_mixtures.py:
// 1261517.1 kJ/kmol, and by Le Chatelier's rule over its hydrocarbons alone
// 0.03565304 and 0.13161181.
TEST(Combustion, NaturalGasByTheTablesAndLeChatelier) {
    setErrFlag(0);
    define(1, natural_gas);
    EXPECT_NEAR(StrHC(1), 1261517.1, 1e-3);
    EXPECT_NEAR(StrFML(1), 0.03565304, 1e-8);
    EXPECT_NEAR(StrFMH(1), 0.13161181, 1e-8);
    EXPECT_EQ(getErrFlag(), 0) << message();
}

// Inerts and water burn to nothing: they dilute the heating value and leave
// the limits, which belong to the combustible part, unchanged.
TEST(Combustion, InertsAndWaterAreNonCombustible) {
    setErrFlag(0);
    define(1, {{1, 3}, {0.6, 0.4}});
    const double lower = StrFML(1), upper = StrFMH(1), heating = StrHC(1);
    define(2, {{1, 3, 12, 17, 19, 14}, {0.6, 0.4, 0.5, 0.3, 0.1, 0.1}});  // the same fuel, half of it inert
    EXPECT_NEAR(StrFML(2), lower, 1e-15);
    EXPECT_NEAR(StrFMH(2), upper, 1e-15);
    EXPECT_NEAR(StrHC(2), heating / 2, 1e-9 * heating);
    define(3, {{12, 17, 19}, {0.5, 0.3, 0.2}});
    EXPECT_EQ(StrHC(3), 0);  // a true value: nothing burns
    EXPECT_EQ(getErrFlag(), 0) << message();
}

// Components from code 25 on, by the same tables and script: methane 0.5,
// isobutene 0.3 and ethylbenzene 0.2 burn to 2176780.0 kJ/kmol; methane 0.5
// with ammonia 0.5 has the limits 0.075 and 0.19534884.
TEST(Combustion, LaterComponentsByTheTables) {
    setErrFlag(0);
    define(1, {{1, 47, 42}, {0.5, 0.3, 0.2}});
    EXPECT_NEAR(StrHC(1), 2176780.0, 1e-6);
    define(2, {{1, 54, 53}, {0.5, 0.5, 0.0}});
    EXPECT_NEAR(StrFML(2), 0.075, 1e-12);
    EXPECT_NEAR(StrFMH(2), 0.19534884, 1e-8);
    EXPECT_EQ(getErrFlag(), 0) << message();
}

TEST(Combustion, FailuresSayWhy) {
    define(3, {{12, 17, 19}, {0.5, 0.3, 0.2}});
    define(5, {{1, 47}, {0.5, 0.5}});  // isobutene: a heating value, no limits in the data
    define(6, {{1, 26}, {0.5, 0.5}});  // n-dodecane: no row
    initS(4);
    const struct {
        const char* what;
        double (*call)();
        const char* text;
    } cases[] = {
        {"no combustible, lower", [] { return StrFML(3); }, "StrFML: stream 3 has no combustible component"},
        {"no combustible, upper", [] { return StrFMH(3); }, "StrFMH: stream 3 has no combustible component"},
        {"no combustible, at T and P", [] { return EStrFML(3, 300, 1e5); }, "EStrFML: stream 3 has no combustible"},
        {"no stream", [] { return StrHC(0); }, "stream 0 is not a stream number"},
        {"no components", [] { return StrHC(4); }, "stream 4 has no components"},
        {"temperature", [] { return EStrHC(3, -1, 1e5); }, "EStrHC: t = -1 K is out of range"},
        {"no limits", [] { return StrFML(5); }, "StrFML: no flammability limits for isobutene in the data"},
        {"no row", [] { return StrHC(6); }, "no combustion data for n-dodecane"},
    };
    for (const auto& c : cases) {
        setErrFlag(0);
        expect_failure_saying(c.call(), c.text, c.what);
    }
    setErrFlag(0);
}

// The EStr forms flash first and leave the result in the stream.
TEST(Combustion, AtTemperatureAndPressureFlashesFirst) {
    setErrFlag(0);
    define(1, methane_propane);
    const double heating = StrHC(1);
    EXPECT_EQ(EStrHC(1, 250, 30e5), heating);
    EXPECT_EQ(getT(1), 250);
    EXPECT_EQ(EStrFMH(1, 300, 1e5), StrFMH(1));
    EXPECT_EQ(getP(1), 1e5);
    EXPECT_EQ(getErrFlag(), 0) << message();
}

}  // namespace
}  // namespace thl::tests
