#pragma once
#include "frontend/pages/OptionsSubPage.h"

class OrvelInstance;

// The game options, "P_Game": six display options of the record, each ON
// or OFF (crosshair, training messages, hints, subtitles, suppression
// icons, names of allies). Up and Down move between the rows (wrapping,
// skipping the locked ones), Left and Right flip the row, Square turns
// every row on. In a skirmish the training, hint and subtitle rows are
// locked off, at the top difficulty the suppression icons: locked rows
// show OFF and reach the player controller off, but their record fields
// stay. Cross applies them to the local player controller (its crosshair
// byte and option-off bits) and the record; Circle writes nothing. Both
// return to the options page.
class FGameOptionsPage : public FOptionsSubPage
{
public:
	using FOptionsSubPage::FOptionsSubPage;

	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;

	static constexpr INT Rows = 6;
	INT Row = 0;
	BYTE Options[Rows] = {};
	OrvelInstance* Arrows[Rows][2] = {};
	OrvelInstance* Cells[Rows][2] = {};
	BYTE bArrowHeld = 0;
	BYTE bChanged = 0;
	BYTE bAuthentic = 0;

	void SetTexts();
	void Refresh();

private:
	// The options written to the player controller and the record.
	void Accept() override;
	void Move(INT Delta);
};
