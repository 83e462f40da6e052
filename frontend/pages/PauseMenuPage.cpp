/*
 * Holds the state the pause pages share and the steps that change it. BindPause resets that state
 * for a new showing, KeyDown then marks the keys ready and stores the item pressed, and OnFocus
 * reads that item to learn which way the focus travels. TickLeave runs the count once a page has
 * started it.
 */
#include "frontend/pages/PauseMenuPage.h"
#include "frontend/FrontEndHost.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/MainMenuPage.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/pages/PageInstances.h"
#include "engine/pawn/Controllers.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

INT FPauseMenuPage::OnFocus(OrvelInteractiveInstance* Instance)
{
	// From "Options" the focus is passed on downwards, from "Restart" upwards. The return comes
	// before PlaceUnderline, so the marker is not put under the unavailable item.
	if (Instance && Instance->Id == NameHash("Reload") && !FrontEndHost->CheckpointSaved())
	{
		OrvelInteractiveInstance* Next = Instance;
		if (LastPressedId == NameHash("Options"))
			Next = Instance->MoveFocus(ORVEL_DIRECTION_DOWN);
		else if (LastPressedId == NameHash("Restart"))
			Next = Instance->MoveFocus(ORVEL_DIRECTION_UP);
		if (Next != Instance && Page)
			Page->SyncFocus();
		return 1;
	}
	PlaceUnderline(Instance, FindPageInstance(Page, MENU_FOCUS_MARKER_ID), 0);
	return 1;
}

INT FPauseMenuPage::KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Key;
	LastPressedId = Instance ? Instance->Id : 0;
	bInputReady = 1;
	return 0;
}

void FPauseMenuPage::BindPause(DWORD ResumeId, DWORD HiddenId)
{
	SetInstanceNarrowText(FindPageInstance(Page, "Element"), GetText(PageSection, "TITLE"));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Select"), GetText(CommonSection, "SELECT"));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Back"), GetText(CommonSection, "BACK"));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Host"), GetText(PageSection, "CHEAT"));
	if (APlayerController* Controller = MenuViewportController())
		Controller->SetMenuInputFocus();
	if (Page)
		Page->SetFocus(FindPageInstance(Page, ResumeId));
	ShowInstance(FindPageInstance(Page, HiddenId), false);
	ShowInstance(FindPageInstance(Page, "T_Host"), false);
	bInputReady = 0;
	// The counter and both requests are cleared together, so a leave started in an earlier showing
	// does not go on in this one.
	LeaveCounter = 0;
	bQuitRequested = 0;
	bRestartRequested = 0;
	ShowInstance(FindPageInstance(Page, "BG_00"), false);
}

void FPauseMenuPage::AskToConfirm(const TCHAR* MessageKey)
{
	MessageBox = OpenConfirmBox(*this, MessageKey);
}

bool FPauseMenuPage::TickLeave()
{
	// A leave starts when the counter is set to 1; zero means none is under way.
	if (LeaveCounter <= 0)
		return false;
	AdvanceLeaveCounter(Page, LeaveCounter, bQuitRequested != 0, bRestartRequested != 0);
	return true;
}
