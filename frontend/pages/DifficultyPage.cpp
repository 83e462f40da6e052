/*
 * Offers four difficulties and starts the current mission a few updates after one is confirmed.
 * Attach reads whether the top item is unlocked and sets the first focus; OnFocus then updates the
 * description and marker as the focus moves. Cross goes through KeyUp to Choose, which stores the
 * difficulty and sets StartDelay, and Update counts that up until it starts the mission and
 * empties the page stack. LastKeyInstance, written on key releases, tells OnFocus from which side
 * a locked item was reached.
 */
#include "frontend/pages/DifficultyPage.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/MainMenuPage.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/pages/StoryFlow.h"
#include "core/containers/TextParse.h"
#include "game/rules/MissionList.h"
#include "ui/base/Listener.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Runtime.h"
#include "ui/element/Element.h"
#include "ui/element/Visual.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

#include <cstring>

namespace
{
	constexpr INT CueHighlight = 1, CueForward = 2, CueBack = 3;
	// The position in these three tables is the difficulty value itself: DIFFICULTY_DIFFICULT_ID
	// is at 2, so it uses "DEFFICULT" and "Difficulty2" and is stored as 2. Reordering one table
	// alone would mismatch them.
	constexpr DWORD ItemIds[] = {DIFFICULTY_EASY_ID, DIFFICULTY_NORMAL_ID, DIFFICULTY_DIFFICULT_ID, DIFFICULTY_AUTHENTIC_ID};
	constexpr const char* ItemKeys[] = {"EASY", "NORMAL", "DEFFICULT", "AUTHENTIC"};
	constexpr const char* DescriptionKeys[] = {"Difficulty0", "Difficulty1", "Difficulty2", "Difficulty3"};

	INT ItemIndex(DWORD Id)
	{
		for (INT i = 0; i < 4; i++)
			if (ItemIds[i] == Id)
				return i;
		return -1;
	}
}

INT DifficultyOfItem(DWORD Id)
{
	const INT Index = ItemIndex(Id);
	// An unknown id falls back to 0, the easiest. OnFocus calls ItemIndex directly instead,
	// because it needs -1 to tell that an instance is no item.
	return Index < 0 ? 0 : Index;
}

void FDifficultyPage::SetTexts()
{
	SetInstanceNarrowText(FindPageInstance(Page, "Element"), GetText(PageSection, "TITLE"));
	for (INT i = 0; i < 4; i++)
		SetInstanceNarrowText(FindPageInstance(Page, ItemIds[i]), GetText(PageSection, ItemKeys[i]));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Select"), GetText(CommonSection, "SELECT"));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Back"), GetText(CommonSection, "BACK"));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Profile"), GetText(CommonSection, "PROFILE"));
}

void FDifficultyPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	SetTexts();
	if (!GMenuManager || !Page)
		return;
	const FOptionsRecord& Options = GMenuManager->Options;
	// One byte longer than the field and zeroed, so a name that fills ProfileName completely still
	// ends in a terminator after the copy.
	char Name[sizeof(Options.ProfileName) + 1] = {};
	memcpy(Name, Options.ProfileName, sizeof(Options.ProfileName));
	SetInstanceNarrowText(FindPageInstance(Page, "T_PROFILENAME"), Name);
	// Set before the focus is placed below, since OnFocus reads it.
	bTopUnlocked = Options.bGameCompleted ? 1 : 0;
	if (OrvelElement* Top = GetInstanceElement(FindPageInstance(Page, DIFFICULTY_AUTHENTIC_ID)); Top && Top->Visual)
		Top->Visual->Colour = bTopUnlocked ? DIFFICULTY_UNLOCKED_COLOUR : DIFFICULTY_LOCKED_COLOUR;
	Page->SetFocus(FindPageInstance(Page, DIFFICULTY_NORMAL_ID));
	StartDelay = 0;
}

INT FDifficultyPage::OnFocus(OrvelInteractiveInstance* Instance)
{
	if (!Instance)
		return 1;
	// Focus passes over the locked item: coming from DIFFICULT it goes on down, coming from EASY
	// it goes on up. The early return keeps the locked item's description and marker from being
	// shown.
	if (Instance->Id == DIFFICULTY_AUTHENTIC_ID && !bTopUnlocked)
	{
		const DWORD Last = LastKeyInstance ? LastKeyInstance->Id : 0;
		if (Last == DIFFICULTY_DIFFICULT_ID)
			Instance->MoveFocus(ORVEL_DIRECTION_DOWN);
		else if (Last == DIFFICULTY_EASY_ID)
			Instance->MoveFocus(ORVEL_DIRECTION_UP);
		return 1;
	}
	if (const INT Index = ItemIndex(Instance->Id); Index >= 0)
		SetInstanceNarrowText(FindPageInstance(Page, DIFFICULTY_DESCRIPTION_ID), GetText(PageSection, DescriptionKeys[Index]));
	PlaceUnderline(Instance, FindPageInstance(Page, MENU_FOCUS_MARKER_ID), 0);
	return 1;
}

INT FDifficultyPage::OnActivate(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}

void FDifficultyPage::Choose(OrvelInteractiveInstance* Instance)
{
	PlayEventCue(CueForward);
	const INT Difficulty = DifficultyOfItem(Instance ? Instance->Id : 0);
	FOptionsRecord& Options = GMenuManager->Options;
	// When chapters led here the record keeps its own difficulty, but the mission list below still
	// receives the choice for this start.
	if (GDifficultyFromChapters == 0)
		Options.Difficulty = Difficulty;
	if (GMissionList)
	{
		FString Title;
		GMissionList->GetCurrentLongName(Title);
		StrCopyBounded(Options.LastMissionTitle, sizeof(Options.LastMissionTitle), *Title);
		GMissionList->Difficulty = Difficulty;
	}
	// Update raises this to 2, 3, 4 and 5, and the mission starts at 5. Another Cross in between
	// sets it to 1 and the count begins again.
	StartDelay = 1;
}

INT FDifficultyPage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	if (!Key || !GMenuManager)
		return 0;
	if (Key->Code == MenuKeyCross.Code)
		Choose(Instance);
	else if (Key->Code == MenuKeyCircle.Code)
	{
		PlayEventCue(CueBack);
		if (GDifficultyFromChapters == 0)
			GMenuManager->OpenPage("P_Story", false, false);
		else if (GDifficultyFromChapters == 1)
			GMenuManager->OpenPage("P_ChaptersB", false, false);
	}
	// Recorded for any key, after Cross and Circle are handled, as the item the next focus move
	// starts from.
	LastKeyInstance = Instance;
	if (Key->Code == MenuKeyUp.Code || Key->Code == MenuKeyDown.Code)
		PlayEventCue(CueHighlight);
	return 0;
}

INT FDifficultyPage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	// Zero means no start is pending, so the count must stay there until Choose sets it.
	if (StartDelay > 0)
		StartDelay++;
	if (StartDelay >= DIFFICULTY_START_COUNT)
	{
		// Cleared before the start, so a later update cannot start the mission a second time.
		StartDelay = 0;
		if (GMissionList)
			GMissionList->StartCurrentMission();
		if (OrvelRuntime* Runtime = GetRuntime())
			while (Runtime->PageStack.GetEntryCount() > 0)
				Runtime->PageStack.PopPage(false, 0);
	}
	return Result;
}
