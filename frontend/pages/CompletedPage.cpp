// The mission complete page's showing: the results, the medal, the
// layouts by kind, the focus rule and the frame's order.
#include "frontend/pages/CompletedPage.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/PageInstances.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/MissionList.h"
#include "ui/base/Geometry.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

namespace
{
	// The story layout's lines and the medal panel's legend.
	constexpr OrvelPoint StoryLine1{153, 87}, StoryLine2{153, 136};
	// The quit legend has two places on the medal panel: one for when continuing is offered too,
	// and one 119 units further right for when it stands alone. LayOutStory picks between them,
	// and the button and its text must move as a pair.
	constexpr OrvelPoint MedalQuitButton{289, 225}, MedalQuitText{276, 250};
	constexpr OrvelPoint LoneQuitButton{408, 226}, LoneQuitText{395, 250};
	constexpr INT CueSucceed = 4;

	OrvelInstance* Find(OrvelPage* Page, DWORD Id)
	{
		return FindPageInstance(Page, Id);
	}
}

FCompletedPage::FCompletedPage(const char* InPageSection) : FResultPage(InPageSection, {COMPLETED_LINE1_ID, COMPLETED_LINE2_ID, COMPLETED_LINE4_ID})
{}

// The order matters: the kind and the tour flags are settled first because the texts depend on
// them, and the layouts follow SetResultTexts and ShowResultButtons because they hide or rewrite
// part of what those two put up.
void FCompletedPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	bSaving = 0;
	ReadMission();
	ShowInstance(Find(Page, COMPLETED_COVER_ID), false);
	WarningKind = WARNING_None;
	const INT Index = GMissionList ? GMissionList->GetIndex() : -1;
	PageSection = Kind == MK_Story ? "MenuCompleted" : "MenuSkrCompletedorFailed";
	bTourCompleted = 0;
	if (SkirmishMode == 3 && GMissionList)
	{
		const INT Count = GMissionList->SkirmishCount;
		// Each half of the skirmish list is one tour, and the last map of a half ends it. With 12
		// maps that is index 5 or 11. Any other index sets bContinue instead, so the two flags are
		// never both on.
		if (Index == Count / 2 - 1 || Index == Count - 1)
			bTourCompleted = 1, bContinue = 0;
		else
			bContinue = 1;
	}
	else
		bContinue = 0;
	bCanContinue = bUpPressed = bDownPressed = 0;
	if (Kind == MK_Story && GMenuManager)
	{
		const INT QTP = GMissionList->QTP;
		// QTP 2 is a replay, which may go on only below the furthest unlocked chapter: with
		// UnlockedChapter at 4, mission 3 offers to continue and mission 4 does not. With any
		// other QTP continuing is offered.
		bCanContinue = QTP != 2 || Index < GMenuManager->Options.UnlockedChapter;
		bReplay = QTP == 2;
	}
	SetResultTexts();
	StopGameSounds();
	if (GMenuManager)
		GMenuManager->StopMusic("menu");
	PlayEventCue(CueSucceed);
	if (APlayerController* Controller = MenuViewportController())
		Controller->SetMenuInputFocus();
	ShowResultButtons();
	bMedal = 0;
	if (Kind == MK_Story)
		LayOutStory();
	else if (Kind == MK_SoloSkirmish || Kind == MK_NetSkirmish)
		LayOutSkirmish();
	ClearExchange();
	KeepOnlyQuitButton();
	MarkNetResultsUp();
	ClearDepartures();
	bNewProgress = 0;
	bNextChosen = 0;
	if (Kind == MK_Story && GMenuManager && Index >= 0 && Index < GMissionList->StoryCount)
	{
		const FOptionsRecord& Options = GMenuManager->Options;
		const INT Difficulty = GMissionList->Difficulty;
		// A snapshot taken before the page's keys raise the record. HasNewProgress falls back on
		// it, so the save is still offered once the live values have caught up. For mission 3 with
		// both marks at 3, an entry of 1 and a win at difficulty 2 count as progress.
		bNewProgress = !(Options.HighestStoryMission >= Index && Options.UnlockedChapter >= Index &&
			Options.ChapterDifficulty[Index] >= Difficulty);
	}
}

// Builds the two-line layout first and returns with it when there is no medal to give; otherwise
// the medal panel replaces the lines. bMedal also tells StoryKeyUp which keys apply. The
// difficulty won is not recorded here but by the key handlers.
void FCompletedPage::LayOutStory()
{
	Choice = CHOICE_None;
	bSavePrompt = 1;
	OrvelInstance* QuitText = Find(Page, COMPLETED_QUIT_TEXT_ID);
	OrvelInstance* QuitButton = Find(Page, COMPLETED_QUIT_BUTTON_ID);
	OrvelInstance* Line1 = Find(Page, COMPLETED_LINE1_ID);
	OrvelInstance* Line2 = Find(Page, COMPLETED_LINE2_ID);
	OrvelInstance* Bar = Find(Page, COMPLETED_BAR_ID);
	ShowInstance(QuitText, false);
	ShowInstance(QuitButton, false);
	ShowInstance(Find(Page, COMPLETED_LINE4_ID), false);
	ShowInstance(Bar, true);
	MoveInstance(Line1, StoryLine1);
	MoveInstance(Line2, StoryLine2);
	Page->SetFocus(bCanContinue ? Line1 : Line2);
	const INT Index = StoryMissionIndex();
	if (Index < 0 || !GMenuManager)
		return;
	// A damaged entry counts as no medal at all.
	INT& Entry = GMenuManager->Options.ChapterDifficulty[Index];
	// Entry is a reference, so the repair lands in the live record itself. At -1 it lies below
	// difficulty 0, so even the lowest one earns a medal.
	if (Entry < -1 || Entry > 3)
		Entry = -1;
	const INT Difficulty = GMissionList->Difficulty;
	// An equal medal counts as already held: entry 2 and difficulty 2 keep the two lines, entry 1
	// and difficulty 2 go on to the medal.
	if (Entry >= Difficulty)
		return;
	bMedal = 1;
	ShowMedal(Difficulty);
	ShowInstance(QuitText, true);
	ShowInstance(QuitButton, true);
	ShowInstance(Line1, false);
	ShowInstance(Line2, false);
	ShowInstance(Find(Page, COMPLETED_LINE4_ID), false);
	ShowInstance(Bar, false);
	SetInstanceNarrowText(QuitText, GetText(PageSection, "QUIT"));
	OrvelInstance* SelectText = Find(Page, COMPLETED_SELECT_TEXT_ID);
	SetInstanceNarrowText(SelectText, GetText(PageSection, "CONTINUE"));
	const bool bOffer = bCanContinue != 0;
	ShowInstance(Find(Page, COMPLETED_SELECT_BUTTON_ID), bOffer);
	ShowInstance(SelectText, bOffer);
	MoveInstance(QuitButton, bOffer ? MedalQuitButton : LoneQuitButton);
	MoveInstance(QuitText, bOffer ? MedalQuitText : LoneQuitText);
}

void FCompletedPage::LayOutSkirmish()
{
	OrvelInstance* Line4 = Find(Page, COMPLETED_LINE4_ID);
	Page->SetFocus(Line4);
	ShowInstance(Find(Page, COMPLETED_QUIT_TEXT_ID), true);
	ShowInstance(Find(Page, COMPLETED_QUIT_BUTTON_ID), true);
	ShowInstance(Line4, true);
	ShowInstance(Find(Page, COMPLETED_BAR_ID), false);
	FocusResultLines();
	PlaceResultLines();
}

void FCompletedPage::SetResultTexts()
{
	OrvelInstance* Title = Find(Page, COMPLETED_TITLE_ID);
	OrvelInstance* Line1 = Find(Page, COMPLETED_LINE1_ID);
	OrvelInstance* Line2 = Find(Page, COMPLETED_LINE2_ID);
	OrvelInstance* SelectText = Find(Page, COMPLETED_SELECT_TEXT_ID);
	if (Kind == MK_Story)
	{
		SetInstanceNarrowText(Title, GetText(PageSection, "TITLE"));
		SetInstanceNarrowText(Line1, GetText(PageSection, "CONTINUE"));
		SetInstanceNarrowText(Line2, GetText(PageSection, "QUIT"));
		SetInstanceNarrowText(SelectText, GetText(CommonSection, "SELECT"));
		return;
	}
	if (Kind != MK_SoloSkirmish && Kind != MK_NetSkirmish)
		return;
	SetInstanceNarrowText(Title, GetText(PageSection, SkirmishTitleKey()));
	SetInstanceNarrowText(Line1, GetText(PageSection, bTourCompleted ? "TOUR_COMPLETED" : "COMPLETE"));
	ShowInstance(Line1, SkirmishMode != 2);
	WriteResultLines();
	if (SkirmishMode != 1 && SkirmishMode != 2)
		ShowInstance(Line2, false);
	// A finished tour has bContinue at 0, so its legend reads RESTART, in step with
	// PrepareNextSkirmish, which selects that tour's first map again.
	SetInstanceNarrowText(SelectText, GetText(CommonSection, bContinue ? "CONTINUE" : "RESTART"));
	SetInstanceNarrowText(Find(Page, COMPLETED_QUIT_TEXT_ID), GetText(CommonSection, "QUIT"));
}

void FCompletedPage::ShowMedal(INT Difficulty)
{
	OrvelInstance* Text = Find(Page, COMPLETED_MEDAL_TEXT_ID);
	ShowInstance(Text, true);
	SetInstanceNarrowText(Text, GetText(PageSection, "MEDAL_AWARDED"));
	ShowInstance(Find(Page, COMPLETED_MEDAL_IDS[Difficulty >= 1 && Difficulty <= 4 ? Difficulty : 0]), true);
}

// With no mission list the page counts as not a story, so the quit legend is still shown. For a
// story the quit pair is left alone here, and LayOutStory settles it afterwards.
void FCompletedPage::ShowResultButtons()
{
	for (DWORD Id : COMPLETED_PANEL_IDS)
		ShowInstance(Find(Page, Id), false);
	const bool bStory = GMissionList && GMissionList->Kind == MK_Story;
	if (!bStory)
	{
		ShowInstance(Find(Page, COMPLETED_QUIT_BUTTON_ID), true);
		ShowInstance(Find(Page, COMPLETED_QUIT_TEXT_ID), true);
	}
	ShowInstance(Find(Page, COMPLETED_SELECT_BUTTON_ID), true);
	ShowInstance(Find(Page, COMPLETED_SELECT_TEXT_ID), true);
}

INT FCompletedPage::OnFocus(OrvelInteractiveInstance* Instance)
{
	// The continue line cannot keep the focus while continuing is barred: the focus moves on by
	// the key last noted in StoryKeyUp, Down winning if both flags are set, and no underline is
	// placed for this line.
	if (Instance && Instance->Id == COMPLETED_LINE1_ID && !bCanContinue)
	{
		if (bDownPressed)
			Instance->MoveFocus(1);
		else if (bUpPressed)
			Instance->MoveFocus(0);
		return 1;
	}
	PlaceUnderline(Instance, Find(Page, COMPLETED_BAR_ID), 0);
	return 1;
}

INT FCompletedPage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	// Once CountDeparture reports a departure, the network, the memory stick and the result lines
	// are no longer attended to on this update.
	if (CountDeparture())
		return Result;
	WatchNetwork();
	MonitorMemoryStick(*this, *this);
	FollowNetFlags();
	if (GMissionList && (GMissionList->Kind == MK_SoloSkirmish || GMissionList->Kind == MK_NetSkirmish))
		FocusResultLines();
	return Result;
}
