#include "bridge/format.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using CalvexProperties::FormatArg;
using CalvexProperties::FormatText;

namespace {

TEST(FormatText, FillsPlaceholders) {
    struct Case {
        const wchar_t* format;
        std::vector<FormatArg> args;
        const wchar_t* expected;
    };
    const platform::LocalTime time{2024, 12, 17, 10, 34, 56};
    const Case cases[] = {
        {L"plain", {}, L"plain"},
        {L"{0} and {1}", {std::wstring(L"a"), std::int32_t{5}}, L"a and 5"},
        {L"{1}{0}{1}", {std::int32_t{1}, std::int32_t{2}}, L"212"},
        {L"{0:X}", {std::int32_t{-1}}, L"FFFFFFFF"},
        {L"{0:X}", {std::uint32_t{13}}, L"D"},
        {L"{0:X}", {std::int32_t{0}}, L"0"},
        {L"{0:X}", {std::uint32_t{0x10000u}}, L"10000"},
        {L"{0:X}", {std::int64_t{-2}}, L"FFFFFFFFFFFFFFFE"},
        {L"[{0:D}]", {std::int32_t{2}}, L"[2]"},
        {L"{0:D}", {std::int32_t{-7}}, L"-7"},
        {L"{0:dd.MM.yyyy HH:mm:ss}", {time}, L"17.12.2024 10:34:56"},
        {L"{0:dd.MM.yyyy HH:mm:ss}", {platform::LocalTime{2025, 1, 2, 3, 4, 5}}, L"02.01.2025 03:04:05"},
        {L"{{0}} {0}", {std::wstring(L"x")}, L"{0} x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatText(c.format, c.args), c.expected) << c.format;
    }
}

TEST(FormatText, RefusesPlaceholdersWithoutValues) {
    const std::vector<FormatArg> one = {std::int32_t{5}};
    for (const wchar_t* format : {L"{1}", L"{0} {1}", L"{", L"{x}", L"}", L"{0:Q}", L"{}"}) {
        EXPECT_THROW(FormatText(format, one), std::invalid_argument) << format;
    }
    try {
        FormatText(L"{3}", one);
        FAIL();
    } catch (const std::invalid_argument& failure) {
        EXPECT_NE(std::string(failure.what()).find("{3}"), std::string::npos);
    }
}

}  // namespace
