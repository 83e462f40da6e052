#pragma once
#include "frontend/pages/MenuPage.h"

// The skirmish entry, "P_Skirmish": a skirmish alone or over the ad hoc
// link, or back to the main menu. Online play starts the ad hoc session,
// runs the network dialog for the group "QORLOBBY", opens the lobby socket
// and the lobby; the offline module's online choice only opens the lobby
// page's screen. Opened after a network game (return page 6) it shows
// "NET_BACK" for 80 frames, after a restart that a sleep forced (7)
// "NET_SLEEPMODE" until Cross. While it is open a resume reloads without
// the loading pictures.
class FSkirmishPage : public FMenuPage
{
public:
	explicit FSkirmishPage(const char* InPageSection) : FMenuPage(InPageSection) {}

	// The bar under the chosen choice; no cue of its own.
	INT OnFocus(OrvelInteractiveInstance* Instance) override;
	INT OnActivate(OrvelInteractiveInstance* Instance) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT Update(DWORD Milliseconds) override;

	// 0, or the frames since "NET_BACK" appeared plus 1.
	INT MessageTimer = 0;
	// Set while "NET_SLEEPMODE" waits for Cross.
	BYTE bSleepMessage = 0;

	// Frames the "NET_BACK" message stays.
	static constexpr INT NetBackFrames = 80;

private:
	void SetTexts();
	void HideNetMessage();
	void HideMessageParts(bool bWithConfirm);
	void ShowNetMessage(const char* Key, bool bWithConfirm);
	void PlayOnline();
};

constexpr DWORD SKIRMISH_SOLO_ID = 0x5CC707A4;
constexpr DWORD SKIRMISH_ONLINE_ID = 0x160515F5;
