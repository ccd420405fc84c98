// libFuzzer target: one worksheet call through Manager::NumericEvaluation per
// input, against the test property library (thl.so beside the executable).
//
// The input decides, in this order: the locale's character set, whether the
// bridge is unloaded and loaded again first, the catalogue entry, the name
// (the entry's or a near-miss of it), the argument count, four "counts" that
// numbers and matrix shapes reuse (so that shapes can match, or just miss,
// counts given in other arguments), what the library returns, and then every
// argument. fuzz/make_corpus.py writes seeds in this layout; keep them in step.
//
// Every input must end in a value or in a MathException with a message.
// Anything else (another exception, a crash, a sanitizer report, a leak) is a
// finding. The text buffers of string arguments are kept by design (all but
// the placeholder of a function without parameters); tests/lsan.supp covers
// exactly those.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "bridge/Manager.h"
#include "bridge/testing.h"
#include "fuzz/fuzz_support.h"
#include "host/host.h"
#include "host/text.h"
#include "platform/platform.h"
#include "testlib/testlib_control.h"

namespace {

using CalvexProperties::Manager;
using fuzz::CheckValue;
using fuzz::Describe;
using fuzz::Fail;
using fuzz::g_verbose;
using fuzz::PrintCall;
using Host::ArgumentSections;
using Host::TComplex;
using Host::TDouble;
using Host::TMatrix;
using Host::TNumber;

constexpr std::size_t kCatalogueSize = 244;
constexpr int kMaxArgs = 12;
constexpr std::size_t kMaxSide = 300;
constexpr std::size_t kMaxElements = 90000;        // one matrix
constexpr std::size_t kElementBudget = 2 * 90000;  // all matrices of one input
constexpr int kMaxNesting = 2;

// The control interface of the test library, looked up in the handle the
// bridge loaded.
struct LibraryControls {
    TestlibResetFn reset = nullptr;
    TestlibSetRecordingFn setRecording = nullptr;
    TestlibSetIntResultFn setIntResult = nullptr;
    TestlibSetDoubleResultFn setDoubleResult = nullptr;
    TestlibSetTextResultFn setTextResult = nullptr;
    TestlibSetPointsFn setPoints = nullptr;
    TestlibSetNcFn setNc = nullptr;
};
LibraryControls g_controls;

template <class F>
F FindControl(const char* name) {
    void* address = platform::FindExport(Manager::Libraries.front(), name);
    if (address == nullptr) Fail(std::string("the test library lacks ") + name);
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(address));
}

void InitializeBridge() {
    try {
        Manager::Initialize();
    } catch (const Host::MathException& failure) {
        Fail("Initialize failed: " + Host::ToUtf8(failure.Message()));
    }
    if (Manager::TermInfos.size() != kCatalogueSize || Manager::Functions.size() != kCatalogueSize ||
        Manager::Libraries.empty())
        Fail(std::to_string(Manager::TermInfos.size()) + " functions registered, " + std::to_string(kCatalogueSize) +
             " expected: is thl.so (the test library) beside the executable?");
    g_controls.reset = FindControl<TestlibResetFn>("testlib_reset");
    g_controls.setRecording = FindControl<TestlibSetRecordingFn>("testlib_set_recording");
    g_controls.setIntResult = FindControl<TestlibSetIntResultFn>("testlib_set_int_result");
    g_controls.setDoubleResult = FindControl<TestlibSetDoubleResultFn>("testlib_set_double_result");
    g_controls.setTextResult = FindControl<TestlibSetTextResultFn>("testlib_set_text_result");
    g_controls.setPoints = FindControl<TestlibSetPointsFn>("testlib_set_points");
    g_controls.setNc = FindControl<TestlibSetNcFn>("testlib_set_nc");
    g_controls.setRecording(0);
}

// Numbers that conversions and count checks treat specially.
const double kSpecialNumbers[] = {
    std::numeric_limits<double>::quiet_NaN(),
    -std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    0.0,
    -0.0,
    1e308,
    -1e308,
    std::numeric_limits<double>::max(),
    std::numeric_limits<double>::lowest(),
    std::numeric_limits<double>::min(),
    std::numeric_limits<double>::denorm_min(),
    2147483648.0,   // 2^31
    -2147483648.0,  // -2^31
    2147483647.0,   // 2^31 - 1
    -2147483647.0,
    2147483648.5,
    -2147483648.5,
    2147483647.5,
    -2147483649.0,
    4294967296.0,           // 2^32
    4294967295.0,           // 2^32 - 1
    9007199254740993.0,     // beyond 2^53
    9223372036854775808.0,  // 2^63
    -9223372036854775808.0,
    18446744073709551616.0,  // 2^64
    0.5,
    -0.5,
    0.9999999999999999,
    -0.9999999999999999,
    1e-300,
    3.4028234663852886e38,
};
constexpr int kSpecialCount = static_cast<int>(std::size(kSpecialNumbers));

const int kSpecialInts[] = {INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1, -1000, 1000, 30000, 30001};
constexpr int kSpecialIntCount = static_cast<int>(std::size(kSpecialInts));

const int kOddArgsCounts[] = {-1, INT_MIN, INT_MAX, 11};

class Decoder {
public:
    Decoder(const std::uint8_t* data, std::size_t size) : input_(data, size) {}

    // Every decision is one of these: bytes from the end of the input, the
    // value reduced into [lo, hi]; 0 bytes left gives lo.
    int Pick(int lo, int hi) { return input_.ConsumeIntegralInRange<int>(lo, hi); }
    std::uint32_t PickUnsigned(std::uint32_t lo, std::uint32_t hi) {
        return input_.ConsumeIntegralInRange<std::uint32_t>(lo, hi);
    }
    std::size_t PickSize(std::size_t lo, std::size_t hi) {
        return static_cast<std::size_t>(input_.ConsumeIntegralInRange<std::uint32_t>(static_cast<std::uint32_t>(lo),
                                                                                     static_cast<std::uint32_t>(hi)));
    }

    void PickCounts() {
        for (int& count : counts_) count = Pick(-2, 301);
    }

    double Number() {
        switch (Pick(0, 7)) {
            case 0:
            case 1:
                return kSpecialNumbers[Pick(0, kSpecialCount - 1)];
            case 2:
            case 3:
            case 4:
                return Pick(-3, 252);
            case 5:
                return counts_[Pick(0, 3)] + Pick(-1, 1);
            case 6:
                return std::bit_cast<double>(input_.ConsumeIntegral<std::uint64_t>());
            default: {
                const int whole = input_.ConsumeIntegral<int>();
                return whole + Pick(0, 255) / 256.0;
            }
        }
    }

    int Int() {
        switch (Pick(0, 7)) {
            case 6:
                return kSpecialInts[Pick(0, kSpecialIntCount - 1)];
            case 7:
                return input_.ConsumeIntegral<int>();
            default:
                return Pick(-2, 60);
        }
    }

    wchar_t CodePoint() {
        std::uint32_t c = 0;
        switch (Pick(0, 7)) {
            case 3:
                c = PickUnsigned(0, 0x20);  // NUL and the other controls, 0x20 standing for DEL
                if (c == 0x20) c = 0x7F;
                break;
            case 4:
                c = '"';
                break;
            case 5:
                c = PickUnsigned(0x80, 0xFF);
                break;
            case 6:
                c = PickUnsigned(0x100, 0xFFFF);  // surrogates included
                break;
            case 7:
                // Beyond 0x10FFFF is no character at all; the top value stands
                // for the unit that is negative as a wchar_t.
                c = PickUnsigned(0x10000, 0x120000);
                if (c == 0x120000) c = 0xFFFFFFFF;
                break;
            default:
                c = PickUnsigned(0x20, 0x7E);
                break;
        }
        return static_cast<wchar_t>(c);
    }

    std::wstring Characters(std::size_t length) {
        std::wstring text;
        for (std::size_t i = 0; i < length; ++i) text += CodePoint();
        return text;
    }

    // Text values carry their quotes; some have none, only quotes, or extra ones.
    TNumber Text() {
        const int quoting = Pick(0, 7);
        std::size_t length = PickSize(0, 63);
        if (length == 63) length = PickSize(63, 4000);
        std::wstring content = Characters(length);
        switch (quoting) {
            case 5:
                return TDouble(content);
            case 6:
                return TDouble(std::wstring(PickSize(0, 4), L'"'));
            case 7: {
                std::wstring before(PickSize(0, 3), L'"');
                return TDouble(before + content + std::wstring(PickSize(0, 3), L'"'));
            }
            default:
                return TDouble(L"\"" + content + L"\"");
        }
    }

    // A size near one of the counts, or a product of them (flows are
    // nstages x (np * ncc)).
    std::size_t Dimension() {
        long long value = 0;
        switch (Pick(0, 3)) {
            case 0:
                value = counts_[Pick(0, 3)] + Pick(-1, 1);
                break;
            case 1:
                value = 1LL * counts_[Pick(0, 3)] * counts_[Pick(0, 3)];
                break;
            case 2:
                value = 1LL * Pick(2, 3) * counts_[Pick(0, 3)];
                break;
            default:
                value = Pick(0, static_cast<int>(kMaxSide));
                break;
        }
        return static_cast<std::size_t>(std::clamp<long long>(value, 0, kMaxSide));
    }

    TNumber Matrix(int depth) {
        std::size_t rows = 0, cols = 0;
        if (depth > 0) {
            rows = PickSize(0, 2);
            cols = PickSize(0, 2);
        } else {
            switch (Pick(0, 7)) {
                case 3:
                    rows = Dimension();
                    cols = PickSize(1, 4);
                    break;
                case 4:
                    rows = Dimension();
                    cols = Dimension();
                    break;
                case 5:
                    rows = PickSize(0, 60);
                    cols = PickSize(0, 60);
                    break;
                case 6:
                    rows = PickSize(0, kMaxSide);
                    cols = PickSize(0, kMaxSide);
                    break;
                case 7:
                    if (Pick(0, 1) == 0) {
                        rows = 1;
                        cols = PickSize(0, kMaxSide);
                    } else {
                        rows = PickSize(0, kMaxSide);
                        cols = 1;
                    }
                    break;
                default:
                    rows = PickSize(0, 9);
                    cols = PickSize(0, 9);
                    break;
            }
        }
        const std::size_t limit = std::min(kMaxElements, budget_);
        if (rows > 0 && rows * cols > limit) cols = limit / rows;
        budget_ -= rows * cols;

        Host::Array2D<TNumber> values(rows, cols);
        const std::size_t total = rows * cols;
        const std::size_t explicitCount = std::min(total, PickSize(0, 63));
        for (std::size_t k = 0; k < explicitCount; ++k) values(k / cols, k % cols) = Element(depth);
        const int fill = Pick(0, 3);
        if (fill == 0 || explicitCount == total) return TMatrix(std::move(values));  // the rest stays 0
        if (fill == 2) {
            for (std::size_t k = explicitCount; k < total; ++k)
                values(k / cols, k % cols) = TDouble(static_cast<double>(k));
            return TMatrix(std::move(values));
        }
        // One shared value: copies of a TNumber share their entry.
        const TNumber rest = fill == 1 ? Element(depth) : TNumber(TDouble(Number()));
        for (std::size_t k = explicitCount; k < total; ++k) values(k / cols, k % cols) = rest;
        return TMatrix(std::move(values));
    }

    TNumber Element(int depth) {
        const int kind = Pick(0, 15);
        if (kind <= 11) return TDouble(Number());
        if (kind <= 13) return Complex();
        if (kind == 14) return TDouble(L"\"" + Characters(PickSize(0, 8)) + L"\"");
        if (depth < kMaxNesting) return Matrix(depth + 1);
        return TDouble(Number());
    }

    TNumber Complex() {
        const double re = Number();
        return TComplex(re, Number());
    }

    // Mostly the kind the argument takes, sometimes any other.
    TNumber Argument(ArgumentSections section) {
        const int kind = Pick(0, 7);
        if (kind <= 4) {
            switch (section) {
                case ArgumentSections::Text:
                case ArgumentSections::InputFile:
                    return Text();
                case ArgumentSections::Matrix:
                    return Matrix(0);
                default:
                    return TDouble(Number());
            }
        }
        if (kind == 5) return Complex();
        if (kind == 7) {
            Host::Array2D<TNumber> single(1, 1);
            single(0, 0) = Element(0);
            return TMatrix(std::move(single));
        }
        switch (Pick(0, 3)) {
            case 0:
                return TDouble(Number());
            case 1:
                return Text();
            case 2:
                return Matrix(0);
            default:
                return TNumber();
        }
    }

    ArgumentSections AnySection() {
        switch (Pick(0, 2)) {
            case 0:
                return ArgumentSections::Number;
            case 1:
                return ArgumentSections::Text;
            default:
                return ArgumentSections::Matrix;
        }
    }

private:
    FuzzedDataProvider input_;
    std::array<int, 4> counts_{};
    std::size_t budget_ = kElementBudget;
};

std::wstring NearMiss(Decoder& in, std::wstring name) {
    const int mode = in.Pick(0, 15);
    if (mode <= 9) return name;
    if (mode == 15) return in.Characters(in.PickSize(0, 40));
    const std::size_t last = name.size() - 1;
    switch (mode) {
        case 10: {
            wchar_t& c = name[in.PickSize(0, last)];
            if (c >= L'a' && c <= L'z')
                c = static_cast<wchar_t>(c - L'a' + L'A');
            else if (c >= L'A' && c <= L'Z')
                c = static_cast<wchar_t>(c - L'A' + L'a');
            return name;
        }
        case 11:
            name.erase(in.PickSize(0, last), 1);
            return name;
        case 12: {
            const std::size_t at = in.PickSize(0, name.size());
            name.insert(at, 1, in.CodePoint());
            return name;
        }
        case 13: {
            const std::size_t at = in.PickSize(0, last);
            name[at] = in.CodePoint();
            return name;
        }
        default:
            name.resize(in.PickSize(0, last));
            return name;
    }
}

bool IsRegistered(const Host::Term& term) {
    return std::any_of(Manager::TermInfos.begin(), Manager::TermInfos.end(), [&](const Host::TermInfo& info) {
        return info.Name == term.Text && static_cast<long long>(info.Arguments.size()) == term.ArgsCount;
    });
}

// Unloads everything and loads it again: afterwards nothing may match, and
// the second start must register the same catalogue.
void Reload(const Host::Term& exactCall) {
    try {
        Manager::FreeResources();
        std::vector<TNumber> args(static_cast<std::size_t>(exactCall.ArgsCount));
        TNumber result;
        if (Manager::NumericEvaluation(exactCall, args, result)) Fail("a function matched after FreeResources");
    } catch (const Host::MathException& failure) {
        Fail("FreeResources or the call after it failed: " + Host::ToUtf8(failure.Message()));
    }
    InitializeBridge();
}

void SetLibraryResults(Decoder& in, const char* exportName) {
    if (in.Pick(0, 1) == 1) {
        g_controls.reset();  // forgets the call kept from an earlier input
        g_controls.setRecording(1);
    } else {
        g_controls.setRecording(0);
    }
    g_controls.setIntResult(exportName, in.Int());
    g_controls.setDoubleResult(exportName, in.Number());
    if (in.Pick(0, 3) == 0) {
        g_controls.setTextResult(exportName, nullptr);
    } else {
        std::string text(in.PickSize(0, 64), '\0');
        for (char& c : text) c = static_cast<char>(in.Pick(1, 255));
        g_controls.setTextResult(exportName, text.c_str());
    }
    const int written = in.Int();
    g_controls.setPoints(written, in.Int());
    g_controls.setNc(in.Pick(-1, 60));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Only thl.so beside this executable, never an installed library.
    CalvexProperties::testing::SetLibraryDirectories(L"");
    InitializeBridge();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Decoder in(data, size);
    // The bridge converts texts with the locale's character set, read from
    // the environment on every conversion.
    const char* const locale = in.Pick(0, 1) == 0 ? "C" : "C.UTF-8";
    setenv("LC_ALL", locale, 1);
    const bool reload = in.Pick(0, 63) == 63;
    if (g_verbose) std::fprintf(stderr, "LC_ALL=%s%s\n", locale, reload ? ", bridge reloaded first" : "");

    const auto entry = static_cast<std::size_t>(in.Pick(0, static_cast<int>(kCatalogueSize) - 1));
    const Host::TermInfo& info = Manager::TermInfos[entry];
    const int registeredCount = static_cast<int>(info.Arguments.size());
    if (reload) Reload(Host::Term{info.Name, registeredCount});
    // Reload rebuilt the lists; the entry at the same position is the same one.
    const Host::TermInfo& target = Manager::TermInfos[entry];
    const char* exportName = Manager::Functions[entry].lpstrName + 3;  // "mc_setOp" -> "setOp"

    Host::Term term{NearMiss(in, target.Name), registeredCount};
    const int countMode = in.Pick(0, 7);
    if (countMode == 6) term.ArgsCount = in.Pick(0, kMaxArgs);
    if (countMode == 7) term.ArgsCount = kOddArgsCounts[in.Pick(0, 3)];
    std::size_t argCount = static_cast<std::size_t>(std::clamp(term.ArgsCount, 0, kMaxArgs));
    if (in.Pick(0, 7) == 7) argCount = in.PickSize(0, kMaxArgs);

    in.PickCounts();
    SetLibraryResults(in, exportName);

    std::vector<TNumber> args;
    args.reserve(argCount);
    for (std::size_t i = 0; i < argCount; ++i) {
        const ArgumentSections section = i < target.Arguments.size() ? target.Arguments[i].Section : in.AnySection();
        args.push_back(in.Argument(section));
    }

    if (g_verbose) PrintCall(term, args);
    TNumber result;
    bool matched = false;
    try {
        matched = Manager::NumericEvaluation(term, args, result);
    } catch (const Host::MathException& failure) {
        if (g_verbose) std::fprintf(stderr, "  failure: %s\n", Host::ToUtf8(failure.Message()).c_str());
        if (failure.Message().empty()) Fail("a failure without a message");
        return 0;
    }
    if (g_verbose) std::fprintf(stderr, "  %s\n", matched ? ("value: " + Describe(result)).c_str() : "no match");
    if (matched != IsRegistered(term))
        Fail(matched ? "a call matched no registered function" : "a registered function did not match");
    if (matched) CheckValue(result, 0);
    return 0;
}
