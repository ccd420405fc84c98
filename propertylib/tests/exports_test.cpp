// The exports as a contract: statuses, texts, streams, units and errors.
#include <algorithm>
#include <limits>
#include <string>

#include "propertylib/tests/test_streams.h"

namespace thl::tests {
namespace {

std::string message() { return ErrMsg(); }

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The failure status of an int (-1) or double (NaN) export.
bool failed(double status) { return std::isnan(status) || status == -1; }

bool all_nan(const double* x, int n) {
    return std::all_of(x, x + n, [](double v) { return std::isnan(v); });
}

TEST(Exports, FailuresLeaveAClearMessage) {
    initS(7);
    EXPECT_EQ(setOp(7, 300, 1e5), -1);
    EXPECT_EQ(message(), "stream 7 has no components");
    putCC(7, 1, 1);
    EXPECT_EQ(setOp(7, 300, 1e5), -1);
    EXPECT_EQ(message(), "stream 7 is not defined: call setS after its components");
    EXPECT_EQ(putCC(7, 2, 99), -1);
    EXPECT_EQ(message(), "component code 99 is not in the table (1 to 59)");
    EXPECT_TRUE(std::isnan(getT(8 + 0 * initS(8))));
    EXPECT_EQ(message(), "stream 8 has no flash result: call setOp first");
    EXPECT_EQ(initS(101), -1);
    EXPECT_EQ(message(), "stream 101 is not a stream number (1 to 100)");
    define(9, {{1}, {1}});
    ASSERT_EQ(setOp(9, 300, 1e5), 1);
    EXPECT_TRUE(std::isnan(StrLD(9)));
    EXPECT_EQ(message(), "stream 9 has no liquid phase at T = 300 K, P = 100000 Pa");
    EXPECT_EQ(setOp(9, -5, 1e5), -1);
    EXPECT_EQ(message(), "setOp: t = -5 K is out of range (50 to 3000 K)");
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
    EXPECT_EQ(putBIP(10, 103, 6, 0.5), -1);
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
    EXPECT_EQ(setUMC(2, 6), -1);
    EXPECT_TRUE(std::isnan(UMCR(1, 99, 0)));
    EXPECT_EQ(getPatm(), 101325);
}

// Stream 20 (methane, propane) and the buffers of the table-driven cases below.
constexpr int ranged = 20;
double w[50] = {0.5, 0.5}, out[50], out2[50], out3[50], out4[50];
double rows_block[50][50];
double* rows[50];

struct Refusal {
    const char* message;
    double (*call)();
};

TEST(Exports, InputsOutsideTheirRangesAreRefusedWithTheRange) {
    define(ranged, methane_propane);
    const Refusal cases[] = {
        {"setOp: t = 1e-300 K is out of range (50 to 3000 K)", [] { return double(setOp(ranged, 1e-300, 1e5)); }},
        {"setOp: t = 0.5 K is out of range (50 to 3000 K)", [] { return double(setOp(ranged, 0.5, 1e5)); }},
        {"setOp: t = 1e6 K is out of range (50 to 3000 K)", [] { return double(setOp(ranged, 1e6, 1e5)); }},
        {"setOp: t = nan K is out of range (50 to 3000 K)", [] { return double(setOp(ranged, nan, 1e5)); }},
        {"setOp: p = 1e300 Pa is out of range (0.001 to 1e9 Pa)", [] { return double(setOp(ranged, 300, 1e300)); }},
        {"setOp: p = 0 Pa is out of range (0.001 to 1e9 Pa)", [] { return double(setOp(ranged, 300, 0)); }},
        {"EStrH: p = -inf Pa is out of range (0.001 to 1e9 Pa)", [] { return EStrH(ranged, 300, -inf); }},
        {"EStrPf: t = 3000.5 K is out of range (50 to 3000 K)", [] { return EStrPf(ranged, 1, 3000.5, 1e5); }},
        {"HPF: p = 2e9 Pa is out of range (0.001 to 1e9 Pa)", [] { return HPF(ranged, 2e9, 0, 0); }},
        {"HPF: h = inf kJ/kmol is out of range (finite numbers)", [] { return HPF(ranged, 1e5, inf, 0); }},
        {"HPF: et = 1e6 K is out of range (50 to 3000 K, or 0 or less for 300 K)",
         [] { return HPF(ranged, 1e5, 0, 1e6); }},
        {"SPF: s = nan kJ/(kmol K) is out of range (finite numbers)", [] { return SPF(ranged, 1e5, nan, 0); }},
        {"PfPF: pf = 1.5 is out of range (0 to 1)", [] { return PfPF(ranged, 1e5, 1.5, 1, 1); }},
        {"PfTF: t = 20 K is out of range (50 to 3000 K)", [] { return PfTF(ranged, 20, 0, 1, 1); }},
        {"LfPF: lf = -0.1 is out of range (0 to 1)", [] { return LfPF(ranged, 1e5, -0.1); }},
        {"LfTF: t = 1e-300 K is out of range (50 to 3000 K)", [] { return LfTF(ranged, 1e-300, 0.5); }},
        {"CompSG: t0 = 0 K is out of range (50 to 3000 K)", [] { return CompSG(1, 0, 300); }},
        {"CompHG: t0 = -100 K is out of range (50 to 3000 K)", [] { return CompHG(1, -100, 300); }},
        {"CompHG: t1 = 10000 K is out of range (50 to 3000 K)", [] { return CompHG(1, 300, 1e4); }},
        {"CompVP: t = 1 K is out of range (50 to 3000 K)", [] { return CompVP(1, 1); }},
        {"CompLD: t = 0 K is out of range (50 to 3000 K)", [] { return CompLD(1, 0); }},
        {"putZ: Zi = -1 is out of range (finite, 0 or more)", [] { return double(putZ(ranged, 1, -1)); }},
        {"putZ: Zi = inf is out of range (finite, 0 or more)", [] { return double(putZ(ranged, 1, inf)); }},
        {"setWm: W = nan kmol/h is out of range (finite, 0 or more)", [] { return double(setWm(ranged, nan)); }},
        {"putKji: Kji = 20000 is out of range (-10000 to 10000)", [] { return double(putKji(ranged, 102, 20000)); }},
        {"putBIP: Kji = -1.5 is out of range (-1 to 1)", [] { return double(putBIP(ranged, 102, 0, -1.5)); }},
        {"StrFv: t = 10 K is out of range (50 to 3000 K)", [] { return double(StrFv(ranged, 1, 10, 1e5, w, out)); }},
        {"StrVvd: p = 1e10 Pa is out of range (0.001 to 1e9 Pa)",
         [] { return double(StrVvd(ranged, 1, 300, 1e10, w, out, out2, out3, out4)); }},
        {"StrHv: w(2) = -0.1 is out of range (finite, 0 or more)",
         [] {
             double bad[50] = {0.5, -0.1};
             return double(StrHv(ranged, 1, 300, 1e5, bad, out));
         }},
        {"PFLine: fraction = 2 is out of range (0 to 1)", [] { return double(PFLine(ranged, 1, 2, out, out2, 50)); }},
        {"PELine: maxpt = -1 is out of range (0 or more)", [] { return double(PELine(ranged, 1, out, out2, -1)); }},
        {"UMCR: value = inf is out of range (finite numbers)", [] { return UMCR(inf, 1, 0); }},
    };
    for (const Refusal& c : cases) {
        setErrFlag(0);
        EXPECT_TRUE(failed(c.call())) << c.message;
        EXPECT_EQ(getErrFlag(), 1) << c.message;
        EXPECT_EQ(message(), c.message);
    }
    // The limits themselves are valid.
    setErrFlag(0);
    EXPECT_TRUE(std::isfinite(CompHG(1, 50, 3000)));
    EXPECT_EQ(setOp(ranged, 3000, 1e9), 1);
    EXPECT_EQ(setOp(ranged, 300, 1e-3), 1);
    EXPECT_EQ(StrFv(ranged, 1, 50, 1e-3, w, out), 0);
    EXPECT_EQ(putBIP(ranged, 102, 0, 1), 0);
    EXPECT_EQ(putKji(ranged, 102, -10000), 0);
    EXPECT_EQ(getErrFlag(), 0) << message();
}

// A flash refused for its arguments leaves no result, as a failed flash does.
TEST(Exports, ARefusedFlashLeavesNoResultFromBefore) {
    define(ranged, methane_propane);
    ASSERT_EQ(setOp(ranged, 250, 40e5), 2);
    EXPECT_EQ(setOp(ranged, 250, 1e300), -1);
    EXPECT_TRUE(std::isnan(StrH(ranged)));
    EXPECT_EQ(message(), "stream 20 has no flash result: call setOp first");
}

// Results that overflow are failures, never numbers with the flag down.
TEST(Exports, NoExportReturnsANonFiniteNumberWithTheFlagDown) {
    const Refusal cases[] = {
        {"UMCR: the result is not a finite number", [] { return UMCR(1e308, 2, 2); }},
        {"UMCS: the result is not a finite number", [] { return UMCS(-1e308, 1, 2); }},
    };
    for (const Refusal& c : cases) {
        setErrFlag(0);
        EXPECT_TRUE(std::isnan(c.call())) << c.message;
        EXPECT_EQ(getErrFlag(), 1) << c.message;
        EXPECT_EQ(message(), c.message);
    }
}

// Null buffers, outputs or inputs: the failure status and a message naming
// the buffer; the other buffers get NaN.
TEST(Exports, NullBuffersFailWithTheirName) {
    define(ranged, methane_propane);
    for (int j = 0; j < 50; ++j) rows[j] = rows_block[j];
    const Refusal cases[] = {
        {"StrFv: f is a null pointer", [] { return double(StrFv(ranged, 1, 300, 1e5, w, nullptr)); }},
        {"StrFv: w is a null pointer", [] { return double(StrFv(ranged, 1, 300, 1e5, nullptr, out)); }},
        {"StrFvd: dn is a null pointer",
         [] { return double(StrFvd(ranged, 1, 300, 1e5, w, out, out2, out3, nullptr)); }},
        {"StrFvd: dn row 2 is a null pointer",
         [] {
             double* gap[50] = {rows_block[0], nullptr};
             return double(StrFvd(ranged, 1, 300, 1e5, w, out, out2, out3, gap));
         }},
        {"StrFvd: dt is a null pointer",
         [] { return double(StrFvd(ranged, 1, 300, 1e5, w, out, nullptr, out3, rows)); }},
        {"StrHvd: dn is a null pointer",
         [] { return double(StrHvd(ranged, 1, 300, 1e5, w, out, out2, out3, nullptr)); }},
        {"StrSvd: dp is a null pointer",
         [] { return double(StrSvd(ranged, 1, 300, 1e5, w, out, out2, nullptr, out4)); }},
        {"StrVv: v is a null pointer", [] { return double(StrVv(ranged, 1, 300, 1e5, w, nullptr)); }},
        {"PELine: t is a null pointer", [] { return double(PELine(ranged, 1, nullptr, out2, 50)); }},
        {"PFLine: p is a null pointer", [] { return double(PFLine(ranged, 1, 0.5, out, nullptr, 50)); }},
        {"putN: label is a null pointer", [] { return double(putN(ranged, nullptr)); }},
    };
    for (const Refusal& c : cases) {
        setErrFlag(0);
        std::fill(out, out + 50, 0.0);
        std::fill(out2, out2 + 50, 0.0);
        EXPECT_EQ(c.call(), -1) << c.message;
        EXPECT_EQ(getErrFlag(), 1) << c.message;
        EXPECT_EQ(message(), c.message);
    }
    // The buffers that were given are NaN after the failure.
    std::fill(out, out + 50, 0.0);
    ASSERT_EQ(StrFvd(ranged, 1, 300, 1e5, w, out, nullptr, out3, rows), -1);
    EXPECT_TRUE(all_nan(out, 50) && all_nan(out3, 50) && all_nan(rows[0], 2) && all_nan(rows[1], 2));
}

// On any failure, every output buffer is NaN over the size the contract
// gives it: 50 for vectors, maxpt points for lines, the stream's own nc rows
// of nc for StrFvd's row table (and nothing beyond them).
TEST(Exports, FailuresFillEveryOutputWithNaN) {
    define(ranged, methane_propane);
    for (int j = 0; j < 50; ++j) rows[j] = rows_block[j];
    struct Case {
        const char* name;
        int (*call)();
        int sizes[4];  // of out, out2, out3, out4; 0 = not an output of the call
    } cases[] = {
        {"StrFv bad state", [] { return StrFv(ranged, 3, 300, 1e5, w, out); }, {50}},
        {"StrFv bad t", [] { return StrFv(ranged, 1, 1, 1e5, w, out); }, {50}},
        {"StrFvd", [] { return StrFvd(ranged, 3, 300, 1e5, w, out, out2, out3, rows); }, {50, 50, 50}},
        {"StrHv", [] { return StrHv(ranged, 3, 300, 1e5, w, out); }, {1}},
        {"StrSv", [] { return StrSv(ranged, 1, 300, 0, w, out); }, {1}},
        {"StrVv", [] { return StrVv(ranged + 1, 1, 300, 1e5, w, out); }, {1}},
        {"StrHvd", [] { return StrHvd(ranged, 3, 300, 1e5, w, out, out2, out3, out4); }, {1, 1, 1, 50}},
        {"StrSvd", [] { return StrSvd(ranged, 3, 300, 1e5, w, out, out2, out3, out4); }, {1, 1, 1, 50}},
        {"StrVvd", [] { return StrVvd(ranged, 3, 300, 1e5, w, out, out2, out3, out4); }, {1, 1, 1, 50}},
        {"PELine", [] { return PELine(ranged, 3, out, out2, 50); }, {50, 50}},
        {"PELine maxpt 10", [] { return PELine(ranged, 3, out, out2, 10); }, {10, 10}},
        {"PFLine", [] { return PFLine(ranged, 3, 0.5, out, out2, 50); }, {50, 50}},
    };
    double* buffers[] = {out, out2, out3, out4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        initS(ranged + 1);
        for (double* b : buffers) std::fill(b, b + 50, 7.0);
        for (auto& row : rows_block) std::fill(row, row + 50, 7.0);
        setErrFlag(0);
        EXPECT_EQ(c.call(), -1);
        EXPECT_EQ(getErrFlag(), 1);
        for (int k = 0; k < 4; ++k) {
            EXPECT_TRUE(all_nan(buffers[k], c.sizes[k])) << k;
            EXPECT_TRUE(std::all_of(buffers[k] + c.sizes[k], buffers[k] + 50, [](double v) { return v == 7; })) << k;
        }
    }
    // StrFvd's rows: the stream's two rows of two, nothing else.
    for (auto& row : rows_block) std::fill(row, row + 50, 7.0);
    ASSERT_EQ(StrFvd(ranged, 3, 300, 1e5, w, out, out2, out3, rows), -1);
    EXPECT_TRUE(all_nan(rows_block[0], 2) && all_nan(rows_block[1], 2));
    EXPECT_EQ(rows_block[0][2], 7);
    EXPECT_EQ(rows_block[2][0], 7);
}

// After setErrFlag(0) the flag is down and ErrMsg is "" until the next failure.
TEST(Exports, ResettingTheFlagClearsTheMessage) {
    struct Case {
        const char* message;
        double (*fail)();
    } cases[] = {
        {"stream 101 is not a stream number (1 to 100)", [] { return double(initS(101)); }},
        {"setOp: t = -5 K is out of range (50 to 3000 K)", [] { return double(setOp(1, -5, 1e5)); }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(failed(c.fail()));
        EXPECT_EQ(message(), c.message);
        setErrFlag(0);
        EXPECT_EQ(getErrFlag(), 0);
        EXPECT_EQ(message(), "");
        EXPECT_GE(getCNr(1), 0);  // a success leaves it empty
        EXPECT_EQ(message(), "");
    }
}

// The library's texts reach the caller in its ANSI code page, those it writes
// itself and those it was given alike; a character the page lacks comes in
// its nearest ASCII form. CALVEX_EXPECT_CODEPAGE names the page.
TEST(Exports, MessagesInTheCodePage) {
    const std::string page = expected_code_page();
    struct Expected {
        const char* page;
        std::string jaeger;     // "Jäger" of the solid CO2 equation's name
        std::string unit_name;  // a name in the page's bytes: "ж" or "é"
    };
    const Expected table[] = {
        {"UTF-8", "J\xc3\xa4ger", "\xd0\xb6"},
        {"1252", "J\xe4ger", "\xe9"},
        {"1251", "Jager", "\xe6"},
    };
    const Expected* expected = nullptr;
    for (const Expected& e : table)
        if (page == e.page) expected = &e;
    if (!expected) GTEST_SKIP() << "CALVEX_EXPECT_CODEPAGE names no known page";

    setErrFlag(0);
    EXPECT_TRUE(std::isnan(CompSD(17, 250)));
    EXPECT_NE(message().find("of solid carbon dioxide (" + expected->jaeger + " and Span 2012), 100 to"),
              std::string::npos)
        << message();
    std::string name = expected->unit_name;
    ASSERT_GT(UMAU(2, 0, name.data(), 1), 0) << message();
    EXPECT_EQ(UMAU(3, 0, name.data(), 1), -1);
    EXPECT_EQ(message(), "UMAU: temperature already has a unit \"" + name + "\"");
    EXPECT_EQ(std::string(getUMS(1, getUMN(1) - 1)), name);
    UMRAU(1);
    setErrFlag(0);
}

}  // namespace
}  // namespace thl::tests
