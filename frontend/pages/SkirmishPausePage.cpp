/*
 * Drives the skirmish pause menu from the focused row's id. Resume and Options act at once, while
 * Reload, Restart and Quit store a PendingAction and open a question that OnDialogKey answers.
 * PerformAction then either resumes and opens the load page, or sets a request flag and starts
 * LeaveCounter. Update passes each tick on to TickLeave after the base has run.
 */
#include "frontend/pages/SkirmishPausePage.h"
#include "frontend/menu/FrontEnd.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/pages/StoryFlow.h"
#include "frontend/FrontEndHost.h"
#include "engine/game_engine/GameEngineCommands.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/MissionList.h"
#include "ui/base/Listener.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

namespace
{
	constexpr INT CueActionChoice = 0, CueHighlight = 1, CueForward = 2, CueBack = 3;
}

void FSkrPausePage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	SetTexts();
	BindPause(NameHash("Resume"), SKIRMISH_PAUSE_HIDDEN_ID);
}

void FSkrPausePage::SetTexts()
{
	SetInstanceNarrowText(FindPageInstance(Page, "Resume"), GetText(PageSection, "RESUME"));
	SetInstanceNarrowText(FindPageInstance(Page, "Options"), GetText(PageSection, "OPTIONS"));
	// A co-operative game keeps the document's own labels.
	if (GMissionList && GMissionList->Kind == MK_SoloSkirmish && !GPartnerLost)
	{
		SetInstanceNarrowText(FindPageInstance(Page, "Reload"), GetText(PageSection, "RELOAD"));
		SetInstanceNarrowText(FindPageInstance(Page, "Restart"), GetText(PageSection, "RESTART"));
	}
	SetInstanceNarrowText(FindPageInstance(Page, "Quit"), GetText(PageSection, "QUIT"));
}

INT FSkrPausePage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	if (!Key || !GMenuManager || !KeysReady())
		return 0;
	if (Key->Code == MenuKeyCross.Code)
	{
		// With nothing focused the id is 0, and the press is meant to match no row.
		const DWORD Id = Instance ? Instance->Id : 0;
		if (Id == NameHash("Resume"))
		{
			Resume();
			return 1;
		}
		// Without a saved checkpoint the press matches none of the rows below either, so it ends
		// with no cue and no question.
		if (Id == NameHash("Reload") && FrontEndHost->CheckpointSaved())
		{
			PlayEventCue(CueActionChoice);
			PendingAction = ACTION_Reload;
			AskToConfirm("POP_RELOAD");
		}
		else if (Id == NameHash("Quit"))
		{
			PlayEventCue(CueActionChoice);
			PendingAction = ACTION_Quit;
			// The role changes just the wording of the question; a missing mission list counts as
			// no role and gives "POP_QUIT". All three texts confirm the same ACTION_Quit.
			const INT Role = GMissionList ? GMissionList->SessionRole : SR_None;
			AskToConfirm(Role == SR_Joined ? "NET_CLIENT_QUIT" : Role == SR_Host ? "NET_HOST_QUIT"
																				 : "POP_QUIT");
		}
		else if (Id == NameHash("Options"))
		{
			PlayEventCue(CueForward);
			// Set before the options page opens, so that page can tell it was entered from here; 0
			// would mean the main menu.
			GOptionsReturnPage = 2;
			GMenuManager->OpenPage("P_Options", false, false);
		}
		else if (Id == NameHash("Restart"))
		{
			PlayEventCue(CueActionChoice);
			PendingAction = ACTION_Restart;
			AskToConfirm("POP_RESTARTMISSION");
		}
		return 0;
	}
	if (Key->Code == MenuKeyCircle.Code || Key->Code == MenuKeyStart.Code)
	{
		Resume();
		return 1;
	}
	if (Key->Code == MenuKeyUp.Code || Key->Code == MenuKeyDown.Code)
		PlayEventCue(CueHighlight);
	return 0;
}

INT FSkrPausePage::OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key || !MessageBox)
		return 0;
	if (Key->Code == MenuKeyCross.Code)
	{
		// The box is answered before the action runs, because the action may resume the mission or
		// open another page. Circle answers it the same way but performs nothing, and
		// PendingAction keeps its value until a row overwrites it.
		MessageBox->Validate(0);
		PerformAction(PendingAction);
	}
	else if (Key->Code == MenuKeyCircle.Code)
		MessageBox->Validate(0);
	return 0;
}

void FSkrPausePage::PerformAction(INT Action)
{
	if (Action == ACTION_Restart)
		bRestartRequested = 1, LeaveCounter = 1;
	else if (Action == ACTION_Reload && GMenuManager)
	{
		// Reloading lifts the pause first, so it also plays the "Back" cue, and then opens the
		// load page.
		Resume();
		ReloadFromMenu = 0;
		GMenuManager->OpenPage("P_LOAD", false, false);
	}
	else if (Action == ACTION_Quit)
	{
		// The engine command goes out before the leave count starts, while the level is still
		// there to run it.
		RunLevelEngineCommand("QUIT");
		bQuitRequested = 1, LeaveCounter = 1;
	}
}

void FSkrPausePage::Resume()
{
	PlayEventCue(CueBack);
	ResumeMission();
}

INT FSkrPausePage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	TickLeave();
	return Result;
}
