#include "cli/commands.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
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
#include "cli/function_units.h"
#include "cli/printer.h"
#include "cli/report.h"
#include "cli/values.h"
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
  eval [--digits N] LINE...
                      run the arguments as worksheet lines, in order, in one
                      session: calvex eval 'T := 220' 'T * 2' prints 440
  run FILE [--html OUT] [--digits N]
                      run a worksheet, one line at a time; FILE "-" is
                      standard input. --html OUT also writes a report: one
                      self-contained HTML page with each line, its value
                      (matrices as tables, errors and warnings marked) and
                      its plots; OUT must not be FILE itself
  info                show the bridge module, its log file, what it loaded and
                      why functions were or were not registered
  (no command)        on a terminal: an interactive prompt, lines as in `run`,
                      with line editing and a history in ~/.calvex_history
                      where the build has them (not the Windows builds)

Options:
  --help              show this help and exit
  --version           show the version and exit
  --digits N          print numbers (in the console, the report and csv()'s
                      files) rounded to N significant digits, 1 to 17; by
                      default every digit, so that a number reads back exact

Worksheet lines:
  blank lines and lines starting with # are skipped
  NAME := EXPR        assigns the value to the variable NAME; prints nothing
  NAME                in `run` and at the prompt prints NAME = VALUE
  EXPR                prints the value on a line of its own
  EXPR;               a line ending with ";" is quiet: evaluated, not printed
                      (its errors are still reported)

Expressions:
  numbers             2  -2.9  1e5  0.25
  imaginary numbers   4i, so that 3+4i is a complex number
  arithmetic          + - * / ^ and unary minus over complex numbers; ^
                      binds tightest and from the right (2^3^2 is 2^9), and
                      above a minus before it (-2^2 is -4); * and / bind
                      tighter than + and -; parentheses group
  constants           pi, e (a variable of that name hides them)
  texts               "abc", with \" for a quote and \\ for a backslash
  matrices            [1, 2; 3, 4]: rows separated by ";"; [] is empty
  variables           letters, digits and _, not starting with a digit
  function calls      mc_setOp(1, 300, 101325)

calvex's own functions:
  sqrt(x), exp(x), ln(x), log10(x), abs(x)
                      of real or complex numbers, in IEEE arithmetic for real
                      ones: sqrt(-1) and ln(-1) are nan, ln(0) is -inf
  min(x, ...), max(x, ...)
                      of real numbers and the elements of matrices; a nan
                      among them is the result
  round(x, digits)    x rounded to digits decimal places (negative: to tens,
                      hundreds...), halves away from zero
  table(NAME, FROM, TO, COUNT, ROW)
                      a matrix of COUNT rows: ROW, a number or a one-row
                      matrix, with NAME set to each of COUNT evenly spaced
                      values from FROM to TO (at most 100000 rows in all
                      for the tables of a line):
                      table(T, 230, 330, 11, [T, mc_CompVP(3, T)])
  stack(A, B, ...)    the rows of B under those of A; augment(A, B, ...) the
                      columns of B right of A; a number or a text is 1 x 1,
                      so stack(["T", "P"], M) puts a header on M
  zeros(r, c)         an r x c matrix of zeros
  comp(NAME)          the code of the component that mc_CompN names NAME,
                      letter case aside: comp("propane")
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
  csv(FILE, M [, DIGITS])
                      writes the matrix M to FILE as CSV (RFC 4180: ",",
                      CRLF, "." as the decimal separator, every digit or
                      --digits N, or DIGITS significant digits, 0 for all;
                      texts quoted) and gives FILE
  Both replace an existing FILE whole (a new file, then renamed over it) and
  write UTF-8; on a failure they write nothing. Neither writes over the
  worksheet that `run` is running.
  rows(M), cols(M)    the number of rows and of columns of the matrix M
  row(M, i)           row i of M, as a one-row matrix
  col(M, j)           column j of M, as a one-column matrix: plot("T.svg",
                      col(R, 11)) draws column 11 against the row number
  el(M, i, j)         the element in row i, column j; el(V, k) the k-th of
                      a one-row or one-column matrix
  Rows, columns and positions count from 1, as the mc_ functions' positions
  do; one that M does not have, or that is not a whole number, is an error.

Values print as RE, RE+IMi or RE-IMi, each number the shortest text that reads
back as the same double (nan, inf, -inf); matrices as [a, b; c, d], on a
terminal one row a line with their columns aligned when they fit; texts with
their quotes, a quote in them as \". A failure prints "error: MESSAGE" in
place of the value; in `run` it goes to standard error as
"FILE:LINE: error: MESSAGE" and the run goes on. A line whose value is nan
because a call of the property library failed (its error flag is up) also
prints "FILE:LINE: warning: " and the library's message (mc_ErrMsg) on
standard error, and the run goes on; `eval` prints "warning: MESSAGE".

`functions` shows the units of the reference library's functions: its
reference units, which mc_setUMC converts for a stream.

Limits:
  A line holds at most 268435456 bytes (256 MiB), its line end not counted. A
  longer line fails with "line too long (N bytes at most)" and is skipped to
  its line end, in little memory, and the run goes on. Input that goes on for
  four times N bytes with neither a line end nor its end (/dev/zero, say) is
  not taken for text: the run stops there. A line that needs more memory than
  there is fails with "out of memory"; what it held is released and the run
  goes on. CALVEX_MAX_LINE_BYTES=N in the environment lowers N (for tests).

Exit status: 0 on success, 1 when any line or evaluation failed or warned, or
FILE cannot be opened (the system says why), 2 for wrong usage (an unknown
option, FILE a directory, OUT the worksheet itself, too).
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

// Each call reaching the bridge counts in `calls`.
FunctionCall CallsInto(Bridge& bridge, std::size_t& calls) {
    return [&bridge, &calls](const Host::Term& value, const std::vector<Host::TNumber>& args, Host::TNumber& result) {
        ++calls;
        return bridge.NumericEvaluation(value, args, result);
    };
}

// nan, a complex number with a nan part, or a matrix of numbers that are
// all nan: what a failed export of the property library gives.
bool IsFailedValue(const Host::TNumber& value) {
    switch (value.obj->Kind()) {
        case Host::EntryKind::Double: {
            const auto& number = static_cast<const Host::TDouble&>(*value.obj);
            return !number.isText && std::isnan(number.D);
        }
        case Host::EntryKind::Complex: {
            const auto& complex = static_cast<const Host::TComplex&>(*value.obj);
            return std::isnan(complex.Re.ToDouble()) || std::isnan(complex.Im.ToDouble());
        }
        case Host::EntryKind::Matrix:
            break;
    }
    const auto& unit = static_cast<const Host::TMatrix&>(*value.obj).unit;
    const std::size_t count = unit.GetLength(0) * unit.GetLength(1);
    if (count == 0 || !unit.HoldsNumbers()) return false;
    const double* parts = unit.Interleaved();
    for (std::size_t k = 0; k < 2 * count; k += 2)
        if (!std::isnan(parts[k])) return false;
    return true;
}

// The property library's message while its error flag is up; empty when it
// is down, or the library has neither mc_getErrFlag nor mc_ErrMsg.
std::string LibraryFailure(Bridge& bridge) {
    const std::vector<Host::TNumber> placeholder{Host::TNumber(Host::TDouble(std::wstring(L"\"\"")))};
    try {
        Host::TNumber flag, message;
        double up = 0;
        if (!bridge.NumericEvaluation(Host::Term{L"mc_getErrFlag", 1}, placeholder, flag) || !RealValue(flag, up) ||
            up == 0)
            return {};
        std::string text;
        if (bridge.NumericEvaluation(Host::Term{L"mc_ErrMsg", 1}, placeholder, message) && IsText(message)) {
            const std::wstring& quoted = static_cast<const Host::TDouble&>(*message.obj).Text;
            text = ToUtf8(quoted.size() >= 2 ? std::wstring_view(quoted).substr(1, quoted.size() - 2) : quoted);
        }
        return text.empty() ? "the property library's error flag is up, with no message" : text;
    } catch (const Host::MathException&) {  // ignored: a library that cannot say why has nothing to add
        return {};
    }
}

// What `run` and `eval` are told on their command lines.
struct Options {
    int digits = kAllDigits;
    std::string html;  // the report's file, or empty for none
};

// A session over the bridge that finds the lines whose value is a failure
// of the property library.
class BridgeSession {
public:
    BridgeSession(Bridge& bridge, int digits, FileWriter write = ReplaceFile)
        : bridge_(bridge), session_(CallsInto(bridge, calls_), std::move(write)) {
        session_.SetDigits(digits);
    }

    // Runs one line. `warning` gets the library's message when the line's
    // value is a failure and the library's error flag is up; only a line that
    // called the library can have failed there.
    LineOutcome RunLine(std::string_view line, std::string& warning) {
        warning.clear();
        const std::size_t before = calls_;
        LineOutcome done = session_.RunLine(line);
        if (done.kind != LineOutcome::Kind::Skipped && calls_ != before && IsFailedValue(done.value))
            warning = LibraryFailure(bridge_);
        return done;
    }
    std::vector<std::string> TakePlots() { return session_.TakePlots(); }

private:
    Bridge& bridge_;
    std::size_t calls_ = 0;
    Session session_;
};

void NoteWhenEmpty(Bridge& bridge, Console& console) {
    if (bridge.TermInfos().empty()) console.err << "calvex: no function is registered; 'calvex info' says why\n";
}

// " | units: t K, p Pa; result K": the reference units of a function, if
// it has any.
std::string UnitsNote(const Host::TermInfo& info) {
    const FunctionUnits units = ReferenceUnitsOf(info.Name);
    if (units.arguments.empty() && units.result.empty()) return {};
    std::string note = " | units: ";
    note += units.arguments;
    if (!units.result.empty()) {
        if (!units.arguments.empty()) note += "; ";
        note += "result ";
        note += units.result;
    }
    return note;
}

// The argument names of a description that starts with them: "[stream, t,
// p] performs..." gives stream, t and p.
std::vector<std::string> ArgumentNames(const std::string& description) {
    std::vector<std::string> names;
    if (!description.starts_with("[")) return names;
    const std::size_t close = description.find(']');
    if (close == std::string::npos) return names;
    std::string_view list = std::string_view(description).substr(1, close - 1);
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        names.emplace_back(name);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return names;
}

const char* KindWord(Host::ArgumentSections section) {
    switch (section) {
        case Host::ArgumentSections::Number:
            return "number";
        case Host::ArgumentSections::Text:
            return "text";
        case Host::ArgumentSections::Matrix:
            return "matrix";
        case Host::ArgumentSections::InputFile:
            return "input file";
    }
    return "unknown";
}

int Functions(Bridge& bridge, Console& console) {
    std::size_t width = 0;
    for (const auto& info : bridge.TermInfos()) width = std::max(width, ToUtf8(info.Name).size());
    for (const auto& info : bridge.TermInfos()) {
        std::string name = ToUtf8(info.Name);
        console.out << name << std::string(width - name.size() + 2, ' ') << ToUtf8(info.Description) << UnitsNote(info)
                    << '\n';
    }
    NoteWhenEmpty(bridge, console);
    return kExitOk;
}

int FunctionsJson(Bridge& bridge, Console& console) {
    const auto& infos = bridge.TermInfos();
    console.out << '[';
    for (std::size_t k = 0; k < infos.size(); ++k) {
        const auto& info = infos[k];
        const std::string description = ToUtf8(info.Description);
        const std::vector<std::string> names = ArgumentNames(description);
        const FunctionUnits units = ReferenceUnitsOf(info.Name);
        console.out << (k == 0 ? "\n" : ",\n") << "  {\"name\": " << JsonString(ToUtf8(info.Name))
                    << ", \"description\": " << JsonString(description) << ", \"arguments\": [";
        for (std::size_t a = 0; a < info.Arguments.size(); ++a)
            console.out << (a == 0 ? "" : ", ") << "{\"name\": " << JsonString(a < names.size() ? names[a] : "")
                        << ", \"kind\": \"" << KindWord(info.Arguments[a].Section) << "\"}";
        console.out << "], \"argumentUnits\": " << JsonString(units.arguments)
                    << ", \"resultUnit\": " << JsonString(units.result)
                    << ", \"termType\": " << static_cast<std::uint32_t>(info.Type)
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
// quiet; with `labelled`, a variable's name alone as NAME = VALUE.
void Show(Console& console, const LineOutcome& done, int digits, bool labelled) {
    if (done.kind != LineOutcome::Kind::Value || done.quiet) return;
    if (labelled && !done.name.empty()) console.out << ToUtf8(done.name) << " = ";
    if (console.width == 0 || !PrintAligned(console.out, done.value, digits, console.width))
        PrintValue(console.out, done.value, digits);
    console.out << '\n';
}

int Eval(const std::vector<std::string>& expressions, const Options& options, Bridge& bridge, Console& console) {
    BridgeSession session(bridge, options.digits);
    int status = kExitOk;
    std::string warning;
    for (const std::string& expression : expressions) {
        Attempt([&] { return session.RunLine(expression, warning); },
                [&](const LineOutcome& done) {
                    Show(console, done, options.digits, false);
                    if (warning.empty()) return;
                    console.out << std::flush;
                    console.err << "warning: " << warning << '\n';
                    status = kExitFailed;
                },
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
int Worksheet(std::istream& in, BridgeSession& session, Console& console,
              const std::function<std::string(std::size_t)>& where, bool prompt, int digits,
              WorksheetReport* report = nullptr) {
    int status = kExitOk;
    LineReader reader(in, console.maxLineBytes);
    std::string line, warning;
    for (std::size_t number = 1;; ++number) {
        auto fail = [&](const std::string& message) {
            console.out << std::flush;  // keep the two streams in line order
            console.err << where(number) << "error: " << message << '\n';
            status = kExitFailed;
            if (report != nullptr) report->Failure(number, line, message, session.TakePlots());
        };
        if (prompt && console.editor != nullptr) {
            console.out << std::flush;  // the editor writes to the terminal itself
            if (!console.editor->ReadLine("> ", line)) break;
        } else {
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
            // A line ended by the end of input (Ctrl-D after text on a
            // terminal) has its value on a line of its own.
            if (prompt && !reader.LastHadLineEnd()) console.out << '\n';
        }
        Attempt([&] { return session.RunLine(line, warning); },
                [&](const LineOutcome& done) {
                    Show(console, done, digits, true);
                    if (!warning.empty()) {
                        console.out << std::flush;
                        console.err << where(number) << "warning: " << warning << '\n';
                        status = kExitFailed;
                    }
                    if (report != nullptr) report->Line(number, line, done, session.TakePlots(), warning);
                },
                fail);
        session.TakePlots();
    }
    if (prompt) console.out << '\n';
    return status;
}

// plot() and csv() through `write`, but never over the worksheet `file`.
FileWriter SparingWorksheet(const std::string& file) {
    const std::wstring worksheet = Host::FromUtf8(file);
    return [worksheet](const std::wstring& path, std::string_view bytes) {
        if (platform::SameFile(path, worksheet))
            throw std::runtime_error(ToUtf8(path) + " is the worksheet being run; write to another file");
        ReplaceFile(path, bytes);
    };
}

int Run(const std::string& file, const Options& options, Bridge& bridge, Console& console) {
    const std::string& html = options.html;
    BridgeSession session(bridge, options.digits, file == "-" ? FileWriter(ReplaceFile) : SparingWorksheet(file));
    const std::string shown = file == "-" ? "<stdin>" : file;
    auto where = [&shown](std::size_t number) { return shown + ":" + std::to_string(number) + ": "; };
    // Larger reads than the default: a long line then takes fewer calls.
    std::vector<char> buffer(std::size_t{1} << 16);
    std::ifstream opened;
    if (file != "-") {
        opened.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        errno = 0;
        opened.open(PathFromUtf8(file), std::ios::binary);
        if (!opened) {
            const int reason = errno;
            console.err << "calvex: cannot open " << file;
            if (reason != 0) console.err << ": " << std::generic_category().message(reason);
            console.err << '\n';
            return kExitFailed;
        }
    }
    std::istream& in = file == "-" ? console.in : opened;
    if (html.empty()) return Worksheet(in, session, console, where, false, options.digits);

    const std::u8string name = PathFromUtf8(file).filename().u8string();
    WorksheetReport report(file == "-" ? shown : std::string(name.begin(), name.end()), options.digits);
    int status = Worksheet(in, session, console, where, false, options.digits, &report);
    try {
        platform::ReplaceFileContents(Host::FromUtf8(html), report.Html());
    } catch (const std::runtime_error& failure) {
        console.out << std::flush;
        console.err << "calvex: " << failure.what() << '\n';
        status = kExitFailed;
    }
    return status;
}

int Interactive(const Options& options, Bridge& bridge, Console& console) {
    BridgeSession session(bridge, options.digits);
    console.out << "calvex " << CALVEX_VERSION << ": enter expressions or NAME := EXPR, one a line; " << kEndOfInput
                << " ends.\n";
    return Worksheet(
        console.in, session, console, [](std::size_t) { return std::string(); }, true, options.digits);
}

// Takes "--digits N" from `args` at `k`, moving past N; false after a usage
// error, which `status` then holds.
bool TakeDigits(const std::vector<std::string>& args, std::size_t& k, Options& options, Console& console, int& status) {
    constexpr const char* kUsage = "--digits needs a whole number of significant digits, 1 to 17";
    int digits = 0;
    if (k + 1 == args.size()) {
        status = UsageError(console, kUsage);
        return false;
    }
    const std::string& value = args[++k];
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), digits);
    if (error != std::errc() || end != value.data() + value.size() || digits < 1 || digits > kMostDigits) {
        status = UsageError(console, std::string(kUsage) + ", not " + value);
        return false;
    }
    options.digits = digits;
    return true;
}

// An option: a word starting with "-", but not "-" alone (standard input).
bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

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
        Options options;
        int status = kExitOk;
        if (command == "--digits" || command.empty()) {
            // The prompt's own option: calvex --digits 4.
            std::size_t k = 0;
            if (!command.empty() && !TakeDigits(args, k, options, console, status)) return status;
            if (!command.empty() && k + 1 != args.size()) {
                const std::string& next = args[k + 1];
                return UsageError(console,
                                  (IsOption(next) ? "unknown option " : "--digits comes after a command: ") + next);
            }
            if (!console.terminal) return UsageError(console, "no command given");
            return WithBridge(bridge, console, [&] { return Interactive(options, bridge, console); });
        }
        if (command == "functions") {
            for (const std::string& operand : operands)
                if (IsOption(operand) && operand != "--json") return UsageError(console, "unknown option " + operand);
            if (operands.size() > 1 || (operands.size() == 1 && operands[0] != "--json"))
                return UsageError(console, "functions takes only --json");
            bool json = operands.size() == 1;
            return WithBridge(bridge, console,
                              [&] { return json ? FunctionsJson(bridge, console) : Functions(bridge, console); });
        }
        if (command == "eval") {
            // Options come first; "--" ends them, before an expression that
            // starts with "--".
            std::size_t first = 0;
            for (; first < operands.size() && IsOption(operands[first]); ++first) {
                if (operands[first] == "--") {
                    ++first;
                    break;
                }
                if (operands[first] != "--digits") return UsageError(console, "unknown option " + operands[first]);
                if (!TakeDigits(operands, first, options, console, status)) return status;
            }
            const std::vector<std::string> expressions(operands.begin() + static_cast<std::ptrdiff_t>(first),
                                                       operands.end());
            if (expressions.empty()) return UsageError(console, "eval needs at least one expression");
            return WithBridge(bridge, console, [&] { return Eval(expressions, options, bridge, console); });
        }
        if (command == "run") {
            std::vector<std::string> files;
            for (std::size_t k = 0; k < operands.size(); ++k) {
                if (operands[k] == "--digits") {
                    if (!TakeDigits(operands, k, options, console, status)) return status;
                    continue;
                }
                if (operands[k] != "--html") {
                    if (IsOption(operands[k])) return UsageError(console, "unknown option " + operands[k]);
                    files.push_back(operands[k]);
                    continue;
                }
                if (k + 1 == operands.size() || !options.html.empty())
                    return UsageError(console, "--html needs one OUT file");
                options.html = operands[++k];
                if (options.html.empty()) return UsageError(console, "--html needs one OUT file");
            }
            if (files.size() != 1) return UsageError(console, "run needs one FILE (or - for standard input)");
            std::error_code ignored;  // a path that cannot be examined is opened, and fails there
            if (files[0] != "-" && std::filesystem::is_directory(PathFromUtf8(files[0]), ignored)) {
                console.err << "calvex: " << files[0] << " is a directory\n";
                return kExitUsage;
            }
            if (files[0] != "-" && !options.html.empty() &&
                platform::SameFile(Host::FromUtf8(options.html), Host::FromUtf8(files[0])))
                return UsageError(console, "the report " + options.html + " would overwrite the worksheet " + files[0] +
                                               "; give --html another file");
            return WithBridge(bridge, console, [&] { return Run(files[0], options, bridge, console); });
        }
        if (command == "info") {
            if (!operands.empty() && IsOption(operands[0])) return UsageError(console, "unknown option " + operands[0]);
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
