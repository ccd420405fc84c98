#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "bridge/Manager.h"
#include "host/text.h"
#include "tests/support/bridge_folder.h"
#include "tests/support/test_library.h"

namespace {

using namespace CalvexProperties;
using namespace calvex_test;
namespace fs = std::filesystem;

const std::wstring kBits = sizeof(void*) == 8 ? L"64" : L"32";

std::wstring Loaded(const fs::path& path, int found) {
    return L"[INFO ] [Manager::LoadLibrary()] Library loaded: " + path.wstring() + L" (" + kBits + L"-bit, " +
           std::to_wstring(found) + L" function(s) found)";
}
std::wstring Skipped(const fs::path& path) {
    return L"[INFO ] [Manager::Initialize()] Library skipped: " + path.wstring();
}

class Discovery : public ::testing::Test {
protected:
    void SetUp() override {
        Manager::FreeResources();
        folders_ = std::make_unique<SearchFolders>();
    }
    void TearDown() override {
        Manager::FreeResources();
        folders_.reset();
    }
    bool Registered(const wchar_t* name) const {
        for (const auto& info : Manager::TermInfos)
            if (info.Name == name) return true;
        return false;
    }
    std::unique_ptr<SearchFolders> folders_;
};

TEST_F(Discovery, SkipsTheOtherProcessorAndLoadsFromTheBridgeFolder) {
    fs::path wrong = folders_->Place(folders_->Fixed(0), ThlName(), L"testlib_other_arch");
    fs::path good = folders_->Place(folders_->Bridge(), ThlName(), L"testlib_full");
    Manager::Initialize();
    EXPECT_EQ(LogLines(), (std::vector<std::wstring>{Skipped(wrong), Loaded(good, 244)}));
    EXPECT_EQ(Manager::Libraries.size(), 1u);
    EXPECT_EQ(Manager::TermInfos.size(), 244u);
    EXPECT_EQ(Manager::Functions.size(), 244u);
    ASSERT_EQ(Manager::ErrorMessages.size(), 3u);
    EXPECT_EQ(Manager::ErrorMessages[0], L"argument must be real");
    EXPECT_EQ(Manager::ErrorMessages[2], L"interrupted");
    EXPECT_EQ(Manager::TermInfos.front().Name, L"mc_setOp");
    EXPECT_EQ(Manager::TermInfos.back().Name, L"mc_StrVvd");
}

TEST_F(Discovery, AFileThatWillNotLoadEndsTheSearch) {
    // The right machine type, but no valid module: its signature is spoilt.
    fs::path broken = folders_->Place(folders_->Fixed(0), ThlName(), L"testlib_full");
    std::fstream(broken, std::ios::binary | std::ios::in | std::ios::out).write("XX", 2);
    folders_->Place(folders_->Bridge(), ThlName(), L"testlib_full");
    Manager::Initialize();
    EXPECT_TRUE(Manager::Libraries.empty());
    EXPECT_TRUE(Manager::TermInfos.empty());
    EXPECT_EQ(Manager::ErrorMessages.size(), 3u);
    std::vector<std::wstring> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    const std::wstring expected =
        L"[ERROR] [Manager::LoadLibrary()] Library not loaded: " + broken.wstring() + L" (error ";
    EXPECT_EQ(lines[0].substr(0, expected.size()), expected) << Host::ToUtf8(lines[0]);
    EXPECT_EQ(lines[0].back(), L')');
}

TEST_F(Discovery, LoadsBothFilesOfOneFolderAndTheSecondOverrides) {
    fs::path thl = folders_->Place(folders_->Fixed(1), ThlName(), L"testlib_full");
    fs::path thlx = folders_->Place(folders_->Fixed(1), ThlxName(), L"testlib_subset");
    folders_->Place(folders_->Bridge(), ThlName(), L"testlib_none");  // never reached
    Manager::Initialize();
    EXPECT_EQ(LogLines(), (std::vector<std::wstring>{Loaded(thl, 244), Loaded(thlx, 5)}));
    EXPECT_EQ(Manager::Libraries.size(), 2u);
    EXPECT_EQ(Manager::TermInfos.size(), 244u);

    TestLibrary full(thl.wstring()), subset(thlx.wstring());
    Host::TNumber result;
    const std::vector<Host::TNumber> args = {Host::TDouble(1), Host::TDouble(300), Host::TDouble(1e5)};
    ASSERT_TRUE(Manager::NumericEvaluation({L"mc_setOp", 3}, args, result));
    EXPECT_EQ(subset.callCount(), 1);
    EXPECT_EQ(full.callCount(), 0);
    ASSERT_TRUE(Manager::NumericEvaluation({L"mc_getP", 1}, {Host::TDouble(1)}, result));
    EXPECT_EQ(full.callCount(), 1);
    EXPECT_STREQ(full.LastCall().name, "getP");  // "mc_getP" is bound from "getP"
}

TEST_F(Discovery, ACandidateTooShortToReadFailsNamingIt) {
    // Windows reads the PE header offset at byte 60; the ELF machine field is at 18.
    fs::path path = folders_->Fixed(0) / ThlName();
    std::ofstream(path, std::ios::binary) << std::string(CALVEX_WINDOWS ? 20 : 10, 'M');
    try {
        Manager::Initialize();
        FAIL() << "no failure";
    } catch (const Host::MathException& failure) {
        EXPECT_NE(failure.Message().find(path.wstring()), std::wstring::npos) << failure.what();
    }
    EXPECT_TRUE(Manager::TermInfos.empty());
    EXPECT_TRUE(Manager::ErrorMessages.empty());
}

TEST_F(Discovery, NoCandidateAnywhereRegistersNothing) {
    Manager::Initialize();
    EXPECT_TRUE(Manager::Libraries.empty());
    EXPECT_TRUE(Manager::TermInfos.empty());
    EXPECT_TRUE(Manager::ErrorMessages.empty());
    EXPECT_TRUE(LogLines().empty());
    Manager::FreeResources();  // nothing loaded, no log: nothing to do
}

TEST_F(Discovery, ALibraryWithoutCatalogueExportsRegistersNothing) {
    fs::path none = folders_->Place(folders_->Fixed(0), ThlName(), L"testlib_none");
    Manager::Initialize();
    EXPECT_EQ(LogLines(), std::vector<std::wstring>{Loaded(none, 0)});
    EXPECT_TRUE(Manager::TermInfos.empty());
    EXPECT_EQ(Manager::ErrorMessages.size(), 3u);
}

TEST_F(Discovery, AMissingExportLeavesOnlyItsEntryOut) {
    folders_->Place(folders_->Bridge(), ThlName(), L"testlib_nosetop");
    Manager::Initialize();
    EXPECT_EQ(Manager::TermInfos.size(), 243u);
    EXPECT_FALSE(Registered(L"mc_setOp"));
    EXPECT_TRUE(Registered(L"mc_setSOp"));
}

TEST_F(Discovery, FreeResourcesUnloadsAndForgets) {
    folders_->Place(folders_->Bridge(), ThlName(), L"testlib_full");
    Manager::Initialize();
    ASSERT_TRUE(fs::exists(fs::path(Manager::LogFile())));
    Manager::FreeResources();
    EXPECT_FALSE(fs::exists(fs::path(Manager::LogFile())));
    EXPECT_TRUE(Manager::Libraries.empty());
    Host::TNumber result;
    EXPECT_FALSE(Manager::NumericEvaluation({L"mc_getP", 1}, {Host::TDouble(1)}, result));
    for (const auto* entry : FunctionList()) {
        void* slot = nullptr;
        std::memcpy(&slot, entry->lpBindingSlot, sizeof slot);
        EXPECT_EQ(slot, nullptr) << entry->lpstrName;
    }
}

}  // namespace
