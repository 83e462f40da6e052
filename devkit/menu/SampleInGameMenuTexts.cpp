// The in-game pages' texts of the sample disc (English): the story and
// skirmish pauses, the cheat switches, the mission complete page (story
// and skirmish), the loading page and the skirmish start page.
#include "devkit/menu/SampleMenus.h"
#include "core/config/ConfigCache.h"

// Hands a fixed table of section, key and text to WriteSampleMenuTextRows, which puts the rows
// into the caller's cache. A key means something only within its section: TITLE occurs under
// several pages with different words. No pair of section and key occurs twice, and a new row
// should keep it so. Rows of one section need not stand together, as "Menu" and "PopMsg" show.
void WriteSampleInGameMenuTexts(FConfigCache& Cache)
{
	// The story and skirmish pauses have their own rows even where the words agree, so a changed
	// text must be changed in both; only RESTART differs between them. The words also depend on
	// the page elsewhere: QUIT reads "Quit" on the pauses but "Main menu" after a mission.
	const FSampleMenuText Rows[] = {
		{"MenuPause", "TITLE", "Paused"},
		{"MenuPause", "RESUME", "Resume"},
		{"MenuPause", "OPTIONS", "Options"},
		{"MenuPause", "RELOAD", "Last checkpoint"},
		{"MenuPause", "RESTART", "Restart mission"},
		{"MenuPause", "QUIT", "Quit"},
		{"MenuPause", "CHEAT", "Cheats on"},
		{"MenuSkrPause", "TITLE", "Paused"},
		{"MenuSkrPause", "RESUME", "Resume"},
		{"MenuSkrPause", "OPTIONS", "Options"},
		{"MenuSkrPause", "RELOAD", "Last checkpoint"},
		{"MenuSkrPause", "RESTART", "Restart skirmish"},
		{"MenuSkrPause", "QUIT", "Quit"},
		{"MenuSkrPause", "CHEAT", "Cheats on"},
		{"MenuCheat", "TITLE", "Cheats"},
		{"MenuCheat", "GOD", "Invulnerable"},
		{"MenuCheat", "GOD_USA", "Invulnerable Americans"},
		{"MenuCheat", "GOD_ALL", "Everybody invulnerable"},
		{"MenuCheat", "ALL_AMMO", "All ammunition"},
		{"MenuCheat", "GHOST", "Through walls"},
		{"MenuCheat", "FPS", "Frame rate"},
		{"MenuCheat", "MEMORY", "Memory"},
		{"MenuCheat", "WIN_MISSION", "Win the mission"},
		{"MenuCompleted", "TITLE", "Mission complete"},
		{"MenuCompleted", "CONTINUE", "Next mission"},
		{"MenuCompleted", "QUIT", "Main menu"},
		{"MenuCompleted", "MEDAL_AWARDED", "Medal awarded"},
		{"MenuFailed", "TITLE", "Mission failed"},
		{"MenuFailed", "RELOAD", "Last checkpoint"},
		{"MenuFailed", "RESTART", "Restart mission"},
		{"MenuFailed", "QUIT", "Main menu"},
		{"MenuSkrMsg", "TITLE_CONNECTED_FAILED", "Connection failed"},
		{"MenuSkrCompletedorFailed", "FAILED", "Skirmish failed"},
		{"MenuSkrCompletedorFailed", "TITLE_OBJ", "Objectives complete"},
		{"MenuSkrCompletedorFailed", "TITLE_TIME", "Time held"},
		{"MenuSkrCompletedorFailed", "TITLE_DEFENSE", "Defense held"},
		{"MenuSkrCompletedorFailed", "TITLE_TOUR", "Tour of duty"},
		{"MenuSkrCompletedorFailed", "COMPLETE", "Skirmish complete"},
		{"MenuSkrCompletedorFailed", "TOUR_COMPLETED", "Tour of duty complete"},
		{"MenuSkrCompletedorFailed", "TIME_REMAINING", "Time remaining"},
		{"MenuSkrCompletedorFailed", "WAVE_COMPLETED", "Waves held"},
		{"MenuSkrCompletedorFailed", "ENEMIES_DEFEATED", "Enemies defeated"},
		{"Menu", "LOADING", "Loading..."},
		{"PopMsg", "POP_RESTARTMISSION", "Restart the skirmish?"},
		{"MenuSkrStart", "TITLE", "Skirmish"},
		{"Menu", "START", "Start"},
		{"MenuSkr", "WAITING", "Waiting"},
		{"PopMsg", "NET_CLIENT_DISCONNECTION", "The other player's console disconnected."},
		{"PopMsg", "NET_SERVER_LOST", "The link to the host was lost."},
	};
	// The count comes from the array itself, so a new row needs no other change. This works only
	// while Rows is a true array, as a pointer would give a wrong size. The table is local and
	// ends with this call.
	WriteSampleMenuTextRows(Cache, Rows, (INT)(sizeof(Rows) / sizeof(Rows[0])));
}
