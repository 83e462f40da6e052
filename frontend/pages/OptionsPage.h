#pragma once
#include "frontend/pages/MemoryStickMonitor.h"
#include "frontend/pages/MenuPage.h"

class FMessageBoxPage;

// The options hub, "P_Options": it leads to the controller, audio and
// game options pages, focuses the one chosen last when shown again, and
// returns to the page it was opened from (GOptionsReturnPage). Leaving
// towards the main menu after options were changed there asks whether to
// save them to the memory stick ("MC_DOCHANGE", and on NO "leave without
// saving?"); the save runs through the profile store under the memory-stick
// monitor, and a saved record is applied, handed to graphics memory and
// kept as the backup copy before the hub returns. Options changed during a
// game are never offered for saving here.
class FOptionsPage : public FMenuPage, private FMemoryStickRoute
{
public:
	explicit FOptionsPage(const char* InPageSection) : FMenuPage(InPageSection) {}

	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	// The focus marker centred under the new item.
	INT OnFocus(OrvelInteractiveInstance* Instance) override;
	INT OnActivate(OrvelInteractiveInstance* Instance) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT Update(DWORD Milliseconds) override;

	// The option page chosen last.
	enum ELastItem
	{
		ITEM_Controls = 0,
		ITEM_Audio = 1,
		ITEM_Game = 2,
	};
	INT LastItem = ITEM_Controls;
	FMessageBoxPage* MessageBox = nullptr;
	// What Cross on a warning does: 0 nothing, 3 save again, 4 delete again.
	INT PendingAnswer = 0;
	// The question the box asks: 1 save the changes, 0 leave without saving.
	BYTE Question = 1;

	// The save of the live record, its short name from the profile name.
	void SaveOptions();

private:
	void SetTexts();
	void AskToSave();
	void OnInterrupted(FMessageBoxPage* Box, INT Answer) override;
	void OnFinished(INT State, INT Status) override;
};

// Set by the skirmish pages for a co-operative game: its pause page is
// "P_SkrCoopPause".
extern INT GSkirmishCoop;

// The page the options hub returns to by GOptionsReturnPage (0 the main
// menu, 1 the story pause, 2 the skirmish pause by the mission kind and
// the co-op flag), or null for none; and the page after a failed save.
const char* OptionsReturnPage();
const char* OptionsFailedSavePage();

constexpr DWORD OPTIONS_AUDIO_ID = 0xD9BC1991;
constexpr DWORD OPTIONS_CONTROLS_ID = 0x039BEE69;
constexpr DWORD OPTIONS_GAME_ID = 0x83199EB2;
