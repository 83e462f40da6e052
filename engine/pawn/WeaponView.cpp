// The engine weapon in first person: where it stands in front of its
// holder's eye, how it turns with the view and the hand, and its draw over
// the scene.
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/WeaponLink.h"
#include "engine/framework/CanvasLink.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

#include <algorithm>

namespace
{
	// The level's progress state in which nothing is drawn in first person.
	constexpr BYTE ProgressShown = 1;
	// The hand that hides the first-person weapon.
	constexpr INT HiddenHand = 2;
	// The vertical pull-back's limit, and the field of view the offset is
	// laid out for (0.9 x 100 degrees).
	constexpr FLOAT MaxPullBackDrop = 30.f;
	constexpr FLOAT LayoutFOV = 90.f;
}

FRotator AWeapon::GetViewRotation(APawn* P)
{
	return (P->ActorFlags1 & AActor::bIsPawn) && P->Controller ? P->Controller->Rotation : P->Rotation;
}

FVector AWeapon::RotateVector(const FVector& Vector, const FRotator& Rotation)
{
	return Vector.TransformVectorBy(GlobalMath.UnitCoords * Rotation);
}

FVector AWeapon::GetBobOffset(APawn* P, FLOAT Damping)
{
	const FVector& Bob = P->ViewBobOffset;
	return FVector(Bob.X * Damping, Bob.Y * Damping, (0.45f + 0.55f * Damping) * Bob.Z);
}

FVector AWeapon::GetShakeOffset(APawn* P)
{
	APlayerController* Player = P->GetPlayerController();
	if (!Player)
		return FVector(0.f, 0.f, 0.f);
	const FVector& S = Player->ViewShakeOffset;
	if (P->ActorFlags1 & bCustomInterlace)
		return S * 0.9f;
	const FCoords Axes = GlobalMath.UnitCoords / Player->Rotation;
	return Axes.XAxis * S.X + Axes.YAxis * S.Y + Axes.ZAxis * S.Z;
}

FVector AWeapon::CalcDrawOffset(APawn* P, AWeapon* W)
{
	if (!P->Controller)
		return RotateVector(W->PlayerViewOffset, P->Rotation) + FVector(0.f, 0.f, P->BaseEyeHeight);
	// The offset is laid out for a 90-degree view; a holder without a
	// weapon of its own, or with no field of view, keeps it as it is.
	const AWeapon* Held = Cast<AWeapon>(P->Weapon);
	const FLOAT FOV = Held ? Held->DisplayFOV : 0.f;
	const FLOAT Scale = FOV > 0.f ? LayoutFOV / FOV : 1.f;
	FVector Offset = RotateVector(W->PlayerViewOffset * Scale, GetViewRotation(P));
	if (!P->IsLocallyControlled())
		return Offset + FVector(0.f, 0.f, P->BaseEyeHeight);
	Offset.Z += P->EyeHeight;
	if (P->PawnFlags3 & APawn::bWeaponBob)
		Offset += GetBobOffset(P, W->BobDamping);
	Offset += GetShakeOffset(P);
	if (P->ActorFlags1 & bCustomInterlace)
		Offset += WeaponLink->GetPostureEyeOffset(P);
	return Offset;
}

void AWeapon::DrawOverlay(UObject* Canvas)
{
	APawn* P = Cast<APawn>(Instigator);
	if (!P || !OwningLevel || IsPendingDelete() || (Level && Level->ProgressState == ProgressShown))
		return;
	INT Hand = 0;
	if (APlayerController* Player = P->GetPlayerController())
		Hand = (INT)Player->WeaponHand;
	if (Hand == HiddenHand)
		return;
	FRotator View = GetViewRotation(P);
	const FVector Forward = (GlobalMath.UnitCoords / View).XAxis;
	const FLOAT PullBack = std::min(MaxPullBack, CollisionPullBack * PullBackScale);
	FVector Back = Forward * -PullBack;
	Back.Z = -(1.f - Forward.Z) * std::min(PullBack * 0.5f, MaxPullBackDrop);
	OwningLevel->TeleportActor(this, P->Location + CalcDrawOffset(P, this) + Back, false, false, false);
	View.Roll = Hand == 0 ? 2 * Rotation.Roll : Hand * Rotation.Roll;
	FCheckResult Hit;
	OwningLevel->MoveActor(this, FVector(0.f, 0.f, 0.f), View, Hit);
	InventoryFlags |= bDrawingFirstPerson;
	LightingColor = P->LightingColor;
	CanvasLink->DrawActor(Canvas, this, 0, 1, DisplayFOV);
	InventoryFlags &= ~bDrawingFirstPerson;
}
