// The front end's shared texts of the sample disc (English).
#include "devkit/menu/SampleMenus.h"
#include "core/config/ConfigCache.h"

// Stores English menu texts in the config cache under "NewLocalize.int", each addressed by section
// and key. The row writer takes tables whose rows name their own section, while the shared words
// and message box texts are set directly, one fixed section per table. Rows carries no length, so
// Count must not exceed the array's real size; zero or less writes nothing.
void WriteSampleMenuTextRows(FConfigCache& Cache, const FSampleMenuText* Rows, INT Count)
{
	for (INT i = 0; i < Count; i++)
		Cache.SetString(Rows[i].Section, Rows[i].Key, Rows[i].Text, "NewLocalize.int");
}

void WriteSampleMenuTexts(FConfigCache& Cache)
{
	// Must stay the same name as the literal in WriteSampleMenuTextRows, or the shared words and
	// the pages' rows would land under different files.
	const TCHAR* Texts = "NewLocalize.int";
	// The words the pages' buttons, rows and titles share.
	const TCHAR* Menu[][2] = {{"OK", "OK"}, {"YES", "Yes"}, {"NO", "No"}, {"ON", "On"}, {"OFF", "Off"}, {"CONFIRM", "Confirm"},
		{"WARNING", "Warning"}, {"SELECT", "Select"}, {"ACCEPT", "Accept"}, {"BACK", "Back"}, {"DEFAULTS", "Defaults"},
		{"EXTRAS", "Extras"}, {"PROFILE", "Profile"}, {"CONTINUE", "Continue"}, {"RESTART", "Restart"}, {"QUIT", "Quit"}};
	// The length comes from the array, so a new pair needs no count changed.
	for (const auto& T : Menu)
		Cache.SetString("Menu", T[0], T[1], Texts);
	// The message boxes' questions and notices; a "|" breaks the line.
	const TCHAR* PopMsg[][2] = {{"MC_SAVE", "Save your progress?"}, {"MC_WITHOUTSAVING", "Go on without saving?"},
		{"MC_DOCHANGE", "Save the changes?"}, {"MC_NONAME", "Enter a name first."},
		{"MC_OVERWRITE", "The saved profile will be|overwritten. Go on?"},
		{"POP_START_NEW_GAME", "Start a new game?|Your progress will be lost."}, {"POP_RESTART", "Restart the mission?"},
		{"POP_RELOAD", "Go back to the last checkpoint?"}, {"POP_QUIT", "Quit to the main menu?"},
		{"POP_SKR_QUIT", "Leave the skirmish?"}, {"NET_HOST_QUIT", "Close the game for both players?"},
		{"NET_CLIENT_QUIT", "Leave the host's game?"}, {"NET_CLIENT_CONNECT_ERROR", "Could not join the host."},
		{"NET_CLIENT_LOST", "The link to the other player was lost."}, {"NET_OFF", "The wireless switch is off."},
		{"NET_SLEEPMODE", "The link ended while the console slept."}, {"NET_TITLE_CONTINUE", "Continue"},
		{"NET_TITLE_RESTART", "Restart"}, {"NET_TITLE_STOP", "Game over"},
		{"NET_WAIT_CLIENT_CONTINUE", "Waiting for the other player|to continue..."},
		{"NET_WAIT_CLIENT_RESTART", "Waiting for the other player|to restart..."},
		{"NET_CLIENT_CONTINUE", "The host wants to continue."}, {"NET_CLIENT_RESTART", "The host wants to restart."},
		{"NET_OTHER_QUIT", "The other player has left."}};
	// The "|" is stored untouched: MC_OVERWRITE stays one value with the break inside it.
	for (const auto& T : PopMsg)
		Cache.SetString("PopMsg", T[0], T[1], Texts);
}
