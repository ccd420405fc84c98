// Calls leave nothing behind on the C heap, apart from the text buffers of
// string arguments, which the property library may keep; the placeholder
// text of a function without parameters is released.
#include <cstring>

#include "tests/support/catalogue_fixture.h"

#if !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#define CALVEX_HEAP_IN_USE 1
#endif

namespace {

using namespace CalvexProperties;
using namespace calvex_test;

#if CALVEX_HEAP_IN_USE
#if CALVEX_WINDOWS
// The C runtime's heap, block by block.
std::size_t HeapInUse() {
    std::size_t used = 0;
    _HEAPINFO block{};
    while (_heapwalk(&block) == _HEAPOK)
        if (block._useflag == _USEDENTRY) used += block._size;
    return used;
}
#else
std::size_t HeapInUse() { return mallinfo2().uordblks; }
#endif
#endif

// Small, valid arguments for every entry; the array functions get shapes that
// agree with their counts.
[[maybe_unused]] std::vector<Host::TNumber> ArgumentsFor(const tagFUNCTIONINFO& entry) {
    if (std::strcmp(entry.lpstrName, "mc_DCOL") == 0)
        return {Matrix(8, 1, {1, 2, 0, 0, 0, 1, 1, 1}),
                Matrix(2, 4, {}),
                Matrix(1, 2, {}),
                Matrix(1, 4, {}),
                Matrix(1, 4, {}),
                Matrix(2, 4, {}),
                Host::TDouble(2)};
    std::vector<Host::TNumber> args;
    for (std::uint32_t i = 0; i < entry.nArgs; ++i) {
        switch (entry.argType[i]) {
            case TYPE_MCSTRING:
                args.push_back(Text(L"\"abc\""));
                break;
            case TYPE_COMPLEXARRAY:
                args.push_back(Matrix(2, 1, {0.5, 0.5}));
                break;
            default:
                args.push_back(Host::TComplex(1.5, 2));
                break;
        }
    }
    return args;
}

class Leaks : public CatalogueFixture {};

TEST_F(Leaks, TenThousandCallsOfEveryEntryKeepTheHeapFlat) {
#if !CALVEX_HEAP_IN_USE
    GTEST_SKIP() << "LeakSanitizer covers the sanitizer build";
#else
    lib_->setRecording(0);
    constexpr int kCalls = 10000;
    for (const tagFUNCTIONINFO* entry : FunctionList()) {
        SCOPED_TRACE(entry->lpstrName);
        const std::vector<Host::TNumber> args = ArgumentsFor(*entry);
        const Host::Term term{Host::FromUtf8(entry->lpstrName), static_cast<int>(args.size())};
        // The en dash of a function without parameters: its one text is a placeholder.
        const bool placeholder = std::strcmp(entry->lpstrParameters, "\xE2\x80\x93") == 0;
        std::size_t texts = 0;
        for (std::uint32_t i = 0; i < entry->nArgs && !placeholder; ++i) texts += entry->argType[i] == TYPE_MCSTRING;
        Host::TNumber result;
        ASSERT_TRUE(Manager::NumericEvaluation(term, args, result));  // first call: lazy allocations
        const std::size_t before = HeapInUse();
        for (int i = 0; i < kCalls; ++i) Manager::NumericEvaluation(term, args, result);
        const long long growth = static_cast<long long>(HeapInUse()) - static_cast<long long>(before);
        // Each kept text "abc" is one small heap block (at most 32 bytes).
        const long long expected = static_cast<long long>(texts) * kCalls * 32;
        EXPECT_LE(growth, expected + 4096);
        if (texts > 0) {
            EXPECT_GE(growth, static_cast<long long>(texts) * kCalls * 4);
        }
    }
#endif
}

}  // namespace
