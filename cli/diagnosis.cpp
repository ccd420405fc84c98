#include "cli/diagnosis.h"

#include <fstream>
#include <string_view>

#include "cli/files.h"
#include "platform/api.h"

namespace cli {
namespace {

// "A, B and C"
std::string Enumeration(const std::vector<std::string>& items, std::string_view conjunction) {
    std::string text;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0 && k + 1 < items.size()) text += ", ";
        if (k > 0 && k + 1 == items.size()) text.append(" ").append(conjunction).append(" ");
        text += items[k];
    }
    return text;
}

// The text after `marker`, or nothing when the line lacks it.
bool After(const std::string& line, std::string_view marker, std::string& rest) {
    std::size_t at = line.find(marker);
    if (at == std::string::npos) return false;
    rest = line.substr(at + marker.size());
    return true;
}

}  // namespace

LibrarySearch PlatformSearch(const std::string& bridgeDirectory) {
#if CALVEX_WINDOWS
    return {{"C:\\Program Files\\Calvex\\LIB\\64", "C:\\Program Files\\Calvex\\LIB\\32", bridgeDirectory},
            {"thl.dll", "thlx.dll"}};
#else
    return {{"/opt/calvex/lib/64", "/opt/calvex/lib/32", bridgeDirectory}, {"thl.so", "thlx.so"}};
#endif
}

std::vector<std::string> ReadLogLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(PathFromUtf8(path), std::ios::binary);
    LineReader reader(file, kMaxLineBytes);
    for (std::string line;;) {
        switch (reader.Next(line)) {
            case LineReader::Outcome::Line:
                lines.push_back(line);
                break;
            case LineReader::Outcome::TooLong:
            case LineReader::Outcome::OutOfMemory:
                // Such a line says nothing the diagnosis reads: passed over.
                if (!reader.SkipRest()) return lines;
                break;
            case LineReader::Outcome::End:
            case LineReader::Outcome::ReadError:
                return lines;
        }
    }
}

std::vector<std::string> Diagnose(const std::vector<std::string>& logLines, std::size_t functionCount,
                                  const LibrarySearch& search, int processBits) {
    const std::string process = "this " + std::to_string(processBits) + "-bit process";
    std::vector<std::string> sentences;
    bool skipped = false, attempted = false;
    for (const std::string& line : logLines) {
        std::string rest;
        if (After(line, "] Library skipped: ", rest)) {
            sentences.push_back(rest + " was skipped: it is built for another processor than " + process + ".");
            skipped = true;
        } else if (After(line, "] Library not loaded: ", rest)) {
            std::size_t cause = rest.find(" (error ");
            if (cause != std::string::npos && rest.ends_with(")")) {
                sentences.push_back(rest.substr(0, cause) +
                                    " could not be loaded: " + rest.substr(cause + 8, rest.size() - cause - 9));
            } else {
                sentences.push_back(rest + " could not be loaded.");
            }
            attempted = true;
        } else if (After(line, "] Library loaded: ", rest)) {
            // "PATH (64-bit, 244 function(s) found)"
            std::size_t details = rest.rfind(" (");
            std::size_t comma = rest.rfind(", ");
            std::string path = details == std::string::npos ? rest : rest.substr(0, details);
            std::string count = comma == std::string::npos || comma < details
                                    ? std::string()
                                    : rest.substr(comma + 2, rest.find(' ', comma + 2) - comma - 2);
            if (count == "0") {
                sentences.push_back(path + " was loaded, but it exports none of the worksheet functions.");
            } else {
                sentences.push_back(path + " was loaded: it exports " + (count.empty() ? "some" : count) +
                                    " of the worksheet functions.");
            }
            attempted = true;
        }
    }

    const std::string looked = "the search looked for " + Enumeration(search.fileNames, "and") + " in " +
                               Enumeration(search.directories, "and") + ".";
    if (functionCount > 0) {
        sentences.push_back(std::to_string(functionCount) + " function(s) registered.");
    } else if (attempted) {
        sentences.push_back("No function was registered.");
    } else if (skipped) {
        sentences.push_back("No function was registered: no property library built for " + process + " was found; " +
                            looked);
    } else {
        sentences.push_back("No function was registered: no property library was found; " + looked);
    }
    return sentences;
}

}  // namespace cli
