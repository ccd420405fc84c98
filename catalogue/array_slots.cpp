#include "catalogue/array_slots.h"

namespace CalvexProperties::catalogue {

#define CALVEX_ARRAY_EXPORT(exportName, R, parameters) R(CALVEX_STDCALL* exportName) parameters = nullptr;
#include "catalogue/array_exports.def"
#undef CALVEX_ARRAY_EXPORT

}  // namespace CalvexProperties::catalogue
