/* The test property library's control interface: what tests use to choose
 * the library's results and to read back the calls that reached it. The
 * functions are cdecl and exported undecorated under these names in every
 * variant of the library; tests find them by name, hence the pointer types.
 *
 * Not thread-safe: one test drives the library at a time. */
#pragma once

#include "platform/api.h"

#define TESTLIB_MAX_CALLS 4096 /* calls kept; later calls are only counted */
#define TESTLIB_MAX_ARGS 24
#define TESTLIB_TEXT_CAPACITY 256 /* a recorded text keeps 255 chars + NUL */
#define TESTLIB_COMPOSITION_SIZE 50
#define TESTLIB_MAX_STAGES 200
#define TESTLIB_MAX_FEEDS 5
#define TESTLIB_MAX_SIDES 5
#define TESTLIB_MAX_SPECS 2
#define TESTLIB_MAX_FLOWS 30000

/* Tests do not link against the library; they look the functions up. */
#if defined(TESTLIB_BUILDING_LIBRARY)
#define TESTLIB_API CALVEX_DLL_EXPORT
#else
#define TESTLIB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One C argument as it arrived. */
struct TestlibArg {
    char kind; /* 'i' int, 'd' double, 's' text, 'p' pointer */
    int i;
    double d;
    char text[TESTLIB_TEXT_CAPACITY];
    int textIsNull;
    const void* p;
};

struct TestlibCall {
    char name[32]; /* the export's name, "setOp" */
    int argc;
    struct TestlibArg args[TESTLIB_MAX_ARGS];
};

/* The buffers DCOL received, before it changed them. Elements of the stage,
 * feed and side buffers from their count on are 0 here: the caller need not
 * set them. The spec buffers are copied whole, the flows all 30000. */
struct TestlibDcolSnapshot {
    int ctrl0, nstages, ctrl2, ctrl3, ctrl4, nfeeds, nsides, nspecs;
    double stages[4][TESTLIB_MAX_STAGES];
    int feeds[2][TESTLIB_MAX_FEEDS];
    int sides[3][TESTLIB_MAX_SIDES];
    double side3[TESTLIB_MAX_SIDES];
    double specResults[TESTLIB_MAX_SPECS];
    int specs[3][TESTLIB_MAX_SPECS];
    double spec3[TESTLIB_MAX_SPECS];
    double flows[TESTLIB_MAX_FLOWS];
};

/* Back to the state at load: no calls, every result at its default, points
 * 0/0, nc 0, recording on, composition and DCOL snapshots zeroed. */
TESTLIB_API void CALVEX_CDECL testlib_reset(void);
/* Calls since load or reset, including those no longer kept. */
TESTLIB_API int CALVEX_CDECL testlib_call_count(void);
/* The index-th call (0 = first); null unless 0 <= index < min(count, 4096). */
TESTLIB_API const struct TestlibCall* CALVEX_CDECL testlib_call(int index);
/* Results by export name ("setOp"). An unknown name aborts the process with a
 * message, so that a misspelt name in a test cannot pass unnoticed. */
TESTLIB_API void CALVEX_CDECL testlib_set_int_result(const char* exportName, int value);
TESTLIB_API void CALVEX_CDECL testlib_set_double_result(const char* exportName, double value);
/* null makes the export return a null pointer; the text is copied. */
TESTLIB_API void CALVEX_CDECL testlib_set_text_result(const char* exportName, const char* text);
/* PELine and PFLine write min(written, maxpt) points (point i: 100 + i in the
 * first buffer, 200 + i in the second) and return claimed. */
TESTLIB_API void CALVEX_CDECL testlib_set_points(int written, int claimed);
/* Off: calls are only counted; no call record, no snapshot. */
TESTLIB_API void CALVEX_CDECL testlib_set_recording(int on);
/* The nc that StrFvd assumes when it fills its row table (clamped to 0..50). */
TESTLIB_API void CALVEX_CDECL testlib_set_nc(int nc);
/* The 50 composition values the last phase-vector export received. */
TESTLIB_API const double* CALVEX_CDECL testlib_last_composition(void);
TESTLIB_API const struct TestlibDcolSnapshot* CALVEX_CDECL testlib_last_dcol(void);

typedef void(CALVEX_CDECL* TestlibResetFn)(void);
typedef int(CALVEX_CDECL* TestlibCallCountFn)(void);
typedef const struct TestlibCall*(CALVEX_CDECL* TestlibCallFn)(int index);
typedef void(CALVEX_CDECL* TestlibSetIntResultFn)(const char* exportName, int value);
typedef void(CALVEX_CDECL* TestlibSetDoubleResultFn)(const char* exportName, double value);
typedef void(CALVEX_CDECL* TestlibSetTextResultFn)(const char* exportName, const char* text);
typedef void(CALVEX_CDECL* TestlibSetPointsFn)(int written, int claimed);
typedef void(CALVEX_CDECL* TestlibSetRecordingFn)(int on);
typedef void(CALVEX_CDECL* TestlibSetNcFn)(int nc);
typedef const double*(CALVEX_CDECL* TestlibLastCompositionFn)(void);
typedef const struct TestlibDcolSnapshot*(CALVEX_CDECL* TestlibLastDcolFn)(void);

#ifdef __cplusplus
}
#endif
