#pragma once
#include "core/script/Script.h"

// The level info's saved-game natives ("intALevelInfoexecSaveGame..."),
// which reach the manager through ALevelInfo::GetLoadSaveManager; null
// for any other name. Looked up beside the engine's own natives.
FNativeRow* FindSaveGameNative(const TCHAR* Name);
