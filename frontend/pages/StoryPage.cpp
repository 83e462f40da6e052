/*
 * Runs the story menu: continue, new game or chapters. Everything hangs on the stored progress,
 * the index of the highest story mission or a negative number for none, which decides whether
 * continue can be chosen and whether a new game needs a confirmation. KeyUp acts on the focused
 * row and records the direction of movement, which OnFocus uses to step over an unavailable
 * continue. Mission, return page and difficulty go into the shared mission list before a page
 * opens or a mission starts.
 */
#include "frontend/pages/StoryPage.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/MainMenuPage.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/pages/StoryFlow.h"
#include "game/rules/MissionList.h"
#include "ui/base/Listener.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

namespace
{
	constexpr INT CueActionChoice = 0, CueHighlight = 1, CueForward = 2, CueBack = 3;

	INT StoryCount()
	{
		// Without a mission list the count falls back to 20.
		return GMissionList ? GMissionList->StoryCount : 20;
	}

	// A reference into the options record, so assigning to it changes the stored progress. It
	// needs GMenuManager to exist.
	INT& Progress()
	{
		return GMenuManager->Options.HighestStoryMission;
	}
}

void FStoryPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	SetTexts();
	if (!GMenuManager || !Page)
		return;
	SetInstanceNarrowText(FindPageInstance(Page, "T_PROFILENAME"), GMenuManager->Options.ProfileName);
	bContinueAvailable = StoryCanContinue(Progress(), StoryCount()) ? 1 : 0;
	// Focus is taken from all three rows before one is chosen, so none keeps its focused state
	// beside the new one.
	for (DWORD Id : {STORY_CONTINUE_ID, STORY_NEW_GAME_ID, STORY_CHAPTERS_ID})
		if (OrvelInstance* Item = FindPageInstance(Page, Id))
			if (OrvelInteractiveInstance* Interactive = Item->AsInteractive())
				Interactive->KillFocus();
	bMovedUp = bMovedDown = 0;
	Page->SetFocus(FindPageInstance(Page, bContinueAvailable ? STORY_CONTINUE_ID : STORY_NEW_GAME_ID));
}

void FStoryPage::SetTexts()
{
	const struct
	{
		DWORD Id;
		const char* Key;
	} Items[] = {{STORY_CONTINUE_ID, "CONTINUE"}, {STORY_NEW_GAME_ID, "NEWGAME"}, {STORY_CHAPTERS_ID, "CHAPTERS"}};
	for (const auto& Item : Items)
		SetInstanceNarrowText(FindPageInstance(Page, Item.Id), GetText(PageSection, Item.Key));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Story"), GetText(PageSection, "TITLE"));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Select"), GetText(CommonSection, "SELECT"));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Back"), GetText(CommonSection, "BACK"));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Profile"), GetText(CommonSection, "PROFILE"));
}

INT FStoryPage::OnFocus(OrvelInteractiveInstance* Instance)
{
	// An unavailable continue passes the focus on in the direction of the last recorded key. With
	// neither flag set the focus stays, and in both cases the underline is not placed on this row.
	if (Instance && Instance->Id == STORY_CONTINUE_ID && !bContinueAvailable)
	{
		OrvelInteractiveInstance* Next = Instance;
		if (bMovedDown)
			Next = Instance->MoveFocus(ORVEL_DIRECTION_DOWN);
		else if (bMovedUp)
			Next = Instance->MoveFocus(ORVEL_DIRECTION_UP);
		if (Next != Instance && Page)
			Page->SyncFocus();
		return 1;
	}
	PlaceUnderline(Instance, FindPageInstance(Page, MENU_FOCUS_MARKER_ID), 0);
	return 1;
}

INT FStoryPage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	if (!Key || !GMenuManager)
		return 0;
	const DWORD Focused = Instance ? Instance->Id : 0;
	if (Key->Code == MenuKeyCross.Code && Focused == STORY_NEW_GAME_ID)
	{
		PlayEventCue(CueForward);
		// No question when nothing would be lost: with 20 missions, progress -1 or 19 starts at
		// once, while 5 asks first.
		if (Progress() < 0 || Progress() == StoryCount() - 1)
			StartNewGame();
		else
			AskNewGame();
	}
	else if (Key->Code == MenuKeyCross.Code && Focused == STORY_CHAPTERS_ID)
	{
		PlayEventCue(CueForward);
		if (GMissionList)
		{
			GMissionList->QTP = RETURN_PAGE_CHAPTERS;
			GMissionList->SetKind(MK_Story);
		}
		GMenuManager->OpenPage("P_ChaptersB", false, false);
	}
	else if (Key->Code == MenuKeyCross.Code && Focused == STORY_CONTINUE_ID)
	{
		PlayEventCue(CueActionChoice);
		ContinueStory();
	}
	else if (Key->Code == MenuKeyCircle.Code)
	{
		PlayEventCue(CueBack);
		if (GMissionList)
		{
			// Undoes the story kind and any session role before the main menu opens.
			GMissionList->SetKind(MK_MenuMap);
			GMissionList->SetSessionRole(SR_None);
		}
		GMenuManager->OpenPage("P_MainMenu", false, false);
	}
	else if (Key->Code == MenuKeyUp.Code || Key->Code == MenuKeyDown.Code)
		PlayEventCue(CueHighlight);
	// Both flags are rewritten for each key that gets this far, so Cross or Circle clears an older
	// direction.
	bMovedUp = Key->Code == MenuKeyUp.Code ? 1 : 0;
	bMovedDown = Key->Code == MenuKeyDown.Code ? 1 : 0;
	return 0;
}

void FStoryPage::AskNewGame()
{
	// If the shown page is not a message box the cast gives null, and OnDialogKey then ignores its
	// keys.
	ConfirmBox = dynamic_cast<FMessageBoxPage*>(
		ShowMessage(GetText(CommonSection, "CONFIRM"), GetText(MessageSection, "POP_START_NEW_GAME"), 0));
}

void FStoryPage::StartNewGame()
{
	if (GMissionList)
	{
		GMissionList->QTP = RETURN_PAGE_STORY;
		GMissionList->SelectMissionOfKind(0, MK_Story);
	}
	// The old progress is overwritten here, before the difficulty page opens. At -1 the next
	// mission is index 0, the one selected above.
	Progress() = -1;
	GDifficultyFromChapters = 0;
	GMenuManager->OpenPage("P_Difficulty", false, false);
}

void FStoryPage::ContinueStory()
{
	// The record's progress was bounded by its check when it came in.
	if (!GMissionList || !StoryCanContinue(Progress(), StoryCount()))
		return;
	GMissionList->QTP = RETURN_PAGE_STORY;
	// Progress names the last mission reached, so 4 continues with index 5. StoryCanContinue has
	// to pass first.
	GMissionList->SelectMissionOfKind(Progress() + 1, MK_Story);
	// The difficulty comes from the options record and must be in place before the mission starts.
	GMissionList->Difficulty = GMenuManager->Options.Difficulty;
	GMissionList->StartCurrentMission();
}

INT FStoryPage::OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key || !ConfirmBox)
		return 0;
	if (Key->Code == MenuKeyCross.Code)
	{
		ConfirmBox->Validate(0);
		// Cleared before StartNewGame opens another page, so a further key finds no box and cannot
		// start the game twice.
		ConfirmBox = nullptr;
		StartNewGame();
	}
	else if (Key->Code == MenuKeyCircle.Code)
	{
		ConfirmBox->Validate(0);
		ConfirmBox = nullptr;
	}
	return 0;
}

INT FStoryPage::OnActivate(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}
