// The reference property library's solvers, their C exports called directly:
// a two-phase PT flash and a PH flash of a 10-component gas, and both lines
// of its phase envelope. With --calvex_before=PATH the summary sets each time
// beside that of the solvers before their rework (main at 6c8d9d3, built by
// scripts/bench from git with this benchmark's source and timed in the same
// run) and gives the ratio.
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

// The largest allowed ratio to the code before the rework.
struct Goal {
    const char* label;
    const char* name;
    double target;
};
constexpr Goal goals[] = {
    {"PT flash, 10-component gas, 250 K, 30 bar", "FlashPtTwoPhase", 0.8},
    {"PH flash, same gas and enthalpy, from 300 K", "FlashPhFrom300K", 0.5},
};

std::string Summary(const calvex_bench::PerCall& t) {
    const calvex_bench::PerCall& before = calvex_bench::Before();
    const auto at = [](const calvex_bench::PerCall& figures, const std::string& name) {
        const auto found = figures.find(name);
        return found == figures.end() ? 0.0 : found->second;
    };
    std::string out = before.empty()
                          ? "Before: not run (scripts/bench builds it from git history).\n\n"
                          : "Before: the solvers at 6c8d9d3, built from git with this benchmark's source and "
                            "timed in the same run.\n\n";
    out += "| Per call | Before | Now | Ratio | Goal |\n|---|---|---|---|---|\n";
    char line[240];
    const auto row = [&](const std::string& label, double then, double now, double unit, const char* unit_name,
                         const char* goal) {
        char then_text[32] = "not run", now_text[32] = "not run", ratio[32] = "";
        if (then > 0) std::snprintf(then_text, sizeof then_text, "%.*f %s", unit > 1e3 ? 2 : 1, then / unit, unit_name);
        if (now > 0) std::snprintf(now_text, sizeof now_text, "%.*f %s", unit > 1e3 ? 2 : 1, now / unit, unit_name);
        if (then > 0 && now > 0) std::snprintf(ratio, sizeof ratio, "%.2f", now / then);
        std::snprintf(line, sizeof line, "| %s | %s | %s | %s | %s |\n", label.c_str(), then_text, now_text, ratio,
                      goal);
        out += line;
    };
    for (const Goal& g : goals) {
        char goal[16];
        std::snprintf(goal, sizeof goal, "<= %.1f", g.target);
        row(g.label, at(before, g.name), at(t, g.name), 1e3, "us", goal);
    }
    const double then = at(before, "EnvelopeBothLines"), now = at(t, "EnvelopeBothLines");
    const double points_then = at(before, "EnvelopeBothLines/points"), points_now = EnvelopePoints();
    std::snprintf(line, sizeof line, "Envelope, both lines (%.0f points before, %.0f now)", points_then, points_now);
    row(line, then, now, 1e6, "ms", "< 10 ms");
    row("Envelope, per traced point", points_then > 0 ? then / points_then : 0, points_now > 0 ? now / points_now : 0,
        1e3, "us", "<= 100 us");
    return out;
}

}  // namespace

int main(int argc, char** argv) { return calvex_bench::RunWithSummary(argc, argv, "propertylib_flash_bench", Summary); }
