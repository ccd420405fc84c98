// Symbol visibility and calling conventions of the modules we build.
#pragma once

#if defined(_WIN32)
#define CALVEX_DLL_EXPORT __declspec(dllexport)
#define CALVEX_DLL_IMPORT __declspec(dllimport)
#else
#define CALVEX_DLL_EXPORT __attribute__((visibility("default")))
#define CALVEX_DLL_IMPORT
#endif

// The property library's conventions: stdcall for most exports and cdecl for a
// few text exports. They differ only in 32-bit Windows; elsewhere there is
// one convention and the attributes would only draw warnings.
#if defined(_WIN32) && !defined(_WIN64)
#define CALVEX_STDCALL __attribute__((stdcall))
#define CALVEX_CDECL __attribute__((cdecl))
#define CALVEX_HAS_STDCALL 1
// Hosts built with MSVC keep the stack 4-byte aligned only.
#define CALVEX_ENTRY_POINT __attribute__((force_align_arg_pointer))
#else
#define CALVEX_STDCALL
#define CALVEX_CDECL
#define CALVEX_HAS_STDCALL 0
#define CALVEX_ENTRY_POINT
#endif

#if defined(_WIN32)
#define CALVEX_WINDOWS 1
#else
#define CALVEX_WINDOWS 0
#endif
