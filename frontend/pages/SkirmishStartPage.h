#pragma once
#include "frontend/pages/MenuPage.h"

class OrvelInstance;

// The start page of a freshly booted skirmish map, "P_SkirmishStart": it
// holds the map paused (the engine opened it with the player's "APause")
// until the game starts. Alone, Cross starts it at once. On two consoles
// the host waits for the client's ready answer (the level info's
// "IsClientReady", asked every eighth engine frame), offers START 30 ticks
// after it and starts both games 20 ticks after its Cross; the client
// starts when the host's game has begun (the game replication info's
// "bMatchHasBegun") and may ask to quit with Circle. Meanwhile the page
// watches the wireless switch, the ad hoc link, the menu manager's
// connection marks, the partner's silence past engine frame 600 and a
// return from standby, and replaces its screen by a message whose OK
// leaves for the title menu. The offline module keeps the alone start:
// its tick only fills the texts.
class FSkirmishStartPage : public FMenuPage
{
public:
	explicit FSkirmishStartPage(const char* InPageSection) : FMenuPage(InPageSection) {}

	// Reports handled and does nothing (the base would close the page):
	// the key handler starts the game.
	INT OnActivate(OrvelInteractiveInstance* Instance) override;
	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	// Every press is consumed and does nothing.
	INT KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	// The base's watch of the opening, then the page's own tick.
	INT Update(DWORD Milliseconds) override;

	void BindTexts();
	// The message Key of "PopMsg" over the start layout, "Element1" its OK.
	void ShowNetError(const char* Key);
	// The error panel's text while it shows a message, and that message's
	// key of "PopMsg" (null while none shows).
	OrvelInstance* MessageInstance() const override;
	const char* MessageKey() const { return ShownKey; }

	bool bClientReady = false;
	bool bIsHost = false;
	bool bServerLost = false;
	bool bClientLost = false;
	bool bErrorShown = false;
	bool bNetworkOff = false;
	bool bTextsSet = false;
	INT StartCountdown = 0;
	INT ReadyCounter = 0;
	INT LeaveCounter = 0;
	INT SleepShown = 0;
	bool bQuitConfirmation = false;

private:
	enum ELayout
	{
		LAYOUT_Start,
		LAYOUT_Client,
		LAYOUT_ClientQuit,
	};
	void ApplyLayout(ELayout Layout);
	// Moves the layout's four elements to its places.
	void PlaceLayout();
	ELayout CurrentLayout = LAYOUT_Start;
	// The panel with the message Key of "PopMsg" (null hides it).
	void ShowErrorPanel(const char* Key);
	const char* ShownKey = nullptr;
	// The two ways the game begins: the host's (its countdown done, or
	// alone at Cross) closes the page; the client's pops every page and
	// takes the options record. Both lift the pause, send the level info
	// "StartSkirmishGame" and, online, seal the package loaders.
	void StartGame(bool bAsClient);
	void AskClientReady();
	void WatchHost();
	bool WatchNetwork();
	OrvelInstance* Find(const char* Name) const;

	FPageKeyListener KeyListener{this};
};

// The page's message text and its backdrop.
constexpr DWORD SKIRMISH_START_ERROR_TEXT_ID = 0x9070AC27;
constexpr DWORD SKIRMISH_START_ERROR_BACK_ID = 0x222F1261;
// The host's START comes this many ticks after the client's first ready
// answer (the counter starts at 1), the game this many after its Cross.
constexpr INT SKIRMISH_START_READY_TICKS = 31;
constexpr INT SKIRMISH_START_COUNTDOWN_TICKS = 21;
// Past this engine frame a silent partner counts as lost.
constexpr INT SKIRMISH_START_PARTNER_FRAMES = 600;
