// The mission complete page after a two-console skirmish: host and client
// agree on going on (the next map, or the map again) or on leaving, over
// the four exchange commands the engine carries to the other console.
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/menu/UrlText.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/CompletedPage.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/PageInstances.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/MissionList.h"
#include "ui/base/Listener.h"
#include "ui/document/Page.h"
#include "ui/base/Geometry.h"
#include "ui/timeline/Instance.h"

namespace
{
	constexpr INT CueActionChoice = 0;
	// The module switches: the host's listening game, the client joining.
	constexpr INT SwitchHostSkirmish = 0;
	constexpr INT SwitchJoinSkirmish = 1;
	// The page selector both consoles boot the next game with.
	constexpr INT NextGameQTP = 5;
}

void FCompletedPage::SendCommand(const TCHAR* Command)
{
	RunLevelEngineCommand(Command);
}

void FCompletedPage::ShowNetworkStatus()
{
	for (DWORD Id : COMPLETED_PANEL_IDS)
		ShowInstance(FindPageInstance(Page, Id), true);
	for (DWORD Id : {COMPLETED_QUIT_BUTTON_ID, COMPLETED_QUIT_TEXT_ID, COMPLETED_SELECT_BUTTON_ID, COMPLETED_SELECT_TEXT_ID})
		ShowInstance(FindPageInstance(Page, Id), false);
	OrvelInstance* Title = FindPageInstance(Page, COMPLETED_PANEL_TITLE_ID);
	OrvelInstance* Message = FindPageInstance(Page, COMPLETED_PANEL_MESSAGE_ID);
	OrvelInstance* FirstPicture = FindPageInstance(Page, COMPLETED_PANEL_FIRST_PICTURE_ID);
	OrvelInstance* FirstText = FindPageInstance(Page, COMPLETED_PANEL_FIRST_TEXT_ID);
	OrvelInstance* SecondPicture = FindPageInstance(Page, COMPLETED_PANEL_SECOND_PICTURE_ID);
	OrvelInstance* SecondText = FindPageInstance(Page, COMPLETED_PANEL_SECOND_TEXT_ID);
	const TCHAR* GoOn = bContinue ? "CONTINUE" : "RESTART";
	auto Texts = [&](const TCHAR* TitleKey, const TCHAR* MessageKey) {
		SetInstanceNarrowText(Title, GetText(MessageSection, TitleKey));
		SetInstanceNarrowText(Message, GetText(MessageSection, MessageKey));
		SetInstanceNarrowText(SecondText, GetText(CommonSection, "QUIT"));
		SetInstanceNarrowText(FirstText, GetText(CommonSection, GoOn));
	};
	// The other side has gone: only an OK button remains.
	auto ShowOtherQuit = [&]() {
		Texts("NET_TITLE_STOP", "NET_OTHER_QUIT");
		ShowInstance(FirstPicture, true);
		ShowInstance(FirstText, true);
		ShowInstance(SecondPicture, false);
		ShowInstance(SecondText, false);
		SetInstanceNarrowText(FirstText, GetText(CommonSection, "OK"));
	};
	const INT SessionRole = MissionSessionRole();
	if (SessionRole == SR_Host)
	{
		if (!MenuStatusSet(FMenuManager::STATUS_ClientQuit) && MenuStatusSet(FMenuManager::STATUS_HostRestart))
		{
			// Waiting for the client: only a quit button, in the first
			// button's place.
			Texts(bContinue ? "NET_TITLE_CONTINUE" : "NET_TITLE_RESTART",
				bContinue ? "NET_WAIT_CLIENT_CONTINUE" : "NET_WAIT_CLIENT_RESTART");
			ShowInstance(FirstPicture, false);
			ShowInstance(FirstText, false);
			MoveInstance(SecondPicture, InstancePosition(FirstPicture));
			MoveInstance(SecondText, InstancePosition(FirstText));
		}
		if (MenuStatusSet(FMenuManager::STATUS_ClientQuit))
			ShowOtherQuit();
	}
	else if (SessionRole == SR_Joined)
	{
		if (!MenuStatusSet(FMenuManager::STATUS_HostQuit) && MenuStatusSet(FMenuManager::STATUS_HostRestart))
			Texts(bContinue ? "NET_TITLE_CONTINUE" : "NET_TITLE_RESTART",
				bContinue ? "NET_CLIENT_CONTINUE" : "NET_CLIENT_RESTART");
		if (MenuStatusSet(FMenuManager::STATUS_HostQuit))
			ShowOtherQuit();
	}
}

void FCompletedPage::SendHostRestart()
{
	RaiseMenuStatus(FMenuManager::STATUS_HostRestart);
	SendCommand("ISHOSTRESTART");
	ShowNetworkStatus();
}

void FCompletedPage::SendClientRestart()
{
	RaiseMenuStatus(FMenuManager::STATUS_ClientRestart);
	SendCommand("ISCLIENTRESTART");
}

INT FCompletedPage::NetKeyUp(const OrvelEvent* Key)
{
	const INT SessionRole = MissionSessionRole();
	if (Key->Code == MenuKeyCross.Code)
	{
		auto HostQuits = [&]() {
			NetState = NET_HostQuit;
			PlayEventCue(CueActionChoice);
			RaiseMenuStatus(FMenuManager::STATUS_HostQuit);
			SendCommand("ISHOSTQUIT");
		};
		if (SessionRole == SR_Host)
		{
			if (!bClientGone && NetState == NET_None)
			{
				NetState = NET_Proposed;
				PlayEventCue(CueActionChoice);
				SendHostRestart();
			}
			if (MenuStatusSet(FMenuManager::STATUS_ClientQuit))
				HostQuits();
		}
		else if (SessionRole == SR_Joined)
		{
			if (NetState == NET_Proposed)
			{
				NetState = NET_Accepted;
				PlayEventCue(CueActionChoice);
				SendClientRestart();
			}
			if (MenuStatusSet(FMenuManager::STATUS_HostQuit))
			{
				NetState = NET_ClientQuit;
				PlayEventCue(CueActionChoice);
				RaiseMenuStatus(FMenuManager::STATUS_ClientQuit);
				SendCommand("ISCLIENTQUIT");
			}
		}
	}
	else if (Key->Code == MenuKeyCircle.Code)
	{
		const bool bOtherQuit = SessionRole == SR_Host ? MenuStatusSet(FMenuManager::STATUS_ClientQuit)
													   : MenuStatusSet(FMenuManager::STATUS_HostQuit);
		if (!bOtherQuit)
		{
			PlayEventCue(CueActionChoice);
			Ask("POP_SKR_QUIT");
			bSkirmishQuitDialog = 1;
		}
	}
	return 0;
}

INT FCompletedPage::NetQuitDialogKey(bool bCross)
{
	if (!bCross)
		return 0;
	ShowInstance(FindPageInstance(Page, COMPLETED_COVER_ID), true);
	if (MissionSessionRole() == SR_Joined)
	{
		NetState = NET_ClientQuit;
		RaiseMenuStatus(FMenuManager::STATUS_ClientQuit);
		SendCommand("ISCLIENTQUIT");
	}
	else if (MissionSessionRole() == SR_Host)
	{
		NetState = NET_HostQuit;
		RaiseMenuStatus(FMenuManager::STATUS_HostQuit);
		SendCommand("ISHOSTQUIT");
	}
	return 0;
}

void FCompletedPage::WatchNetwork()
{
	if (!bClientGone && MissionSessionRole() == SR_Host &&
		(MenuStatusSet(FMenuManager::STATUS_ConnectionFailed) || MenuStatusSet(FMenuManager::STATUS_ClientLeft)))
	{
		bClientGone = 1;
		RaiseMenuStatus(FMenuManager::STATUS_ClientQuit);
	}
}

void FCompletedPage::FollowNetFlags()
{
	if (Kind != MK_NetSkirmish)
		return;
	if (MissionSessionRole() == SR_Host)
	{
		if (MenuStatusSet(FMenuManager::STATUS_HostQuit))
			ClearMenuViewportFocus(), DelayFrames = 1, bGoMenu = 1;
		if (MenuStatusSet(FMenuManager::STATUS_ClientQuit))
			ShowNetworkStatus();
		if (MenuStatusSet(FMenuManager::STATUS_ClientRestart))
			DelayFrames = 1, bHostTravel = 1;
	}
	else if (MissionSessionRole() == SR_Joined)
	{
		if (MenuStatusSet(FMenuManager::STATUS_HostRestart))
			NetState = NET_Proposed, ShowNetworkStatus();
		if (MenuStatusSet(FMenuManager::STATUS_HostQuit))
			NetState = NET_HostQuit, ShowNetworkStatus();
		if (MenuStatusSet(FMenuManager::STATUS_ClientQuit))
			ClearMenuViewportFocus(), DelayFrames = 1, bGoMenu = 1;
		if (MenuStatusSet(FMenuManager::STATUS_ClientRestart))
			DelayFrames = 1, bClientTravel = 1;
	}
}

FString FCompletedPage::HostTravelURL(const TCHAR* Map, INT Difficulty, INT Mode, const TCHAR* Name)
{
	return FString::Printf("%s.jexmap?Diff=%i?SMode=%i?Name=%s?QTP=%i", Map, Difficulty, Mode, *UrlOptionText(Name),
		NextGameQTP);
}

FString FCompletedPage::ClientTravelURL(const TCHAR* Host, const TCHAR* Map, INT Difficulty, INT Mode, const TCHAR* Name)
{
	return FString::Printf("%s/%s.jexmap?Diff=%i?SMode=%i?Name=%s?QTP=%i", Host, Map, Difficulty, Mode,
		*UrlOptionText(Name), NextGameQTP);
}

void FCompletedPage::ChooseNextSkirmishOnce()
{
	// The departure runs on every update until the engine leaves the map:
	// the next map is chosen on the first only.
	if (bNextChosen)
		return;
	bNextChosen = 1;
	PrepareNextSkirmish(MK_NetSkirmish);
}

void FCompletedPage::TravelAsHost()
{
	ChooseNextSkirmishOnce();
	if (!GMissionList || !GMenuManager || FrontEndHost->OfflineModule())
		return;
	const FString& Map = GMissionList->GetMapName();
	if (!IsPlainMapName(*Map))
		return;
	const FString URL =
		HostTravelURL(*Map, GMissionList->Difficulty, GMissionList->SkirmishMode, GMenuManager->Options.ProfileName);
	GMenuManager->SaveStateToVram();
	GameEngineHostLink->SwitchModule(*URL, SwitchHostSkirmish);
}

void FCompletedPage::TravelAsClient()
{
	ChooseNextSkirmishOnce();
	if (!GMissionList || !GMenuManager || FrontEndHost->OfflineModule())
		return;
	const FString& Map = GMissionList->GetMapName();
	if (!IsPlainMapName(*Map))
		return;
	const FString URL = ClientTravelURL(*GMissionList->ServerHost, *Map, GMissionList->Difficulty,
		GMissionList->SkirmishMode, GMenuManager->Options.ProfileName);
	GMenuManager->SaveStateToVram();
	GameEngineHostLink->SwitchModule(*URL, SwitchJoinSkirmish);
}
