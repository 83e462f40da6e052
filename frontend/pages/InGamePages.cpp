/*
 * Gives the in-game pages their shared steps for reaching the player controller, emptying the page
 * stack, pausing and leaving. The helpers that go through GMenuManager or GMissionList do nothing,
 * or answer a neutral value, when that pointer is null, so pages can call them without a check of
 * their own. Leaving is spread over ticks: a page raises its counter above 0 and calls
 * AdvanceLeaveCounter until it travels.
 */
#include "frontend/pages/InGamePages.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/PageInstances.h"
#include "core/base/OutputDevice.h"
#include "core/script/Script.h"
#include "engine/game_engine/Engine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/MissionList.h"
#include "ui/document/PageStack.h"
#include "ui/document/Runtime.h"

extern INT GPausedByMenu;

namespace
{
	// The one-value parameter block of the pause events.
	struct FPauseEventParms
	{
		UBOOL bPaused;
	};
}

APlayerController* MenuViewportController()
{
	return GMenuManager && GMenuManager->Viewport ? GMenuManager->Viewport->Actor : nullptr;
}

void ClearMenuViewportFocus()
{
	if (APlayerController* Controller = MenuViewportController())
		Controller->ClearMenuInputFocus();
}

INT MissionSessionRole()
{
	return GMissionList ? GMissionList->SessionRole : SR_None;
}

bool MenuStatusSet(INT Which)
{
	return GMenuManager && GMenuManager->Status[Which] != 0;
}

void RaiseMenuStatus(INT Which)
{
	if (GMenuManager)
		GMenuManager->Status[Which] = 1;
}

void PopAllMenuPages()
{
	if (OrvelRuntime* Runtime = GetRuntime())
		while (Runtime->PageStack.GetEntryCount() > 0)
			Runtime->PageStack.PopPage(false, 0);
}

void RunLevelEngineCommand(const TCHAR* Cmd)
{
	ULevel* Level = GMenuManager ? GMenuManager->Level : nullptr;
	UEngine* Engine = Level ? Cast<UEngine>(Level->Engine) : nullptr;
	if (Engine && GlobalLog)
		Engine->Exec(Cmd, *GlobalLog);
}

void SendPauseEvent(APlayerController* Controller, bool bPaused)
{
	SendPauseEvent(Controller, "APause", bPaused);
}

void SendPauseEvent(APlayerController* Controller, const char* Event, bool bPaused)
{
	if (!Controller)
		return;
	// The block is passed by address and size, so its layout has to match the event's single
	// parameter.
	FPauseEventParms Parms{bPaused ? 1u : 0u};
	CallEventWith(Controller, FName(Event, FNAME_Add), &Parms, sizeof(Parms));
}

void ResumeMission()
{
	PopAllMenuPages();
	APlayerController* Controller = MenuViewportController();
	if (Controller)
		Controller->ClearMenuInputFocus();
	SendPauseEvent(Controller, false);
	GPausedByMenu = 0;
}

INT StoryMissionIndex()
{
	if (!GMissionList)
		return -1;
	const INT Index = GMissionList->GetIndex();
	// An index at or past StoryCount also gives -1: with a StoryCount of 10, index 9 is answered
	// and 10 is not.
	return Index >= 0 && Index < GMissionList->StoryCount ? Index : -1;
}

void TravelToMenuMap()
{
	if (GMissionList)
		GMissionList->StartMission(0, MK_MenuMap, SR_None, 1, 0);
}

void AdvanceLeaveCounter(OrvelPage* Page, INT& Counter, bool bQuit, bool bRestart)
{
	// A counter started at 1 reads 2, 3, 4 and 5 on the following ticks, so the fourth one
	// travels.
	Counter++;
	ShowInstance(FindPageInstance(Page, "BG_00"), true);
	if (Counter < IN_GAME_LEAVE_COUNT)
		return;
	// Quit wins when both flags are set; with neither, the counter just returns to rest.
	Counter = 0;
	if (bQuit)
		TravelToMenuMap();
	else if (bRestart && GMissionList)
		GMissionList->StartCurrentMission();
}
