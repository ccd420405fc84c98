// The reference property library's phase vectors at nc = 20: StrFv against
// its derivative forms (StrFvd, StrHvd, StrSvd, StrVvd), whose analytic
// derivatives should cost a small multiple of the fugacities alone.
//
// --calvex_summary=PATH also writes the table of per-call times to PATH.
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

std::string Summary(const calvex_bench::PerCall& t) {
    std::string out = "| Per call, nc 20, vapour root | Time | / StrFv |\n|---|---|---|\n";
    const auto base = t.find("VectorsStrFv20");
    for (const char* name : {"StrFv", "StrFvd", "StrHvd", "StrSvd", "StrVvd"}) {
        const auto found = t.find(std::string("Vectors") + name + "20");
        char line[200];
        if (found == t.end() || base == t.end())
            std::snprintf(line, sizeof line, "| %s | not run | |\n", name);
        else
            std::snprintf(line, sizeof line, "| %s | %.0f ns | %.2f |\n", name, found->second,
                          found->second / base->second);
        out += line;
    }
    out +=
        "\nNot measured in this run: when this benchmark was added (22521b1, 2026-12-18) its source recorded, as "
        "the derivatives by central finite differences (main at 6c8d9d3) on this machine, StrFvd 37.81, StrHvd "
        "43.41, StrSvd 63.36 and StrVvd 33.55 times StrFv. That code is not built here.\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    return calvex_bench::RunWithSummary(argc, argv, "propertylib_vectors_bench", Summary);
}
