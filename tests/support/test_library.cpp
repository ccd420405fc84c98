#include "tests/support/test_library.h"

#include <stdexcept>

#include "bridge/Manager.h"
#include "host/text.h"
#include "platform/platform.h"

namespace calvex_test {
namespace {

template <class F>
F Find(std::intptr_t handle, const char* name) {
    void* address = platform::FindExport(handle, name);
    if (address == nullptr) throw std::runtime_error(std::string("test library lacks ") + name);
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(address));
}

}  // namespace

TestLibrary::TestLibrary(const std::wstring& path) {
    std::wstring error;
    handle_ = platform::LoadLibraryFile(path, error);
    if (handle_ == 0) throw std::runtime_error("cannot load " + Host::ToUtf8(path) + ": " + Host::ToUtf8(error));
    reset = Find<TestlibResetFn>(handle_, "testlib_reset");
    callCount = Find<TestlibCallCountFn>(handle_, "testlib_call_count");
    call = Find<TestlibCallFn>(handle_, "testlib_call");
    setIntResult = Find<TestlibSetIntResultFn>(handle_, "testlib_set_int_result");
    setDoubleResult = Find<TestlibSetDoubleResultFn>(handle_, "testlib_set_double_result");
    setTextResult = Find<TestlibSetTextResultFn>(handle_, "testlib_set_text_result");
    setPoints = Find<TestlibSetPointsFn>(handle_, "testlib_set_points");
    setRecording = Find<TestlibSetRecordingFn>(handle_, "testlib_set_recording");
    setNc = Find<TestlibSetNcFn>(handle_, "testlib_set_nc");
    lastComposition = Find<TestlibLastCompositionFn>(handle_, "testlib_last_composition");
    lastDcol = Find<TestlibLastDcolFn>(handle_, "testlib_last_dcol");
    reset();
}

TestLibrary::~TestLibrary() { platform::UnloadLibrary(handle_); }

std::wstring TestFolderFile(const std::wstring& name) {
    return CalvexProperties::Manager::AssemblyDirectory() + platform::kPathSeparator + name;
}

std::wstring ModuleFile(const std::wstring& name) { return name + (CALVEX_WINDOWS ? L".dll" : L".so"); }

}  // namespace calvex_test
