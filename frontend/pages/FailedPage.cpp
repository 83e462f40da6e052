// The mission failed page's showing: the texts and layouts by kind, the
// focus rule, the frame's order, the departures and the memory stick's
// results.
#include "frontend/pages/FailedPage.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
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
	constexpr INT CueFailed = 5;
}

FFailedPage::FFailedPage(const char* InPageSection) : FResultPage(InPageSection, {FAILED_RELOAD_ID, FAILED_RESTART_ID, FAILED_QUIT_ID})
{}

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
	// Comes before the first use of Kind, which decides the text section, the layout and the
	// checkpoint offer below.
	ReadMission();
	// Shows the quit button and its text for every kind, so it must run before the lines below
	// that hide them again for a story mission.
	ShowResultButtons();
	PendingAction = ACTION_Quit;
	const bool bStory = Kind == MK_Story;
	// Has to be chosen before SetTexts, which looks up the title and the lines in this section.
	PageSection = bStory ? "MenuFailed" : "MenuSkrCompletedorFailed";
	ShowInstance(FindPageInstance(Page, FAILED_QUIT_TEXT_ID), !bStory);
	ShowInstance(FindPageInstance(Page, FAILED_QUIT_BUTTON_ID), !bStory);
	if (!bStory)
		ShowInstance(FindPageInstance(Page, FAILED_BAR_ID), false);
	SetTexts();
	if (bStory)
	{
		// A story mission has a list to move through, so the bar returns and the focus starts on
		// the reload line. A skirmish keeps the bar hidden and places its result lines instead.
		ShowInstance(FindPageInstance(Page, FAILED_BAR_ID), true);
		Page->SetFocus(FindPageInstance(Page, FAILED_RELOAD_ID));
	}
	else
		FocusResultLines(), PlaceResultLines();
	ClearExchange();
	KeepOnlyQuitButton();
	OrvelInstance* CheckpointText = FindPageInstance(Page, FAILED_CHECKPOINT_TEXT_ID);
	// Offered after a solo skirmish with a saved checkpoint. In every other case both the button
	// and its text are hidden, so nothing stays over from an earlier showing.
	const bool bCheckpoint = Kind == MK_SoloSkirmish && FrontEndHost->CheckpointSaved();
	ShowInstance(FindPageInstance(Page, FAILED_SQUARE_BUTTON_ID), bCheckpoint);
	ShowInstance(CheckpointText, bCheckpoint);
	if (bCheckpoint)
		SetInstanceNarrowText(CheckpointText, GetText("MenuPause", "RELOAD"));
	MarkNetResultsUp();
	ClearDepartures();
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
	// Any other kind leaves the texts as they are.
	if (Kind != MK_SoloSkirmish && Kind != MK_NetSkirmish)
		return;
	// A skirmish reuses the story's instances: the reload line carries the "FAILED" text instead
	// of a choice, and mode 2 hides it.
	SetInstanceNarrowText(Title, GetText(PageSection, SkirmishTitleKey()));
	SetInstanceNarrowText(Reload, GetText(PageSection, "FAILED"));
	ShowInstance(Reload, SkirmishMode != 2);
	// Any mode but the four leaves the value line as it is.
	WriteResultLines();
	// These two modes have no use for the restart instance as a line, so it is hidden after the
	// result lines are written.
	if (SkirmishMode == 0 || SkirmishMode == 3)
		ShowInstance(Restart, false);
	// The select legend reads as restart here, because in a skirmish there is no list to select
	// from.
	SetInstanceNarrowText(SelectText, GetText(CommonSection, "RESTART"));
	SetInstanceNarrowText(FindPageInstance(Page, FAILED_QUIT_TEXT_ID), GetText(CommonSection, "QUIT"));
}

void FFailedPage::ShowResultButtons()
{
	// The panel is hidden first and the four parts shown afterwards, so an id found in both lists
	// ends up visible.
	for (DWORD Id : RESULT_PANEL_IDS)
		ShowInstance(FindPageInstance(Page, Id), false);
	for (DWORD Id : {FAILED_QUIT_BUTTON_ID, FAILED_QUIT_TEXT_ID, FAILED_SELECT_BUTTON_ID, FAILED_SELECT_TEXT_ID})
		ShowInstance(FindPageInstance(Page, Id), true);
}

INT FFailedPage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	// Once a departure is counting, the network, the memory stick and the focus are no longer
	// followed.
	if (CountDeparture())
		return Result;
	WatchNetwork();
	MonitorMemoryStick(*this, *this);
	FollowNetFlags();
	// Repeated on each update for a skirmish, so the focus rule holds even after something else
	// has moved the focus.
	if (Kind == MK_SoloSkirmish || Kind == MK_NetSkirmish)
		FocusResultLines();
	return Result;
}

void FFailedPage::OnFinished(INT State, INT Status)
{
	// A running delete is left out on purpose: whatever its result, it leads to a question below
	// rather than to the menu.
	const bool bOwnRequest = State == MEMORY_CARD_LoadRunning || State == MEMORY_CARD_NewProfileSaveRunning ||
		State == MEMORY_CARD_SaveRunning;
	if (bOwnRequest && Status == STICK_Done)
	{
		// Relies on each finished state being numbered directly after its running state. A load or
		// a new profile's save just advances the state; a save also leaves for the menu.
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
	// A save that was cancelled, failed or ended with any other result
	// still leaves for the menu map, without the stick's record.
	else if ((bOwnRequest && EndedUndone(Status)) || Status == STICK_Cancelled)
	{
		// A cancelled delete arrives here through the status alone, since it is not in
		// bOwnRequest. It asks the same question as a delete that ended in any other way, while
		// the remaining states go to the menu.
		if (State == MEMORY_CARD_DeleteRunning)
			Ask("MC_DOCHANGE");
		else
			GoMenu();
	}
	else if (State == MEMORY_CARD_DeleteRunning)
		Ask("MC_DOCHANGE");
}
