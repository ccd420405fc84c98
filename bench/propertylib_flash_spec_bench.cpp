// The reference library's flashes at other specifications (HTF, STF, VTF,
// VPF), each from a cold start with its default estimate, set beside a PT
// flash of the same state in the same run: the 10-component gas at 250 K
// and 30 bar, two-phase.
//
// --calvex_summary=PATH also writes the table to PATH.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/rich_gas.h"
#include "bench/summary_main.h"
#include "propertylib/exports.h"

namespace {

constexpr double t = 250, p = 30e5;

struct Properties {
    double h = 0, s = 0, v = 0;
};

// The gas in stream s with the properties of its PT state; false after a failure.
bool DefineGas(benchmark::State& state, int s, Properties& at) {
    const bool ok = calvex_bench::DefineRichGas(s) && setOp(s, t, p) == 2;
    if (!ok) {
        state.SkipWithError(ErrMsg());
        return false;
    }
    at = {StrH(s), StrS(s), StrV(s)};
    return true;
}

void FlashPt(benchmark::State& state) {
    constexpr int s = 31;
    Properties at;
    if (!DefineGas(state, s, at)) return;
    for (auto _ : state) benchmark::DoNotOptimize(setOp(s, t, p));
}

template <typename Call>
void Spec(benchmark::State& state, int s, double expected, Call call) {
    Properties at;
    if (!DefineGas(state, s, at)) return;
    if (!(std::fabs(call(s, at) / expected - 1) < 1e-8)) return state.SkipWithError(ErrMsg());
    for (auto _ : state) benchmark::DoNotOptimize(call(s, at));
}

void FlashHT(benchmark::State& state) {
    Spec(state, 32, p, [](int s, const Properties& at) { return HTF(s, t, at.h, 0); });
}
void FlashST(benchmark::State& state) {
    Spec(state, 33, p, [](int s, const Properties& at) { return STF(s, t, at.s, 0); });
}
void FlashVT(benchmark::State& state) {
    Spec(state, 34, p, [](int s, const Properties& at) { return VTF(s, t, at.v, 0); });
}
void FlashVP(benchmark::State& state) {
    Spec(state, 35, t, [](int s, const Properties& at) { return VPF(s, p, at.v, 0); });
}

BENCHMARK(FlashPt)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlashHT)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlashST)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlashVT)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlashVP)->Unit(benchmark::kMicrosecond);

std::string Summary(const calvex_bench::PerCall& times) {
    return std::string(
               "The 10-component gas at 250 K and 30 bar (two-phase), each flash from its default estimate, "
               "against a PT flash of the same state in the same run.\n\n") +
           calvex_bench::RatioTable(times, "FlashPt",
                                    {{"HTF (T, h), ep default", "FlashHT", "<= 3"},
                                     {"STF (T, s), ep default", "FlashST", "<= 3"},
                                     {"VTF (T, v), ep default", "FlashVT", "<= 3"},
                                     {"VPF (P, v), et default", "FlashVP", "<= 3"}});
}

}  // namespace

int main(int argc, char** argv) {
    return calvex_bench::RunWithSummary(argc, argv, "propertylib_flash_spec_bench", Summary);
}
