// The test property library, seen from a test: its control interface looked
// up by name in the module the bridge loaded.
#pragma once

#include <string>

#include "testlib/testlib_control.h"

namespace calvex_test {

struct TestLibrary {
    // Loads (or finds, when the bridge already loaded it) the library at `path`.
    explicit TestLibrary(const std::wstring& path);
    ~TestLibrary();
    TestLibrary(const TestLibrary&) = delete;
    TestLibrary& operator=(const TestLibrary&) = delete;

    TestlibResetFn reset;
    TestlibCallCountFn callCount;
    TestlibCallFn call;
    TestlibSetIntResultFn setIntResult;
    TestlibSetDoubleResultFn setDoubleResult;
    TestlibSetTextResultFn setTextResult;
    TestlibSetPointsFn setPoints;
    TestlibSetRecordingFn setRecording;
    TestlibSetNcFn setNc;
    TestlibLastCompositionFn lastComposition;
    TestlibLastDcolFn lastDcol;

    const TestlibCall& LastCall() const { return *call(callCount() - 1); }

private:
    std::intptr_t handle_;
};

// Path of a file in the folder of the test (and of its bridge module).
std::wstring TestFolderFile(const std::wstring& name);
// The platform's file name of a module: name + ".dll" or ".so".
std::wstring ModuleFile(const std::wstring& name);

}  // namespace calvex_test
