// The skirmish entry and lobby pages' texts of the sample disc (English).
#include "devkit/menu/SampleMenus.h"
#include "core/config/ConfigCache.h"

void WriteSampleSkirmishMenuTexts(FConfigCache& Cache)
{
	const FSampleMenuText Rows[] = {
		{"Menu", "HOST", "Host"},
		{"PopMsg", "NET_BACK", "Back from the network game."},
		{"MenuSkrMain", "TITLE", "Skirmish"},
		{"MenuSkrMain", "SOLOPLAY", "Solo play"},
		{"MenuSkrMain", "PLAYONLINE", "Play online"},
		{"MenuSkrLobby", "TITLE", "Online games"},
		{"MenuSkrLobby", "GAME_LIST", "Hosted games"},
		{"MenuSkr", "SIDECAPTION", "Side"},
		{"MenuSkr", "TYPECAPTION", "Type"},
		{"MenuSkr", "SKILLCAPTION", "Skill"},
		{"MenuSkr", "SIDE_German", "German"},
		{"MenuSkr", "SIDE_AMERICAN", "American"},
		{"MenuSkr", "MODE_OBJECTIVE", "Objective"},
		{"MenuSkr", "MODE_TIME", "Time"},
		{"MenuSkr", "MODE_DEFENSE", "Defense"},
		{"MenuSkr", "MODE_TOUR", "Tour of duty"},
		{"MenuSkr", "SKILL_EASY", "Easy"},
		{"MenuSkr", "SKILL_NORMAL", "Normal"},
		{"MenuSkr", "SKILL_DEFFICULT", "Difficult"},
		{"MenuSkr", "SKILL_AUTHENTIC", "Authentic"},
	};
	WriteSampleMenuTextRows(Cache, Rows, (INT)(sizeof(Rows) / sizeof(Rows[0])));
}
