#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "host/text.h"
#include "platform/api.h"

namespace {

namespace fs = std::filesystem;

fs::path ScratchFile(const char* name) {
    fs::path path = fs::temp_directory_path() / (std::string("calvex-unit-") + name);
    fs::remove(path);
    return path;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Utf8, RoundTripsHostText) {
    const std::wstring texts[] = {L"",       L"abc",       L"\u00e9t\u00e9", L"\u0416\u0438\u0437\u043d\u044c",
                                  L"\u2013", L"\U0001F600"};
    for (const auto& text : texts) EXPECT_EQ(Host::FromUtf8(Host::ToUtf8(text)), text);
    EXPECT_EQ(Host::ToUtf8(L"\u2013"), "\xE2\x80\x93");
    EXPECT_EQ(Host::FromUtf8("a\xFF"
                             "b"),
              L"a\uFFFD"
              L"b");
}

TEST(AnsiText, AsciiPassesBothWays) {
    for (auto page : {platform::CodePage::System, platform::CodePage::Thread}) {
        EXPECT_EQ(platform::EncodeAnsi(L"mc_setOp \"x\"", page), "mc_setOp \"x\"");
        EXPECT_EQ(platform::DecodeAnsi("abc", page), L"abc");
        EXPECT_EQ(platform::EncodeAnsi(L"", page), "");
    }
}

TEST(AnsiText, CharactersTheCodePageLacksBecomeItsDefault) {
    // U+4E00 exists in neither code page 1252, 1251 nor ASCII.
    std::string encoded = platform::EncodeAnsi(L"a\u4E00b", platform::CodePage::Thread);
    if (encoded.size() == 3) {
        EXPECT_EQ(encoded, "a?b");  // single-byte code pages
    }
}

// A library's UTF-8 texts in the ANSI code page: what the page holds as its
// bytes, the rest in its nearest ASCII form. CALVEX_EXPECT_CODEPAGE names the
// page: UTF-8 natively, 1252 under Wine.
TEST(AnsiText, Utf8TextsInTheCodePageOrTheirNearestAscii) {
    const char* page = std::getenv("CALVEX_EXPECT_CODEPAGE");
    if (page == nullptr) GTEST_SKIP() << "needs a known ANSI code page";
    // "Łódź – 25 °C, Ж ß 一"
    const std::string text =
        "\xC5\x81\xC3\xB3"
        "d\xC5\xBA \xE2\x80\x93 25 \xC2\xB0"
        "C, \xD0\x96 \xC3\x9F \xE4\xB8\x80";
    const auto thread = platform::CodePage::Thread;
    if (std::string(page) == "1252") {
        const std::string ansi =
            "L\xF3"
            "dz \x96 25 \xB0"
            "C, ? \xDF ?";
        EXPECT_EQ(platform::Utf8ToAnsi(text, thread), ansi);
        EXPECT_EQ(platform::AnsiToUtf8(ansi, thread),
                  "L\xC3\xB3"
                  "dz \xE2\x80\x93 25 \xC2\xB0"
                  "C, ? \xC3\x9F ?");
    } else if (std::string(page) == "UTF-8") {
        EXPECT_EQ(platform::Utf8ToAnsi(text, thread), text);
        EXPECT_EQ(platform::AnsiToUtf8(text, thread), text);
    }
    EXPECT_EQ(platform::Utf8ToAnsi("plain \"ASCII\"", thread), "plain \"ASCII\"");
}

TEST(Utf8, TellsValidTextFromInvalid) {
    for (const char* valid : {"", "abc", "\xC3\xA9t\xC3\xA9", "\xE2\x80\x93", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD"})
        EXPECT_TRUE(platform::IsUtf8(valid)) << valid;
    // Latin-1, a lone continuation, an overlong '/', a surrogate, a cut sequence.
    for (const char* invalid : {"caf\xE9", "\x80", "\xC0\xAF", "\xED\xA0\x80", "\xE2\x80"})
        EXPECT_FALSE(platform::IsUtf8(invalid)) << invalid;
}

TEST(Files, AppendPutsThePrefixOnlyOnANewOrEmptyFile) {
    fs::path path = ScratchFile("append.txt");
    platform::AppendToFile(path.wstring(), "one\n", "BOM");
    platform::AppendToFile(path.wstring(), "two\n", "BOM");
    EXPECT_EQ(ReadAll(path), "BOMone\ntwo\n");
    std::ofstream(path, std::ios::trunc).close();
    platform::AppendToFile(path.wstring(), "three\n", "BOM");
    EXPECT_EQ(ReadAll(path), "BOMthree\n");
    EXPECT_TRUE(platform::FileExists(path.wstring()));
    platform::DeleteFileIfExists(path.wstring());
    EXPECT_FALSE(platform::FileExists(path.wstring()));
    platform::DeleteFileIfExists(path.wstring());                             // nothing there: no failure
    EXPECT_FALSE(platform::FileExists(fs::temp_directory_path().wstring()));  // a folder is not a file
    EXPECT_THROW(platform::AppendToFile((path / "no" / "such").wstring(), "x", ""), std::runtime_error);
}

TEST(Files, MachineTypeOfAShortFileFailsNamingIt) {
    fs::path path = ScratchFile("short.bin");
    std::ofstream(path, std::ios::binary) << std::string(10, 'x');
    try {
        platform::ReadMachineType(path.wstring());
        FAIL();
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find("short.bin"), std::string::npos) << failure.what();
    }
    EXPECT_THROW(platform::ReadMachineType((path.wstring() + L".missing")), std::runtime_error);
    fs::remove(path);
}

TEST(Environment, ExpandsSetNamesAndKeepsUnsetOnes) {
#if CALVEX_WINDOWS
    _putenv_s("CALVEX_TEST_DIR", "C:\\x");
#else
    setenv("CALVEX_TEST_DIR", "/x", 1);
#endif
    const std::wstring value = CALVEX_WINDOWS ? L"C:\\x" : L"/x";
    EXPECT_EQ(platform::ExpandEnvironmentReferences(L"%CALVEX_TEST_DIR%\\lib"), value + L"\\lib");
    EXPECT_EQ(platform::ExpandEnvironmentReferences(L"%CALVEX_UNSET_NAME%\\lib"), L"%CALVEX_UNSET_NAME%\\lib");
    EXPECT_EQ(platform::ExpandEnvironmentReferences(L"no references"), L"no references");
}

TEST(Time, LocalTimeIsPlausible) {
    platform::LocalTime now = platform::CurrentLocalTime();
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
    EXPECT_TRUE(now.hour >= 0 && now.hour < 24 && now.minute >= 0 && now.minute < 60);
}

}  // namespace
