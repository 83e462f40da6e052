#include "tests/frontend/pages/InGamePagesFixture.h"
#include "devkit/menu/SampleMenus.h"
#include "frontend/menu/FrontEnd.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/MenuPage.h"
#include "frontend/pages/PausePage.h"
#include "frontend/pages/StoryFlow.h"
#include "game/rules/MissionList.h"
#include "launch/ModuleSwitch.h"
#include "ui/document/Page.h"
#include "ui/host/MenuPath.h"
#include "ui/timeline/Instance.h"
#include "core/containers/CString.h"

#include <cstring>
#include <utility>

extern INT GPausedByMenu;

void InGamePagesTest::SetUp()
{
	ProfilePagesTest::SetUp();
	const FMenuPath InGame("ORVEL/QOR_INGAME.mgb");
	Menus->Files->Files[OrvelPathText(&InGame).c_str()] = WriteMenuDocument(SampleMenuDocument(MENU_DOC_INGAME));
	Manager->LoadDocument("QOR_INGAME.mgb", 1);
	for (const auto& T : {std::pair{"POP_QUIT", "Quit?"}, {"POP_RESTART", "Restart?"}, {"POP_RELOAD", "Reload?"},
			 {"MC_SAVE", "Save first?"}, {"MC_WITHOUTSAVING", "Quit unsaved?"}, {"POP_RESTARTMISSION", "Again?"},
			 {"NET_HOST_QUIT", "Host quits?"}, {"NET_CLIENT_QUIT", "Client quits?"}})
		SetMenuText("PopMsg", T.first, T.second);
	Missions.Kind = MK_Story;
	Missions.MissionIndex = 3;
	// The profile the session loaded on the title.
	StrCopyBounded(Manager->Options.ProfileName, sizeof(Manager->Options.ProfileName), "Sergeant");
	Manager->Options.HighestStoryMission = 3;
	Manager->Options.UnlockedChapter = 2;
	Manager->OptionsChanged = 0;
	ModuleSwitchState.CheckpointSaved = 0;
	GMemoryStickBusy = 0;
	GOptionsReturnPage = 0;
	GPartnerLost = 0;
}

void InGamePagesTest::TearDown()
{
	ModuleSwitchState.CheckpointSaved = 0;
	GMemoryStickBusy = 0;
	GOptionsReturnPage = 0;
	GPausedByMenu = 0;
	GPartnerLost = 0;
	Manager->UnloadDocument(1);
	ProfilePagesTest::TearDown();
}

FMenuPage* InGamePagesTest::OpenInGamePage(const char* PageId)
{
	PopAllMenuPages();
	GPausedByMenu = 1;
	FMenuPage* Page = Manager->OpenPage(PageId, false, false);
	Frames(30);
	return Page;
}

void InGamePagesTest::FocusItem(const char* Name)
{
	TopPage()->SetFocus(PageInstance(TopPage(), Name));
}

DWORD InGamePagesTest::FocusedId()
{
	return TopPage() && TopPage()->GetFocus() ? TopPage()->GetFocus()->Id : 0;
}

bool InGamePagesTest::CoverShown()
{
	OrvelInstance* Cover = PageInstance(TopPage(), "BG_00");
	return Cover && Cover->IsVisible();
}
