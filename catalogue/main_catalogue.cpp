// Worksheet functions 1 to 233: binding slots, wrappers and entries, all
// expanded from the table in catalogue.def.
#include "catalogue/wrappers.h"

namespace CalvexProperties::catalogue {

// Binding slots: one per export, named like it and typed with its signature
// and calling convention; null until Initialize binds it.
#define CALVEX_ENTRY(name, exportName, wrapper, R, parameters, parameterText, description) \
    R(CALVEX_STDCALL* exportName) parameters = nullptr;
#define CALVEX_CDECL_ENTRY(name, exportName, wrapper, R, parameters, parameterText, description) \
    R(CALVEX_CDECL* exportName) parameters = nullptr;
#include "catalogue/catalogue.def"
#undef CALVEX_ENTRY
#undef CALVEX_CDECL_ENTRY

// Wrappers: `setOpFunc` converts the records and calls through `setOp`.
#define CALVEX_ENTRY(name, exportName, wrapper, R, parameters, parameterText, description) \
    constexpr auto wrapper = &ScalarWrapper<&exportName>::Call;
#define CALVEX_CDECL_ENTRY CALVEX_ENTRY
#include "catalogue/catalogue.def"
#undef CALVEX_ENTRY
#undef CALVEX_CDECL_ENTRY

// Entries: `mc_setOp` is the worksheet function over `setOp`.
#define CALVEX_ENTRY(name, exportName, wrapper, R, parameters, parameterText, description) tagFUNCTIONINFO name;
#define CALVEX_CDECL_ENTRY CALVEX_ENTRY
#include "catalogue/catalogue.def"
#undef CALVEX_ENTRY
#undef CALVEX_CDECL_ENTRY

namespace {

// Runs while the bridge library loads, after FunctionList exists and before
// the array entries (their sources register later, in catalogue order).
struct MainCatalogue {
    MainCatalogue() {
#define CALVEX_ENTRY(name, exportName, wrapper, R, parameters, parameterText, description) \
    RegisterScalarEntry<&exportName>(name, #name, parameterText, description);
#define CALVEX_CDECL_ENTRY CALVEX_ENTRY
#include "catalogue/catalogue.def"
#undef CALVEX_ENTRY
#undef CALVEX_CDECL_ENTRY
    }
};
[[gnu::init_priority(1000)]] MainCatalogue registerMainCatalogue;

}  // namespace
}  // namespace CalvexProperties::catalogue
