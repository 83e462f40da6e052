#pragma once
#include "frontend/pages/MenuPage.h"

// The main menu, "P_MainMenu": single player, multiplayer, options and
// profiles, the profile's name, and the credits on Square. The credits run
// in the page's update after the key: the frame is finished, sound is shut
// down, the movie plays (none when the data comes from the memory stick),
// the drawing state is put back, the menus are drawn once, sound starts
// again with the record's levels and the "menu" music, the volatile memory
// is cycled; on the next update the page opens afresh.
class FMainMenuPage : public FMenuPage
{
public:
	explicit FMainMenuPage(const char* InPageSection) : FMenuPage(InPageSection) {}

	// The texts, the menu input focus, the profile name, the record copied
	// into the manager's backup, the focus on single player.
	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	// The focus bar under the new focus; no cue of its own.
	INT OnFocus(OrvelInteractiveInstance* Instance) override;
	INT OnActivate(OrvelInteractiveInstance* Instance) override;
	INT Update(DWORD Milliseconds) override;

	enum ECreditsState
	{
		CREDITS_None = 0,
		CREDITS_Requested = 1,
		CREDITS_Played = 2,
	};
	INT CreditsState = CREDITS_None;

private:
	void SetTexts();
	void PlayCredits();
};

class UAudioSubsystem;

// The credits movie as the main menu and the mission complete page play
// it: the frame finished, the movie volume from the record, the sound
// shut down, the movie of the data source (none from the memory stick),
// the drawing state put back. Answers the shut-down sound, which the
// caller starts again, or null without one.
UAudioSubsystem* PlayCreditsMovie();

// The main menu's items and focus bar.
constexpr DWORD MAIN_MENU_SINGLE_PLAYER_ID = 0xA79CE948;
constexpr DWORD MAIN_MENU_MULTIPLAYER_ID = 0xC6E6D295;
constexpr DWORD MAIN_MENU_OPTIONS_ID = 0x7FA39292;
constexpr DWORD MAIN_MENU_PROFILES_ID = 0xE642F7B3;
constexpr DWORD MENU_FOCUS_MARKER_ID = 0x87897C97;
// The credits movie of each data source (the player adds ".BIK").
constexpr const char* CREDITS_MOVIE_HOST = "host0:credits";
constexpr const char* CREDITS_MOVIE_DISC = "disc0:/PSP_GAME/USRDIR/SYSTEM/CREDITS";
// The sound groups' volume after the credits: this many per cent a level.
constexpr INT CREDITS_VOLUME_PER_LEVEL = 20;
