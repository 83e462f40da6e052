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

OrvelInstance* FCntFailedPage::MessageInstance() const
{
	return FindPageInstance(Page, CNT_FAILED_MESSAGE_ID);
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
	OrvelInstance* Message = FindPageInstance(Page, CNT_FAILED_MESSAGE_ID);
	// A reason outside the three leaves the document's text.
	if (GNetFailureReason == NET_FAILURE_ConnectError)
		SetInstanceNarrowText(Message, GetText(MessageSection, "NET_CLIENT_CONNECT_ERROR"));
	else if (GNetFailureReason == NET_FAILURE_Lost)
		SetInstanceNarrowText(Message, GetText(MessageSection, "NET_CLIENT_LOST"));
	else if (GNetFailureReason == NET_FAILURE_NetworkOff)
		SetInstanceNarrowText(Message, GetText(MessageSection, "NET_OFF"));
	if (NetworkOff())
		SetInstanceNarrowText(Message, GetText(MessageSection, "NET_OFF"));
	if (bSkirmishStandby)
		SetInstanceNarrowText(Message, GetText(MessageSection, "NET_SLEEPMODE"));
	SetInstanceNarrowText(FindPageInstance(Page, CNT_FAILED_BUTTON_ID), GetText(CommonSection, "QUIT"));
}

INT FCntFailedPage::KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key)
{
	(void)Instance;
	if (!Key || Key->Code != MenuKeyCross.Code || DelayFrames > 0)
		return 0;
	PlayEventCue(CueActionChoice);
	if ((GNetFailureReason == NET_FAILURE_NetworkOff || bSkirmishStandby || NetworkOff()) && GMissionList)
		GMissionList->QTP = CNT_FAILED_NETWORK_OFF_QTP;
	DelayFrames = 1;
	return 0;
}

INT FCntFailedPage::Update(DWORD Milliseconds)
{
	const INT Result = FMenuPage::Update(Milliseconds);
	// The menu map is asked for once, on the update the counter reaches
	// its mark: the travel takes frames to happen, and asking again would
	// repeat the menu's exit and the travel request.
	if (DelayFrames > 0 && DelayFrames < CNT_FAILED_DEPARTURE_COUNT && ++DelayFrames == CNT_FAILED_DEPARTURE_COUNT)
	{
		if (APlayerController* Controller = MenuViewportController())
			Controller->ClearMenuInputFocus();
		TravelToMenuMap();
	}
	// Turning the switch off while the page is up changes the message.
	if (!bSkirmishStandby && NetworkOff())
		SetInstanceNarrowText(FindPageInstance(Page, CNT_FAILED_MESSAGE_ID), GetText(MessageSection, "NET_OFF"));
	return Result;
}
