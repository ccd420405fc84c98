// What both benchmark programs share: a reporter that keeps each benchmark's
// least real time per iteration (the run least disturbed by the rest of the
// machine), and a main that prints a summary table of those times and, with
// --calvex_summary=PATH, writes it to PATH for scripts/bench.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace calvex_bench {

using PerCall = std::map<std::string, double>;  // benchmark name -> ns per iteration

class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
            const double ns = run.real_accumulated_time / static_cast<double>(run.iterations) * 1e9;
            auto [kept, added] = perCall.emplace(run.benchmark_name(), ns);
            if (!added && ns < kept->second) kept->second = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    PerCall perCall;
};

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
