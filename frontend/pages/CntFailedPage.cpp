// The connection failure page: the failure's text, the one button and
// the way back to the menu map.
#include "frontend/pages/CntFailedPage.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/PageInstances.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/MissionList.h"
#include "net/adhoc/AdhocSession.h"
#include "net/level/LevelNet.h"
#include "platform/AdhocNet.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"

namespace
{
	constexpr INT CueActionChoice = 0;
	// The failure reasons the engine keeps.
	constexpr INT ReasonConnectError = 0, ReasonLost = 1, ReasonNetworkOff = 2;
}

bool FCntFailedPage::NetworkOff()
{
	if (FrontEndHost->OfflineModule())
		return false;
	return !PlatformWlanSwitchOn() || AdhocSession::Get().GetLastEventValue() != 0;
}

INT FCntFailedPage::OnActivate(OrvelInteractiveInstance* Instance)
{
	(void)Instance;
	return 1;
}

void FCntFailedPage::Attach(OrvelPage* InPage, bool bInOverlay)
{
	FMenuPage::Attach(InPage, bInOverlay);
	APlayerController* Controller = MenuViewportController();
	SendPauseEvent(Controller, "ConnectionFailedPause", true);
	if (Controller)
		Controller->SetMenuInputFocus();
	SetTexts();
	SetFocusLook(FindPageInstance(Page, CNT_FAILED_BUTTON_ID), true);
	DelayFrames = 0;
}

void FCntFailedPage::SetTexts()
{
	SetInstanceNarrowText(FindPageInstance(Page, CNT_FAILED_TITLE_ID), GetText(PageSection, "TITLE_CONNECTED_FAILED"));
	if (const TCHAR* Key = ShownMessage())
		SetInstanceNarrowText(FindPageInstance(Page, CNT_FAILED_MESSAGE_ID), GetText(MessageSection, Key));
	SetInstanceNarrowText(FindPageInstance(Page, CNT_FAILED_BUTTON_ID), GetText(CommonSection, "QUIT"));
}

const TCHAR* FCntFailedPage::ShownMessage() const
{
	// The standby over everything, then the network off over the reason.
	if (bSkirmishStandby)
		return "NET_SLEEPMODE";
	if (NetworkOff())
		return "NET_OFF";
	return GNetFailureReason == ReasonConnectError ? "NET_CLIENT_CONNECT_ERROR"
		: GNetFailureReason == ReasonLost          ? "NET_CLIENT_LOST"
		: GNetFailureReason == ReasonNetworkOff    ? "NET_OFF"
												   : nullptr;
}

INT FCntFailedPage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key || Key->Code != MenuKeyCross.Code || DelayFrames > 0)
		return 0;
	PlayEventCue(CueActionChoice);
	if ((GNetFailureReason == ReasonNetworkOff || bSkirmishStandby || NetworkOff()) && GMissionList)
		GMissionList->QTP = CNT_FAILED_NETWORK_OFF_QTP;
	DelayFrames = 1;
	return 0;
}

INT FCntFailedPage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	if (DelayFrames > 0)
	{
		if (DelayFrames < CNT_FAILED_DEPARTURE_COUNT)
			DelayFrames++;
		if (DelayFrames >= CNT_FAILED_DEPARTURE_COUNT)
		{
			if (APlayerController* Controller = MenuViewportController())
				Controller->ClearMenuInputFocus();
			TravelToMenuMap();
		}
	}
	// Turning the switch off while the page is up changes the message.
	if (!bSkirmishStandby && NetworkOff())
		SetInstanceNarrowText(FindPageInstance(Page, CNT_FAILED_MESSAGE_ID), GetText(MessageSection, "NET_OFF"));
	return Result;
}
