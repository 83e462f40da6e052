// The memory stick's messages of the sample disc (English), and the boot
// page's words in the front end's shared texts.
#include "devkit/menu/SampleMenus.h"
#include "core/config/ConfigCache.h"

void WriteSampleMemoryStickTexts(FConfigCache& Cache)
{
	const TCHAR* Texts = "MemoryStick.int";
	// 0x99 stands for the trade-mark sign, which the boot page draws.
	const TCHAR* BootUp[][2] = {{"LOAD_PROFILE", "Loading the profile...|Do not remove the Memory Stick\x99."},
		{"M_DATACORRUPTED", "The saved profile is damaged.|Try again?"},
		{"M_LOADERROR", "The profile could not be read.|Try again?"},
		{"M_SLEEPLOADFAIL", "The console slept while the profile loaded.|Try again?"},
		{"M_SLEEPSAVEFAIL", "The console slept while the profile was saved.|Try again?"},
		{"M_SLEEPDELETEFAIL", "The console slept while the data was deleted.|Try again?"}};
	for (const auto& T : BootUp)
		Cache.SetString("BootUp", T[0], T[1], Texts);
	// The save's texts in the system's dialog; the save-data request reads
	// them from the file's section of its own name.
	const TCHAR* Save[][2] = {{"M_EmptyProfile", "New profile"}, {"M_CreatedTime", "Saved at"}, {"M_SavedGame", "Progress"}};
	for (const auto& T : Save)
	{
		Cache.SetString("BootUp", T[0], T[1], Texts);
		Cache.SetString("MemoryStick", T[0], T[1], Texts);
	}
	const TCHAR* Menu[][2] = {{"START_PAGE", "PRESS START"}, {"DEFAULT_PROFILE_NAME", "Player"}};
	for (const auto& T : Menu)
		Cache.SetString("Menu", T[0], T[1], "NewLocalize.int");
}
