// The skirmish setup's two-console part: the host's advert, partner and
// start, the client following its host's advert, and the tick that drives
// both and watches the wireless switch and the resume.
#include "frontend/pages/SkirmishMissionPage.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/menu/UrlText.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/LobbyDescription.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/pages/SkirmishFlow.h"
#include "core/base/BuildConfig.h"
#include "core/base/PlatformTime.h"
#include "core/containers/CString.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "game/rules/MissionList.h"
#include "net/adhoc/AdhocSession.h"
#include "platform/AdhocNet.h"

namespace
{
	// The module switches: the host's listening game, the client joining.
	constexpr INT SwitchHostSkirmish = 0;
	constexpr INT SwitchJoinSkirmish = 1;
}

bool FSkirmishMissionPage::BeginHosting()
{
	// Without a mission list, or with a map name that is not plain, the method fails before
	// GameURL is written, so nothing is advertised and the old URL stays as it was.
	if (!GMissionList)
		return false;
	const FString& Map = GMissionList->SelectMission(MissionIndex());
	// The URL is the next boot's command line on both consoles.
	if (!IsPlainMapName(*Map))
		return false;
	// GameURL outlives this call: UpdateHost advertises it again with the current joined flag and
	// StartHostedGame boots from it. Skill 1 and mode 2 give "?Diff=1?SMode=2?QTP=5" after the
	// name.
	FormatToBufferSized(GameURL, (INT)sizeof(GameURL), "%s.jexmap?Name=%s?Diff=%i?SMode=%i?QTP=%i", *Map,
		*UrlOptionText(OwnProfileName()), URLSkill, URLMode, SkirmishQTP);
	AdhocSession::Get().StartHosting(*FString::Printf("%s?Joined=0", GameURL));
	return true;
}

// Tells the partner first and switches module afterwards, because the session is still up here.
// Each occupied slot gets StartCopies one-byte datagrams, since a single datagram may be lost.
void FSkirmishMissionPage::StartHostedGame()
{
	AdhocSession& Session = AdhocSession::Get();
	INT Partners = 0;
	const AdhocPeerSlot* Peers = Session.GetPeerTable();
	for (INT i = 0; i < AdhocSession::PeerSlots; i++)
	{
		if (!Peers[i].Occupied)
			continue;
		const BYTE Start = LobbyStart;
		for (INT Copy = 0; Copy < StartCopies; Copy++)
			Session.SendTo(&Start, 1, Peers[i].Entry.GetAddress());
		Partners++;
	}
	// With nobody left to notify, the setup stays open. Clearing bPartnerPresent also keeps the
	// next UpdateHost from reporting a partner who left, as it does so only while the flag is set.
	if (Partners == 0)
	{
		bPartnerPresent = 0;
		return;
	}
	PopAllMenuPages();
	StopSkirmishMusic();
	if (GMenuManager)
		GMenuManager->SaveStateToVram();
	GameEngineHostLink->SwitchModule(GameURL, SwitchHostSkirmish);
}

void FSkirmishMissionPage::LeaveSession()
{
	if (IsOfflineBuild() || SetupKind() != MK_NetSkirmish)
		return;
	// A joined client leaves whatever its state, but a host only once it is ready. A host that has
	// not declared ready stays in the session as it is.
	if (MissionSessionRole() == SR_Joined || (MissionSessionRole() == SR_Host && bReady))
		AdhocSession::Get().ReturnToBrowsing();
}

// Shows something for each description: an unknown map is displayed as mission 0, while MapFile
// keeps its value and the false result makes UpdateClient stop before a start.
bool FSkirmishMissionPage::ApplyHostDescription(const TCHAR* Description)
{
	if (!GMissionList)
		return false;
	TCHAR Map[256];
	const INT Found = FindLobbyMap(*GMissionList, Description, Map, (INT)sizeof(Map));
	// The list's own spelling, and only a plain name: the map goes into
	// the client's next command line.
	const bool bKnown = Found >= 0 && IsPlainMapName(Map);
	const INT Index = bKnown ? Found : 0;
	if (bKnown)
		MapFile = FString::Printf("%s.jexmap", Map);
	// Found 7 gives the American side and Found 5 the German one; a map not found becomes index 0
	// and so shows as German.
	Side = Index < FirstAmericanMission ? SIDE_German : SIDE_American;
	FString Title;
	GMissionList->GetLongName(Title, Index, MK_NetSkirmish);
	SetInstanceNarrowText(MissionText, *Title);

	// A negative result leaves Mode and HostMode alone, so the travel URL keeps the last value
	// read. The skill below follows the same rule.
	if (const INT Digit = ReadLobbyDigit(Description, "?SMode="); Digit >= 0)
		Mode = HostMode = Digit;
	if (const INT Digit = ReadLobbyDigit(Description, "?Diff="); Digit >= 0)
		Skill = HostSkill = Digit;
	TCHAR Name[LOBBY_HOST_NAME_MAX + 1];
	ReadLobbyHostName(Description, Name);
	HostName = Name;

	ShowSettingTexts();
	if (SetupKind() == MK_NetSkirmish)
	{
		SetInstanceNarrowText(FindPageInstance(Page, "T_Player1"), *HostName);
		SetInstanceNarrowText(FindPageInstance(Page, "T_Player2"), OwnProfileName());
	}
	// The two side choices give way to one text naming the host's side, because a client cannot
	// pick one.
	ShowInstance(Lines[0], false);
	ShowInstance(Lines[1], false);
	SetInstanceNarrowText(FindPageInstance(Page, "TS"), GetText(SharedSection, Side == SIDE_German ? "SIDE_German" : "SIDE_AMERICAN"));
	ShowBriefingAndPicture(Index);
	return bKnown;
}

// Needs a MapFile set by an ApplyHostDescription that returned true. Each address byte becomes two
// uppercase hex digits, 10 giving "0A". Mode and skill come from HostMode and HostSkill, not from
// URLMode and URLSkill, so that the client boots with the host's settings.
FString FSkirmishMissionPage::ClientTravelURL(const AdhocAddress& Host) const
{
	return FString::Printf("%02X.%02X.%02X.%02X.%02X.%02X/%s?Name=%s?Diff=%i?SMode=%i?QTP=%i", Host.Mac[0], Host.Mac[1], Host.Mac[2],
		Host.Mac[3], Host.Mac[4], Host.Mac[5], *MapFile, *UrlOptionText(OwnProfileName()), HostSkill, HostMode, SkirmishQTP);
}

void FSkirmishMissionPage::UpdateHost()
{
	AdhocSession& Session = AdhocSession::Get();
	if (!Session.IsHosting())
		return;
	// Cleared on each tick and filled again below, so the name never outlasts the peer slot it
	// came from.
	PartnerName = FString();
	const AdhocPeerSlot* Peers = Session.GetPeerTable();
	const AdhocPeerEntry* Partner = nullptr;
	for (INT i = 0; i < AdhocSession::PeerSlots && !Partner; i++)
		if (Peers[i].Occupied)
			Partner = &Peers[i].Entry;
	if (!Partner)
	{
		Session.SetAdvertisedText(*FString::Printf("%s?Joined=0", GameURL));
		// The flag still holds the previous tick's state here, so the message is raised on the
		// change from present to absent and not while the host waits for a first partner.
		if (bPartnerPresent)
		{
			NetStatus = NET_PartnerLeft;
			ShowNetMessage();
		}
		SetStateTexts("UNREADY", "READY", "WAITING");
		bPartnerPresent = 0;
	}
	else
	{
		PartnerName = Partner->GetName();
		// A partner who joins takes down an earlier message without a key press.
		NetStatus = NET_None;
		HideNetMessage();
		bPartnerPresent = 1;
		SetStateTexts("START", "READY", "READY");
		Session.SetAdvertisedText(*FString::Printf("%s?Joined=1", GameURL));
	}
	RefreshSettings(Side, FocusedLine);
}

void FSkirmishMissionPage::UpdateClient()
{
	// The host is gone or unknown: nothing to follow any more.
	if (NetStatus == NET_HostUnavailable)
		return;
	AdhocSession& Session = AdhocSession::Get();
	const AdhocAddress* Joined = Session.GetJoinedHost();
	if (!Joined)
	{
		// bPartnerPresent is set once a host's settings have been applied. Before that a lost join
		// goes quietly back to the lobby; after it the player is told that the host is
		// unavailable.
		if (!bPartnerPresent)
		{
			LeaveSession();
			if (GMenuManager)
				GMenuManager->OpenPage("P_SkirmishMode", false, false);
			return;
		}
		NetStatus = NET_HostUnavailable;
		ShowNetMessage();
		return;
	}
	const AdhocHostEntry* Host = nullptr;
	const AdhocHostSlot* Slots = Session.GetHostTable();
	for (INT i = 0; i < AdhocSession::HostSlots && !Host; i++)
		if (Slots[i].Occupied && Slots[i].Entry.GetAddress() == *Joined)
			Host = &Slots[i].Entry;
	// Still joined, but the host's address is in no occupied slot: there is no description to
	// follow, so the client leaves the session and returns to the lobby.
	if (!Host)
	{
		LeaveSession();
		if (GMenuManager)
			GMenuManager->OpenPage("P_SkirmishMode", false, false);
		return;
	}
	if (!ApplyHostDescription(Host->GetDescription()))
	{
		// A map of no skirmish entry: a start would boot without a map.
		NetStatus = NET_HostUnavailable;
		ShowNetMessage();
		return;
	}
	bPartnerPresent = 1;
	// The start is looked at only after this tick's description was applied, so the URL below
	// carries the host's latest map, mode and skill.
	if (!Session.IsGameStarted())
		return;
	const FString URL = ClientTravelURL(*Joined);
	PopAllMenuPages();
	StopSkirmishMusic();
	if (GMenuManager)
		GMenuManager->SaveStateToVram();
	GameEngineHostLink->SwitchModule(*URL, SwitchJoinSkirmish);
}

// The checks run from the most to the least binding: sleep message, exit request, wireless switch,
// then the lobby. Each one that applies returns early and so keeps UpdateHost and UpdateClient
// from running.
INT FSkirmishMissionPage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	if (IsOfflineBuild())
		return Result;
	const INT Kind = SetupKind();
	// The host-wide flag is consumed and SleepMessage carries the state from here on. A solo setup
	// leaves the flag untouched.
	if (FrontEndHost->ResumedFlag() && Kind == MK_NetSkirmish)
	{
		SleepMessage = 1;
		FrontEndHost->ClearResumedFlag();
		ShowNetMessage();
		return Result;
	}
	// The sleep message stays until Cross: nothing hides it, and nothing
	// starts a game under it.
	if (SleepMessage)
		return Result;
	if (ExitRequested.load())
		return Result;
	if (NetStatus != NET_WirelessOff && Kind != MK_SoloSkirmish && !PlatformWlanSwitchOn())
	{
		NetStatus = NET_WirelessOff;
		ShowNetMessage();
		return Result;
	}
	// Turning the switch on again does not resume the setup from here, because the status stays
	// set.
	if (NetStatus == NET_WirelessOff)
		return Result;
	// The poll comes first, as the host and client updates below both read the session's tables.
	if (Kind == MK_NetSkirmish)
		AdhocSession::Get().PollLobby();
	if (IsHostSetup())
		UpdateHost();
	else if (IsClientSetup())
		UpdateClient();
	return Result;
}
