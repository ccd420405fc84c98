// The exports as a contract: statuses, texts, streams, units and errors.
#include <string>

#include "propertylib/tests/test_streams.h"

namespace thl::tests {
namespace {

std::string message() { return ErrMsg(); }

TEST(Exports, UnavailableExportsReturnTheirStatusAndSayWhy) {
    static double buffer[50];
    static int ints[50];
    struct Case {
        const char* name;
        double (*call)();
        bool returns_double;  // NaN; int exports return -1
    } cases[] = {
        {"DCOL",
         [] {
             return double(DCOL(0, 0, 0, buffer, buffer, buffer, buffer, 0, 0, 0, ints, ints, 0, ints, ints, ints,
                                buffer, 0, buffer, ints, ints, ints, buffer, buffer));
         },
         false},
        {"PIPE", [] { return double(PIPE(1, 0, 0.1, 1e-5, 10, 0, 0)); }, false},
        {"StrGV", [] { return StrGV(1); }, true},
        {"EStrLV", [] { return EStrLV(1, 300, 1e5); }, true},
        {"edS", [] { return double(edS(1)); }, false},
        {"AOpen", [] { return double(AOpen()); }, false},
        {"MixF", [] { return double(MixF(1, 2, 3, 1e5, 300)); }, false},
    };
    for (const Case& c : cases) {
        setErrFlag(0);
        const double result = c.call();
        if (c.returns_double)
            EXPECT_TRUE(std::isnan(result)) << c.name;
        else
            EXPECT_EQ(result, -1) << c.name;
        EXPECT_EQ(getErrFlag(), 1);
        EXPECT_EQ(message(), std::string("not available in the reference library: ") + c.name);
    }
    setErrFlag(0);
    EXPECT_EQ(getErrFlag(), 0);
}

TEST(Exports, FailuresLeaveAClearMessage) {
    initS(7);
    EXPECT_EQ(setOp(7, 300, 1e5), -1);
    EXPECT_EQ(message(), "stream 7 has no components");
    putCC(7, 1, 1);
    EXPECT_EQ(setOp(7, 300, 1e5), -1);
    EXPECT_EQ(message(), "stream 7 is not defined: call setS after its components");
    EXPECT_EQ(putCC(7, 2, 99), -1);
    EXPECT_EQ(message(), "component code 99 is not in the table (1 to 24)");
    EXPECT_TRUE(std::isnan(getT(8 + 0 * initS(8))));
    EXPECT_EQ(message(), "stream 8 has no flash result: call setOp first");
    EXPECT_EQ(initS(101), -1);
    EXPECT_EQ(message(), "stream 101 is not a stream number (1 to 100)");
    define(9, {{1}, {1}});
    ASSERT_EQ(setOp(9, 300, 1e5), 1);
    EXPECT_TRUE(std::isnan(StrLD(9)));
    EXPECT_EQ(message(), "stream 9 has no liquid phase at T = 300 K, P = 100000 Pa");
    EXPECT_EQ(setOp(9, -5, 1e5), -1);
    EXPECT_EQ(message(), "flash needs a positive temperature and pressure, got T = -5 K, P = 100000 Pa");
}

TEST(Exports, StreamDefinition) {
    ASSERT_EQ(initS(10), 0);
    EXPECT_EQ(isSDef(10), 0);
    EXPECT_EQ(getCNr(10), 0);
    const int codes[] = {1, 2, 3};
    const double z[] = {2, 1, 1};  // normalised by setS
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(putCC(10, i + 1, codes[i]), 0);
        ASSERT_EQ(putZ(10, i + 1, z[i]), 0);
    }
    EXPECT_EQ(putCC(10, 5, 4), -1);  // positions fill in order
    EXPECT_EQ(putCC(10, 3, 1), -1);  // a component appears once
    ASSERT_EQ(setS(10), 0);
    EXPECT_EQ(isSDef(10), 1);
    EXPECT_EQ(getCNr(10), 3);
    EXPECT_EQ(getMCNr(), 50);
    EXPECT_EQ(getCC(10, 2), 2);
    EXPECT_DOUBLE_EQ(getZ(10, 1), 0.5);
    EXPECT_DOUBLE_EQ(getZ(10, 3), 0.25);
    EXPECT_NEAR(StrMw(10), 0.5 * 16.043 + 0.25 * (30.070 + 44.097), 1e-12);

    char label[] = "feed gas";
    EXPECT_EQ(putN(10, label), 0);
    EXPECT_STREQ(StrN(10), "feed gas");
    EXPECT_EQ(setWm(10, 12.5), 0);
    EXPECT_EQ(getWm(10), 12.5);

    // Binary pairs are 100 i + j; putKji takes k_ij in units of 1e-4.
    EXPECT_EQ(putKji(10, 102, 250), 0);
    EXPECT_DOUBLE_EQ(getKji(10, 201), 0.025);
    EXPECT_EQ(putBIP(10, 103, 0, -0.01), 0);
    EXPECT_EQ(getBIP(10, 301, 0), -0.01);
    EXPECT_EQ(putBIP(10, 103, 1, 0.5), -1);
    EXPECT_TRUE(std::isnan(getKji(10, 101)));
    EXPECT_TRUE(std::isnan(getKji(10, 104)));

    ASSERT_EQ(StrCopy(11, 10), 0);
    EXPECT_EQ(isSDef(11), 1);
    EXPECT_STREQ(StrN(11), "feed gas");
    EXPECT_DOUBLE_EQ(getKji(11, 102), 0.025);
}

TEST(Exports, InteractionParametersChangeTheEquilibrium) {
    define(12, methane_propane);
    ASSERT_EQ(setOp(12, 250, 40e5), 2);
    const double beta = StrPf(12, 1);
    ASSERT_EQ(putBIP(12, 102, 0, 0.1), 0);
    ASSERT_EQ(setOp(12, 250, 40e5), 2) << ErrMsg();
    EXPECT_GT(std::fabs(StrPf(12, 1) - beta), 1e-3);
}

TEST(Exports, UnitsConvertToAndFromTheReference) {
    struct Case {
        int quantity, selection;
        double value, reference;
    } cases[] = {
        {1, 0, 300, 300},       {1, 1, 25, 298.15}, {1, 2, 32, 273.15}, {1, 3, 491.67, 273.15},
        {2, 0, 101325, 101325}, {2, 2, 1, 1e5},     {2, 3, 1, 101325},  {2, 4, 14.6959487755, 101325},
        {3, 1, 1, 4.1868},      {6, 1, 1, 1000},    {8, 1, 1, 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << getUMS(c.quantity, c.selection));
        EXPECT_NEAR(UMCR(c.value, c.quantity, c.selection), c.reference, 1e-9 * c.reference);
        EXPECT_NEAR(UMCS(c.reference, c.quantity, c.selection), c.value, 1e-9 * std::fabs(c.value));
    }
    EXPECT_STREQ(getSUMS(1), "K");
    EXPECT_STREQ(getSUMS(2), "Pa");
    EXPECT_STREQ(getSUMS(3), "kJ/kmol");
    EXPECT_STREQ(getUMS(2, 2), "bar");
    EXPECT_EQ(getUMC(2), 0);
    EXPECT_EQ(getUMN(1), 4);
    EXPECT_EQ(setUMC(2, 0), 0);
    EXPECT_EQ(setUMC(2, 2), -1);
    EXPECT_TRUE(std::isnan(UMCR(1, 99, 0)));
    EXPECT_EQ(getPatm(), 101325);
    EXPECT_EQ(getMDnr(), 1);
    EXPECT_STREQ(getMDN(1), "Peng-Robinson (1976), van der Waals mixing rules");
}

}  // namespace
}  // namespace thl::tests
