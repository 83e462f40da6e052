/*
 * Edits six ON/OFF options in a working copy and writes them out only on acceptance. Attach fills
 * Options from the manager's record, finds the row instances and draws; handled key releases
 * change Options or Row and end in Refresh, which redraws from those two. Refresh also forces
 * locked rows back to 0, so the key code may write to Options without checking locks. Accept hands
 * the whole copy to ApplyGameOptions but stores only unlocked rows in the record, so a locked
 * row's stored choice survives.
 */
#include "frontend/pages/GameOptionsPage.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/MainMenuPage.h"
#include "frontend/pages/PageInstances.h"
#include "engine/pawn/Controllers.h"
#include "ui/base/Listener.h"

namespace
{
	// The cue types of FMenuPage::PlayEventCue.
	constexpr INT CueActionChoice = 0, CueHighlight = 1;
	constexpr INT HardestDifficulty = 3;
	constexpr INT SuppressionRow = 4;

	// The order is the row number everywhere: the skirmish lock counts on rows 1 to 3 and
	// SuppressionRow on row 4, so moving an entry means changing those numbers too.
	const struct
	{
		const char* Key;
		BYTE FOptionsRecord::*Field;
		const char* Label;
		const char* Value;
		const char* LeftArrow;
		const char* RightArrow;
	} RowTable[FGameOptionsPage::Rows] = {
		{"CROSSHAIR", &FOptionsRecord::bCrosshair, "Element", "Element12", "Element6", "R1"},
		{"TRAINING", &FOptionsRecord::bTraining, "Element1", "Element13", "Element7", "R2"},
		{"HINTS", &FOptionsRecord::bHints, "Element2", "Element14", "Element8", "R3"},
		{"SUBTITLES", &FOptionsRecord::bSubtitles, "Element3", "Element15", "Element9", "R4"},
		{"SUPPRESSIONICONS", &FOptionsRecord::bSuppressionIcons, "Element4", "Element16", "Element10", "R5"},
		{"ALLYNAMES", &FOptionsRecord::bAllyNames, "Element5", "Element17", "Element11", "R6"},
	};

	// Rows 1 to 3 in a skirmish, row 4 at the top difficulty.
	bool SkirmishLocked(INT Row)
	{
		// Answers for the skirmish lock alone; callers test row 4 separately through bAuthentic.
		return Row >= 1 && Row <= 3 && IsSkirmishKind(OptionsMissionKind());
	}
}

void FGameOptionsPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FOptionsSubPage::Attach(InPage, bInOverlay);
	for (INT Index = 0; Index < Rows; Index++)
	{
		Arrows[Index][0] = Find(RowTable[Index].LeftArrow);
		Arrows[Index][1] = Find(RowTable[Index].RightArrow);
		Cells[Index][0] = Find(RowTable[Index].Label);
		Cells[Index][1] = Find(RowTable[Index].Value);
	}
	if (GMenuManager)
		for (INT Index = 0; Index < Rows; Index++)
			Options[Index] = GMenuManager->Options.*RowTable[Index].Field;
	for (INT Index = 1; Index <= 3; Index++)
		if (SkirmishLocked(Index))
			Options[Index] = 0;
	bAuthentic = OptionsMissionDifficulty() == HardestDifficulty ? 1 : 0;
	if (bAuthentic)
		Options[SuppressionRow] = 0;
	SetTexts();
	ShowProfileName();
	bChanged = 0;
	Row = 0;
	bArrowHeld = 0;
	Refresh();
}

void FGameOptionsPage::SetTexts()
{
	SetOwnText(Find("T_MainMenu"), "TITLE");
	for (INT Index = 0; Index < Rows; Index++)
		SetOwnText(Cells[Index][0], RowTable[Index].Key);
	SetLegendTexts(true);
}

void FGameOptionsPage::Refresh()
{
	for (INT Index = 1; Index <= 3; Index++)
		if (SkirmishLocked(Index))
			Options[Index] = 0;
	if (bAuthentic)
		Options[SuppressionRow] = 0;
	FocusRowCells(Cells, Rows, Row);
	for (INT Index = 0; Index < Rows; Index++)
		SetCommonText(Cells[Index][1], Options[Index] ? "ON" : "OFF");
	PlaceUnderline(Cells[Row][0], Find(MENU_FOCUS_MARKER_ID), 1);
}

INT FGameOptionsPage::KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	// The lit arrow belongs to the current row, and its release looks it up through Row again.
	// bArrowHeld therefore blocks Up and Down in KeyUp, or the release would unlight another row's
	// arrow and leave this one lit.
	if (const INT Side = ArrowSide(Key); Side >= 0)
		SetFocusLook(Arrows[Row][Side], true), bArrowHeld = 1;
	return 0;
}

void FGameOptionsPage::Accept()
{
	GMenuManager->ApplyGameOptions(Options);
	FOptionsRecord& Record = GMenuManager->Options;
	for (INT Index = 0; Index < Rows; Index++)
		if (!SkirmishLocked(Index) && !(Index == SuppressionRow && bAuthentic))
			Record.*RowTable[Index].Field = Options[Index];
	MarkOptionsChanged(bChanged != 0);
}

// The wrap first, then the locked rows skipped in the direction of travel.
void FGameOptionsPage::Move(INT Delta)
{
	const bool bSkirmish = IsSkirmishKind(OptionsMissionKind());
	if (Delta < 0)
	{
		// Rows 0 and 5 are never locked, so a wrap needs no further check.
		if (Row == 0)
			Row = Rows - 1;
		else
		{
			Row--;
			// Going up, the row 4 test comes first: from row 5 with both locks, 4 becomes 3 and
			// then 0. The other order would stop on locked row 3.
			if (Row == SuppressionRow && bAuthentic)
				Row = 3;
			if (Row >= 1 && Row <= 3 && bSkirmish)
				Row = 0;
		}
	}
	else if (Row == Rows - 1)
		Row = 0;
	else
	{
		Row++;
		// Going down, the tests are reversed: from row 0 with both locks, 1 becomes 4 and then 5.
		if (Row >= 1 && Row <= 3 && bSkirmish)
			Row = SuppressionRow;
		if (Row == SuppressionRow && bAuthentic)
			Row = 5;
	}
}

INT FGameOptionsPage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key || !GMenuManager)
		return 0;
	if (HandleLeaveKey(Key))
	{
		Refresh();
		return 0;
	}
	if (Key->Code == MenuKeyLeft.Code || Key->Code == MenuKeyRight.Code)
	{
		PlayEventCue(CueActionChoice);
		bChanged = 1;
		Options[Row] = Options[Row] == 1 ? 0 : 1;
		SetFocusLook(Arrows[Row][Key->Code == MenuKeyLeft.Code ? 0 : 1], false);
		bArrowHeld = 0;
	}
	else if ((Key->Code == MenuKeyUp.Code || Key->Code == MenuKeyDown.Code) && !bArrowHeld)
	{
		PlayEventCue(CueHighlight);
		Move(Key->Code == MenuKeyUp.Code ? -1 : 1);
	}
	else if (Key->Code == MenuKeySquare.Code)
	{
		PlayEventCue(CueActionChoice);
		// Locked rows are set too, and the Refresh below puts them back to 0 before anything is
		// shown.
		for (BYTE& Option : Options)
			Option = 1;
		bChanged = 1;
	}
	Refresh();
	return 0;
}
