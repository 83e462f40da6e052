// The mission complete page after a two-console skirmish: the keys of host
// and client, and the next map chosen before the next game starts (the
// exchange itself is the result page's).
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/CompletedPage.h"
#include "frontend/pages/InGamePages.h"
#include "game/rules/MissionList.h"
#include "ui/base/Listener.h"

namespace
{
	constexpr INT CueActionChoice = 0;
}

void FCompletedPage::NetKeyUp(const OrvelEvent* Key)
{
	const INT SessionRole = MissionSessionRole();
	if (Key->Code == MenuKeyCross.Code)
	{
		if (SessionRole == SR_Host)
		{
			if (!bClientGone && NetState == NET_None)
			{
				NetState = NET_Proposed;
				PlayEventCue(CueActionChoice);
				SendHostRestart();
			}
			if (MenuStatusSet(FMenuManager::STATUS_ClientQuit))
				PlayEventCue(CueActionChoice), SendQuit();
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
				PlayEventCue(CueActionChoice), SendQuit();
		}
	}
	else if (Key->Code == MenuKeyCircle.Code && !OtherSideQuit())
	{
		PlayEventCue(CueActionChoice);
		Ask("POP_SKR_QUIT");
		bSkirmishQuitDialog = 1;
	}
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
	FResultPage::TravelAsHost();
}

void FCompletedPage::TravelAsClient()
{
	ChooseNextSkirmishOnce();
	FResultPage::TravelAsClient();
}
