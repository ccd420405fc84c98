#include "cli/report.h"

#include <algorithm>

#include "cli/markup.h"
#include "cli/printer.h"

namespace cli {
namespace {

// A matrix shows this much of itself; the page says what it leaves out.
constexpr std::size_t kShownRows = 200, kShownCols = 30;

constexpr const char* kStyle = R"css(body { font-family: "DejaVu Sans", Verdana, Arial, sans-serif; font-size: 15px;
  color: #222222; background: #ffffff; margin: 2em; }
h1 { font-size: 1.4em; }
table.sheet { border-collapse: collapse; width: 100%; table-layout: fixed; }
col.number { width: 3.5em; }
col.source { width: 42%; }
table.sheet > tbody > tr > td { vertical-align: top; padding: 0.3em 0.7em; border-bottom: 1px solid #eeeeee; }
td.number { color: #777777; text-align: right; font-size: 0.85em; border-left: 4px solid transparent; }
code { font-family: "DejaVu Sans Mono", Consolas, monospace; white-space: pre-wrap; overflow-wrap: anywhere; }
tr.comment code { color: #4a5d6e; font-style: italic; }
tr.quiet td.value { color: #777777; }
tr.error td.number { border-left-color: #c62828; color: #8b0000; font-weight: bold; }
tr.error td.value { background: #fde2e1; color: #8b0000; font-weight: bold; }
tr.warning td.number { border-left-color: #e08e00; color: #8a5300; font-weight: bold; }
p.warning { background: #fff4d6; color: #8a5300; font-weight: bold; margin: 0.2em 0 0 0; padding: 0.1em 0.3em; }
div.scroll { overflow-x: auto; max-width: 100%; }
table.matrix { border-collapse: collapse; font-family: "DejaVu Sans Mono", Consolas, monospace; }
table.matrix td { border: 1px solid #cccccc; padding: 0.1em 0.5em; text-align: right; white-space: nowrap; }
p.cut { color: #777777; font-size: 0.85em; margin: 0.2em 0; }
div.plot svg { max-width: 100%; height: auto; }
)css";

std::string Code(std::string_view utf8) { return "<code>" + EscapeMarkup(utf8) + "</code>"; }

// A matrix scrolls within its own cell, however wide it is, so that the
// source column keeps its width.
std::string ValueHtml(const Host::TNumber& value, int digits) {
    if (value.obj->Kind() != Host::EntryKind::Matrix) return Code(FormatValue(value, digits));
    const auto& unit = static_cast<const Host::TMatrix&>(*value.obj).unit;
    const std::size_t rows = unit.GetLength(0), cols = unit.GetLength(1);
    if (rows == 0 || cols == 0) return Code("[]");
    std::string html = "<div class=\"scroll\"><table class=\"matrix\"><tbody>\n";
    for (std::size_t row = 0; row < std::min(rows, kShownRows); ++row) {
        html += "<tr>";
        for (std::size_t col = 0; col < std::min(cols, kShownCols); ++col)
            html += "<td>" + EscapeMarkup(FormatValue(static_cast<Host::TNumber>(unit(row, col)), digits)) + "</td>";
        html += "</tr>\n";
    }
    html += "</tbody></table></div>";
    if (rows > kShownRows || cols > kShownCols)
        html += "<p class=\"cut\">" + std::to_string(rows) + " x " + std::to_string(cols) + ", the first " +
                std::to_string(std::min(rows, kShownRows)) + " x " + std::to_string(std::min(cols, kShownCols)) +
                " shown</p>";
    return html;
}

}  // namespace

void WorksheetReport::Line(std::size_t number, std::string_view source, const LineOutcome& outcome,
                           std::vector<std::string> plots, std::string_view warning) {
    Entry::Kind kind = Entry::Kind::Comment;
    if (outcome.kind == LineOutcome::Kind::Skipped) {
        if (source.find_first_not_of(" \t") == std::string_view::npos) return;  // blank: nothing to show
    } else if (outcome.kind == LineOutcome::Kind::Assigned) {
        kind = Entry::Kind::Assigned;
    } else {
        kind = outcome.quiet ? Entry::Kind::Quiet : Entry::Kind::Value;
    }
    entries_.push_back(
        {number, std::string(source), kind, outcome.value, std::string(warning), !warning.empty(), std::move(plots)});
}

void WorksheetReport::Failure(std::size_t number, std::string_view source, std::string_view message,
                              std::vector<std::string> plots) {
    entries_.push_back({number, std::string(source), Entry::Kind::Error, Host::TNumber(), std::string(message), false,
                        std::move(plots)});
}

std::string WorksheetReport::Html() const {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n";
    html += "<meta name=\"generator\" content=\"calvex\"/>\n";
    html += "<title>" + EscapeMarkup(name_) + " - calvex worksheet</title>\n";
    html += "<style>\n" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
    html += "<h1>" + EscapeMarkup(name_) + "</h1>\n<table class=\"sheet\">\n";
    html += "<colgroup><col class=\"number\"/><col class=\"source\"/><col class=\"value\"/></colgroup>\n<tbody>\n";
    static constexpr const char* kClasses[] = {"comment", "value", "assigned", "quiet", "error"};
    for (const Entry& entry : entries_) {
        html += "<tr id=\"line-" + std::to_string(entry.number) + "\" class=\"" +
                std::string(kClasses[static_cast<int>(entry.kind)]) + (entry.warned ? " warning" : "") +
                "\"><td class=\"number\">" + std::to_string(entry.number) + "</td><td class=\"source\">" +
                Code(entry.source) + "</td><td class=\"value\">";
        switch (entry.kind) {
            case Entry::Kind::Value:
            case Entry::Kind::Assigned:
                html += ValueHtml(entry.value, digits_);
                break;
            case Entry::Kind::Quiet:
                break;
            case Entry::Kind::Error:
                html += Code("error: " + entry.message);
                break;
            default:
                break;
        }
        if (entry.warned) html += "<p class=\"warning\">" + EscapeMarkup("warning: " + entry.message) + "</p>";
        html += "</td></tr>\n";
        for (const std::string& svg : entry.plots)
            html += "<tr class=\"plot\"><td></td><td colspan=\"2\"><div class=\"plot\">\n" + svg + "</div></td></tr>\n";
    }
    html += "</tbody></table>\n</body>\n</html>\n";
    return html;
}

}  // namespace cli
