#include "game/ai/navigation/NavigationController.h"
#include "game/ai/AIEvents.h"
#include "game/ai/AIPackage.h"

IMPLEMENT_CLASS(ANavigationController, "jexAI", "NavigationController", 0)

NATIVE_EMPTY_MEMBER_LIST(ANavigationController, "NavigationController")

void ANavigationController::NotifySpawned()
{
	InternAIEventNames();
	AActor::NotifySpawned();
}

// ManeuverToActorWithCover (Actor Goal, vector ThreatLocation, bool
// bStayInUnitArea, float ExposureWeight) -> bool.
DWORD ANavigationController::execManeuverToActorWithCover(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {AIP_Object, AIP_Vector, AIP_Bool, AIP_Float}, AIR_Bool);
}

// ManeuverToActor (Actor Goal, bool bStayInUnitArea, bool bHint) -> bool.
DWORD ANavigationController::execManeuverToActor(UObject*, FFrame& Stack, void* Result)
{
	return RunAINativeStub(Stack, Result, {AIP_Object, AIP_Bool, AIP_Bool}, AIR_Bool);
}
