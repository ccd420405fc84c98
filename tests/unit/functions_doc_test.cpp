// docs/functions.md is generated from the catalogue itself; this keeps it in
// step. Run with CALVEX_UPDATE_DOCS=1 to write it anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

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

std::string FunctionsDocument() {
    std::ostringstream out;
    out << "# Worksheet functions\n\n"
        << "Generated from the catalogue (`catalogue/catalogue.def` and the array sources); do not edit by hand.\n"
        << "Each function exists in the host when the loaded property library exports its name without \"mc_\".\n"
        << "Functions whose parameters read \"\xE2\x80\x93\" take one text argument, which is ignored.\n\n"
        << "| # | name | parameters | argument kinds | result | description |\n"
        << "|---|---|---|---|---|---|\n";
    int position = 0;
    for (const tagFUNCTIONINFO* entry : FunctionList()) {
        out << "| " << ++position << " | `" << entry->lpstrName << "` | " << entry->lpstrParameters << " | ";
        for (std::uint32_t i = 0; i < entry->nArgs; ++i) out << (i ? ", " : "") << Kind(entry->argType[i]);
        out << " | " << Kind(entry->returnType) << " | " << entry->lpstrDescription << " |\n";
    }
    return out.str();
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
