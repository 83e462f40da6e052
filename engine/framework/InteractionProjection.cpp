// Screen projection through a viewport's camera, and the cursor aim of
// interactions that steer a screen cursor.
#include "core/math/Coords.h"
#include "core/script/Script.h"
#include "engine/actor/WeaponLink.h"
#include "engine/framework/InteractionMaster.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/render/SceneViewLink.h"

#include <cmath>

namespace
{
	constexpr FLOAT ScreenWidth = 480.f;
	constexpr FLOAT ScreenHeight = 272.f;
	// This is (240, 136, 0), the answer whenever a point cannot be projected.
	const FVector ScreenCentre(ScreenWidth * 0.5f, ScreenHeight * 0.5f, 0.f);

	// The input object's axis event type, and the mouse axes.
	constexpr BYTE ActionAxis = 4;
	constexpr BYTE KeyMouseX = 228;
	constexpr BYTE KeyMouseY = 229;

	// A row vector times a matrix.
	FPlane Transform(const FPlane& P, const FMatrix& M)
	{
		const FLOAT In[4] = {P.X, P.Y, P.Z, P.W};
		FLOAT Out[4];
		// Each result sums one column of the matrix, with the fourth row scaled by W. A W of 1
		// thus applies the matrix's translation in full.
		for (INT j = 0; j < 4; j++)
			Out[j] = In[0] * M.M[0][j] + In[1] * M.M[1][j] + In[2] * M.M[2][j] + In[3] * M.M[3][j];
		return FPlane(Out[0], Out[1], Out[2], Out[3]);
	}

	// Unit length, or left as it is when too short to scale.
	FVector UnitOrSame(const FVector& V)
	{
		const FLOAT Squared = V.SizeSquared();
		// The limit is on the squared length, so it stands for a length of about 0.0003. For (3,
		// 0, 4) the square is 25, the scale 0.2 and the result (0.6, 0, 0.8).
		return Squared < 1e-7f ? V : V * (1.f / sqrtf(Squared));
	}

	// Projects Point through the camera onto the screen. A point in the
	// camera's own plane (w of 0) has no place on the screen: it gives the
	// screen centre rather than infinities.
	FVector ProjectPoint(UObject* Viewport, const FSceneViewCamera& Camera, const FVector& Point)
	{
		const FPlane Clip = SceneViewLink->Project(Viewport, Camera, Point);
		if (Clip.W == 0.f)
			return ScreenCentre;
		// Dividing by W gives the perspective, and W is then set to 1 for the second matrix: (2,
		// 1, 4, 4) becomes (0.5, 0.25, 1, 1).
		const FPlane Screen = Transform(FPlane(Clip.X / Clip.W, Clip.Y / Clip.W, Clip.Z / Clip.W, 1.f), SceneViewLink->GetProjectionToScreen(Viewport));
		return FVector(Screen.X, Screen.Y, Screen.Z);
	}
}

FVector UInteraction::ProjectToScreen(const FVector& Location, const FVector* CameraLocation, const FRotator* CameraRotation)
{
	UObject* Viewport = GetWorkingViewport();
	AActor* Controller = Viewport ? ClientLink->GetViewportActor(Viewport) : nullptr;
	if (!Controller || !SceneViewLink->GetCameraActor(Controller))
		return ScreenCentre;
	// Location and rotation can be replaced separately, but the field of view is the controller's
	// in either case.
	const FSceneViewCamera Camera = {CameraLocation ? *CameraLocation : Controller->Location, CameraRotation ? *CameraRotation : Controller->Rotation,
		SceneViewLink->GetFieldOfView(Controller)};
	return ProjectPoint(Viewport, Camera, Location);
}

void UInteraction::ProjectPointsToScreen(TArray<FVector>& Points, INT Count)
{
	// Only the points the array holds.
	if (Count < 0 || Count > Points.Num)
		Count = Points.Num;
	UObject* Viewport = GetWorkingViewport();
	AActor* Controller = Viewport ? ClientLink->GetViewportActor(Viewport) : nullptr;
	INT OldX = 0, OldY = 0;
	if (Viewport)
	{
		ClientLink->GetViewportSize(Viewport, OldX, OldY);
		// The viewport takes the fixed 480 by 272 size while the points are projected and gets its
		// old size back at the end. A return added in between would leave it at the wrong size.
		ClientLink->SetViewportSize(Viewport, (INT)ScreenWidth, (INT)ScreenHeight);
	}
	if (!Controller || !SceneViewLink->GetCameraActor(Controller))
	{
		for (INT i = 0; i < Count; i++)
			Points[i] = FVector(ScreenCentre.X, ScreenCentre.Y, 0.f, 0.f);
	}
	else
	{
		FSceneViewCamera Camera;
		// The camera is the last drawn view, unlike in ProjectToScreen, which starts from the
		// controller's location and rotation.
		SceneViewLink->GetLastView(Controller, Camera.Location, Camera.Rotation);
		Camera.FOV = SceneViewLink->GetFieldOfView(Controller);
		// World positions are overwritten in place by screen positions, so a second call on the
		// same array would project screen values.
		for (INT i = 0; i < Count; i++)
			Points[i] = ProjectPoint(Viewport, Camera, Points[i]);
	}
	if (Viewport)
		ClientLink->SetViewportSize(Viewport, OldX, OldY);
}

FVector UInteraction::ScreenDirection(const FVector& Screen, const FVector* CameraLocation, const FRotator* CameraRotation)
{
	UObject* Viewport = GetWorkingViewport();
	AActor* Controller = Viewport ? ClientLink->GetViewportActor(Viewport) : nullptr;
	// Without a controller the view is from the origin, unrotated, with a field of view of 90; the
	// caller's location and rotation still replace these.
	FSceneViewCamera Camera = {FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f};
	if (Controller)
		Camera = {Controller->Location, Controller->Rotation, SceneViewLink->GetFieldOfView(Controller)};
	if (CameraLocation)
		Camera.Location = *CameraLocation;
	if (CameraRotation)
		Camera.Rotation = *CameraRotation;
	FPlane Projected = Transform(FPlane(Screen.X, Screen.Y, Screen.Z, 1.f), SceneViewLink->GetScreenToProjection(Viewport));
	// Deproject gets the near clip distance in W, in place of the value the matrix gave. The point
	// it returns becomes a direction by subtracting the camera location.
	Projected.W = SceneViewLink->GetNearClip();
	const FVector World = SceneViewLink->Deproject(Viewport, Camera, Projected);
	const FVector Direction = World - Camera.Location;
	return UnitOrSame(FVector(Direction.X, Direction.Y, Direction.Z));
}

void UInteraction::UpdateCursorAim()
{
	if (FInteractionCursorAim* Aim = GetCursorAim())
		UpdateCursorAim(*Aim);
}

void UInteraction::UpdateCursorAim(FInteractionCursorAim& Aim)
{
	AController* Controller = Cast<AController>(Aim.AimController);
	APawn* Pawn = Controller ? Controller->Pawn : nullptr;
	AActor* Weapon = Pawn ? Pawn->Weapon : nullptr;
	// Without a controller, pawn or weapon the old aim stays as it was, target included.
	if (!Weapon)
		return;
	// Dividing the unit axes by the pawn's rotation gives the pawn's own axes, which the weapon's
	// event takes as X, Y and Z.
	const FCoords Axes = FCoords(FVector(0.f, 0.f, 0.f), FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, 1.f)) / Pawn->Rotation;
	struct
	{
		FVector X, Y, Z;
		FVector ReturnValue;
	} Parms = {Axes.XAxis, Axes.YAxis, Axes.ZAxis, FVector(0.f, 0.f, 0.f)};
	CallEventWith(Weapon, FName("GetFireStart"), &Parms, sizeof(Parms));
	const FVector FireStart = Parms.ReturnValue;
	FVector Direction = ScreenDirection(FVector(Aim.CursorX, Aim.CursorY, 0.f));
	// UnitOrSame would leave a tiny vector unscaled, so it is made zero here and the aim falls on
	// the fire start itself.
	Direction = Direction.SizeSquared() < 1e-7f ? FVector(0.f, 0.f, 0.f) : UnitOrSame(Direction);
	// With a start of (10, 0, 50), a direction of (1, 0, 0) and a range of 1000, the aim is (1010,
	// 0, 50). It stays at full range even when the trace below hits something nearer.
	Aim.AimLocation = FireStart + Direction * WeaponLink->GetRange(Weapon);
	// Cleared before the checks, so every early return below means no target.
	Aim.AimTarget = nullptr;
	if (!Pawn->OwningLevel)
		return;
	FCheckResult Hit;
	Pawn->OwningLevel->LineCheckFirstHit(Hit, Pawn, Aim.AimLocation, FireStart, TRACE_AllColliding, FVector(0.f, 0.f, 0.f));
	// Only the first hit counts: a wall in front of a pawn leaves the target null.
	AActor* Target = Hit.Actor;
	if (!Target || !(Target->ActorFlags1 & AActor::bIsPawn))
		return;
	if (Target->IsInState(FName("Dying")) || (Target->ActorFlags2 & (AActor::bHidden | AActor::bDeleted)))
		return;
	Aim.AimTarget = Target;
}

bool UInteraction::CursorAimAxis(BYTE Key, BYTE Action, FLOAT Delta)
{
	// Button events are refused here, so they pass on to the other handlers.
	if (Action != ActionAxis)
		return false;
	FInteractionCursorAim* Aim = GetCursorAim();
	if (!Aim)
		return false;
	// Y is subtracted, so a positive movement lowers CursorY: 136 with a Delta of 10 becomes 126.
	if (Key == KeyMouseX)
		Aim->CursorX += Delta;
	else if (Key == KeyMouseY)
		Aim->CursorY -= Delta;
	else
		return false;
	// The aim follows at once from the new cursor position, and the true answer stops
	// SendCursorAxis from offering the movement to later interactions.
	UpdateCursorAim(*Aim);
	return true;
}
