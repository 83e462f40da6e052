/*
 * Runs the main menu and the credits reached from it. Attach sets texts and focus and copies the
 * current record into SavedOptions; KeyUp opens the page of the chosen item or, on Square, only
 * records a request. Update acts on that request, so the long movie sequence runs from the tick
 * and not inside the key handler. CreditsState goes from requested to played and back to none over
 * two updates, the second reopening the page. PlayCreditsMovie leaves the sound shut down for its
 * caller to restart.
 */
#include "frontend/pages/MainMenuPage.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/pages/StoryFlow.h"
#include "core/files/DevicePaths.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/game_engine/MissionEndLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "ui/base/Listener.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"

namespace
{
	// The cue types of FMenuPage::PlayEventCue.
	constexpr INT CueActionChoice = 0, CueHighlight = 1, CueForward = 2;

	// Null without a manager or a level, which PlayCreditsMovie treats as no sound to shut down.
	UAudioSubsystem* MenuAudio()
	{
		return GMenuManager && GMenuManager->Level ? EngineAudio(GMenuManager->Level->Engine) : nullptr;
	}
}

void FMainMenuPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	CreditsState = CREDITS_None;
	SetTexts();
	if (GMenuManager && GMenuManager->Viewport && GMenuManager->Viewport->Actor)
		GMenuManager->Viewport->Actor->SetMenuInputFocus();
	if (GMenuManager)
	{
		SetInstanceNarrowText(FindPageInstance(Page, "T_PROFILENAME"), GMenuManager->Options.ProfileName);
		GMenuManager->SavedOptions = GMenuManager->Options;
	}
	if (Page)
		Page->SetFocus(FindPageInstance(Page, MAIN_MENU_SINGLE_PLAYER_ID));
}

void FMainMenuPage::SetTexts()
{
	const struct
	{
		DWORD Id;
		const char* Key;
	} Items[] = {{MAIN_MENU_SINGLE_PLAYER_ID, "SINGLEPLAYER"}, {MAIN_MENU_MULTIPLAYER_ID, "MULTIPLAYER"},
		{MAIN_MENU_OPTIONS_ID, "OPTIONS"}, {MAIN_MENU_PROFILES_ID, "PROFILES"}};
	for (const auto& Item : Items)
		SetInstanceNarrowText(FindPageInstance(Page, Item.Id), GetText(PageSection, Item.Key));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Select"), GetText(CommonSection, "SELECT"));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Profile"), GetText(CommonSection, "PROFILE"));
	SetInstanceNarrowText(FindPageInstance(Page, "T_Back"), GetText(CommonSection, "CREDITS"));
}

INT FMainMenuPage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	if (!Key || !GMenuManager)
		return 0;
	if (Key->Code == MenuKeyCross.Code && Instance)
	{
		const char* Next = nullptr;
		switch (Instance->Id)
		{
		case MAIN_MENU_SINGLE_PLAYER_ID: Next = "P_Story"; break;
		case MAIN_MENU_MULTIPLAYER_ID: Next = "P_Skirmish"; break;
		case MAIN_MENU_OPTIONS_ID:
			// Set ahead of OpenPage, so it already holds 0 when the options page is attached.
			GOptionsReturnPage = 0;
			Next = "P_Options";
			break;
		case MAIN_MENU_PROFILES_ID: Next = "P_Profile"; break;
		default: break;
		}
		// An instance that is no menu item leaves Next null: no cue and no page.
		if (Next)
		{
			PlayEventCue(CueForward);
			GMenuManager->OpenPage(Next, false, false);
		}
	}
	else if (Key->Code == MenuKeySquare.Code)
	{
		PlayEventCue(CueActionChoice);
		CreditsState = CREDITS_Requested;
	}
	else if (Key->Code == MenuKeyUp.Code || Key->Code == MenuKeyDown.Code)
		PlayEventCue(CueHighlight);
	return 0;
}

INT FMainMenuPage::OnFocus(OrvelInteractiveInstance* Instance)
{
	PlaceUnderline(Instance, FindPageInstance(Page, MENU_FOCUS_MARKER_ID), 0);
	return 1;
}

INT FMainMenuPage::OnActivate(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}

INT FMainMenuPage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	// The else matters: PlayCredits ends in CREDITS_Played, and the reopening waits for the next
	// update.
	if (CreditsState == CREDITS_Requested)
		PlayCredits();
	else if (CreditsState == CREDITS_Played)
	{
		// Cleared first so that the page is reopened once, whatever OpenPage does.
		CreditsState = CREDITS_None;
		if (GMenuManager)
			GMenuManager->OpenPage("P_MainMenu", false, false);
	}
	return Result;
}

UAudioSubsystem* PlayCreditsMovie()
{
	MissionEndLink->FinishFrame();
	if (GMenuManager)
		FrontEndHost->SetMovieVolume(GMenuManager->Options.MusicVolume);
	// Fetched before the shutdown and returned after it: the object outlives Destroy, and
	// PlayCredits calls Init on it.
	UAudioSubsystem* Audio = MenuAudio();
	if (Audio)
		Audio->Destroy();
	// Any other source plays nothing, but the sound has still been shut down and the drawing is
	// still restored.
	switch (FrontEndHost->GetDataSourceDevice())
	{
	case DATA_ROOT_Host: MissionEndLink->PlayMovie(CREDITS_MOVIE_HOST); break;
	case DATA_ROOT_Disc: MissionEndLink->PlayMovie(CREDITS_MOVIE_DISC); break;
	default: break;
	}
	MissionEndLink->RestoreDrawing();
	return Audio;
}

void FMainMenuPage::PlayCredits()
{
	if (!GMenuManager)
		return;
	// A reference to the live record, so the volumes below are read after the pages have reopened.
	const FOptionsRecord& Options = GMenuManager->Options;
	UAudioSubsystem* Audio = PlayCreditsMovie();
	GMenuManager->OpenPage("P_SkirmishMission", false, false);
	GMenuManager->Draw();
	GMenuManager->OpenPage("P_MainMenu", false, false);
	GMenuManager->Draw();
	MissionEndLink->FinishFrame();
	if (Audio)
	{
		// Init has to come before the level and the volumes, since Destroy took the subsystem
		// down. A music level of 3 gives 20 * 3 = 60 per cent.
		Audio->Init();
		if (GMenuManager->Level)
			Audio->SetLevel(GMenuManager->Level);
		Audio->SetCategoryVolume(OPTIONS_MUSIC_GROUP, CREDITS_VOLUME_PER_LEVEL * Options.MusicVolume);
		Audio->SetCategoryVolume(OPTIONS_DIALOG_GROUP, CREDITS_VOLUME_PER_LEVEL * Options.DialogVolume);
		Audio->SetCategoryVolume(OPTIONS_EFFECTS_GROUP, CREDITS_VOLUME_PER_LEVEL * Options.EffectsVolume);
	}
	GMenuManager->PlayMusic("menu", true);
	MissionEndLink->CycleVolatileMemory();
	// The reopened page's binding cleared the state: the page opens afresh
	// on the next update.
	CreditsState = CREDITS_Played;
}
