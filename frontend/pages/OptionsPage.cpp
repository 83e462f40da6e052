/*
 * Runs the options menu: it opens the three option pages and, on the way out, offers to save
 * changed options. Circle in KeyUp either leaves at once or calls AskToSave, and OnDialogKey then
 * walks through the questions. A save is started by SaveOptions and watched from Update by the
 * memory-stick monitor, which reports back through OnInterrupted and OnFinished. Question and
 * PendingAnswer hold what the open box is asking, so they must change together with its text.
 */
#include "frontend/pages/OptionsPage.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/MainMenuPage.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/pages/StoryFlow.h"
#include "game/rules/MissionList.h"
#include "platform/ImageSection.h"
#include "ui/base/Listener.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

ENGINE_IMAGE_DATA INT GSkirmishCoop = 0;

namespace
{
	// The cue types of FMenuPage::PlayEventCue.
	constexpr INT CueHighlight = 1, CueForward = 2, CueBack = 3;
	constexpr INT AnswerRetrySave = 3, AnswerRetryDelete = 4;

	INT MissionKind()
	{
		return GMissionList ? GMissionList->Kind : 0;
	}

	void OpenIfAny(const char* PageId)
	{
		if (PageId && GMenuManager)
			GMenuManager->OpenPage(PageId, false, false);
	}
}

const char* OptionsReturnPage()
{
	switch (GOptionsReturnPage)
	{
	case 0: return "P_MainMenu";
	case 1: return "P_Pause";
	case 2:
		// A solo skirmish with the co-op flag set falls through to the co-op pause. With no
		// mission list the kind is 0, and unless the flag is set or 0 is one of the kinds tested
		// the answer is null, which OpenIfAny ignores.
		if (MissionKind() == MK_SoloSkirmish && !GSkirmishCoop)
			return "P_SkrPause";
		if (MissionKind() == MK_NetSkirmish || GSkirmishCoop)
			return "P_SkrCoopPause";
		return nullptr;
	default: return nullptr;
	}
}

const char* OptionsFailedSavePage()
{
	switch (GOptionsReturnPage)
	{
	case 0: return "P_MainMenu";
	case 1: return "P_Pause";
	case 2: return "P_SkrPause";
	default: return nullptr;
	}
}

void FOptionsPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	SetTexts();
	PendingAnswer = 0;
	Question = 1;
	// LastItem outlives the page's closing, so coming back from the audio page focuses the audio
	// item. A value other than audio or game falls to the controls item.
	const DWORD Focus = LastItem == ITEM_Audio ? OPTIONS_AUDIO_ID : LastItem == ITEM_Game ? OPTIONS_GAME_ID
																						  : OPTIONS_CONTROLS_ID;
	if (Page)
		Page->SetFocus(FindPageInstance(Page, Focus));
}

void FOptionsPage::SetTexts()
{
	const struct
	{
		DWORD Id;
		const char* Key;
	} Items[] = {{OPTIONS_AUDIO_ID, "AUDIO"}, {OPTIONS_CONTROLS_ID, "CONTROLLER"}, {OPTIONS_GAME_ID, "GAME"}};
	for (const auto& Item : Items)
		SetInstanceNarrowText(FindPageInstance(Page, Item.Id), GetText(PageSection, Item.Key));
	SetInstanceNarrowText(FindPageInstance(Page, "T_MainMenu"), GetText(PageSection, "TITLE"));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Select"), GetText(CommonSection, "SELECT"));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Back"), GetText(CommonSection, "BACK"));
}

INT FOptionsPage::OnFocus(OrvelInteractiveInstance* Instance)
{
	PlaceUnderline(Instance, FindPageInstance(Page, MENU_FOCUS_MARKER_ID), 0);
	return 1;
}

INT FOptionsPage::OnActivate(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}

INT FOptionsPage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	if (!Key || !GMenuManager)
		return 0;
	if (Key->Code == MenuKeyCross.Code)
	{
		PlayEventCue(CueForward);
		// Without an instance the id is 0, which matches none of the three items: the cue plays
		// and no page opens. LastItem is set before OpenPage because Attach reads it on return.
		const DWORD Id = Instance ? Instance->Id : 0;
		if (Id == OPTIONS_CONTROLS_ID)
			LastItem = ITEM_Controls, GMenuManager->OpenPage("P_Controls", false, false);
		else if (Id == OPTIONS_AUDIO_ID)
			LastItem = ITEM_Audio, GMenuManager->OpenPage("P_Audio", false, false);
		else if (Id == OPTIONS_GAME_ID)
			LastItem = ITEM_Game, GMenuManager->OpenPage("P_Game", false, false);
	}
	else if (Key->Code == MenuKeyCircle.Code)
	{
		PlayEventCue(CueBack);
		// Leaving the hub resets the choice, so the next visit starts on the controls item.
		LastItem = ITEM_Controls;
		if (GOptionsReturnPage == 0)
		{
			// The mark is 2 for a change made in the front end and 1 for one made in a game, so a
			// mark of 1 never brings up the question.
			if (GMenuManager->OptionsChanged == 2)
				AskToSave();
			else
				GMenuManager->OpenPage("P_MainMenu", false, false);
		}
		else if (GOptionsReturnPage == 1 || GOptionsReturnPage == 2)
			OpenIfAny(OptionsReturnPage());
	}
	else if (Key->Code == MenuKeyUp.Code || Key->Code == MenuKeyDown.Code)
		PlayEventCue(CueHighlight);
	return 0;
}

void FOptionsPage::AskToSave()
{
	Question = 1;
	// Clearing the mark makes the question come once per change: after leaving without saving, it
	// returns only when an option page marks a new change. GMenuManager is used unchecked here, as
	// KeyUp has already tested it.
	GMenuManager->OptionsChanged = 0;
	MessageBox = dynamic_cast<FMessageBoxPage*>(
		ShowMessage(GetText(CommonSection, "CONFIRM"), GetText(MessageSection, "MC_DOCHANGE"), 0));
}

void FOptionsPage::SaveOptions()
{
	if (!GMenuManager)
		return;
	// At most 12 characters and a zero: the short name's 13 bytes end
	// before the save name.
	FillSaveTitle(GMenuManager->Options);
	StartProfileSave(GetText(CommonSection, "DEFAULT_PROFILE_NAME"));
}

INT FOptionsPage::OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key || !MessageBox)
		return 0;
	const bool bCross = Key->Code == MenuKeyCross.Code;
	if (!bCross && Key->Code != MenuKeyCircle.Code)
		return 0;
	// A memory-stick warning is answered before the save questions, because Question still holds
	// its old value while the warning is open.
	if (PendingAnswer == AnswerRetrySave || PendingAnswer == AnswerRetryDelete)
	{
		const INT Answer = PendingAnswer;
		MessageBox->Validate(0);
		MessageBox = nullptr;
		// Cleared before the retry starts, so a new answer set by OnInterrupted during the retry
		// is not wiped. Circle just closes the warning.
		PendingAnswer = 0;
		if (bCross && Answer == AnswerRetrySave)
			SaveOptions();
		else if (bCross)
			StartProfileDelete();
		return 0;
	}
	// Example: Question is 1 and the box asks to save. Circle sets it to 0 and the same box asks
	// about leaving without saving; Circle again sets it back to 1. Cross saves in the first case
	// and leaves in the second.
	if (Question == 1)
	{
		if (bCross)
		{
			MessageBox->Validate(0);
			MessageBox = nullptr;
			SaveOptions();
		}
		else
		{
			Question = 0;
			MessageBox->BindTexts(GetText(CommonSection, "CONFIRM"), GetText(MessageSection, "MC_WITHOUTSAVING"));
		}
		return 0;
	}
	if (bCross)
	{
		MessageBox->Validate(0);
		MessageBox = nullptr;
		OpenIfAny(OptionsReturnPage());
	}
	else
	{
		Question = 1;
		MessageBox->BindTexts(GetText(CommonSection, "CONFIRM"), GetText(MessageSection, "MC_DOCHANGE"));
	}
	return 0;
}

INT FOptionsPage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	// The page passes itself twice, as the page and as its private base FMemoryStickRoute, through
	// which the results come back.
	MonitorMemoryStick(*this, *this);
	return Result;
}

void FOptionsPage::OnInterrupted(FMessageBoxPage* Box, INT Answer)
{
	MessageBox = Box;
	PendingAnswer = Answer;
}

void FOptionsPage::OnFinished(INT State, INT Status)
{
	// Results of other operations, such as a delete, are dropped here.
	if (!GMenuManager || State != MEMORY_CARD_SaveRunning)
		return;
	if (Status == STICK_Done)
	{
		GMenuManager->MemoryCardState = MEMORY_CARD_Saved;
		GMenuManager->ApplyOptions();
		GMenuManager->SaveStateToVram();
		// The backup is taken after the save has succeeded, so SavedOptions does not pick up
		// options whose save failed.
		GMenuManager->SavedOptions = GMenuManager->Options;
		OpenIfAny(OptionsReturnPage());
	}
	else if (Status == STICK_Failed)
		OpenIfAny(OptionsFailedSavePage());
	else if (Status == STICK_NoSpace)
		StartProfileDelete();
}
