// What the benchmark programs share: a reporter that keeps each benchmark's
// least real time per iteration (the run least disturbed by the rest of the
// machine) and the least value of each of its counters, and a main that prints
// a summary table of those figures and, with --calvex_summary=PATH, writes it
// to PATH for scripts/bench.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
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
    std::string summaryPath;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        constexpr const char* option = "--calvex_summary=";
        if (std::strncmp(argv[i], option, std::strlen(option)) == 0)
            summaryPath = argv[i] + std::strlen(option);
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;

    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    const std::string table = summary(recorder.perCall);
    std::printf("\n%s", table.c_str());
    if (!summaryPath.empty()) {
        std::FILE* file = std::fopen(summaryPath.c_str(), "w");
        if (file == nullptr) {
            std::fprintf(stderr, "%s: cannot write %s\n", program, summaryPath.c_str());
            return 1;
        }
        std::fputs(table.c_str(), file);
        std::fclose(file);
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace calvex_bench
