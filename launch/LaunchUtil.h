#pragma once
#include "core/base/Types.h"

// Small launcher services that start-up and a few subsystems share. The
// configuration-path helpers (MakeSystemPath, MatchWildcard) live with the
// file managers in core/files/SystemPath.h.

// The system language: 1 English, 2 French or 3 Spanish; every other
// language and a failed read give 1. Stored in GameLanguage.
INT GetSystemLanguage();

// The data-source device of the command line: 0 host, 1 disc, 2 memory
// stick.
INT GetDataSourceDevice();

// A stick axis byte as -1 (0) to 0.9921875 (255), 128 the centre.
FLOAT NormalizeStickAxis(INT Raw);

// The movie kit's allocations, from the engine allocator.
void* MovieKitAlloc(DWORD Size);
void MovieKitFree(void* Block);
