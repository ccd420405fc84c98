// The few operating-system services the bridge needs, behind one interface.
// win32.cpp and posix.cpp implement it; the build picks one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

using LibraryHandle = std::intptr_t;  // 0 when nothing is loaded

// Search constants of the property library. They are the only difference
// between the builds apart from the implementation of the functions below.
extern const wchar_t* const kLibraryDirectories;  // ';'-separated, bridge directory appended
extern const wchar_t* const kLibraryFileNames;    // ';'-separated
extern const std::uint16_t kExpectedMachine;      // of the running process
extern const wchar_t kPathSeparator;
extern const char* const kLineEnd;

// Loads a library by full path, letting DLLs beside it be found first.
// On failure returns 0 and describes the platform's error in `error`.
LibraryHandle LoadLibraryFile(const std::wstring& path, std::wstring& error);
void* FindExport(LibraryHandle library, const char* name);
void UnloadLibrary(LibraryHandle library);

bool FileExists(const std::wstring& path);
// The processor a library file was built for, read from its header (PE
// machine field on Windows, ELF e_machine elsewhere). Throws when the file
// cannot be opened or is too short for the offsets read.
std::uint16_t ReadMachineType(const std::wstring& path);
// Appends bytes, creating the file; `prefixWhenEmpty` goes first when the
// file is new or empty. Opens and closes the file; throws on any failure.
void AppendToFile(const std::wstring& path, std::string_view bytes, std::string_view prefixWhenEmpty);
// Throws when an existing file cannot be deleted.
void DeleteFileIfExists(const std::wstring& path);
// Writes `bytes` as the whole new content of `path`, as they are: into a new
// file beside it, then renamed over it, so that a reader sees the old file or
// the new one and a failure leaves the old one alone. Nothing else is ever
// written over. Throws on any failure, the temporary file removed.
void ReplaceFileContents(const std::wstring& path, std::string_view bytes);

// Whether the two paths name one existing file, however they are written:
// the same device and inode (volume and file index on Windows), so that a
// hard link, a symbolic link or another spelling of a path is found too.
// False when either cannot be examined.
bool SameFile(const std::wstring& a, const std::wstring& b);

// The width in characters of the terminal that standard output writes to,
// or 0 when it is not a terminal.
std::size_t TerminalColumns();

// The whole content of a file, as it is. Throws when it cannot be read or is
// larger than `maxBytes`, which is checked before anything is read.
std::string ReadFileContents(const std::wstring& path, std::size_t maxBytes = std::size_t(1) << 30);

// Expands %NAME% references; a reference to an unset variable stays as written.
std::wstring ExpandEnvironmentReferences(const std::wstring& text);

struct LocalTime {
    int year, month, day, hour, minute, second;
};
LocalTime CurrentLocalTime();

// Full path of the module (DLL or shared object) that contains `address`.
std::wstring ModulePathOf(const void* address);

// 8-bit text in the ANSI code page: the system's, or the calling thread's.
// Encoding maps characters the code page lacks to its default character,
// never to a look-alike.
enum class CodePage { System, Thread };
std::string EncodeAnsi(std::wstring_view text, CodePage page);
std::wstring DecodeAnsi(std::string_view text, CodePage page);

// A library that keeps its texts in UTF-8 converts them at its boundary.
// Characters the code page lacks take their nearest ASCII form ("é" as "e",
// "–" as "-", "ß" as "ss"), or "?" when none is near; invalid UTF-8 reads as
// U+FFFD. Plain ASCII passes unchanged.
std::string Utf8ToAnsi(std::string_view text, CodePage page);
std::string AnsiToUtf8(std::string_view text, CodePage page);
bool IsUtf8(std::string_view text);

}  // namespace platform
