#pragma once

#include "platform/api.h"

#if defined(CALVEX_BUILDING_BRIDGE)
#define CALVEX_BRIDGE_API CALVEX_DLL_EXPORT
#else
#define CALVEX_BRIDGE_API CALVEX_DLL_IMPORT
#endif

// Functions that a host calls: exported, and safe with a 4-byte aligned stack.
#define CALVEX_BRIDGE_ENTRY CALVEX_BRIDGE_API CALVEX_ENTRY_POINT
