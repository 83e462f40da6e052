#pragma once
#include "core/base/Types.h"

// Build configuration: set once at program start, before anything else runs
// (each executable's main sets it; tests may switch it). Its own header so
// that code which must not see the engine's other globals (the menu
// runtime) can still read it.
enum EBuildConfig : BYTE
{
	BUILD_Online = 0,
	BUILD_Offline = 1
};
extern EBuildConfig BuildConfig;
inline bool IsOfflineBuild() { return BuildConfig == BUILD_Offline; }
