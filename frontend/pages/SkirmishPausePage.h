#pragma once
#include "frontend/pages/PauseMenuPage.h"

// A skirmish's pause menu, one class for "P_SkrPause" (single player) and
// "P_SkrCoopPause" (two consoles, or a partner lost): RESUME, OPTIONS,
// RELOAD (only with a checkpoint of this boot), RESTART and QUIT, each
// confirmed in the message box. It never saves the profile; quitting ends
// the network game first (the engine's "QUIT" tells the other console),
// then shows the cover and travels to the menu map on the fourth tick.
class FSkrPausePage : public FPauseMenuPage
{
public:
	explicit FSkrPausePage(const char* InPageSection) : FPauseMenuPage(InPageSection) {}

	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT Update(DWORD Milliseconds) override;

	// With the cue "Back".
	void Resume();
	void PerformAction(INT Action);

private:
	void SetTexts();
};

constexpr DWORD SKIRMISH_PAUSE_HIDDEN_ID = 0x7FEF80A8;
