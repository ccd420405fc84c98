// Defines every export of the contract's tables. An export whose function is
// registered below forwards to it (the signatures must match the table
// exactly); every other one fails with "not available in the reference
// library: NAME". No exception leaves an export.
#include "propertylib/exports.h"

#include <exception>
#include <limits>
#include <string>
#include <type_traits>

#include "propertylib/api.h"

namespace thl::exports {
namespace {

enum class Id {
#define CALVEX_ENTRY(mc, exp, fn, R, args, params, desc) exp,
#define CALVEX_CDECL_ENTRY CALVEX_ENTRY
#define CALVEX_ARRAY_EXPORT(exp, R, args) exp,
#include "catalogue/array_exports.def"
#include "catalogue/catalogue.def"
#undef CALVEX_ENTRY
#undef CALVEX_CDECL_ENTRY
#undef CALVEX_ARRAY_EXPORT
};

// Not available unless specialised below.
template <Id id>
constexpr std::nullptr_t implementation = nullptr;

#define THL_IMPLEMENTED(exp) \
    template <>              \
    constexpr auto implementation<Id::exp> = &api::exp;

// clang-format off
THL_IMPLEMENTED(initS) THL_IMPLEMENTED(putCC) THL_IMPLEMENTED(putZ) THL_IMPLEMENTED(setS) THL_IMPLEMENTED(isSDef)
THL_IMPLEMENTED(getCNr) THL_IMPLEMENTED(getCC) THL_IMPLEMENTED(getZ) THL_IMPLEMENTED(getMCNr) THL_IMPLEMENTED(getFCNr)
THL_IMPLEMENTED(StrCopy) THL_IMPLEMENTED(putN) THL_IMPLEMENTED(StrN) THL_IMPLEMENTED(setWm) THL_IMPLEMENTED(getWm)
THL_IMPLEMENTED(putKji) THL_IMPLEMENTED(getKji) THL_IMPLEMENTED(putBIP) THL_IMPLEMENTED(getBIP) THL_IMPLEMENTED(loadSB)

THL_IMPLEMENTED(setOp) THL_IMPLEMENTED(setSOp) THL_IMPLEMENTED(HPF) THL_IMPLEMENTED(SPF) THL_IMPLEMENTED(PfPF)
THL_IMPLEMENTED(PfTF) THL_IMPLEMENTED(LfPF) THL_IMPLEMENTED(LfTF)

THL_IMPLEMENTED(getT) THL_IMPLEMENTED(getP) THL_IMPLEMENTED(getPNr) THL_IMPLEMENTED(StrPt) THL_IMPLEMENTED(StrPts)
THL_IMPLEMENTED(StrPf) THL_IMPLEMENTED(StrLf) THL_IMPLEMENTED(getW) THL_IMPLEMENTED(StrMw) THL_IMPLEMENTED(StrGMw)
THL_IMPLEMENTED(StrLMw) THL_IMPLEMENTED(StrZv) THL_IMPLEMENTED(StrV) THL_IMPLEMENTED(StrGD) THL_IMPLEMENTED(StrLD)
THL_IMPLEMENTED(StrH) THL_IMPLEMENTED(StrGH) THL_IMPLEMENTED(StrLH) THL_IMPLEMENTED(StrS) THL_IMPLEMENTED(StrGS)
THL_IMPLEMENTED(StrLS) THL_IMPLEMENTED(StrGCp) THL_IMPLEMENTED(StrLCp) THL_IMPLEMENTED(StrGCv) THL_IMPLEMENTED(StrLCv)
THL_IMPLEMENTED(StrGICp)

THL_IMPLEMENTED(EStrGMw) THL_IMPLEMENTED(EStrLMw) THL_IMPLEMENTED(EStrLf) THL_IMPLEMENTED(EStrPf) THL_IMPLEMENTED(EStrZv)
THL_IMPLEMENTED(EStrH) THL_IMPLEMENTED(EStrV) THL_IMPLEMENTED(EStrS) THL_IMPLEMENTED(EStrGCp) THL_IMPLEMENTED(EStrGCv)
THL_IMPLEMENTED(EStrLCp) THL_IMPLEMENTED(EStrLCv) THL_IMPLEMENTED(EStrLD) THL_IMPLEMENTED(EStrGD)

THL_IMPLEMENTED(CompN) THL_IMPLEMENTED(CompF) THL_IMPLEMENTED(CompID) THL_IMPLEMENTED(CompCID) THL_IMPLEMENTED(CompMw)
THL_IMPLEMENTED(CompTc) THL_IMPLEMENTED(CompPc) THL_IMPLEMENTED(CompAc) THL_IMPLEMENTED(CompVc) THL_IMPLEMENTED(CompNb)
THL_IMPLEMENTED(CompVP) THL_IMPLEMENTED(CompHG) THL_IMPLEMENTED(CompSG) THL_IMPLEMENTED(CompHV) THL_IMPLEMENTED(CompLD)

THL_IMPLEMENTED(StrFv) THL_IMPLEMENTED(StrFvd) THL_IMPLEMENTED(StrHv) THL_IMPLEMENTED(StrHvd) THL_IMPLEMENTED(StrSv)
THL_IMPLEMENTED(StrSvd) THL_IMPLEMENTED(StrVv) THL_IMPLEMENTED(StrVvd)

THL_IMPLEMENTED(PELNr) THL_IMPLEMENTED(PELT) THL_IMPLEMENTED(PELP) THL_IMPLEMENTED(PELine) THL_IMPLEMENTED(PFLine)

THL_IMPLEMENTED(getErrFlag) THL_IMPLEMENTED(setErrFlag) THL_IMPLEMENTED(defErrMsg) THL_IMPLEMENTED(ErrMsg)

THL_IMPLEMENTED(getUMC) THL_IMPLEMENTED(setUMC) THL_IMPLEMENTED(getUMN) THL_IMPLEMENTED(getUMS) THL_IMPLEMENTED(getSUMS)
THL_IMPLEMENTED(UMCR) THL_IMPLEMENTED(UMCS) THL_IMPLEMENTED(getPatm) THL_IMPLEMENTED(getMDnr) THL_IMPLEMENTED(getMDN)
// clang-format on
#undef THL_IMPLEMENTED

    // The status of a failed or unavailable export: -1, NaN or an empty text.
    template <typename R>
    R failure() {
    if constexpr (std::is_same_v<R, int>) {
        return -1;
    } else if constexpr (std::is_same_v<R, double>) {
        return std::numeric_limits<double>::quiet_NaN();
    } else if constexpr (std::is_same_v<R, char*>) {
        static char empty[1] = "";
        return empty;
    }
}

template <Id id, typename R, typename... A>
R call(const char* name, A... args) noexcept {
    constexpr auto function = implementation<id>;
    if constexpr (std::is_null_pointer_v<decltype(function)>) {
        api::report(("not available in the reference library: " + std::string(name)).c_str());
        return failure<R>();
    } else {
        static_assert(std::is_same_v<decltype(function), R (*const)(A...)>, "signature differs from the contract");
        try {
            return function(args...);
        } catch (const std::exception& e) {
            api::report(e.what());
        } catch (...) {
            api::report(name);
        }
        return failure<R>();
    }
}

}  // namespace
}  // namespace thl::exports

#define THL_DEFINE(convention, exp, R, args)                                               \
    extern "C" CALVEX_ENTRY_POINT R convention exp(CALVEX_NAMED_PARAMETERS args) {         \
        return thl::exports::call<thl::exports::Id::exp, R>(#exp CALVEX_COMMA_NAMES args); \
    }
#define CALVEX_ENTRY(mc, exp, fn, R, args, params, desc) THL_DEFINE(CALVEX_STDCALL, exp, R, args)
#define CALVEX_CDECL_ENTRY(mc, exp, fn, R, args, params, desc) THL_DEFINE(CALVEX_CDECL, exp, R, args)
#define CALVEX_ARRAY_EXPORT(exp, R, args) THL_DEFINE(CALVEX_STDCALL, exp, R, args)
#include "catalogue/array_exports.def"
#include "catalogue/catalogue.def"
