// The interactive prompt's line editing and history, where the build has a
// line-editing library (libedit on Debian); elsewhere lines are read plain.
#pragma once

#include <memory>
#include <string>

namespace cli {

class LineEditor {
public:
    virtual ~LineEditor() = default;
    // Shows `prompt`, reads one line without its line end and keeps it in
    // the history; false at the end of input. Ctrl-D ends the input on an
    // empty line and the line, as Enter does, on any other.
    virtual bool ReadLine(const std::string& prompt, std::string& line) = 0;
};

// An editor on the terminal whose history is kept in `historyFile` (read
// now, written after each line), or null where the build has none.
std::unique_ptr<LineEditor> TerminalLineEditor(const std::string& historyFile);

// ~/.calvex_history, from HOME; empty when HOME is not set.
std::string DefaultHistoryFile();

}  // namespace cli
