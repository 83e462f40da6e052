// The mission failed page after a two-console skirmish: host and client
// agree on playing the map again or on leaving, over the four exchange
// commands the engine carries to the other console.
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/pages/CompletedPage.h"
#include "frontend/pages/FailedPage.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/PageInstances.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/MissionList.h"
#include "ui/base/Geometry.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"

namespace
{
	constexpr INT CueActionChoice = 0;
	// The module switches: the host's listening game, the client joining.
	constexpr INT SwitchHostSkirmish = 0;
	constexpr INT SwitchJoinSkirmish = 1;
}

void FFailedPage::SendCommand(const TCHAR* Command)
{
	RunLevelEngineCommand(Command);
}

void FFailedPage::ShowNetworkStatus()
{
	for (DWORD Id : COMPLETED_PANEL_IDS)
		ShowInstance(FindPageInstance(Page, Id), true);
	for (DWORD Id : {FAILED_QUIT_BUTTON_ID, FAILED_QUIT_TEXT_ID, FAILED_SELECT_BUTTON_ID, FAILED_SELECT_TEXT_ID})
		ShowInstance(FindPageInstance(Page, Id), false);
	OrvelInstance* Title = FindPageInstance(Page, COMPLETED_PANEL_TITLE_ID);
	OrvelInstance* Message = FindPageInstance(Page, COMPLETED_PANEL_MESSAGE_ID);
	OrvelInstance* FirstPicture = FindPageInstance(Page, COMPLETED_PANEL_FIRST_PICTURE_ID);
	OrvelInstance* FirstText = FindPageInstance(Page, COMPLETED_PANEL_FIRST_TEXT_ID);
	OrvelInstance* SecondPicture = FindPageInstance(Page, COMPLETED_PANEL_SECOND_PICTURE_ID);
	OrvelInstance* SecondText = FindPageInstance(Page, COMPLETED_PANEL_SECOND_TEXT_ID);
	auto Texts = [&](const TCHAR* TitleKey, const TCHAR* MessageKey) {
		SetInstanceNarrowText(Title, GetText(MessageSection, TitleKey));
		SetInstanceNarrowText(Message, GetText(MessageSection, MessageKey));
		SetInstanceNarrowText(SecondText, GetText(CommonSection, "QUIT"));
		SetInstanceNarrowText(FirstText, GetText(CommonSection, "RESTART"));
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
	if (MissionSessionRole() == SR_Host)
	{
		if (!MenuStatusSet(FMenuManager::STATUS_ClientQuit) && MenuStatusSet(FMenuManager::STATUS_HostRestart))
		{
			// Waiting for the client: only a quit button, in the first
			// button's place.
			Texts("NET_TITLE_RESTART", "NET_WAIT_CLIENT_RESTART");
			ShowInstance(FirstPicture, false);
			ShowInstance(FirstText, false);
			MoveInstance(SecondPicture, InstancePosition(FirstPicture));
			MoveInstance(SecondText, InstancePosition(FirstText));
		}
		if (MenuStatusSet(FMenuManager::STATUS_ClientQuit))
			ShowOtherQuit();
	}
	else if (MissionSessionRole() == SR_Joined)
	{
		if (!MenuStatusSet(FMenuManager::STATUS_HostQuit) && MenuStatusSet(FMenuManager::STATUS_HostRestart))
			Texts("NET_TITLE_RESTART", "NET_CLIENT_RESTART");
		if (MenuStatusSet(FMenuManager::STATUS_HostQuit))
			ShowOtherQuit();
	}
}

void FFailedPage::SendHostRestart()
{
	RaiseMenuStatus(FMenuManager::STATUS_HostRestart);
	SendCommand("ISHOSTRESTART");
	ShowNetworkStatus();
}

void FFailedPage::SendClientRestart()
{
	RaiseMenuStatus(FMenuManager::STATUS_ClientRestart);
	SendCommand("ISCLIENTRESTART");
}

void FFailedPage::NetKeyUp(const OrvelEvent* Key)
{
	auto HostQuits = [&]() {
		NetState = NET_HostQuit;
		RaiseMenuStatus(FMenuManager::STATUS_HostQuit);
		SendCommand("ISHOSTQUIT");
	};
	if (Key->Code == MenuKeyCross.Code)
	{
		PlayEventCue(CueActionChoice);
		if (MissionSessionRole() == SR_Host && !bClientGone)
		{
			if (NetState == NET_None)
				NetState = NET_Proposed, SendHostRestart();
			if (MenuStatusSet(FMenuManager::STATUS_ClientQuit))
				HostQuits();
		}
		else if (MissionSessionRole() == SR_Host && MenuStatusSet(FMenuManager::STATUS_ClientQuit))
		{
			PlayEventCue(CueActionChoice);
			HostQuits();
		}
		else if (MissionSessionRole() == SR_Joined)
		{
			if (NetState == NET_Proposed)
				NetState = NET_Accepted, SendClientRestart();
			if (MenuStatusSet(FMenuManager::STATUS_HostQuit))
			{
				NetState = NET_ClientQuit;
				RaiseMenuStatus(FMenuManager::STATUS_ClientQuit);
				SendCommand("ISCLIENTQUIT");
			}
		}
	}
	else if (Key->Code == MenuKeyCircle.Code)
	{
		PlayEventCue(CueActionChoice);
		const bool bOtherQuit =
			MissionSessionRole() == SR_Host ? MenuStatusSet(FMenuManager::STATUS_ClientQuit) : MenuStatusSet(FMenuManager::STATUS_HostQuit);
		if ((MissionSessionRole() == SR_Host || MissionSessionRole() == SR_Joined) && !bOtherQuit)
		{
			bSkirmishQuitDialog = 1;
			Ask("POP_SKR_QUIT");
		}
	}
}

void FFailedPage::NetQuitDialogKey()
{
	ShowInstance(FindPageInstance(Page, FAILED_COVER_ID), true);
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
}

void FFailedPage::WatchNetwork()
{
	if (!bClientGone && MissionSessionRole() == SR_Host &&
		(MenuStatusSet(FMenuManager::STATUS_ConnectionFailed) || MenuStatusSet(FMenuManager::STATUS_ClientLeft)))
	{
		bClientGone = 1;
		RaiseMenuStatus(FMenuManager::STATUS_ClientQuit);
	}
}

void FFailedPage::FollowNetFlags()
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

void FFailedPage::TravelAsHost()
{
	if (!GMissionList || !GMenuManager || FrontEndHost->OfflineModule())
		return;
	const FString& Map = GMissionList->GetMapName();
	if (!IsPlainMapName(*Map))
		return;
	const FString URL = FCompletedPage::HostTravelURL(
		*Map, GMissionList->Difficulty, GMissionList->SkirmishMode, GMenuManager->Options.ProfileName);
	GMenuManager->SaveStateToVram();
	GameEngineHostLink->SwitchModule(*URL, SwitchHostSkirmish);
}

void FFailedPage::TravelAsClient()
{
	if (!GMissionList || !GMenuManager || FrontEndHost->OfflineModule())
		return;
	const FString& Map = GMissionList->GetMapName();
	if (!IsPlainMapName(*Map))
		return;
	const FString URL = FCompletedPage::ClientTravelURL(*GMissionList->ServerHost, *Map, GMissionList->Difficulty,
		GMissionList->SkirmishMode, GMenuManager->Options.ProfileName);
	GMenuManager->SaveStateToVram();
	GameEngineHostLink->SwitchModule(*URL, SwitchJoinSkirmish);
}
