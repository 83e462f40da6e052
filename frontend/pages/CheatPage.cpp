/*
 * Offers a list of switches and turns them into console commands on confirmation. Toggles holds
 * what the player is editing and AppliedToggles what was last confirmed; Attach copies the second
 * into the first, and Cross sends the commands and copies back. Circle leaves without copying, so
 * unconfirmed edits are gone at the next Attach. CheatRows and Rows share one index, which the Row
 * constants also use, so reordering the table means changing those constants too.
 */
#include "frontend/pages/CheatPage.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/MainMenuPage.h"
#include "frontend/pages/PageInstances.h"
#include "core/base/OutputDevice.h"
#include "engine/game_engine/Viewport.h"
#include "ui/base/Listener.h"
#include "ui/base/Allocator.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

#include <cstdio>

namespace
{
	constexpr INT CueActionChoice = 0, CueHighlight = 1, CueForward = 2, CueBack = 3;

	// One switch: its label's key, its four instances, and what confirming
	// sends when it is on and when it is off (null: nothing).
	struct FCheatRow
	{
		const char* LabelKey;
		DWORD Label, Value, Left, Right;
		const char* On;
		const char* Off;
	};
	// The first three send their value, 1 or -1; the last is sent apart.
	constexpr INT RowGod = 0, RowGodUsa = 1, RowGodAll = 2, RowWin = 7;
	const FCheatRow CheatRows[FCheatPage::RowCount] = {
		{"GOD", 0x25EE45B7, 0x4898B27E, 0xBB8AD014, 0xD6FC27DD, "god %i", "god %i"},
		{"GOD_USA", 0xBCE7140D, 0x3F9F82E8, 0xCC8DE082, 0x4FF57667, "godUSA %i", "godUSA %i"},
		{"GOD_ALL", 0xCBE0249B, 0xAF209F79, 0x5C32FD13, 0x38F246F1, "godAll %i", "godAll %i"},
		{"ALL_AMMO", 0x5584B138, 0xD827AFEF, 0x2B35CD85, 0xA696D352, "allammo", nullptr},
		{"GHOST", 0x228381AE, 0x8AD64488, 0xA1FB174B, 0xD191E3C4, "ghost", "walk"},
		{"FPS", 0xFABCB007, 0xE4CA455F, 0x840DCCBA, 0x94A0B1D0, "Stat FPSON", "Stat FPSOFF"},
		{"MEMORY", 0x63B5E1BD, 0x0AC42473, 0xF30AFC2C, 0xE3A78146, "Stat MEMON", "Stat MEMOFF"},
		{"WIN_MISSION", 0x14B2D12B, 0x7DC314E5, 0x93CD75C9, 0x7AAED0FC, nullptr, nullptr},
	};
	constexpr DWORD CheatTitleId = 0x8EFD67A5, CheatSelectId = 0x9C4FF55E, CheatBackId = 0x7026024D;

	// Through the viewport's command chain, with the engine's log.
	void SendCheatCommand(const TCHAR* Command)
	{
		// Exec takes the log by reference, so GlobalLog is tested along with the manager and the
		// viewport; if one is null the command is dropped.
		if (GMenuManager && GMenuManager->Viewport && GlobalLog)
			GMenuManager->Viewport->Exec(Command, *GlobalLog);
	}
}

FCheatPage::FCheatPage(const char* InPageSection) : FMenuPage(InPageSection) {}

void FCheatPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	KeyListener.ListenTo(Page);
	// The instances are found before SetTexts and Refresh, which both write through Rows.
	for (INT i = 0; i < RowCount; i++)
		Rows[i] = {FindPageInstance(Page, CheatRows[i].Label), FindPageInstance(Page, CheatRows[i].Value),
			FindPageInstance(Page, CheatRows[i].Left), FindPageInstance(Page, CheatRows[i].Right)};
	SelectedRow = 0;
	for (INT i = 0; i < RowCount; i++)
		Toggles[i] = AppliedToggles[i];
	SetTexts();
	Refresh();
}

void FCheatPage::SetTexts()
{
	SetInstanceNarrowText(FindPageInstance(Page, CheatTitleId), GetText(PageSection, "TITLE"));
	for (INT i = 0; i < RowCount; i++)
		SetInstanceNarrowText(Rows[i].Label, GetText(PageSection, CheatRows[i].LabelKey));
	SetInstanceNarrowText(FindPageInstance(Page, CheatSelectId), GetText(CommonSection, "SELECT"));
	SetInstanceNarrowText(FindPageInstance(Page, CheatBackId), GetText(CommonSection, "BACK"));
}

void FCheatPage::Refresh()
{
	// Every row loses the focus look before the selected one gets it, since the previously
	// selected row is not remembered.
	for (INT i = 0; i < RowCount; i++)
	{
		SetFocusLook(Rows[i].Label, false);
		SetFocusLook(Rows[i].Value, false);
	}
	SetFocusLook(Rows[SelectedRow].Label, true);
	SetFocusLook(Rows[SelectedRow].Value, true);
	// The document's rows are plain texts: the highlight marks the row.
	PlaceUnderline(Rows[SelectedRow].Label, FindPageInstance(Page, MENU_FOCUS_MARKER_ID), 1);
	for (INT i = 0; i < RowCount; i++)
		SetInstanceNarrowText(Rows[i].Value, Toggles[i] ? "On" : "Off");
}

INT FCheatPage::KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (Key && Key->Code == MenuKeyLeft.Code)
		SetFocusLook(Rows[SelectedRow].Left, true);
	else if (Key && Key->Code == MenuKeyRight.Code)
		SetFocusLook(Rows[SelectedRow].Right, true);
	return 0;
}

void FCheatPage::SendCommands()
{
	TCHAR Command[32];
	// Each confirmation sends the state of all these rows, not just those that changed, so a
	// switch that was already off sends its off command again.
	for (INT i = 0; i < RowWin; i++)
	{
		const char* Format = Toggles[i] ? CheatRows[i].On : CheatRows[i].Off;
		// Some switches have nothing to send in one state: "allammo" goes out when its row is on,
		// and off sends no command.
		if (!Format)
			continue;
		// These rows use one format for both states: "godAll %i" becomes "godAll 1" when on and
		// "godAll -1" when off. The other rows are copied through "%s", so their text is not read
		// as a format.
		if (i == RowGod || i == RowGodUsa || i == RowGodAll)
			std::snprintf(Command, sizeof(Command), Format, Toggles[i] ? 1 : -1);
		else
			std::snprintf(Command, sizeof(Command), "%s", Format);
		SendCheatCommand(Command);
	}
}

void FCheatPage::Flip(OrvelInstance* Arrow)
{
	PlayEventCue(CueActionChoice);
	// With two states, Left and Right do the same thing; they differ only in which arrow was lit.
	// A value other than 1 becomes 1.
	Toggles[SelectedRow] = Toggles[SelectedRow] == 1 ? 0 : 1;
	// Refresh leaves the arrows alone, so the look KeyDown gave is taken off here.
	SetFocusLook(Arrow, false);
}

INT FCheatPage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key || !GMenuManager)
		return 0;
	if (Key->Code == MenuKeyCross.Code)
	{
		PlayEventCue(CueForward);
		SendCommands();
		// Copied before either way out below, so the next Attach shows what was confirmed.
		for (INT i = 0; i < RowCount; i++)
			AppliedToggles[i] = Toggles[i];
		if (Toggles[RowWin])
		{
			// The menu pages are closed before the command is sent, and the early return skips
			// both the pause page and the final Refresh.
			PopAllMenuPages();
			SendCheatCommand("DisplayMissionFinished true");
			return 0;
		}
		GMenuManager->OpenPage("P_Pause", false, false);
	}
	else if (Key->Code == MenuKeyCircle.Code)
	{
		PlayEventCue(CueBack);
		GMenuManager->OpenPage("P_Pause", false, false);
	}
	else if (Key->Code == MenuKeyLeft.Code)
		Flip(Rows[SelectedRow].Left);
	else if (Key->Code == MenuKeyRight.Code)
		Flip(Rows[SelectedRow].Right);
	else if (Key->Code == MenuKeyUp.Code)
	{
		PlayEventCue(CueHighlight);
		// RowCount is added first because % on a negative number gives a negative result in C++;
		// from row 0 this gives the last row.
		SelectedRow = (SelectedRow + RowCount - 1) % RowCount;
	}
	else if (Key->Code == MenuKeyDown.Code)
	{
		PlayEventCue(CueHighlight);
		SelectedRow = (SelectedRow + 1) % RowCount;
	}
	else if (Key->Code == MenuKeySquare.Code)
	{
		PlayEventCue(CueActionChoice);
		// Only the edited copy is cleared; the off commands go out when Cross confirms.
		for (BYTE& Toggle : Toggles)
			Toggle = 0;
	}
	Refresh();
	return 0;
}
