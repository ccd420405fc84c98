// Builds without a line-editing library: the prompt reads plain lines.
#include "cli/line_editor.h"

namespace cli {

std::unique_ptr<LineEditor> TerminalLineEditor(const std::string&) { return nullptr; }

std::string DefaultHistoryFile() { return {}; }

}  // namespace cli
