// The projector primitive's collision checks: the volume is the
// intersection of the projection frustum and the volume box.
#include "core/math/Coords.h"
#include "engine/effects/Projectors.h"

#include <cmath>

namespace
{
	// How far a box of half-size Extent reaches along the plane's normal: normal (0.6, 0.8, 0)
	// with extent 10 on each axis gives 14.
	FLOAT SupportRadius(const FPlane& P, const FVector& Extent)
	{
		return fabsf(P.X) * Extent.X + fabsf(P.Y) * Extent.Y + fabsf(P.Z) * Extent.Z;
	}

	FLOAT PlaneDot(const FPlane& P, const FVector& V) { return P.X * V.X + P.Y * V.Y + P.Z * V.Z - P.W; }

	// The six inward planes of the volume box grown by Extent.
	void GrownBoxPlanes(const FBox& Box, const FVector& Extent, FPlane* Out)
	{
		const FVector Min = Box.Min - Extent, Max = Box.Max + Extent;
		Out[0] = FPlane(0.f, 0.f, 1.f, Min.Z);
		Out[1] = FPlane(0.f, 0.f, -1.f, -Max.Z);
		Out[2] = FPlane(1.f, 0.f, 0.f, Min.X);
		Out[3] = FPlane(-1.f, 0.f, 0.f, -Max.X);
		Out[4] = FPlane(0.f, 1.f, 0.f, Min.Y);
		Out[5] = FPlane(0.f, -1.f, 0.f, -Max.Y);
	}

	// The frustum point that frustum plane k passes through.
	const FVector& FrustumPoint(const AProjector* P, INT k)
	{
		// Must match the way AProjector::UpdateVolume builds its planes: plane 0 holds the near
		// corners, planes 1 to 4 pass through corners 0 to 3, and plane 5 through corner 7.
		static constexpr INT Corner[6] = {0, 0, 1, 2, 3, 7};
		return P->VolumeCorners[Corner[k]];
	}
}

// Returns 1 for a miss and 0 for a hit, and fills Result only on a hit.
UBOOL UProjectorPrimitive::PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags)
{
	(void)ExtraNodeFlags;
	if (!Owner || !Owner->IsA(AProjector::GetClassObject()))
		return 1;
	AProjector* P = (AProjector*)Owner;
	// The box misses only when even its farthest reach along the inward normal stays behind a
	// plane.
	for (INT k = 0; k < 6; k++)
		if (PlaneDot(P->VolumePlanes[k], Location) < -SupportRadius(P->VolumePlanes[k], Extent))
			return 1;
	FPlane Box[6];
	GrownBoxPlanes(P->VolumeBox, Extent, Box);
	for (const FPlane& Plane : Box)
		if (PlaneDot(Plane, Location) < 0.f)
			return 1;
	Result.Actor = P;
	// The normal is the projector's forward axis, whichever plane is nearest.
	Result.Normal = (FCoords(FVector(0.f, 0.f, 0.f)) / P->Rotation).XAxis;
	Result.Location = Location;
	return 0;
}

UBOOL UProjectorPrimitive::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent,
	DWORD ExtraNodeFlags, DWORD TraceFlags)
{
	(void)ExtraNodeFlags;
	(void)TraceFlags;
	if (!Owner || !Owner->IsA(AProjector::GetClassObject()))
		return 1;
	AProjector* P = (AProjector*)Owner;
	FPlane Planes[12];
	for (INT k = 0; k < 6; k++)
	{
		const FPlane& N = P->VolumePlanes[k];
		const FLOAT r = SupportRadius(N, Extent);
		const FVector& Point = FrustumPoint(P, k);
		// Shifting the plane outward by the box's reach lets the rest treat the swept box as a
		// thin line.
		const FVector Moved(Point.X - N.X * r, Point.Y - N.Y * r, Point.Z - N.Z * r);
		Planes[k] = FPlane(N.X, N.Y, N.Z, N.X * Moved.X + N.Y * Moved.Y + N.Z * Moved.Z);
	}
	GrownBoxPlanes(P->VolumeBox, Extent, Planes + 6);

	const FVector D = End - Start;
	const FLOAT LengthSquared = D | D;
	const FLOAT L = sqrtf(LengthSquared);
	// A line of almost no length gets a zero direction, so each plane falls into the parallel case
	// and only Start is tested.
	const FVector Dir = LengthSquared < 1e-7f ? FVector(0.f, 0.f, 0.f) : D * (1.f / L);
	FLOAT TEnter = -3.4028235e38f, TExit = L;
	INT EnterPlane = -1;
	for (INT k = 0; k < 12; k++)
	{
		const FLOAT s = PlaneDot(Planes[k], Start);
		const FLOAT c = Planes[k].X * Dir.X + Planes[k].Y * Dir.Y + Planes[k].Z * Dir.Z;
		if (c == 0.f)
		{
			if (s < 0.f)
				return 1;
			continue;
		}
		// With inward normals, a positive c means the line enters this half-space at t, and a
		// negative c that it leaves there.
		const FLOAT t = -s / c;
		if (c > 0.f)
		{
			if (t > TExit)
				return 1;
			if (t > TEnter)
				TEnter = t, EnterPlane = k;
		}
		else
		{
			if (t < 0.f)
				return 1;
			if (t < TExit)
				TExit = t;
		}
	}
	// No entry ahead of Start means that the line begins inside the volume.
	if (TEnter < 0.f || EnterPlane < 0)
	{
		Result.Time = 0.f;
		Result.Location = Start;
		Result.Normal = FVector(-Dir.X, -Dir.Y, -Dir.Z);
	}
	else
	{
		// Time is a fraction of the whole line: entering at 25 of 100 units gives 0.25.
		Result.Time = TEnter / L;
		Result.Location = Start + Dir * TEnter;
		const FPlane& N = Planes[EnterPlane];
		// The inward normal is negated to face out of the volume.
		Result.Normal = FVector(-N.X, -N.Y, -N.Z);
	}
	Result.Actor = P;
	Result.Item = 0;
	return 0;
}
