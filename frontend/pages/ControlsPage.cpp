/*
 * Works on page-held copies of the three settings, so an edit stays in the page until Accept hands
 * it to the manager and the record. Attach finds the instances, loads the copies from the record
 * and draws. After that a key release changes either a copy or the selected row, and Refresh
 * redraws from those fields. KeyDown lights an arrow and sets bArrowHeld, which holds the row
 * still until a Left or Right release runs Change. KeyUp offers each key to HandleLeaveKey before
 * its own handling.
 */
#include "frontend/pages/ControlsPage.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/MainMenuPage.h"
#include "frontend/pages/PageInstances.h"
#include "ui/base/Listener.h"
#include "ui/element/Element.h"
#include "ui/element/Visual.h"

#include <string>

// Keys is indexed by control type, then by part. For 0x38A6CE39, type 0 joins STRAFE_TOGGLE and
// HOLD, type 1 FREE_LOOK and HOLD. A pair of nulls still matters: 0xD6A8AF15 is blank for type 0,
// and writing that blank removes the CANCEL_COMMAND text left by type 1.
const FControlsLegendLine ControlsLegendLines[CONTROLS_LEGEND_LINES] = {
	{0x38A6CE39, {{"STRAFE_TOGGLE", "HOLD"}, {"FREE_LOOK", "HOLD"}}},
	{0x4FA1FEAF, {{"CANCEL_COMMAND", nullptr}, {"ZOOM_AIM", "TAP"}}},
	{0xD6A8AF15, {{nullptr, nullptr}, {"CANCEL_COMMAND", nullptr}}},
	{0xA1AF9F83, {{"FALL_OUT", nullptr}, {"FALL_IN_OR_OUT", nullptr}}},
	{0x3FCB0A20, {{"RELOAD", nullptr}, {"RELOAD", nullptr}}},
	{0x48CC3AB6, {{"SWAP_WEAPONS", nullptr}, {"SWAP_WEAPONS", nullptr}}},
	{0xD1C56B0C, {{"FALL_IN", nullptr}, {"STANCE_OR_ACTION", nullptr}}},
	{0xA6C25B9A, {{"MOVE_FORWARD_OR_BACK", nullptr}, {"MOVE_FORWARD_OR_BACK", nullptr}}},
	{0x367D460B, {{"LOOK_LEFT_OR_RIGHT", nullptr}, {"STRAFE_LEFT_OR_RIGHT", nullptr}}},
	{0x417A769D, {{"SHOOT_MELEE", nullptr}, {"SHOOT_MELEE", nullptr}}},
	{0xB2FDC0A6, {{"COMMAND_RING", nullptr}, {"TOSS_GRENADE", nullptr}}},
	{0xC5FAF030, {{"TOSS_GRENADE", nullptr}, {"LOOK_LEFT", nullptr}}},
	{0x5CF3A18A, {{"FREE_LOOK", "HOLD"}, {"LOOK_RIGHT", nullptr}}},
	{0x2BF4911C, {{"ZOOM_AIM", "TAP"}, {nullptr, nullptr}}},
	{0xB59004BF, {{"STANCE_OR_ACTION", nullptr}, {"COMMAND_RING", nullptr}}},
	{0xC2973429, {{"PAUSE", nullptr}, {"PAUSE", nullptr}}},
	{0x5B9E6593, {{"TACTICAL_VIEW", nullptr}, {"TACTICAL_VIEW", nullptr}}},
};

namespace
{
	// The cue types of FMenuPage::PlayEventCue.
	constexpr INT CueActionChoice = 0, CueHighlight = 1;

	// The name tables share one row order: 0 is the type, 1 invert aim, 2 aiming help. The value
	// names count down (row 0 is "Element2"), so they must not be sorted.
	const char* const LabelNames[FControlsPage::Rows] = {"Type", "IA", "AH"};
	const char* const ValueNames[FControlsPage::Rows] = {"Element2", "Element1", "Element"};
	const char* const ArrowNames[FControlsPage::Rows][2] = {{"L0", "R0"}, {"L1", "R1"}, {"L2", "R2"}};
	// Four entries, because the record may hold 2 or 3 even though Change yields just 0 and 1. The
	// bound in Refresh must match this size.
	const char* const TypeKeys[] = {"TYPE_A", "TYPE_B", "TYPE_C", "TYPE_D"};

	// A byte toggled as the page has it: 1 becomes 0, anything else 1.
	BYTE Toggled(BYTE Value)
	{
		return Value == 1 ? 0 : 1;
	}
}

void FControlsPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FOptionsSubPage::Attach(InPage, bInOverlay);
	FindInstances();
	Row = 0;
	if (GMenuManager)
	{
		const FOptionsRecord& Options = GMenuManager->Options;
		ControlType = Options.ControllerType;
		bInvert = Options.bInvertAim;
		bAimHelp = Options.bAimingHelp;
	}
	SetTexts();
	ShowProfileName();
	Refresh();
	// The loaded values count as unchanged, and an arrow still held when the page was last left
	// must not block Up and Down now.
	bChanged = 0;
	bArrowHeld = 0;
}

void FControlsPage::FindInstances()
{
	for (INT Index = 0; Index < Rows; Index++)
	{
		Arrows[Index][0] = Find(ArrowNames[Index][0]);
		Arrows[Index][1] = Find(ArrowNames[Index][1]);
		RowValues[Index] = Find(ValueNames[Index]);
		Cells[Index][0] = Find(LabelNames[Index]);
		// The same instance as RowValues, so FocusRowCells treats label and value as one row while
		// Refresh writes the value's text.
		Cells[Index][1] = RowValues[Index];
	}
}

void FControlsPage::SetTexts()
{
	SetOwnText(Find("T_MainMenu"), "TITLE");
	SetOwnText(Cells[0][0], "TYPE");
	SetOwnText(Cells[1][0], "INVERT_AIM");
	SetOwnText(Cells[2][0], "AIMING_HELP");
	SetLegendTexts(true);
}

void FControlsPage::SetLegend(INT Type)
{
	// Types 2 and 3 have no column in Keys. Returning here keeps the index in range and leaves the
	// legend as it was.
	if (Type != 0 && Type != 1)
		return;
	const DWORD Colour = Type == 0 ? CONTROLS_LEGEND_COLOUR_A : CONTROLS_LEGEND_COLOUR_B;
	for (const FControlsLegendLine& Line : ControlsLegendLines)
	{
		OrvelInstance* Instance = Find(Line.Id);
		if (!Instance)
			continue;
		// Starts empty for each line, and the parts are joined without a separator, so any space
		// between them has to come from the texts.
		std::string Text;
		for (const char* Key : Line.Keys[Type])
			if (Key)
				Text += GetText(PageSection, Key);
		SetInstanceNarrowText(Instance, Text.c_str());
		if (OrvelElement* Element = GetInstanceElement(Instance); Element && Element->Visual)
			Element->Visual->Colour = Colour;
	}
}

void FControlsPage::Refresh()
{
	FocusRowCells(Cells, Rows, Row);
	// A type of 2 shows TYPE_C here, while SetLegend below ignores it.
	if (ControlType >= 0 && ControlType < 4)
		SetOwnText(RowValues[0], TypeKeys[ControlType]);
	SetLegend(ControlType);
	SetCommonText(RowValues[1], bInvert ? "YES" : "NO");
	SetCommonText(RowValues[2], bAimHelp ? "ON" : "OFF");
	PlaceUnderline(Cells[Row][0], Find(MENU_FOCUS_MARKER_ID), 1);
}

INT FControlsPage::KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (const INT Side = ArrowSide(Key); Side >= 0)
		SetFocusLook(Arrows[Row][Side], true), bArrowHeld = 1;
	return 0;
}

void FControlsPage::Accept()
{
	// The manager and the record are both given these applied copies, so the two end up with the
	// same values.
	AppliedType = ControlType;
	bAppliedInvert = bInvert;
	bAppliedAimHelp = bAimHelp;
	GMenuManager->ApplyControlOptions(AppliedType, bAppliedInvert, bAppliedAimHelp);
	FOptionsRecord& Options = GMenuManager->Options;
	Options.ControllerType = AppliedType;
	Options.bInvertAim = bAppliedInvert;
	Options.bAimingHelp = bAppliedAimHelp;
	// Reports whether a value was touched since Attach, not whether it differs: inverting twice
	// still counts as a change.
	MarkOptionsChanged(bChanged != 0);
}

void FControlsPage::Change(INT Side)
{
	PlayEventCue(CueActionChoice);
	SetFocusLook(Arrows[Row][Side], false);
	if (Row == 0)
	{
		// Wraps between 0 and 1: Left from 0 gives -1, then 1; Right from 1 gives 2, then 0. A
		// loaded 2 goes to 1 on Left, and to 3 and then 0 on Right, so it cannot be reached again
		// here.
		ControlType += Side == 0 ? -1 : 1;
		if (ControlType < 0)
			ControlType = 1;
		else if (ControlType > 1)
			ControlType = 0;
	}
	else if (Row == 1)
		bInvert = Toggled(bInvert);
	else
		bAimHelp = Toggled(bAimHelp);
	bChanged = 1;
	bArrowHeld = 0;
}

INT FControlsPage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key || !GMenuManager)
		return 0;
	if (HandleLeaveKey(Key))
	{
		Refresh();
		return 0;
	}
	// Change clears the arrow of the current row, which must be the row lit on the press. Up and
	// Down are therefore ignored while bArrowHeld is set; otherwise the lit arrow would stay lit
	// on the row left behind.
	if (Key->Code == MenuKeyLeft.Code)
		Change(0);
	else if (Key->Code == MenuKeyRight.Code)
		Change(1);
	else if (Key->Code == MenuKeyUp.Code && !bArrowHeld)
	{
		PlayEventCue(CueHighlight);
		Row = Row == 0 ? Rows - 1 : Row - 1;
	}
	else if (Key->Code == MenuKeyDown.Code && !bArrowHeld)
	{
		PlayEventCue(CueHighlight);
		Row = Row >= Rows - 1 ? 0 : Row + 1;
	}
	else if (Key->Code == MenuKeySquare.Code)
	{
		PlayEventCue(CueActionChoice);
		bInvert = 0;
		bAimHelp = 1;
		ControlType = 0;
		bChanged = 1;
	}
	Refresh();
	return 0;
}
