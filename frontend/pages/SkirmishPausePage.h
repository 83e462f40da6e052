#pragma once
#include "frontend/pages/MenuPage.h"

class FMessageBoxPage;

// A skirmish's pause menu, one class for "P_SkrPause" (single player) and
// "P_SkrCoopPause" (two consoles, or a partner lost): RESUME, OPTIONS,
// RELOAD (only with a checkpoint of this boot), RESTART and QUIT, each
// confirmed in the message box. It never saves the profile; quitting ends
// the network game first (the engine's "QUIT" tells the other console),
// then shows the cover and travels to the menu map on the fourth tick.
class FSkrPausePage : public FMenuPage
{
public:
	explicit FSkrPausePage(const char* InPageSection) : FMenuPage(InPageSection) {}

	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT OnFocus(OrvelInteractiveInstance* Instance) override;
	INT OnActivate(OrvelInteractiveInstance* Instance) override;
	INT KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT Update(DWORD Milliseconds) override;

	enum EAction
	{
		ACTION_None = 0,
		ACTION_Restart = 1,
		ACTION_Reload = 2,
		ACTION_Quit = 3,
	};

	FMessageBoxPage* MessageBox = nullptr;
	INT PendingAction = ACTION_None;
	DWORD LastPressedId = 0;
	BYTE bInputReady = 0;
	INT LeaveCounter = 0;
	BYTE bQuitRequested = 0;
	BYTE bRestartRequested = 0;

	// With the cue "Back".
	void Resume();
	void PerformAction(INT Action);

private:
	void SetTexts();
	void Ask(const TCHAR* MessageKey);
};

constexpr DWORD SKIRMISH_PAUSE_HIDDEN_ID = 0x7FEF80A8;
