#include "net/service/JexBaseNames.h"
#include "core/containers/Name.h"
#include "platform/ImageSection.h"

namespace
{
	// In the image with the name table it describes.
	ENGINE_IMAGE_DATA bool JexBaseNamesRegistered = false;

	// The names the game base package's code raises or calls without
	// interning them itself.
	const TCHAR* const JexBaseNames[] = {"MemberSurprisedByAttacker", "RequiresSpecialMind", "ChangeMind", "IShotAtYou",
		"Prepare", "PushDelayedAction", "SetMyRecentlyTouchedNavPoint", "ClaimNavPoint", "CoverPointStolen", "IsSubUnit",
		"SpecialCalcView", "Tick", "GetFireRotation", "PostRender"};
}

void RegisterJexBaseNames()
{
	if (JexBaseNamesRegistered)
		return;
	JexBaseNamesRegistered = true;
	for (const TCHAR* Name : JexBaseNames)
		FName(Name, FNAME_Add);
}
