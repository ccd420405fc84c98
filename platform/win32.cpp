// Win32 implementation of the platform interface.
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/text.h"
#include "platform/platform.h"

namespace platform {

const wchar_t* const kLibraryDirectories = L"C:\\Program Files\\Calvex\\LIB\\64;C:\\Program Files\\Calvex\\LIB\\32;";
const wchar_t* const kLibraryFileNames = L"thl.dll;thlx.dll";
#if defined(_WIN64)
const std::uint16_t kExpectedMachine = 0x8664;  // IMAGE_FILE_MACHINE_AMD64
#else
const std::uint16_t kExpectedMachine = 0x14C;  // IMAGE_FILE_MACHINE_I386
#endif
const wchar_t kPathSeparator = L'\\';
const char* const kLineEnd = "\r\n";

namespace {

// The system's own text for an error code, as strerror gives it on POSIX: no
// line end, no final full stop.
std::string ErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    while (!message.empty() && (message.back() == L'.' || iswspace(message.back()))) message.pop_back();
    if (message.empty()) return "error " + std::to_string(error);
    return Host::ToUtf8(message);
}

std::runtime_error FileError(const std::string& what, const std::wstring& path, DWORD error) {
    return std::runtime_error(what + " " + Host::ToUtf8(path) + ": " + ErrorText(error));
}

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

template <class T>
T ReadLittleEndianAt(HANDLE file, std::uint32_t offset, const std::wstring& path) {
    OVERLAPPED at{};
    at.Offset = offset;
    unsigned char bytes[sizeof(T)];
    DWORD read = 0;
    if (!ReadFile(file, bytes, sizeof bytes, &read, &at) || read != sizeof bytes)
        throw std::runtime_error("cannot read the header of " + Host::ToUtf8(path) + ": the file is too short");
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value = static_cast<T>(value | (T(bytes[i]) << (8 * i)));
    return value;
}

UINT CodePageNumber(CodePage page) { return page == CodePage::System ? CP_ACP : CP_THREAD_ACP; }

UINT ResolvedCodePage(CodePage page) {
    if (page == CodePage::System) return GetACP();
    // The thread's code page is that of its locale.
    wchar_t digits[8] = {};
    if (GetLocaleInfoW(GetThreadLocale(), LOCALE_IDEFAULTANSICODEPAGE, digits, 8) > 0)
        return wcstoul(digits, nullptr, 10);
    return GetACP();
}

}  // namespace

LibraryHandle LoadLibraryFile(const std::wstring& path, std::wstring& error) {
    // The library's own folder is searched first for the DLLs it imports.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        error = std::to_wstring(GetLastError());
        return 0;
    }
    return reinterpret_cast<LibraryHandle>(module);
}

void* FindExport(LibraryHandle library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

void UnloadLibrary(LibraryHandle library) { FreeLibrary(reinterpret_cast<HMODULE>(library)); }

bool FileExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::uint16_t ReadMachineType(const std::wstring& path) {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) throw FileError("cannot open", path, GetLastError());
    constexpr std::uint32_t kPeHeaderOffsetField = 60;
    std::uint32_t peHeader = ReadLittleEndianAt<std::uint32_t>(file.get(), kPeHeaderOffsetField, path);
    // The machine field follows the 4-byte PE signature.
    return ReadLittleEndianAt<std::uint16_t>(file.get(), peHeader + 4, path);
}

void AppendToFile(const std::wstring& path, std::string_view text, std::string_view prefixWhenEmpty) {
    FileHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) throw FileError("cannot open", path, GetLastError());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) throw FileError("cannot inspect", path, GetLastError());
    std::string bytes = size.QuadPart == 0 ? std::string(prefixWhenEmpty) + std::string(text) : std::string(text);
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw FileError("cannot write", path, GetLastError());
}

void DeleteFileIfExists(const std::wstring& path) {
    if (!DeleteFileW(path.c_str())) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            throw FileError("cannot delete", path, error);
    }
}

void ReplaceFileContents(const std::wstring& path, std::string_view bytes) {
    // CREATE_NEW: a name already taken, by anything, is never written into.
    std::wstring temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = path + L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
        handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            if (error != ERROR_FILE_EXISTS || attempt == 100) throw FileError("cannot write", path, error);
        }
    }
    // The file is closed before it is deleted: Windows keeps a file that is
    // still open, and this handle shares nothing.
    auto fail = [&](const char* what, DWORD error) {
        DeleteFileW(temporary.c_str());
        return FileError(what, path, error);
    };
    DWORD error = ERROR_SUCCESS;
    std::size_t written = 0;
    while (error == ERROR_SUCCESS && written < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
        DWORD done = 0;
        if (!WriteFile(handle, bytes.data() + written, chunk, &done, nullptr))
            error = GetLastError();
        else if (done == 0)
            error = ERROR_DISK_FULL;  // nothing written, nothing refused: no progress to wait for
        written += done;
    }
    if (error == ERROR_SUCCESS && !FlushFileBuffers(handle)) error = GetLastError();
    if (!CloseHandle(handle) && error == ERROR_SUCCESS) error = GetLastError();
    if (error != ERROR_SUCCESS) throw fail("cannot write", error);
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw fail("cannot replace", GetLastError());
}

std::string ReadFileContents(const std::wstring& path, std::size_t maxBytes) {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) throw FileError("cannot open", path, GetLastError());
    const auto tooLarge = [&] {
        return std::runtime_error("cannot read " + Host::ToUtf8(path) + ": it is larger than the limit of " +
                                  std::to_string(maxBytes) + " bytes");
    };
    // Before reading: a 32-bit process would run out of address space first.
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 &&
        static_cast<unsigned long long>(size.QuadPart) > maxBytes)
        throw tooLarge();
    std::string bytes;
    char buffer[65536];
    while (true) {
        DWORD done = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &done, nullptr))
            throw FileError("cannot read", path, GetLastError());
        if (done == 0) return bytes;
        if (bytes.size() + done > maxBytes) throw tooLarge();  // it grew
        bytes.append(buffer, done);
    }
}

std::wstring ExpandEnvironmentReferences(const std::wstring& text) {
    DWORD needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (needed == 0) return text;
    std::wstring out(needed, L'\0');
    DWORD written = ExpandEnvironmentStringsW(text.c_str(), out.data(), needed);
    if (written == 0 || written > needed) return text;
    out.resize(written - 1);
    return out;
}

LocalTime CurrentLocalTime() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

std::wstring ModulePathOf(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
        throw std::runtime_error("cannot find the module path: " + ErrorText(GetLastError()));
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) throw std::runtime_error("cannot find the module path: " + ErrorText(GetLastError()));
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::string EncodeAnsi(std::wstring_view text, CodePage page) {
    if (text.empty()) return {};
    UINT codePage = CodePageNumber(page);
    // Best-fit mapping would turn characters the code page lacks into
    // look-alikes; they become the default character instead. UTF-8 and a
    // few others refuse the flag.
    UINT resolved = ResolvedCodePage(page);
    DWORD flags = (resolved == CP_UTF8 || resolved == 54936 || (resolved >= 50220 && resolved <= 50229))
                      ? 0
                      : WC_NO_BEST_FIT_CHARS;
    int length = static_cast<int>(text.size());
    int needed = WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        throw std::runtime_error("cannot convert text to the ANSI code page: " + ErrorText(GetLastError()));
    std::string out(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), length, out.data(), needed, nullptr, nullptr);
    return out;
}

std::wstring DecodeAnsi(std::string_view text, CodePage page) {
    if (text.empty()) return {};
    UINT codePage = CodePageNumber(page);
    int length = static_cast<int>(text.size());
    int needed = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (needed <= 0)
        throw std::runtime_error("cannot convert text from the ANSI code page: " + ErrorText(GetLastError()));
    std::wstring out(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), length, out.data(), needed);
    return out;
}

namespace {

// The volume and index that identify an existing file; false when it cannot
// be opened to ask.
bool FileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& identity) {
    // No access asked beyond the attributes, and every sharing allowed, so
    // that an open file (the worksheet being read) is examined too; folders
    // need the backup-semantics flag.
    HANDLE file =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(file, &identity) != 0;
    CloseHandle(file);
    return known;
}

}  // namespace

bool SameFile(const std::wstring& a, const std::wstring& b) {
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    if (!FileIdentity(a, first) || !FileIdentity(b, second)) return false;
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

std::size_t TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

}  // namespace platform
