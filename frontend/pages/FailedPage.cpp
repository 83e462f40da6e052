// The mission failed page's showing: the texts and layouts by kind, the
// focus rule, the frame's order, the departures and the memory stick's
// results.
#include "frontend/pages/FailedPage.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/CompletedPage.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/saves/ProfileStore.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/MissionList.h"
#include "ui/base/Geometry.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

namespace
{
	constexpr OrvelPoint ResultLine1{153, 87}, ResultLine2{153, 136};
	constexpr INT CueFailed = 5;

	// The two values of the local player's results record (the seconds
	// remaining or the waves held, and the enemies defeated): the
	// sample's controller keeps no such record yet, so both read 0.
	void ReadSkirmishResults(INT& Value, INT& Enemies)
	{
		Value = 0;
		Enemies = 0;
	}
}

INT FFailedPage::OnActivate(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}

INT FFailedPage::OnFocus(OrvelInteractiveInstance* Instance)
{
	PlaceUnderline(Instance, FindPageInstance(Page, FAILED_BAR_ID), 0);
	return 1;
}

void FFailedPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	ShowInstance(FindPageInstance(Page, FAILED_COVER_ID), false);
	StopGameSounds();
	if (GMenuManager)
		GMenuManager->StopMusic("menu");
	PlayEventCue(CueFailed);
	QuitStage = QUIT_None;
	if (APlayerController* Controller = MenuViewportController())
		Controller->SetMenuInputFocus();
	Kind = GMissionList ? GMissionList->Kind : MK_None;
	SkirmishMode = GMissionList ? GMissionList->SkirmishMode : 0;
	const INT Role = GMissionList ? GMissionList->SessionRole : SR_None;
	bClientGone = 0;
	if (Kind == MK_NetSkirmish && Role == SR_Host && GMenuManager &&
		(GMenuManager->Status[FMenuManager::STATUS_ConnectionFailed] ||
			GMenuManager->Status[FMenuManager::STATUS_ClientLeft]))
		bClientGone = 1;
	ShowResultButtons();
	PendingAction = ACTION_Quit;
	const bool bStory = Kind == MK_Story;
	PageSection = bStory ? "MenuFailed" : "MenuSkrCompletedorFailed";
	ShowInstance(FindPageInstance(Page, FAILED_QUIT_TEXT_ID), !bStory);
	ShowInstance(FindPageInstance(Page, FAILED_QUIT_BUTTON_ID), !bStory);
	if (!bStory)
		ShowInstance(FindPageInstance(Page, FAILED_BAR_ID), false);
	SetTexts();
	if (bStory)
	{
		ShowInstance(FindPageInstance(Page, FAILED_BAR_ID), true);
		Page->SetFocus(FindPageInstance(Page, FAILED_RELOAD_ID));
	}
	else
		LayOutSkirmish();
	NetState = NET_None;
	if (GMenuManager)
		for (INT Which : {FMenuManager::STATUS_HostRestart, FMenuManager::STATUS_HostQuit,
				 FMenuManager::STATUS_ClientRestart, FMenuManager::STATUS_ClientQuit})
			GMenuManager->Status[Which] = 0;
	if (Role == SR_Joined || bClientGone)
	{
		OrvelInstance* SelectButton = FindPageInstance(Page, FAILED_SELECT_BUTTON_ID);
		OrvelInstance* SelectText = FindPageInstance(Page, FAILED_SELECT_TEXT_ID);
		ShowInstance(SelectButton, false);
		ShowInstance(SelectText, false);
		MoveInstance(FindPageInstance(Page, FAILED_QUIT_BUTTON_ID), InstancePosition(SelectButton));
		MoveInstance(FindPageInstance(Page, FAILED_QUIT_TEXT_ID), InstancePosition(SelectText));
	}
	OrvelInstance* CheckpointText = FindPageInstance(Page, FAILED_CHECKPOINT_TEXT_ID);
	const bool bCheckpoint = Kind == MK_SoloSkirmish && FrontEndHost->CheckpointSaved();
	ShowInstance(FindPageInstance(Page, FAILED_SQUARE_BUTTON_ID), bCheckpoint);
	ShowInstance(CheckpointText, bCheckpoint);
	if (bCheckpoint)
		SetInstanceNarrowText(CheckpointText, GetText("MenuPause", "RELOAD"));
	// The results of both consoles are up: the partner's continue-failed
	// page no longer opens over them.
	if (Kind == MK_NetSkirmish && GMenuManager)
		GMenuManager->Status[FMenuManager::STATUS_ContinueFailed] = 1;
	DelayFrames = 0;
	bGoMenu = bStartCurrent = bHostTravel = bClientTravel = 0;
	bSkirmishQuitDialog = 0;
}

void FFailedPage::LayOutSkirmish()
{
	FocusResultLines();
	OrvelInstance* Reload = FindPageInstance(Page, FAILED_RELOAD_ID);
	OrvelInstance* Restart = FindPageInstance(Page, FAILED_RESTART_ID);
	OrvelInstance* Quit = FindPageInstance(Page, FAILED_QUIT_ID);
	if (SkirmishMode == 2)
		MoveInstance(Restart, ResultLine1), MoveInstance(Quit, ResultLine2);
	else if (SkirmishMode == 0 || SkirmishMode == 3)
		MoveInstance(Reload, ResultLine1), MoveInstance(Quit, ResultLine2);
}

void FFailedPage::FocusResultLines()
{
	for (DWORD Id : {FAILED_RELOAD_ID, FAILED_RESTART_ID, FAILED_QUIT_ID})
		SetFocusLook(FindPageInstance(Page, Id), true);
}

void FFailedPage::SetTexts()
{
	OrvelInstance* Title = FindPageInstance(Page, FAILED_TITLE_ID);
	OrvelInstance* Reload = FindPageInstance(Page, FAILED_RELOAD_ID);
	OrvelInstance* Restart = FindPageInstance(Page, FAILED_RESTART_ID);
	OrvelInstance* Quit = FindPageInstance(Page, FAILED_QUIT_ID);
	OrvelInstance* SelectText = FindPageInstance(Page, FAILED_SELECT_TEXT_ID);
	if (Kind == MK_Story)
	{
		SetInstanceNarrowText(Title, GetText(PageSection, "TITLE"));
		SetInstanceNarrowText(Reload, GetText(PageSection, "RELOAD"));
		SetInstanceNarrowText(Restart, GetText(PageSection, "RESTART"));
		SetInstanceNarrowText(Quit, GetText(PageSection, "QUIT"));
		SetInstanceNarrowText(SelectText, GetText(CommonSection, "SELECT"));
		return;
	}
	if (Kind != MK_SoloSkirmish && Kind != MK_NetSkirmish)
		return;
	static const TCHAR* const Titles[] = {"TITLE_OBJ", "TITLE_TIME", "TITLE_DEFENSE", "TITLE_TOUR"};
	SetInstanceNarrowText(
		Title, GetText(PageSection, SkirmishMode >= 0 && SkirmishMode <= 3 ? Titles[SkirmishMode] : Titles[0]));
	SetInstanceNarrowText(Reload, GetText(PageSection, "FAILED"));
	ShowInstance(Reload, SkirmishMode != 2);
	INT Value = 0, Enemies = 0;
	ReadSkirmishResults(Value, Enemies);
	if (SkirmishMode == 0 || SkirmishMode == 3)
		ShowInstance(Restart, false);
	else if (SkirmishMode == 1)
	{
		ShowInstance(Restart, true);
		SetInstanceNarrowText(Restart, *FormatResultTime(GetText(PageSection, "TIME_REMAINING"), Value));
	}
	else if (SkirmishMode == 2)
	{
		ShowInstance(Restart, true);
		SetInstanceNarrowText(Restart, *FString::Printf("%s : %i", GetText(PageSection, "WAVE_COMPLETED"), Value));
	}
	SetInstanceNarrowText(Quit, *FString::Printf("%s : %i", GetText(PageSection, "ENEMIES_DEFEATED"), Enemies));
	SetInstanceNarrowText(SelectText, GetText(CommonSection, "RESTART"));
	SetInstanceNarrowText(FindPageInstance(Page, FAILED_QUIT_TEXT_ID), GetText(CommonSection, "QUIT"));
}

void FFailedPage::ShowResultButtons()
{
	for (DWORD Id : COMPLETED_PANEL_IDS)
		ShowInstance(FindPageInstance(Page, Id), false);
	for (DWORD Id : {FAILED_QUIT_BUTTON_ID, FAILED_QUIT_TEXT_ID, FAILED_SELECT_BUTTON_ID, FAILED_SELECT_TEXT_ID})
		ShowInstance(FindPageInstance(Page, Id), true);
}

INT FFailedPage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	if (DelayFrames >= 1)
	{
		DelayFrames++;
		ShowInstance(FindPageInstance(Page, FAILED_COVER_ID), true);
		if (DelayFrames >= COMPLETED_DEPARTURE_COUNT)
			RunDepartures();
		return Result;
	}
	WatchNetwork();
	MonitorMemoryStick(*this, *this);
	FollowNetFlags();
	if (Kind == MK_SoloSkirmish || Kind == MK_NetSkirmish)
		FocusResultLines();
	return Result;
}

void FFailedPage::RunDepartures()
{
	if (bGoMenu)
		TravelToMenuMap();
	if (bStartCurrent && GMissionList)
		GMissionList->StartCurrentMission();
	if (bHostTravel)
		TravelAsHost();
	if (bClientTravel)
		TravelAsClient();
}

void FFailedPage::OnInterrupted(FMessageBoxPage* Box, INT PendingAnswer)
{
	MessagePage = Box;
	WarningKind = PendingAnswer;
}

void FFailedPage::OnFinished(INT State, INT Status)
{
	const bool bOwnRequest = State == MEMORY_CARD_LoadRunning || State == MEMORY_CARD_NewProfileSaveRunning ||
		State == MEMORY_CARD_SaveRunning;
	if (bOwnRequest && Status == STICK_Done)
	{
		GMenuManager->MemoryCardState = State + 1;
		if (State == MEMORY_CARD_SaveRunning)
		{
			// What the store kept is what the next boot starts from.
			GMenuManager->Options = SaveProfileManager()->GetRecord();
			GoMenu();
		}
	}
	else if (bOwnRequest && Status == STICK_NoSpace)
		StartProfileDelete();
	else if ((bOwnRequest && Status == STICK_Failed) || Status == STICK_Cancelled)
	{
		if (State == MEMORY_CARD_DeleteRunning)
			Ask("MC_DOCHANGE");
		else
			GoMenu();
	}
	else if (State == MEMORY_CARD_DeleteRunning)
		Ask("MC_DOCHANGE");
}
