#include "cli/diagnosis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

const cli::LibrarySearch kSearch{{"/a/64", "/a/32", "/dist"}, {"thl.so", "thlx.so"}};

TEST(Diagnosis, SaysWhyInWords) {
    const std::string loaded = "17.12.2024 10:34:56 [INFO ] [Manager::LoadLibrary()] Library loaded: ";
    const std::string skipped = "17.12.2024 10:34:56 [INFO ] [Manager::Initialize()] Library skipped: ";
    const std::string failed = "17.12.2024 10:34:56 [ERROR] [Manager::LoadLibrary()] Library not loaded: ";
    const struct {
        std::vector<std::string> log;
        std::size_t functions;
        std::vector<std::string> expected;
    } cases[] = {
        {{loaded + "/dist/thl.so (64-bit, 244 function(s) found)"},
         244,
         {"/dist/thl.so was loaded: it exports 244 of the worksheet functions.", "244 function(s) registered."}},
        {{skipped + "/a/64/thl.so", loaded + "/dist/thl.so (64-bit, 3 function(s) found)"},
         3,
         {"/a/64/thl.so was skipped: it is built for another processor than this 64-bit process.",
          "/dist/thl.so was loaded: it exports 3 of the worksheet functions.", "3 function(s) registered."}},
        {{},
         0,
         {"No function was registered: no property library was found; the search looked for thl.so and thlx.so "
          "in /a/64, /a/32 and /dist."}},
        {{skipped + "/dist/thl.so"},
         0,
         {"/dist/thl.so was skipped: it is built for another processor than this 64-bit process.",
          "No function was registered: no property library built for this 64-bit process was found; the search "
          "looked for thl.so and thlx.so in /a/64, /a/32 and /dist."}},
        {{failed + "/a/32/thl (x).so (error /a/32/thl (x).so: file too short)"},
         0,
         {"/a/32/thl (x).so could not be loaded: /a/32/thl (x).so: file too short", "No function was registered."}},
        {{loaded + "/dist/thlx.so (64-bit, 0 function(s) found)", "unrelated line"},
         0,
         {"/dist/thlx.so was loaded, but it exports none of the worksheet functions.", "No function was registered."}},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::Diagnose(c.log, c.functions, kSearch, 64), c.expected);
}

TEST(Diagnosis, ReadsLogWithoutMarkOrLineEnds) {
    auto path = std::filesystem::temp_directory_path() / "calvex_cli_diagnosis.log";
    {
        std::ofstream file(path, std::ios::binary);
        file << "\xEF\xBB\xBF"
             << "first\r\n"
             << "second \xD0\x96\r\n";
    }
    auto u8 = path.u8string();
    EXPECT_EQ(cli::ReadLogLines(std::string(u8.begin(), u8.end())),
              (std::vector<std::string>{"first", "second \xD0\x96"}));
    std::filesystem::remove(path);
    EXPECT_TRUE(cli::ReadLogLines(std::string(u8.begin(), u8.end())).empty());
}

}  // namespace
