// Where a point of the player's view lies in a view of another field of
// view (first-person weapon effects), and the name rows of the natives of
// the inventory attachments and fire modes.
#include "core/math/MathGlobals.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/ActorNativeFinders.h"
#include "engine/actor/InventoryActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/pawn/PawnLink.h"
#include "engine/render/SceneViewLink.h"

#include <cmath>

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// V turned by Angle (radians) about the unit axis K, right-handed.
	FVector RotateAboutAxis(const FVector& V, const FVector& K, FLOAT Angle)
	{
		const FLOAT C = cosf(Angle);
		const FLOAT S = sinf(Angle);
		const FVector KxV = K ^ V;
		const FLOAT KdV = K | V;
		return V * C + KxV * S + K * (KdV * (1.f - C));
	}
}

FVector AInventoryAttachment::GetFOVLocation(FVector WorldLocation, FLOAT FOV)
{
	AActor* Pawn = PawnActor(Instigator);
	AActor* Controller = Pawn ? PawnLink->GetController(Pawn) : nullptr;
	if (!Controller || !(Controller->ActorFlags3 & bIsPlayerController))
		return WorldLocation;
	UObject* Player = PawnLink->GetPlayer(Controller);
	if (!Player || !ClientLink->IsViewport(Player))
		return WorldLocation;
	// A view of no width has no angles to scale: the point stays.
	if (FOV == 0.f)
		return WorldLocation;
	const FVector Eye = Pawn->Location + FVector(0.f, 0.f, PawnLink->GetEyeHeight(Pawn));
	const FVector View = (GlobalMath.UnitCoords / Controller->Rotation).XAxis.NormalOrZero();
	const FVector Offset = WorldLocation - Eye;
	const FLOAT Distance = Offset.Size();
	const FVector Toward = Offset.SizeSquared() < 1e-7f ? Offset : Offset * (1.f / Distance);
	// Rounding can carry the dot of two unit vectors just past 1.
	FLOAT Dot = View | Toward;
	Dot = Dot > 1.f ? 1.f : (Dot < -1.f ? -1.f : Dot);
	const FLOAT Angle = acosf(Dot);
	const FVector Axis = (View ^ Toward).NormalOrZero();
	const FLOAT Scaled = Angle * (SceneViewLink->GetFieldOfView(Controller) / FOV);
	return Eye + RotateAboutAxis(View, Axis, Scaled) * Distance;
}

DWORD AInventoryAttachment::execGetFOVLocation(UObject* Context, FFrame& Stack, void* Result)
{
	const FVector WorldLocation = ReadVectorParm(Stack);
	const FLOAT FOV = Stack.ReadFloatParm();
	P_FINISH;
	return PutVector(Result, ((AInventoryAttachment*)Context)->GetFOVLocation(WorldLocation, FOV));
}

namespace
{
	FNativeRow WeaponFireNatives[] = {
		{"intAInventoryAttachmentexecGetFOVLocation", &AInventoryAttachment::execGetFOVLocation, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindWeaponFireNative(const TCHAR* Name)
{
	return FindNativeRow(WeaponFireNatives, Name);
}
