#include "engine/framework/MenuManagerLink.h"
#include "core/base/CoreGlobals.h"
#include "platform/ImageSection.h"

namespace
{
	FMenuManagerLink NoMenus;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the menu manager that owns it.
FMenuManagerLink* MenuManagerLink = &NoMenus;

ENGINE_IMAGE_DATA BYTE GConnectionFailureShown = 0;
ENGINE_IMAGE_DATA INT GConnectionFailurePages = 0;

bool ShowConnectionFailurePage()
{
	if (GConnectionFailureShown)
		return false;
	GConnectionFailureShown = 1;
	GConnectionFailurePages++;
	MenuManagerLink->OpenPage("P_CntFailed");
	return true;
}

bool FMenuManagerLink::IsNetworkGame()
{
	return JoinedSwitch || ListenSwitch;
}

void OpenConnectionFailedPage()
{
	if (MenuManagerLink->IsNetworkGame())
		ShowConnectionFailurePage();
}

void SetMenuManagerLink(FMenuManagerLink* Link)
{
	MenuManagerLink = Link ? Link : &NoMenus;
}
