// Which class each screen of the registry is made of.
#include "frontend/pages/MenuPageRegistry.h"
#include "frontend/pages/MemoryCardPage.h"
#include "frontend/pages/MenuPage.h"
#include "frontend/pages/MessageBoxPage.h"

#include <cstring>

FMenuPage* MakeMenuPageObject(const FMenuPageId& Row)
{
	if (Row.Name && strcmp(Row.Name, "Dialog") == 0)
		return new FMessageBoxPage();
	if (Row.Name && strcmp(Row.Name, "P_MemoryCard") == 0)
		return new FMemoryCardPage(Row.Section);
	return new FMenuPage(Row.Section);
}
