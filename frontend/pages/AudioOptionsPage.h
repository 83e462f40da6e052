#pragma once
#include "frontend/pages/OptionsSubPage.h"

class OrvelInstance;

// The audio options, "P_Audio": the music, dialog and effects levels of
// the record (0 to 5 each), every change heard at once. Left and Right
// step the selected row's level (its arrow shows while the key is down),
// Up and Down move between the rows (wrapping), Square sets all three to
// 3; Cross keeps the levels in the record and Circle sends the record's
// levels back to the sound groups, undoing what was tried. Both return to
// the options page.
class FAudioOptionsPage : public FOptionsSubPage
{
public:
	using FOptionsSubPage::FOptionsSubPage;

	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;

	static constexpr INT Rows = 3;
	INT SelectedRow = 0;
	INT Levels[Rows] = {};
	BYTE bChanged = 0;
	BYTE bKeyHeld = 0;

	// The instances of one row.
	struct FRowInstances
	{
		OrvelInstance* Label = nullptr;
		OrvelInstance* Highlight = nullptr;
		OrvelInstance* DownArrow = nullptr;
		OrvelInstance* UpArrow = nullptr;
		OrvelInstance* Bars[5] = {};
		OrvelInstance* Figures[6] = {};
	};
	FRowInstances RowInstances[Rows];

	void Refresh();

private:
	void FindInstances();
	void SetTexts();
	// Cross keeps the levels in the record; Circle sends the record's back.
	void Accept() override;
	void Cancel() override;
	void Step(INT Delta);
};

// The ids of each row's instances: label, second highlight, down and up
// arrows, bars 1 to 5, level figures 0 to 5.
struct FAudioRowIds
{
	const char* LabelKey;
	DWORD Label;
	DWORD Highlight;
	DWORD DownArrow;
	DWORD UpArrow;
	DWORD Bars[5];
	DWORD Figures[6];
};
extern const FAudioRowIds AudioRowIds[FAudioOptionsPage::Rows];
