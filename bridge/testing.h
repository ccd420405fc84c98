// Hooks for the bridge's own tests; hosts don't use them.
#pragma once

#include "bridge/export.h"

namespace CalvexProperties::testing {

// Replaces the fixed directories searched before the bridge's own one
// (';'-separated, with a trailing ';'); null restores them.
CALVEX_BRIDGE_ENTRY void SetLibraryDirectories(const wchar_t* directories);

}  // namespace CalvexProperties::testing
