// The reference library's bubble and dew points and critical points of the
// 10-component gas, each from a fresh stream definition (putZ drops every
// stored result, so nothing starts from an earlier answer), set beside a PT
// flash of the same gas defined afresh in the same run.
//
// --calvex_summary=PATH also writes the table to PATH.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "bench/rich_gas.h"
#include "bench/summary_main.h"
#include "propertylib/exports.h"

namespace {

bool DefineGas(benchmark::State& state, int s) {
    const bool ok = calvex_bench::DefineRichGas(s);
    if (!ok) state.SkipWithError(ErrMsg());
    return ok;
}

void Redefine(int s) { putZ(s, 1, calvex_bench::kRichGasZ[0]); }

void FlashPt(benchmark::State& state) {
    constexpr int s = 41;
    if (!DefineGas(state, s) || setOp(s, 250, 30e5) != 2) return state.SkipWithError(ErrMsg());
    for (auto _ : state) {
        Redefine(s);
        benchmark::DoNotOptimize(setOp(s, 250, 30e5));
    }
}

template <typename Call>
void Point(benchmark::State& state, int s, Call call) {
    if (!DefineGas(state, s) || std::isnan(call(s))) return state.SkipWithError(ErrMsg());
    for (auto _ : state) {
        Redefine(s);
        benchmark::DoNotOptimize(call(s));
    }
}

void BubbleT(benchmark::State& state) {
    Point(state, 42, [](int s) { return PfPF(s, 30e5, 0, 1, 1); });
}
void DewT(benchmark::State& state) {
    Point(state, 43, [](int s) { return PfPF(s, 30e5, 1, 1, 1); });
}
void DewP(benchmark::State& state) {
    Point(state, 44, [](int s) { return PfTF(s, 250, 1, 1, 1); });
}
void CriticalPoints(benchmark::State& state) {
    Point(state, 45, [](int s) { return StrCPnr(s) == 1 ? 1.0 : std::nan(""); });
}

BENCHMARK(FlashPt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BubbleT)->Unit(benchmark::kMicrosecond);
BENCHMARK(DewT)->Unit(benchmark::kMicrosecond);
BENCHMARK(DewP)->Unit(benchmark::kMicrosecond);
BENCHMARK(CriticalPoints)->Unit(benchmark::kMicrosecond);

std::string Summary(const calvex_bench::PerCall& times) {
    return std::string(
               "The 10-component gas, each call from a fresh stream definition (putZ), against its PT flash "
               "at 250 K and 30 bar (two-phase), defined afresh too, in the same run.\n\n") +
           calvex_bench::RatioTable(times, "FlashPt",
                                    {{"Bubble T at 30 bar (PfPF, pf 0)", "BubbleT", "<= 3"},
                                     {"Dew T at 30 bar (PfPF, pf 1)", "DewT", "<= 3"},
                                     {"Dew P at 250 K (PfTF, pf 1)", "DewP", "<= 3"},
                                     {"All critical points (StrCPnr)", "CriticalPoints", "<= 10"}});
}

}  // namespace

int main(int argc, char** argv) {
    return calvex_bench::RunWithSummary(argc, argv, "propertylib_saturation_bench", Summary);
}
