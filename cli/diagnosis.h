// Why the bridge did or did not register functions, in words, from what its
// start-up search wrote to the log file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace cli {

// Where the bridge looks for the property library, in search order (UTF-8).
struct LibrarySearch {
    std::vector<std::string> directories;
    std::vector<std::string> fileNames;
};
// The search of this platform, ending in the bridge's own directory.
LibrarySearch PlatformSearch(const std::string& bridgeDirectory);

// The log file's lines; none when it cannot be read.
std::vector<std::string> ReadLogLines(const std::string& path);

// One sentence a line: each file skipped, loaded or not loaded, then the
// outcome, which names the directories searched when no candidate was found.
std::vector<std::string> Diagnose(const std::vector<std::string>& logLines, std::size_t functionCount,
                                  const LibrarySearch& search, int processBits);

}  // namespace cli
