// The reference library's math functions (thl::math, the same bits in every
// build) against the C runtime's (glibc here), per call over arguments of the
// ranges the library uses.
//
// --calvex_summary=PATH also writes the table of per-call times to PATH.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/summary_main.h"
#include "propertylib/numeric/math.h"

namespace {

constexpr int kArguments = 256;

// Evenly spread over [lo, hi], in a fixed shuffled order.
std::vector<double> arguments(double lo, double hi) {
    std::vector<double> a(kArguments);
    for (int i = 0; i < kArguments; ++i)
        a[static_cast<size_t>(i)] = lo + (hi - lo) * ((i * 97) % kArguments) / kArguments;
    return a;
}

template <typename F>
void Run(benchmark::State& state, double lo, double hi, F f) {
    const std::vector<double> x = arguments(lo, hi), y = arguments(-3, 3);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kArguments; ++i) sum += f(x[static_cast<size_t>(i)], y[static_cast<size_t>(i)]);
        benchmark::DoNotOptimize(sum);
    }
}

#define CALVEX_MATH_BENCH(fn, lo, hi, call)                                                      \
    void Math_thl_##fn(benchmark::State& state) {                                                \
        Run(state, lo, hi, [](double x, [[maybe_unused]] double y) { return thl::math::call; }); \
    }                                                                                            \
    void Math_std_##fn(benchmark::State& state) {                                                \
        Run(state, lo, hi, [](double x, [[maybe_unused]] double y) { return std::call; });       \
    }                                                                                            \
    BENCHMARK(Math_thl_##fn);                                                                    \
    BENCHMARK(Math_std_##fn);

CALVEX_MATH_BENCH(exp, -30, 30, exp(x))
CALVEX_MATH_BENCH(log, 1e-6, 1e6, log(x))
CALVEX_MATH_BENCH(pow, 0.2, 5, pow(x, y))
CALVEX_MATH_BENCH(cbrt, 1e-3, 1e3, cbrt(x))
CALVEX_MATH_BENCH(cos, -3.2, 3.2, cos(x))
CALVEX_MATH_BENCH(acos, -1, 1, acos(x))

const char* const functions[] = {"exp", "log", "pow", "cbrt", "cos", "acos"};

std::string Summary(const calvex_bench::PerCall& t) {
    std::string out = "| Per call | thl::math | std:: (glibc) | thl / std |\n|---|---|---|---|\n";
    for (const char* f : functions) {
        const auto ours = t.find(std::string("Math_thl_") + f), theirs = t.find(std::string("Math_std_") + f);
        char line[200];
        if (ours == t.end() || theirs == t.end())
            std::snprintf(line, sizeof line, "| %s | not run | | |\n", f);
        else
            std::snprintf(line, sizeof line, "| %s | %.1f ns | %.1f ns | %.2f |\n", f, ours->second / kArguments,
                          theirs->second / kArguments, ours->second / theirs->second);
        out += line;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) { return calvex_bench::RunWithSummary(argc, argv, "propertylib_math_bench", Summary); }
