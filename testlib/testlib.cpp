// The test property library: every export of the contract, defined from the
// catalogue's own tables so that names, signatures and conventions cannot
// drift. Each export records the C arguments it receives and returns what the
// test chose through the control interface of testlib_control.h.
//
// One source, several variants, chosen by a definition:
//   (none)             all 244 exports
//   TESTLIB_SUBSET     only setOp, getT, CompN, ErrMsg and PELine, to stand in
//                      for a "thlx.dll" that overrides a few slots
//   TESTLIB_NONE       none of them, only the control interface
//   TESTLIB_NO_SETOP   all but setOp

// Makes the declarations of testlib_control.h exports.
#define TESTLIB_BUILDING_LIBRARY

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "catalogue/contract.h"
#include "testlib/testlib_control.h"

// Which exports this variant has: TESTLIB_EXISTS(setOp) is 1 or 0, usable in
// macros and #if. The names of a list are marked by probe macros that expand
// to two arguments, so the preprocessor picks the exports.
#define TESTLIB_SECOND(a, b, ...) b
#define TESTLIB_IS_PROBE(...) TESTLIB_SECOND(__VA_ARGS__, 0, ~)
#define TESTLIB_NOT_0 1
#define TESTLIB_NOT_1 0
#define TESTLIB_NOT(x) CALVEX_CAT(TESTLIB_NOT_, x)
#define TESTLIB_WHEN_0(...)
#define TESTLIB_WHEN_1(...) __VA_ARGS__
#define TESTLIB_WHEN(condition, ...) CALVEX_CAT(TESTLIB_WHEN_, condition)(__VA_ARGS__)

#define TESTLIB_SUBSET_setOp ~, 1
#define TESTLIB_SUBSET_getT ~, 1
#define TESTLIB_SUBSET_CompN ~, 1
#define TESTLIB_SUBSET_ErrMsg ~, 1
#define TESTLIB_SUBSET_PELine ~, 1
#define TESTLIB_LACKING_setOp ~, 1

#if defined(TESTLIB_NONE)
#define TESTLIB_EXISTS(exp) 0
#elif defined(TESTLIB_SUBSET)
#define TESTLIB_EXISTS(exp) TESTLIB_IS_PROBE(TESTLIB_SUBSET_##exp)
#elif defined(TESTLIB_NO_SETOP)
#define TESTLIB_EXISTS(exp) TESTLIB_NOT(TESTLIB_IS_PROBE(TESTLIB_LACKING_##exp))
#else
#define TESTLIB_EXISTS(exp) 1
#endif

namespace {

// Every export has a slot of its own, indexed by its position in the tables:
// the results of an export are found without a name lookup on each call.
enum ExportId : int {
#define CALVEX_ENTRY(mc, exp, ...) id_##exp,
#define CALVEX_CDECL_ENTRY(mc, exp, ...) id_##exp,
#include "catalogue/catalogue.def"
#undef CALVEX_ENTRY
#undef CALVEX_CDECL_ENTRY
#define CALVEX_ARRAY_EXPORT(exp, ...) id_##exp,
#include "catalogue/array_exports.def"
#undef CALVEX_ARRAY_EXPORT
    kExportCount
};

const char* const kExportNames[] = {
#define CALVEX_ENTRY(mc, exp, ...) #exp,
#define CALVEX_CDECL_ENTRY(mc, exp, ...) #exp,
#include "catalogue/catalogue.def"
#undef CALVEX_ENTRY
#undef CALVEX_CDECL_ENTRY
#define CALVEX_ARRAY_EXPORT(exp, ...) #exp,
#include "catalogue/array_exports.def"
#undef CALVEX_ARRAY_EXPORT
};
static_assert(sizeof(kExportNames) / sizeof(kExportNames[0]) == kExportCount);

struct TextResult {
    std::string value;
    bool isNull = false;
};

struct State {
    long long callCount = 0;
    std::deque<TestlibCall> calls;  // a deque: pointers handed out stay valid as it grows
    bool recording = true;
    int intResults[kExportCount] = {};
    double doubleResults[kExportCount] = {};
    TextResult textResults[kExportCount];
    int pointsWritten = 0;
    int pointsClaimed = 0;
    int nc = 0;
    double composition[TESTLIB_COMPOSITION_SIZE] = {};
};

State g_state;
TestlibDcolSnapshot g_dcol;  // apart from State: 240 kB, never copied

[[maybe_unused]] void SetArg(TestlibArg& arg, int value) {
    arg.kind = 'i';
    arg.i = value;
}

[[maybe_unused]] void SetArg(TestlibArg& arg, double value) {
    arg.kind = 'd';
    arg.d = value;
}

[[maybe_unused]] void SetArg(TestlibArg& arg, const char* text) {
    arg.kind = 's';
    if (text == nullptr) {
        arg.textIsNull = 1;
        return;
    }
    // Reads at most 255 characters, so an unterminated buffer is not overrun.
    std::size_t n = 0;
    while (n + 1 < sizeof(arg.text) && text[n] != '\0') {
        arg.text[n] = text[n];
        ++n;
    }
    arg.text[n] = '\0';
}

[[maybe_unused]] void SetArg(TestlibArg& arg, const void* pointer) {
    arg.kind = 'p';
    arg.p = pointer;
}

template <class... Args>
void RecordCall(ExportId id, Args... args) {
    static_assert(sizeof...(Args) <= TESTLIB_MAX_ARGS);
    ++g_state.callCount;
    if (!g_state.recording || g_state.calls.size() >= TESTLIB_MAX_CALLS) {
        return;
    }
    TestlibCall& call = g_state.calls.emplace_back();  // value-initialised: all zero
    std::memcpy(call.name, kExportNames[id], std::min(std::strlen(kExportNames[id]), sizeof(call.name) - 1));
    call.argc = static_cast<int>(sizeof...(Args));
    [[maybe_unused]] int k = 0;
    (SetArg(call.args[k++], args), ...);
}

template <class R>
R Result(ExportId id);

template <>
[[maybe_unused]] void Result<void>(ExportId) {}

template <>
[[maybe_unused]] int Result<int>(ExportId id) {
    return g_state.intResults[id];
}

template <>
[[maybe_unused]] double Result<double>(ExportId id) {
    return g_state.doubleResults[id];
}

template <>
[[maybe_unused]] char* Result<char*>(ExportId id) {
    TextResult& result = g_state.textResults[id];
    return result.isNull ? nullptr : result.value.data();
}

ExportId FindExport(const char* name) {
    for (int id = 0; id < kExportCount; ++id) {
        if (name != nullptr && std::strcmp(kExportNames[id], name) == 0) {
            return static_cast<ExportId>(id);
        }
    }
    // A misspelt name in a test must not pass as a default result.
    std::fprintf(stderr, "testlib: no export named \"%s\"\n", name != nullptr ? name : "(null)");
    std::abort();
}

// --- Behaviour of the array exports -----------------------------------------

[[maybe_unused]] int WritePoints(double* first, double* second, int maxpt) {
    const int n = std::clamp(g_state.pointsWritten, 0, std::max(maxpt, 0));
    for (int i = 0; i < n; ++i) {
        first[i] = 100 + i;
        second[i] = 200 + i;
    }
    return g_state.pointsClaimed;
}

[[maybe_unused]] int PELineBehaviour(int, int, double* first, double* second, int maxpt) {
    return WritePoints(first, second, maxpt);
}

[[maybe_unused]] int PFLineBehaviour(int, int, double, double* first, double* second, int maxpt) {
    return WritePoints(first, second, maxpt);
}

[[maybe_unused]] void KeepComposition(const double* composition) {
    if (g_state.recording && composition != nullptr) {
        std::memcpy(g_state.composition, composition, sizeof(g_state.composition));
    }
}

[[maybe_unused]] int StrFvBehaviour(int, int, double, double, double* composition, double* fugacities) {
    KeepComposition(composition);
    for (int i = 0; i < TESTLIB_COMPOSITION_SIZE; ++i) {
        fugacities[i] = 1000 + i;
    }
    return g_state.intResults[id_StrFv];
}

[[maybe_unused]] int StrFvdBehaviour(int, int, double, double, double* composition, double* vec0, double* vec1,
                                     double* vec2, double** rowTable) {
    KeepComposition(composition);
    double* const vectors[] = {vec0, vec1, vec2};
    for (int v = 0; v < 3; ++v) {
        for (int i = 0; i < TESTLIB_COMPOSITION_SIZE; ++i) {
            vectors[v][i] = 100 * (v + 1) + i;
        }
    }
    // As a real library does: one row per component of its own stream, each
    // that long, through whatever the row table holds. It is not told the
    // caller's nc.
    const int nc = g_state.nc;
    for (int j = 0; j < nc; ++j) {
        for (int i = 0; i < nc; ++i) {
            rowTable[j][i] = 1000 * (j + 1) + i;
        }
    }
    return g_state.intResults[id_StrFvd];
}

[[maybe_unused]] int WriteScalar(ExportId id, const double* composition, double* value) {
    KeepComposition(composition);
    *value = g_state.doubleResults[id];
    return g_state.intResults[id];
}

[[maybe_unused]] int StrHvBehaviour(int, int, double, double, double* composition, double* value) {
    return WriteScalar(id_StrHv, composition, value);
}

[[maybe_unused]] int StrSvBehaviour(int, int, double, double, double* composition, double* value) {
    return WriteScalar(id_StrSv, composition, value);
}

[[maybe_unused]] int StrVvBehaviour(int, int, double, double, double* composition, double* value) {
    return WriteScalar(id_StrVv, composition, value);
}

[[maybe_unused]] int WriteScalarsAndVector(ExportId id, const double* composition, double* s0, double* s1, double* s2,
                                           double* vector) {
    KeepComposition(composition);
    double* const scalars[] = {s0, s1, s2};
    for (int k = 0; k < 3; ++k) {
        *scalars[k] = k + 1;
    }
    for (int i = 0; i < TESTLIB_COMPOSITION_SIZE; ++i) {
        vector[i] = 10 + i;
    }
    return g_state.intResults[id];
}

[[maybe_unused]] int StrHvdBehaviour(int, int, double, double, double* composition, double* s0, double* s1, double* s2,
                                     double* vector) {
    return WriteScalarsAndVector(id_StrHvd, composition, s0, s1, s2, vector);
}

[[maybe_unused]] int StrSvdBehaviour(int, int, double, double, double* composition, double* s0, double* s1, double* s2,
                                     double* vector) {
    return WriteScalarsAndVector(id_StrSvd, composition, s0, s1, s2, vector);
}

[[maybe_unused]] int StrVvdBehaviour(int, int, double, double, double* composition, double* s0, double* s1, double* s2,
                                     double* vector) {
    return WriteScalarsAndVector(id_StrVvd, composition, s0, s1, s2, vector);
}

template <class T>
void CopyFirst(T* target, const T* source, int count) {
    if (source != nullptr && count > 0) {
        std::memcpy(target, source, static_cast<std::size_t>(count) * sizeof(T));
    }
}

[[maybe_unused]] int DCOLBehaviour(int ctrl0, int nstages, int ctrl2, double* stage0, double* stage1, double* stage2,
                                   double* stage3, int ctrl3, int ctrl4, int nfeeds, int* feed0, int* feed1, int nsides,
                                   int* side0, int* side1, int* side2, double* side3, int nspecs, double* specResults,
                                   int* spec0, int* spec1, int* spec2, double* spec3, double* flows) {
    // The caller sets the stage, feed and side buffers only up to their counts.
    const int stages = std::clamp(nstages, 0, TESTLIB_MAX_STAGES);
    if (g_state.recording) {
        TestlibDcolSnapshot& snapshot = g_dcol;
        std::memset(&snapshot, 0, sizeof(snapshot));
        snapshot.ctrl0 = ctrl0;
        snapshot.nstages = nstages;
        snapshot.ctrl2 = ctrl2;
        snapshot.ctrl3 = ctrl3;
        snapshot.ctrl4 = ctrl4;
        snapshot.nfeeds = nfeeds;
        snapshot.nsides = nsides;
        snapshot.nspecs = nspecs;
        const double* const stageColumns[] = {stage0, stage1, stage2, stage3};
        for (int c = 0; c < 4; ++c) {
            CopyFirst(snapshot.stages[c], stageColumns[c], stages);
        }
        const int feeds = std::clamp(nfeeds, 0, TESTLIB_MAX_FEEDS);
        CopyFirst(snapshot.feeds[0], feed0, feeds);
        CopyFirst(snapshot.feeds[1], feed1, feeds);
        const int sides = std::clamp(nsides, 0, TESTLIB_MAX_SIDES);
        CopyFirst(snapshot.sides[0], side0, sides);
        CopyFirst(snapshot.sides[1], side1, sides);
        CopyFirst(snapshot.sides[2], side2, sides);
        CopyFirst(snapshot.side3, side3, sides);
        CopyFirst(snapshot.specResults, specResults, TESTLIB_MAX_SPECS);
        CopyFirst(snapshot.specs[0], spec0, TESTLIB_MAX_SPECS);
        CopyFirst(snapshot.specs[1], spec1, TESTLIB_MAX_SPECS);
        CopyFirst(snapshot.specs[2], spec2, TESTLIB_MAX_SPECS);
        CopyFirst(snapshot.spec3, spec3, TESTLIB_MAX_SPECS);
        CopyFirst(snapshot.flows, flows, TESTLIB_MAX_FLOWS);
    }
    // The library does not know ncc, so it changes the whole flow buffer.
    for (int k = 0; k < TESTLIB_MAX_FLOWS; ++k) {
        flows[k] = flows[k] * 2 + 1;
    }
    for (int s = 0; s < stages; ++s) {
        stage0[s] += 0.5;
    }
    specResults[0] = 7.5;
    specResults[1] = 8.5;
    return g_state.intResults[id_DCOL];
}

}  // namespace

// --- The exports ------------------------------------------------------------

#define TESTLIB_SCALAR_EXPORT(convention, exp, R, args)                                                    \
    TESTLIB_WHEN(                                                                                          \
        TESTLIB_EXISTS(exp), extern "C" CALVEX_DLL_EXPORT R convention exp(CALVEX_NAMED_PARAMETERS args) { \
            RecordCall(id_##exp CALVEX_COMMA_NAMES args);                                                  \
            return Result<R>(id_##exp);                                                                    \
        })
#define CALVEX_ENTRY(mc, exp, fn, R, args, params, desc) TESTLIB_SCALAR_EXPORT(CALVEX_STDCALL, exp, R, args)
#define CALVEX_CDECL_ENTRY(mc, exp, fn, R, args, params, desc) TESTLIB_SCALAR_EXPORT(CALVEX_CDECL, exp, R, args)
#include "catalogue/catalogue.def"
#undef CALVEX_ENTRY
#undef CALVEX_CDECL_ENTRY

#define CALVEX_ARRAY_EXPORT(exp, R, args)                                                                      \
    TESTLIB_WHEN(                                                                                              \
        TESTLIB_EXISTS(exp), extern "C" CALVEX_DLL_EXPORT R CALVEX_STDCALL exp(CALVEX_NAMED_PARAMETERS args) { \
            RecordCall(id_##exp CALVEX_COMMA_NAMES args);                                                      \
            return exp##Behaviour(CALVEX_PARAMETER_NAMES args);                                                \
        })
#include "catalogue/array_exports.def"
#undef CALVEX_ARRAY_EXPORT

// --- The control interface --------------------------------------------------

extern "C" {

TESTLIB_API void CALVEX_CDECL testlib_reset(void) {
    g_state.callCount = 0;
    g_state.calls.clear();
    g_state.recording = true;
    for (int id = 0; id < kExportCount; ++id) {
        g_state.intResults[id] = 0;
        g_state.doubleResults[id] = 0.0;
        g_state.textResults[id] = TextResult{};
    }
    g_state.pointsWritten = 0;
    g_state.pointsClaimed = 0;
    g_state.nc = 0;
    std::memset(g_state.composition, 0, sizeof(g_state.composition));
    std::memset(&g_dcol, 0, sizeof(g_dcol));
}

TESTLIB_API int CALVEX_CDECL testlib_call_count(void) {
    return static_cast<int>(std::min<long long>(g_state.callCount, INT_MAX));
}

TESTLIB_API const TestlibCall* CALVEX_CDECL testlib_call(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= g_state.calls.size()) {
        return nullptr;
    }
    return &g_state.calls[static_cast<std::size_t>(index)];
}

TESTLIB_API void CALVEX_CDECL testlib_set_int_result(const char* exportName, int value) {
    g_state.intResults[FindExport(exportName)] = value;
}

TESTLIB_API void CALVEX_CDECL testlib_set_double_result(const char* exportName, double value) {
    g_state.doubleResults[FindExport(exportName)] = value;
}

TESTLIB_API void CALVEX_CDECL testlib_set_text_result(const char* exportName, const char* text) {
    TextResult& result = g_state.textResults[FindExport(exportName)];
    result.isNull = text == nullptr;
    result.value = text != nullptr ? text : "";
}

TESTLIB_API void CALVEX_CDECL testlib_set_points(int written, int claimed) {
    g_state.pointsWritten = written;
    g_state.pointsClaimed = claimed;
}

TESTLIB_API void CALVEX_CDECL testlib_set_recording(int on) { g_state.recording = on != 0; }

TESTLIB_API void CALVEX_CDECL testlib_set_nc(int nc) { g_state.nc = std::clamp(nc, 0, TESTLIB_COMPOSITION_SIZE); }

TESTLIB_API const double* CALVEX_CDECL testlib_last_composition(void) { return g_state.composition; }

TESTLIB_API const TestlibDcolSnapshot* CALVEX_CDECL testlib_last_dcol(void) { return &g_dcol; }

}  // extern "C"
