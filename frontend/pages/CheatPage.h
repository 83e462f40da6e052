#pragma once
#include "frontend/pages/MenuPage.h"

// The pause menu's cheat switches, "P_Cheat": eight rows switched on and
// off with left and right, sent as console commands through the viewport
// when Cross confirms them (the last row, "win the mission", closes the
// menus and ends the mission instead of going back to "P_Pause"); Circle
// goes back without sending. The confirmed switches stay in the page
// object until the page registry is built again.
class FCheatPage : public FMenuPage
{
public:
	explicit FCheatPage(const char* InPageSection);

	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT OnFocus(OrvelInteractiveInstance*) override { return 1; }
	INT OnActivate(OrvelInteractiveInstance*) override { return 1; }
	INT KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;

	static constexpr INT RowCount = 8;
	INT SelectedRow = 0;
	BYTE Toggles[RowCount] = {};
	BYTE AppliedToggles[RowCount] = {};

private:
	// The instances of one row: its label, its value text, its arrows.
	struct FRowInstances
	{
		OrvelInstance* Label = nullptr;
		OrvelInstance* Value = nullptr;
		OrvelInstance* Left = nullptr;
		OrvelInstance* Right = nullptr;
	};
	FRowInstances Rows[RowCount];
	FPageKeyListener KeyListener{this};

	void SetTexts();
	void Refresh();
	void SendCommands();
	void Flip(OrvelInstance* Arrow);
};
