/*
 * Works out the camera for watching a demo: the base class computes the view, then the watched
 * controller's saved rotation replaces the camera's in first person.
 */
#include "net/demo/DemoRecViewer.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/pawn/Pawn.h"

IMPLEMENT_CLASS_ADDING(ADemoRecSpectator, "Engine", "DemoRecSpectator", CF_Config)

static_assert(sizeof(ADemoRecSpectator) == sizeof(APlayerController), "the demo spectator adds no members");
const FNativeMemberList ADemoRecSpectator::MemberList = {"DemoRecSpectator", (INT)sizeof(ADemoRecSpectator), nullptr, 0};

UClass* RegisterDemoRecSpectator()
{
	UClass* Class = ADemoRecSpectator::GetClassObject();
	Class->NativeMembers = &ADemoRecSpectator::MemberList;
	return Class;
}

INT ADemoRecSpectator::PlayerCalcView(AActor*& ViewActor, FVector& CameraLocation, FRotator& CameraRotation)
{
	AController* Watched = ViewTargetController;
	// Copied before the base call, so that the same value can aim the camera and be put back on
	// the watched controller afterwards.
	const FRotator Kept = Watched ? Watched->Rotation : FRotator(0, 0, 0);
	APlayerController::PlayerCalcView(ViewActor, CameraLocation, CameraRotation);
	if (Watched)
	{
		if (!IsInBehindView())
		{
			CameraRotation = Kept;
			if (ViewTarget && (ViewTarget->ActorFlags1 & AActor::bIsPawn))
				CameraLocation.Z += ((APawn*)ViewTarget)->EyeHeight;
		}
		Watched->SetRotation(Kept);
	}
	// Cached last, so the stored view includes the rotation and eye height changes above.
	CachedViewActor = ViewActor;
	CachedViewLocation = CameraLocation;
	CachedViewRotation = CameraRotation;
	return 1;
}
