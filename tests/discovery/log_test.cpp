#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "bridge/Manager.h"
#include "tests/support/bridge_folder.h"

namespace {

using namespace CalvexProperties;
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class Log : public ::testing::Test {
protected:
    void SetUp() override { fs::remove_all(fs::path(Manager::LogFile())); }
    void TearDown() override { fs::remove_all(fs::path(Manager::LogFile())); }
};

TEST_F(Log, LiesBesideTheBridgeUnderItsName) {
    const std::wstring module =
        CALVEX_WINDOWS ? (sizeof(void*) == 8 ? L"calvex64.dll" : L"calvex32.dll") : L"calvex64.so";
    EXPECT_EQ(Manager::AssemblyFileName(), module);
    EXPECT_EQ(fs::path(Manager::ExecAssembly()), fs::path(Manager::AssemblyDirectory()) / module);
    EXPECT_EQ(fs::path(Manager::LogFile()),
              fs::path(Manager::AssemblyDirectory()) / (module.substr(0, module.find(L'.')) + L".log"));
}

TEST_F(Log, WritesTimeStampedLinesWithOneByteOrderMark) {
    Manager::LogInfo(L"x");
    Manager::LogError(L"value {0}", {std::int32_t{5}});
    Manager::LogInfo(L"{0} and {1}", {std::wstring(L"\u00e9"), std::wstring(L"{1}")});
    const std::string eol = CALVEX_WINDOWS ? "\r\n" : "\n";
    const std::string stamp = R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d )";
    std::regex expected("\xEF\xBB\xBF" + stamp + R"(\[INFO \] x)" + eol + stamp + R"(\[ERROR\] value 5)" + eol + stamp +
                        "\\[INFO \\] \xC3\xA9 and \\{1\\}" + eol);
    std::string bytes = ReadBytes(Manager::LogFile());
    EXPECT_TRUE(std::regex_match(bytes, expected)) << bytes;
}

TEST_F(Log, AFormatWithoutItsValuesRaises) {
    EXPECT_THROW(Manager::LogInfo(L"{0} {1}", {std::int32_t{1}}), Host::MathException);
    EXPECT_THROW(Manager::LogError(L"{0}", {}), Host::MathException);
    EXPECT_FALSE(fs::exists(fs::path(Manager::LogFile())));
}

TEST_F(Log, AFileThatCannotBeWrittenIsSkippedSilently) {
    // A folder in the log file's place: every write fails.
    fs::create_directory(fs::path(Manager::LogFile()));
    Manager::LogInfo(L"lost");
    Manager::LogError(L"lost {0}", {std::int32_t{1}});
    EXPECT_TRUE(fs::is_directory(fs::path(Manager::LogFile())));
}

}  // namespace
