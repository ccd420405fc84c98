/*
 * Checks what registration leaves in the Manager's lists: the host's description of a function,
 * the entry kept for evaluation, and the error messages. The lists outlive a single test, so the
 * fixture empties them before and after each one, and the tests can then rely on exact sizes and
 * indices.
 */
#include <gtest/gtest.h>

#include "bridge/Manager.h"

namespace {

using namespace CalvexProperties;

// Only its address is needed; these tests register entries and evaluate nothing.
std::intptr_t NoWrapper(void*, void*) { return 0; }

class Registration : public ::testing::Test {
protected:
    void SetUp() override { Manager::FreeResources(); }
    void TearDown() override { Manager::FreeResources(); }
};

// The parameter names move into the description, in brackets before the text, and the narrow
// strings of the entry become wide ones.
TEST_F(Registration, BuildsTheHostRecordFromAnEntry) {
    static tagFUNCTIONINFO setOp{"mc_setOp",
                                 "stream, t, p",
                                 "performs an isothermal flash and sets operating conditions",
                                 &NoWrapper,
                                 TYPE_COMPLEXSCALAR,
                                 3,
                                 {1, 1, 1},
                                 nullptr};
    Manager::CreateUserFunction(&setOp);
    ASSERT_EQ(Manager::TermInfos.size(), 1u);
    ASSERT_EQ(Manager::Functions.size(), 1u);
    const Host::TermInfo& info = Manager::TermInfos[0];
    EXPECT_EQ(info.Name, L"mc_setOp");
    EXPECT_EQ(info.Description, L"[stream, t, p] performs an isothermal flash and sets operating conditions");
    EXPECT_EQ(static_cast<unsigned>(info.Type), 3u);
    EXPECT_EQ(static_cast<unsigned>(info.Sections), 0u);
    EXPECT_TRUE(info.Flag);
    ASSERT_EQ(info.Arguments.size(), 3u);
    for (const auto& argument : info.Arguments) EXPECT_EQ(static_cast<unsigned>(argument.Section), 1u);
    EXPECT_EQ(Manager::Functions[0].lpstrName, setOp.lpstrName);
}

// Argument types 1, 2, 8 and 13 become the host's section values 0x1, 0x400, 0x8 and 0x2000. An
// empty parameter text is shown as [...]. An entry without arguments can be registered, although
// evaluating it is refused.
TEST_F(Registration, MapsEveryArgumentKindAndPrefixesTheDescription) {
    static tagFUNCTIONINFO kinds{"mc_kinds", "", "all kinds", &NoWrapper, 1, 4, {1, 2, 8, 13}, nullptr};
    static tagFUNCTIONINFO none{"mc_none", "\xE2\x80\x93", "no parameters", &NoWrapper, 1, 0, {}, nullptr};
    Manager::CreateUserFunction(&kinds);
    Manager::CreateUserFunction(&none);
    ASSERT_EQ(Manager::TermInfos.size(), 2u);
    const auto& arguments = Manager::TermInfos[0].Arguments;
    const unsigned expected[] = {0x1, 0x400, 0x8, 0x2000};
    ASSERT_EQ(arguments.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<unsigned>(arguments[i].Section), expected[i]);
    EXPECT_EQ(Manager::TermInfos[0].Description, L"[...] all kinds");
    EXPECT_TRUE(Manager::TermInfos[1].Arguments.empty());
    // The en dash arrives as one character, U+2013, whatever the code page.
    EXPECT_EQ(Manager::TermInfos[1].Description, L"[\u2013] no parameters");
}

// The unknown type 14 is the second argument, so the first has already passed when the failure
// occurs. Neither list may keep a partial entry, or one would describe a function the other does
// not hold.
TEST_F(Registration, RefusesAnUnknownArgumentTypeAndAddsNothing) {
    static tagFUNCTIONINFO bad{"mc_bad", "a, b", "bad", &NoWrapper, 1, 2, {1, 14}, nullptr};
    try {
        Manager::CreateUserFunction(&bad);  // raised inside the bridge, caught here
        FAIL();
    } catch (const Host::MathException& failure) {
        EXPECT_EQ(failure.Message(), L"Unknown argument type.");
    }
    EXPECT_TRUE(Manager::TermInfos.empty());
    EXPECT_TRUE(Manager::Functions.empty());
}

// A count of 0 succeeds and adds nothing. Later tables go behind earlier ones: after three
// messages, the first text of the next table sits at index 3, so its codes no longer start at 1.
TEST_F(Registration, ErrorMessageTableAppends) {
    const char* const table[] = {"argument must be real", "insufficient memory", "interrupted"};
    EXPECT_TRUE(Manager::CreateUserErrorMessageTable(0, table));
    EXPECT_TRUE(Manager::ErrorMessages.empty());
    EXPECT_TRUE(Manager::CreateUserErrorMessageTable(3, table));
    EXPECT_TRUE(Manager::CreateUserErrorMessageTable(1, table));
    ASSERT_EQ(Manager::ErrorMessages.size(), 4u);
    EXPECT_EQ(Manager::ErrorMessages[0], L"argument must be real");
    EXPECT_EQ(Manager::ErrorMessages[2], L"interrupted");
    EXPECT_EQ(Manager::ErrorMessages[3], L"argument must be real");
}

}  // namespace
