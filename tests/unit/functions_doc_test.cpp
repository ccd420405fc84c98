// docs/functions.md is generated from the catalogue itself; this keeps it in
// step. Run with CALVEX_UPDATE_DOCS=1 to write it anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "bridge/Manager.h"

namespace {

using namespace CalvexProperties;

const char* Kind(std::uint32_t code) {
    switch (code) {
        case TYPE_COMPLEXSCALAR:
            return "number";
        case TYPE_COMPLEXARRAY:
            return "matrix";
        case TYPE_MCSTRING:
            return "text";
        default:
            return "?";
    }
}

// The reference library's units, by function name without "mc_".
const std::map<std::string, std::pair<const char*, const char*>>& ReferenceUnits() {
    static const std::map<std::string, std::pair<const char*, const char*>> units = {
#define THL_FUNCTION_UNITS(name, arguments, result) {#name, {arguments, result}},
#include "propertylib/function_units.def"
#undef THL_FUNCTION_UNITS
    };
    return units;
}

// mc_DCOL's matrices, which the table's columns cannot describe.
constexpr const char* kColumnMatrices = R"md(
## The staged column: `mc_DCOL`'s matrices

`mc_DCOL(vec1c, stages, feeds, sides, specs, flows, ncc)` hands a whole column to the property library's
solver. Stages are numbered from the top: stage 1 is the condenser, if any, and stage nstages the reboiler,
if any. Its unit columns above are the reference units of the reference library: K, Pa, kW and kmol/h in
every matrix, whatever `mc_setUMC` selected for a stream, since the unit selection converts single
arguments and results, not whole profiles. `examples/debutaniser.calvex` is a worked column.

`vec1c`, 8 rows and 1 column, one control a row:

| row | control |
|---|---|
| 1 | control0: 0 or 1, two phases (2, three phases, is refused by the reference library) |
| 2 | nstages: the number of stages, at most 200 |
| 3 | control2: the condenser, 0 none, 1 total, 2 partial |
| 4 | control3: the reboiler, 0 none, 1 kettle |
| 5 | control4: the iteration limit, 0 for 100 |
| 6 | nfeeds: the number of rows of `feeds`, 1 to 5 |
| 7 | nsides: the number of rows of `sides`, 0 to 5 |
| 8 | nspecs: the number of rows of `specs`, 0 to 2 |

`stages`, nstages rows of 4 columns, row s for stage s: the temperature estimate in K (0: the solver's own),
the pressure in Pa, the Murphree vapour efficiency (above 0 to 1, 0 meaning 1) and the heat added in kW
(negative for cooling; ignored where a specification sets the duty).

`feeds`, nfeeds rows of 2 columns: the stage the feed enters and its stream, a defined and flashed stream whose
flow (`mc_setWm`) and state enter as they are. All feeds have one component list, of `ncc` components.

`sides`, nsides rows of 4 columns, one draw a row: the stage, the phase drawn (1 vapour, 2 liquid), the
product stream, and the rate in kmol/h; a rate of -1 on stage 1 or stage nstages takes the whole top or
bottom product (phase 2 on stage 1 with a total condenser: the distillate).

`specs`, nspecs rows of 4 columns, one specification a row: its code, its stage, its component (counted from 1
in the feeds' order) and its value. The codes: 1 reflux ratio, 2 top product rate (kmol/h), 3 bottoms rate
(kmol/h), 4 boil-up ratio, 5 mole fraction of a component in the top (stage 1) or bottom (stage nstages)
product, 6 recovery of a component in a product, 7 temperature of a stage (K).

`flows`, nstages rows of 2 x ncc columns (3 x ncc for three phases), row s for stage s: the vapour
component flows leaving the stage upward, then the liquid ones leaving it downward, in kmol/h; estimates, all 0
for the solver's own.

`ncc`: the feeds' component count, which sizes `flows` and the result.

The result, nstages rows of 2 x ncc + 2 columns, row s for stage s: the solved vapour component flows, the
liquid component flows, and the temperature in K; the last column holds the duties that the specifications
set, in kW, in its first nspecs rows (the condenser's first when there is a condenser, then the reboiler's),
and 0 below them. With a total condenser the vapour flows of row 1 are the distillate, which leaves as liquid.
A failed column returns its status as the library does: the temperatures and duties are nan, the error flag is
up and `mc_ErrMsg` says why.
)md";

std::string FunctionsDocument() {
    std::ostringstream out;
    out << "# Worksheet functions\n\n"
        << "Generated from the catalogue (`catalogue/catalogue.def` and the array sources); do not edit by hand.\n"
        << "Each function exists in the host when the loaded property library exports its name without \"mc_\".\n"
        << "Functions whose parameters read \"\xE2\x80\x93\" take one text argument, which is ignored.\n"
        << "The two unit columns are those of the reference property library (`propertylib/function_units.def`);\n"
        << "an empty one means no unit: codes, positions, counts, statuses and texts.\n\n"
        << "| # | name | parameters | argument kinds | result | description | units of arguments | unit of result |\n"
        << "|---|---|---|---|---|---|---|---|\n";
    int position = 0;
    for (const tagFUNCTIONINFO* entry : FunctionList()) {
        out << "| " << ++position << " | `" << entry->lpstrName << "` | " << entry->lpstrParameters << " | ";
        for (std::uint32_t i = 0; i < entry->nArgs; ++i) out << (i ? ", " : "") << Kind(entry->argType[i]);
        const auto units = ReferenceUnits().find(std::string(entry->lpstrName).substr(3));
        const bool known = units != ReferenceUnits().end();
        out << " | " << Kind(entry->returnType) << " | " << entry->lpstrDescription << " | "
            << (known ? units->second.first : "?") << " | " << (known ? units->second.second : "?") << " |\n";
    }
    out << kColumnMatrices;
    return out.str();
}

TEST(FunctionsDoc, EveryFunctionHasTheReferenceLibrarysUnits) {
    for (const tagFUNCTIONINFO* entry : FunctionList())
        EXPECT_TRUE(ReferenceUnits().count(std::string(entry->lpstrName).substr(3)))
            << entry->lpstrName << " has no row in propertylib/function_units.def";
    EXPECT_EQ(ReferenceUnits().size(), FunctionList().size())
        << "function_units.def names a function the catalogue lacks";
}

TEST(FunctionsDoc, IsGeneratedFromTheCurrentCatalogue) {
    if (CALVEX_WINDOWS) GTEST_SKIP() << "checked by the native build";
    const std::string path = std::string(CALVEX_SOURCE_DIR) + "/docs/functions.md";
    const std::string expected = FunctionsDocument();
    if (std::getenv("CALVEX_UPDATE_DOCS") != nullptr) std::ofstream(path, std::ios::binary) << expected;
    std::ifstream in(path, std::ios::binary);
    const std::string actual((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(actual == expected) << path << " is out of date: run CALVEX_UPDATE_DOCS=1 build/native/bin/unit_tests";
}

}  // namespace
