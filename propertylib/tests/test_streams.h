// Stream definitions shared by the tests, made through the C exports.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "propertylib/exports.h"

namespace thl::tests {

struct Mixture {
    std::vector<int> codes;
    std::vector<double> z;
};

// nitrogen, CO2, methane ... n-decane: a rich natural gas.
inline const Mixture natural_gas = {{12, 17, 1, 2, 3, 4, 6, 8, 9, 11},
                                    {0.01, 0.02, 0.75, 0.08, 0.05, 0.03, 0.02, 0.02, 0.01, 0.01}};
// The same gas with its CO2 counted as methane, for states cold enough to
// freeze CO2 out of natural_gas (100 K).
inline const Mixture natural_gas_without_co2 = {{12, 1, 2, 3, 4, 6, 8, 9, 11},
                                                {0.01, 0.77, 0.08, 0.05, 0.03, 0.02, 0.02, 0.01, 0.01}};
// The README example's natural gas: methane, ethane, propane, n-butane,
// n-pentane, nitrogen, CO2.
inline const Mixture example_natural_gas = {{1, 2, 3, 4, 6, 12, 17}, {0.83, 0.07, 0.04, 0.02, 0.01, 0.015, 0.015}};
inline const Mixture methane_propane = {{1, 3}, {0.6, 0.4}};
inline const Mixture methane_water = {{1, 19}, {0.3, 0.7}};
inline const Mixture co2_butane = {{17, 4}, {0.5, 0.5}};

// The contract's size of every composition and vector buffer.
inline constexpr size_t kVectorSize = 50;

inline void define(int stream, const Mixture& m) {
    ASSERT_EQ(initS(stream), 0);
    for (size_t i = 0; i < m.codes.size(); ++i) {
        ASSERT_EQ(putCC(stream, static_cast<int>(i + 1), m.codes[i]), 0) << ErrMsg();
        ASSERT_EQ(putZ(stream, static_cast<int>(i + 1), m.z[i]), 0) << ErrMsg();
    }
    ASSERT_EQ(setS(stream), 0) << ErrMsg();
}

// Composition of a phase position (0 = feed) after a flash.
inline std::vector<double> composition(int stream, int phase) {
    std::vector<double> x(static_cast<size_t>(getCNr(stream)));
    for (size_t i = 0; i < x.size(); ++i) x[i] = getW(stream, phase, static_cast<int>(i + 1));
    return x;
}

inline std::vector<double> fugacities(int stream, int state, double t, double p, std::vector<double> x) {
    std::vector<double> f(kVectorSize);  // a failure writes NaN over the contract's 50
    EXPECT_EQ(StrFv(stream, state, t, p, x.data(), f.data()), 0) << ErrMsg();
    f.resize(x.size());
    return f;
}

inline constexpr double gas_constant = 8.314462618;  // kJ/(kmol K)

// A double export's failure: NaN, the error flag up and a message that holds
// `text`; `what` names the case in a table.
inline void expect_failure_saying(double value, const std::string& text, const std::string& what = "") {
    EXPECT_TRUE(std::isnan(value)) << what;
    EXPECT_EQ(getErrFlag(), 1) << what;
    EXPECT_NE(std::string(ErrMsg()).find(text), std::string::npos) << what << ": " << ErrMsg();
}

// A text as the exports return it: in the calling thread's ANSI code page.
inline std::string as_returned(const std::string& utf8) {
    return platform::Utf8ToAnsi(utf8, platform::CodePage::Thread);
}

// The ANSI code page the test runs in, as its environment names it
// (CALVEX_EXPECT_CODEPAGE: "UTF-8" natively, "1252" or "1251" under Wine);
// empty when it names none.
inline std::string expected_code_page() {
    const char* page = std::getenv("CALVEX_EXPECT_CODEPAGE");
    return page ? page : "";
}

}  // namespace thl::tests
