// Manager's lists, its entry points, where the bridge lies, the log file, and
// the start-up search for the property library.
#include "bridge/Manager.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "bridge/testing.h"
#include "host/text.h"
#include "platform/platform.h"

namespace CalvexProperties {

std::vector<Host::TermInfo> Manager::TermInfos;
std::vector<FunctionInfo> Manager::Functions;
std::vector<std::wstring> Manager::ErrorMessages;
std::vector<std::intptr_t> Manager::Libraries;

namespace {

const char* const ErrorMessageTable[] = {"argument must be real", "insufficient memory", "interrupted"};

// Any object of this module tells the platform which module we are.
const char kModuleAnchor = 0;

std::wstring g_libraryDirectoriesOverride;
bool g_overrideLibraryDirectories = false;

template <class Body>
detail::Outcome Guarded(Body&& body) noexcept {
    try {
        body();
        return {};
    } catch (const Host::MathException& failure) {
        return {true, failure.Message()};
    } catch (const std::bad_alloc&) {
        return {true, L"insufficient memory"};
    } catch (const std::exception& failure) {
        return {true, Host::FromUtf8(failure.what())};
    } catch (...) {
        return {true, L"unknown failure"};
    }
}

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::wstring::npos) return parts;
        start = end + 1;
    }
}

bool IsSeparator(wchar_t c) { return c == platform::kPathSeparator || (CALVEX_WINDOWS && c == L'/'); }

std::size_t LastSeparator(const std::wstring& path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1])) return i - 1;
    return std::wstring::npos;
}

std::wstring JoinPath(const std::wstring& directory, const std::wstring& fileName) {
    if (!directory.empty() && IsSeparator(directory.back())) return directory + fileName;
    return directory + platform::kPathSeparator + fileName;
}

void* ReadSlot(const tagFUNCTIONINFO* entry) {
    void* address = nullptr;
    std::memcpy(&address, entry->lpBindingSlot, sizeof address);
    return address;
}

void WriteSlot(tagFUNCTIONINFO* entry, void* address) { std::memcpy(entry->lpBindingSlot, &address, sizeof address); }

}  // namespace

// --- Entry points: failures become Outcomes, raised again on the caller's side.

detail::Outcome Manager::InitializeEntry() noexcept {
    return Guarded([] { InitializeImpl(); });
}

detail::Outcome Manager::FreeResourcesEntry() noexcept {
    return Guarded([] { FreeResourcesImpl(); });
}

detail::Outcome Manager::NumericEvaluationEntry(const Host::Term& value, const std::vector<Host::TNumber>& args,
                                                Host::TNumber& result, bool& matched) noexcept {
    return Guarded([&] { matched = NumericEvaluationImpl(value, args, result); });
}

detail::Outcome Manager::CreateUserFunctionEntry(const tagFUNCTIONINFO* pFuncInfo) noexcept {
    return Guarded([&] { CreateUserFunctionImpl(pFuncInfo); });
}

detail::Outcome Manager::LogEntry(const wchar_t* prefix, const std::wstring& format, bool formatted,
                                  const FormatArg* list, std::size_t count) noexcept {
    return Guarded([&] {
        if (!formatted)
            Log(prefix + format);
        else
            Log(prefix + format, list, count);
    });
}

// --- Where the bridge lies.

std::wstring Manager::ExecAssembly() { return platform::ModulePathOf(&kModuleAnchor); }

namespace {

// The directory and file name of a module path, from one look-up.
struct PathParts {
    std::wstring directory, fileName;
};

PathParts SplitPath(const std::wstring& path) {
    std::size_t separator = LastSeparator(path);
    if (separator == std::wstring::npos) return {std::wstring(), path};
    return {path.substr(0, separator), path.substr(separator + 1)};
}

}  // namespace

std::wstring Manager::AssemblyFileName() { return SplitPath(ExecAssembly()).fileName; }

std::wstring Manager::AssemblyDirectory() { return SplitPath(ExecAssembly()).directory; }

std::wstring Manager::LogFile() {
    PathParts module = SplitPath(ExecAssembly());
    std::size_t dot = module.fileName.rfind(L'.');
    if (dot != std::wstring::npos) module.fileName.resize(dot);
    return JoinPath(module.directory, module.fileName + L".log");
}

// --- The log.

void Manager::Log(const std::wstring& text) {
    const FormatArg values[] = {platform::CurrentLocalTime(), text, Host::FromUtf8(platform::kLineEnd)};
    std::string line = Host::ToUtf8(FormatText(L"{0:dd.MM.yyyy HH:mm:ss} {1}{2}", values));
    try {
        platform::AppendToFile(LogFile(), line, "\xEF\xBB\xBF");
    } catch (const std::exception&) {
        // A log that cannot be written (read-only folder, file held open) must
        // not disturb the host: the line is dropped.
    }
}

void Manager::Log(const std::wstring& format, const FormatArg* list, std::size_t count) {
    Log(FormatText(format, std::span<const FormatArg>(list, count)));
}

// --- Discovery and binding.

void Manager::InitializeImpl() {
    const std::uint16_t expectedMachine = platform::kExpectedMachine;
    std::wstring directoryList =
        g_overrideLibraryDirectories ? g_libraryDirectoriesOverride : std::wstring(platform::kLibraryDirectories);
    const std::vector<std::wstring> directories = Split(directoryList + AssemblyDirectory(), L';');
    const std::vector<std::wstring> fileNames = Split(platform::kLibraryFileNames, L';');

    bool loadAttempted = false;
    for (const std::wstring& directory : directories) {
        for (const std::wstring& fileName : fileNames) {
            std::wstring path = JoinPath(platform::ExpandEnvironmentReferences(directory), fileName);
            if (!platform::FileExists(path)) continue;
            // A candidate that cannot be read is the one failure that reaches the host.
            if (platform::ReadMachineType(path) != expectedMachine) {
                const FormatArg values[] = {path};
                Log(L"[INFO ] [Manager::Initialize()] Library skipped: {0}", values, 1);
                continue;
            }
            try {
                LoadLibraryW(path);
            } catch (...) {
                // Whatever was bound before the failure stays bound; the
                // directory still counts as the one the search ends in.
            }
            loadAttempted = true;
        }
        if (loadAttempted) break;
    }
    if (!loadAttempted) return;
    CreateUserErrorMessageTable(3, ErrorMessageTable);
    CreateFunctions();
}

void Manager::LoadLibraryW(const std::wstring& fileName) {
    std::wstring error;
    platform::LibraryHandle library = platform::LoadLibraryFile(fileName, error);
    if (library == 0) {
        // Silence here would leave the user with no functions and no clue.
        const FormatArg values[] = {fileName, error};
        Log(L"[ERROR] [Manager::LoadLibrary()] Library not loaded: {0} (error {1})", values, 2);
        return;
    }
    Libraries.push_back(library);
    int found = EnumerateExistingFunctions(library);
    const FormatArg values[] = {fileName, std::wstring(sizeof(void*) == 8 ? L"64" : L"32"), found};
    Log(L"[INFO ] [Manager::LoadLibrary()] Library loaded: {0} ({1}-bit, {2} function(s) found)", values, 3);
}

int Manager::EnumerateExistingFunctions(std::intptr_t lib) {
    int count = 0;
    for (tagFUNCTIONINFO* entry : FunctionList()) {
        // "mc_setOp" is bound from the export "setOp".
        if (void* address = platform::FindExport(lib, entry->lpstrName + 3)) {
            WriteSlot(entry, address);
            ++count;
        }
    }
    return count;
}

void Manager::CreateFunctions() {
    for (const tagFUNCTIONINFO* entry : FunctionList()) {
        if (ReadSlot(entry) == nullptr) continue;
        try {
            CreateUserFunctionImpl(entry);
        } catch (...) {
            // An entry that cannot be registered is simply not offered.
        }
    }
}

void Manager::FreeResourcesImpl() {
    for (std::intptr_t library : Libraries)
        if (library != 0) platform::UnloadLibrary(library);
    // Nothing may call into the unloaded libraries: a later evaluation finds
    // no function and returns false.
    Libraries.clear();
    TermInfos.clear();
    Functions.clear();
    ErrorMessages.clear();
    for (tagFUNCTIONINFO* entry : FunctionList()) WriteSlot(entry, nullptr);
    platform::DeleteFileIfExists(LogFile());
}

std::vector<tagFUNCTIONINFO*>& FunctionList() {
    static std::vector<tagFUNCTIONINFO*> entries;
    return entries;
}

namespace testing {

void SetLibraryDirectories(const wchar_t* directories) {
    g_overrideLibraryDirectories = directories != nullptr;
    g_libraryDirectoriesOverride = directories != nullptr ? directories : L"";
}

}  // namespace testing

}  // namespace CalvexProperties
