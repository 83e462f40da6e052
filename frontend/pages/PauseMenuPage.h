#pragma once
#include "frontend/pages/MenuPage.h"

class FMessageBoxPage;

// What the story and skirmish pauses share: the page acts on key releases
// only after a key press reached it (so the release of the START that
// opened it does nothing), RELOAD is skipped in the direction of travel
// without a saved checkpoint, the confirmations open the YES/NO box, and a
// confirmed restart or quit shows the cover "BG_00" and travels on the
// fourth tick, its keys doing nothing meanwhile (the end of a save gives
// the controller its keys back before the count, and a key let go while
// the menu had them must not resume the mission it leaves).
class FPauseMenuPage : public FMenuPage
{
public:
	using FMenuPage::FMenuPage;

	INT OnFocus(OrvelInteractiveInstance* Instance) override;
	INT OnActivate(OrvelInteractiveInstance*) override { return 1; }
	// Remembers the instance and readies the keys; not consumed.
	INT KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;

	enum EAction
	{
		ACTION_None = 0,
		ACTION_Restart = 1,
		ACTION_Reload = 2,
		ACTION_Quit = 3,
	};

	// The box opened last and the action it confirms, kept across
	// showings.
	FMessageBoxPage* MessageBox = nullptr;
	INT PendingAction = ACTION_None;
	// The id of the instance the last key press reached.
	DWORD LastPressedId = 0;
	BYTE bInputReady = 0;
	INT LeaveCounter = 0;
	BYTE bQuitRequested = 0;
	BYTE bRestartRequested = 0;

protected:
	// Whether a key release acts: a press reached the page and no leave
	// is under way.
	bool KeysReady() const { return bInputReady && LeaveCounter <= 0; }
	// The binding both pauses share: the title, legends and the cheat
	// legend's text from the page's section, the menu focus on the
	// viewport's controller, the focus on the resume item, the element
	// HiddenId, "T_Host" and the cover hidden, the keys not ready, no
	// leave under way.
	void BindPause(DWORD ResumeId, DWORD HiddenId);
	// The YES/NO box "CONFIRM" with MessageKey of the pop-up texts.
	void AskToConfirm(const TCHAR* MessageKey);
	// A restart or quit under way: one tick of its count (true while it
	// runs).
	bool TickLeave();
};
