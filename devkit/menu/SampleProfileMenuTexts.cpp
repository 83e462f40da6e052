// The profile pages' texts of the sample disc (English).
#include "devkit/menu/SampleMenus.h"
#include "core/config/ConfigCache.h"

void WriteSampleProfileMenuTexts(FConfigCache& Cache)
{
	const TCHAR* Texts = "NewLocalize.int";
	const struct
	{
		const TCHAR* Section;
		const TCHAR* Key;
		const TCHAR* Text;
	} Rows[] = {
		{"MenuKeyboard", "KB_BACKSPACE", "DEL"},
		{"MenuKeyboard", "KB_DONE", "DONE"},
		{"MenuProfiles", "TITLE", "Profiles"},
		{"MenuProfiles", "NEW", "New profile"},
		{"MenuProfiles", "LOAD", "Load profile"},
		{"MenuProfiles", "SAVE", "Save profile"},
	};
	for (const auto& Row : Rows)
		Cache.SetString(Row.Section, Row.Key, Row.Text, Texts);
}
