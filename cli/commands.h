// The commands of `calvex`, over any bridge that offers the host's view of
// Manager, so that they run against the real bridge or a stand-in.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/files.h"
#include "cli/line_editor.h"
#include "host/host.h"

namespace cli {

enum ExitStatus : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// What the commands use of the bridge: Manager's members as a host sees them.
class Bridge {
public:
    virtual ~Bridge() = default;
    virtual void Initialize() = 0;     // may raise Host::MathException
    virtual void FreeResources() = 0;  // may raise Host::MathException
    virtual bool NumericEvaluation(const Host::Term& value, const std::vector<Host::TNumber>& args,
                                   Host::TNumber& result) = 0;
    virtual const std::vector<Host::TermInfo>& TermInfos() const = 0;
    virtual const std::vector<std::wstring>& ErrorMessages() const = 0;
    virtual std::size_t LibraryCount() const = 0;
    virtual std::wstring ModulePath() const = 0;  // the bridge module's full path
    virtual std::wstring ModuleDirectory() const = 0;
    virtual std::wstring LogFile() const = 0;
};

// Standard streams, UTF-8 throughout. `terminal`: standard input is a
// terminal, so that no command means the interactive prompt. A worksheet
// line holds at most `maxLineBytes` bytes. `width`: the columns of the
// terminal that standard output shows, 0 when it is none; matrices that fit
// then print aligned, one row a line. `editor`: the prompt's line editor, or
// null to read `in` plainly.
struct Console {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool terminal = false;
    std::size_t maxLineBytes = kMaxLineBytes;
    std::size_t width = 0;
    LineEditor* editor = nullptr;
};

// The line limit that CALVEX_MAX_LINE_BYTES's value (or null) sets: it can
// only lower kMaxLineBytes, and anything but a positive number leaves it.
std::size_t MaxLineBytesFrom(const char* setting);

// Runs one command line; `args` are UTF-8 and exclude the program name.
// Initializes the bridge before a command and frees it after, so once per
// call. Returns the exit status.
int RunCalvex(const std::vector<std::string>& args, Bridge& bridge, Console& console);

}  // namespace cli
