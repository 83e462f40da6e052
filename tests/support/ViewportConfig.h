#pragma once
// The configuration a viewport is made under: an ini cache that names the
// viewport's canvas and input classes ("Engine.Canvas", "Engine.Input"),
// made the global one with the core marked started for as long as the
// scope lives; what it replaced comes back at its end. Make it after the
// engine heap the test runs on.
#include "core/config/ConfigCache.h"

#include <string>

class FViewportConfigScope
{
public:
	FViewportConfigScope();
	~FViewportConfigScope();
	FViewportConfigScope(const FViewportConfigScope&) = delete;
	FViewportConfigScope& operator=(const FViewportConfigScope&) = delete;

	FConfigCacheIni Config;

private:
	FConfigCache* SavedConfig = nullptr;
	UBOOL SavedStarted = 0;
	std::string SavedIni;
};
