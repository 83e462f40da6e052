// The tank's physics step: the turn by steering, the drive along its facing
// with a drag that never rolls it back, the four ground probes under its
// corner wheels that set its pitch, roll and move, and the footprints that
// keep tanks out of each other.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "game/pawns/JexPawnList.h"
#include "game/vehicles/Tank.h"

#include <cmath>

namespace
{
	// Steering and throttle nearer 0 than this count as none.
	constexpr FLOAT NoInput = 0.01f;
	// The drag along the facing, units a second squared.
	constexpr FLOAT Drag = 300.f;
	constexpr FLOAT ZeroDirectionSq = 0.0000001f;
	// The probes: from this far above the wheel to this far below, world
	// geometry, actors and the terrain.
	constexpr FLOAT ProbeAbove = 1000.f;
	constexpr FLOAT ProbeBelow = 2000.f;
	constexpr DWORD ProbeTraceFlags = 0x40000E7;
	// Ground farther from a wheel's height than this, a slope steeper than
	// MaxGroundAngle radians, or a move longer than MaxMove blocks.
	constexpr FLOAT MaxGroundDrop = 300.f;
	constexpr FLOAT MaxGroundAngle = 0.6f;
	constexpr FLOAT MaxMoveSq = 200.f * 200.f;
	constexpr FLOAT RadiansToRotation = 10430.379f;
	// Other tanks nearer than this to the moved tank are tested.
	constexpr FLOAT BlockRangeSq = 600.f * 600.f;

	FVector LocalToWorld(const FCoords& C, const FVector& V) { return C.XAxis * V.X + C.YAxis * V.Y + C.ZAxis * V.Z; }

	// The footprint's corners along and across the yaw Yaw.
	void FootprintCorners(const ATank* T, FVector Out[4])
	{
		const FCoords C = GlobalMath.UnitCoords / FRotator(0, T->Rotation.Yaw, 0);
		const FVector Along(C.XAxis.X, C.XAxis.Y, 0.f);
		const FVector Across(C.YAxis.X, C.YAxis.Y, 0.f);
		const FLOAT L = T->FootprintHalfLength, W = T->FootprintHalfWidth;
		const FLOAT Signs[4][2] = {{1.f, 1.f}, {1.f, -1.f}, {-1.f, 1.f}, {-1.f, -1.f}};
		for (INT i = 0; i < 4; i++)
			Out[i] = T->Location + Along * (L * Signs[i][0]) + Across * (W * Signs[i][1]);
	}

	// Whether B's corners, in A's yaw frame, lie wholly beyond one side of
	// A's footprint.
	bool SeparatedFrom(const ATank* A, const ATank* B)
	{
		FVector Corners[4];
		FootprintCorners(B, Corners);
		const FCoords C = GlobalMath.UnitCoords / FRotator(0, A->Rotation.Yaw, 0);
		FLOAT MinX = 0.f, MaxX = 0.f, MinY = 0.f, MaxY = 0.f;
		for (INT i = 0; i < 4; i++)
		{
			FVector D = Corners[i] - A->Location;
			D.Z = 0.f;
			const FLOAT X = D | C.XAxis, Y = D | C.YAxis;
			MinX = i ? std::fmin(MinX, X) : X;
			MaxX = i ? std::fmax(MaxX, X) : X;
			MinY = i ? std::fmin(MinY, Y) : Y;
			MaxY = i ? std::fmax(MaxY, Y) : Y;
		}
		return MinX > A->FootprintHalfLength || MaxX < -A->FootprintHalfLength || MinY > A->FootprintHalfWidth ||
			MaxY < -A->FootprintHalfWidth;
	}
}

UBOOL ATank::FootprintsOverlap(const ATank* A, const ATank* B)
{
	return !SeparatedFrom(A, B) && !SeparatedFrom(B, A);
}

UBOOL ATank::IsBlockedByTank(const FVector& Delta)
{
	AjexPawnList* List = GetPawnList();
	if (!List || !(Delta.SizeSquared() > 0.f))
		return 0;
	const FVector Moved = Location + Delta;
	for (TArray<APawn*>* Side : {&List->AmericanPawns, &List->GermanPawns})
		for (APawn* P : *Side)
		{
			ATank* Other = Cast<ATank>(P);
			if (!Other || Other == this || Other->IsPendingDelete())
				continue;
			const FVector V = Other->Location - Location;
			if ((V | Delta) > 0.f && (Other->Location - Moved).SizeSquared() < BlockRangeSq && FootprintsOverlap(this, Other))
				return 1;
		}
	return 0;
}

void ATank::MoveTank(const FVector& Delta, const FRotator& NewRotation)
{
	if (!OwningLevel)
		return;
	FCheckResult Hit;
	// Its riders are swept along; whatever else is attached is placed.
	OwningLevel->MoveActorPlacingAttached(this, Delta, NewRotation, Hit);
}

bool ATank::CornerWheelsFit() const
{
	// Summed wide: two counts near the largest int would overflow.
	const long long Left = TrackWheelCount[0], Right = TrackWheelCount[1];
	return Left >= 0 && Right >= 0 && Left + Right >= 4 && Left + Right <= Wheels.Num;
}

void ATank::PhysicsStep(FLOAT DeltaTime)
{
	// The four corner wheels; counts that do not fit the records leave the
	// tank where it is.
	if (!CornerWheelsFit())
		return;
	const INT N = TrackWheelCount[0] + TrackWheelCount[1];
	const INT Corners[4] = {0, 1, N - 2, N - 1};
	FLOAT Lift = 0.f;
	for (INT Index : Corners)
		Lift += Wheels[Index].Radius;
	Lift *= 0.5f;
	const FLOAT Speed = Velocity.Size();

	FRotator R = Rotation;
	if (Steering <= -NoInput || Steering >= NoInput)
	{
		// Half the turn rate at top speed, the whole of it standing.
		const FLOAT SpeedFactor = MaxSpeed > 0.f ? 1.f - Speed * 0.5f / MaxSpeed : 1.f;
		R.Yaw = (INT)((FLOAT)R.Yaw - Steering * TurnRate * SpeedFactor * DeltaTime) & 0xFFFF;
	}
	const FCoords Frame = GlobalMath.UnitCoords / R;
	const FVector Forward = Frame.XAxis.SizeSquared() < ZeroDirectionSq ? FVector(0.f, 0.f, 0.f) : Frame.XAxis.NormalOrZero();

	// Along the facing only, driven, dragged, never rolled back by the drag.
	Velocity = Forward * (Velocity | Forward);
	const FLOAT Before = Forward | Velocity;
	const FLOAT Push = DriveAcceleration * Throttle + (Before > 0.f ? -Drag : Drag);
	Velocity += Forward * (Push * DeltaTime);
	const FLOAT After = Forward | Velocity;
	if ((Before > 0.f) != (After > 0.f) && Throttle > -NoInput && Throttle < NoInput)
		Velocity = FVector(0.f, 0.f, 0.f);
	if (Velocity.Size() > MaxSpeed)
		Velocity = Velocity.NormalOrZero() * std::fmax(MaxSpeed, 0.f);
	const FVector Probe = Velocity * (DeltaTime * 2.f);

	// The ground under each corner wheel.
	bool bBlocked = false;
	FVector Wheel[4], Ground[4];
	for (INT i = 0; i < 4; i++)
	{
		Wheel[i] = Location + LocalToWorld(Frame, Wheels[Corners[i]].Offset);
		FCheckResult Hit;
		const FVector Start = Wheel[i] + FVector(0.f, 0.f, ProbeAbove) + Probe;
		const FVector End = Wheel[i] + FVector(0.f, 0.f, -ProbeBelow) + Probe;
		const bool bClear = !OwningLevel || OwningLevel->LineCheckFirstHit(Hit, this, End, Start, ProbeTraceFlags, FVector(0.f, 0.f, 0.f));
		Ground[i] = Hit.Location;
		if (bClear || std::fabs(Hit.Location.Z - Wheel[i].Z) > MaxGroundDrop || (Hit.Actor && Hit.Actor->IsPawn()))
			bBlocked = true;
	}
	if (bBlocked)
		return;

	// Pitch and roll from the ground; the move from the probes' mean.
	const FVector PitchLine = (Ground[0] + Ground[1] - Ground[2] - Ground[3]) * 0.5f;
	const FVector RollLine = (Ground[1] + Ground[3] - Ground[0] - Ground[2]) * 0.5f;
	const FLOAT PitchLength = PitchLine.Size(), RollLength = RollLine.Size();
	if (PitchLength == 0.f || RollLength == 0.f)
		return;
	const FLOAT PitchAngle = std::asin(std::fmax(-1.f, std::fmin(1.f, PitchLine.Z / PitchLength)));
	const FLOAT RollAngle = -std::asin(std::fmax(-1.f, std::fmin(1.f, RollLine.Z / RollLength)));
	if (std::fabs(PitchAngle) > MaxGroundAngle || std::fabs(RollAngle) > MaxGroundAngle)
		return;
	FVector Delta = ((Ground[0] + Ground[1] + Ground[2] + Ground[3]) - (Wheel[0] + Wheel[1] + Wheel[2] + Wheel[3])) * 0.25f;
	Delta.Z += Lift;
	if (Delta.SizeSquared() > MaxMoveSq)
		return;
	if (IsBlockedByTank(Delta))
	{
		StuckTime += DeltaTime;
		return;
	}
	R.Pitch = (INT)(PitchAngle * RadiansToRotation);
	R.Roll = (INT)(RollAngle * RadiansToRotation);
	MoveTank(Delta, R);
}
