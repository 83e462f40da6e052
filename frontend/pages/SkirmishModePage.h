#pragma once
#include "frontend/pages/MenuPage.h"

struct AdhocHostEntry;
class OrvelListElement;

// The skirmish lobby, "P_SkirmishMode" (online module only): the games
// other consoles host on the ad hoc link, rebuilt every frame from the
// session's host table after its poll, each listed by its host's name
// from the advertised description; the selected game's side, mission,
// type, skill, briefing and picture beside the list. Cross joins a free
// game ("?Joined=0"), Square hosts one, Circle leaves with "NET_BACK" for
// 30 frames. The wireless switch turned off or a session error freezes
// the list under "NET_OFF"; a resume from sleep shows "NET_SLEEPMODE";
// Cross then goes back to the entry page.
class FSkirmishModePage : public FMenuPage
{
public:
	explicit FSkirmishModePage(const char* InPageSection) : FMenuPage(InPageSection) {}

	INT OnFocus(OrvelInteractiveInstance*) override { return 1; }
	INT OnActivate(OrvelInteractiveInstance*) override { return 1; }
	INT KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT Update(DWORD Milliseconds) override;

	// The selected game's host entry, or null.
	const AdhocHostEntry* SelectedHost() const;
	// Shows the details a description advertises.
	void ShowHostDescription(const TCHAR* Description);

	OrvelListElement* HostList = nullptr;
	OrvelInstance* SideCaption = nullptr;
	OrvelInstance* TypeCaption = nullptr;
	OrvelInstance* SkillCaption = nullptr;
	OrvelInstance* SpareLines[2] = {};
	OrvelInstance* ModeValue = nullptr;
	OrvelInstance* SkillValue = nullptr;
	OrvelInstance* MissionTitle = nullptr;
	OrvelInstance* Picture = nullptr;
	OrvelInstance* Briefing = nullptr;
	OrvelInstance* DetailFrame = nullptr;
	OrvelInstance* UpArrow = nullptr;
	OrvelInstance* DownArrow = nullptr;
	const TCHAR* LobbySection = "MenuSkrLobby";
	const TCHAR* SharedSection = "MenuSkr";
	BYTE bNetworkLost = 0;
	INT LeaveCountdown = 0;
	// 0 none or the wireless switch off, 1 resumed from sleep.
	INT MessageKind = 0;
	BYTE bScrolling = 0;

	// Frames "NET_BACK" stays after Circle.
	static constexpr INT LeaveFrames = 30;
	// Up to this position a kept selection is selected directly; further
	// down the list is scrolled to it by DOWN presses.
	static constexpr INT DirectSelectMax = 5;

private:
	void SetTexts();
	void HideNetMessage();
	void ShowNetMessage();
	void HideHostDetails();
	void ShowHostDetails();
	void LeaveLobby();
	void RebuildList();
};

constexpr DWORD LOBBY_BRIEFING_ID = 0xD07EB48F;
constexpr DWORD LOBBY_DETAIL_FRAME_ID = 0xD75A9368;
constexpr DWORD LOBBY_HOST_ICON_ID = 0x8AE7635B;
