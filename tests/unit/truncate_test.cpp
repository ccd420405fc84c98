#include "bridge/truncate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(TruncateToInt32, TruncatesTowardZeroAndSaturates) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int expected;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {-0.0, 0},
        {2147483647.0, 2147483647},
        {2147483648.0, 2147483647},  // 2^31
        {-2147483648.0, -2147483647 - 1},
        {-2147483649.0, -2147483647 - 1},  // -2^31 - 1
        {1e300, 2147483647},
        {inf, 2147483647},
        {-inf, -2147483647 - 1},
        {std::nan(""), -2147483647 - 1},
        {-std::nan(""), -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(CalvexProperties::TruncateToInt32(c.value), c.expected) << c.value;
}

}  // namespace
