// The skirmish entry, lobby and setup pages' texts of the sample disc (English).
#include "devkit/menu/SampleMenus.h"
#include "core/config/ConfigCache.h"

// Hands the skirmish pages' table of texts to WriteSampleMenuTextRows, which gets the cache, the
// rows and their number. The same second string can stand under several first strings, such as
// READY under both Menu and MenuSkr, so a row is told apart by the two together.
void WriteSampleSkirmishMenuTexts(FConfigCache& Cache)
{
	// The first two strings are data, odd spellings and mixed case included (SIDE_German,
	// SKILL_DEFFICULT): respelling one changes the entry, not the text shown for it.
	const FSampleMenuText Rows[] = {
		{"Menu", "HOST", "Host"},
		{"PopMsg", "NET_BACK", "Back from the network game."},
		{"MenuSkrMain", "TITLE", "Skirmish"},
		{"MenuSkrMain", "SOLOPLAY", "Solo play"},
		{"MenuSkrMain", "PLAYONLINE", "Play online"},
		{"MenuSkrLobby", "TITLE", "Online games"},
		{"MenuSkrLobby", "GAME_LIST", "Hosted games"},
		{"Menu", "READY", "Ready"},
		{"Menu", "UNREADY", "Not ready"},
		{"Menu", "START", "Start"},
		{"PopMsg", "NET_CLIENT_LOST_LOBBY", "The other player has left."},
		{"PopMsg", "NET_UNAVAILABLE", "The game is no longer available."},
		{"MenuSkrCreate", "TITLE_HOST", "Host a skirmish"},
		{"MenuSkrCreate", "TITLE_JOIN", "Join a skirmish"},
		{"MenuSkrCreate", "TITLE_SOLO", "Solo skirmish"},
		{"MenuSkr", "PLAYER_ONE", "Player 1"},
		{"MenuSkr", "PLAYER_TWO", "Player 2"},
		{"MenuSkr", "READY", "Ready"},
		{"MenuSkr", "NOT_READY", "Not ready"},
		{"MenuSkr", "WAITING", "Waiting"},
		{"MenuSkr", "MISSIONCAPTION", "Mission"},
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
	// The count comes from the array's own size, 34 rows here, so a row can be added without
	// touching this line. Rows must stay a true array; sizeof on a pointer would give a wrong
	// count.
	WriteSampleMenuTextRows(Cache, Rows, (INT)(sizeof(Rows) / sizeof(Rows[0])));
}
