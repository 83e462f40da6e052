// The result pages after a two-console skirmish: host and client agree on
// the next game or on leaving, over the four exchange commands the engine
// carries to the other console.
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/menu/UrlText.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/pages/ResultPage.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "game/rules/MissionList.h"
#include "ui/base/Geometry.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"

namespace
{
	// The module switches: the host's listening game, the client joining.
	constexpr INT SwitchHostSkirmish = 0;
	constexpr INT SwitchJoinSkirmish = 1;
	// The page selector both consoles boot the next game with.
	constexpr INT NextGameQTP = 5;
}

// Only hands the command to the engine. The callers raise their own status flag first, so this
// console's state does not wait for the other one.
void FResultPage::SendCommand(const TCHAR* Command)
{
	RunLevelEngineCommand(Command);
}

OrvelInstance* FResultPage::MessageInstance() const
{
	// Null while no panel message has been chosen; ShowNetworkStatus sets the key through its
	// Texts helper.
	return PanelMessageKey ? FindPageInstance(Page, RESULT_PANEL_MESSAGE_ID) : nullptr;
}

void FResultPage::ShowNetworkStatus()
{
	// The whole panel is shown first and the role branches below then hide what they do not use.
	// FollowNetFlags may call this again while a flag stays set, so each call builds the panel
	// anew.
	for (DWORD Id : RESULT_PANEL_IDS)
		ShowInstance(FindPageInstance(Page, Id), true);
	for (DWORD Id : {RESULT_QUIT_BUTTON_ID, RESULT_QUIT_TEXT_ID, RESULT_SELECT_BUTTON_ID, RESULT_SELECT_TEXT_ID})
		ShowInstance(FindPageInstance(Page, Id), false);
	OrvelInstance* Title = FindPageInstance(Page, RESULT_PANEL_TITLE_ID);
	OrvelInstance* Message = FindPageInstance(Page, RESULT_PANEL_MESSAGE_ID);
	OrvelInstance* FirstPicture = FindPageInstance(Page, RESULT_PANEL_FIRST_PICTURE_ID);
	OrvelInstance* FirstText = FindPageInstance(Page, RESULT_PANEL_FIRST_TEXT_ID);
	OrvelInstance* SecondPicture = FindPageInstance(Page, RESULT_PANEL_SECOND_PICTURE_ID);
	OrvelInstance* SecondText = FindPageInstance(Page, RESULT_PANEL_SECOND_TEXT_ID);
	const bool bNextMap = ProposesNextMap();
	auto Texts = [&](const TCHAR* TitleKey, const TCHAR* MessageKey) {
		SetInstanceNarrowText(Title, GetText(MessageSection, TitleKey));
		SetInstanceNarrowText(Message, GetText(MessageSection, MessageKey));
		// Kept so that MessageInstance can tell that the panel has a message.
		PanelMessageKey = MessageKey;
		SetInstanceNarrowText(SecondText, GetText(CommonSection, "QUIT"));
		SetInstanceNarrowText(FirstText, GetText(CommonSection, bNextMap ? "CONTINUE" : "RESTART"));
	};
	// The other side has gone: only an OK button remains.
	auto ShowOtherQuit = [&]() {
		// Texts labels the first button CONTINUE or RESTART, so the OK label has to be written
		// after this call.
		Texts("NET_TITLE_STOP", "NET_OTHER_QUIT");
		ShowInstance(FirstPicture, true);
		ShowInstance(FirstText, true);
		ShowInstance(SecondPicture, false);
		ShowInstance(SecondText, false);
		SetInstanceNarrowText(FirstText, GetText(CommonSection, "OK"));
	};
	const INT SessionRole = MissionSessionRole();
	const TCHAR* ProposalTitle = bNextMap ? "NET_TITLE_CONTINUE" : "NET_TITLE_RESTART";
	if (SessionRole == SR_Host)
	{
		// The client's quit outranks a proposal: with both flags set, the waiting text is skipped
		// and only the notice below is shown.
		if (!MenuStatusSet(FMenuManager::STATUS_ClientQuit) && MenuStatusSet(FMenuManager::STATUS_HostRestart))
		{
			// Waiting for the client: only a quit button, in the first
			// button's place.
			Texts(ProposalTitle, bNextMap ? "NET_WAIT_CLIENT_CONTINUE" : "NET_WAIT_CLIENT_RESTART");
			ShowInstance(FirstPicture, false);
			ShowInstance(FirstText, false);
			// Only the second button moves, so repeating this on a later call gives the same
			// place. If the client quits afterwards, that button is hidden and the first one,
			// still where it was, carries the OK.
			MoveInstance(SecondPicture, InstancePosition(FirstPicture));
			MoveInstance(SecondText, InstancePosition(FirstText));
		}
		if (MenuStatusSet(FMenuManager::STATUS_ClientQuit))
			ShowOtherQuit();
	}
	else if (SessionRole == SR_Joined)
	{
		if (!MenuStatusSet(FMenuManager::STATUS_HostQuit) && MenuStatusSet(FMenuManager::STATUS_HostRestart))
			Texts(ProposalTitle, bNextMap ? "NET_CLIENT_CONTINUE" : "NET_CLIENT_RESTART");
		if (MenuStatusSet(FMenuManager::STATUS_HostQuit))
			ShowOtherQuit();
	}
}

void FResultPage::SendHostRestart()
{
	// The flag is raised before ShowNetworkStatus runs, because the waiting text is shown only
	// when it is set.
	RaiseMenuStatus(FMenuManager::STATUS_HostRestart);
	SendCommand("ISHOSTRESTART");
	ShowNetworkStatus();
}

void FResultPage::SendClientRestart()
{
	// The panel is not refreshed here: on the joined side FollowNetFlags sees this flag and marks
	// the travel.
	RaiseMenuStatus(FMenuManager::STATUS_ClientRestart);
	SendCommand("ISCLIENTRESTART");
}

bool FResultPage::OtherSideQuit() const
{
	// Any role other than host is answered with the host's quit flag.
	return MissionSessionRole() == SR_Host ? MenuStatusSet(FMenuManager::STATUS_ClientQuit)
										   : MenuStatusSet(FMenuManager::STATUS_HostQuit);
}

void FResultPage::SendQuit()
{
	// Each side raises and sends only its own quit. With neither role nothing is sent and NetState
	// stays as it is.
	const INT SessionRole = MissionSessionRole();
	if (SessionRole == SR_Joined)
	{
		NetState = NET_ClientQuit;
		RaiseMenuStatus(FMenuManager::STATUS_ClientQuit);
		SendCommand("ISCLIENTQUIT");
	}
	else if (SessionRole == SR_Host)
	{
		NetState = NET_HostQuit;
		RaiseMenuStatus(FMenuManager::STATUS_HostQuit);
		SendCommand("ISHOSTQUIT");
	}
}

void FResultPage::NetQuitDialogKey()
{
	ShowInstance(FindPageInstance(Page, RESULT_COVER_ID), true);
	SendQuit();
}

void FResultPage::WatchNetwork()
{
	// A failed connection or a client that left is turned into the client's quit, so the host
	// follows the same path as for a quit that was sent. bClientGone makes this happen once.
	if (!bClientGone && MissionSessionRole() == SR_Host &&
		(MenuStatusSet(FMenuManager::STATUS_ConnectionFailed) || MenuStatusSet(FMenuManager::STATUS_ClientLeft)))
	{
		bClientGone = 1;
		RaiseMenuStatus(FMenuManager::STATUS_ClientQuit);
	}
}

void FResultPage::FollowNetFlags()
{
	if (Kind != MK_NetSkirmish)
		return;
	if (MissionSessionRole() == SR_Host)
	{
		// The host's own quit leads to the menu, the client's only to the panel; the joined side
		// below mirrors this. The tests are separate, so several can apply in one call.
		if (MenuStatusSet(FMenuManager::STATUS_HostQuit))
			GoMenu();
		if (MenuStatusSet(FMenuManager::STATUS_ClientQuit))
			ShowNetworkStatus();
		// The travel is only marked here; the module switch itself is made through TravelAsHost.
		if (MenuStatusSet(FMenuManager::STATUS_ClientRestart))
			DelayFrames = 1, bHostTravel = 1;
	}
	else if (MissionSessionRole() == SR_Joined)
	{
		if (MenuStatusSet(FMenuManager::STATUS_HostRestart))
			NetState = NET_Proposed, ShowNetworkStatus();
		// Tested after the proposal, so with both flags set NetState ends as NET_HostQuit.
		if (MenuStatusSet(FMenuManager::STATUS_HostQuit))
			NetState = NET_HostQuit, ShowNetworkStatus();
		if (MenuStatusSet(FMenuManager::STATUS_ClientQuit))
			GoMenu();
		if (MenuStatusSet(FMenuManager::STATUS_ClientRestart))
			DelayFrames = 1, bClientTravel = 1;
	}
}

FString FResultPage::HostTravelURL(const TCHAR* Map, INT Difficulty, INT Mode, const TCHAR* Name)
{
	// Map "Dock", difficulty 1, mode 2 and name "Ann" give
	// "Dock.jexmap?Diff=1?SMode=2?Name=Ann?QTP=5", provided UrlOptionText leaves the name as it
	// is. Its temporary result lives until the end of the whole statement, so the pointer stays
	// valid during Printf.
	return FString::Printf("%s.jexmap?Diff=%i?SMode=%i?Name=%s?QTP=%i", Map, Difficulty, Mode, *UrlOptionText(Name),
		NextGameQTP);
}

FString FResultPage::ClientTravelURL(const TCHAR* Host, const TCHAR* Map, INT Difficulty, INT Mode, const TCHAR* Name)
{
	// The same options as for the host, with the server and a slash in front:
	// "Server/Dock.jexmap?Diff=1" and so on.
	return FString::Printf("%s/%s.jexmap?Diff=%i?SMode=%i?Name=%s?QTP=%i", Host, Map, Difficulty, Mode,
		*UrlOptionText(Name), NextGameQTP);
}

void FResultPage::TravelAsHost()
{
	SwitchToNetGame(false);
}

void FResultPage::TravelAsClient()
{
	SwitchToNetGame(true);
}

void FResultPage::SwitchToNetGame(bool bJoin)
{
	if (!GMissionList || !GMenuManager || FrontEndHost->OfflineModule())
		return;
	const FString& Map = GMissionList->GetMapName();
	// The map name goes into the URL as it stands, so one that is not plain stops the switch. The
	// profile name is passed through UrlOptionText instead.
	if (!IsPlainMapName(*Map))
		return;
	const INT Difficulty = GMissionList->Difficulty, Mode = GMissionList->SkirmishMode;
	const TCHAR* Name = GMenuManager->Options.ProfileName;
	const FString URL = bJoin ? ClientTravelURL(*GMissionList->ServerHost, *Map, Difficulty, Mode, Name)
							  : HostTravelURL(*Map, Difficulty, Mode, Name);
	// The state is stored before the switch is requested, while this module is still running.
	GMenuManager->SaveStateToVram();
	GameEngineHostLink->SwitchModule(*URL, bJoin ? SwitchJoinSkirmish : SwitchHostSkirmish);
}
