// The folders a discovery test lays out: the two fixed directories searched
// before the bridge's own one, and the bridge's folder itself.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace calvex_test {

class SearchFolders {
public:
    SearchFolders();   // empties all three of property library files
    ~SearchFolders();  // restores the shipped search list

    std::filesystem::path Fixed(int index) const { return fixed_[index]; }  // 0: "64", 1: "32"
    std::filesystem::path Bridge() const { return bridge_; }
    // Copies the test library `variant` (testlib_full, ...) as `fileName`.
    std::filesystem::path Place(const std::filesystem::path& folder, const std::wstring& fileName,
                                const std::wstring& variant) const;
    void Clear() const;

private:
    std::filesystem::path fixed_[2];
    std::filesystem::path bridge_;
};

// The property library's file names in this build: "thl.dll" or "thl.so".
std::wstring ThlName();
std::wstring ThlxName();

// The log's lines without their time stamps; empty when there is no log.
std::vector<std::wstring> LogLines();

}  // namespace calvex_test
