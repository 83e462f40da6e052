// The mission complete page after a story mission and a solo skirmish:
// the keys, the questions, the progress kept in the live record, its save
// on the memory stick and the departures.
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/CompletedPage.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/MainMenuPage.h"
#include "frontend/pages/MessageBoxPage.h"
#include "core/containers/TextParse.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/game_engine/MissionEndLink.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/MissionList.h"
#include "ui/base/Listener.h"
#include "ui/timeline/InteractiveInstance.h"

#include <algorithm>

namespace
{
	constexpr INT CueActionChoice = 0, CueHighlight = 1;

	// Dereferences the menu manager without a test, so callers check StoryIndex first: it gives -1
	// when there is no manager.
	FOptionsRecord& Record()
	{
		return GMenuManager->Options;
	}

	INT Difficulty()
	{
		return GMissionList ? GMissionList->Difficulty : 0;
	}


	// The entries of the record are indexed by the mission: a map the
	// story list does not name (-1, a map booted from the command line)
	// records nothing.
	INT StoryIndex()
	{
		return GMenuManager ? StoryMissionIndex() : -1;
	}
}

bool FCompletedPage::HasNewProgress() const
{
	const INT Index = StoryIndex();
	if (Index < 0)
		return false;
	const FOptionsRecord& R = Record();
	// The comparisons read the live record, which the Record methods raise, so after RecordAll
	// they no longer hold. bNewProgress, taken in Attach, keeps the answer true for as long as the
	// page is up.
	return R.HighestStoryMission < Index || R.UnlockedChapter < Index || R.ChapterDifficulty[Index] < Difficulty() ||
		bNewProgress;
}

bool FCompletedPage::WorthSaving() const
{
	return HasNewProgress() || (GMenuManager && GMenuManager->OptionsChanged == 1);
}

void FCompletedPage::RecordMedal()
{
	// The entry is only ever raised: a 3 stays 3 after a win at difficulty 1, while -1 becomes 1.
	if (const INT Index = StoryIndex(); Index >= 0)
		Record().ChapterDifficulty[Index] = std::max(Record().ChapterDifficulty[Index], Difficulty());
}

void FCompletedPage::RecordHighest()
{
	// A replay leaves the highest mission alone, even when RecordAll is the caller.
	if (const INT Index = StoryIndex(); Index >= 0 && !bReplay)
		Record().HighestStoryMission = std::max(Record().HighestStoryMission, Index);
}

void FCompletedPage::RecordUnlock()
{
	const INT Index = StoryIndex();
	// Acts only when the mission lies beyond the unlocked chapter, and then sets the entry
	// outright instead of keeping the higher value as RecordMedal does. With UnlockedChapter 2 and
	// mission 3, both the chapter and its entry are written.
	if (Index >= 0 && Record().UnlockedChapter < Index)
	{
		Record().UnlockedChapter = Index;
		Record().ChapterDifficulty[Index] = Difficulty();
	}
}

void FCompletedPage::RecordAll()
{
	const INT Index = StoryIndex();
	if (Index < 0)
		return;
	RecordHighest();
	Record().UnlockedChapter = std::max(Record().UnlockedChapter, Index);
	RecordMedal();
}

void FCompletedPage::MarkLast()
{
	const INT Index = StoryIndex();
	if (Index >= 0 && Index + 1 == GMissionList->StoryCount)
		Record().bGameCompleted = 1;
}

// Stores more than the title: it also runs RecordAll, so each path that asks about saving through
// it has the progress in the live record beforehand. The copy is bounded by sizeof, which relies
// on LastMissionTitle being an array in the record.
void FCompletedPage::RecordTitle()
{
	if (StoryIndex() < 0)
		return;
	FString Title;
	GMissionList->GetCurrentLongName(Title);
	StrCopyBounded(Record().LastMissionTitle, sizeof(Record().LastMissionTitle), *Title);
	RecordAll();
}

void FCompletedPage::AskSave()
{
	Ask("MC_SAVE");
	RecordTitle();
	PopupKind = POPUP_SaveBeforeContinue;
	Choice = CHOICE_Continue;
	bSavePrompt = 1;
}

void FCompletedPage::AskQuit()
{
	Ask("POP_QUIT");
	PopupKind = POPUP_Quit;
	Choice = CHOICE_Quit;
	bSavePrompt = 1;
}

void FCompletedPage::SilenceAndDismiss()
{
	StopGameSounds();
	Dismiss();
}

void FCompletedPage::Continue()
{
	ClearMenuViewportFocus();
	ContinueStory();
}

// The common way on after a finished save, a save that ended undone or a declined warning. Choice
// must have been set by AskSave or AskQuit; with CHOICE_None nothing happens.
void FCompletedPage::GoOnByChoice()
{
	if (Choice == CHOICE_Continue)
		Continue();
	else if (Choice == CHOICE_Quit)
		GoMenu();
}

// Everything to be saved must be in the live record before StartRecordSave, which takes it from
// there. The box is closed first, so a later question has to open a new one.
void FCompletedPage::StartSave()
{
	SendPauseEvent(MenuViewportController(), true);
	SilenceAndDismiss();
	const INT Index = StoryIndex();
	if (GMissionList && GMissionList->SkirmishMode == 3)
	{
		const INT Tour = GMissionList->GetIndex();
		// One slot for each tour: maps 0 to 5 go to slot 0, later ones to slot 1, so map 7 is
		// stored as TourProgress[1] = 7.
		if (Tour >= 0 && Tour < GMissionList->SkirmishCount)
			Record().TourProgress[Tour <= 5 ? 0 : 1] = Tour;
	}
	RecordTitle();
	if (Index >= 0)
		Record().LastMission = Index;
	// The record into the store, input and drawing off, the save, state 5.
	StartRecordSave();
}

void FCompletedPage::StoryKeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	const DWORD Id = Instance ? Instance->Id : 0;
	const bool bCross = Key->Code == MenuKeyCross.Code;
	// Each check sees the flags as the ones before left them.
	if (bCross && !bMedal)
	{
		PlayEventCue(CueActionChoice);
		if (Id == COMPLETED_LINE1_ID && bCanContinue)
		{
			// Asked before the Record calls on the next line, because they raise the very values
			// it compares.
			const bool bProgress = HasNewProgress();
			RecordMedal(), RecordHighest(), MarkLast();
			if (bProgress)
				AskSave();
			else
				Continue();
		}
		else if (Id == COMPLETED_LINE2_ID)
		{
			MarkLast(), RecordMedal(), RecordUnlock();
			AskQuit();
		}
	}
	else if (bCross && bCanContinue && bMedal)
	{
		// On the medal panel Cross means continue whatever has the focus. When continuing is
		// barred it does nothing, and Circle is the way out.
		if (HasNewProgress())
		{
			RecordMedal(), RecordHighest(), RecordTitle(), MarkLast();
			AskSave();
			bSaving = 0;
		}
		else
		{
			RecordHighest(), RecordMedal(), MarkLast();
			Continue();
		}
	}
	if (Key->Code == MenuKeyCircle.Code && bMedal)
	{
		MarkLast(), RecordUnlock(), RecordMedal(), RecordTitle();
		AskQuit();
	}
	if (Key->Code == MenuKeyUp.Code || Key->Code == MenuKeyDown.Code)
	{
		// The cue sounds only when there are two lines to move between, but the flag is set
		// regardless, since OnFocus needs it to skip a barred continue line.
		if (bCanContinue && !bMedal)
			PlayEventCue(CueHighlight);
		(Key->Code == MenuKeyUp.Code ? bUpPressed : bDownPressed) = 1;
	}
}

void FCompletedPage::PrepareNextSkirmish(INT TourKind)
{
	if (!GMissionList)
		return;
	if (bContinue)
		GMissionList->NextMission();
	if (bTourCompleted)
	{
		const INT Half = GMissionList->SkirmishCount / 2;
		// A finished tour starts over at its own first map: with 12 maps Half is 6, so index 5
		// selects 0 and index 11 selects 6. With neither flag set the selection stays, and the
		// same map is played again.
		GMissionList->SelectMissionOfKind(GMissionList->GetIndex() > Half - 1 ? Half : 0, TourKind);
	}
}

void FCompletedPage::SoloSkirmishKeyUp(const OrvelEvent* Key)
{
	if (Key->Code == MenuKeyCross.Code)
	{
		PlayEventCue(CueActionChoice);
		ClearMenuViewportFocus();
		PrepareNextSkirmish(MK_SoloSkirmish);
		DelayFrames = 1;
		bStartCurrent = 1;
	}
	else if (Key->Code == MenuKeyCircle.Code)
	{
		PlayEventCue(CueActionChoice);
		ClearMenuViewportFocus();
		Ask("POP_SKR_QUIT");
		bSkirmishQuitDialog = 1;
	}
}

// The answers are matched in order: the skirmish quit question, the memory stick warnings, then
// the story questions by Choice. Each branch returns, so one key never answers two questions.
INT FCompletedPage::OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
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
		if (!bCross)
			bSkirmishQuitDialog = 0;
		else if (GMissionList && (GMissionList->SessionRole == SR_Joined || GMissionList->SessionRole == SR_Host))
			NetQuitDialogKey();
		else if (GMissionList && GMissionList->Kind == MK_SoloSkirmish)
			DelayFrames = 1, bGoMenu = 1;
		return 0;
	}
	if (WarningKind == WARNING_Delete && bCross)
	{
		SendPauseEvent(MenuViewportController(), true);
		SilenceAndDismiss();
		StartProfileDelete();
		WarningKind = WARNING_None;
		return 0;
	}
	if (WarningKind == WARNING_Save && bCross)
	{
		StartSave();
		WarningKind = WARNING_None;
		return 0;
	}
	if (WarningKind == WARNING_Save || WarningKind == WARNING_Delete)
	{
		WarningKind = WARNING_None;
		SilenceAndDismiss();
		GoOnByChoice();
		return 0;
	}
	// bSavePrompt tells which of two questions is up. Circle switches between saving and going on
	// without it; Cross accepts the one shown. bSaving keeps a second Cross from starting another
	// save.
	if (Choice == CHOICE_Continue)
	{
		if (bSavePrompt && bCross)
		{
			if (!bSaving)
				StartSave(), bSaving = 1;
		}
		else if (bSavePrompt)
			bSavePrompt = 0, Reask("MC_WITHOUTSAVING");
		else if (bCross)
			SilenceAndDismiss(), Continue();
		else
			RecordTitle(), Reask("MC_SAVE"), bSavePrompt = 1;
		return 0;
	}
	if (Choice != CHOICE_Quit)
		return 0;
	const bool bWorth = WorthSaving();
	// Quitting steps through PopupKind: a confirmed quit leads to the save question if anything is
	// worth saving, and Circle then alternates between saving and leaving without it.
	if (PopupKind == POPUP_Quit)
	{
		if (!bCross)
			Dismiss();
		else if (bWorth)
			RecordTitle(), Reask("MC_SAVE"), PopupKind = POPUP_SaveAfterQuit;
		else if (GMenuManager->OptionsChanged == 0)
			SilenceAndDismiss(), GoMenu();
	}
	else if (PopupKind == POPUP_SaveAfterQuit && bWorth)
	{
		if (bCross)
			StartSave();
		else
			Reask("MC_WITHOUTSAVING"), PopupKind = POPUP_QuitWithoutSaving;
	}
	else if (PopupKind == POPUP_QuitWithoutSaving && bWorth)
	{
		if (bCross)
			SilenceAndDismiss(), GoMenu();
		else
			RecordTitle(), Reask("MC_SAVE"), PopupKind = POPUP_SaveAfterQuit;
	}
	return 0;
}

void FCompletedPage::OnFinished(INT State, INT Status)
{
	const bool bOwnRequest = State == MEMORY_CARD_LoadRunning || State == MEMORY_CARD_NewProfileSaveRunning ||
		State == MEMORY_CARD_SaveRunning;
	if (bOwnRequest && Status == STICK_Done)
	{
		// Relies on the state that follows each running state in the enumeration, so their order
		// must be kept. Only a finished save moves the player on.
		GMenuManager->MemoryCardState = State + 1;
		if (State == MEMORY_CARD_SaveRunning)
			GoOnByChoice();
	}
	else if (bOwnRequest && Status == STICK_NoSpace)
		StartProfileDelete();
	else if (State == MEMORY_CARD_DeleteRunning)
	{
		// Whatever the deletion ended with, the question comes back in a
		// box of its own (the last one closed when the save started):
		// the player saves again into the room made, or goes on without.
		bSavePrompt = 1;
		// StartSave was guarded by this flag on the continue path; left at 1, Cross on the new
		// question would be ignored there.
		bSaving = 0;
		Ask("MC_SAVE");
		if (Choice == CHOICE_Quit)
			PopupKind = POPUP_SaveAfterQuit;
	}
	else if (EndedUndone(Status))
	{
		// Not reported: the progress stays in the live record, which
		// reaches the next boot through graphics memory.
		GoOnByChoice();
	}
}

void FCompletedPage::ContinueStory()
{
	const INT Index = GMissionList ? GMissionList->GetIndex() : -1;
	if (!GMissionList)
		return;
	// With 10 story missions, index 8 goes on to 9, while index 9 falls through to the credits.
	if (Index < GMissionList->StoryCount - 1)
	{
		GMissionList->NextMission();
		DelayFrames = 1;
		bStartCurrent = 1;
		return;
	}
	// After the last story mission: the credits, then the menu map.
	UAudioSubsystem* Audio = PlayCreditsMovie();
	MissionEndLink->FinishFrame();
	if (Audio)
	{
		Audio->Init();
		if (GMenuManager && GMenuManager->Level)
			Audio->SetLevel(GMenuManager->Level);
	}
	TravelToMenuMap();
}
