/*
 * Polls the ad hoc session on every update until the joined host has started its game, then finds
 * that host in the session's table, builds a travel URL from its advertisement and switches
 * module. Until then circle's press takes the console back to browsing. Once an exit has been
 * requested, Update does no more than its base class.
 */
#include "frontend/pages/SkirmishJoinPage.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/LobbyDescription.h"
#include "core/base/PlatformTime.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "game/rules/MissionList.h"
#include "net/adhoc/AdhocSession.h"
#include "ui/base/Allocator.h"
#include "ui/base/Listener.h"
#include "ui/document/Page.h"

namespace
{
	// The client's module switch: "?port=7777 " added, the online module.
	constexpr INT SwitchJoinSkirmish = 1;
}

FSkirmishJoinPage::FSkirmishJoinPage(const char* InPageSection) : FMenuPage(InPageSection) {}

void FSkirmishJoinPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	KeyListener.ListenTo(Page);
}

INT FSkirmishJoinPage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	// A switch already asked for: nothing more this boot.
	if (ExitRequested.load())
		return Result;
	AdhocSession& Session = AdhocSession::Get();
	// The poll comes before the reads below, so they see the lobby's state of this frame.
	Session.PollLobby();
	const AdhocAddress* Joined = Session.GetJoinedHost();
	if (!Session.IsGameStarted() || !Joined || !GMissionList)
		return Result;
	const AdhocHostSlot* Slots = Session.GetHostTable();
	for (INT i = 0; i < AdhocSession::HostSlots; i++)
	{
		// The host is matched by address, not by slot number, and empty slots are skipped before
		// their entry is looked at.
		if (!Slots[i].Occupied || !(Slots[i].Entry.GetAddress() == *Joined))
			continue;
		TCHAR URL[256];
		// When no URL can be built the page stays open, and the next update tries again.
		if (!BuildLobbyJoinURL(*GMissionList, *Joined, Slots[i].Entry.GetDescription(), URL, (INT)sizeof(URL)))
			return Result;
		// The save has to precede the switch, which ends this module.
		if (GMenuManager)
			GMenuManager->SaveStateToVram();
		GameEngineHostLink->SwitchModule(URL, SwitchJoinSkirmish);
		return Result;
	}
	return Result;
}

void FSkirmishJoinPage::CancelJoin()
{
	AdhocSession::Get().ReturnToBrowsing();
}

INT FSkirmishJoinPage::KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (Key && Key->Code == MenuKeyCircle.Code)
	{
		CancelJoin();
		if (GMenuManager)
			GMenuManager->OpenPage("P_SkirmishMode", false, false);
	}
	return 0;
}
