// The library's C exports, declared from the contract's tables: all 244
// names with their exact signatures and calling conventions.
#pragma once

#include "catalogue/contract.h"

extern "C" {
#define CALVEX_ENTRY(mc, exp, fn, R, args, params, desc) \
    CALVEX_DLL_EXPORT R CALVEX_STDCALL exp(CALVEX_NAMED_PARAMETERS args);
#define CALVEX_CDECL_ENTRY(mc, exp, fn, R, args, params, desc) \
    CALVEX_DLL_EXPORT R CALVEX_CDECL exp(CALVEX_NAMED_PARAMETERS args);
#define CALVEX_ARRAY_EXPORT(exp, R, args) CALVEX_DLL_EXPORT R CALVEX_STDCALL exp(CALVEX_NAMED_PARAMETERS args);
#include "catalogue/array_exports.def"
#include "catalogue/catalogue.def"
#undef CALVEX_ENTRY
#undef CALVEX_CDECL_ENTRY
#undef CALVEX_ARRAY_EXPORT
}
