// calvex's commands end to end: run in-process through the real bridge
// module, which finds the test property library as it would in dist/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bridge/Manager.h"
#include "cli/commands.h"
#include "cli/manager_bridge.h"
#include "host/text.h"
#include "platform/api.h"
#include "tests/support/bridge_folder.h"
#include "tests/support/test_library.h"

namespace {

using namespace calvex_test;
namespace fs = std::filesystem;

const std::string kBits = std::to_string(sizeof(void*) * 8);

std::string Utf8(const fs::path& path) { return Host::ToUtf8(path.wstring()); }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The host description of a catalogue entry: "[PARAMETERS] DESCRIPTION".
std::string Description(const CalvexProperties::tagFUNCTIONINFO& entry) {
    std::string text = "[";
    text.append(entry.lpstrParameters).append("] ").append(entry.lpstrDescription);
    return text;
}

// Just enough JSON for the output of `functions --json`: arrays, objects,
// strings with the escapes calvex writes, and unsigned integers.
struct Json {
    std::string text;  // a string, or a number's digits
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    const Json& operator[](const std::string& key) const {
        for (const auto& [name, value] : members)
            if (name == key) return value;
        throw std::runtime_error("no key " + key);
    }
    std::vector<int> Numbers() const {
        std::vector<int> numbers;
        for (const Json& item : items) numbers.push_back(std::stoi(item.text));
        return numbers;
    }
};

class JsonReader {
public:
    explicit JsonReader(std::string text) : text_(std::move(text)) {}

    Json Document() {
        Json value = Value();
        Skip();
        if (at_ != text_.size()) Fail("trailing text");
        return value;
    }

private:
    void Skip() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n')) ++at_;
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(what + " at offset " + std::to_string(at_));
    }
    void Expect(char c) {
        Skip();
        if (at_ >= text_.size() || text_[at_] != c) Fail(std::string("expected ") + c);
        ++at_;
    }
    bool Next(char c) {
        Skip();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    std::string String() {
        Expect('"');
        std::string out;
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c == '\\') {
                if (at_ >= text_.size()) Fail("unterminated escape");
                char escaped = text_[at_++];
                const std::string from = "\"\\bfnrt", to = "\"\\\b\f\n\r\t";
                std::size_t k = from.find(escaped);
                if (k == std::string::npos) Fail("unknown escape");
                c = to[k];
            }
            out += c;
        }
        Expect('"');
        return out;
    }
    Json Value() {
        Json value;
        Skip();
        if (Next('[')) {
            if (Next(']')) return value;
            do value.items.push_back(Value());
            while (Next(','));
            Expect(']');
        } else if (Next('{')) {
            if (Next('}')) return value;
            do {
                std::string key = String();
                Expect(':');
                value.members.emplace_back(key, Value());
            } while (Next(','));
            Expect('}');
        } else if (at_ < text_.size() && text_[at_] == '"') {
            value.text = String();
        } else {
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') value.text += text_[at_++];
            if (value.text.empty()) Fail("unexpected character");
        }
        return value;
    }

    std::string text_;
    std::size_t at_ = 0;
};

void ExpectContains(const std::string& text, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) EXPECT_NE(text.find(part), std::string::npos) << part << "\nin:\n" << text;
}

struct Result {
    int status;
    std::string out, err;
};

class Calvex : public ::testing::Test {
protected:
    void SetUp() override {
        CalvexProperties::Manager::FreeResources();
        folders_ = std::make_unique<SearchFolders>();
    }
    void TearDown() override { folders_.reset(); }

    // The test library where the search ends: in the bridge's own folder.
    fs::path PlaceLibrary() const { return folders_->Place(folders_->Bridge(), ThlName(), L"testlib_full"); }

    static Result Run(const std::vector<std::string>& args, const std::string& input = "",
                      std::size_t maxLineBytes = cli::kMaxLineBytes) {
        std::istringstream in(input);
        std::ostringstream out, err;
        cli::Console console{in, out, err, false, maxLineBytes};
        cli::ManagerBridge bridge;
        int status = cli::RunCalvex(args, bridge, console);
        return {status, out.str(), err.str()};
    }

    std::unique_ptr<SearchFolders> folders_;
};

TEST_F(Calvex, FunctionsListsTheCatalogueInOrderWithDescriptions) {
    PlaceLibrary();
    Result result = Run({"functions"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const auto& entries = CalvexProperties::FunctionList();
    std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 244u);
    ASSERT_EQ(entries.size(), 244u);
    const std::size_t column = lines.front().find('[');
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(lines[k]);
        const std::string name = entries[k]->lpstrName;
        EXPECT_EQ(lines[k].substr(0, name.size()), name);
        EXPECT_EQ(lines[k].find_first_not_of(' ', name.size()), column);  // one column for all descriptions
        // The description, then the reference units where the function has any.
        const std::string description = Description(*entries[k]);
        EXPECT_EQ(lines[k].substr(column, description.size()), description);
        const std::string rest = lines[k].substr(column + description.size());
        EXPECT_TRUE(rest.empty() || rest.starts_with(" | units: ")) << rest;
    }
    EXPECT_EQ(lines.front().substr(0, 9), "mc_setOp ");
    EXPECT_EQ(lines.front().substr(column),
              "[stream, t, p] performs an isothermal flash and sets operating conditions | units: t K, p Pa");
    const auto line = [&](const std::string& name) {
        for (const std::string& text : lines)
            if (text.starts_with(name + " ")) return text.substr(column);
        return std::string();
    };
    EXPECT_EQ(line("mc_getT"), "[stream] returns the temperature (at operating conditions) | units: result K");
    EXPECT_EQ(line("mc_HPF"),
              "[stream, p, h, et] solves the flash operation (enthalpy basis) and returns final temperature"
              " | units: p Pa, h kJ/kmol, et K; result K");
    EXPECT_EQ(line("mc_CompN"), "[code] returns the relevant component name");
    EXPECT_EQ(lines.back().substr(0, 10), "mc_StrVvd ");
}

TEST_F(Calvex, FunctionsAsJson) {
    PlaceLibrary();
    Result result = Run({"functions", "--json"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    Json list = JsonReader(result.out).Document();
    const auto& entries = CalvexProperties::FunctionList();
    ASSERT_EQ(list.items.size(), 244u);
    for (std::size_t k = 0; k < list.items.size(); ++k) {
        const Json& function = list.items[k];
        SCOPED_TRACE(entries[k]->lpstrName);
        ASSERT_EQ(function.members.size(), 7u);
        EXPECT_EQ(function["name"].text, entries[k]->lpstrName);
        EXPECT_EQ(function["description"].text, Description(*entries[k]));
        EXPECT_EQ(function["arguments"].items.size(), entries[k]->nArgs);
        for (const Json& argument : function["arguments"].items) {
            EXPECT_EQ(argument.members.size(), 2u);
            EXPECT_FALSE(argument["name"].text.empty());
        }
        EXPECT_EQ(function["termType"].text, "3");
        EXPECT_EQ(function["functionSections"].text, "0");
    }
    EXPECT_EQ(list.items.front()["name"].text, "mc_setOp");
    EXPECT_EQ(list.items.back()["name"].text, "mc_StrVvd");
    for (const Json& function : list.items) {
        std::vector<std::string> names, kinds;
        for (const Json& argument : function["arguments"].items) {
            names.push_back(argument["name"].text);
            kinds.push_back(argument["kind"].text);
        }
        if (function["name"].text == "mc_UMAU") {
            EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "name", "UM"}));
            EXPECT_EQ(kinds, (std::vector<std::string>{"number", "number", "text", "number"}));
        }
        if (function["name"].text == "mc_putN") {
            EXPECT_EQ(kinds, (std::vector<std::string>{"number", "text"}));
        }
        if (function["name"].text == "mc_StrFvd") {
            EXPECT_EQ(kinds.back(), "number");
            EXPECT_EQ(kinds[kinds.size() - 2], "matrix");
        }
        if (function["name"].text == "mc_setOp") {
            EXPECT_EQ(names, (std::vector<std::string>{"stream", "t", "p"}));
            EXPECT_EQ(function["argumentUnits"].text, "t K, p Pa");
            EXPECT_EQ(function["resultUnit"].text, "");
        }
        if (function["name"].text == "mc_getT") {
            EXPECT_EQ(function["resultUnit"].text, "K");
        }
    }
}

TEST_F(Calvex, EvalRunsAllExpressionsInOneSessionOfTheLibrary) {
    fs::path thl = PlaceLibrary();
    // Held open, the library keeps its state across the bridge's load and
    // unload: results chosen now, and the calls of the whole run.
    TestLibrary lib(thl.wstring());
    lib.setTextResult("CompN", "methane");
    lib.setDoubleResult("getT", 351.5);
    Result result = Run({"eval", "mc_putN(3, \"feed\")", "mc_CompN(3)", "mc_setOp(1, 2)", "mc_getT(3) + 1i"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
              "0\n"
              "\"methane\"\n"
              "error: no function mc_setOp with 2 argument(s)\n"
              "351.5+1i\n");
    ASSERT_EQ(lib.callCount(), 3);
    const TestlibCall& put = *lib.call(0);
    EXPECT_STREQ(put.name, "putN");
    EXPECT_EQ(put.args[0].i, 3);
    EXPECT_STREQ(put.args[1].text, "feed");
    EXPECT_STREQ(lib.call(1)->name, "CompN");
    EXPECT_EQ(lib.call(1)->args[0].i, 3);
    EXPECT_STREQ(lib.call(2)->name, "getT");
}

TEST_F(Calvex, RunReportsAFailingLineAndGoesOn) {
    fs::path thl = PlaceLibrary();
    TestLibrary lib(thl.wstring());
    const fs::path sheet = folders_->Bridge() / "flash.calvex";
    {
        std::ofstream file(sheet, std::ios::binary);
        file << "# a flash of stream 1\n"
                "t := 300\n"
                "\n"
                "p := 101325 * 2\n"
                "mc_setOp(1, t)\n"
                "mc_setOp(1, t, p)\n"
                "mc_putN(1, t)\n"
                "t + 0.5\n";
    }
    Result result = Run({"run", Utf8(sheet)});
    fs::remove(sheet);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "0\n300.5\n");
    const std::vector<std::string> errors = Lines(result.err);
    ASSERT_EQ(errors.size(), 2u) << result.err;
    EXPECT_EQ(errors[0], Utf8(sheet) + ":5: error: no function mc_setOp with 2 argument(s)");
    EXPECT_EQ(errors[1], Utf8(sheet) + ":7: error: var[1] is not a string.");
    // The variables reached the library.
    ASSERT_EQ(lib.callCount(), 1);
    EXPECT_STREQ(lib.LastCall().name, "setOp");
    EXPECT_EQ(lib.LastCall().args[0].i, 1);
    EXPECT_EQ(lib.LastCall().args[1].d, 300.0);
    EXPECT_EQ(lib.LastCall().args[2].d, 202650.0);
}

TEST_F(Calvex, InfoForALoadedLibrary) {
    fs::path thl = PlaceLibrary();
    Result result = Run({"info"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const std::string& out = result.out;
    const std::string bridgeModule = Host::ToUtf8(CalvexProperties::Manager::ExecAssembly());
    ExpectContains(out, {
                            "bridge module:  " + bridgeModule + "\n",
                            "\nlibraries:      1\nfunctions:      244\nerror messages: 3\n",
                            "] Library loaded: " + Utf8(thl) + " (" + kBits + "-bit, 244 function(s) found)\n",
                            "diagnosis:\n  " + Utf8(thl) +
                                " was loaded: it exports 244 of the worksheet functions.\n"
                                "  244 function(s) registered.\n",
                        });
}

// The three directories the search names, as calvex states them.
std::string SearchedDirectories() {
    const std::string own = Host::ToUtf8(CalvexProperties::Manager::AssemblyDirectory());
    if (CALVEX_WINDOWS)
        return "thl.dll and thlx.dll in C:\\Program Files\\Calvex\\LIB\\64, C:\\Program Files\\Calvex\\LIB\\32 and " +
               own + ".";
    return "thl.so and thlx.so in /opt/calvex/lib/64, /opt/calvex/lib/32 and " + own + ".";
}

TEST_F(Calvex, InfoForASkippedLibrary) {
    fs::path wrong = folders_->Place(folders_->Fixed(0), ThlName(), L"testlib_other_arch");
    Result result = Run({"info"});
    EXPECT_EQ(result.status, 0);
    const std::string& out = result.out;
    ExpectContains(
        out, {
                 "\nlibraries:      0\nfunctions:      0\n",
                 "] Library skipped: " + Utf8(wrong) + "\n",
                 "diagnosis:\n  " + Utf8(wrong) + " was skipped: it is built for another processor than this " + kBits +
                     "-bit process.\n"
                     "  No function was registered: no property library built for this " +
                     kBits + "-bit process was found; the search looked for " + SearchedDirectories() + "\n",
             });
}

TEST_F(Calvex, InfoWithoutAnyLibrary) {
    Result result = Run({"info"});
    EXPECT_EQ(result.status, 0);
    const std::string& out = result.out;
    ExpectContains(out, {
                            "\nlibraries:      0\nfunctions:      0\n",
                            "\nlog:            0 line(s)\ndiagnosis:\n"
                            "  No function was registered: no property library was found; the search looked for " +
                                SearchedDirectories() + "\n",
                        });
    // And the other commands point there.
    Result functions = Run({"functions"});
    EXPECT_EQ(functions.status, 0);
    EXPECT_EQ(functions.out, "");
    EXPECT_NE(functions.err.find("'calvex info' says why"), std::string::npos) << functions.err;
}

TEST_F(Calvex, ExitStatus) {
    PlaceLibrary();
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
    };
    const Case cases[] = {
        {{"eval", "mc_getT(1)", "2 * 3i"}, "", 0},
        {{"run", "-"}, "x := mc_getT(1)\nx + 1\n", 0},
        {{"functions"}, "", 0},
        {{"info"}, "", 0},
        {{"--version"}, "", 0},
        {{"eval", "mc_getT(1)", "mc_getT()"}, "", 1},
        {{"eval", "1 +"}, "", 1},
        {{"run", "-"}, "y\n", 1},
        {{"run", "no such file.calvex"}, "", 1},
        {{"run", "-"}, "mc_getT(1)\n" + std::string(100, '1') + "\n", 1},  // a line too long
        {{"run", Utf8(folders_->Bridge())}, "", 2},
        {{"frobnicate"}, "", 2},
        {{"--frobnicate"}, "", 2},
        {{}, "", 2},
        {{"eval"}, "", 2},
        {{"functions", "--xml"}, "", 2},
    };
    for (const Case& c : cases) {
        Result result = Run(c.args, c.input, 64);
        EXPECT_EQ(result.status, c.status) << testing::PrintToString(c.args) << "\n" << result.out << result.err;
        // A failure always says so; a success has nothing to say on stderr.
        EXPECT_EQ(result.err.empty() && result.out.find("error: ") == std::string::npos, c.status == 0)
            << testing::PrintToString(c.args);
    }
}

// Arguments are UTF-8; only the bridge turns texts into the ANSI code page,
// and back. Run under Wine with the locale's page in CALVEX_EXPECT_CODEPAGE.
TEST_F(Calvex, NonAsciiTextsInTheCodePage) {
    const char* page = std::getenv("CALVEX_EXPECT_CODEPAGE");
    if (page == nullptr) GTEST_SKIP() << "needs a known ANSI code page";
    struct Case {
        std::string page, utf8, ansi;
    };
    const Case cases[] = {
        {"1252", "caf\xC3\xA9", "caf\xE9"},
        {"1251", "\xD0\xBC\xD0\xB5\xD1\x82\xD0\xB0\xD0\xBD", "\xEC\xE5\xF2\xE0\xED"},  // "метан"
    };
    fs::path thl = PlaceLibrary();
    TestLibrary lib(thl.wstring());
    bool tried = false;
    for (const Case& c : cases) {
        if (c.page != page) continue;
        tried = true;
        lib.reset();
        lib.setTextResult("CompN", c.ansi.c_str());
        Result result = Run({"eval", "mc_putN(1, \"" + c.utf8 + "\")", "mc_CompN(1)"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "0\n\"" + c.utf8 + "\"\n");
        ASSERT_EQ(lib.callCount(), 2);
        EXPECT_STREQ(lib.call(0)->name, "putN");
        EXPECT_EQ(std::string(lib.call(0)->args[1].text), c.ansi);
    }
    EXPECT_TRUE(tried) << "no case for code page " << page;
}

}  // namespace
