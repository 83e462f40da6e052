#pragma once
#include "frontend/pages/MenuPage.h"

class FMessageBoxPage;

// The boot page, "P_MemoryCard": the first page of every boot into the
// menu map. After a reboot (a command line, or a return page other than
// 0) it opens at once the page the return page names. On a cold start it
// shows the title screen, waits for Start, then loads the newest profile
// from the memory stick through the profile store (the stick's sizes, the
// listing, the load), keeps the loading notice up for more than 3 s of
// the menu clock, takes the record as the options, applies it, saves it
// for the next reboot and goes on to the main menu. Without a usable
// profile it falls back to the default options under the default profile
// name and leads to profile creation, or warns of damaged data or a read
// failure (Cross tries again, Circle creates a profile).
class FMemoryCardPage : public FMenuPage
{
public:
	explicit FMemoryCardPage(const char* InPageSection);

	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT Update(DWORD Milliseconds) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT OnFocus(OrvelInteractiveInstance* Instance) override;
	INT OnActivate(OrvelInteractiveInstance* Instance) override;

	// The memory-stick sequence's states.
	enum EState
	{
		STATE_TitleScreen = -1300,
		STATE_Warning = -500,
		STATE_NoticeOver = -10,
		STATE_NoticeShown = -3,
		STATE_Loaded = -2,
		STATE_StartAccepted = -1,
		STATE_Sizes = 0,
		STATE_Listing = 1,
		STATE_Loading = 2,
	};
	enum EPhase
	{
		PHASE_TitleUnset = 0,
		PHASE_WaitingForStart = 1,
		PHASE_StartAccepted = 2,
		PHASE_DirectRoute = 3,
		// The direct route has been taken (it opens its page once).
		PHASE_Routed = 4,
	};

	INT State = 0;
	FMessageBoxPage* WarningBox = nullptr;
	// The page has nothing to focus: its key releases come through a page
	// listener of its own.
	FPageKeyListener KeyListener{this};
	INT Phase = 0;
	double NoticeStart = 0.0;

private:
	void Step();
	void ShowNotice();
	void ApplyLoadedProfile();
	void FallBack(INT Status);
	void Route();
	void RouteToLobby();
	void OpenNext(const TCHAR* PageId, bool bSound);
	void OpenCreateProfile();
};

// Set whenever the boot page leads to profile creation; the profile pages
// read it. 0 at the module's start.
extern BYTE GCreateProfileFromBoot;

// The loading notice's least time on the menu clock, in microseconds.
constexpr double BOOT_NOTICE_MICROS = 3000000.0;
// The title text's place on the title screen.
constexpr SWORD BOOT_TITLE_X = 82, BOOT_TITLE_Y = 180;
// The menu music's group volume on the title screen, in per cent.
constexpr INT BOOT_TITLE_MUSIC_PERCENT = 80;
