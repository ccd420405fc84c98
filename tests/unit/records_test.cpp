#include "bridge/records.h"

#include <gtest/gtest.h>

#include "bridge/Manager.h"

namespace {

using namespace CalvexProperties;

std::intptr_t NoWrapper(void*, void*) { return 0; }

TEST(FunctionInfo, CopiesTheEntrysFieldsAndSharesItsTexts) {
    tagFUNCTIONINFO entry{"mc_setOp", "stream, t, p", "performs", &NoWrapper, TYPE_COMPLEXSCALAR,
                          3,          {1, 1, 1},      nullptr};
    // Slots from nArgs on are not copied, whatever they hold.
    entry.argType[3] = 7;
    FunctionInfo info(&entry);
    EXPECT_EQ(info.lpstrName, entry.lpstrName);
    EXPECT_EQ(info.lpstrParameters, entry.lpstrParameters);
    EXPECT_EQ(info.lpstrDescription, entry.lpstrDescription);
    EXPECT_EQ(info.lpfnMyCFunction, &NoWrapper);
    EXPECT_EQ(info.returnType, 1u);
    EXPECT_EQ(info.nArgs, 3u);
    const std::uint32_t expected[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(info.argType[i], expected[i]) << i;

    tagFUNCTIONINFO none{"mc_x", "", "", &NoWrapper, 1, 0, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, nullptr};
    FunctionInfo empty(&none);
    for (std::uint32_t code : empty.argType) EXPECT_EQ(code, 0u);
}

TEST(ErrorCode, SplitsIntoMessageIndexAndArgumentPosition) {
    EXPECT_EQ(ErrorMessageIndex(MakeErrorCode(1, 2)), 1u);
    EXPECT_EQ(ErrorArgumentPosition(MakeErrorCode(1, 2)), 2u);
    EXPECT_EQ(MakeErrorCode(1, 2), 0x20001);
    EXPECT_EQ(ErrorArgumentPosition(MakeErrorCode(3, 0)), 0u);
    EXPECT_EQ(ErrorMessageIndex(-1), 0xFFFFu);
    EXPECT_EQ(ErrorArgumentPosition(-1), 0xFFFFu);
}

TEST(FunctionList, HoldsTheCatalogueInOrder) {
    const auto& list = FunctionList();
    ASSERT_EQ(list.size(), 244u);
    EXPECT_STREQ(list.front()->lpstrName, "mc_setOp");
    EXPECT_STREQ(list[232]->lpstrName, "mc_setOM");
    const char* arrays[] = {"mc_DCOL",   "mc_PELine", "mc_PFLine", "mc_StrFv", "mc_StrFvd", "mc_StrHv",
                            "mc_StrHvd", "mc_StrSv",  "mc_StrSvd", "mc_StrVv", "mc_StrVvd"};
    for (int i = 0; i < 11; ++i) EXPECT_STREQ(list[233 + i]->lpstrName, arrays[i]);
}

}  // namespace
