// POSIX implementation of the platform interface.
#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>

#include "host/text.h"
#include "platform/platform.h"

namespace platform {

const wchar_t* const kLibraryDirectories = L"/opt/calvex/lib/64;/opt/calvex/lib/32;";
const wchar_t* const kLibraryFileNames = L"thl.so;thlx.so";
#if defined(__x86_64__)
const std::uint16_t kExpectedMachine = 62;  // EM_X86_64
#else
const std::uint16_t kExpectedMachine = 3;  // EM_386
#endif
const wchar_t kPathSeparator = L'/';
const char* const kLineEnd = "\n";

namespace {

std::string Narrow(const std::wstring& path) { return Host::ToUtf8(path); }

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::runtime_error FileError(const std::string& what, const std::wstring& path, int error) {
    return std::runtime_error(what + " " + Narrow(path) + ": " + std::strerror(error));
}

std::string LocaleCodeset() {
    // The character set of the user's locale as the environment gives it;
    // a plugin must not change the process's locale to learn it.
    locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return "ANSI_X3.4-1968";
    std::string codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return codeset;
}

// One conversion descriptor per direction and thread, reopened when the
// locale's character set changes.
class Converter {
public:
    iconv_t get(const std::string& to, const std::string& from) {
        if (handle_ != reinterpret_cast<iconv_t>(-1) && to == to_ && from == from_) {
            iconv(handle_, nullptr, nullptr, nullptr, nullptr);
            return handle_;
        }
        if (handle_ != reinterpret_cast<iconv_t>(-1)) iconv_close(handle_);
        handle_ = iconv_open(to.c_str(), from.c_str());
        to_ = to;
        from_ = from;
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("no conversion from " + from + " to " + to);
        return handle_;
    }
    ~Converter() {
        if (handle_ != reinterpret_cast<iconv_t>(-1)) iconv_close(handle_);
    }

private:
    iconv_t handle_ = reinterpret_cast<iconv_t>(-1);
    std::string to_, from_;
};

template <class Out, class In>
Out Convert(Converter& converter, const std::string& to, const std::string& from, const In& input,
            const Out& replacement, std::size_t unitIn) {
    iconv_t cd = converter.get(to, from);
    Out out;
    auto* in = const_cast<char*>(reinterpret_cast<const char*>(input.data()));
    std::size_t inLeft = input.size() * unitIn;
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(reinterpret_cast<const typename Out::value_type*>(buffer),
                   static_cast<std::size_t>(outPtr - buffer) / sizeof(typename Out::value_type));
        if (done == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            // A character the target lacks, or a byte sequence the source
            // doesn't know: replace one input unit and go on.
            out += replacement;
            std::size_t skip = std::min(unitIn, inLeft);
            in += skip;
            inLeft -= skip;
        }
    }
    return out;
}

}  // namespace

LibraryHandle LoadLibraryFile(const std::wstring& path, std::wstring& error) {
    void* handle = dlopen(Narrow(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* text = dlerror();
        error = Host::FromUtf8(text != nullptr ? text : "unknown error");
        return 0;
    }
    return reinterpret_cast<LibraryHandle>(handle);
}

void* FindExport(LibraryHandle library, const char* name) { return dlsym(reinterpret_cast<void*>(library), name); }

void UnloadLibrary(LibraryHandle library) { dlclose(reinterpret_cast<void*>(library)); }

bool FileExists(const std::wstring& path) {
    struct stat info {};
    return stat(Narrow(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::uint16_t ReadMachineType(const std::wstring& path) {
    FileDescriptor file(open(Narrow(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) throw FileError("cannot open", path, errno);
    unsigned char field[2];
    constexpr off_t kMachineOffset = 18;  // e_machine, the same in ELF32 and ELF64
    if (pread(file.get(), field, sizeof field, kMachineOffset) != static_cast<ssize_t>(sizeof field))
        throw std::runtime_error("cannot read the header of " + Narrow(path) + ": the file is too short");
    return static_cast<std::uint16_t>(field[0] | (field[1] << 8));
}

void AppendToFile(const std::wstring& path, std::string_view text, std::string_view prefixWhenEmpty) {
    FileDescriptor file(open(Narrow(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (file.get() < 0) throw FileError("cannot open", path, errno);
    struct stat info {};
    if (fstat(file.get(), &info) != 0) throw FileError("cannot inspect", path, errno);
    std::string bytes = info.st_size == 0 ? std::string(prefixWhenEmpty) + std::string(text) : std::string(text);
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = write(file.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError("cannot write", path, errno);
        }
        written += static_cast<std::size_t>(n);
    }
}

void DeleteFileIfExists(const std::wstring& path) {
    if (unlink(Narrow(path).c_str()) != 0 && errno != ENOENT) throw FileError("cannot delete", path, errno);
}

void ReplaceFileContents(const std::wstring& path, std::string_view bytes) {
    const std::string target = Narrow(path);
    // O_EXCL: a name already taken, by anything, is never written into.
    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0; ++attempt) {
        temporary = target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) throw FileError("cannot write", path, errno);
    }
    // Closed, then deleted, as on Windows, where an open file stays.
    auto fail = [&](const char* what, int error) {
        unlink(temporary.c_str());
        return FileError(what, path, error);
    };
    int error = 0;
    std::size_t written = 0;
    while (error == 0 && written < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n == 0)
            error = ENOSPC;  // nothing written, nothing refused: no progress to wait for
        else if (n > 0)
            written += static_cast<std::size_t>(n);
    }
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) throw fail("cannot write", error);
    if (rename(temporary.c_str(), target.c_str()) != 0) throw fail("cannot replace", errno);
}

std::string ReadFileContents(const std::wstring& path, std::size_t maxBytes) {
    FileDescriptor file(open(Narrow(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) throw FileError("cannot open", path, errno);
    struct stat info {};
    if (fstat(file.get(), &info) != 0) throw FileError("cannot inspect", path, errno);
    if (S_ISDIR(info.st_mode)) throw FileError("cannot read", path, EISDIR);
    const auto tooLarge = [&] {
        return std::runtime_error("cannot read " + Narrow(path) + ": it is larger than the limit of " +
                                  std::to_string(maxBytes) + " bytes");
    };
    if (info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > maxBytes) throw tooLarge();
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t n = read(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError("cannot read", path, errno);
        }
        if (n == 0) return bytes;
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) throw tooLarge();  // it grew
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

std::wstring ExpandEnvironmentReferences(const std::wstring& text) {
    std::wstring out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t open = text.find(L'%', i);
        if (open == std::wstring::npos) break;
        std::size_t close = text.find(L'%', open + 1);
        if (close == std::wstring::npos) break;
        out.append(text, i, open - i);
        std::wstring name = text.substr(open + 1, close - open - 1);
        const char* value = name.empty() ? nullptr : std::getenv(Narrow(name).c_str());
        if (value != nullptr) {
            out += Host::FromUtf8(value);
            i = close + 1;
        } else {
            // Unset: keep the reference as written; its closing '%' may open the next.
            out.append(text, open, close - open);
            i = close;
        }
    }
    out.append(text, i, std::wstring::npos);
    return out;
}

LocalTime CurrentLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::wstring ModulePathOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        throw std::runtime_error("cannot find the module path");
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved) == nullptr) return Host::FromUtf8(info.dli_fname);
    return Host::FromUtf8(resolved);
}

std::string EncodeAnsi(std::wstring_view text, CodePage) {
    if (Host::IsAscii(text)) return std::string(text.begin(), text.end());
    thread_local Converter converter;
    return Convert<std::string>(converter, LocaleCodeset(), "WCHAR_T", text, std::string("?"), sizeof(wchar_t));
}

std::wstring DecodeAnsi(std::string_view text, CodePage) {
    if (Host::IsAscii(text)) return std::wstring(text.begin(), text.end());
    thread_local Converter converter;
    return Convert<std::wstring>(converter, "WCHAR_T", LocaleCodeset(), text, std::wstring(1, L'\xFFFD'), 1);
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
    struct stat first {
    }, second{};
    if (stat(Host::ToUtf8(a).c_str(), &first) != 0 || stat(Host::ToUtf8(b).c_str(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::size_t TerminalColumns() {
    winsize size{};
    if (isatty(STDOUT_FILENO) == 0 || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

}  // namespace platform
