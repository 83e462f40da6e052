// The main menu's, story, chapter and difficulty pages' texts of the sample disc (English).
#include "devkit/menu/SampleMenus.h"
#include "core/config/ConfigCache.h"

// Hands the table of the main menu, story, chapter and difficulty texts to WriteSampleMenuTextRows
// together with the cache and the row count.
void WriteSampleStoryMenuTexts(FConfigCache& Cache)
{
	// The bar inside the texts Difficulty0 to Difficulty3 is passed on as part of the string;
	// nothing here turns it into a line break.
	const FSampleMenuText Rows[] = {
		{"Menu", "CREDITS", "Credits"},
		{"MenuMain", "SINGLEPLAYER", "Single player"},
		{"MenuMain", "MULTIPLAYER", "Multiplayer"},
		{"MenuMain", "OPTIONS", "Options"},
		{"MenuMain", "PROFILES", "Profiles"},
		{"MenuStory", "TITLE", "Story"},
		{"MenuStory", "CONTINUE", "Continue"},
		{"MenuStory", "NEWGAME", "New game"},
		{"MenuStory", "CHAPTERS", "Chapters"},
		{"MenuChapters", "TITLE", "Chapters"},
		{"MenuDifficulty", "TITLE", "Difficulty"},
		{"MenuDifficulty", "EASY", "Easy"},
		{"MenuDifficulty", "NORMAL", "Normal"},
		{"MenuDifficulty", "DEFFICULT", "Difficult"},
		{"MenuDifficulty", "AUTHENTIC", "Authentic"},
		{"MenuDifficulty", "Difficulty0", "For a first look at the war:|the enemy aims poorly."},
		{"MenuDifficulty", "Difficulty1", "The war as it was meant|to be played."},
		{"MenuDifficulty", "Difficulty2", "The enemy aims well|and hits hard."},
		{"MenuDifficulty", "Difficulty3", "One or two hits end it.|For those who finished the story."},
	};
	// The number of rows, 19 here, follows the array, which must therefore not become a pointer.
	WriteSampleMenuTextRows(Cache, Rows, (INT)(sizeof(Rows) / sizeof(Rows[0])));
}
