// The reference property library's solvers, their C exports called directly:
// a two-phase PT flash and a PH flash of a 10-component gas, both lines of
// its phase envelope, and a three-phase PT flash of gas, condensate and water
// beside the two-phase flash of the same gas without water. The summary sets each time beside the figure of the
// code before the solvers were reworked (measured on this machine with the
// same build and benchmark) and gives the ratio.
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

bool DefineGas(benchmark::State& state, int s) {
    const bool ok = calvex_bench::DefineRichGas(s);
    if (!ok) state.SkipWithError(ErrMsg());
    return ok;
}

// Inside the two-phase region: stability test, then the phase split.
void FlashPtTwoPhase(benchmark::State& state) {
    constexpr int s = 11;
    if (!DefineGas(state, s)) return;
    if (setOp(s, 250, 30e5) != 2) return state.SkipWithError("the benchmark's flash is not two-phase");
    for (auto _ : state) benchmark::DoNotOptimize(setOp(s, 250, 30e5));
}

// The enthalpy of the two-phase state at 250 K and 30 bar, found from a start at 300 K.
void FlashPhFrom300K(benchmark::State& state) {
    constexpr int s = 12;
    if (!DefineGas(state, s)) return;
    if (setOp(s, 250, 30e5) != 2) return state.SkipWithError("the benchmark's flash is not two-phase");
    const double h = StrH(s);
    if (!(std::fabs(HPF(s, 30e5, h, 300) - 250) < 1e-6)) return state.SkipWithError(ErrMsg());
    for (auto _ : state) benchmark::DoNotOptimize(HPF(s, 30e5, h, 300));
}

// Gas, condensate and water (methane, ethane, propane, n-heptane, water) at
// 300 K and 50 bar, three fluid phases; and the same gas without its water,
// two phases: the cost of the third phase, as a ratio in one run.
constexpr int kWetGasCodes[] = {1, 2, 3, 9, 19};
constexpr double kWetGasZ[] = {0.6, 0.08, 0.07, 0.1, 0.15};

bool DefineWetGas(benchmark::State& state, int s, bool with_water) {
    bool ok = initS(s) == 0;
    const int nc = with_water ? 5 : 4;
    for (int i = 0; i < nc && ok; ++i) ok = putCC(s, i + 1, kWetGasCodes[i]) == 0 && putZ(s, i + 1, kWetGasZ[i]) == 0;
    ok = ok && setS(s) == 0;
    if (!ok) state.SkipWithError(ErrMsg());
    return ok;
}

void FlashPtThreePhase(benchmark::State& state) {
    constexpr int s = 15;
    if (!DefineWetGas(state, s, true)) return;
    if (setOp(s, 300, 50e5) != 3) return state.SkipWithError("the benchmark's flash is not three-phase");
    for (auto _ : state) benchmark::DoNotOptimize(setOp(s, 300, 50e5));
}

void FlashPtSameGasWithoutWater(benchmark::State& state) {
    constexpr int s = 16;
    if (!DefineWetGas(state, s, false)) return;
    if (setOp(s, 300, 50e5) != 2) return state.SkipWithError("the benchmark's dry flash is not two-phase");
    for (auto _ : state) benchmark::DoNotOptimize(setOp(s, 300, 50e5));
}

// The enthalpy of that three-phase state, found from a start at 250 K.
void FlashPhThreePhase(benchmark::State& state) {
    constexpr int s = 17;
    if (!DefineWetGas(state, s, true)) return;
    if (setOp(s, 300, 50e5) != 3) return state.SkipWithError("the benchmark's flash is not three-phase");
    const double h = StrH(s);
    if (!(std::fabs(HPF(s, 50e5, h, 250) - 300) < 1e-6)) return state.SkipWithError(ErrMsg());
    for (auto _ : state) benchmark::DoNotOptimize(HPF(s, 50e5, h, 250));
}

// Both lines traced anew each time: changing z drops the stored envelope.
void EnvelopeBothLines(benchmark::State& state) {
    constexpr int s = 13;
    if (!DefineGas(state, s)) return;
    if (PELNr(s) != 2) return state.SkipWithError(ErrMsg());
    int points = 0;
    for (auto _ : state) {
        putZ(s, 1, calvex_bench::kRichGasZ[0]);
        benchmark::DoNotOptimize(PELNr(s));
        points = PELP(s, 1) + PELP(s, 2);
    }
    state.counters["points"] = points;
}

BENCHMARK(FlashPtTwoPhase)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlashPhFrom300K)->Unit(benchmark::kMicrosecond);
BENCHMARK(EnvelopeBothLines)->Unit(benchmark::kMillisecond);
BENCHMARK(FlashPtThreePhase)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlashPtSameGasWithoutWater)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlashPhThreePhase)->Unit(benchmark::kMicrosecond);

// Microseconds per call of the code before the rework (main at 6c8d9d3), the
// least of five repetitions of this benchmark on this machine.
struct Goal {
    const char* label;
    const char* name;
    double before_us;
    double target;  // largest allowed ratio
};
constexpr Goal goals[] = {
    {"PT flash, 10-component gas, 250 K, 30 bar", "FlashPtTwoPhase", 24.0, 0.8},
    {"PH flash, same gas and enthalpy, from 300 K", "FlashPhFrom300K", 177.0, 0.5},
};
constexpr double envelope_before_us = 17000;  // both lines
constexpr int envelope_before_points = 57;

// Points of the envelope as traced now, for the time per point.
int EnvelopePoints() {
    constexpr int s = 14;
    if (!calvex_bench::DefineRichGas(s) || PELNr(s) != 2) return 0;
    return PELP(s, 1) + PELP(s, 2);
}

std::string Summary(const calvex_bench::PerCall& t) {
    std::string out =
        "Before: the solvers at 6c8d9d3, timed by this benchmark on this machine (least of 5 repetitions) before "
        "their rework.\n\n| Per call | Before | Now | Ratio | Goal |\n|---|---|---|---|---|\n";
    char line[200];
    for (const Goal& g : goals) {
        const auto found = t.find(g.name);
        if (found == t.end()) {
            std::snprintf(line, sizeof line, "| %s | %.1f us | not run | | <= %.1f |\n", g.label, g.before_us,
                          g.target);
        } else {
            const double now = found->second / 1000;
            std::snprintf(line, sizeof line, "| %s | %.1f us | %.1f us | %.2f | <= %.1f |\n", g.label, g.before_us, now,
                          now / g.before_us, g.target);
        }
        out += line;
    }
    const auto three = t.find("FlashPtThreePhase"), two = t.find("FlashPtSameGasWithoutWater");
    if (three != t.end() && two != t.end()) {
        std::snprintf(line, sizeof line,
                      "| PT flash, gas, condensate and water, 300 K, 50 bar (three phases), against the same gas "
                      "without water (two) | %.1f us | %.1f us | %.2f | <= 4 |\n",
                      two->second / 1000, three->second / 1000, three->second / two->second);
        out += line;
    }
    const auto ph = t.find("FlashPhThreePhase");
    if (three != t.end() && ph != t.end()) {
        std::snprintf(
            line, sizeof line,
            "| PH flash to that three-phase state from 250 K, against its PT flash | %.1f us | %.1f us | %.2f | "
            "<= 3 |\n",
            three->second / 1000, ph->second / 1000, ph->second / three->second);
        out += line;
    }
    const auto found = t.find("EnvelopeBothLines");
    const int points = EnvelopePoints();
    if (found != t.end() && points > 0) {
        const double now = found->second / 1000, before_per_point = envelope_before_us / envelope_before_points;
        std::snprintf(line, sizeof line,
                      "| Envelope, both lines (%d points before, %d now) | %.2f ms | %.2f ms | %.2f | < 10 ms |\n",
                      envelope_before_points, points, envelope_before_us / 1000, now / 1000, now / envelope_before_us);
        out += line;
        std::snprintf(line, sizeof line, "| Envelope, per traced point | %.0f us | %.0f us | %.2f | <= 100 us |\n",
                      before_per_point, now / points, now / points / before_per_point);
        out += line;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) { return calvex_bench::RunWithSummary(argc, argv, "propertylib_flash_bench", Summary); }
