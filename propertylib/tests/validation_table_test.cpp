// The model against published reference data: every row of
// validation_table.inc within its tolerance. THL_PRINT_VALIDATION_TABLE=1
// prints the rows as the README's Markdown table.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "propertylib/tests/test_streams.h"

namespace thl::tests {
namespace {

enum class Property { psat, rho_liq, hvap };

struct Row {
    Property property;
    const char* name;
    int code;
    double t, reference, tolerance;
    const char* source;
};

const Row rows[] = {
#define VALIDATION_ROW(property, code, t, reference, tolerance, source) \
    {Property::property, #property, code, t, reference, tolerance, source},
#include "propertylib/tests/validation_table.inc"
#undef VALIDATION_ROW
};

double library_value(const Row& row) {
    switch (row.property) {
        case Property::psat:
            return CompVP(row.code, row.t);
        case Property::rho_liq:
            return CompLD(row.code, row.t);
        case Property::hvap:
            return CompHV(row.code, row.t);
    }
    return 0;
}

TEST(Validation, PublishedReferenceDataWithinTolerance) {
    setErrFlag(0);
    const bool print = std::getenv("THL_PRINT_VALIDATION_TABLE") != nullptr;
    if (print)
        std::printf(
            "| Property | Component | T (K) | Library | Reference | Deviation | Tolerance | Source |\n"
            "|---|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " of " + CompN(row.code) + " at " + std::to_string(row.t) + " K");
        const double value = library_value(row);
        ASSERT_EQ(getErrFlag(), 0) << ErrMsg();
        const double deviation = value / row.reference - 1;
        EXPECT_LE(std::fabs(deviation), row.tolerance) << value << " against " << row.reference;
        if (print)
            std::printf("| %s | %s | %g | %.5g | %.5g | %+.1f %% | %g %% | %s |\n", row.name, CompN(row.code), row.t,
                        value, row.reference, 100 * deviation, 100 * row.tolerance, row.source);
    }
}

}  // namespace
}  // namespace thl::tests
