// The reference property library's phase vectors at nc = 20: StrFv against
// its derivative forms (StrFvd, StrHvd, StrSvd, StrVvd), whose analytic
// derivatives should cost a small multiple of the fugacities alone.
//
// --calvex_summary=PATH also writes the table of per-call times to PATH. With
// --calvex_before=PATH each ratio is set beside that of the code before the
// analytic derivatives (main at 6c8d9d3, central finite differences), built by
// scripts/bench from git with this benchmark's source and timed in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/summary_main.h"
#include "propertylib/exports.h"

namespace {

constexpr int kStream = 3, kNc = 20;
constexpr std::size_t kOut = 50;  // output vectors as the contract sizes them
constexpr double kT = 300, kP = 50e5;

// The first 20 components of the table in equal amounts, vapour root.
struct Vectors {
    std::vector<double> w = std::vector<double>(kNc, 1.0 / kNc), f = std::vector<double>(kOut),
                        dt = std::vector<double>(kOut), dp = std::vector<double>(kOut),
                        block = std::vector<double>(kNc * kNc), dn = std::vector<double>(kOut);
    std::vector<double*> rows = std::vector<double*>(kNc);
    double value = 0, dvalue_dt = 0, dvalue_dp = 0;

    bool define(std::string& error) {
        bool ok = initS(kStream) == 0;
        for (int i = 0; ok && i < kNc; ++i) ok = putCC(kStream, i + 1, i + 1) == 0 && putZ(kStream, i + 1, 1.0) == 0;
        ok = ok && setS(kStream) == 0;
        for (int j = 0; j < kNc; ++j) rows[static_cast<size_t>(j)] = &block[static_cast<size_t>(j * kNc)];
        if (!ok) error = ErrMsg();
        return ok;
    }
};

template <typename Call>
void Run(benchmark::State& state, Call call) {
    Vectors v;
    std::string error;
    if (!v.define(error) || call(v) != 0) {
        state.SkipWithError(error.empty() ? ErrMsg() : error.c_str());
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(call(v));
        benchmark::ClobberMemory();
    }
}

void VectorsStrFv20(benchmark::State& state) {
    Run(state, [](Vectors& v) { return StrFv(kStream, 1, kT, kP, v.w.data(), v.f.data()); });
}
void VectorsStrFvd20(benchmark::State& state) {
    Run(state, [](Vectors& v) {
        return StrFvd(kStream, 1, kT, kP, v.w.data(), v.f.data(), v.dt.data(), v.dp.data(), v.rows.data());
    });
}
void VectorsStrHvd20(benchmark::State& state) {
    Run(state, [](Vectors& v) {
        return StrHvd(kStream, 1, kT, kP, v.w.data(), &v.value, &v.dvalue_dt, &v.dvalue_dp, v.dn.data());
    });
}
void VectorsStrSvd20(benchmark::State& state) {
    Run(state, [](Vectors& v) {
        return StrSvd(kStream, 1, kT, kP, v.w.data(), &v.value, &v.dvalue_dt, &v.dvalue_dp, v.dn.data());
    });
}
void VectorsStrVvd20(benchmark::State& state) {
    Run(state, [](Vectors& v) {
        return StrVvd(kStream, 1, kT, kP, v.w.data(), &v.value, &v.dvalue_dt, &v.dvalue_dp, v.dn.data());
    });
}

BENCHMARK(VectorsStrFv20);
BENCHMARK(VectorsStrFvd20);
BENCHMARK(VectorsStrHvd20);
BENCHMARK(VectorsStrSvd20);
BENCHMARK(VectorsStrVvd20);

// "TIME ns | RATIO" of one phase vector in `figures`, or "not run |".
std::string TimeAndRatio(const calvex_bench::PerCall& figures, const std::string& name) {
    const auto found = figures.find("Vectors" + name + "20"), base = figures.find("VectorsStrFv20");
    if (found == figures.end() || base == figures.end()) return "not run |";
    char text[64];
    std::snprintf(text, sizeof text, "%.0f ns | %.2f", found->second, found->second / base->second);
    return text;
}

std::string Summary(const calvex_bench::PerCall& t) {
    std::string out =
        "| Per call, nc 20, vapour root | Time | / StrFv | Before (finite differences, 6c8d9d3, this run) | / StrFv "
        "before |\n|---|---|---|---|---|\n";
    for (const char* name : {"StrFv", "StrFvd", "StrHvd", "StrSvd", "StrVvd"})
        out += std::string("| ") + name + " | " + TimeAndRatio(t, name) + " | " +
               TimeAndRatio(calvex_bench::Before(), name) + " |\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    return calvex_bench::RunWithSummary(argc, argv, "propertylib_vectors_bench", Summary);
}
