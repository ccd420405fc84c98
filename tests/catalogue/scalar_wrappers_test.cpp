// Every scalar and text entry end to end: host values through the bridge to
// the test library and back, with the expectations derived from each
// export's own C signature.
#include <cmath>
#include <string>
#include <type_traits>

#include "catalogue/contract.h"
#include "tests/support/catalogue_fixture.h"

namespace {

using namespace calvex_test;

template <class T>
constexpr char KindOf() {
    if constexpr (std::is_same_v<T, int>)
        return 'i';
    else if constexpr (std::is_same_v<T, double>)
        return 'd';
    else if constexpr (std::is_same_v<T, char*>)
        return 's';
    else
        return 'v';
}

template <class F>
struct Kinds;
template <class R, class... A>
struct Kinds<R(A...)> {
    static constexpr char result = KindOf<R>();
    static std::string Arguments() { return std::string{KindOf<A>()...}; }
};

struct Export {
    const char* entry;
    const char* name;
    char result;
    std::string arguments;
};

const std::vector<Export>& MainCatalogue() {
    static const std::vector<Export> exports = {
#define CALVEX_ENTRY(mc, exportName, wrapper, R, parameters, text, description) \
    {#mc, #exportName, Kinds<R parameters>::result, Kinds<R parameters>::Arguments()},
#define CALVEX_CDECL_ENTRY CALVEX_ENTRY
#include "catalogue/catalogue.def"
#undef CALVEX_ENTRY
#undef CALVEX_CDECL_ENTRY
    };
    return exports;
}

// Distinct values with fractions, signs and imaginary parts: argument i.
double ArgumentValue(std::size_t i) { return (i % 2 ? -1.0 : 1.0) * (static_cast<double>(i) + 2.75); }

// The frame of a function called before and after a loop sits at the same
// address only when every call left the stack as it found it.
[[gnu::noinline]] std::uintptr_t StackMark() {
    volatile char mark = 0;
    return reinterpret_cast<std::uintptr_t>(&mark);
}

class ScalarWrappers : public CatalogueFixture {};

TEST_F(ScalarWrappers, EveryEntryConvertsItsArgumentsAndResult) {
    ASSERT_EQ(MainCatalogue().size(), 233u);
    int position = 0;
    for (const Export& e : MainCatalogue()) {
        SCOPED_TRACE(e.entry);
        ++position;
        std::vector<Host::TNumber> args;
        for (std::size_t i = 0; i < e.arguments.size(); ++i) {
            if (e.arguments[i] == 's')
                args.push_back(Text(L"\"text" + std::to_wstring(i) + L"\""));
            else
                args.push_back(Host::TComplex(ArgumentValue(i), 7.5));
        }
        if (e.arguments.empty()) args.push_back(Text(L"\"ignored\""));  // the placeholder

        switch (e.result) {
            case 'i':
                lib_->setIntResult(e.name, -position);
                break;
            case 'd':
                lib_->setDoubleResult(e.name, position + 0.125);
                break;
            case 's':
                lib_->setTextResult(e.name, ("text result " + std::to_string(position)).c_str());
                break;
        }
        const int callsBefore = lib_->callCount();
        Host::TNumber result = Call(Host::FromUtf8(e.entry), args);
        ASSERT_EQ(lib_->callCount(), callsBefore + 1);
        const TestlibCall& call = lib_->LastCall();
        EXPECT_STREQ(call.name, e.name);
        ASSERT_EQ(call.argc, static_cast<int>(e.arguments.size()));
        for (std::size_t i = 0; i < e.arguments.size(); ++i) {
            const TestlibArg& arg = call.args[i];
            ASSERT_EQ(arg.kind, e.arguments[i]) << i;
            switch (arg.kind) {
                case 'i':
                    EXPECT_EQ(arg.i, static_cast<int>(std::trunc(ArgumentValue(i)))) << i;
                    break;
                case 'd':
                    EXPECT_EQ(arg.d, ArgumentValue(i)) << i;
                    break;
                default:
                    EXPECT_EQ(std::string(arg.text), "text" + std::to_string(i)) << i;
                    break;
            }
        }
        switch (e.result) {
            case 'i':
                EXPECT_EQ(Re(result), -position);
                break;
            case 'd':
                EXPECT_EQ(Re(result), position + 0.125);
                break;
            case 'v':
                EXPECT_EQ(Re(result), 0.0);
                break;
            case 's':
                EXPECT_EQ(TextOf(result), L"\"text result " + std::to_wstring(position) + L"\"");
                break;
        }
        if (e.result != 's') {
            ASSERT_EQ(result.obj->Kind(), Host::EntryKind::Complex);
            EXPECT_EQ(Im(result), 0.0);
        }
    }
}

// In the 32-bit build this is the calling-convention test: a stdcall export
// called as cdecl, or the other way round, moves the stack on every call.
TEST_F(ScalarWrappers, ThousandsOfCallsLeaveTheStackIntact) {
    lib_->setRecording(0);
    const std::uintptr_t before = StackMark();
    for (const Export& e : MainCatalogue()) {
        std::vector<Host::TNumber> args;
        for (char kind : e.arguments) args.push_back(kind == 's' ? Text(L"\"t\"") : Host::TNumber(Host::TDouble(1.5)));
        if (args.empty()) args.push_back(Text(L"\"\""));
        const Host::Term term{Host::FromUtf8(e.entry), static_cast<int>(args.size())};
        Host::TNumber result;
        for (int i = 0; i < 1000; ++i) ASSERT_TRUE(CalvexProperties::Manager::NumericEvaluation(term, args, result));
        ASSERT_EQ(StackMark(), before) << e.entry;
    }
    EXPECT_EQ(lib_->callCount(), 233 * 1000);
}

TEST_F(ScalarWrappers, ConversionEdgeCases) {
    const struct {
        Host::TNumber stream;
        int expected;
    } streams[] = {{Host::TDouble(2.9), 2},
                   {Host::TDouble(-0.5), 0},
                   {Host::TComplex(3, 4), 3},
                   {Host::TDouble(-2.9), -2},
                   {Host::TDouble(NAN), -2147483647 - 1},
                   {Host::TDouble(1e12), 2147483647}};
    for (const auto& s : streams) {
        Call(L"mc_setOp", {s.stream, Host::TComplex(300, 7), Host::TDouble(1e5)});
        EXPECT_EQ(lib_->LastCall().args[0].i, s.expected);
        EXPECT_EQ(lib_->LastCall().args[1].d, 300.0);
    }
    lib_->setIntResult("setOp", -1);
    EXPECT_EQ(Re(Call(L"mc_setOp", {Host::TDouble(1), Host::TDouble(2), Host::TDouble(3)})), -1.0);
    EXPECT_EQ(Re(Call(L"mc_setErrFlag", {Host::TDouble(1)})), 0.0);
    EXPECT_EQ(Re(Call(L"mc_defErrMsg", {Host::TDouble(0)})), 0.0);
    Call(L"mc_getPNr", {Text(L"\"anything at all\"")});
    EXPECT_STREQ(lib_->LastCall().name, "getPNr");
    EXPECT_EQ(lib_->LastCall().argc, 0);
    EXPECT_EQ(Failure(L"mc_getPNr", {Host::TDouble(1)}), L"var[0] is not a string.");
}

TEST_F(ScalarWrappers, Texts) {
    lib_->setTextResult("CompN", nullptr);
    EXPECT_EQ(TextOf(Call(L"mc_CompN", {Host::TDouble(1)})), L"\"\"");
    lib_->setTextResult("ErrMsg", "first");
    EXPECT_EQ(TextOf(Call(L"mc_ErrMsg", {Text(L"\"\"")})), L"\"first\"");
    lib_->setTextResult("ErrMsg", "second");
    EXPECT_EQ(TextOf(Call(L"mc_ErrMsg", {Text(L"\"ignored\"")})), L"\"second\"");
    Call(L"mc_putN", {Host::TDouble(4), Text(L"\"feed gas\"")});
    EXPECT_EQ(std::string(lib_->LastCall().args[1].text), "feed gas");
    Call(L"mc_UMAU", {Host::TDouble(1.5), Host::TDouble(-2.5), Text(L"\"bar\""), Host::TDouble(3.9)});
    EXPECT_EQ(lib_->LastCall().args[0].d, 1.5);
    EXPECT_EQ(lib_->LastCall().args[1].d, -2.5);
    EXPECT_EQ(std::string(lib_->LastCall().args[2].text), "bar");
    EXPECT_EQ(lib_->LastCall().args[3].i, 3);
}

// Run under Wine with the locale's code page named in CALVEX_EXPECT_CODEPAGE.
TEST_F(ScalarWrappers, NonAsciiTextsInTheCodePage) {
    const char* page = std::getenv("CALVEX_EXPECT_CODEPAGE");
    if (page == nullptr) GTEST_SKIP() << "needs a known ANSI code page";
    if (std::string(page) == "1252") {
        lib_->setTextResult("CompN", "caf\xE9");
        EXPECT_EQ(TextOf(Call(L"mc_CompN", {Host::TDouble(1)})), L"\"caf\u00e9\"");
        Call(L"mc_putN", {Host::TDouble(1), Text(L"\"\u00e9t\u00e9 \u0416\"")});
        EXPECT_EQ(std::string(lib_->LastCall().args[1].text), "\xE9t\xE9 ?");
    } else if (std::string(page) == "1251") {
        lib_->setTextResult("CompN", "\xEC\xE5\xF2\xE0\xED");
        EXPECT_EQ(TextOf(Call(L"mc_CompN", {Host::TDouble(1)})), L"\"\u043c\u0435\u0442\u0430\u043d\"");
        Call(L"mc_putN", {Host::TDouble(1), Text(L"\"\u043c\u0435\u0442\u0430\u043d\"")});
        EXPECT_EQ(std::string(lib_->LastCall().args[1].text), "\xEC\xE5\xF2\xE0\xED");
        // The en dash of the entries without parameters survives any code page.
        for (const auto& info : CalvexProperties::Manager::TermInfos)
            if (info.Name == L"mc_getPNr") {
                EXPECT_EQ(info.Description.substr(0, 4), L"[\u2013] ");
            }
    }
}

}  // namespace
