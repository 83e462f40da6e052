/*
 * Holds a skirmish map at its start page until the game may begin, and turns link failures into a
 * message with an OK. Attach resets the state and picks a layout from the session role; the first
 * Update fills in the texts. After that Update works as a chain of gates: leaving, suspend and
 * network trouble, the host's countdown, then the partner checks, where the host polls for
 * readiness and the client watches for the match to begin. KeyUp reads the flags these steps set
 * to decide what Cross means, and both sides end in StartGame.
 */
#include "frontend/pages/SkirmishStartPage.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/FrontEnd.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/PageInstances.h"
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/MissionList.h"
#include "net/adhoc/AdhocSession.h"
#include "platform/AdhocNet.h"
#include "ui/base/Geometry.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"

namespace
{
	constexpr INT CueActionChoice = 0;
	// The ready question's one out value.
	struct FClientReadyParms
	{
		INT Ready;
	};

	// Null without a menu manager or when its level info is of another class; the callers test for
	// that.
	ALevelInfo* MenuLevelInfo()
	{
		return GMenuManager ? Cast<ALevelInfo>(GMenuManager->LevelInfo) : nullptr;
	}

	void SendLevelEvent(const char* Event, void* Parms, INT Size)
	{
		// Without a level info the event is dropped and Parms keeps what the caller put there.
		if (ALevelInfo* Info = MenuLevelInfo())
			CallEventWith(Info, FName(Event, FNAME_Add), Parms, Size);
	}

	// Whether the host's game has begun, as its replicated game state
	// tells the client (false while the client has none, or its script
	// declares no such flag).
	bool MatchHasBegun(AGameReplicationInfo* Game)
	{
		UBoolProperty* Flag = Game ? FindField<UBoolProperty>(Game->Class, "bMatchHasBegun") : nullptr;
		// Script booleans share a DWORD, so the flag is one masked bit at the property's offset.
		// With ValueBit 4, a stored 6 reads as true and a stored 3 as false.
		return Flag && (*(DWORD*)((BYTE*)Game + Flag->Offset) & Flag->ValueBit) != 0;
	}

	const OrvelPoint StartKeyGlyphAt{408, 226}, StartKeyAt{402, 250}, QuitGlyphAt{289, 225}, QuitAt{282, 250};
}

OrvelInstance* FSkirmishStartPage::Find(const char* Name) const
{
	return FindPageInstance(Page, Name);
}

INT FSkirmishStartPage::OnActivate(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}

void FSkirmishStartPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	KeyListener.ListenTo(Page);
	if (APlayerController* Controller = MenuViewportController())
		Controller->SetMenuInputFocus();
	bNetworkOff = false;
	SleepShown = 0;
	FrontEndHost->ClearResumedFlag();
	// Makes the next Update call BindTexts, so the labels are written on the first tick and not
	// here.
	bTextsSet = false;
	ShowErrorPanel(nullptr);
	// A missing mission list counts as the menu map, which the checks of this page treat like any
	// kind that is not a solo skirmish.
	const INT Kind = GMissionList ? GMissionList->Kind : MK_MenuMap;
	const INT Role = MissionSessionRole();
	ApplyLayout(Kind == MK_NetSkirmish && Role == SR_Joined ? LAYOUT_Client : LAYOUT_Start);
	// Alone, START has the focus at once. A host's START gets it in Update, when the client is
	// ready.
	if (Kind == MK_SoloSkirmish && Page)
		Page->SetFocus(Find("Element1"));
	if (!FrontEndHost->OfflineModule())
	{
		bClientReady = false;
		if (Role == SR_Host)
		{
			// Must follow ApplyLayout, which has just shown this glyph. "Element1" stays visible,
			// as it carries the host's "WAITING" text.
			ShowInstance(Find("Element7"), false);
			bIsHost = true;
		}
		else if (Role == SR_Joined)
			bIsHost = false;
	}
	bServerLost = bClientLost = bErrorShown = false;
	GPartnerLost = 0;
	StartCountdown = ReadyCounter = LeaveCounter = 0;
	bQuitConfirmation = false;
	GNetGameRunning = 0;
}

void FSkirmishStartPage::BindTexts()
{
	SetInstanceNarrowText(Find("Element"), GetText(PageSection, "TITLE"));
	const INT Role = MissionSessionRole();
	// The host's "Element1" reads "WAITING" until Update replaces it with "START". A joined player
	// gets no text for it here, since the client layout hides it.
	if (Role == SR_Host)
	{
		SetInstanceNarrowText(Find("T_Quit"), GetText(CommonSection, "QUIT"));
		SetInstanceNarrowText(Find("Element1"), GetText("MenuSkr", "WAITING"));
	}
	else if (Role == SR_Joined)
		SetInstanceNarrowText(Find("T_Quit"), GetText(CommonSection, "QUIT"));
	else if (GMissionList && GMissionList->Kind == MK_SoloSkirmish)
		SetInstanceNarrowText(Find("Element1"), GetText(CommonSection, "START"));
}

OrvelInstance* FSkirmishStartPage::MessageInstance() const
{
	return ShownKey ? FindPageInstance(Page, SKIRMISH_START_ERROR_TEXT_ID) : nullptr;
}

void FSkirmishStartPage::ShowErrorPanel(const char* Key)
{
	OrvelInstance* Text = FindPageInstance(Page, SKIRMISH_START_ERROR_TEXT_ID);
	ShowInstance(Text, Key != nullptr);
	ShowInstance(FindPageInstance(Page, SKIRMISH_START_ERROR_BACK_ID), Key != nullptr);
	if (Key)
		SetInstanceNarrowText(Text, GetText(MessageSection, Key));
	// The pointer itself is kept, not a copy of the text, so Key must outlive the message. The
	// calls here pass string literals.
	ShownKey = Key;
}

void FSkirmishStartPage::ApplyLayout(ELayout Layout)
{
	OrvelInstance* StartGlyph = Find("Element7");
	OrvelInstance* StartKey = Find("Element1");
	OrvelInstance* QuitGlyph = Find("Element6");
	OrvelInstance* Quit = Find("T_Quit");
	// The start layout shows the start pair, the client layout the quit pair, and the client's
	// quit question both, as its YES and NO.
	const bool bStart = Layout != LAYOUT_Client, bQuit = Layout != LAYOUT_Start;
	ShowInstance(StartGlyph, bStart);
	ShowInstance(StartKey, bStart);
	ShowInstance(QuitGlyph, bQuit);
	ShowInstance(Quit, bQuit);
	CurrentLayout = Layout;
	PlaceLayout();
}

void FSkirmishStartPage::PlaceLayout()
{
	// The quit pair takes the start pair's place when it stands alone: "T_Quit" is at 402, 250 in
	// the client layout and moves to 282, 250 when YES needs that place.
	if (CurrentLayout != LAYOUT_Client)
		MoveInstance(Find("Element7"), StartKeyGlyphAt), MoveInstance(Find("Element1"), StartKeyAt);
	if (CurrentLayout == LAYOUT_Client)
		MoveInstance(Find("Element6"), StartKeyGlyphAt), MoveInstance(Find("T_Quit"), StartKeyAt);
	else if (CurrentLayout == LAYOUT_ClientQuit)
		MoveInstance(Find("Element6"), QuitGlyphAt), MoveInstance(Find("T_Quit"), QuitAt);
}

void FSkirmishStartPage::ShowNetError(const char* Key)
{
	ShowErrorPanel(Key);
	// The start layout hides the quit pair, leaving one button, which is then labelled OK. The
	// label comes last because "Element1" may still read "WAITING", "START" or "YES".
	ApplyLayout(LAYOUT_Start);
	SetInstanceNarrowText(Find("Element1"), GetText(CommonSection, "OK"));
}

void FSkirmishStartPage::StartGame(bool bAsClient)
{
	ClearMenuViewportFocus();
	if (bAsClient)
	{
		// The client marks the network game as running here; the host did so at its Cross, before
		// the countdown.
		if (MissionSessionRole() == SR_Joined)
			GNetGameRunning = 1;
		PopAllMenuPages();
	}
	else
		Close(0);
	// The pause is lifted before the level hears "StartSkirmishGame".
	SendPauseEvent(MenuViewportController(), false);
	if (bAsClient && GMenuManager)
		GMenuManager->ApplyOptions();
	SendLevelEvent("StartSkirmishGame", nullptr, 0);
	if (!FrontEndHost->OfflineModule())
		UObject::SealPackageLoaders();
}

INT FSkirmishStartPage::KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance, (void)Key;
	return 1;
}

INT FSkirmishStartPage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key)
		return 0;
	const INT Kind = GMissionList ? GMissionList->Kind : MK_MenuMap;
	const INT Role = MissionSessionRole();
	if (Key->Code == MenuKeyCross.Code)
	{
		if (FrontEndHost->OfflineModule())
		{
			// The offline module starts only a game of its own.
			if (Kind == MK_SoloSkirmish)
				PlayEventCue(CueActionChoice), StartGame(false);
			return 1;
		}
		// Tested ahead of the failure flags, so while the question is open Cross means YES.
		if (bQuitConfirmation)
		{
			// The client leaves: the engine's "QUIT" tells the host.
			PlayEventCue(CueActionChoice);
			RunLevelEngineCommand("QUIT");
			LeaveCounter = 1;
			return 0;
		}
		if (bNetworkOff)
		{
			PlayEventCue(CueActionChoice);
			// 6 is the return page that the skirmish page answers with "NET_BACK". The other
			// failures below leave the value alone.
			if (GMissionList)
				GMissionList->QTP = 6;
			LeaveCounter = 1;
			return 1;
		}
		if (bServerLost || bClientLost || SleepShown)
		{
			PlayEventCue(CueActionChoice);
			LeaveCounter = 1;
			return 1;
		}
		if (bErrorShown)
			return 0;
		// Online, Cross gets past this point just for a host whose client is ready; a waiting host
		// or a client has the press consumed.
		if (Kind != MK_SoloSkirmish && !(bIsHost && bClientReady))
			return 1;
		if (Role == SR_Host)
		{
			// A second Cross during the countdown neither restarts it nor repeats the cue.
			if (StartCountdown == 0)
			{
				PlayEventCue(CueActionChoice);
				GNetGameRunning = 1;
				StartCountdown = 1;
			}
			return 1;
		}
		PlayEventCue(CueActionChoice);
		StartGame(false);
		return 1;
	}
	if (Key->Code == MenuKeyCircle.Code && Role == SR_Joined && !FrontEndHost->OfflineModule())
	{
		PlayEventCue(CueActionChoice);
		// Circle toggles the question: the first press asks, the next one is the NO that restores
		// the client layout.
		if (!bQuitConfirmation)
		{
			ApplyLayout(LAYOUT_ClientQuit);
			ShowErrorPanel("NET_CLIENT_QUIT");
			SetInstanceNarrowText(Find("Element1"), GetText(CommonSection, "YES"));
			SetInstanceNarrowText(Find("T_Quit"), GetText(CommonSection, "NO"));
			bQuitConfirmation = true;
		}
		else
		{
			ApplyLayout(LAYOUT_Client);
			ShowErrorPanel(nullptr);
			// "T_Quit" was relabelled "NO" and needs its own text back. "Element1" may keep "YES",
			// since the client layout hides it.
			SetInstanceNarrowText(Find("T_Quit"), GetText(CommonSection, "QUIT"));
			bQuitConfirmation = false;
		}
	}
	return 1;
}

// Returns true while the page may go on with its tick; a failure raises its flag and message and
// makes it false.
bool FSkirmishStartPage::WatchNetwork()
{
	const INT Kind = GMissionList ? GMissionList->Kind : MK_MenuMap;
	const INT Role = MissionSessionRole();
	if (Kind != MK_SoloSkirmish && (!PlatformWlanSwitchOn() || AdhocSession::Get().GetLastEventValue() != 0))
	{
		ShowNetError("NET_OFF");
		bNetworkOff = true;
	}
	const bool bFailed = MenuStatusSet(FMenuManager::STATUS_ConnectionFailed);
	// A lost partner is ignored while the client is being asked whether to quit, and also once
	// "NET_OFF" is up.
	if ((bFailed || MenuStatusSet(FMenuManager::STATUS_ClientQuit)) && !bQuitConfirmation && !bNetworkOff)
	{
		// The first mark fixes the message; a later one does not replace it.
		if (!bErrorShown)
		{
			if (Role == SR_Host)
			{
				bClientLost = true;
				GPartnerLost = 1;
				ShowNetError(bFailed ? "NET_CLIENT_DISCONNECTION" : "NET_CLIENT_LOST");
			}
			else if (Role == SR_Joined)
			{
				bServerLost = true;
				ShowNetError("NET_SERVER_LOST");
			}
		}
		bErrorShown = true;
	}
	// Checked last, so the standby message replaces one set above in the same tick.
	if (FrontEndHost->ResumedFlag())
	{
		SleepShown = 1;
		ShowNetError("NET_SLEEPMODE");
		return false;
	}
	return !(bNetworkOff || bErrorShown || SleepShown);
}

void FSkirmishStartPage::AskClientReady()
{
	if (!bClientReady)
	{
		// Starts at zero, so an event that is not delivered reads as not ready.
		FClientReadyParms Parms{0};
		SendLevelEvent("IsClientReady", &Parms, (INT)sizeof(Parms));
		if (Parms.Ready != 0)
		{
			// Further positive answers leave a running count alone, so the delay runs from the
			// first one.
			if (ReadyCounter == 0)
				ReadyCounter = 1;
		}
		else if (Page && Page->GetFocus() == Find("Element1"))
			Page->SetFocus(nullptr);
	}
	// Compared with the engine's own frame count, not with the time since the page opened.
	if (!bClientReady && EngineFrameCounter > SKIRMISH_START_PARTNER_FRAMES)
	{
		bClientLost = true;
		GPartnerLost = 1;
		ShowNetError("NET_CLIENT_LOST");
	}
}

void FSkirmishStartPage::WatchHost()
{
	ALevelInfo* Info = MenuLevelInfo();
	APlayerController* Local = Info ? Cast<APlayerController>(Info->GetLocalPlayerController()) : nullptr;
	AGameReplicationInfo* Game = Local ? Local->GameReplicationInfo : nullptr;
	if (Game && MatchHasBegun(Game))
		StartGame(true);
	// The time limit covers a game state that never arrived. After StartGame above Game is set, so
	// this test cannot report a lost server in the same call.
	if (!bServerLost && !Game && MissionSessionRole() == SR_Joined && EngineFrameCounter > SKIRMISH_START_PARTNER_FRAMES)
	{
		ShowNetError("NET_SERVER_LOST");
		bServerLost = true;
	}
}

INT FSkirmishStartPage::Update(DWORD Milliseconds)
{
	// The base only watches the opening, which holds the keys back.
	FMenuPage::Update(Milliseconds);
	if (!bTextsSet)
	{
		BindTexts();
		bTextsSet = true;
	}
	if (FrontEndHost->OfflineModule())
		return 0;
	// Stands before the network watch, so a page that is already leaving raises no new message.
	if (LeaveCounter > 0)
	{
		// One travel, on the fourth tick after the key.
		if (++LeaveCounter == IN_GAME_LEAVE_COUNT)
			TravelToMenuMap();
		return 0;
	}
	if (FrontEndHost->SuspendPending() || !WatchNetwork())
		return 0;
	if (MissionSessionRole() == SR_Host && StartCountdown > 0)
	{
		// KeyUp set the count to 1, so the 20th tick brings it to 21. The exact comparison makes
		// the start happen once.
		if (++StartCountdown == SKIRMISH_START_COUNTDOWN_TICKS)
			StartGame(false);
		return 0;
	}
	// On the frames in between a client falls through to the test below, where its ReadyCounter of
	// 0 ends the tick.
	if (EngineFrameCounter % 8 == 0 && MenuLevelInfo())
	{
		if (bIsHost)
			AskClientReady();
		else
		{
			WatchHost();
			return 0;
		}
	}
	if (bClientReady || bClientLost || bServerLost || bNetworkOff || bErrorShown || ReadyCounter == 0)
		return 0;
	// The tick of the first answer already raises the count from 1 to 2, so it stands at 31 when
	// the 30th tick after it gets here.
	if (ReadyCounter >= SKIRMISH_START_READY_TICKS)
	{
		SetInstanceNarrowText(Find("Element1"), GetText(CommonSection, "START"));
		ShowInstance(Find("Element7"), true);
		if (Page)
			Page->SetFocus(Find("Element1"));
		// Unlocks the host's Cross in KeyUp and ends both the polling and this count.
		bClientReady = true;
	}
	ReadyCounter++;
	return 0;
}
