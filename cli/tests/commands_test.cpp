#include "cli/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <new>
#include <sstream>

#include "host/text.h"

namespace {

using Host::TNumber;

// The whole file, closed again (Windows removes no open file).
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string Utf8Path(const std::filesystem::path& path) {
    auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Manager as the commands see it, with a numbered store standing in for the
// property library's streams: mc_set(k, x), mc_get(k); mc_fail() raises.
class FakeBridge final : public cli::Bridge {
public:
    FakeBridge() {
        using Host::ArgumentInfo;
        using Host::ArgumentSections;
        terms.emplace_back(
            L"mc_set", Host::TermType::Function, L"[k, x] stores \"x\" in k", Host::FunctionSections::Unknown, true,
            std::vector<ArgumentInfo>{ArgumentInfo(ArgumentSections::Number), ArgumentInfo(ArgumentSections::Number)});
        terms.emplace_back(
            L"mc_getText", Host::TermType::Function, L"[...] gives \u00e9t\u00e9", Host::FunctionSections::Unknown,
            true,
            std::vector<ArgumentInfo>{ArgumentInfo(ArgumentSections::Text), ArgumentInfo(ArgumentSections::Matrix)});
        messages = {L"argument must be real", L"insufficient memory", L"interrupted"};
    }

    void Initialize() override {
        ++initialized;
        if (!initializeFailure.empty()) throw Host::MathException(initializeFailure);
    }
    void FreeResources() override {
        ++freed;
        if (!logFile.empty()) std::filesystem::remove(logFile);
        if (!freeFailure.empty()) throw Host::MathException(freeFailure);
    }
    bool NumericEvaluation(const Host::Term& value, const std::vector<TNumber>& args, TNumber& result) override {
        EXPECT_EQ(initialized, freed + 1);  // only between Initialize and FreeResources
        if (value.Text == L"mc_set" && value.ArgsCount == 2) {
            store[args[0].ToComplex().Re.ToDouble()] = args[1].ToComplex().Re.ToDouble();
            result = TNumber(Host::TDouble(0));
            return true;
        }
        if (value.Text == L"mc_get" && value.ArgsCount == 1) {
            result = TNumber(Host::TDouble(store.at(args[0].ToComplex().Re.ToDouble())));
            return true;
        }
        if (value.Text == L"mc_fail") throw Host::MathException(L"argument must be real: [1]");
        // A failed export of a property library: nan, and its flag and message.
        if (value.Text == L"mc_nan" && value.ArgsCount == 1) {
            errorFlag = 1;
            errorMessage = L"code " + std::to_wstring(int(args[0].ToComplex().Re.ToDouble())) + L" is not in the table";
            result = TNumber(Host::TDouble(std::numeric_limits<double>::quiet_NaN()));
            return true;
        }
        if (value.Text == L"mc_getErrFlag" && hasErrorFlag) {
            result = TNumber(Host::TDouble(errorFlag));
            return true;
        }
        if (value.Text == L"mc_ErrMsg" && hasErrorFlag) {
            result = TNumber(Host::TDouble(L"\"" + errorMessage + L"\""));
            return true;
        }
        if (value.Text == L"mc_exhaust") throw std::bad_alloc();
        return false;
    }
    const std::vector<Host::TermInfo>& TermInfos() const override { return terms; }
    const std::vector<std::wstring>& ErrorMessages() const override { return messages; }
    std::size_t LibraryCount() const override { return libraries; }
    std::wstring ModulePath() const override { return L"/dist/calvex64.so"; }
    std::wstring ModuleDirectory() const override { return L"/dist"; }
    std::wstring LogFile() const override { return logFile.empty() ? L"/dist/none.log" : logFile.wstring(); }

    std::vector<Host::TermInfo> terms;
    std::vector<std::wstring> messages;
    std::size_t libraries = 1;
    std::filesystem::path logFile;
    std::wstring initializeFailure, freeFailure;
    std::map<double, double> store;
    bool hasErrorFlag = true;
    double errorFlag = 0;
    std::wstring errorMessage;
    int initialized = 0, freed = 0;
};

struct Result {
    int status;
    std::string out, err;
};

Result Calvex(FakeBridge& bridge, std::vector<std::string> args, const std::string& input = "", bool terminal = false,
              std::size_t maxLineBytes = cli::kMaxLineBytes) {
    std::istringstream in(input);
    std::ostringstream out, err;
    cli::Console console{in, out, err, terminal, maxLineBytes};
    int status = cli::RunCalvex(args, bridge, console);
    return {status, out.str(), err.str()};
}

TEST(Commands, FunctionsListInOrder) {
    FakeBridge bridge;
    Result text = Calvex(bridge, {"functions"});
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out,
              "mc_set      [k, x] stores \"x\" in k\n"
              "mc_getText  [...] gives \xC3\xA9t\xC3\xA9\n");
    EXPECT_EQ(bridge.initialized, 1);
    EXPECT_EQ(bridge.freed, 1);

    Result json = Calvex(bridge, {"functions", "--json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(
        json.out,
        "[\n"
        "  {\"name\": \"mc_set\", \"description\": \"[k, x] stores \\\"x\\\" in k\", \"arguments\": "
        "[{\"name\": \"k\", \"kind\": \"number\"}, {\"name\": \"x\", \"kind\": \"number\"}], \"argumentUnits\": \"\", "
        "\"resultUnit\": \"\", \"termType\": 3, \"functionSections\": 0},\n"
        "  {\"name\": \"mc_getText\", \"description\": \"[...] gives \xC3\xA9t\xC3\xA9\", \"arguments\": "
        "[{\"name\": \"...\", \"kind\": \"text\"}, {\"name\": \"\", \"kind\": \"matrix\"}], \"argumentUnits\": \"\", "
        "\"resultUnit\": \"\", \"termType\": 3, \"functionSections\": 0}\n"
        "]\n");

    bridge.terms.clear();
    Result none = Calvex(bridge, {"functions", "--json"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "[]\n");
    EXPECT_NE(none.err.find("calvex info"), std::string::npos);
}

TEST(Commands, EvalCarriesStateAndGoesOnAfterAFailure) {
    FakeBridge bridge;
    Result result = Calvex(bridge, {"eval", "mc_set(1, 300)", "mc_fail()", "mc_get(1) + 1i", "nope(1)", "-2"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
              "0\n"
              "error: argument must be real: [1]\n"
              "300+1i\n"
              "error: no function nope with 1 argument(s)\n"
              "-2\n");
    EXPECT_EQ(Calvex(bridge, {"eval", "1+1"}).status, 0);
    EXPECT_EQ(bridge.freed, 2);
}

// eval takes worksheet lines: assignments and quiet lines print nothing,
// a quiet line's error still does.
TEST(Commands, EvalRunsLinesAsRunDoes) {
    FakeBridge bridge;
    Result result =
        Calvex(bridge, {"eval", "T := 220", "T * 2", "mc_set(1, T);", "mc_get(1)", "mc_fail();", "# note", ""});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "440\n220\nerror: argument must be real: [1]\n");
    EXPECT_EQ(result.err, "");
}

TEST(Commands, RunReportsFileAndLineAndGoesOn) {
    const std::string worksheet =
        "\xEF\xBB\xBF# flash of stream 1\r\n"
        "t := 300\r\n"
        "\r\n"
        "mc_set(1, t)\r\n"
        "mc_get(1) / 0 +\r\n"
        "mc_get(1) * 2\r\n"
        "\"\xD0\xBB\xD0\xB8\xD1\x81\xD1\x82\"\n"
        "mc_fail()";
    const std::string expectedOut = "0\n600\n\"\xD0\xBB\xD0\xB8\xD1\x81\xD1\x82\"\n";

    // A file name outside the ANSI code page must open too.
    auto path =
        std::filesystem::temp_directory_path() / std::filesystem::path(u8"calvex_cli_\u043b\u0438\u0441\u0442.calvex");
    {
        std::ofstream file(path, std::ios::binary);
        file << worksheet;
    }
    FakeBridge bridge;
    Result result = Calvex(bridge, {"run", Utf8Path(path)});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, expectedOut);
    EXPECT_EQ(result.err, Utf8Path(path) + ":5: error: syntax error at column 16: unexpected end of line\n" +
                              Utf8Path(path) + ":8: error: argument must be real: [1]\n");
    std::filesystem::remove(path);

    Result fromInput = Calvex(bridge, {"run", "-"}, worksheet);
    EXPECT_EQ(fromInput.status, 1);
    EXPECT_EQ(fromInput.out, expectedOut);
    EXPECT_EQ(fromInput.err,
              "<stdin>:5: error: syntax error at column 16: unexpected end of line\n"
              "<stdin>:8: error: argument must be real: [1]\n");

    Result good = Calvex(bridge, {"run", "-"}, "x := 2\nx*x\nmc_set(1, x);\nmc_get(1)\n");
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.out, "4\n2\n");

    Result missing = Calvex(bridge, {"run", Utf8Path(path)});
    EXPECT_EQ(missing.status, 1);
    // The system's reason, after the name.
    EXPECT_EQ(missing.err.rfind("calvex: cannot open " + Utf8Path(path) + ": ", 0), 0u) << missing.err;
    EXPECT_GT(missing.err.size(), ("calvex: cannot open " + Utf8Path(path) + ": \n").size());
}

// A line too long or out of memory fails alone, in each command's own form;
// input that never ends a line stops the run.
TEST(Commands, LongLinesAndMemoryFailuresEndOnlyTheirLine) {
    const std::string text(100000, 'a');  // longer than one read of a line
    const std::string endless(200000, 'x');
    const auto folder = std::filesystem::temp_directory_path() / "calvex_cli_folder";
    std::filesystem::create_directories(folder);
    const struct {
        std::vector<std::string> args;
        std::string input;
        bool terminal;
        std::size_t maxLineBytes;
        int status;
        std::string out, err;
    } cases[] = {
        {{"run", "-"},
         "1+1\n123456789\n2+2\n",
         false,
         8,
         1,
         "2\n4\n",
         "<stdin>:2: error: line too long (8 bytes at most)\n"},
        {{"run", "-"},
         "12345678\r\n123456789",
         false,
         8,
         1,
         "12345678\n",
         "<stdin>:2: error: line too long (8 bytes at most)\n"},
        {{"run", "-"}, "\"" + text + "\"\n", false, cli::kMaxLineBytes, 0, "\"" + text + "\"\n", ""},
        {{"run", "-"},
         endless + "\n1\n",
         false,
         8,
         1,
         "",
         "<stdin>:1: error: line too long (8 bytes at most)\n<stdin>:1: error: no line end within 32 bytes: the run "
         "stops\n"},
        {{"run", "-"},
         "mc_exhaust()\n[1, mc_exhaust()]\n3\n",
         false,
         cli::kMaxLineBytes,
         1,
         "3\n",
         "<stdin>:1: error: out of memory\n<stdin>:2: error: out of memory\n"},
        {{"eval", "mc_exhaust()", "1"}, "", false, cli::kMaxLineBytes, 1, "error: out of memory\n1\n", ""},
        {{},
         "mc_exhaust()\n12345678901234567\n1\n",
         true,
         16,
         1,
         "> > > 1\n> \n",
         "error: out of memory\nerror: line too long (16 bytes at most)\n"},
        {{"run", Utf8Path(folder)},
         "",
         false,
         cli::kMaxLineBytes,
         2,
         "",
         "calvex: " + Utf8Path(folder) + " is a directory\n"},
    };
    for (const auto& c : cases) {
        FakeBridge bridge;
        Result result = Calvex(bridge, c.args, c.input, c.terminal, c.maxLineBytes);
        const std::string out = c.terminal ? result.out.substr(result.out.find('\n') + 1) : result.out;
        EXPECT_EQ(result.status, c.status) << c.input.substr(0, 40);
        EXPECT_EQ(out, c.out) << c.input.substr(0, 40);
        EXPECT_EQ(result.err, c.err) << c.input.substr(0, 40);
    }
    std::filesystem::remove(folder);
}

TEST(Commands, LineLimitFromTheEnvironment) {
    const struct {
        const char* setting;
        std::size_t limit;
    } cases[] = {
        {nullptr, cli::kMaxLineBytes},
        {"", cli::kMaxLineBytes},
        {"16", 16},
        {"0", cli::kMaxLineBytes},
        {"-5", cli::kMaxLineBytes},
        {"16k", cli::kMaxLineBytes},
        {"1", 1},
        {"999999999999999999999", cli::kMaxLineBytes},
        {"268435457", cli::kMaxLineBytes},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::MaxLineBytesFrom(c.setting), c.limit) << (c.setting ? c.setting : "null");
}

TEST(Commands, InteractivePromptOnATerminal) {
    FakeBridge bridge;
    Result result = Calvex(bridge, {}, "x := 2\nx + 1\nx + 2;\n(\n", true);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out.substr(result.out.find('\n') + 1), "> > 3\n> > > \n");
    EXPECT_EQ(result.err, "error: syntax error at column 2: unexpected end of line\n");
    EXPECT_EQ(bridge.freed, 1);
    // Input that ends in mid-line (Ctrl-D after text): the value goes on a
    // line of its own, not after what was typed.
    Result ended = Calvex(bridge, {}, "x := 2\nx", true);
    EXPECT_EQ(ended.out.substr(ended.out.find('\n') + 1), "> > \nx = 2\n> \n");
}

TEST(Commands, InfoReadsTheLogBeforeFreeResources) {
    FakeBridge bridge;
    bridge.logFile = std::filesystem::temp_directory_path() / "calvex_cli_info.log";
    {
        std::ofstream file(bridge.logFile, std::ios::binary);
        file << "\xEF\xBB\xBF"
             << "17.12.2024 10:34:56 [INFO ] [Manager::LoadLibrary()] Library loaded: /dist/thl.so (64-bit, 2 "
                "function(s) found)\r\n";
    }
    Result result = Calvex(bridge, {"info"});
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(std::filesystem::exists(bridge.logFile));
    const std::string log = Utf8Path(bridge.logFile);
    EXPECT_EQ(result.out,
              "bridge module:  /dist/calvex64.so\n"
              "log file:       " +
                  log +
                  "\n"
                  "libraries:      1\n"
                  "functions:      2\n"
                  "error messages: 3\n"
                  "  1: argument must be real\n"
                  "  2: insufficient memory\n"
                  "  3: interrupted\n"
                  "log:            1 line(s)\n"
                  "  17.12.2024 10:34:56 [INFO ] [Manager::LoadLibrary()] Library loaded: /dist/thl.so "
                  "(64-bit, 2 function(s) found)\n"
                  "diagnosis:\n"
                  "  /dist/thl.so was loaded: it exports 2 of the worksheet functions.\n"
                  "  2 function(s) registered.\n");
}

TEST(Commands, UsageErrorsTouchNoBridge) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"--frobnicate"},
        {"functions", "--xml"},
        {"functions", "--json", "--json"},
        {"eval"},
        {"run"},
        {"run", "a", "b"},
        {"info", "now"},
        {"run", "a", "--html"},
        {"run", "--html", "r.html"},
        {"run", "a", "--html", "r.html", "--html", "s.html"},
        {"run", "a", "--html", ""},
        {"run", "a.calvex", "--htm", "x.html"},
        {"run", "-", "--digits"},
        {"run", "-", "--digits", "0"},
        {"run", "-", "--digits", "18"},
        {"run", "-", "--digits", "3x"},
        {"eval", "--digits", "4"},
        {"eval", "--x", "1"},
        {"functions", "--jsn"},
        {"info", "--verbose"},
        {"--digits", "3"},
        {"--digits", "3", "run"},
    };
    for (const auto& args : cases) {
        FakeBridge bridge;
        Result result = Calvex(bridge, args);
        EXPECT_EQ(result.status, 2) << testing::PrintToString(args);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("calvex --help"), std::string::npos);
        EXPECT_EQ(bridge.initialized, 0);
    }
}

// Unknown options are named; --digits takes 1 to 17.
TEST(Commands, UsageErrorsSayWhat) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"run", "a.calvex", "--htm", "x.html"}, "calvex: unknown option --htm\n"},
        {{"eval", "--x", "1"}, "calvex: unknown option --x\n"},
        {{"functions", "--jsn"}, "calvex: unknown option --jsn\n"},
        {{"info", "-v"}, "calvex: unknown option -v\n"},
        {{"--frobnicate"}, "calvex: unknown option --frobnicate\n"},
        {{"run", "-", "--digits", "0"},
         "calvex: --digits needs a whole number of significant digits, 1 to 17, not 0\n"},
        {{"eval", "--digits", "1.5", "1"},
         "calvex: --digits needs a whole number of significant digits, 1 to 17, not 1.5\n"},
        {{"--digits", "3", "--x"}, "calvex: unknown option --x\n"},
    };
    for (const auto& c : cases) {
        FakeBridge bridge;
        Result result = Calvex(bridge, c.args);
        EXPECT_EQ(result.status, 2) << testing::PrintToString(c.args);
        EXPECT_EQ(result.err, std::string(c.message) + "Run 'calvex --help' for the usage.\n")
            << testing::PrintToString(c.args);
    }
}

// A line whose value is nan because a call failed warns with the library's
// message, and the run goes on to end with status 1; in the report the line
// is marked.
TEST(Commands, FailedCallsWarnAndTheRunGoesOn) {
    const std::string sheet =
        "mc_nan(1)\n"               // 1: warns
        "x := mc_nan(2);\n"         // 2: an assignment, quiet, warns too
        "0/0\n"                     // 3: no call: the library is not asked
        "mc_set(1, 2)\n"            // 4: a value
        "[mc_nan(3), mc_nan(4)]\n"  // 5: nothing but failures
        "[mc_nan(5), 1]\n"          // 6: a matrix with a gap is a result
        "x\n";                      // 7: no call
    FakeBridge bridge;
    Result run = Calvex(bridge, {"run", "-"}, sheet);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "nan\nnan\n0\n[nan, nan]\n[nan, 1]\nx = nan\n");
    EXPECT_EQ(run.err,
              "<stdin>:1: warning: code 1 is not in the table\n"
              "<stdin>:2: warning: code 2 is not in the table\n"
              "<stdin>:5: warning: code 4 is not in the table\n");

    FakeBridge flagless;  // a library without an error flag: nothing to add
    flagless.hasErrorFlag = false;
    Result quiet = Calvex(flagless, {"run", "-"}, sheet);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");

    Result eval = Calvex(bridge, {"eval", "mc_nan(7)", "1"});
    EXPECT_EQ(eval.status, 1);
    EXPECT_EQ(eval.out, "nan\n1\n");
    EXPECT_EQ(eval.err, "warning: code 7 is not in the table\n");

    const auto folder = std::filesystem::temp_directory_path() / "calvex_cli_warnings";
    std::filesystem::create_directories(folder);
    const auto page = folder / "report.html";
    Result report = Calvex(bridge, {"run", "-", "--html", Utf8Path(page)}, sheet);
    EXPECT_EQ(report.status, 1);
    const std::string html = FileText(page);
    EXPECT_NE(html.find("<tr id=\"line-1\" class=\"value warning\">"), std::string::npos);
    EXPECT_NE(html.find("<p class=\"warning\">warning: code 1 is not in the table</p>"), std::string::npos);
    EXPECT_NE(html.find("<tr id=\"line-2\" class=\"assigned warning\">"), std::string::npos);
    EXPECT_NE(html.find("<tr id=\"line-3\" class=\"value\">"), std::string::npos);
    std::filesystem::remove_all(folder);
}

// --digits rounds what the console, the report and csv() show; a variable
// alone on a line shows its name; on a terminal matrices line up.
TEST(Commands, DigitsNamesAndAlignedMatrices) {
    FakeBridge bridge;
    Result eval = Calvex(bridge, {"eval", "--digits", "3", "2/3", "[pi, 1e5/3]", "x := 1/7", "x"});
    EXPECT_EQ(eval.status, 0);
    EXPECT_EQ(eval.out, "0.667\n[3.14, 33300]\n0.143\n");  // eval shows values alone

    const auto folder = std::filesystem::temp_directory_path() / "calvex_cli_digits";
    std::filesystem::create_directories(folder);
    const auto csv = folder / "t.csv", page = folder / "t.html";
    const std::string sheet = "T := 2/3\nT\ncsv(\"" + Utf8Path(csv) + "\", [T, 1])\n[T; 1/T]\n";
    Result run = Calvex(bridge, {"run", "-", "--digits", "4", "--html", Utf8Path(page)}, sheet);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "T = 0.6667\n\"" + Utf8Path(csv) + "\"\n[0.6667; 1.5]\n");
    EXPECT_EQ(FileText(csv), "0.6667,1\r\n");
    EXPECT_NE(FileText(page).find("<td>0.6667</td>"), std::string::npos);

    Result all = Calvex(bridge, {"run", "-"}, "T := 2/3\nT\n");
    EXPECT_EQ(all.out, "T = 0.6666666666666666\n");  // every digit by default

    std::istringstream input("[1, 22; 333, 4]\n[1, 2]\n");
    std::ostringstream out, err;
    cli::Console terminal{input, out, err, false, cli::kMaxLineBytes, 80};
    EXPECT_EQ(cli::RunCalvex({"run", "-"}, bridge, terminal), 0);
    EXPECT_EQ(out.str(), "[  1, 22;\n 333,  4]\n[1, 2]\n");
    std::filesystem::remove_all(folder);
}

// The report, plot() and csv() never write over the worksheet being run,
// whatever name reaches it.
TEST(Commands, TheWorksheetIsNeverWrittenOver) {
    const auto folder = std::filesystem::temp_directory_path() / "calvex_cli_same_file";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "sub");
    const auto sheet = folder / "w.calvex";
    const std::string text = "csv(\"" + Utf8Path(folder / "sub" / ".." / "w.calvex") + "\", [1])\n" + "csv(\"" +
                             Utf8Path(folder / "link.calvex") + "\", [1])\n1\n";
    std::ofstream(sheet, std::ios::binary) << text;
    std::error_code noLinks;  // without hard links (some file systems) only the other names are tried
    std::filesystem::create_hard_link(sheet, folder / "link.calvex", noLinks);
    auto contents = [&] { return FileText(sheet); };
    for (const auto& out : {sheet, folder / "sub" / ".." / "w.calvex", folder / "link.calvex"}) {
        if (noLinks && out.filename() == "link.calvex") continue;
        FakeBridge bridge;
        Result result = Calvex(bridge, {"run", Utf8Path(sheet), "--html", Utf8Path(out)});
        EXPECT_EQ(result.status, 2) << out;
        EXPECT_NE(result.err.find("would overwrite the worksheet"), std::string::npos) << result.err;
        EXPECT_EQ(bridge.initialized, 0);
        EXPECT_EQ(contents(), text);
    }
    FakeBridge bridge;
    Result result = Calvex(bridge, {"run", Utf8Path(sheet)});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "1\n");
    EXPECT_NE(result.err.find(":1: error: csv: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("is the worksheet being run; write to another file"), std::string::npos);
    if (!noLinks) {
        EXPECT_NE(result.err.find(":2: error: csv: "), std::string::npos) << result.err;
    }
    EXPECT_EQ(contents(), text);
    // Another file is written as before.
    Result report = Calvex(bridge, {"run", Utf8Path(sheet), "--html", Utf8Path(folder / "r.html")});
    EXPECT_TRUE(std::filesystem::exists(folder / "r.html"));
    std::filesystem::remove_all(folder);
}

TEST(Commands, HelpAndVersion) {
    FakeBridge bridge;
    Result version = Calvex(bridge, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "calvex 0.1.0\n");
    Result help = Calvex(bridge, {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* topic :
         {"Usage: calvex", "EXPR;", "plot(FILE", "csv(FILE, M", "col(M, j)", "el(M, i, j)", "--html OUT", "\"log y\""})
        EXPECT_NE(help.out.find(topic), std::string::npos) << topic;
    EXPECT_EQ(bridge.initialized, 0);
}

TEST(Commands, BridgeFailuresAreReported) {
    FakeBridge failingStart;
    failingStart.initializeFailure = L"cannot read /opt/calvex/lib/64/thl.so";
    Result start = Calvex(failingStart, {"eval", "1"});
    EXPECT_EQ(start.status, 1);
    EXPECT_EQ(start.out, "1\n");
    EXPECT_EQ(start.err, "calvex: the bridge failed to start: cannot read /opt/calvex/lib/64/thl.so\n");
    EXPECT_EQ(failingStart.freed, 1);

    FakeBridge failingEnd;
    failingEnd.freeFailure = L"cannot delete calvex64.log";
    Result end = Calvex(failingEnd, {"eval", "1"});
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.err, "calvex: cannot delete calvex64.log\n");
}

}  // namespace
