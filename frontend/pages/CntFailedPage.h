#pragma once
#include "frontend/pages/MenuPage.h"

// The connection failure page, "P_CntFailed", opened over a two-console
// game that lost its network (the connection failed to open or was lost,
// the WLAN switch went off, the console went into standby). It names the
// failure and offers one button: Cross takes the player back to the menu
// map on the third update after the key (with the skirmish entry told to
// say the network is off, when it is). The page never closes back to the
// game.
class FCntFailedPage : public FMenuPage
{
public:
	explicit FCntFailedPage(const char* InPageSection) : FMenuPage(InPageSection) {}

	// Does nothing: the base would close the page.
	INT OnActivate(OrvelInteractiveInstance* Instance) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT Update(DWORD Milliseconds) override;

	void SetTexts();
	// The failure's key of "PopMsg" (null for a reason outside the three,
	// which leaves the document's text).
	const TCHAR* ShownMessage() const override;

	// PageSection holds the title's section, "MenuSkrMsg".
	INT DelayFrames = 0;

private:
	// The online module's own tests: the WLAN switch off, or the ad hoc
	// session's last event an error.
	static bool NetworkOff();
};

// The page's instances.
constexpr DWORD CNT_FAILED_TITLE_ID = 0xEAF7576F;
constexpr DWORD CNT_FAILED_MESSAGE_ID = 0x790009E3;
constexpr DWORD CNT_FAILED_BUTTON_ID = 0x25EE45B7;
// The menu map starts once the counter reaches this: the third update
// after the key.
constexpr INT CNT_FAILED_DEPARTURE_COUNT = 4;
// The page selector the menu map boots with when the network is off (the
// skirmish entry then says so).
constexpr INT CNT_FAILED_NETWORK_OFF_QTP = 6;
