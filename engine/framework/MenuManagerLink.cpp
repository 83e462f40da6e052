#include "engine/framework/MenuManagerLink.h"
#include "platform/ImageSection.h"

namespace
{
	FMenuManagerLink NoMenus;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the menu manager that owns it.
FMenuManagerLink* MenuManagerLink = &NoMenus;

ENGINE_IMAGE_DATA BYTE GConnectionFailureShown = 0;

void OpenConnectionFailedPage()
{
	if (!MenuManagerLink->IsNetworkGame() || GConnectionFailureShown)
		return;
	GConnectionFailureShown = 1;
	MenuManagerLink->OpenPage("P_CntFailed");
}

void SetMenuManagerLink(FMenuManagerLink* Link)
{
	MenuManagerLink = Link ? Link : &NoMenus;
}
