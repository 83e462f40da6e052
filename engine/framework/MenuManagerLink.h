#pragma once
#include "core/base/Types.h"

class AActor;
class ULevel;
class UObject;

// The front end's menu manager as the interaction master reaches it: its
// key operation gets the menu key code of a pressed or released console
// key (UInteractionMaster::MenuKeyNone for keys the menus do not map) and
// answers whether the menus consumed it. The menu manager installs its
// own link once it exists; until then no menu consumes anything.
class FMenuManagerLink
{
public:
	virtual ~FMenuManagerLink() = default;
	// The menu manager's per-frame draw of its pages, after the
	// interactions have drawn.
	virtual void Draw() {}
	virtual bool KeyEvent(INT MenuKey, bool bPressed)
	{
		(void)MenuKey;
		(void)bPressed;
		return false;
	}

	// What the player controller's menu native asks of the front end:
	// opening a page (not as an overlay, popping none), popping the top
	// page of the page stack, and the actor of the menu manager's
	// viewport (the local player's controller).
	virtual void OpenPage(const TCHAR* Name) { (void)Name; }
	virtual void PopPage() {}
	virtual AActor* GetViewportActor() { return nullptr; }
	// The kind of the mission list in play (MISSION_*; 0 without one) and
	// whether a hosted skirmish lost its network partner.
	virtual INT GetMissionKind() { return 0; }
	virtual bool HasLostPartner() { return false; }
	// The co-op state: whether it reports the partner's failure, whether
	// it keeps the continue-failed page from opening, and setting the
	// front end's continue-failed flag.
	virtual bool ReportsPartnerFailure() { return false; }
	virtual bool BarsContinueFailed() { return false; }
	virtual void SetContinueFailed() {}
	// The volume level the menus keep for a sound category.
	virtual INT GetCategoryVolumeLevel(INT Category)
	{
		(void)Category;
		return 0;
	}

	// What the game engine's init and the start-up ask of the front end:
	// whether the menu manager exists and making it; its set-up with the
	// system language, the viewport, the level's info actor, the level and
	// the GUI controller; loading a menu document into a slot (-1: the
	// first free one) and switching to a page; applying the option block,
	// and taking the options record (Size bytes) into the option block and
	// its saved copy after a memory image is restored. Without a menu
	// manager none does anything.
	virtual bool HasManager() { return false; }
	virtual void CreateManager() {}
	virtual void Init(INT Language) { (void)Language; }
	virtual void SetViewport(UObject* Viewport) { (void)Viewport; }
	virtual void SetLevel(AActor* LevelInfo) { (void)LevelInfo; }
	virtual void SetCurrentLevel(ULevel* Level) { (void)Level; }
	virtual void SetGUIController(UObject* Controller) { (void)Controller; }
	virtual void LoadDocument(const TCHAR* Name, INT Slot)
	{
		(void)Name;
		(void)Slot;
	}
	virtual void SwitchToPage(const TCHAR* Page) { (void)Page; }
	virtual void ApplyOptions() {}
	virtual void RestoreOptionsRecord(const BYTE* Record, INT Size)
	{
		(void)Record;
		(void)Size;
	}
	// After a saved game has refilled the level: the menus pick up the
	// level's state again (FMenuManager::RefreshAfterLoad).
	virtual void RefreshAfterLoad() {}
	// Sets one of the four peer-notice bytes (PEER_*) that the front end
	// polls: the other console quits or restarts.
	virtual void SetPeerNotice(INT Notice) { (void)Notice; }
	// What a host's level tells the front end when a logged-in client
	// quits (its client-left byte), and whether the front end plays a
	// network game (its network-game flag; the connection-failure page
	// opens only then). Without a front end, a boot that hosts or joins a
	// game from its command line plays one, as the lobby's reboot into the
	// same command line would.
	virtual void SetClientLeft() {}
	virtual bool IsNetworkGame();

	// What the game engine's tick asks of the front end: the menu
	// runtime's pre-tick and tick; saving the option block to graphics
	// memory before a reboot; unloading a document slot and deleting the
	// manager before a travel makes a new one; and the connection-failed
	// byte that a failed network join sets.
	virtual void PreTick() {}
	virtual void Tick(FLOAT DeltaSeconds) { (void)DeltaSeconds; }
	virtual void SaveStateToVram() {}
	virtual void UnloadDocument(INT Slot) { (void)Slot; }
	virtual void DestroyManager() {}
	virtual void SetConnectionFailed() {}

	static constexpr INT MISSION_MenuMap = 1;
	static constexpr INT MISSION_Story = 2;
	static constexpr INT MISSION_Skirmish = 3;
	static constexpr INT MISSION_NetworkSkirmish = 4;

	static constexpr INT PEER_HostQuit = 0;
	static constexpr INT PEER_HostRestart = 1;
	static constexpr INT PEER_ClientQuit = 2;
	static constexpr INT PEER_ClientRestart = 3;
};

// The menu manager as the engine reaches it; never null.
extern FMenuManagerLink* MenuManagerLink;
// Installs a link; null puts the do-nothing base back.
void SetMenuManagerLink(FMenuManagerLink* Link);

// A network game's lost connection: the front end's "P_CntFailed" page,
// opened at most once (GConnectionFailureShown stays set until a new game
// clears it) and only in a network game. The level tick's own failure
// reports share the flag.
extern BYTE GConnectionFailureShown;
void OpenConnectionFailedPage();
// Opens "P_CntFailed" unless it was shown already (either caller's
// report), setting the shared flag; answers whether it opened. Every
// opening is counted (GConnectionFailurePages, which the state report
// shows).
bool ShowConnectionFailurePage();
extern INT GConnectionFailurePages;
