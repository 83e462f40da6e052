// The profile pages' texts of the sample disc (English).
#include "devkit/menu/SampleMenus.h"
#include "core/config/ConfigCache.h"

// Stores the on-screen keyboard's two word keys and the profiles page's title and actions through
// the shared row writer.
void WriteSampleProfileMenuTexts(FConfigCache& Cache)
{
	const FSampleMenuText Rows[] = {
		{"MenuKeyboard", "KB_BACKSPACE", "DEL"},
		{"MenuKeyboard", "KB_DONE", "DONE"},
		{"MenuProfiles", "TITLE", "Profiles"},
		{"MenuProfiles", "NEW", "New profile"},
		{"MenuProfiles", "LOAD", "Load profile"},
		{"MenuProfiles", "SAVE", "Save profile"},
	};
	// Six rows now; the count grows with the table.
	WriteSampleMenuTextRows(Cache, Rows, (INT)(sizeof(Rows) / sizeof(Rows[0])));
}
