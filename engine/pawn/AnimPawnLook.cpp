// The animated pawn's look and aim targets, its direction and eye queries,
// its floor sample, the end of its animations and the natives of its look
// and aim.
#include "engine/pawn/AnimPawn.h"
#include "core/math/MathGlobals.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/Controllers.h"

#include <cmath>
#include <cstring>

// Runs after a native's last parameter read and before the method it calls, so the script's read
// position is already past the whole call. A native without parameters needs it too.
#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// The floor sample: a box 512 units down, against world geometry and
	// the actors a floor may be.
	constexpr FLOAT FloorSampleDepth = 512.f;
	constexpr DWORD FloorSampleTraceFlags = 0x24049F;
	// A hit that carries its surface bytes.
	constexpr DWORD HitHasSurface = 1;
	// Dot products with the facing beyond which a direction is forward or
	// backward.
	constexpr FLOAT FourWayShare = 0.82f;
	// How far ahead a reset look or aim points.
	constexpr FLOAT ResetPointDistance = 100.f;

	bool IsZeroVector(const FVector& V) { return V.X == 0.f && V.Y == 0.f && V.Z == 0.f; }

	void SetFlag(DWORD& Word, DWORD Bit, bool bOn)
	{
		if (bOn)
			Word |= Bit;
		else
			Word &= ~Bit;
	}
}

void AAnimPawn::SetAimAtPoint(FVector Point, UBOOL bAim)
{
	if (!bAim)
		return;
	AnimFlags |= bAims;
	AimPoint = Point;
	// The old aim's settled state says nothing about the new point; ControlLookAndAim sets the
	// flag again once the yaw still to go is small enough.
	AnimFlags &= ~bAimSettled;
}

// A switch that is off leaves its channel as it was, so two calls can give the eyes and the head
// different points.
void AAnimPawn::SetLookAtPoint(FVector Point, UBOOL bEyes, UBOOL bHead)
{
	if (bEyes)
	{
		AnimFlags |= bEyesLook;
		EyeLookPoint = Point;
		AnimFlags &= ~bHeadLookIdle;
	}
	if (bHead)
	{
		AnimFlags |= bHeadLooks;
		HeadLookPoint = Point;
		AnimFlags &= ~bHeadLookIdle;
	}
	// While a target is followed, ControlLookAndAim overwrites the points from it, so the target
	// has to go for the new point to last.
	LookTarget = nullptr;
	AnimFlags &= ~bLookAtTarget;
}

void AAnimPawn::SetAimAtTarget(AActor* Target, UBOOL bAim)
{
	AimTarget = Target;
	SetFlag(AnimFlags, bAims, bAim != 0);
	AnimFlags |= bAimAtTarget;
	if (bAim)
		AnimFlags &= ~bAimSettled;
}

// Both switches are written, on or off, so a call for the eyes alone ends a look of the head. A
// null Target is stored as well; ExpireTargets then takes it as gone and switches the look off.
void AAnimPawn::SetLookingAtTarget(AActor* Target, UBOOL bEyes, UBOOL bHead)
{
	LookTarget = Target;
	SetFlag(AnimFlags, bEyesLook, bEyes != 0);
	SetFlag(AnimFlags, bHeadLooks, bHead != 0);
	if (bEyes || bHead)
		AnimFlags &= ~bHeadLookIdle;
	AnimFlags |= bLookAtTarget;
}

void AAnimPawn::StopLookAt(UBOOL bEyes, UBOOL bHead, UBOOL bAim)
{
	if (bEyes)
		AnimFlags &= ~bEyesLook;
	if (bHead)
		AnimFlags &= ~bHeadLooks;
	// Eyes and head share one target, so it is dropped only when neither looks any longer:
	// stopping the eyes while the head still looks keeps LookTarget.
	if (!(AnimFlags & (bEyesLook | bHeadLooks)))
	{
		AnimFlags &= ~bLookAtTarget;
		LookTarget = nullptr;
	}
	if (bAim)
		AnimFlags &= ~bAims;
	if (!(AnimFlags & bAims))
	{
		AnimFlags &= ~bAimAtTarget;
		AimTarget = nullptr;
	}
}

void AAnimPawn::ResetLookAt(UBOOL bEyes, UBOOL bHead, UBOOL bAim)
{
	if (bEyes)
		AnimFlags &= ~bEyesLook;
	if (bHead)
		AnimFlags &= ~bHeadLooks;
	if (bAim)
		AnimFlags &= ~bAims;
	// Either switch drops the shared target, unlike in StopLookAt. A channel that was not reset
	// keeps looking at the point last stored for it.
	if (bEyes || bHead)
	{
		LookTarget = nullptr;
		AnimFlags &= ~bLookAtTarget;
	}
	// Dividing the unit axes by the rotation gives the pawn's own axes, with XAxis as the facing.
	// A pawn at the origin with no rotation and an EyeHeight of 40 gets the point (100, 0, 40).
	const FVector Ahead =
		Location + (GlobalMath.UnitCoords / Rotation).XAxis * ResetPointDistance + FVector(0.f, 0.f, EyeHeight);
	if (bEyes)
	{
		EyeLookPoint = Ahead;
		AnimFlags &= ~bHeadLookIdle;
	}
	if (bHead)
	{
		HeadLookPoint = Ahead;
		AnimFlags &= ~bHeadLookIdle;
	}
	if (bAim)
	{
		AimPoint = Ahead;
		AnimFlags &= ~bAimSettled;
	}
}

// Frees the bones at once, where ResetLookAt leaves the head and the aim to blend out. Without a
// mesh instance only the target is dropped.
void AAnimPawn::ResetLookAtImmediate(UBOOL bEyes, UBOOL bHead, UBOOL bAim)
{
	AnimFlags &= ~bLookAtTarget;
	LookTarget = nullptr;
	UObject* Instance = GetMeshInstance();
	if (!Instance)
		return;
	// A zero turn and offset remove a bone's direction controller.
	const auto Remove = [Instance](FName Bone) {
		MeshLink->SetBoneDirection(Instance, Bone, FRotator(0, 0, 0), FVector(0.f, 0.f, 0.f), 0.f, 0);
	};
	if (bEyes)
	{
		Remove(EyeBone1);
		Remove(EyeBone2);
		AnimFlags &= ~bEyesLook;
	}
	if (bHead)
	{
		Remove(HeadBone);
		AnimFlags &= ~bHeadLooks;
	}
	if (bAim)
	{
		Remove(AimBone1);
		Remove(AimBone2);
		AnimFlags &= ~bAims;
	}
}

// Sorts a direction by its horizontal angle to the facing: 0 forward, 1 backward, 2 or 3 to the
// sides. A share of 0.82 is about 35 degrees, so 45 degrees off the facing (a dot product of 0.71)
// is already a side.
INT AAnimPawn::Get4WayDirection(FVector Direction)
{
	Direction.Z = 0.f;
	// No horizontal movement counts as forward, which also covers a pawn that only rises or falls.
	if (fabsf(Direction.X) < 0.00001f && fabsf(Direction.Y) < 0.00001f)
		return 0;
	if (Direction.SizeSquared() >= 1e-7f)
		Direction = Direction.NormalOrZero();
	const FCoords Axes = GlobalMath.UnitCoords / Rotation;
	const FLOAT Ahead = Direction | Axes.XAxis;
	if (Ahead > FourWayShare)
		return 0;
	if (Ahead < -FourWayShare)
		return 1;
	return (Direction | Axes.YAxis) <= 0.f ? 2 : 3;
}

void AAnimPawn::SampleFloor()
{
	if (!OwningLevel)
		return;
	FCheckResult Hit;
	const FVector Extent(CollisionRadius, CollisionRadius, CollisionHeight);
	// The end comes before the start in this call: the box sweeps from Location downward. Having
	// the pawn's collision size, it also finds a floor that lies only under the pawn's edge.
	const bool Missed = OwningLevel->LineCheckFirstHit(
		Hit, this, Location - FVector(0.f, 0.f, FloorSampleDepth), Location, FloorSampleTraceFlags, Extent);
	// A miss, or a hit without surface bytes, leaves the last sampled surface in place.
	if (!Missed && (Hit.Extra & HitHasSurface))
		std::memcpy(FloorSurface, Hit.ExtraBytes, sizeof(FloorSurface));
}

// Asks the controller first, then the second eye bone, then the base class; a zero vector from
// either of the first two passes the question on.
FVector AAnimPawn::GetEyeLocation()
{
	if (Controller)
	{
		const FVector Answer = Controller->GetEyeLocationOverride();
		if (!IsZeroVector(Answer))
			return Answer;
	}
	const FVector Eye = GetBoneCoords(EyeBone2).Origin;
	if (!IsZeroVector(Eye))
		return Eye;
	return APawn::GetEyeLocation();
}

FName AAnimPawn::GetWeaponBoneName()
{
	return FName("rifle_hold");
}

void AAnimPawn::NotifyAnimEnd(INT Channel)
{
	if (Mesh && Channel == 0)
	{
		AnimFlags &= ~bMoveAnimSuspended;
		AnimWaitTimer = 0.f;
		if (AnimFlags & bMoveAnimPhase)
			AnimFlags |= bMoveAnimEnded;
	}
	// A triggered script waiting for this channel's end goes on.
	if (AnimEndWait > 0 && Channel == AnimEndChannel)
		AnimEndWait = 0;
	// StateFrame is read after this call, so a latent action changed during it is seen. For a
	// FinishAnim wait LatentTime holds the channel number, not a time.
	APawn::NotifyAnimEnd(Channel);
	// The pawn's own FinishAnim on this channel is over.
	if (StateFrame && StateFrame->LatentAction == LATENT_FinishAnim && FloatToIntTruncate(LatentTime) == Channel)
		StateFrame->LatentAction = 0;
}

void AAnimPawn::PostBeginPlay()
{
	APawn::PostBeginPlay();
	SampleFloor();
}

void AAnimPawn::NotifySpawned()
{
	SampleFloor();
}

DWORD AAnimPawn::execSetLookAtTarget(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Target = Cast<AActor>(Stack.ReadObjectParm());
	const UBOOL bEyes = Stack.ReadBoolParm(1);
	const UBOOL bHead = Stack.ReadBoolParm(1);
	P_FINISH;
	((AAnimPawn*)Context)->SetLookingAtTarget(Target, bEyes, bHead);
	return NR_NoValue;
}

DWORD AAnimPawn::execSetAimAtTarget(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Target = Cast<AActor>(Stack.ReadObjectParm());
	const UBOOL bAim = Stack.ReadBoolParm(1);
	P_FINISH;
	((AAnimPawn*)Context)->SetAimAtTarget(Target, bAim);
	return NR_NoValue;
}

DWORD AAnimPawn::execSetLookAtPoint(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FVector Point = ReadVectorParm(Stack);
	const UBOOL bEyes = Stack.ReadBoolParm(1);
	const UBOOL bHead = Stack.ReadBoolParm(1);
	P_FINISH;
	((AAnimPawn*)Context)->SetLookAtPoint(Point, bEyes, bHead);
	return NR_NoValue;
}

DWORD AAnimPawn::execSetAimAtPoint(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FVector Point = ReadVectorParm(Stack);
	const UBOOL bAim = Stack.ReadBoolParm(1);
	P_FINISH;
	((AAnimPawn*)Context)->SetAimAtPoint(Point, bAim);
	return NR_NoValue;
}

namespace
{
	// The three optional channel switches of the stop and reset natives.
	struct FLookChannels
	{
		UBOOL bEyes, bHead, bAim;
	};
	// Reads the switches in the order the script passes them, an omitted one counting as on, and
	// finishes the parameters, so its callers must not run P_FINISH again.
	FLookChannels ReadLookChannels(FFrame& Stack)
	{
		FLookChannels Channels;
		Channels.bEyes = Stack.ReadBoolParm(1);
		Channels.bHead = Stack.ReadBoolParm(1);
		Channels.bAim = Stack.ReadBoolParm(1);
		P_FINISH;
		return Channels;
	}
}

DWORD AAnimPawn::execStopLookAt(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FLookChannels C = ReadLookChannels(Stack);
	((AAnimPawn*)Context)->StopLookAt(C.bEyes, C.bHead, C.bAim);
	return NR_NoValue;
}

DWORD AAnimPawn::execResetLookAt(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FLookChannels C = ReadLookChannels(Stack);
	((AAnimPawn*)Context)->ResetLookAt(C.bEyes, C.bHead, C.bAim);
	return NR_NoValue;
}

DWORD AAnimPawn::execResetLookAtImmediate(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FLookChannels C = ReadLookChannels(Stack);
	((AAnimPawn*)Context)->ResetLookAtImmediate(C.bEyes, C.bHead, C.bAim);
	return NR_NoValue;
}

DWORD AAnimPawn::execGet4WayDirection(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	AAnimPawn* Self = (AAnimPawn*)Context;
	return PutInt(Result, Self->Get4WayDirection(Self->Velocity));
}

DWORD AAnimPawn::execGet4WayDirectionVel(UObject* Context, FFrame& Stack, void* Result)
{
	const FVector Direction = ReadVectorParm(Stack);
	P_FINISH;
	return PutInt(Result, ((AAnimPawn*)Context)->Get4WayDirection(Direction));
}
