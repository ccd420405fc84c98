// The Mathcad user-function records through which values cross between the
// bridge and the catalogue's wrappers, and the bridge's copy of an entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bridge/export.h"

namespace CalvexProperties {

// Value-type codes.
enum : std::uint32_t {
    TYPE_COMPLEXSCALAR = 1,
    TYPE_COMPLEXARRAY = 2,
    TYPE_MCSTRING = 8,
    TYPE_INFILE = 13,  // the argument is the file name's text itself, no record
};

constexpr std::size_t kMaxArguments = 10;

struct tagCOMPLEXSCALAR {
    double re;
    double im;
};

// Column by column: element (row r, column c) is reCols[c][r].
struct tagCOMPLEXARRAY {
    std::uint32_t rows;
    std::uint32_t cols;
    double** reCols;  // null, or a table of `cols` column pointers
    double** imCols;  // null when there are no imaginary parts
};

struct tagMCSTRING {
    char* text;
};

// A wrapper: result record first, then one pointer per argument, returning
// the error code. Entries store it with one argument; the evaluation calls it
// with as many as the entry has.
using MCFUNCTION = std::intptr_t (*)(void* result, void* argument1);

struct tagFUNCTIONINFO {
    const char* lpstrName;
    const char* lpstrParameters;
    const char* lpstrDescription;
    MCFUNCTION lpfnMyCFunction;
    std::uint32_t returnType;
    std::uint32_t nArgs;
    std::uint32_t argType[kMaxArguments];
    void* lpBindingSlot;  // address of the pointer-sized variable holding the export
};

// Error code of a wrapper: 0 for success; otherwise bits 0-15 are a 1-based
// index into Manager::ErrorMessages and bits 16-31 the 1-based position of
// the argument at fault (0 for none).
inline unsigned ErrorMessageIndex(std::intptr_t code) { return static_cast<std::uint32_t>(code) & 0xFFFFu; }
inline unsigned ErrorArgumentPosition(std::intptr_t code) { return (static_cast<std::uint32_t>(code) >> 16) & 0xFFFFu; }
constexpr std::intptr_t MakeErrorCode(unsigned messageIndex, unsigned argumentPosition) {
    return static_cast<std::intptr_t>((argumentPosition << 16) | (messageIndex & 0xFFFFu));
}

// The bridge's record of a registered function. The texts are the entry's
// own, shared rather than copied.
class FunctionInfo {
public:
    explicit FunctionInfo(const tagFUNCTIONINFO* pFuncInfo);

    const char* lpstrName;
    const char* lpstrParameters;
    const char* lpstrDescription;
    MCFUNCTION lpfnMyCFunction;
    std::uint32_t returnType;
    std::uint32_t nArgs;
    std::uint32_t argType[kMaxArguments];
};

inline FunctionInfo::FunctionInfo(const tagFUNCTIONINFO* pFuncInfo)
    : lpstrName(pFuncInfo->lpstrName),
      lpstrParameters(pFuncInfo->lpstrParameters),
      lpstrDescription(pFuncInfo->lpstrDescription),
      lpfnMyCFunction(pFuncInfo->lpfnMyCFunction),
      returnType(pFuncInfo->returnType),
      nArgs(pFuncInfo->nArgs),
      argType{} {
    for (std::uint32_t i = 0; i < nArgs && i < kMaxArguments; ++i) argType[i] = pFuncInfo->argType[i];
}

// Field widths as the interface has them, in both bitnesses.
static_assert(sizeof(tagCOMPLEXSCALAR) == 16 && offsetof(tagCOMPLEXSCALAR, im) == 8);
static_assert(offsetof(tagCOMPLEXARRAY, cols) == 4 && offsetof(tagCOMPLEXARRAY, reCols) == 8);
static_assert(offsetof(tagCOMPLEXARRAY, imCols) == 8 + sizeof(void*));
static_assert(sizeof(tagCOMPLEXARRAY) == 8 + 2 * sizeof(void*));
static_assert(sizeof(tagMCSTRING) == sizeof(void*));
static_assert(offsetof(tagFUNCTIONINFO, lpfnMyCFunction) == 3 * sizeof(void*));
static_assert(offsetof(tagFUNCTIONINFO, returnType) == 4 * sizeof(void*));
static_assert(offsetof(tagFUNCTIONINFO, nArgs) == 4 * sizeof(void*) + 4);
static_assert(offsetof(tagFUNCTIONINFO, argType) == 4 * sizeof(void*) + 8);
static_assert(offsetof(tagFUNCTIONINFO, lpBindingSlot) == 4 * sizeof(void*) + 48);
static_assert(sizeof(tagFUNCTIONINFO) == 5 * sizeof(void*) + 48);
static_assert(sizeof(std::intptr_t) == sizeof(void*));
static_assert(sizeof(void (*)()) == sizeof(void*), "binding slots hold code addresses in data pointers");

}  // namespace CalvexProperties
