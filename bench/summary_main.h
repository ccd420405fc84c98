// What the benchmark programs share: a reporter that keeps each benchmark's
// least real time per iteration (the run least disturbed by the rest of the
// machine) and the least value of each of its counters, and a main that prints
// a summary table of those figures and, with --calvex_summary=PATH, writes it
// to PATH for scripts/bench. --calvex_figures=PATH writes the figures
// themselves, one "NAME VALUE" a line; --calvex_before=PATH reads such a file,
// written by another build of the same benchmark in the same run, as Before().
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace calvex_bench {

// benchmark name -> ns per iteration, and "NAME/COUNTER" -> the counter's value
using PerCall = std::map<std::string, double>;

class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
            Keep(run.benchmark_name(), run.real_accumulated_time / static_cast<double>(run.iterations) * 1e9);
            for (const auto& [name, counter] : run.counters) Keep(run.benchmark_name() + "/" + name, counter.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    PerCall perCall;

private:
    void Keep(const std::string& name, double value) {
        auto [kept, added] = perCall.emplace(name, value);
        if (!added && value < kept->second) kept->second = value;
    }
};

// The figures of the code a benchmark compares against (--calvex_before);
// empty when none were given.
inline PerCall& Before() {
    static PerCall figures;
    return figures;
}

inline bool ReadFigures(const std::string& path, PerCall& figures) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return false;
    char name[256];
    double value = 0;
    while (std::fscanf(file, "%255s %lf", name, &value) == 2) figures[name] = value;
    const bool complete = std::feof(file) != 0;
    std::fclose(file);
    return complete;
}

inline bool WriteText(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    const bool written = std::fputs(text.c_str(), file) >= 0;
    return std::fclose(file) == 0 && written;
}

// A row of a table of times against a baseline: its label, the benchmark's
// name and the goal for its ratio.
struct RatioRow {
    const char* label;
    const char* name;
    const char* goal;
};

// A table of times against a PT flash, in microseconds: the flash's row
// (the benchmark `flash`, labelled "PT flash (setOp)"), then one
// "| label | time | ratio | goal |" per row, "not run" where a benchmark has no time.
inline std::string RatioTable(const PerCall& times, const char* flash, std::initializer_list<RatioRow> rows) {
    std::string out = "| Per call | Time | Ratio to the PT flash | Goal |\n|---|---|---|---|\n";
    const auto baseline = times.find(flash);
    if (baseline == times.end()) return out + "| PT flash | not run | | |\n";
    char line[240];
    std::snprintf(line, sizeof line, "| PT flash (setOp) | %.1f us | 1 | |\n", baseline->second / 1000);
    out += line;
    for (const RatioRow& row : rows) {
        const auto found = times.find(row.name);
        if (found == times.end()) {
            std::snprintf(line, sizeof line, "| %s | not run | | %s |\n", row.label, row.goal);
        } else {
            std::snprintf(line, sizeof line, "| %s | %.1f us | %.2f | %s |\n", row.label, found->second / 1000,
                          found->second / baseline->second, row.goal);
        }
        out += line;
    }
    return out;
}

// Runs the benchmarks given on the command line; `summary` turns the times
// into the table. Returns the process's exit status.
inline int RunWithSummary(int argc, char** argv, const char* program,
                          const std::function<std::string(const PerCall&)>& summary) {
    std::string summaryPath, figuresPath, beforePath;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const auto value = [&](const char* option, std::string& path) {
            if (std::strncmp(argv[i], option, std::strlen(option)) != 0) return false;
            path = argv[i] + std::strlen(option);
            return true;
        };
        if (!value("--calvex_summary=", summaryPath) && !value("--calvex_figures=", figuresPath) &&
            !value("--calvex_before=", beforePath))
            rest.push_back(argv[i]);
    }
    if (!beforePath.empty() && !ReadFigures(beforePath, Before())) {
        std::fprintf(stderr, "%s: cannot read the figures of %s\n", program, beforePath.c_str());
        return 1;
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;

    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    const std::string table = summary(recorder.perCall);
    std::printf("\n%s", table.c_str());
    std::string figures;
    for (const auto& [name, value] : recorder.perCall) {
        char line[320];
        std::snprintf(line, sizeof line, "%s %.17g\n", name.c_str(), value);
        figures += line;
    }
    for (const auto& [path, text] : {std::pair{summaryPath, table}, std::pair{figuresPath, figures}}) {
        if (!path.empty() && !WriteText(path, text)) {
            std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
            return 1;
        }
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace calvex_bench
