// The worksheet report of `calvex run FILE --html OUT`: one self-contained
// HTML page with every line, its value and its plots.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/expression.h"

namespace cli {

class WorksheetReport {
public:
    // Numbers show `digits` significant digits (cli/printer.h).
    explicit WorksheetReport(std::string name, int digits = 0) : name_(std::move(name)), digits_(digits) {}

    // Line `number` as written (UTF-8), what it did, and the SVG of the plots
    // it wrote; a `warning` marks the line, whose value is then a failure.
    void Line(std::size_t number, std::string_view source, const LineOutcome& outcome, std::vector<std::string> plots,
              std::string_view warning = {});
    void Failure(std::size_t number, std::string_view source, std::string_view message, std::vector<std::string> plots);

    // The page: UTF-8, "\n" line ends, the plots inline, everything from the
    // worksheet escaped.
    std::string Html() const;

private:
    struct Entry {
        std::size_t number;
        std::string source;
        enum class Kind { Comment, Value, Assigned, Quiet, Error } kind;
        Host::TNumber value;
        std::string message;  // an error's, or a warning's
        bool warned;
        std::vector<std::string> plots;
    };
    std::string name_;
    int digits_;
    std::vector<Entry> entries_;
};

}  // namespace cli
