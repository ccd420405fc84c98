// calvex: the command-line host of the bridge. Arguments arrive as UTF-8 on
// every platform: on Windows through wmain, so that text outside the ANSI code
// page reaches the host model intact.
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/manager_bridge.h"
#include "host/text.h"
#include "platform/api.h"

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
    cli::ManagerBridge bridge;
    cli::Console console{std::cin, std::cout, std::cerr, StandardInputIsTerminal()};
    return cli::RunCalvex(args, bridge, console);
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
