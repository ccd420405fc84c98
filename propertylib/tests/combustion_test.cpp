// Heating value and flammability limits of a stream's feed composition: the
// use of the combustion table (its units, the sum over the feed, Le
// Chatelier's rule). The table's data themselves are checked against
// independent values in the validation table (Moran and Shapiro's heating
// values from formation enthalpies).
#include "propertylib/data/combustion.h"

#include <cstdio>
#include <fstream>
#include <iterator>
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
        if (row.gross[3] == 0 || std::isnan(row.lower_limit)) continue;
        SCOPED_TRACE(CompN(row.code));
        define(1, {{row.code}, {1.0}});
        EXPECT_DOUBLE_EQ(StrHC(1), 1000 * row.gross[3]);  // 25 C
        EXPECT_DOUBLE_EQ(StrFML(1), row.lower_limit);     // 1 / (1 / L) by Le Chatelier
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

// Gross and net values of a table of gases at each combustion temperature,
// against ISO 6976:2016's sums by tests/reference/iso6976_calorific_values.py
// (its component values as transcribed in NeqSim): the default is the gross
// value at 25 C, bit 2 of setOM the net value, bits 8, 4 and 16 0, 15 and 20 C.
TEST(Combustion, GrossAndNetValuesAtEachCombustionTemperature) {
    const struct {
        const char* gas;
        Mixture mixture;
        double gross[4], net[4];  // kJ/kmol at 0, 15, 20, 25 C
    } gases[] = {
        {"lean",
         {{1, 2, 12, 17}, {0.95, 0.03, 0.01, 0.01}},
         {895204.5, 893798.7, 893340.1, 892871.7},
         {805527.14, 805381.01, 805338.32, 805285.83}},
        {"rich",
         natural_gas,
         {1264518.7, 1262709.1, 1262117.2, 1261517.1},
         {1150056.14, 1149854.36, 1149793.32, 1149724.08}},
        {"hydrogen-rich",
         {{1, 15, 16, 17}, {0.6, 0.3, 0.05, 0.05}},
         {635881.0, 634896.5, 634574.5, 634246.0},
         {568285.0, 568250.0, 568241.5, 568226.5}},
        {"sour",
         {{1, 18, 17}, {0.85, 0.10, 0.05}},
         {815276.0, 814021.5, 813611.5, 813194.0},
         {734160.8, 734045.7, 734011.9, 733970.6}},
    };
    const int temperature_bits[4] = {8, 4, 16, 0};
    setErrFlag(0);
    for (const auto& g : gases) {
        SCOPED_TRACE(g.gas);
        define(1, g.mixture);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            ASSERT_EQ(setOM(1, temperature_bits[k]), 0);
            EXPECT_NEAR(StrHC(1), g.gross[k], 1e-6);
            ASSERT_EQ(setOM(1, temperature_bits[k] | 2), 0);
            EXPECT_NEAR(StrHC(1), g.net[k], 1e-6);
            EXPECT_NEAR(EStrHC(1, 300, 1e5), g.net[k], 1e-6);  // the flash leaves the choice alone
        }
    }
    EXPECT_EQ(getErrFlag(), 0) << message();
}

// Gross minus net is the condensation of the water the combustion forms: per
// mole of that water, the latent heat of water at the combustion temperature
// from the steam tables (IAPWS-95 as tabulated by Y. A. Cengel, M. A. Boles,
// Thermodynamics: An Engineering Approach, Table A-4: 2500.9, 2465.4, 2453.5
// and 2441.7 kJ/kg at 0.01, 15, 20 and 25 C, times 18.01528 g/mol). The
// standard's ideal-gas vaporisation is within 0.06 % of the saturated one.
TEST(Combustion, GrossMinusNetIsTheLatentHeatOfTheWaterFormed) {
    const double latent[4] = {2500.9 * 18.01528, 2465.4 * 18.01528, 2453.5 * 18.01528, 2441.7 * 18.01528};
    const int temperature_bits[4] = {8, 4, 16, 0};
    const struct {
        int code;
        double water;  // mol of water formed per mol burnt, from the molecular formula
    } fuels[] = {{1, 2},  {2, 3},  {3, 4},  {4, 5},  {11, 11}, {15, 1},
                 {16, 0}, {18, 1}, {20, 2}, {23, 3}, {50, 1},  {54, 1.5}};
    setErrFlag(0);
    for (const auto& f : fuels) {
        SCOPED_TRACE(CompN(f.code));
        define(1, {{f.code}, {1.0}});
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            ASSERT_EQ(setOM(1, temperature_bits[k]), 0);
            const double gross = StrHC(1);
            ASSERT_EQ(setOM(1, temperature_bits[k] | 2), 0);
            const double difference = gross - StrHC(1);
            EXPECT_NEAR(difference, f.water * latent[k], 1e-3 * f.water * latent[k]);
        }
    }
    EXPECT_EQ(getErrFlag(), 0) << message();
}

// The option bits travel with the stream through an archive, and an archive
// holding two combustion temperatures is refused on its line.
TEST(Combustion, TheChoiceSurvivesAnArchive) {
    setErrFlag(0);
    define(1, natural_gas);
    ASSERT_EQ(setOM(1, 2 | 16), 0);
    const double net20 = StrHC(1);
    const std::string path = ::testing::TempDir() + "calorific.thl";
    ASSERT_EQ(AFSave(const_cast<char*>(path.c_str())), 0) << message();
    ASSERT_EQ(initS(1), 0);
    ASSERT_EQ(AFOpen(const_cast<char*>(path.c_str())), 0) << message();
    EXPECT_EQ(getOM(1), 18);
    EXPECT_EQ(StrHC(1), net20);
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t at = text.find("options 18\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 10, "options 12");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(AFOpen(const_cast<char*>(path.c_str())), -1);
    EXPECT_NE(message().find("option 12 sets more than one combustion temperature"), std::string::npos) << message();
    setErrFlag(0);
    std::remove(path.c_str());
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
