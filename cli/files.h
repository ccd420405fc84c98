// Reading UTF-8 text files, and UTF-8 file names on every platform.
#pragma once

#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

namespace cli {

std::filesystem::path PathFromUtf8(std::string_view name);

// Reads the next line without its line end, LF or CRLF. On the first line a
// UTF-8 byte-order mark is dropped. False at the end of the stream.
bool ReadLine(std::istream& in, std::string& line, bool first);

}  // namespace cli
