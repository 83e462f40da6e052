/*
 * Stands in for any primitive by treating the owning actor as an upright cylinder, so traces,
 * point tests and bounds work from its location, radius and height. Both checks grow that cylinder
 * by the moving extent and then test a bare point or segment against it. With no owner, the checks
 * report clear and the bounds fall back to the stored box and sphere, which serialization fills.
 */
#include "engine/level/Primitive.h"
#include "engine/actor/Actor.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UPrimitive, "Engine", "Primitive", 0)

// The script part of Primitive shows no members: it keeps the native size.
const FNativeMemberList UPrimitive::MemberList = {"Primitive", (INT)sizeof(UPrimitive), nullptr, 0};

namespace
{
	// The vector scaled to unit length, or zero when it is nearly zero.
	FVector SafeUnit(const FVector& V)
	{
		// Compares the squared length, so the square root and the division run only on vectors
		// longer than about 0.0003.
		const FLOAT Squared = V.SizeSquared();
		if (Squared < 1e-7f)
			return FVector(0.f, 0.f, 0.f);
		return V * (1.f / sqrtf(Squared));
	}

	// Raw little-endian floats; files hold three of a vector's four words.
	void SerializeFloats(FArchive& Ar, FLOAT* Values, INT Count)
	{
		for (INT i = 0; i < Count; i++)
			Ar << Values[i];
	}
}

void UPrimitive::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	// The order is the stored format: box corners, validity, then the sphere with its fourth
	// float. Each call walks on from X, so the vector's floats must stay adjacent.
	SerializeFloats(Ar, &BoundingBox.Min.X, 3);
	SerializeFloats(Ar, &BoundingBox.Max.X, 3);
	Ar << BoundingBox.IsValid;
	SerializeFloats(Ar, &BoundingSphere.X, 4);
}

// Extent.X widens the radius and Extent.Z the height; Extent.Y is not read. Lying exactly on the
// surface is clear: radius 20 with extent 10 misses at distance 30 and touches at 29.9.
UBOOL UPrimitive::PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags)
{
	(void)ExtraNodeFlags;
	if (!Owner)
		return 1;
	const FVector& O = Owner->Location;
	const FLOAT Up = O.Z - Location.Z;
	const FLOAT Height = Owner->CollisionHeight + Extent.Z;
	if (Up * Up >= Height * Height)
		return 1;
	const FLOAT Dx = O.X - Location.X, Dy = O.Y - Location.Y;
	const FLOAT Radius = Owner->CollisionRadius + Extent.X;
	if (Dx * Dx + Dy * Dy >= Radius * Radius)
		return 1;
	Result.Actor = Owner;
	Result.Normal = SafeUnit(Location - O);
	// A direction more than 30 degrees off the horizontal counts as contact with an end cap,
	// otherwise with the side.
	if (Result.Normal.Z < -0.5f || Result.Normal.Z > 0.5f)
		Result.Location = FVector(Location.X, Location.Y, O.Z - Extent.Z);
	else
	{
		const FVector Flat = SafeUnit(Result.Normal * FVector(1.f, 1.f, 0.f));
		Result.Location = O - Flat * Extent.X + FVector(0.f, 0.f, Location.Z);
	}
	return 0;
}

// Clips the segment to the cylinder: T0 is the latest entry and T1 the earliest exit, first
// through the two caps, then through the round side. It is a hit only while T0 stays below T1.
UBOOL UPrimitive::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent,
	DWORD ExtraNodeFlags, DWORD TraceFlags)
{
	(void)ExtraNodeFlags;
	(void)TraceFlags;
	Result.Time = 1.f;
	if (!Owner)
		return 1;
	const FVector& O = Owner->Location;
	const FVector Net = Extent + Owner->GetCylinderExtent();
	// Cheap rejection: both ends beyond the same face of the enclosing box cannot meet the
	// cylinder.
	if ((Start.X > O.X + Net.X && End.X > O.X + Net.X) || (Start.X < O.X - Net.X && End.X < O.X - Net.X) ||
		(Start.Y > O.Y + Net.Y && End.Y > O.Y + Net.Y) || (Start.Y < O.Y - Net.Y && End.Y < O.Y - Net.Y) ||
		(Start.Z > O.Z + Net.Z && End.Z > O.Z + Net.Z) || (Start.Z < O.Z - Net.Z && End.Z < O.Z - Net.Z))
		return 1;
	const FLOAT TopZ = O.Z + Net.Z, BotZ = O.Z - Net.Z;
	FLOAT T0 = 0.f, T1 = 1.f;
	if (Start.Z > TopZ && End.Z < TopZ)
	{
		// From Z 100 to 0 with the top at 60, T is (60 - 100) / (0 - 100) = 0.4.
		const FLOAT T = (TopZ - Start.Z) / (End.Z - Start.Z);
		if (T > T0)
		{
			T0 = T;
			Result.Normal = FVector(0.f, 0.f, 1.f);
		}
	}
	else if (Start.Z < TopZ && End.Z > TopZ)
		T1 = std::min(T1, (TopZ - Start.Z) / (End.Z - Start.Z));
	if (Start.Z < BotZ && End.Z > BotZ)
	{
		const FLOAT T = (BotZ - Start.Z) / (End.Z - Start.Z);
		if (T > T0)
		{
			T0 = T;
			Result.Normal = FVector(0.f, 0.f, -1.f);
		}
	}
	else if (Start.Z > BotZ && End.Z < BotZ)
		T1 = std::min(T1, (BotZ - Start.Z) / (End.Z - Start.Z));
	if (T0 >= T1)
		return 1;

	// Coefficients of A*t*t + B*t + C = 0, whose roots are where the segment crosses the circle
	// seen from above. C is negative when the start is inside it.
	const FLOAT Kx = Start.X - O.X, Ky = Start.Y - O.Y;
	const FLOAT Vx = End.X - Start.X, Vy = End.Y - Start.Y;
	const FLOAT A = Vx * Vx + Vy * Vy;
	const FLOAT B = 2.f * (Kx * Vx + Ky * Vy);
	const FLOAT C = Kx * Kx + Ky * Ky - Net.X * Net.X;
	const FLOAT Discriminant = B * B - 4.f * A * C;
	// A start inside, or barely outside, the side would have no usable entry point. Moving
	// outward, along the side or straight up and down is let through, so that overlapping actors
	// can separate; moving inward is blocked at time 0.
	if (C < 1.f && Start.Z > BotZ && Start.Z < TopZ)
	{
		const FVector Dir = (End - Start) * FVector(1.f, 1.f, 0.f);
		const FVector Pos = Start - O;
		if ((Dir | Pos) >= -0.1f)
			return 1;
		Result.Time = 0.f;
		Result.Location = Start;
		Result.Normal = SafeUnit((Start - O) * FVector(1.f, 1.f, 0.f));
		Result.Actor = Owner;
		Result.Primitive = nullptr;
		Result.Material = Owner->Skins.Num > 0 ? Owner->Skins[0] : nullptr;
		return 0;
	}
	if (Discriminant < 0.f)
		return 1;
	// A vertical segment has no quadratic to solve: outside the circle it misses, inside it the
	// cap times stand.
	if (A < 1e-8f)
	{
		if (C > 0.f)
			return 1;
	}
	else
	{
		// Crossing from X -100 to 100 with radius 50 gives A 40000, B -40000, C 7500 and S 20000,
		// hence entry at 0.25 and exit at 0.75.
		const FLOAT S = sqrtf(Discriminant), R = 0.5f / A;
		T1 = std::min(T1, (S - B) * R);
		const FLOAT T = -(B + S) * R;
		if (T > T0)
		{
			T0 = T;
			FVector N = Start + (End - Start) * T - O;
			N.Z = 0.f;
			if (N.SizeSquared() >= 1e-7f)
				N = N * (1.f / sqrtf(N.SizeSquared()));
			Result.Normal = N;
		}
		if (T0 >= T1)
			return 1;
	}
	// Stops a thousandth of the segment short of the surface, but never before the start: 0.25
	// becomes 0.249.
	Result.Time = std::clamp(T0 - 0.001f, 0.f, 1.f);
	Result.Location = Start + (End - Start) * Result.Time;
	Result.Actor = Owner;
	Result.Primitive = nullptr;
	return 0;
}

// Relative to the owner, around the origin, with one unit of margin on each side;
// GetCollisionBoundingBox gives the same box in world space.
FBox UPrimitive::GetRenderBoundingBox(const AActor* Owner)
{
	if (!Owner)
		return BoundingBox;
	const FVector Half(Owner->CollisionRadius + 1.f, Owner->CollisionRadius + 1.f, Owner->CollisionHeight + 1.f);
	return FBox(FVector(0.f, 0.f, 0.f) - Half, Half);
}

FSphere UPrimitive::GetRenderBoundingSphere(const AActor* Owner)
{
	if (!Owner)
		return BoundingSphere;
	// Reaches the rim of the caps: radius 30 and height 40 give 50.
	const FLOAT R = Owner->CollisionRadius, H = Owner->CollisionHeight;
	return FSphere(FVector(0.f, 0.f, 0.f), sqrtf(R * R + H * H));
}

FBox UPrimitive::GetCollisionBoundingBox(const AActor* Owner) const
{
	if (!Owner)
		return BoundingBox;
	const FVector Half(Owner->CollisionRadius + 1.f, Owner->CollisionRadius + 1.f, Owner->CollisionHeight + 1.f);
	return FBox(Owner->Location - Half, Owner->Location + Half);
}

FVector UPrimitive::GetEncroachExtent(const AActor* Owner)
{
	if (!Owner)
		return FVector(0.f, 0.f, 0.f);
	return Owner->GetCylinderExtent();
}

FVector UPrimitive::GetEncroachCenter(const AActor* Owner)
{
	return Owner ? Owner->Location : FVector(0.f, 0.f, 0.f);
}
