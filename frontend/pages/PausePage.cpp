/*
 * Runs the pause menu as a small state machine. KeyUp stores the chosen action in PendingAction
 * and opens a box; OnDialogKey uses SavePrompt to tell which question was answered, then acts,
 * asks the next question or starts a save. The end of that save arrives in OnFinished through the
 * monitor that Update runs, and on success the pending action follows. Restart and quit only start
 * a count that later updates advance, while reload opens its page at once.
 */
#include "frontend/pages/PausePage.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/MainMenuPage.h"
#include "frontend/pages/MemoryStickMonitor.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/pages/StoryFlow.h"
#include "frontend/saves/ProfileStore.h"
#include "engine/game_engine/GameEngineCommands.h"
#include "engine/pawn/Controllers.h"
#include "ui/base/Listener.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

namespace
{
	constexpr INT CueActionChoice = 0, CueHighlight = 1, CueForward = 2, CueBack = 3;

	bool ReloadAvailable()
	{
		return FrontEndHost->CheckpointSaved();
	}


	// The record's highest reached mission raised to the mission being
	// played (a map outside the story list raises nothing).
	void RaiseReachedMission()
	{
		const INT Index = StoryMissionIndex();
		// The value is only ever raised: with 5 stored, playing mission 3 leaves 5.
		if (Index >= 0 && GMenuManager->Options.UnlockedChapter < Index)
			GMenuManager->Options.UnlockedChapter = Index;
	}
}

void FPausePage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	SetTexts();
	SavePrompt = PROMPT_None;
	BindPause(PAUSE_RESUME_ID, PAUSE_HIDDEN_ID);
}

void FPausePage::SetTexts()
{
	const struct
	{
		DWORD Id;
		const char* Key;
	} Buttons[] = {{PAUSE_RESUME_ID, "RESUME"}, {NameHash("Options"), "OPTIONS"}, {NameHash("Reload"), "RELOAD"},
		{NameHash("Restart"), "RESTART"}, {NameHash("Quit"), "QUIT"}};
	for (const auto& Button : Buttons)
		SetInstanceNarrowText(FindPageInstance(Page, Button.Id), GetText(PageSection, Button.Key));
}

void FPausePage::Ask(const TCHAR* MessageKey)
{
	AskToConfirm(MessageKey);
	// This is the default after a new box opens. A caller with another question sets the prompt
	// after calling, as OnFinished does with PROMPT_Save.
	SavePrompt = PROMPT_Confirm;
}

void FPausePage::Reask(const TCHAR* MessageKey, INT Prompt)
{
	RebindConfirmBox(*this, MessageBox, MessageKey);
	SavePrompt = Prompt;
}

void FPausePage::CloseBox()
{
	if (MessageBox)
		MessageBox->Validate(0);
}

INT FPausePage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	if (!Key || !GMenuManager || !KeysReady())
		return 0;
	if (Key->Code == MenuKeyStart.Code)
	{
		PlayEventCue(CueActionChoice);
		Resume();
		return 1;
	}
	if (Key->Code == MenuKeyCross.Code)
	{
		const DWORD Id = Instance ? Instance->Id : 0;
		if (Id == PAUSE_RESUME_ID)
		{
			PlayEventCue(CueBack);
			Resume();
			return 1;
		}
		if (Id == NameHash("Restart"))
		{
			PlayEventCue(CueActionChoice);
			PendingAction = ACTION_Restart;
			Ask("POP_RESTART");
		}
		else if (Id == NameHash("Quit"))
		{
			PlayEventCue(CueActionChoice);
			PendingAction = ACTION_Quit;
			// The reached mission is raised as soon as Quit is chosen, before any answer.
			// UnsavedProgress compares HighestStoryMission and not UnlockedChapter, so the raise
			// does not hide unsaved progress from it.
			RaiseReachedMission();
			Ask("POP_QUIT");
		}
		else if (Id == NameHash("Reload") && ReloadAvailable())
		{
			PlayEventCue(CueActionChoice);
			PendingAction = ACTION_Reload;
			Ask("POP_RELOAD");
		}
		else if (Id == NameHash("Element1"))
		{
			PlayEventCue(CueForward);
			GMenuManager->OpenPage("P_Cheat", false, false);
		}
		else if (Id == NameHash("Options"))
		{
			PlayEventCue(CueForward);
			GOptionsReturnPage = 1;
			GMenuManager->OpenPage("P_Options", false, false);
		}
		return 0;
	}
	if (Key->Code == MenuKeyCircle.Code)
	{
		PlayEventCue(CueBack);
		Resume();
		return 1;
	}
	if (Key->Code == MenuKeyUp.Code || Key->Code == MenuKeyDown.Code)
		PlayEventCue(CueHighlight);
	return 0;
}

bool FPausePage::UnsavedProgress() const
{
	const INT Index = StoryMissionIndex();
	// With mission index 4 being played, a stored highest mission of 3 counts as unsaved and one
	// of 4 does not. On a map outside the story list the index is negative and only the changed
	// options count.
	return GMenuManager->OptionsChanged == 1 || (Index >= 0 && GMenuManager->Options.HighestStoryMission < Index);
}

INT FPausePage::OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key || !GMenuManager || !MessageBox)
		return 0;
	const bool bYes = Key->Code == MenuKeyCross.Code;
	if (!bYes && Key->Code != MenuKeyCircle.Code)
		return 0;
	// An interrupted save is answered before SavePrompt is looked at, since that still describes
	// an earlier question. Yes starts the save again; no goes on with the pending action without
	// saving.
	if (StickWarning == WARNING_Save)
	{
		CloseBox();
		if (bYes)
			SaveProfile();
		else
		{
			StickWarning = WARNING_None;
			PerformAction(PendingAction);
		}
		return 0;
	}
	const bool bUnsaved = UnsavedProgress();
	// For a quit with unsaved progress, Cross leads from the confirmation to the save question.
	// Circle there leads to "MC_WITHOUTSAVING", where Cross quits and Circle returns to the save
	// question.
	if (SavePrompt == PROMPT_Confirm)
	{
		// Nothing to save (options changed only in the title menus count
		// as saved there), or an action that keeps the mission.
		if (bYes && (!bUnsaved || PendingAction == ACTION_Restart || PendingAction == ACTION_Reload))
			CloseBox(), PerformAction(PendingAction);
		else if (!bYes)
			CloseBox();
		else
			Reask("MC_SAVE", PROMPT_Save);
	}
	else if (SavePrompt == PROMPT_Save && bUnsaved)
	{
		if (bYes)
			CloseBox(), SaveProfile();
		else
			Reask("MC_WITHOUTSAVING", PROMPT_WithoutSaving);
	}
	else if (SavePrompt == PROMPT_WithoutSaving && bUnsaved)
	{
		if (bYes)
			CloseBox(), PerformAction(PendingAction);
		else
			Reask("MC_SAVE", PROMPT_Save);
	}
	return 0;
}

void FPausePage::SaveProfile()
{
	if (!GMenuManager)
		return;
	RaiseReachedMission();
	GMenuManager->bProfileWrite = 1;
	StartRecordSave();
}

void FPausePage::PerformAction(INT Action)
{
	// Restart and quit do not travel here: a counter of 1 makes TickLeave take over in Update, and
	// makes KeysReady false so that further key releases are ignored.
	if (Action == ACTION_Restart)
		bRestartRequested = 1, LeaveCounter = 1;
	else if (Action == ACTION_Quit)
		bQuitRequested = 1, LeaveCounter = 1;
	else if (Action == ACTION_Reload && GMenuManager)
	{
		// The open pages are popped before "P_LOAD" is opened, so the load page is not among those
		// removed.
		PopAllMenuPages();
		ClearMenuViewportFocus();
		ReloadFromMenu = 0;
		GMenuManager->OpenPage("P_LOAD", false, false);
	}
}

void FPausePage::Resume()
{
	ResumeMission();
}

INT FPausePage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	if (!GMenuManager)
		return Result;
	// While a leave is counting, the monitor is not run from here, so the end of a request cannot
	// bring up a box or start another action in the middle of it.
	if (!TickLeave())
		MonitorMemoryStick(*this, *this);
	return Result;
}

void FPausePage::OnInterrupted(FMessageBoxPage* Box, INT PendingAnswer)
{
	MessageBox = Box;
	// The monitor's answer code is stored unchanged, so it has to match EStickWarning: 3 makes
	// OnDialogKey treat the next answer as one about the save.
	StickWarning = PendingAnswer;
}

void FPausePage::OnFinished(INT State, INT Status)
{
	const bool bOwnRequest = State == MEMORY_CARD_LoadRunning || State == MEMORY_CARD_NewProfileSaveRunning ||
		State == MEMORY_CARD_SaveRunning;
	if (bOwnRequest && Status == STICK_Done)
	{
		// Only a finished save lets the pending action go on. The other two requests just move the
		// card state to the value after their running state.
		if (State == MEMORY_CARD_SaveRunning)
		{
			GMenuManager->MemoryCardState = MEMORY_CARD_Saved;
			GMenuManager->Options = SaveProfileManager()->GetRecord();
			GMenuManager->SavedOptions = GMenuManager->Options;
			ClearMenuViewportFocus();
			PerformAction(PendingAction);
		}
		else
			GMenuManager->MemoryCardState = State + 1;
	}
	else if ((bOwnRequest && Status == STICK_Failed) || Status == STICK_Cancelled)
	{
		// A deletion is not one of the page's own requests above, so it gets here only when
		// cancelled, not when failed.
		if (State == MEMORY_CARD_DeleteRunning)
		{
			// The question again, in a box of its own: the last one was
			// closed when the save started.
			Ask("MC_SAVE");
			SavePrompt = PROMPT_Save;
		}
		else
		{
			// The mission is left even though the profile was not written.
			ClearMenuViewportFocus();
			// Starts the same count as ACTION_Quit, whatever PendingAction holds.
			bQuitRequested = 1;
			LeaveCounter = 1;
		}
	}
	// STICK_NoSpace matches no branch above, so a full stick leads to the deletion and the mission
	// is not left yet.
	if (bOwnRequest && Status == STICK_NoSpace)
		StartProfileDelete();
}
