// Worksheet expressions: numbers, the imaginary literal, + - * / and unary
// minus over complex numbers, texts, matrices, variables and function calls.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace cli {

// Carries one function call to whoever provides the functions (calvex's own,
// plot and csv, are called directly). Returns false
// when no function has this name and number of arguments; a failure of the
// call itself is a Host::MathException.
using FunctionCall = std::function<bool(const Host::Term&, const std::vector<Host::TNumber>&, Host::TNumber&)>;

// Writes a file's whole content for plot() and csv(); a failure is a
// std::runtime_error naming the file.
using FileWriter = std::function<void(const std::wstring& path, std::string_view bytes)>;

// Replaces the file through the platform layer: a new file renamed over it.
void ReplaceFile(const std::wstring& path, std::string_view bytes);

// The table() calls of one line make at most this many rows in all, nested
// ones included, so that no line runs for hours.
constexpr std::size_t kMostTableRows = 100000;

// What one worksheet line did.
struct LineOutcome {
    enum class Kind { Skipped, Assigned, Value };
    Kind kind = Kind::Skipped;
    Host::TNumber value;  // the value printed, or the one assigned
    bool quiet = false;   // a Value whose line ended with ';': evaluated, not shown
    std::wstring name;    // a Value of a line that is a variable's name alone: that name
};

// One worksheet session: its variables, and the functions its calls reach.
// Every failure is a Host::MathException with the text the user sees;
// running out of memory is std::bad_alloc. A line is parsed whole before
// anything is evaluated, so a syntax error never leaves a half-made call
// behind in the property library's state. Lines are UTF-8.
class Session {
public:
    explicit Session(FunctionCall call, FileWriter write = ReplaceFile);

    Host::TNumber Evaluate(std::string_view expression);
    // Blank lines and lines starting with '#' are skipped, "NAME := EXPR"
    // assigns, anything else is an expression; a ';' at the line's end makes
    // the line quiet.
    LineOutcome RunLine(std::string_view line);

    // The same for host text.
    Host::TNumber Evaluate(std::wstring_view expression);
    LineOutcome RunLine(std::wstring_view line);

    // The significant digits of the numbers csv() writes when it is not told:
    // kAllDigits (cli/printer.h) or 1 to kMostDigits.
    void SetDigits(int digits) { digits_ = digits; }

    // The SVG documents that plot() wrote since the last call, whether or
    // not their lines went on to fail.
    std::vector<std::string> TakePlots();

private:
    FunctionCall call_;
    FileWriter write_;
    std::map<std::wstring, Host::TNumber> variables_;
    std::vector<std::string> plots_;
    int digits_ = 0;
};

}  // namespace cli
