/*
 * Waits a few ticks, sends the checkpoint load command once, then polls the level's engine status
 * on every update and closes all menu pages when it is idle.
 */
#include "frontend/pages/LoadPage.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/PageInstances.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"

void FLoadPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	SetInstanceNarrowText(FindPageInstance(Page, LOAD_PAGE_TEXT_ID), GetText(CommonSection, "LOADING"));
	TickCount = 0;
	bCommandSent = 0;
}

INT FLoadPage::Update(DWORD Milliseconds)
{
	(void)Milliseconds;
	// Tested before the count goes up: the first six updates see 0 to 5, the seventh sees 6 and
	// sends.
	if (TickCount > LOAD_PAGE_WAIT_TICKS && !bCommandSent)
	{
		bCommandSent = 1;
		RunLevelEngineCommand("CHECKPOINT_LOAD_KVO");
	}
	if (bCommandSent)
	{
		ULevel* Level = GMenuManager ? GMenuManager->Level : nullptr;
		ALevelInfo* Info = Level ? Level->GetLevelInfo() : nullptr;
		// Without level info there is no status to wait for, so the pages close as well.
		if (!Info || Info->EngineStatus == ALevelInfo::STATUS_Idle)
			PopAllMenuPages();
	}
	TickCount++;
	return 0;
}
