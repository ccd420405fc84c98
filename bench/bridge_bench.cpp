// What a call through the bridge costs, beside what it must cost at least: the
// export called directly, the four records a scalar call makes, and the host
// values an array call converts. Ends with a table of ratios.
//
// --calvex_summary=PATH also writes the table to PATH. CALVEX_CTYPES_NS, when
// set, is the per-call time of setOp called from Python's ctypes, measured
// outside; the table then compares against it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/summary_main.h"
#include "bridge/Manager.h"
#include "bridge/testing.h"
#include "host/text.h"
#include "platform/platform.h"
#include "testlib/testlib_control.h"

namespace {

using CalvexProperties::Manager;
using CalvexProperties::MCFUNCTION;
using CalvexProperties::tagCOMPLEXARRAY;
using CalvexProperties::tagFUNCTIONINFO;
using Host::TComplex;
using Host::TDouble;
using Host::TNumber;

using SetOpFn = int(CALVEX_STDCALL*)(int, double, double);

template <class F>
F CodeAddress(void* address) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(address));
}

// --- Test entries: the bridge's conversions with a wrapper that does nothing.

std::intptr_t MatrixIn(void*, void*) { return 0; }

std::intptr_t MatrixOut(void* result, void*) {
    MathcadArrayAllocate(static_cast<tagCOMPLEXARRAY*>(result), 200, 150, 1, 0);
    return 0;
}

std::intptr_t DcolShapeOnly(void* result, void*, void*, void*, void*, void*, void*, void*) {
    MathcadArrayAllocate(static_cast<tagCOMPLEXARRAY*>(result), 200, 152, 1, 0);
    return 0;
}

std::intptr_t StrFvdShapeOnly(void* result, void*, void*, void*, void*, void*, void*) {
    MathcadArrayAllocate(static_cast<tagCOMPLEXARRAY*>(result), 50, 53, 1, 0);
    return 0;
}

template <class Wrapper>
tagFUNCTIONINFO Entry(const char* name, Wrapper wrapper, std::uint32_t returnType,
                      std::initializer_list<std::uint32_t> types) {
    tagFUNCTIONINFO entry{};
    entry.lpstrName = name;
    entry.lpstrParameters = "";
    entry.lpstrDescription = "benchmark entry";
    entry.lpfnMyCFunction = reinterpret_cast<MCFUNCTION>(reinterpret_cast<void (*)()>(wrapper));
    entry.returnType = returnType;
    entry.nArgs = static_cast<std::uint32_t>(types.size());
    std::uint32_t i = 0;
    for (std::uint32_t type : types) entry.argType[i++] = type;
    return entry;
}

constexpr std::uint32_t S = CalvexProperties::TYPE_COMPLEXSCALAR, A = CalvexProperties::TYPE_COMPLEXARRAY;
tagFUNCTIONINFO g_matrixIn = Entry("bench_MatrixIn", &MatrixIn, S, {A});
tagFUNCTIONINFO g_matrixOut = Entry("bench_MatrixOut", &MatrixOut, A, {S});
tagFUNCTIONINFO g_dcolShape = Entry("bench_DCOLShape", &DcolShapeOnly, A, {A, A, A, A, A, A, S});
tagFUNCTIONINFO g_strFvdShape = Entry("bench_StrFvdShape", &StrFvdShapeOnly, A, {S, S, S, S, A, S});

// --- The bridge, initialised against thl beside it, and our own handle on
// that library for its control interface and the direct calls.

struct Session {
    std::wstring thlPath;
    platform::LibraryHandle handle = 0;
    SetOpFn setOp = nullptr;

    void Start() {
        Manager::Initialize();
        if (Manager::Libraries.size() != 1) throw std::runtime_error("the bridge found no thl beside it");
        for (const tagFUNCTIONINFO* entry : {&g_matrixIn, &g_matrixOut, &g_dcolShape, &g_strFvdShape})
            Manager::CreateUserFunction(entry);
        std::wstring error;
        handle = platform::LoadLibraryFile(thlPath, error);
        if (handle == 0) throw std::runtime_error("cannot load " + Host::ToUtf8(thlPath) + ": " + Host::ToUtf8(error));
        setOp = CodeAddress<SetOpFn>(Find("setOp"));
        // Recording off: the library's calls then cost next to nothing.
        CodeAddress<TestlibSetRecordingFn>(Find("testlib_set_recording"))(0);
        CodeAddress<TestlibSetNcFn>(Find("testlib_set_nc"))(50);
    }
    void Stop() {
        platform::UnloadLibrary(handle);
        handle = 0;
        Manager::FreeResources();
    }
    void* Find(const char* name) const {
        void* address = platform::FindExport(handle, name);
        if (address == nullptr) throw std::runtime_error(std::string("thl lacks ") + name);
        return address;
    }
};

Session g_session;

// --- Host values.

TNumber Real(double value) { return TDouble(value); }

TNumber Matrix(std::size_t rows, std::size_t cols, const std::vector<double>& rowMajor = {}) {
    Host::Array2D<TNumber> values(rows, cols);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < cols; ++c)
            values(r, c) = TComplex(r * cols + c < rowMajor.size() ? rowMajor[r * cols + c] : 0.0, 0.0);
    return Host::TMatrix(std::move(values));
}

void Evaluate(benchmark::State& state, const wchar_t* name, const std::vector<TNumber>& args) {
    const Host::Term term{name, static_cast<int>(args.size())};
    for (auto _ : state) {
        TNumber result;
        if (!Manager::NumericEvaluation(term, args, result)) {
            state.SkipWithError("no such entry");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
}

const std::vector<TNumber>& ScalarArgs() {
    static const std::vector<TNumber> args{Real(1), Real(300), Real(1e5)};
    return args;
}

std::vector<TNumber> DcolArgs() {
    std::vector<double> stages(200 * 4, 1.0), flows(200 * 150, 0.5);
    return {Matrix(8, 1, {2, 200, 0, 0, 0, 0, 0, 0}),
            Matrix(200, 4, stages),
            Matrix(1, 4),
            Matrix(1, 4),
            Matrix(1, 4),
            Matrix(200, 150, flows),
            Real(50)};
}

std::vector<TNumber> StrFvdArgs() {
    return {Real(1), Real(1), Real(300), Real(1e5), Matrix(50, 1, std::vector<double>(50, 0.02)), Real(50)};
}

// --- 1-3: a scalar call, first and last entry, against the direct call and the floor.

void EvalFirst(benchmark::State& state) { Evaluate(state, L"mc_setOp", ScalarArgs()); }
void EvalLast(benchmark::State& state) { Evaluate(state, L"mc_EStrMSS", ScalarArgs()); }

void Direct(benchmark::State& state) {
    const SetOpFn setOp = g_session.setOp;
    for (auto _ : state) benchmark::DoNotOptimize(setOp(1, 300.0, 1e5));
}

// The least a scalar call can do: the direct call, plus the result record and
// one record per argument, zero-filled and released.
void Floor(benchmark::State& state) {
    const SetOpFn setOp = g_session.setOp;
    for (auto _ : state) {
        void* blocks[4];
        for (void*& block : blocks) {
            block = std::calloc(1, 16);
            benchmark::DoNotOptimize(block);
        }
        benchmark::DoNotOptimize(setOp(1, 300.0, 1e5));
        for (void* block : blocks) std::free(block);
    }
}

// --- 4: a real matrix converted in and released.

void MatrixArgument(benchmark::State& state) {
    const std::vector<TNumber> args{Matrix(200, 150, std::vector<double>(30000, 1.5))};
    Evaluate(state, L"bench_MatrixIn", args);
    state.SetItemsProcessed(30000 * state.iterations());
}

// A 200 x 150 real result made by the wrapper, converted and released.
void MatrixResult(benchmark::State& state) {
    Evaluate(state, L"bench_MatrixOut", {Real(0)});
    state.SetItemsProcessed(30000 * state.iterations());
}

// --- 5-6: the array entries beside the conversions alone.

void Dcol(benchmark::State& state) { Evaluate(state, L"mc_DCOL", DcolArgs()); }
void DcolConversionOnly(benchmark::State& state) { Evaluate(state, L"bench_DCOLShape", DcolArgs()); }
void StrFvd(benchmark::State& state) { Evaluate(state, L"mc_StrFvd", StrFvdArgs()); }
void StrFvdConversionOnly(benchmark::State& state) { Evaluate(state, L"bench_StrFvdShape", StrFvdArgs()); }

// --- 7: start-up against loading the library and looking up every export.
// Nothing else holds the library meanwhile, so both really load it.

void InitializeAndFree(benchmark::State& state) {
    g_session.Stop();
    for (auto _ : state) {
        Manager::Initialize();
        Manager::FreeResources();
    }
    g_session.Start();
}

void BareLoadLoop(benchmark::State& state) {
    std::vector<const char*> names;
    for (const tagFUNCTIONINFO* entry : CalvexProperties::FunctionList()) names.push_back(entry->lpstrName + 3);
    g_session.Stop();
    for (auto _ : state) {
        std::wstring error;
        platform::LibraryHandle library = platform::LoadLibraryFile(g_session.thlPath, error);
        for (const char* name : names) benchmark::DoNotOptimize(platform::FindExport(library, name));
        platform::UnloadLibrary(library);
    }
    g_session.Start();
    state.counters["exports"] = static_cast<double>(names.size());
}

// --- 8: the heap that a text argument leaves behind, in bytes per call. The
// placeholder of a function without parameters is released; a text that
// reaches the library (a stream label) stays, since the library may keep it.

void HeapKeptPerCall(benchmark::State& state, const wchar_t* name, const std::vector<TNumber>& args) {
    const std::size_t before = mallinfo2().uordblks;
    Evaluate(state, name, args);
    const double kept = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before);
    state.counters["bytes"] = kept / static_cast<double>(state.iterations());
}

void PlaceholderText(benchmark::State& state) { HeapKeptPerCall(state, L"mc_getErrFlag", {TDouble(L"\"\"")}); }
void LabelText(benchmark::State& state) {
    HeapKeptPerCall(state, L"mc_putN", {Real(1), TDouble(L"\"" + std::wstring(100, L'x') + L"\"")});
}

BENCHMARK(EvalFirst);
BENCHMARK(EvalLast);
BENCHMARK(Direct);
BENCHMARK(Floor);
BENCHMARK(MatrixArgument);
BENCHMARK(MatrixResult);
BENCHMARK(Dcol)->Unit(benchmark::kMicrosecond);
BENCHMARK(DcolConversionOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(StrFvd)->Unit(benchmark::kMicrosecond);
BENCHMARK(StrFvdConversionOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(InitializeAndFree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareLoadLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlaceholderText);
BENCHMARK(LabelText);

std::string Summary(const calvex_bench::PerCall& t) {
    auto at = [&](const char* name) {
        auto found = t.find(name);
        return found == t.end() ? 0.0 : found->second;
    };
    std::string out;
    auto row = [&](const char* label, double value, const char* unit) {
        const int decimals = value >= 100 || value <= -100 ? 0 : value >= 10 || value <= -10 ? 1 : 2;
        char line[160];
        std::snprintf(line, sizeof line, "| %s | %.*f%s |\n", label, decimals, value, unit);
        out += line;
    };
    const double first = at("EvalFirst"), last = at("EvalLast"), direct = at("Direct"), floor = at("Floor");
    const double dcol = at("Dcol"), dcolConversion = at("DcolConversionOnly");
    const double strFvd = at("StrFvd"), strFvdConversion = at("StrFvdConversionOnly");
    const double init = at("InitializeAndFree"), bare = at("BareLoadLoop");

    out += "| Per call | Time |\n|---|---|\n";
    row("NumericEvaluation mc_setOp (first entry)", first, " ns");
    row("NumericEvaluation mc_EStrMSS (last 3-scalar entry)", last, " ns");
    row("setOp called directly", direct, " ns");
    row("floor: direct call + four 16-byte calloc blocks", floor, " ns");
    row("200 x 150 real matrix in and released, per element", at("MatrixArgument") / 30000, " ns");
    row("200 x 150 real matrix result made, out and released, per element", at("MatrixResult") / 30000, " ns");
    row("mc_DCOL, 200 stages, ncc 50", dcol / 1000, " us");
    row("mc_DCOL conversions only", dcolConversion / 1000, " us");
    row("mc_StrFvd, nc 50", strFvd / 1000, " us");
    row("mc_StrFvd conversions only", strFvdConversion / 1000, " us");
    row("Initialize + FreeResources", init / 1000, " us");
    row("load + 244 export look-ups + unload", bare / 1000, " us");
    const char* ctypesEnv = std::getenv("CALVEX_CTYPES_NS");
    const double ctypes = ctypesEnv != nullptr ? std::atof(ctypesEnv) : 0.0;
    if (ctypes > 0) row("setOp through Python ctypes", ctypes, " ns");

    out += "\n| Ratio | Value |\n|---|---|\n";
    row("first / floor", first / floor, "");
    row("last / first", last / first, "");
    row("first / direct", first / direct, "");
    if (ctypes > 0) row("first / ctypes", first / ctypes, "");
    row("mc_DCOL wrapper share, (call - conversions) / call", 100 * (dcol - dcolConversion) / dcol, " %");
    row("mc_StrFvd wrapper share, (call - conversions) / call", 100 * (strFvd - strFvdConversion) / strFvd, " %");
    row("Initialize / bare load loop", init / bare, "");

    out += "\n| Heap kept per call | Bytes |\n|---|---|\n";
    row("mc_getErrFlag(\"\"), the placeholder text released", at("PlaceholderText/bytes"), "");
    row("mc_putN(1, label of 100 characters), the label kept", at("LabelText/bytes"), "");
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // Only the library beside the bridge: none from the fixed directories.
    CalvexProperties::testing::SetLibraryDirectories(L"");
    g_session.thlPath = Manager::AssemblyDirectory() + platform::kPathSeparator + L"thl.so";
    try {
        g_session.Start();
        const int status = calvex_bench::RunWithSummary(argc, argv, "bridge_bench", Summary);
        g_session.Stop();
        return status;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bridge_bench: %s\n", failure.what());
        return 1;
    }
}
