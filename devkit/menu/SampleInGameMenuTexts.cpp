// The in-game pages' texts of the sample disc (English): the story and
// skirmish pauses, the cheat switches and the loading page.
#include "devkit/menu/SampleMenus.h"
#include "core/config/ConfigCache.h"

void WriteSampleInGameMenuTexts(FConfigCache& Cache)
{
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
		{"Menu", "LOADING", "Loading..."},
		{"PopMsg", "POP_RESTARTMISSION", "Restart the skirmish?"},
	};
	WriteSampleMenuTextRows(Cache, Rows, (INT)(sizeof(Rows) / sizeof(Rows[0])));
}
