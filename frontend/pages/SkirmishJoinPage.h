#pragma once
#include "frontend/pages/MenuPage.h"

// The page of id 0xAE7F1FC7 (online module only, no section of its own):
// a console that asked a host to let it join waits here for the host's
// start, then saves the options record to graphics memory and restarts as
// the host's client ("<host address>/<map>.jexmap?Name=Client", the
// client's module switch). The map comes from the host's advertisement
// only when the mission list names it as a skirmish map; else the start
// does nothing. Circle's press goes back to browsing and to the lobby,
// without a sound. No page of the front end opens it; a screen of that id
// would be driven by it.
class FSkirmishJoinPage : public FMenuPage
{
public:
	explicit FSkirmishJoinPage(const char* InPageSection);

	// Hands the page's keys to this object while nothing has the focus.
	void Attach(OrvelPage* InPage, bool bInOverlay) override;

	INT OnFocus(OrvelInteractiveInstance*) override { return 1; }
	INT OnActivate(OrvelInteractiveInstance*) override { return 1; }
	INT KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT Update(DWORD Milliseconds) override;

private:
	void CancelJoin();
	FPageKeyListener KeyListener{this};
};

constexpr DWORD SKIRMISH_JOIN_PAGE_ID = 0xAE7F1FC7;
