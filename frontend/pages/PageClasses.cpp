// Which class each screen of the registry is made of.
#include "frontend/pages/MenuPageRegistry.h"
#include "frontend/pages/ChaptersPage.h"
#include "frontend/pages/CreateProfilePage.h"
#include "frontend/pages/DifficultyPage.h"
#include "frontend/pages/MainMenuPage.h"
#include "frontend/pages/MemoryCardPage.h"
#include "frontend/pages/MenuPage.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/pages/ProfilePage.h"
#include "frontend/pages/SkirmishJoinPage.h"
#include "frontend/pages/SkirmishMissionPage.h"
#include "frontend/pages/SkirmishModePage.h"
#include "frontend/pages/SkirmishPage.h"
#include "frontend/pages/StoryPage.h"
// The options pages.
#include "frontend/pages/AudioOptionsPage.h"
#include "frontend/pages/ControlsPage.h"
#include "frontend/pages/GameOptionsPage.h"
#include "frontend/pages/OptionsPage.h"
// The in-game pages.
#include "frontend/pages/CheatPage.h"
#include "frontend/pages/CntFailedPage.h"
#include "frontend/pages/CompletedPage.h"
#include "frontend/pages/FailedPage.h"
#include "frontend/pages/LoadPage.h"
#include "frontend/pages/ObservePage.h"
#include "frontend/pages/PausePage.h"
#include "frontend/pages/SkirmishPausePage.h"
#include "frontend/pages/SkirmishStartPage.h"

#include <cstring>

// Turns a registry row into a newly allocated page object by comparing the row's name with one
// literal after another and returning at the first match. The comparisons cover the whole string,
// so "P_Skirmish" does not catch "P_SkirmishMode" and the order of the name tests does not matter.
// A row without a name is told apart by its id, and a row that no test claims gets the plain base
// page. The object comes from new and is handed to the caller through a base pointer.
FMenuPage* MakeMenuPageObject(const FMenuPageId& Row)
{
	// A row may have no name, and strcmp must not be given a null pointer, so each test checks the
	// name first. The message box is the one class built without the row's section.
	if (Row.Name && strcmp(Row.Name, "Dialog") == 0)
		return new FMessageBoxPage();
	if (Row.Name && strcmp(Row.Name, "P_MemoryCard") == 0)
		return new FMemoryCardPage(Row.Section);
	if (Row.Name && strcmp(Row.Name, "P_MainMenu") == 0)
		return new FMainMenuPage(Row.Section);
	if (Row.Name && strcmp(Row.Name, "P_Story") == 0)
		return new FStoryPage(Row.Section);
	if (Row.Name && strcmp(Row.Name, "P_ChaptersB") == 0)
		return new FChaptersPage(Row.Section);
	if (Row.Name && strcmp(Row.Name, "P_Difficulty") == 0)
		return new FDifficultyPage(Row.Section);
	if (Row.Name && strcmp(Row.Name, "P_CreateProfile") == 0)
		return new FCreateProfilePage(Row.Section);
	if (Row.Name && strcmp(Row.Name, "P_Profile") == 0)
		return new FProfilePage(Row.Section);
	// The skirmish entry, lobby, setup and join pages.
	if (Row.Name && strcmp(Row.Name, "P_Skirmish") == 0)
		return new FSkirmishPage(Row.Section);
	if (Row.Name && strcmp(Row.Name, "P_SkirmishMode") == 0)
		return new FSkirmishModePage(Row.Section);
	if (Row.Name && strcmp(Row.Name, "P_SkirmishMission") == 0)
		return new FSkirmishMissionPage(Row.Section);
	// A null name fails each test above, so here the id decides. A row that has a name is not
	// matched by this id, even if the two ids are equal.
	if (!Row.Name && Row.Id == SKIRMISH_JOIN_PAGE_ID)
		return new FSkirmishJoinPage(Row.Section);
	// The options pages.
	if (Row.Name && strcmp(Row.Name, "P_Options") == 0)
		return new FOptionsPage(Row.Section);
	if (Row.Name && strcmp(Row.Name, "P_Audio") == 0)
		return new FAudioOptionsPage(Row.Section);
	if (Row.Name && strcmp(Row.Name, "P_Controls") == 0)
		return new FControlsPage(Row.Section);
	if (Row.Name && strcmp(Row.Name, "P_Game") == 0)
		return new FGameOptionsPage(Row.Section);
	// The in-game pages.
	if (Row.Name && strcmp(Row.Name, "P_Pause") == 0)
		return new FPausePage(Row.Section);
	if (Row.Name && strcmp(Row.Name, "P_Observe") == 0)
		return new FObservePage(Row.Section);
	// Case counts: a row spelled "P_Load" would pass this test by and end as the plain page.
	if (Row.Name && strcmp(Row.Name, "P_LOAD") == 0)
		return new FLoadPage(Row.Section);
	if (Row.Name && strcmp(Row.Name, "P_Completed") == 0)
		return new FCompletedPage(Row.Section);
	if (Row.Name && strcmp(Row.Name, "P_Failed") == 0)
		return new FFailedPage(Row.Section);
	if (Row.Name && strcmp(Row.Name, "P_CntFailed") == 0)
		return new FCntFailedPage(Row.Section);
	if (Row.Name && strcmp(Row.Name, "P_Cheat") == 0)
		return new FCheatPage(Row.Section);
	// Two names lead to one class, so only the section passed can make the objects differ.
	if (Row.Name && (strcmp(Row.Name, "P_SkrPause") == 0 || strcmp(Row.Name, "P_SkrCoopPause") == 0))
		return new FSkrPausePage(Row.Section);
	if (Row.Name && strcmp(Row.Name, "P_SkirmishStart") == 0)
		return new FSkirmishStartPage(Row.Section);
	// The function does not return null for an unknown row: a misspelled name shows up as a page
	// with base behaviour only, not as a failure.
	return new FMenuPage(Row.Section);
}
