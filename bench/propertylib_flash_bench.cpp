// The reference property library's solvers, their C exports called directly:
// a two-phase PT flash and a PH flash of a 10-component gas, and both lines
// of its phase envelope, each time against its goal. The code before the
// solvers' rework is not built here: its figures appear only as a dated note,
// not as a measurement of this run.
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

// Points of the envelope as traced now, for the time per point.
int EnvelopePoints() {
    constexpr int s = 14;
    if (!calvex_bench::DefineRichGas(s) || PELNr(s) != 2) return 0;
    return PELP(s, 1) + PELP(s, 2);
}

std::string Summary(const calvex_bench::PerCall& t) {
    std::string out = "| Per call | Time | Goal |\n|---|---|---|\n";
    char line[200];
    auto row = [&](const char* label, const char* name, const char* goal) {
        const auto found = t.find(name);
        if (found == t.end())
            std::snprintf(line, sizeof line, "| %s | not run | %s |\n", label, goal);
        else
            std::snprintf(line, sizeof line, "| %s | %.1f us | %s |\n", label, found->second / 1000, goal);
        out += line;
    };
    row("PT flash, 10-component gas, 250 K, 30 bar", "FlashPtTwoPhase", "");
    row("PH flash, same gas and enthalpy, from 300 K", "FlashPhFrom300K", "");
    const auto found = t.find("EnvelopeBothLines");
    const int points = EnvelopePoints();
    if (found != t.end() && points > 0) {
        const double now = found->second / 1000;
        std::snprintf(line, sizeof line, "| Envelope, both lines (%d points) | %.2f ms | < 10 ms |\n", points,
                      now / 1000);
        out += line;
        std::snprintf(line, sizeof line, "| Envelope, per traced point | %.0f us | <= 100 us |\n", now / points);
        out += line;
    }
    out +=
        "\nNot measured in this run: when this benchmark was added (5a18db7, 2026-12-18) its source recorded, as "
        "the solvers before their rework (main at 6c8d9d3) on this machine, 24.0 us for the PT flash, 177.0 us for "
        "the PH flash and 17.00 ms for the envelope's 57 points. That code is not built here, so no ratio to it is "
        "given.\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) { return calvex_bench::RunWithSummary(argc, argv, "propertylib_flash_bench", Summary); }
