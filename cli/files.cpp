#include "cli/files.h"

namespace cli {

std::filesystem::path PathFromUtf8(std::string_view name) {
    // A char8_t source is read as UTF-8 on every platform, whatever the locale.
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

bool ReadLine(std::istream& in, std::string& line, bool first) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    return true;
}

}  // namespace cli
