/*
 * Builds the sample menu document and its font into the menu host's file table, writes the texts
 * the pages look up, and only then loads the document and builds the page registry. StoryPagesTest
 * swaps in its own mission list on top of that and adds key presses. The lookups start from the
 * page stack's last entry and accept an empty stack, so a test can chain them without checking for
 * null.
 */
#include "tests/frontend/pages/SamplePagesFixture.h"
#include "devkit/menu/SampleMenus.h"
#include "core/object/Object.h"
#include "core/base/CoreGlobals.h"
#include "core/config/ConfigCache.h"
#include "core/config/Localize.h"
#include "frontend/pages/MenuPage.h"
#include "frontend/pages/MenuPageRegistry.h"
#include "frontend/pages/PageInstances.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Runtime.h"
#include "ui/element/AreaElement.h"
#include "ui/element/ElementKind.h"
#include "ui/host/MenuPath.h"
#include "ui/text/Text.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/Symbol.h"

#include <cstring>

void SamplePagesTest::SetUp()
{
	MenuManagerTest::SetUp();
	const FMenuPath Document("ORVEL/QOR_Menu.mgb");
	Menus->Files->Files[OrvelPathText(&Document).c_str()] = WriteMenuDocument(SampleMenuDocument(MENU_DOC_MAIN));
	// The font as the document names it, beside it, with its pages.
	Menus->Files->Files[std::string("ORVEL\\") + SampleMenuFontFile] = WriteMenuFontFile(SampleMenuFont());
	BuildSampleMenuFontPages(UObject::GetTransientPackage());
	// The texts the boot page and the box show, where Localize finds them.
	SavedEngineStarted = EngineStarted;
	// Set for the whole test, not just for this function; TearDown puts the saved value back.
	EngineStarted = 1;
	TCHAR Menu[LOCALISATION_NAME_SIZE], Stick[LOCALISATION_NAME_SIZE];
	BuildLocalisationFileName("NewLocalize", Menu);
	BuildLocalisationFileName("MemoryStick", Stick);
	const TCHAR* Texts[][3] = {{"Menu", "YES", "Yes"}, {"Menu", "NO", "No"}, {"Menu", "OK", "OK"},
		{"Menu", "WARNING", "Warning"}, {"Menu", "START_PAGE", "Press Start"},
		{"Menu", "DEFAULT_PROFILE_NAME", "A default name too long"}, {"BootUp", "LOAD_PROFILE", "Loading\x99|wait"},
		{"BootUp", "M_DATACORRUPTED", "Damaged"}, {"BootUp", "M_LOADERROR", "Read error"}};
	AllowAnyConfigFile = 1;
	// The section picks the file: "Menu" texts go to NewLocalize, the "BootUp" ones to
	// MemoryStick.
	for (const auto& T : Texts)
		GlobalConfigCache->SetString(T[0], T[1], T[2], strcmp(T[0], "Menu") == 0 ? Menu : Stick);
	AllowAnyConfigFile = 0;
	// The document and font must be in the file table by now, and the registry is built from the
	// loaded document.
	Manager->LoadDocument("QOR_Menu.mgb", 0);
	MenuPageRegistry().Build();
}

void SamplePagesTest::TearDown()
{
	EngineStarted = SavedEngineStarted;
	Manager->UnloadDocument(0);
	MenuManagerTest::TearDown();
}

OrvelPage* SamplePagesTest::TopPage()
{
	OrvelPageStack& Stack = GetRuntime()->PageStack;
	// With three entries the top is entry 2. The count is tested first because an empty stack
	// would ask for entry -1.
	return Stack.GetEntryCount() ? Stack.GetEntry(Stack.GetEntryCount() - 1).Page : nullptr;
}

OrvelInstance* SamplePagesTest::PageInstance(OrvelPage* Page, DWORD Id)
{
	return Page ? FindInstanceDeep(Id, Page) : nullptr;
}

OrvelInstance* SamplePagesTest::PageInstance(OrvelPage* Page, const char* Name)
{
	return PageInstance(Page, NameHash(Name));
}

std::string SamplePagesTest::ShownText(OrvelInstance* Instance)
{
	return ShownNarrowText(Instance);
}

void StoryPagesTest::SetUp()
{
	SamplePagesTest::SetUp();
	// Saved so that TearDown can put the game's list back before Missions goes away with the
	// fixture.
	SavedMissions = GMissionList;
	GMissionList = &Missions;
}

void StoryPagesTest::TearDown()
{
	GMissionList = SavedMissions;
	SamplePagesTest::TearDown();
}

void StoryPagesTest::Press(const OrvelEvent& Key)
{
	// Press and release arrive with no frame between them. What a page does over time needs frames
	// run afterwards.
	Manager->HandleInput(&Key, true, 0.f);
	Manager->HandleInput(&Key, false, 0.f);
}

DWORD StoryPagesTest::TopId()
{
	return TopPage() ? TopPage()->Id : 0;
}

void StoryPagesTest::SetMenuText(const char* Section, const char* Key, const char* Text)
{
	TCHAR File[LOCALISATION_NAME_SIZE];
	// The file is NewLocalize whatever the section, so "PopMsg" or "MenuProfiles" texts land
	// beside the "Menu" ones.
	BuildLocalisationFileName("NewLocalize", File);
	AllowAnyConfigFile = 1;
	GlobalConfigCache->SetString(Section, Key, Text, File);
	AllowAnyConfigFile = 0;
}
