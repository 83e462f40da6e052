#pragma once
#include "frontend/pages/MenuPage.h"

// "P_LOAD", shown while the running mission goes back to its last
// checkpoint: it shows "LOADING", asks the engine for the checkpoint's
// load once, on its seventh tick, and closes every menu page once the
// level has no checkpoint work pending (at once when the engine started
// none). It takes no key.
class FLoadPage : public FMenuPage
{
public:
	explicit FLoadPage(const char* InPageSection) : FMenuPage(InPageSection) {}

	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT OnActivate(OrvelInteractiveInstance*) override { return 1; }
	// The page's own tick, without the base's.
	INT Update(DWORD Milliseconds) override;

	INT TickCount = 0;
	BYTE bCommandSent = 0;
};

constexpr DWORD LOAD_PAGE_TEXT_ID = 0xCEBECF3E;
// The ticks before the load is asked: it goes on the one after.
constexpr INT LOAD_PAGE_WAIT_TICKS = 5;
