// The bridge's single point of contact with the host. A host's plugin calls
// Initialize once, offers the functions in TermInfos, calls NumericEvaluation
// for every evaluation and FreeResources when it is unloaded.
//
// Failures never unwind across the module boundary: a C++ exception cannot
// leave a DLL with a static runtime on i686. Each exported entry point catches
// and returns an Outcome; the inline members below raise it again, on the
// caller's side, as Host::MathException with the same message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/export.h"
#include "bridge/format.h"
#include "bridge/records.h"
#include "bridge/services.h"
#include "host/host.h"

namespace CalvexProperties {

namespace detail {
struct Outcome {
    bool failed = false;
    std::wstring message;
};
inline void RaiseIfFailed(const Outcome& outcome) {
    if (outcome.failed) throw Host::MathException(outcome.message);
}
}  // namespace detail

class Manager {
public:
    CALVEX_BRIDGE_API static std::vector<Host::TermInfo> TermInfos;
    CALVEX_BRIDGE_API static std::vector<FunctionInfo> Functions;
    CALVEX_BRIDGE_API static std::vector<std::wstring> ErrorMessages;
    CALVEX_BRIDGE_API static std::vector<std::intptr_t> Libraries;

    static void Initialize() { detail::RaiseIfFailed(InitializeEntry()); }
    static void FreeResources() { detail::RaiseIfFailed(FreeResourcesEntry()); }

    // True when an entry matched and `result` holds the call's value; false
    // when no registered function has this name and argument count.
    static bool NumericEvaluation(const Host::Term& value, const std::vector<Host::TNumber>& args,
                                  Host::TNumber& result) {
        bool matched = false;
        detail::RaiseIfFailed(NumericEvaluationEntry(value, args, result, matched));
        return matched;
    }

    static void CreateUserFunction(const tagFUNCTIONINFO* pFuncInfo) {
        detail::RaiseIfFailed(CreateUserFunctionEntry(pFuncInfo));
    }
    CALVEX_BRIDGE_ENTRY static bool CreateUserErrorMessageTable(std::uint32_t count, const char* const* table);

    static void LogInfo(const std::wstring& text) {
        detail::RaiseIfFailed(LogEntry(L"[INFO ] ", text, false, nullptr, 0));
    }
    static void LogInfo(const std::wstring& format, const std::vector<FormatArg>& list) {
        detail::RaiseIfFailed(LogEntry(L"[INFO ] ", format, true, list.data(), list.size()));
    }
    static void LogError(const std::wstring& text) {
        detail::RaiseIfFailed(LogEntry(L"[ERROR] ", text, false, nullptr, 0));
    }
    static void LogError(const std::wstring& format, const std::vector<FormatArg>& list) {
        detail::RaiseIfFailed(LogEntry(L"[ERROR] ", format, true, list.data(), list.size()));
    }

    // Where the bridge library lies, worked out anew on every use.
    CALVEX_BRIDGE_ENTRY static std::wstring ExecAssembly();  // full path of the loaded module
    CALVEX_BRIDGE_ENTRY static std::wstring AssemblyFileName();
    CALVEX_BRIDGE_ENTRY static std::wstring AssemblyDirectory();
    CALVEX_BRIDGE_ENTRY static std::wstring LogFile();

    // Memory services of the Mathcad interface, all on the C runtime heap.
    CALVEX_BRIDGE_ENTRY static void* MathcadAllocate(std::uint32_t size);
    CALVEX_BRIDGE_ENTRY static void MathcadFree(void* block);
    CALVEX_BRIDGE_ENTRY static bool MathcadArrayAllocate(tagCOMPLEXARRAY*& array, std::uint32_t rows,
                                                         std::uint32_t cols, bool allocateReal, bool allocateImag);
    CALVEX_BRIDGE_ENTRY static void MathcadArrayFree(tagCOMPLEXARRAY*& array);
    CALVEX_BRIDGE_ENTRY static bool isUserInterrupted();

private:
    CALVEX_BRIDGE_ENTRY static detail::Outcome InitializeEntry() noexcept;
    CALVEX_BRIDGE_ENTRY static detail::Outcome FreeResourcesEntry() noexcept;
    CALVEX_BRIDGE_ENTRY static detail::Outcome NumericEvaluationEntry(const Host::Term& value,
                                                                      const std::vector<Host::TNumber>& args,
                                                                      Host::TNumber& result, bool& matched) noexcept;
    CALVEX_BRIDGE_ENTRY static detail::Outcome CreateUserFunctionEntry(const tagFUNCTIONINFO* pFuncInfo) noexcept;
    CALVEX_BRIDGE_ENTRY static detail::Outcome LogEntry(const wchar_t* prefix, const std::wstring& format,
                                                        bool formatted, const FormatArg* list,
                                                        std::size_t count) noexcept;

    // Implementations; these may throw and run inside the bridge only.
    static void InitializeImpl();
    static void FreeResourcesImpl();
    static bool NumericEvaluationImpl(const Host::Term& value, const std::vector<Host::TNumber>& args,
                                      Host::TNumber& result);
    static void CreateUserFunctionImpl(const tagFUNCTIONINFO* pFuncInfo);
    static void LoadLibraryW(const std::wstring& fileName);
    static int EnumerateExistingFunctions(std::intptr_t lib);
    static void CreateFunctions();
    static void Log(const std::wstring& text);
    static void Log(const std::wstring& format, const FormatArg* list, std::size_t count);
};

}  // namespace CalvexProperties
