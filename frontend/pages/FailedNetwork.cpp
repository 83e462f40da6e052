// The mission failed page after a two-console skirmish: the keys of host
// and client (the exchange itself, playing the map again or leaving, is
// the result page's).
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/FailedPage.h"
#include "frontend/pages/InGamePages.h"
#include "game/rules/MissionList.h"
#include "ui/base/Listener.h"

namespace
{
	constexpr INT CueActionChoice = 0;
}

void FFailedPage::NetKeyUp(const OrvelEvent* Key)
{
	const INT SessionRole = MissionSessionRole();
	if (Key->Code == MenuKeyCross.Code)
	{
		PlayEventCue(CueActionChoice);
		if (SessionRole == SR_Host && !bClientGone)
		{
			if (NetState == NET_None)
				NetState = NET_Proposed, SendHostRestart();
			if (MenuStatusSet(FMenuManager::STATUS_ClientQuit))
				SendQuit();
		}
		else if (SessionRole == SR_Host && MenuStatusSet(FMenuManager::STATUS_ClientQuit))
		{
			// The client has gone: the OK button, with a cue of its own.
			PlayEventCue(CueActionChoice);
			SendQuit();
		}
		else if (SessionRole == SR_Joined)
		{
			if (NetState == NET_Proposed)
				NetState = NET_Accepted, SendClientRestart();
			if (MenuStatusSet(FMenuManager::STATUS_HostQuit))
				SendQuit();
		}
	}
	else if (Key->Code == MenuKeyCircle.Code)
	{
		PlayEventCue(CueActionChoice);
		if ((SessionRole == SR_Host || SessionRole == SR_Joined) && !OtherSideQuit())
		{
			bSkirmishQuitDialog = 1;
			Ask("POP_SKR_QUIT");
		}
	}
}
