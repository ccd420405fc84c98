#include "tests/support/bridge_folder.h"

#include <fstream>

#include "bridge/Manager.h"
#include "bridge/testing.h"
#include "host/text.h"
#include "tests/support/test_library.h"

namespace calvex_test {

namespace fs = std::filesystem;

std::wstring ThlName() { return ModuleFile(L"thl"); }
std::wstring ThlxName() { return ModuleFile(L"thlx"); }

SearchFolders::SearchFolders() : bridge_(CalvexProperties::Manager::AssemblyDirectory()) {
    if (CALVEX_WINDOWS) {
        // The shipped directories, inside the test's own Wine prefix.
        fixed_[0] = L"C:\\Program Files\\Calvex\\LIB\\64";
        fixed_[1] = L"C:\\Program Files\\Calvex\\LIB\\32";
    } else {
        // Inside the test's own folder, so that test executables running side
        // by side never share them.
        fixed_[0] = bridge_ / "opt" / "lib" / "64";
        fixed_[1] = bridge_ / "opt" / "lib" / "32";
        std::wstring list = fixed_[0].wstring() + L";" + fixed_[1].wstring() + L";";
        CalvexProperties::testing::SetLibraryDirectories(list.c_str());
    }
    for (const auto& folder : fixed_) fs::create_directories(folder);
    Clear();
}

SearchFolders::~SearchFolders() {
    Clear();
    CalvexProperties::testing::SetLibraryDirectories(nullptr);
}

void SearchFolders::Clear() const {
    for (const fs::path& folder : {fixed_[0], fixed_[1], bridge_}) {
        fs::remove(folder / ThlName());
        fs::remove(folder / ThlxName());
    }
}

fs::path SearchFolders::Place(const fs::path& folder, const std::wstring& fileName, const std::wstring& variant) const {
    fs::path target = folder / fileName;
    fs::copy_file(bridge_ / ModuleFile(variant), target, fs::copy_options::overwrite_existing);
    return target;
}

std::vector<std::wstring> LogLines() {
    std::ifstream in(fs::path(CalvexProperties::Manager::LogFile()), std::ios::binary);
    if (!in) return {};
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (lines.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        lines.push_back(Host::FromUtf8(line.size() > 20 ? line.substr(20) : line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace calvex_test
