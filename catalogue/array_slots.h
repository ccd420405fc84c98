// Binding slots of the array exports, typed from array_exports.def.
#pragma once

#include "catalogue/contract.h"

namespace CalvexProperties::catalogue {

#define CALVEX_ARRAY_EXPORT(exportName, R, parameters) extern R(CALVEX_STDCALL* exportName) parameters;
#include "catalogue/array_exports.def"
#undef CALVEX_ARRAY_EXPORT

// Registration order of the array entries, after the main catalogue's:
// init_priority runs lower numbers first, whatever the link order.
enum ArrayEntryOrder {
    kOrderDCOL = 1001,
    kOrderPELine,
    kOrderPFLine,
    kOrderStrFv,
    kOrderStrFvd,
    kOrderStrHv,
    kOrderStrHvd,
    kOrderStrSv,
    kOrderStrSvd,
    kOrderStrVv,
    kOrderStrVvd,
};

}  // namespace CalvexProperties::catalogue
