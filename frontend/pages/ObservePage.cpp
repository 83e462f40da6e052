/*
 * Runs the overlay shown to a player who is out of action, with texts that follow the player
 * controller's state. Attach hides the page, resets its counters and turns on listening at the
 * camera; Update then counts ticks and reveals the page. Circle opens a quit question whose answer
 * arrives in OnDialogKey, and Cross there starts LeaveCounter, which Update advances from then on.
 * OnClosed undoes the listening flag that Attach set.
 */
#include "frontend/pages/ObservePage.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/pages/PageInstances.h"
#include "core/config/Localize.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/framework/Input.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/MissionList.h"
#include "ui/base/Allocator.h"
#include "ui/base/Listener.h"
#include "ui/document/Page.h"

namespace
{
	constexpr INT CueActionChoice = 0;

	ALevelInfo* MenuLevelInfo()
	{
		ULevel* Level = GMenuManager ? GMenuManager->Level : nullptr;
		return Level ? Level->GetLevelInfo() : nullptr;
	}

	// Changes the one bit and keeps the other level flags. Without a manager, level or level info
	// it does nothing.
	void SetListenAtCamera(bool bOn)
	{
		if (ALevelInfo* Info = MenuLevelInfo())
		{
			if (bOn)
				Info->LevelFlags |= ALevelInfo::bListenAtCamera;
			else
				Info->LevelFlags &= ~ALevelInfo::bListenAtCamera;
		}
	}
}

FObservePage::FObservePage(const char* InPageSection) : FMenuPage(InPageSection) {}

void FObservePage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	KeyListener.ListenTo(Page);
	if (Page)
		Page->SetVisible(false, false);
	// With no player controller the key group is set directly on the viewport's input, so group 0
	// applies either way.
	Controller = MenuViewportController();
	if (Controller)
		Controller->SetKeyGroup(0);
	else if (GMenuManager && GMenuManager->Viewport && GMenuManager->Viewport->Input)
		GMenuManager->Viewport->Input->KeyGroup = 0;
	SetListenAtCamera(true);
	PlayerInfo = Controller ? Cast<APlayerReplicationInfo>(Controller->PlayerReplicationInfo) : nullptr;
	ShowInstance(FindPageInstance(Page, "BG_00"), false);
	SetInstanceNarrowText(FindPageInstance(Page, "T_QUIT"), "QUIT");
	TickCount = 0;
	LeaveCounter = 0;
	// Null keys force the first UpdateTexts to write the texts, since Title is never null there.
	ShownTitle = ShownNext = ShownCamera = nullptr;
}

void FObservePage::UpdateTexts()
{
	// These defaults hold for the field promotion. A spectator also gets the next-soldier hint and
	// a camera text that follows the lock flag. A player with both spectator flags set, but not
	// yet in a spectating state, is offered the switch to the spectating view and no next-soldier
	// hint.
	const TCHAR* Title = "strFieldPromotion";
	const TCHAR* Next = nullptr;
	const TCHAR* Camera = "strLockCamera";
	const bool bSpectating = Controller && (Controller->IsInState(FName(NAME_BaseSpectating)) || Controller->IsCurrentState(FName(NAME_GameEnded)));
	if (bSpectating)
	{
		Title = "strSpectating";
		Next = "strNextSoldier";
		Camera = (Controller->PlayerFlags2 & APlayerController::bCameraLocked) ? "strUnlockCamera" : "strLockCamera";
	}
	else if (PlayerInfo && (PlayerInfo->PlayerReplicationFlags & APlayerReplicationInfo::bIsSpectator) &&
		(PlayerInfo->PlayerReplicationFlags & APlayerReplicationInfo::bOnlySpectator))
		Camera = "strSwitchToSpectatingView";
	else
		Next = "strNextSoldier";
	// The texts change only with the keys chosen: looked up and set again
	// only then.
	if (Title == ShownTitle && Next == ShownNext && Camera == ShownCamera)
		return;
	// The test above compares addresses, not characters. Should two equal literals have different
	// addresses, the cost is one needless refresh, never a stale text.
	ShownTitle = Title;
	ShownNext = Next;
	ShownCamera = Camera;
	auto HudText = [this](const TCHAR* Key) { return Localize("WargameHUD", Key, "jexhud", LanguageExt, 0); };
	SetInstanceNarrowText(FindPageInstance(Page, "TITLE"), HudText(Title));
	if (Next)
		SetInstanceNarrowText(FindPageInstance(Page, OBSERVE_HINT_NEXT_ID), HudText(Next));
	SetInstanceNarrowText(FindPageInstance(Page, OBSERVE_HINT_CAMERA_ID), HudText(Camera));
}

INT FObservePage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	UpdateTexts();
	// Once leaving has begun, TickCount stands still and neither the reveal nor the host's report
	// below runs.
	if (LeaveCounter > 0)
	{
		AdvanceLeaveCounter(Page, LeaveCounter, true, false);
		return Result;
	}
	TickCount++;
	// Tested for equality, so the reveal happens once, on the 25th Update after Attach. The host's
	// status is set from the 11th, 14 ticks earlier, and again on each later tick.
	if (TickCount == OBSERVE_SHOW_TICK && Page)
		Page->SetVisible(true, false);
	if (TickCount >= OBSERVE_HOST_SPECTATED_TICK && GMenuManager && GMissionList && GMissionList->SessionRole == SR_Host)
		GMenuManager->Status[FMenuManager::STATUS_HostSpectated] = 1;
	return Result;
}

INT FObservePage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (Key && Key->Code == MenuKeyCircle.Code)
	{
		PlayEventCue(CueActionChoice);
		MessageBox = dynamic_cast<FMessageBoxPage*>(
			ShowMessage(GetText(CommonSection, "CONFIRM"), GetText(MessageSection, "POP_QUIT"), 0));
	}
	return 0;
}

INT FObservePage::OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key || !MessageBox)
		return 0;
	if (Key->Code == MenuKeyCross.Code)
	{
		MessageBox->Validate(0);
		// Leaving is not done here: the next Update finds the counter above zero and carries it
		// on.
		LeaveCounter = 1;
	}
	else if (Key->Code == MenuKeyCircle.Code)
	{
		MessageBox->Validate(0);
		if (Page)
			Page->SetVisible(true, false);
	}
	return 0;
}

void FObservePage::OnClosed()
{
	SetListenAtCamera(false);
}
