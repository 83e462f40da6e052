#pragma once
#include "frontend/pages/MenuPage.h"

class APlayerController;
class APlayerReplicationInfo;
class FMessageBoxPage;

// "P_Observe", the overlay of a two-console skirmish while the player's
// soldier is down: it names the situation (spectating, or a field
// promotion) and the spectator controls by the player controller's state
// each tick, and offers to quit with Circle. It does not pause the game,
// takes no menu focus and consumes no key, so the spectator controls keep
// working; it shows only from its 25th tick on. While it is open the
// level's listener follows the camera.
class FObservePage : public FMenuPage
{
public:
	explicit FObservePage(const char* InPageSection);

	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT OnFocus(OrvelInteractiveInstance*) override { return 1; }
	INT OnActivate(OrvelInteractiveInstance*) override { return 1; }
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT Update(DWORD Milliseconds) override;
	// Clears the listener flag; the page stays on the stack.
	void OnClosed() override;

	INT TickCount = 0;
	INT LeaveCounter = 0;
	// The text keys last shown (UpdateTexts).
	const TCHAR* ShownTitle = nullptr;
	const TCHAR* ShownNext = nullptr;
	const TCHAR* ShownCamera = nullptr;
	FMessageBoxPage* MessageBox = nullptr;
	APlayerController* Controller = nullptr;
	APlayerReplicationInfo* PlayerInfo = nullptr;

	void UpdateTexts();

private:
	FPageKeyListener KeyListener{this};
};

// The page shows from this tick on; the host's spectating is reported from
// HOST_SPECTATED_TICK on.
constexpr INT OBSERVE_SHOW_TICK = 25;
constexpr INT OBSERVE_HOST_SPECTATED_TICK = 11;
constexpr DWORD OBSERVE_HINT_NEXT_ID = 0x9DC27A16;
constexpr DWORD OBSERVE_HINT_CAMERA_ID = 0xA4A5CB4D;
