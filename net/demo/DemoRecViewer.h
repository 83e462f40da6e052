#pragma once
#include "engine/pawn/Controllers.h"

// The player controller that watches a demo. A recording server or
// single-player game spawns one (the demo driver's DemoSpectatorClass) at
// the first player start; played back, its view shows what the recorded
// player saw. Both executables register it.
class ADemoRecSpectator : public APlayerController
{
	DECLARE_CLASS(ADemoRecSpectator, APlayerController, UObject)
public:
	static const FNativeMemberList MemberList;
	ADemoRecSpectator() {}
	// The player controller's view; with a watched controller its rotation
	// is the camera's (outside behind view, a pawn's eye height added) and
	// the watched controller keeps the rotation it had.
	INT PlayerCalcView(AActor*& ViewActor, FVector& CameraLocation, FRotator& CameraRotation) override;
};

// The class with its (empty) member list, as the registration wants it.
UClass* RegisterDemoRecSpectator();
