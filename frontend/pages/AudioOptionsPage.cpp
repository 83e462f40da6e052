/*
 * Lets the player try three volume levels by ear before keeping them. The page works on its own
 * copy, Levels, taken from the record on attach; changes go to the sound groups at once but reach
 * the record only through Accept. Key down shows an arrow, and key up does the step and redraws.
 * The row order music, dialog, effects is shared by AudioRowIds, Levels, RecordLevels and Accept,
 * so it must change in all of them together.
 */
#include "frontend/pages/AudioOptionsPage.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/MainMenuPage.h"
#include "frontend/pages/PageInstances.h"
#include "ui/base/Listener.h"

// Row 2's second highlight is row 1's instance, as the document has it.
const FAudioRowIds AudioRowIds[FAudioOptionsPage::Rows] = {
	{"MUSICVOLUME", 0x8EFD67A5, 0x59D781C7, 0x385A9485, 0x2AD170EA, {0xCCC0C827, 0xBBC7F8B1, 0x22CEA90B, 0x55C9999D, 0xCBAD0C3E},
		{0xC77CB83B, 0xB07B88AD, 0x2972D917, 0x5E75E981, 0xC0117C22, 0xB7164CB4}},
	{"DIALOGVOLUME", 0x25EE45B7, 0x2ED0B151, 0x4F5DA413, 0x5DD6407C, {0xD5DBF966, 0xA2DCC9F0, 0x3BD5984A, 0x4CD2A8DC, 0xD2B63D7F},
		{0xDE67897A, 0xA960B9EC, 0x3069E856, 0x476ED8C0, 0xD90A4D63, 0xAE0D7DF5}},
	{"EFFECTSVOLUME", 0xBCE7140D, 0x2ED0B151, 0xD654F5A9, 0xC4DF11C6, {0xFEF6AAA5, 0x89F19A33, 0x10F8CB89, 0x67FFFB1F, 0xF99B6EBC},
		{0xF54ADAB9, 0x824DEA2F, 0x1B44BB95, 0x6C438B03, 0xF2271EA0, 0x85202E36}},
};

namespace
{
	// The cue types of FMenuPage::PlayEventCue.
	constexpr INT CueActionChoice = 0, CueHighlight = 1;

	void RecordLevels(INT Levels[3])
	{
		const FOptionsRecord& Options = GMenuManager->Options;
		Levels[0] = Options.MusicVolume;
		Levels[1] = Options.DialogVolume;
		Levels[2] = Options.EffectsVolume;
	}
}

void FAudioOptionsPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FOptionsSubPage::Attach(InPage, bInOverlay);
	FindInstances();
	// The row and levels are set before Refresh, which draws from both, and FindInstances comes
	// before SetTexts, which writes to the labels it found.
	SelectedRow = 0;
	if (GMenuManager)
		RecordLevels(Levels);
	SetTexts();
	Refresh();
	bChanged = 0;
	bKeyHeld = 0;
	// Refresh does not touch the arrows, so they are hidden here; later KeyDown shows one and Step
	// hides it.
	for (const FRowInstances& Row : RowInstances)
	{
		ShowInstance(Row.DownArrow, false);
		ShowInstance(Row.UpArrow, false);
	}
}

void FAudioOptionsPage::FindInstances()
{
	for (INT Row = 0; Row < Rows; Row++)
	{
		const FAudioRowIds& Ids = AudioRowIds[Row];
		FRowInstances& Found = RowInstances[Row];
		Found.Label = Find(Ids.Label);
		Found.Highlight = Find(Ids.Highlight);
		Found.DownArrow = Find(Ids.DownArrow);
		Found.UpArrow = Find(Ids.UpArrow);
		for (INT Bar = 0; Bar < 5; Bar++)
			Found.Bars[Bar] = Find(Ids.Bars[Bar]);
		for (INT Figure = 0; Figure < 6; Figure++)
			Found.Figures[Figure] = Find(Ids.Figures[Figure]);
	}
}

void FAudioOptionsPage::SetTexts()
{
	SetOwnText(Find("T_MainMenu"), "TITLE");
	for (INT Row = 0; Row < Rows; Row++)
		SetOwnText(RowInstances[Row].Label, AudioRowIds[Row].LabelKey);
	SetLegendTexts(false);
}

void FAudioOptionsPage::Refresh()
{
	// All looks are cleared before any is set. Rows 1 and 2 share one highlight instance, so
	// clearing and setting row by row would let row 2 wipe the highlight of a selected row 1.
	for (const FRowInstances& Row : RowInstances)
	{
		SetFocusLook(Row.Label, false);
		SetFocusLook(Row.Highlight, false);
	}
	for (const FRowInstances& Row : RowInstances)
	{
		for (OrvelInstance* Bar : Row.Bars)
			SetFocusLook(Bar, false), ShowInstance(Bar, false);
		for (OrvelInstance* Figure : Row.Figures)
			SetFocusLook(Figure, false), ShowInstance(Figure, false);
	}
	const FRowInstances& Selected = RowInstances[SelectedRow];
	SetFocusLook(Selected.Label, true);
	SetFocusLook(Selected.Highlight, true);
	for (INT Row = 0; Row < Rows; Row++)
	{
		// A level outside 0 to 5 is drawn as 0, because it indexes the five bars and six figures.
		// Level 3 shows bars 0 to 2 and figure 3.
		const INT Level = IsVolumeLevel(Levels[Row]) ? Levels[Row] : 0;
		for (INT Bar = 0; Bar < Level; Bar++)
			ShowInstance(RowInstances[Row].Bars[Bar], true);
		ShowInstance(RowInstances[Row].Figures[Level], true);
	}
	const INT Level = IsVolumeLevel(Levels[SelectedRow]) ? Levels[SelectedRow] : 0;
	for (INT Bar = 0; Bar < Level; Bar++)
		SetFocusLook(Selected.Bars[Bar], true);
	SetFocusLook(Selected.Figures[Level], true);
	PlaceUnderline(Selected.Label, Find(MENU_FOCUS_MARKER_ID), 1);
}

INT FAudioOptionsPage::KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key)
		return 0;
	const FRowInstances& Row = RowInstances[SelectedRow];
	const INT Level = Levels[SelectedRow];
	if (Key->Code == MenuKeyLeft.Code)
	{
		// No arrow appears at the end of the range, but the key still counts as held, which keeps
		// Up and Down from changing the row before Step runs on it.
		if (Level > 0)
			SetFocusLook(Row.DownArrow, true), ShowInstance(Row.DownArrow, true);
		bKeyHeld = 1;
	}
	else if (Key->Code == MenuKeyRight.Code)
	{
		if (Level < OPTIONS_MAX_VOLUME_LEVEL)
			SetFocusLook(Row.UpArrow, true), ShowInstance(Row.UpArrow, true);
		bKeyHeld = 1;
	}
	return 0;
}

void FAudioOptionsPage::Step(INT Delta)
{
	const FRowInstances& Row = RowInstances[SelectedRow];
	INT& Level = Levels[SelectedRow];
	// At a limit the level, the arrow and bChanged stay as they are, yet the key is released, the
	// levels are sent and the cue plays. Stepping up from 4 gives 5; another step up leaves 5.
	if (Delta < 0 ? Level > 0 : Level < OPTIONS_MAX_VOLUME_LEVEL)
	{
		Level += Delta;
		OrvelInstance* Arrow = Delta < 0 ? Row.DownArrow : Row.UpArrow;
		SetFocusLook(Arrow, false);
		ShowInstance(Arrow, false);
		// Records that a step was made, not that the levels differ from the record: one step up
		// and one down still leave it set.
		bChanged = 1;
	}
	bKeyHeld = 0;
	SendVolumeLevels(Levels);
	PlayEventCue(CueActionChoice);
}

void FAudioOptionsPage::Accept()
{
	FOptionsRecord& Options = GMenuManager->Options;
	Options.MusicVolume = Levels[0];
	Options.DialogVolume = Levels[1];
	Options.EffectsVolume = Levels[2];
	SendVolumeLevels(Levels);
	MarkOptionsChanged(bChanged != 0);
}

void FAudioOptionsPage::Cancel()
{
	// Levels is reloaded as well as sent, so the page's copy agrees with the record again.
	RecordLevels(Levels);
	SendVolumeLevels(Levels);
}

INT FAudioOptionsPage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	// Step and the row changes need no manager, but Accept and RecordLevels use it without a test
	// of their own, so a missing one must end here.
	if (!Key || !GMenuManager)
		return 0;
	if (HandleLeaveKey(Key))
	{
		Refresh();
		return 0;
	}
	if (Key->Code == MenuKeyLeft.Code)
		Step(-1);
	else if (Key->Code == MenuKeyRight.Code)
		Step(1);
	else if (Key->Code == MenuKeyUp.Code && !bKeyHeld)
	{
		PlayEventCue(CueHighlight);
		// Wraps at both ends: Up from row 0 selects row 2, and Down from row 2 selects row 0.
		SelectedRow = SelectedRow == 0 ? Rows - 1 : SelectedRow - 1;
	}
	else if (Key->Code == MenuKeyDown.Code && !bKeyHeld)
	{
		PlayEventCue(CueHighlight);
		SelectedRow = SelectedRow == Rows - 1 ? 0 : SelectedRow + 1;
	}
	else if (Key->Code == MenuKeySquare.Code)
	{
		for (INT& Level : Levels)
			Level = OPTIONS_DEFAULT_VOLUME_LEVEL;
		bChanged = 1;
		SendVolumeLevels(Levels);
		PlayEventCue(CueActionChoice);
	}
	Refresh();
	return 0;
}
