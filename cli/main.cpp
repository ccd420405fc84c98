// calvex: the command-line host of the bridge. Arguments arrive as UTF-8 on
// every platform: on Windows through wmain, so that text outside the ANSI code
// page reaches the host model intact.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/manager_bridge.h"
#include "host/text.h"
#include "platform/api.h"
#include "platform/platform.h"

#if CALVEX_WINDOWS
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool StandardInputIsTerminal() {
#if CALVEX_WINDOWS
    return _isatty(0) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

int Main(std::vector<std::string> args) {
#if !CALVEX_WINDOWS
    // A reader that stops early (calvex functions | head) must not kill us
    // before FreeResources deletes the log: writes just fail instead.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // Buffered standard streams: a long line from standard input is read in
    // large pieces, not a character at a time through stdio.
    std::ios::sync_with_stdio(false);
    cli::ManagerBridge bridge;
    const bool terminal = StandardInputIsTerminal();
    cli::Console console{std::cin,
                         std::cout,
                         std::cerr,
                         terminal,
                         cli::MaxLineBytesFrom(std::getenv("CALVEX_MAX_LINE_BYTES")),
                         platform::TerminalColumns()};
    // Only the prompt edits lines, and only on a terminal.
    std::unique_ptr<cli::LineEditor> editor;
    if (terminal && (args.empty() || args[0] == "--digits"))
        editor = cli::TerminalLineEditor(cli::DefaultHistoryFile());
    console.editor = editor.get();
    int status = cli::RunCalvex(args, bridge, console);
    if (!std::cout.flush() && status == cli::kExitOk) status = cli::kExitFailed;
    return status;
}

}  // namespace

#if CALVEX_WINDOWS
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int k = 1; k < argc; ++k) args.push_back(Host::ToUtf8(argv[k]));
    return Main(std::move(args));
}
#else
int main(int argc, char** argv) { return Main(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
