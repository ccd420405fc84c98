#include <cstring>
#include <set>

#include "tests/support/catalogue_fixture.h"

namespace {

using namespace CalvexProperties;
using namespace calvex_test;

const tagFUNCTIONINFO& Entry(const char* name) {
    for (const tagFUNCTIONINFO* entry : FunctionList())
        if (std::strcmp(entry->lpstrName, name) == 0) return *entry;
    throw std::runtime_error(std::string("no entry ") + name);
}

std::vector<std::uint32_t> ArgumentTypes(const char* name) {
    const tagFUNCTIONINFO& entry = Entry(name);
    return std::vector<std::uint32_t>(entry.argType, entry.argType + entry.nArgs);
}

TEST(Catalogue, EntriesAreCompleteAndConsistent) {
    const auto& list = FunctionList();
    ASSERT_EQ(list.size(), 244u);
    EXPECT_STREQ(list[0]->lpstrName, "mc_setOp");
    EXPECT_STREQ(list[232]->lpstrName, "mc_setOM");
    EXPECT_STREQ(list[243]->lpstrName, "mc_StrVvd");
    std::set<std::string> names;
    for (const tagFUNCTIONINFO* entry : list) {
        SCOPED_TRACE(entry->lpstrName);
        EXPECT_EQ(std::string(entry->lpstrName).substr(0, 3), "mc_");
        EXPECT_TRUE(names.insert(entry->lpstrName).second) << "duplicate";
        ASSERT_TRUE(entry->nArgs >= 1 && entry->nArgs <= 7);
        for (std::uint32_t i = entry->nArgs; i < 10; ++i) EXPECT_EQ(entry->argType[i], 0u);
        // The parameter text names one argument per comma, or is the dash.
        std::string parameters = entry->lpstrParameters;
        std::size_t commas = static_cast<std::size_t>(std::count(parameters.begin(), parameters.end(), ','));
        if (parameters == "\xE2\x80\x93") {
            EXPECT_EQ(entry->nArgs, 1u);
            EXPECT_EQ(entry->argType[0], TYPE_MCSTRING);
        } else {
            EXPECT_EQ(entry->nArgs, commas + 1);
        }
        std::string description = entry->lpstrDescription;
        ASSERT_FALSE(description.empty());
        EXPECT_LE(description.size(), 200u);
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(description[0])));
        EXPECT_NE(description.back(), '.');
        for (char c : description) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
        EXPECT_NE(entry->lpBindingSlot, nullptr);
    }
}

TEST(Catalogue, TypesOfTheSpecialEntries) {
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(ArgumentTypes("mc_UMAU"), (V{1, 1, 8, 1}));
    EXPECT_EQ(ArgumentTypes("mc_putN"), (V{1, 8}));
    EXPECT_EQ(ArgumentTypes("mc_AFOpen"), V{8});
    EXPECT_EQ(ArgumentTypes("mc_AFSave"), V{8});
    EXPECT_EQ(ArgumentTypes("mc_getPNr"), V{8});
    EXPECT_EQ(ArgumentTypes("mc_DCOL"), (V{2, 2, 2, 2, 2, 2, 1}));
    EXPECT_EQ(ArgumentTypes("mc_StrFvd"), (V{1, 1, 1, 1, 2, 1}));
    EXPECT_EQ(Entry("mc_StrHv").returnType, TYPE_COMPLEXSCALAR);
    EXPECT_EQ(Entry("mc_StrFv").returnType, TYPE_COMPLEXARRAY);
    EXPECT_EQ(Entry("mc_StrHvd").returnType, TYPE_COMPLEXARRAY);
    EXPECT_EQ(Entry("mc_CompN").returnType, TYPE_MCSTRING);
    EXPECT_EQ(Entry("mc_PIPE").nArgs, 7u);
    EXPECT_STREQ(Entry("mc_StrGV").lpstrDescription, "returns thecalculated gas viscosity (at operating conditions)");
    EXPECT_STREQ(Entry("mc_StrCBp").lpstrDescription, "returns the cricodenBar pressure");
}

class Registered : public CatalogueFixture {};

TEST_F(Registered, TheHostSeesEveryEntryWithItsPrefixedDescription) {
    ASSERT_EQ(Manager::TermInfos.size(), 244u);
    for (std::size_t k = 0; k < 244; ++k) {
        const tagFUNCTIONINFO& entry = *FunctionList()[k];
        const Host::TermInfo& info = Manager::TermInfos[k];
        EXPECT_EQ(info.Name, Host::FromUtf8(entry.lpstrName));
        EXPECT_EQ(info.Description,
                  L"[" + Host::FromUtf8(entry.lpstrParameters) + L"] " + Host::FromUtf8(entry.lpstrDescription));
        EXPECT_EQ(Manager::Functions[k].lpstrName, entry.lpstrName);
    }
    EXPECT_EQ(Manager::TermInfos[0].Description,
              L"[stream, t, p] performs an isothermal flash and sets operating conditions");
}

}  // namespace
