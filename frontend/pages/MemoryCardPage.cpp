/*
 * Drives the boot screen: it either shows a title and loads the player's profile, or goes straight
 * to the page the mission list asks for. Attach makes that choice; on the title path Start sets
 * State going, and Step then moves it on from the store's status: sizes, list, load, a timed
 * notice, and the profile taken over. Phase follows the screen and its Start key, State the
 * loading. A failed step ends in FallBack, which puts in a default record and warns, routes or
 * opens profile creation. Route turns the return page number into the next page for both paths.
 */
#include "frontend/pages/MemoryCardPage.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/saves/ProfileStore.h"
#include "core/base/BuildConfig.h"
#include "core/config/Localize.h"
#include "core/containers/CString.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/MissionList.h"
#include "net/adhoc/AdhocSession.h"
#include "net/adhoc/NetconfDialog.h"
#include "platform/Clock.h"
#include "platform/ImageSection.h"
#include "ui/base/Geometry.h"
#include "ui/base/Allocator.h"
#include "ui/base/Listener.h"
#include "ui/document/Page.h"
#include "ui/element/Element.h"
#include "ui/element/Visual.h"
#include "ui/timeline/Instance.h"

#include <cstring>

ENGINE_IMAGE_DATA BYTE GCreateProfileFromBoot = 0;

namespace
{
	constexpr DWORD TitleDecorationId = 0xE9B99DC7;
	// The cue type that plays the "menu" cue.
	constexpr INT MenuCueType = 6;
	// Mission kinds and the solo session role.
	constexpr INT KindStory = 2, KindSoloSkirmish = 3, KindNetSkirmish = 4;
	constexpr INT AdhocConnected = 5;
	constexpr uint32_t NetconfSettleMicros = 100000;

	INT ReturnPage()
	{
		return GMissionList ? GMissionList->QTP : 0;
	}

	void SetMissionKind(INT Kind)
	{
		if (GMissionList)
			GMissionList->SetKind(Kind);
	}

	const TCHAR* MemoryStickText(const TCHAR* Key, const TCHAR* LanguageExt)
	{
		return Localize("BootUp", Key, "MemoryStick", LanguageExt, 0);
	}
}

FMemoryCardPage::FMemoryCardPage(const char* InPageSection) : FMenuPage(InPageSection) {}

void FMemoryCardPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	KeyListener.ListenTo(Page);
	if (GMenuManager && GMenuManager->Viewport && GMenuManager->Viewport->Actor)
		GMenuManager->Viewport->Actor->SetMenuInputFocus();
	// The title is shown only when the first-start flag is set and the return page is 0.
	const bool bDirectRoute = !FrontEndHost->FirstStartFlag() || ReturnPage() != 0;
	// A boot that routes at once (back from a mission, or started with a
	// command line) loads no profile: the player's record is the one that
	// crossed the reboot in graphics memory, not the new manager's
	// defaults, or the menus would lose the profile after every mission.
	if (GMenuManager && bDirectRoute)
		GMenuManager->RestoreOptionsFromBoot();
	// Runs after the restore, so a restored record is what gets applied.
	if (GMenuManager)
		GMenuManager->ApplyOptions();
	NoticeStart = 0.0;
	if (bDirectRoute)
	{
		// Routing opens another page, so it is left to the first Update instead of happening in
		// the middle of this Attach.
		Phase = PHASE_DirectRoute;
		return;
	}
	Phase = PHASE_TitleUnset;
	ShowInstance(FindPageInstance(Page, TitleDecorationId), true);
	OrvelInstance* Title = FindPageInstance(Page, "Title");
	ShowInstance(Title, true);
	ShowInstance(FindPageInstance(Page, "Title2"), false);
	if (OrvelElement* Element = GetInstanceElement(Title); Element && Element->Visual)
		Element->Visual->SetPosition(OrvelPoint{BOOT_TITLE_X, BOOT_TITLE_Y});
	if (GMenuManager)
	{
		GMenuManager->StopMusic("menu");
		// Comes after ApplyOptions, so the title's own music percentage stands over whatever that
		// call set.
		if (UAudioSubsystem* Audio = GMenuManager->Level ? EngineAudio(GMenuManager->Level->Engine) : nullptr)
			Audio->SetCategoryVolume(OPTIONS_MUSIC_GROUP, BOOT_TITLE_MUSIC_PERCENT);
		GMenuManager->PlayCue("menu");
	}
	State = STATE_TitleScreen;
}

INT FMemoryCardPage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	if (Phase == PHASE_DirectRoute)
	{
		Phase = PHASE_Routed;
		Route();
		return Result;
	}
	if (Phase == PHASE_TitleUnset)
	{
		ShowInstance(FindPageInstance(Page, "Title2"), false);
		SetInstanceNarrowText(FindPageInstance(Page, "Title"), GetText(CommonSection, "START_PAGE"));
		// Only now does KeyUp accept Start: one released before the first Update is ignored.
		Phase = PHASE_WaitingForStart;
	}
	Step();
	return Result;
}

void FMemoryCardPage::Step()
{
	// The states that wait for a key need no store.
	if (State == STATE_TitleScreen || State == STATE_Warning)
		return;
	FProfileStore* Store = SaveProfileManager();
	// Read once ahead of the switch, so a request made in one case is judged by a fresh status on
	// the next update. Each update makes at most one move.
	const INT Status = Store->GetStatus();
	switch (State)
	{
	case STATE_StartAccepted:
		// No store request is made while the load stream is still replaying.
		if (!FrontEndHost->LoadStreamReplaying())
		{
			Store->QuerySizes();
			State = STATE_Sizes;
		}
		break;
	case STATE_Sizes:
		// 0 and 1 keep waiting and 5 gives up, while other values from 2 up go on to the listing.
		// The later steps go on only with 2.
		if (Status == 5)
			FallBack(Status);
		else if (Status >= 2)
		{
			Store->List();
			State = STATE_Listing;
		}
		break;
	case STATE_Listing:
		if (Status == 2)
		{
			Store->AutoLoad();
			State = STATE_Loading;
		}
		else if (Status >= 3)
			FallBack(Status);
		break;
	case STATE_Loading:
		if (Status == 2)
		{
			ShowNotice();
			State = STATE_Loaded;
		}
		else if (Status >= 3)
			FallBack(Status);
		break;
	case STATE_Loaded:
		// The clock starts one update after ShowNotice, so the update that put the notice up is
		// not counted.
		NoticeStart = (double)FrontEndHost->NowMicros();
		State = STATE_NoticeShown;
		break;
	case STATE_NoticeShown:
		if ((double)FrontEndHost->NowMicros() - NoticeStart > BOOT_NOTICE_MICROS)
			State = STATE_NoticeOver;
		break;
	case STATE_NoticeOver:
		if (Status == 2)
			ApplyLoadedProfile();
		break;
	default:
		break;
	}
}

void FMemoryCardPage::ShowNotice()
{
	ShowInstance(FindPageInstance(Page, TitleDecorationId), false);
	ShowInstance(FindPageInstance(Page, "Title"), false);
	OrvelInstance* Notice = FindPageInstance(Page, "Title2");
	ShowInstance(Notice, true);
	std::u16string Text = WidenLatin1(MemoryStickText("LOAD_PROFILE", LanguageExt));
	// Widening keeps byte 0x99 as the control character U+0099, while in Windows-1252 it is the
	// trade mark sign, U+2122.
	for (char16_t& C : Text)
		if (C == 0x0099)
			C = 0x2122;
	SetInstanceText(Notice, Text.c_str());
}

void FMemoryCardPage::ApplyLoadedProfile()
{
	// Leaves the state so that the profile is taken once.
	State = STATE_Warning;
	if (!GMenuManager)
		return;
	// The stick's checksum proves only that some build with the key wrote
	// the record: its texts and indices are checked like any record from
	// outside.
	GMenuManager->Options = SaveProfileManager()->GetRecord();
	// The check stands before ApplyOptions and SaveStateToVram, so neither works on unchecked
	// values.
	CheckOptionsRecord(GMenuManager->Options);
	GMenuManager->ApplyOptions();
	GMenuManager->SaveStateToVram();
	Route();
}

void FMemoryCardPage::FallBack(INT Status)
{
	// Stops Step, which returns at once in this state, even when no box is opened.
	State = STATE_Warning;
	if (!GMenuManager)
		return;
	GMenuManager->ResetOptions();
	GMenuManager->ApplyOptions();
	FOptionsRecord& Options = GMenuManager->Options;
	StrCopyBounded(Options.ProfileName, sizeof(Options.ProfileName), GetText(CommonSection, "DEFAULT_PROFILE_NAME"));
	GMenuManager->SaveStateToVram();
	// A pending return page wins over the warnings and over profile creation.
	if (ReturnPage() != 0)
	{
		Route();
		return;
	}
	const TCHAR* Warning = nullptr;
	if (Status == 7)
	{
		SaveProfileManager()->ResetRequest();
		Warning = "M_DATACORRUPTED";
	}
	else if (Status == 8)
		Warning = "M_LOADERROR";
	// Only 7 and 8 have a warning; a status such as 5 goes straight to profile creation.
	if (!Warning)
	{
		OpenCreateProfile();
		return;
	}
	WarningBox = dynamic_cast<FMessageBoxPage*>(ShowMessage(GetText(CommonSection, "WARNING"), MemoryStickText(Warning, LanguageExt), 0));
}

void FMemoryCardPage::OpenNext(const TCHAR* PageId, bool bSound)
{
	if (bSound)
		PlayEventCue(MenuCueType);
	if (GMenuManager)
		GMenuManager->OpenPage(PageId, false, false);
}

void FMemoryCardPage::OpenCreateProfile()
{
	GCreateProfileFromBoot = 1;
	OpenNext("P_CreateProfile", true);
}

void FMemoryCardPage::Route()
{
	// Mission kind and session role are set before the page opens, so it finds them in place.
	// Values outside 0 to 7 open nothing.
	switch (ReturnPage())
	{
	case 0: OpenNext("P_MainMenu", true); break;
	case 1: OpenNext("P_Story", true); break;
	case 2:
		SetMissionKind(KindStory);
		OpenNext("P_ChaptersB", true);
		break;
	case 3:
	case 6:
	case 7: OpenNext("P_Skirmish", true); break;
	case 4:
		// The cue is played here, so OpenNext is told to stay silent and it sounds once.
		PlayEventCue(MenuCueType);
		SetMissionKind(KindSoloSkirmish);
		if (GMissionList)
			GMissionList->SetSessionRole(0);
		OpenNext("P_SkirmishMission", false);
		break;
	case 5:
		SetMissionKind(KindNetSkirmish);
		if (IsOfflineBuild())
			OpenNext("P_SkirmishMode", false);
		else
			RouteToLobby();
		break;
	default: break;
	}
}

void FMemoryCardPage::RouteToLobby()
{
	AdhocSession& Session = AdhocSession::Get();
	if (!Session.Init())
	{
		OpenNext("P_Skirmish", true);
		return;
	}
	RunNetconfDialog(0, "QORLOBBY");
	// The state is read only after a pause of 100000 microseconds, a tenth of a second, following
	// the dialog. When connected, the socket is opened before the next page; any other state shuts
	// the session down.
	PlatformDelayMicroseconds(NetconfSettleMicros);
	if (Session.GetState() == AdhocConnected)
	{
		Session.OpenLobbySocket();
		OpenNext("P_SkirmishMode", false);
		return;
	}
	Session.ShutdownIfActive();
	OpenNext("P_Skirmish", true);
}

INT FMemoryCardPage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (Key && Key->Code == MenuKeyStart.Code && Phase == PHASE_WaitingForStart)
	{
		if (GMenuManager)
			GMenuManager->StopMusic("menu");
		Phase = PHASE_StartAccepted;
		State = STATE_StartAccepted;
	}
	return 0;
}

INT FMemoryCardPage::OnDialogKey(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key || !WarningBox)
		return 0;
	if (Key->Code == MenuKeyCross.Code)
	{
		WarningBox->Validate(0);
		WarningBox = nullptr;
		// Cross tries again from the size query; Circle gives up on loading and goes to make a new
		// profile.
		State = STATE_StartAccepted;
	}
	else if (Key->Code == MenuKeyCircle.Code)
	{
		WarningBox->Validate(0);
		WarningBox = nullptr;
		if (GMenuManager)
			GMenuManager->ApplyOptions();
		OpenCreateProfile();
	}
	return 0;
}

INT FMemoryCardPage::OnFocus(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}

INT FMemoryCardPage::OnActivate(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}
