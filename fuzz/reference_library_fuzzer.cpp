// libFuzzer target: short sessions of worksheet calls through
// Manager::NumericEvaluation against the reference property library (thl.so
// built from propertylib/, beside the executable).
//
// One input is one session. It defines up to three streams (components by
// code from the library's table, mole fractions, now and then a label or a
// k_ij), flashes them, then takes up to 16 steps, each of which defines a
// stream again, flashes one, or calls any entry of the catalogue. Arguments
// follow the parameter's name: stream numbers that were defined, states 1
// and 2, plausible temperatures and pressures, compositions exactly as long
// as the stream's component count or one off, and now and then a hostile
// value (NaN, inf, negative, huge, a text or matrix for a number, 0 x 0).
// Every decision reads the next bytes of the input (Reader below), in the
// order of the code: fuzz/make_corpus.py writes seeds in this layout, so keep
// the two in step (and keep picks out of one expression's unordered operands).
//
// Every call must end in a value or in a MathException with a message;
// anything else is a finding. The library's streams are put back to their
// first state before each input, so that inputs stay independent.
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "bridge/Manager.h"
#include "bridge/testing.h"
#include "fuzz/fuzz_support.h"
#include "host/host.h"
#include "host/text.h"
#include "platform/platform.h"

namespace {

using CalvexProperties::Manager;
using fuzz::Fail;
using fuzz::g_verbose;
using Host::ArgumentSections;
using Host::TComplex;
using Host::TDouble;
using Host::TMatrix;
using Host::TNumber;

constexpr std::size_t kCatalogueSize = 244;
constexpr int kComponentCount = 59;  // the reference library's component table
constexpr int kStreamCount = 100;

// The few exports that put the library's state back, called directly.
struct LibraryReset {
    int (*initS)(int) = nullptr;
    int (*putN)(int, char*) = nullptr;
    int (*getCNr)(int) = nullptr;
    char* (*StrN)(int) = nullptr;
    void (*setErrFlag)(int) = nullptr;
    void (*defErrMsg)(int) = nullptr;
    int (*getFCNr)() = nullptr;
};
LibraryReset g_library;

template <class F>
void FindExport(F& function, const char* name) {
    void* address = platform::FindExport(Manager::Libraries.front(), name);
    if (address == nullptr) Fail(std::string("the property library lacks ") + name);
    function = reinterpret_cast<F>(reinterpret_cast<void (*)()>(address));
}

// What a parameter's name says its argument is.
enum class Role {
    Stream,
    Code,
    Position,
    State,
    Line,
    Temperature,
    Pressure,
    Fraction,
    Enthalpy,
    Entropy,
    Volume,
    Flow,
    Kij,
    Unit,
    Selection,
    Ordinal,
    Label,
    FileName,
    Composition,
    Nc,
    Other,
};

Role RoleOf(const std::string& name) {
    static const std::map<std::string, Role> kRoles = {
        {"stream", Role::Stream},
        {"process", Role::Stream},
        {"stream1", Role::Stream},
        {"stream2", Role::Stream},
        {"stream3", Role::Stream},
        {"strliq", Role::Stream},
        {"strgas", Role::Stream},
        {"code", Role::Code},
        {"Kcode", Role::Code},
        {"compnr", Role::Code},
        {"pos", Role::Position},
        {"state", Role::State},
        {"phase", Role::State},
        {"line", Role::Line},
        {"t", Role::Temperature},
        {"t0", Role::Temperature},
        {"t1", Role::Temperature},
        {"et", Role::Temperature},
        {"temperature", Role::Temperature},
        {"p", Role::Pressure},
        {"ep", Role::Pressure},
        {"pout", Role::Pressure},
        {"pressure", Role::Pressure},
        {"pf", Role::Fraction},
        {"lf", Role::Fraction},
        {"fraction", Role::Fraction},
        {"Zi", Role::Fraction},
        {"h", Role::Enthalpy},
        {"dheat", Role::Enthalpy},
        {"s", Role::Entropy},
        {"v", Role::Volume},
        {"W", Role::Flow},
        {"Kji", Role::Kij},
        {"UM", Role::Unit},
        {"sel", Role::Selection},
        {"n", Role::Ordinal},
        {"id", Role::Ordinal},
        {"model", Role::Ordinal},
        {"btype", Role::Ordinal},
        {"label", Role::Label},
        {"name", Role::Label},
        {"filename", Role::FileName},
        {"w", Role::Composition},
        {"nc", Role::Nc},
        {"ncc", Role::Nc},
    };
    const auto found = kRoles.find(name);
    return found == kRoles.end() ? Role::Other : found->second;
}

// The catalogue as the bridge registered it, with each argument's role.
struct Entry {
    std::wstring name;
    std::vector<ArgumentSections> sections;
    std::vector<Role> roles;
};
std::vector<Entry> g_entries;
std::map<std::string, std::size_t> g_index;
std::vector<std::size_t> g_arrayEntries;  // the array functions, where buffers are sized
std::vector<std::size_t> g_flashEntries;

std::size_t IndexOf(const std::string& name) {
    const auto found = g_index.find(name);
    if (found == g_index.end()) Fail("no catalogue entry " + name);
    return found->second;
}

void ReadCatalogue() {
    for (std::size_t k = 0; k < Manager::TermInfos.size(); ++k) {
        Entry entry;
        entry.name = Manager::TermInfos[k].Name;
        std::vector<std::string> names;
        std::string parameters = Manager::Functions[k].lpstrParameters;
        for (std::size_t start = 0; start <= parameters.size();) {
            std::size_t end = parameters.find(',', start);
            if (end == std::string::npos) end = parameters.size();
            std::string parameter = parameters.substr(start, end - start);
            parameter.erase(0, parameter.find_first_not_of(' '));
            names.push_back(parameter);
            start = end + 1;
        }
        for (std::size_t i = 0; i < Manager::TermInfos[k].Arguments.size(); ++i) {
            entry.sections.push_back(Manager::TermInfos[k].Arguments[i].Section);
            entry.roles.push_back(i < names.size() ? RoleOf(names[i]) : Role::Other);
        }
        g_index[Manager::Functions[k].lpstrName] = k;
        g_entries.push_back(std::move(entry));
    }
    for (const char* name : {"mc_DCOL", "mc_PELine", "mc_PFLine", "mc_StrFv", "mc_StrFvd", "mc_StrHv", "mc_StrHvd",
                             "mc_StrSv", "mc_StrSvd", "mc_StrVv", "mc_StrVvd"})
        g_arrayEntries.push_back(IndexOf(name));
    for (const char* name : {"mc_setOp", "mc_setOp", "mc_setOp", "mc_setSOp", "mc_HPF", "mc_SPF", "mc_PfPF", "mc_PfTF",
                             "mc_LfPF", "mc_LfTF", "mc_EStrH", "mc_EStrPf", "mc_PELNr", "mc_StrCopy"})
        g_flashEntries.push_back(IndexOf(name));
}

void InitializeBridge() {
    try {
        Manager::Initialize();
    } catch (const Host::MathException& failure) {
        Fail("Initialize failed: " + Host::ToUtf8(failure.Message()));
    }
    if (Manager::TermInfos.size() != kCatalogueSize || Manager::Libraries.empty())
        Fail(std::to_string(Manager::TermInfos.size()) + " functions registered, " + std::to_string(kCatalogueSize) +
             " expected: is thl.so (the reference library) beside the executable?");
    if (platform::FindExport(Manager::Libraries.front(), "testlib_reset") != nullptr)
        Fail("thl.so beside the executable is the test library, not the reference one");
    FindExport(g_library.initS, "initS");
    FindExport(g_library.putN, "putN");
    FindExport(g_library.getCNr, "getCNr");
    FindExport(g_library.StrN, "StrN");
    FindExport(g_library.setErrFlag, "setErrFlag");
    FindExport(g_library.defErrMsg, "defErrMsg");
    FindExport(g_library.getFCNr, "getFCNr");
    if (g_library.getFCNr() != kComponentCount)
        Fail("the reference library has " + std::to_string(g_library.getFCNr()) + " components, " +
             std::to_string(kComponentCount) + " expected");
    ReadCatalogue();
}

// Streams with components or a label, and the error state, as they were
// when the library was loaded. A stream without components holds nothing
// else that a later definition would see: putCC clears what it extends.
void ResetLibrary() {
    static char empty[1] = "";
    for (int s = 1; s <= kStreamCount; ++s) {
        if (g_library.getCNr(s) == 0 && g_library.StrN(s)[0] == '\0') continue;
        g_library.initS(s);
        g_library.putN(s, empty);
    }
    g_library.initS(0);  // leaves the same message after every input
    g_library.setErrFlag(0);
    g_library.defErrMsg(0);
}

const double kHostileNumbers[] = {
    std::numeric_limits<double>::quiet_NaN(),
    -std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    0.0,
    -0.0,
    -1.0,
    -300.0,
    1e308,
    -1e308,
    std::numeric_limits<double>::min(),
    std::numeric_limits<double>::denorm_min(),
    1e-300,
    1e-12,
    1e12,
    2147483648.0,
    -2147483649.0,
    9223372036854775808.0,
    0.5,
    51.0,
};

// Each decision reads the next bytes: as many as the range needs, the first
// the least significant; an input that has run out gives the range's low end.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    long long Pick(long long lo, long long hi) {
        const auto span = static_cast<unsigned long long>(hi - lo);
        if (pos_ >= size_) return lo;
        unsigned long long raw = 0;
        for (int shift = 0; shift < 64 && (span >> shift) > 0 && pos_ < size_; shift += 8)
            raw |= static_cast<unsigned long long>(data_[pos_++]) << shift;
        return lo + static_cast<long long>(raw % (span + 1));
    }
    int PickInt(int lo, int hi) { return static_cast<int>(Pick(lo, hi)); }
    std::size_t PickSize(std::size_t lo, std::size_t hi) {
        return static_cast<std::size_t>(Pick(static_cast<long long>(lo), static_cast<long long>(hi)));
    }
    // lo + (hi - lo) * k / 65535 for a k of two bytes.
    double Between(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(Pick(0, 65535)) / 65535.0; }
    double RawDouble() {
        std::uint64_t bits = 0;
        for (int shift = 0; shift < 64 && pos_ < size_; shift += 8)
            bits |= static_cast<std::uint64_t>(data_[pos_++]) << shift;
        return std::bit_cast<double>(bits);
    }
    double Hostile() { return kHostileNumbers[Pick(0, static_cast<long long>(std::size(kHostileNumbers)) - 1)]; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// What the calls of one input share: the streams it defined, in order.
struct SessionState {
    std::vector<int> streams;
};

// One call being put together: the stream it is about, and the component
// count its composition and its nc argument are made for.
struct CallContext {
    int stream = 0;
    bool haveStream = false;
    int nc = -1;  // not decided yet
};

class Session {
public:
    explicit Session(Reader& in) : in_(in) {}

    void Run() {
        const int streams = in_.PickInt(0, 3);
        for (int k = 0; k < streams; ++k) DefineStream();
        const int steps = in_.PickInt(0, 16);
        for (int k = 0; k < steps; ++k) {
            switch (in_.PickInt(0, 7)) {
                case 0:
                    DefineStream();
                    break;
                case 1:
                    CallEntry(g_flashEntries[in_.PickSize(0, g_flashEntries.size() - 1)]);
                    break;
                case 2:
                case 3:
                    CallEntry(g_arrayEntries[in_.PickSize(0, g_arrayEntries.size() - 1)]);
                    break;
                default:
                    CallEntry(in_.PickSize(0, kCatalogueSize - 1));
                    break;
            }
        }
    }

private:
    // initS, putCC for each position, putZ, sometimes a k_ij and a label,
    // setS, and a flash. Codes are distinct unless a hostile one is asked for.
    void DefineStream() {
        const int s = StreamNumber();
        state_.streams.push_back(s);
        Call("mc_initS", {Number(s)});
        const int nc = in_.PickInt(0, 7) < 7 ? in_.PickInt(1, 6) : in_.PickInt(0, kComponentCount + 2);
        std::array<bool, kComponentCount + 1> used{};
        for (int pos = 1; pos <= nc; ++pos) {
            double code = 0;
            if (in_.PickInt(0, 15) < 15) {
                int candidate = in_.PickInt(1, kComponentCount);
                for (int tries = 0; used[candidate] && tries < kComponentCount; ++tries)
                    candidate = candidate % kComponentCount + 1;
                used[candidate] = true;
                code = candidate;
            } else {
                code = in_.PickInt(0, 1) == 0 ? in_.PickInt(-1, kComponentCount + 1) : in_.Hostile();
            }
            Call("mc_putCC", {Number(s), Number(pos), Number(code)});
        }
        for (int pos = 1; pos <= nc; ++pos) Call("mc_putZ", {Number(s), Number(pos), Number(MoleAmount())});
        if (in_.PickInt(0, 3) == 3) {
            const int i = in_.PickInt(1, std::max(nc, 1)), j = in_.PickInt(1, std::max(nc, 1));
            Call("mc_putBIP", {Number(s), Number(100 * i + j), Number(0), Number(in_.Between(-0.3, 0.3))});
        }
        if (in_.PickInt(0, 3) == 3) Call("mc_putN", {Number(s), Label()});
        Call("mc_setS", {Number(s)});
        switch (in_.PickInt(0, 3)) {
            case 1:
                Call("mc_setOp", {Number(s), Number(Plausible(Role::Temperature)), Number(Plausible(Role::Pressure))});
                break;
            case 2:
                Call("mc_setSOp", {Number(s)});
                break;
            case 3:
                CallEntry(g_flashEntries[in_.PickSize(0, g_flashEntries.size() - 1)]);
                break;
            default:
                break;
        }
    }

    // Mostly a stream this input defined, else any stream number, one that
    // is none, or a hostile number.
    int StreamNumber() {
        const int mode = in_.PickInt(0, 15);
        if (mode < 12) {
            if (state_.streams.empty()) return in_.PickInt(1, 3);
            return state_.streams[in_.PickSize(0, state_.streams.size() - 1)];
        }
        if (mode < 14) return in_.PickInt(1, kStreamCount);
        static const int kNoStreams[] = {0, -1, kStreamCount + 1, INT_MIN, INT_MAX};
        return kNoStreams[in_.PickSize(0, std::size(kNoStreams) - 1)];
    }

    double MoleAmount() {
        switch (in_.PickInt(0, 15)) {
            case 13:
                return 0.0;
            case 14:
                return in_.Hostile();
            case 15:
                return in_.Between(0, 1e6);
            default:
                return in_.Between(0.001, 1);
        }
    }

    double Plausible(Role role) {
        switch (role) {
            case Role::Temperature:
                return in_.PickInt(0, 3) == 0 ? in_.Between(1, 2000) : in_.Between(90, 600);
            case Role::Pressure:
                return in_.PickInt(0, 3) == 0 ? in_.Between(1, 2e8) : in_.Between(1e3, 1e7);
            case Role::Fraction:
                return in_.PickInt(0, 7) == 0 ? in_.PickInt(0, 1) : in_.Between(0, 1);
            case Role::Enthalpy:
                return in_.Between(-60000, 60000);
            case Role::Entropy:
                return in_.Between(-300, 300);
            case Role::Volume:
                return in_.Between(0.01, 100);
            case Role::Flow:
                return in_.Between(0, 1000);
            case Role::Kij:
                return in_.PickInt(-3000, 3000);
            case Role::Code:
                return in_.PickInt(0, 31) == 0 ? in_.PickInt(0, 74828) : in_.PickInt(0, kComponentCount + 1);
            case Role::State:
            case Role::Line:
                return in_.PickInt(0, 3);
            case Role::Unit:
                return in_.PickInt(0, 9);
            case Role::Selection:
                return in_.PickInt(-1, 7);
            case Role::Ordinal:
                return in_.PickInt(0, 3) == 0 ? in_.PickInt(-1, 6) : 1;
            default:
                return in_.PickInt(-2, 60);
        }
    }

    TNumber Number(double value) { return TDouble(value); }

    TNumber Text(const std::wstring& content) { return TDouble(L"\"" + content + L"\""); }

    TNumber Label() {
        std::wstring content;
        const std::size_t length = in_.PickSize(0, 24);
        for (std::size_t k = 0; k < length; ++k) {
            switch (in_.PickInt(0, 7)) {
                case 6:
                    content += static_cast<wchar_t>(in_.Pick(0x80, 0xFFFF));
                    break;
                case 7:
                    content += static_cast<wchar_t>(in_.Pick(0, 0x22));  // controls and the quote
                    break;
                default:
                    content += static_cast<wchar_t>(in_.Pick(0x20, 0x7E));
                    break;
            }
        }
        return in_.PickInt(0, 15) == 15 ? TNumber(TDouble(content)) : Text(content);
    }

    // A number where the call wants one: 12 in 16 plausible for the role.
    double NumberFor(Role role, CallContext& call) {
        const int mode = in_.PickInt(0, 15);
        if (mode == 14) return in_.Hostile();
        if (mode == 15) return in_.RawDouble();
        switch (role) {
            case Role::Stream: {
                const int s = StreamNumber();
                if (!call.haveStream) {
                    call.stream = s;
                    call.haveStream = true;
                }
                return s;
            }
            case Role::Position: {
                const int nc = ComponentsOf(call.haveStream ? call.stream : 1);
                if (mode < 8) return in_.PickInt(1, std::max(nc, 1));
                if (mode < 11) {
                    const int i = in_.PickInt(1, std::max(nc, 1));
                    return 100 * i + in_.PickInt(1, std::max(nc, 1));
                }
                return in_.PickInt(0, 1) == 0 ? 0 : nc + 1;
            }
            case Role::Nc:
                return mode < 13 ? DecideNc(call) : in_.PickInt(0, 51);
            default:
                return Plausible(role);
        }
    }

    int ComponentsOf(int stream) const {
        return stream >= 1 && stream <= kStreamCount ? std::max(g_library.getCNr(stream), 0) : 0;
    }

    // The stream's component count, mostly, or one off it, or any count.
    int DecideNc(CallContext& call) {
        if (call.nc >= 0) return call.nc;
        const int base = ComponentsOf(call.haveStream ? call.stream : 1);
        switch (in_.PickInt(0, 7)) {
            case 5:
                call.nc = std::max(base - 1, 0);
                break;
            case 6:
                call.nc = base + 1;
                break;
            case 7:
                call.nc = in_.PickInt(0, 51);
                break;
            default:
                call.nc = base;
                break;
        }
        return call.nc;
    }

    TNumber Element() {
        switch (in_.PickInt(0, 15)) {
            case 13:
                return Number(0.0);
            case 14:
                return Number(in_.Hostile());
            case 15:
                switch (in_.PickInt(0, 2)) {
                    case 0: {
                        const double re = in_.Between(0, 1);
                        return TComplex(re, in_.Hostile());
                    }
                    case 1:
                        return Text(L"x");
                    default:
                        return Number(in_.RawDouble());
                }
            default:
                return Number(in_.Between(0.001, 1));
        }
    }

    // An nc x 1 composition, or a shape one off it, a row, an empty one.
    TNumber Composition(CallContext& call) {
        const std::size_t nc = static_cast<std::size_t>(DecideNc(call));
        std::size_t rows = nc, cols = 1;
        switch (in_.PickInt(0, 15)) {
            case 11:
                rows = nc > 0 ? nc - 1 : 0;
                break;
            case 12:
                rows = nc + 1;
                break;
            case 13:
                rows = 1;
                cols = nc;
                break;
            case 14:
                rows = cols = 0;
                break;
            case 15:
                rows = in_.PickSize(0, 60);
                cols = in_.PickSize(0, 2);
                break;
            default:
                break;
        }
        return Matrix(rows, cols, [this] { return Element(); });
    }

    template <class MakeElement>
    TNumber Matrix(std::size_t rows, std::size_t cols, MakeElement element) {
        Host::Array2D<TNumber> values(rows, cols);
        for (std::size_t r = 0; r < rows; ++r)
            for (std::size_t c = 0; c < cols; ++c) values(r, c) = element();
        return TMatrix(std::move(values));
    }

    // Any other matrix (the column's arguments): small counts and numbers.
    TNumber AnyMatrix() {
        const std::size_t rows = in_.PickSize(0, 10), cols = in_.PickSize(0, 10);
        return Matrix(rows, cols,
                      [this] { return Number(in_.PickInt(0, 7) == 7 ? in_.Hostile() : in_.PickInt(-2, 60)); });
    }

    // 1 in 32 of another kind than the parameter takes.
    TNumber OtherKind() {
        switch (in_.PickInt(0, 5)) {
            case 0:
                return Text(L"1");
            case 1:
                return Matrix(0, 0, [] { return TNumber(); });
            case 2:
                return Matrix(2, 2, [] { return TNumber(TDouble(1.0)); });
            case 3:
                return TComplex(1.0, in_.Hostile());
            case 4:
                return Matrix(1, 1, [this] { return Number(in_.PickInt(1, 3)); });
            default:
                return TNumber();
        }
    }

    TNumber Argument(ArgumentSections section, Role role, CallContext& call) {
        if (in_.PickInt(0, 31) == 31) return OtherKind();
        switch (section) {
            case ArgumentSections::Text:
                return Label();
            case ArgumentSections::InputFile:
                return Text(in_.PickInt(0, 3) == 0 ? L"" : L"/nonexistent/calvex-fuzz.dat");
            case ArgumentSections::Matrix:
                return role == Role::Composition ? Composition(call) : AnyMatrix();
            default:
                return Number(NumberFor(role, call));
        }
    }

    void CallEntry(std::size_t index) {
        const Entry& entry = g_entries[index];
        CallContext call;
        std::vector<TNumber> args;
        for (std::size_t i = 0; i < entry.sections.size(); ++i)
            args.push_back(Argument(entry.sections[i], entry.roles[i], call));
        Evaluate(entry.name, args);
    }

    void Call(const char* name, std::vector<TNumber> args) { Evaluate(g_entries[IndexOf(name)].name, args); }

    static void Evaluate(const std::wstring& name, const std::vector<TNumber>& args) {
        const Host::Term term{name, static_cast<int>(args.size())};
        if (g_verbose) fuzz::PrintCall(term, args);
        TNumber result;
        try {
            if (!Manager::NumericEvaluation(term, args, result)) Fail("a registered function did not match");
        } catch (const Host::MathException& failure) {
            if (g_verbose) std::fprintf(stderr, "  failure: %s\n", Host::ToUtf8(failure.Message()).c_str());
            if (failure.Message().empty()) Fail("a failure without a message");
            return;
        }
        if (g_verbose) std::fprintf(stderr, "  value: %s\n", fuzz::Describe(result).c_str());
        fuzz::CheckValue(result);
    }

    Reader& in_;
    SessionState state_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Only thl.so beside this executable, never an installed library.
    CalvexProperties::testing::SetLibraryDirectories(L"");
    InitializeBridge();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ResetLibrary();
    Reader in(data, size);
    // The bridge converts texts with the locale's character set, read from
    // the environment on every conversion.
    setenv("LC_ALL", in.PickInt(0, 1) == 0 ? "C" : "C.UTF-8", 1);
    Session(in).Run();
    return 0;
}
