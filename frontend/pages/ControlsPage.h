#pragma once
#include "frontend/pages/OptionsSubPage.h"

class OrvelInstance;

// The controller options, "P_Controls": the control type (A or B; a
// record's C or D is shown and kept until changed), invert aim and aiming
// help, with a legend of what each button does for types A and B. Left
// and Right change the row's value, Up and Down move between the rows
// (wrapping), Square restores type A, no inversion, aiming help on. Cross
// applies them to the local player controller (key group, inverted look,
// its "SetAimingHelp" event) and the record; Circle applies nothing. Both
// return to the options page.
class FControlsPage : public FOptionsSubPage
{
public:
	using FOptionsSubPage::FOptionsSubPage;

	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;

	static constexpr INT Rows = 3;
	INT Row = 0;
	INT ControlType = 0;
	INT AppliedType = 0;
	BYTE bInvert = 0;
	BYTE bAimHelp = 0;
	BYTE bAppliedInvert = 1;
	BYTE bAppliedAimHelp = 1;
	OrvelInstance* Arrows[Rows][2] = {};
	OrvelInstance* RowValues[Rows] = {};
	OrvelInstance* Cells[Rows][2] = {};
	BYTE bArrowHeld = 0;
	BYTE bChanged = 0;

	void SetTexts();
	void SetLegend(INT Type);
	void Refresh();

private:
	void FindInstances();
	// The values applied to the player controller and the record.
	void Accept() override;
	void Change(INT Side);
};

// One legend line: its id and its texts for types A and B (keys of the
// page's section; a second key is joined to the first, no key clears the
// line).
struct FControlsLegendLine
{
	DWORD Id;
	const char* Keys[2][2];
};
constexpr INT CONTROLS_LEGEND_LINES = 17;
extern const FControlsLegendLine ControlsLegendLines[CONTROLS_LEGEND_LINES];
// The legend's colours for types A and B (ARGB).
constexpr DWORD CONTROLS_LEGEND_COLOUR_A = 0xFFFFFFFF;
constexpr DWORD CONTROLS_LEGEND_COLOUR_B = 0xFFDCC896;
