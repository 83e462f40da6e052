// The mission failed page after a story mission and a solo skirmish: the
// keys, the questions (reload, restart, quit with the save question), the
// save on the memory stick before leaving, and the standby warnings.
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/FailedPage.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/MessageBoxPage.h"
#include "engine/game_engine/GameEngineCommands.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/MissionList.h"
#include "ui/base/Listener.h"
#include "ui/timeline/InteractiveInstance.h"

#include <algorithm>

namespace
{
	constexpr INT CueActionChoice = 0, CueHighlight = 1;


	// The progress the page records: only a mission the story list names
	// (a map booted from the command line has no index to record).
	void RaiseUnlockedChapter()
	{
		const INT Index = StoryMissionIndex();
		if (GMenuManager && Index >= 0)
			GMenuManager->Options.UnlockedChapter = std::max(GMenuManager->Options.UnlockedChapter, Index);
	}
}

void FFailedPage::SaveAndLeave()
{
	Dismiss();
	SendPauseEvent(MenuViewportController(), true);
	StopGameSounds();
	RaiseUnlockedChapter();
	// The record into the store, input and drawing off, the save, state
	// 5; the update leaves once the result is in.
	StartRecordSave();
}

void FFailedPage::LeaveWithoutSaving()
{
	StopGameSounds();
	Dismiss();
	GoMenu();
}

void FFailedPage::ReloadCheckpoint()
{
	ReloadFromMenu = 1;
	Dismiss();
	if (GMenuManager)
		GMenuManager->OpenPage("P_LOAD", false, false);
}

void FFailedPage::StoryKeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	if (Key->Code == MenuKeyUp.Code || Key->Code == MenuKeyDown.Code)
	{
		PlayEventCue(CueHighlight);
		return;
	}
	if (Key->Code != MenuKeyCross.Code)
		return;
	PlayEventCue(CueActionChoice);
	const DWORD Id = Instance ? Instance->Id : 0;
	if (Id == FAILED_RESTART_ID)
	{
		PendingAction = ACTION_Restart;
		Ask("POP_RESTART");
	}
	else if (Id == FAILED_QUIT_ID)
	{
		PendingAction = ACTION_Quit;
		QuitStage = QUIT_Asked;
		RaiseUnlockedChapter();
		Ask("POP_QUIT");
	}
	else if (Id == FAILED_RELOAD_ID)
	{
		PendingAction = ACTION_Reload;
		Ask("POP_RELOAD");
	}
}

void FFailedPage::SoloSkirmishKeyUp(const OrvelEvent* Key)
{
	if (Key->Code == MenuKeyCross.Code)
	{
		PlayEventCue(CueActionChoice);
		DelayFrames = 1;
		bStartCurrent = 1;
	}
	else if (Key->Code == MenuKeyCircle.Code)
	{
		PlayEventCue(CueActionChoice);
		bSkirmishQuitDialog = 1;
		Ask("POP_SKR_QUIT");
	}
	else if (Key->Code == MenuKeySquare.Code && FrontEndHost->CheckpointSaved())
	{
		PlayEventCue(CueActionChoice);
		ReloadCheckpoint();
	}
}

INT FFailedPage::OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key || !GMenuManager)
		return 0;
	const bool bCross = Key->Code == MenuKeyCross.Code;
	if (!bCross && Key->Code != MenuKeyCircle.Code)
		return 0;
	if (bSkirmishQuitDialog)
	{
		Dismiss();
		const INT Role = GMissionList ? GMissionList->SessionRole : SR_None;
		if (!bCross)
			bSkirmishQuitDialog = 0;
		else if (Role == SR_Joined || Role == SR_Host)
			NetQuitDialogKey();
		else if (Kind == MK_SoloSkirmish)
			DelayFrames = 1, bGoMenu = 1;
		return 0;
	}
	if (WarningKind == WARNING_Save)
	{
		if (bCross)
			SaveAndLeave();
		else
			LeaveWithoutSaving();
		WarningKind = WARNING_None;
		return 0;
	}
	// The interrupted delete: Cross deletes again, Circle leaves without
	// the save. The interrupted load: either key closes the warning and
	// leaves.
	if (WarningKind == WARNING_Delete && bCross)
	{
		Dismiss();
		StartProfileDelete();
		WarningKind = WARNING_None;
		return 0;
	}
	if (WarningKind == WARNING_Delete || WarningKind == WARNING_Load)
	{
		LeaveWithoutSaving();
		WarningKind = WARNING_None;
		return 0;
	}
	StoryDialogKey(bCross);
	return 0;
}

void FFailedPage::StoryDialogKey(bool bCross)
{
	if (bCross)
	{
		if (PendingAction == ACTION_Quit)
		{
			if (QuitStage == QUIT_Asked)
			{
				const bool bNewProgress = StoryMissionIndex() >= 0 &&
					GMenuManager->Options.HighestStoryMission < StoryMissionIndex();
				if (GMenuManager->OptionsChanged == 1 || bNewProgress)
					Reask("MC_DOCHANGE"), QuitStage = QUIT_SaveAsked;
				else
					LeaveWithoutSaving();
			}
			else if (QuitStage == QUIT_SaveAsked)
				SaveAndLeave();
			else
				LeaveWithoutSaving();
		}
		else if (PendingAction == ACTION_Reload)
			ReloadCheckpoint();
		else if (PendingAction == ACTION_Restart)
		{
			StopGameSounds();
			Dismiss();
			GMenuManager->SaveStateToVram();
			ClearMenuViewportFocus();
			DelayFrames = 1;
			bStartCurrent = 1;
		}
		return;
	}
	if (PendingAction != ACTION_Quit || QuitStage == QUIT_Asked)
		Dismiss();
	else if (QuitStage == QUIT_SaveAsked)
		Reask("MC_WITHOUTSAVING"), QuitStage = QUIT_WithoutSavingAsked;
	else if (QuitStage == QUIT_WithoutSavingAsked)
		Reask("MC_DOCHANGE"), QuitStage = QUIT_SaveAsked;
}
