#include "cli/commands.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>

#include "cli/diagnosis.h"
#include "cli/expression.h"
#include "cli/files.h"
#include "cli/printer.h"
#include "cli/report.h"
#include "host/text.h"
#include "platform/api.h"
#include "platform/platform.h"

#ifndef CALVEX_VERSION
#error "CALVEX_VERSION is set by the build"
#endif

namespace cli {
namespace {

using Host::ToUtf8;

constexpr const char* kHelp = R"help(Usage: calvex COMMAND [ARGUMENTS]

Commands:
  functions [--json]  list the registered worksheet functions, with their
                      descriptions, or as a JSON array of objects
  eval LINE...        run the arguments as worksheet lines, in order, in one
                      session: calvex eval 'T := 220' 'T * 2' prints 440
  run FILE [--html OUT]
                      run a worksheet, one line at a time; FILE "-" is
                      standard input. --html OUT also writes a report: one
                      self-contained HTML page with each line, its value
                      (matrices as tables, errors highlighted) and its plots
  info                show the bridge module, its log file, what it loaded and
                      why functions were or were not registered
  (no command)        on a terminal: an interactive prompt, lines as in `run`

Options:
  --help              show this help and exit
  --version           show the version and exit

Worksheet lines:
  blank lines and lines starting with # are skipped
  NAME := EXPR        assigns the value to the variable NAME; prints nothing
  EXPR                prints the value on a line of its own
  EXPR;               a line ending with ";" is quiet: evaluated, not printed
                      (its errors are still reported)

Expressions:
  numbers             2  -2.9  1e5  0.25
  imaginary numbers   4i, so that 3+4i is a complex number
  arithmetic          + - * / and unary minus over complex numbers; * and /
                      bind tighter than + and -; parentheses group
  texts               "abc", with \" for a quote and \\ for a backslash
  matrices            [1, 2; 3, 4]: rows separated by ";"; [] is empty
  variables           letters, digits and _, not starting with a digit
  function calls      mc_setOp(1, 300, 101325)

calvex's own functions:
  plot(FILE, [TITLE, [X LABEL, [Y LABEL]]], M...)
                      writes an SVG line chart to FILE and gives FILE. Each
                      matrix M is one line: column 1 is x, column 2 is y,
                      further columns are left out but for names (below); a
                      one-column matrix is y against the row number. Rows
                      with nan or inf are gaps, and a lone point, as a
                      one-row matrix, a dot. A text in column 3 names its
                      row's point, which gets a marker and the text beside
                      it ("" a marker alone); a matrix whose points are all
                      named draws no line. The legend, shown for two lines
                      or more, names each line as its argument is written
                      (not those whose points are all named). A text
                      "log y" (or "log x") among the leading texts makes
                      that axis logarithmic. Large and small values scale
                      their axis, and its title says how ("P / Pa" becomes
                      "P / MPa"). At most 20 lines.
                      plot("envelope.svg", "Phase envelope", "T / K",
                           "P / Pa", mc_PELine(S, 1), mc_PELine(S, 2))
  csv(FILE, M)        writes the matrix M to FILE as CSV (RFC 4180: ",",
                      CRLF, "." as the decimal separator, every digit; texts
                      quoted) and gives FILE
  Both replace an existing FILE whole (a new file, then renamed over it) and
  write UTF-8; on a failure they write nothing.
  rows(M), cols(M)    the number of rows and of columns of the matrix M
  row(M, i)           row i of M, as a one-row matrix
  col(M, j)           column j of M, as a one-column matrix: plot("T.svg",
                      col(R, 11)) draws column 11 against the row number
  el(M, i, j)         the element in row i, column j; el(V, k) the k-th of
                      a one-row or one-column matrix
  Rows, columns and positions count from 1, as the mc_ functions' positions
  do; one that M does not have, or that is not a whole number, is an error.

Values print as RE, RE+IMi or RE-IMi, each number the shortest text that reads
back as the same double (nan, inf, -inf); matrices as [a, b; c, d]; texts with
their quotes. A failure prints "error: MESSAGE" in place of the value; in `run`
it goes to standard error as "FILE:LINE: error: MESSAGE" and the run goes on.

Limits:
  A line holds at most 268435456 bytes (256 MiB), its line end not counted. A
  longer line fails with "line too long (N bytes at most)" and is skipped to
  its line end, in little memory, and the run goes on. Input that goes on for
  four times N bytes with neither a line end nor its end (/dev/zero, say) is
  not taken for text: the run stops there. A line that needs more memory than
  there is fails with "out of memory"; what it held is released and the run
  goes on. CALVEX_MAX_LINE_BYTES=N in the environment lowers N (for tests).

Exit status: 0 on success, 1 when any line or evaluation failed, 2 for wrong
usage (FILE a directory, too).
)help";

#if CALVEX_WINDOWS
constexpr const char* kEndOfInput = "Ctrl-Z and Enter";
#else
constexpr const char* kEndOfInput = "Ctrl-D";
#endif

int UsageError(Console& console, const std::string& message) {
    console.err << "calvex: " << message << "\nRun 'calvex --help' for the usage.\n";
    return kExitUsage;
}

std::string MessageOf(const Host::MathException& failure) { return ToUtf8(failure.Message()); }

FunctionCall CallsInto(Bridge& bridge) {
    return [&bridge](const Host::Term& value, const std::vector<Host::TNumber>& args, Host::TNumber& result) {
        return bridge.NumericEvaluation(value, args, result);
    };
}

void NoteWhenEmpty(Bridge& bridge, Console& console) {
    if (bridge.TermInfos().empty()) console.err << "calvex: no function is registered; 'calvex info' says why\n";
}

int Functions(Bridge& bridge, Console& console) {
    std::size_t width = 0;
    for (const auto& info : bridge.TermInfos()) width = std::max(width, ToUtf8(info.Name).size());
    for (const auto& info : bridge.TermInfos()) {
        std::string name = ToUtf8(info.Name);
        console.out << name << std::string(width - name.size() + 2, ' ') << ToUtf8(info.Description) << '\n';
    }
    NoteWhenEmpty(bridge, console);
    return kExitOk;
}

int FunctionsJson(Bridge& bridge, Console& console) {
    const auto& infos = bridge.TermInfos();
    console.out << '[';
    for (std::size_t k = 0; k < infos.size(); ++k) {
        const auto& info = infos[k];
        console.out << (k == 0 ? "\n" : ",\n") << "  {\"name\": " << JsonString(ToUtf8(info.Name))
                    << ", \"description\": " << JsonString(ToUtf8(info.Description)) << ", \"arguments\": [";
        for (std::size_t a = 0; a < info.Arguments.size(); ++a)
            console.out << (a == 0 ? "" : ", ") << static_cast<std::uint32_t>(info.Arguments[a].Section);
        console.out << "], \"termType\": " << static_cast<std::uint32_t>(info.Type)
                    << ", \"functionSections\": " << static_cast<std::uint32_t>(info.Sections) << '}';
    }
    console.out << (infos.empty() ? "]\n" : "\n]\n");
    NoteWhenEmpty(bridge, console);
    return kExitOk;
}

constexpr const char* kOutOfMemory = "out of memory";

// Evaluates one expression or line with `evaluate`, printing its value with
// `print`; a failure's message goes to `fail`. Whatever a line held is
// released as its failure unwinds.
template <class Evaluate, class Print, class Fail>
void Attempt(Evaluate&& evaluate, Print&& print, Fail&& fail) {
    try {
        print(evaluate());
    } catch (const Host::MathException& failure) {
        fail(MessageOf(failure));
    } catch (const std::bad_alloc&) {
        fail(kOutOfMemory);
    }
}

// Prints what a line shows: the value of an expression, unless the line is
// quiet.
void Show(Console& console, const LineOutcome& done) {
    if (done.kind != LineOutcome::Kind::Value || done.quiet) return;
    PrintValue(console.out, done.value);
    console.out << '\n';
}

int Eval(const std::vector<std::string>& expressions, Bridge& bridge, Console& console) {
    Session session(CallsInto(bridge));
    int status = kExitOk;
    for (const std::string& expression : expressions) {
        Attempt([&] { return session.RunLine(expression); }, [&](const LineOutcome& done) { Show(console, done); },
                [&](const std::string& message) {
                    console.out << "error: " << message << '\n';
                    status = kExitFailed;
                });
        session.TakePlots();  // shown nowhere but in their files
    }
    return status;
}

// Runs the lines of `in`; errors go to standard error, prefixed by `where`
// (which gets the line number), and the run goes on. With a `report`, every
// line goes to it too.
int Worksheet(std::istream& in, Session& session, Console& console,
              const std::function<std::string(std::size_t)>& where, bool prompt, WorksheetReport* report = nullptr) {
    int status = kExitOk;
    LineReader reader(in, console.maxLineBytes);
    std::string line;
    for (std::size_t number = 1;; ++number) {
        auto fail = [&](const std::string& message) {
            console.out << std::flush;  // keep the two streams in line order
            console.err << where(number) << "error: " << message << '\n';
            status = kExitFailed;
            if (report != nullptr) report->Failure(number, line, message, session.TakePlots());
        };
        if (prompt) console.out << "> " << std::flush;
        const LineReader::Outcome outcome = reader.Next(line);
        if (outcome == LineReader::Outcome::End) break;
        if (outcome == LineReader::Outcome::ReadError) {
            fail("the input cannot be read further");
            break;
        }
        if (outcome == LineReader::Outcome::TooLong || outcome == LineReader::Outcome::OutOfMemory) {
            fail(outcome == LineReader::Outcome::OutOfMemory
                     ? std::string(kOutOfMemory)
                     : "line too long (" + std::to_string(reader.MaxBytes()) + " bytes at most)");
            if (reader.SkipRest()) continue;
            fail("no line end within " + std::to_string(reader.SkipBound()) + " bytes: the run stops");
            break;
        }
        Attempt([&] { return session.RunLine(line); },
                [&](const LineOutcome& done) {
                    Show(console, done);
                    if (report != nullptr) report->Line(number, line, done, session.TakePlots());
                },
                fail);
        session.TakePlots();
    }
    if (prompt) console.out << '\n';
    return status;
}

// `html`: where the report goes, or empty for none.
int Run(const std::string& file, const std::string& html, Bridge& bridge, Console& console) {
    Session session(CallsInto(bridge));
    const std::string shown = file == "-" ? "<stdin>" : file;
    auto where = [&shown](std::size_t number) { return shown + ":" + std::to_string(number) + ": "; };
    // Larger reads than the default: a long line then takes fewer calls.
    std::vector<char> buffer(std::size_t{1} << 16);
    std::ifstream opened;
    if (file != "-") {
        opened.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        opened.open(PathFromUtf8(file), std::ios::binary);
        if (!opened) {
            console.err << "calvex: cannot open " << file << '\n';
            return kExitFailed;
        }
    }
    std::istream& in = file == "-" ? console.in : opened;
    if (html.empty()) return Worksheet(in, session, console, where, false);

    const std::u8string name = PathFromUtf8(file).filename().u8string();
    WorksheetReport report(file == "-" ? shown : std::string(name.begin(), name.end()));
    int status = Worksheet(in, session, console, where, false, &report);
    try {
        platform::ReplaceFileContents(Host::FromUtf8(html), report.Html());
    } catch (const std::runtime_error& failure) {
        console.out << std::flush;
        console.err << "calvex: " << failure.what() << '\n';
        status = kExitFailed;
    }
    return status;
}

int Interactive(Bridge& bridge, Console& console) {
    Session session(CallsInto(bridge));
    console.out << "calvex " << CALVEX_VERSION << ": enter expressions or NAME := EXPR, one a line; " << kEndOfInput
                << " ends.\n";
    return Worksheet(
        console.in, session, console, [](std::size_t) { return std::string(); }, true);
}

int Info(Bridge& bridge, Console& console) {
    auto& out = console.out;
    const std::string logFile = ToUtf8(bridge.LogFile());
    // Read now: FreeResources deletes the file.
    const std::vector<std::string> log = ReadLogLines(logFile);

    out << "bridge module:  " << ToUtf8(bridge.ModulePath()) << '\n';
    out << "log file:       " << logFile << '\n';
    out << "libraries:      " << bridge.LibraryCount() << '\n';
    out << "functions:      " << bridge.TermInfos().size() << '\n';
    out << "error messages: " << bridge.ErrorMessages().size() << '\n';
    for (std::size_t k = 0; k < bridge.ErrorMessages().size(); ++k)
        out << "  " << k + 1 << ": " << ToUtf8(bridge.ErrorMessages()[k]) << '\n';
    out << "log:            " << log.size() << " line(s)\n";
    for (const std::string& line : log) out << "  " << line << '\n';
    out << "diagnosis:\n";
    const int bits = static_cast<int>(sizeof(void*) * 8);
    for (const std::string& sentence :
         Diagnose(log, bridge.TermInfos().size(), PlatformSearch(ToUtf8(bridge.ModuleDirectory())), bits))
        out << "  " << sentence << '\n';
    return kExitOk;
}

// Initialize before the command and FreeResources after it, whatever happens.
int WithBridge(Bridge& bridge, Console& console, const std::function<int()>& command) {
    int status = kExitOk;
    try {
        bridge.Initialize();
    } catch (const Host::MathException& failure) {
        console.err << "calvex: the bridge failed to start: " << MessageOf(failure) << '\n';
        status = kExitFailed;
    }
    auto release = [&] {
        try {
            bridge.FreeResources();
        } catch (const Host::MathException& failure) {
            console.out << std::flush;
            console.err << "calvex: " << MessageOf(failure) << '\n';
            status = kExitFailed;
        }
    };
    try {
        status = std::max(status, command());
    } catch (...) {
        release();
        throw;
    }
    release();
    return status;
}

}  // namespace

std::size_t MaxLineBytesFrom(const char* setting) {
    if (setting == nullptr) return kMaxLineBytes;
    std::size_t value = 0;
    const char* end = setting + std::char_traits<char>::length(setting);
    auto [stop, error] = std::from_chars(setting, end, value);
    if (error != std::errc() || stop != end || value == 0) return kMaxLineBytes;
    return std::min(value, kMaxLineBytes);
}

int RunCalvex(const std::vector<std::string>& args, Bridge& bridge, Console& console) {
    try {
        const std::string command = args.empty() ? std::string() : args[0];
        const std::vector<std::string> operands(args.begin() + (args.empty() ? 0 : 1), args.end());
        if (command == "--help" || command == "-h") {
            console.out << kHelp;
            return kExitOk;
        }
        if (command == "--version") {
            console.out << "calvex " << CALVEX_VERSION << '\n';
            return kExitOk;
        }
        if (command.empty()) {
            if (!console.terminal) return UsageError(console, "no command given");
            return WithBridge(bridge, console, [&] { return Interactive(bridge, console); });
        }
        if (command == "functions") {
            if (operands.size() > 1 || (operands.size() == 1 && operands[0] != "--json"))
                return UsageError(console, "functions takes only --json");
            bool json = operands.size() == 1;
            return WithBridge(bridge, console,
                              [&] { return json ? FunctionsJson(bridge, console) : Functions(bridge, console); });
        }
        if (command == "eval") {
            if (operands.empty()) return UsageError(console, "eval needs at least one expression");
            return WithBridge(bridge, console, [&] { return Eval(operands, bridge, console); });
        }
        if (command == "run") {
            std::vector<std::string> files;
            std::string html;
            for (std::size_t k = 0; k < operands.size(); ++k) {
                if (operands[k] != "--html") {
                    files.push_back(operands[k]);
                    continue;
                }
                if (k + 1 == operands.size() || !html.empty()) return UsageError(console, "--html needs one OUT file");
                html = operands[++k];
                if (html.empty()) return UsageError(console, "--html needs one OUT file");
            }
            if (files.size() != 1) return UsageError(console, "run needs one FILE (or - for standard input)");
            std::error_code ignored;  // a path that cannot be examined is opened, and fails there
            if (files[0] != "-" && std::filesystem::is_directory(PathFromUtf8(files[0]), ignored)) {
                console.err << "calvex: " << files[0] << " is a directory\n";
                return kExitUsage;
            }
            return WithBridge(bridge, console, [&] { return Run(files[0], html, bridge, console); });
        }
        if (command == "info") {
            if (!operands.empty()) return UsageError(console, "info takes no arguments");
            return WithBridge(bridge, console, [&] { return Info(bridge, console); });
        }
        if (command.starts_with("-")) return UsageError(console, "unknown option " + command);
        return UsageError(console, "unknown command " + command);
    } catch (const std::exception& failure) {
        console.out << std::flush;
        console.err << "calvex: " << failure.what() << '\n';
        return kExitFailed;
    }
}

}  // namespace cli
