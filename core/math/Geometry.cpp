/*
 * Builds planes, boxes and spheres from points and tests segments against axis-aligned boxes.
 * Bounds start from the empty box and grow a point at a time; the sphere and the transformed box
 * rest on that same step. Both segment tests work alike: on each axis where the start lies
 * outside, they find the time at which the segment reaches the near face, take the latest of these
 * times, and check that the point there lies within the box plus a small slack.
 */
#include "core/math/Geometry.h"
#include "core/math/Matrix.h"

#include <algorithm>
#include <cmath>

FPlane FPlane::FromPoints(const FVector& A, const FVector& B, const FVector& C)
{
	const FVector Cross = (B - A) ^ (C - A);
	// The points must not lie on one line, as the cross product then has no length to divide by.
	// Example: (0,0,5), (1,0,5), (0,1,5) give the normal (0,0,1) and W = 5; swapping B and C flips
	// both signs.
	const FVector N = Cross * (1.f / sqrtf(Cross | Cross));
	return FPlane(N, A | N);
}

FBox& FBox::operator+=(const FVector& P)
{
	if (IsValid)
	{
		Min.X = P.X < Min.X ? P.X : Min.X;
		Min.Y = P.Y < Min.Y ? P.Y : Min.Y;
		Min.Z = P.Z < Min.Z ? P.Z : Min.Z;
		Max.X = P.X > Max.X ? P.X : Max.X;
		Max.Y = P.Y > Max.Y ? P.Y : Max.Y;
		Max.Z = P.Z > Max.Z ? P.Z : Max.Z;
	}
	else
	{
		// The zeros held by an empty box are not a point of it: taking minimum and maximum with
		// them would stretch the box to the origin.
		Min = P;
		Max = P;
		IsValid = 1;
	}
	return *this;
}

FBox FBox::FromPoints(const FVector* Points, INT Count)
{
	FBox Box;
	for (INT i = 0; i < Count; i++)
		Box += Points[i];
	return Box;
}

FSphere FSphere::FromPoints(const FVector* Points, INT Count)
{
	if (Count <= 0)
		return FSphere();
	const FBox Box = FBox::FromPoints(Points, Count);
	const FVector Centre = (Box.Min + Box.Max) * 0.5f;
	FLOAT MaxDistSquared = 0.f;
	for (INT i = 0; i < Count; i++)
	{
		const FLOAT DistSquared = (Points[i] - Centre).SizeSquared();
		if (DistSquared > MaxDistSquared)
			MaxDistSquared = DistSquared;
	}
	// Squared distances were compared, so one square root is enough; the factor leaves a margin
	// for rounding. Example: (0,0,0) and (2,0,0) give centre (1,0,0) and radius 1.001.
	return FSphere(Centre, sqrtf(MaxDistSquared) * 1.001f);
}

UBOOL LineExtentBoxIntersection(const FBox& InBox, const FVector& Start, const FVector& End, const FVector& Extent,
	FVector& HitLocation, FVector& HitNormal, FLOAT& HitTime)
{
	// Growing the box by the extent turns the sweep of a box into the test of a single segment.
	const FVector BoxMin = InBox.Min - Extent;
	const FVector BoxMax = InBox.Max + Extent;
	const FVector Dir = End - Start;

	const FLOAT Starts[3] = {Start.X, Start.Y, Start.Z};
	const FLOAT Dirs[3] = {Dir.X, Dir.Y, Dir.Z};
	const FLOAT Mins[3] = {BoxMin.X, BoxMin.Y, BoxMin.Z};
	const FLOAT Maxs[3] = {BoxMax.X, BoxMax.Y, BoxMax.Z};
	FLOAT Times[3];
	FLOAT Signs[3];
	bool Inside = true;

	for (INT Axis = 0; Axis < 3; Axis++)
	{
		const FLOAT S = Starts[Axis];
		if (S < Mins[Axis])
		{
			// A segment that moves away from this face or along it can't reach it. Returning here
			// also keeps a zero out of the division below.
			if (Dirs[Axis] <= 0.f)
				return 0;
			// With the start at 0, the face at 10 and a movement of 20 the entry time is 0.5. The
			// sign makes the normal point out of the box.
			Times[Axis] = (Mins[Axis] - S) / Dirs[Axis];
			Signs[Axis] = -1.f;
			Inside = false;
		}
		else if (S > Maxs[Axis])
		{
			if (Dirs[Axis] >= 0.f)
				return 0;
			Times[Axis] = (Maxs[Axis] - S) / Dirs[Axis];
			Signs[Axis] = 1.f;
			Inside = false;
		}
		else
		{
			Times[Axis] = 0.f;
			Signs[Axis] = 1.f;
		}
	}

	if (Inside)
	{
		HitLocation = Start;
		HitNormal = FVector(0.f, 0.f, 1.f);
		HitTime = 0.f;
		return 1;
	}

	// The latest entry wins: z unless y is strictly later, then x only when
	// strictly later than that.
	INT Axis = Times[1] > Times[2] ? 1 : 2;
	if (Times[0] > Times[Axis])
		Axis = 0;

	HitTime = Times[Axis];
	HitNormal = FVector(Axis == 0 ? Signs[0] : 0.f, Axis == 1 ? Signs[1] : 0.f, Axis == 2 ? Signs[2] : 0.f);
	// Past 1 the segment ends before the face. The negated form rejects a not-a-number time too.
	if (!(HitTime >= 0.f && HitTime <= 1.f))
		return 0;

	// The latest entry alone proves no hit, since the segment may have left another axis's range
	// by then, so the point itself is checked. The slack absorbs rounding that puts it just off
	// the face. The outputs are written before this check and count only when 1 is returned.
	HitLocation = Start + Dir * HitTime;
	const FLOAT Slack = 0.1f;
	return HitLocation.X > BoxMin.X - Slack && HitLocation.X < BoxMax.X + Slack && HitLocation.Y > BoxMin.Y - Slack && HitLocation.Y < BoxMax.Y + Slack && HitLocation.Z > BoxMin.Z - Slack && HitLocation.Z < BoxMax.Z + Slack;
}

FBox FBox::TransformBy(const FMatrix& M) const
{
	if (!IsValid)
		return *this;
	FBox Out;
	// Each bit of i picks one coordinate: i = 5 takes Max.X, Min.Y and Max.Z. All eight corners
	// are needed because a rotation can make any of them the extreme one.
	for (INT i = 0; i < 8; i++)
		Out += M.TransformPoint(FVector(i & 1 ? Max.X : Min.X, i & 2 ? Max.Y : Min.Y, i & 4 ? Max.Z : Min.Z));
	return Out;
}

FBox& FBox::operator+=(const FBox& Other)
{
	if (IsValid && Other.IsValid)
	{
		Min = FVector(std::min(Min.X, Other.Min.X), std::min(Min.Y, Other.Min.Y), std::min(Min.Z, Other.Min.Z));
		Max = FVector(std::max(Max.X, Other.Max.X), std::max(Max.Y, Other.Max.Y), std::max(Max.Z, Other.Max.Z));
	}
	else
		*this = Other;
	return *this;
}

bool LineBoxIntersection(const FBox& Box, const FVector& Start, const FVector& Direction, const FVector& OneOverDirection)
{
	const FLOAT Starts[3] = {Start.X, Start.Y, Start.Z};
	const FLOAT Dirs[3] = {Direction.X, Direction.Y, Direction.Z};
	const FLOAT Recips[3] = {OneOverDirection.X, OneOverDirection.Y, OneOverDirection.Z};
	const FLOAT Mins[3] = {Box.Min.X, Box.Min.Y, Box.Min.Z};
	const FLOAT Maxs[3] = {Box.Max.X, Box.Max.Y, Box.Max.Z};
	FLOAT Times[3];
	bool Inside = true;
	for (INT Axis = 0; Axis < 3; Axis++)
	{
		Times[Axis] = 0.f;
		if (Starts[Axis] < Mins[Axis])
		{
			if (!(Dirs[Axis] > 0.f))
				return false;
			// The reciprocal replaces a division, so it must belong to this same Direction for the
			// time to be right.
			Times[Axis] = (Mins[Axis] - Starts[Axis]) * Recips[Axis];
			Inside = false;
		}
		else if (Starts[Axis] > Maxs[Axis])
		{
			if (!(Dirs[Axis] < 0.f))
				return false;
			Times[Axis] = (Maxs[Axis] - Starts[Axis]) * Recips[Axis];
			Inside = false;
		}
	}
	if (Inside)
		return true;
	const FLOAT T = fmaxf(Times[0], fmaxf(Times[1], Times[2]));
	if (!(T >= 0.f && T <= 1.f))
		return false;
	const FVector P = Start + Direction * T;
	constexpr FLOAT Slack = 0.1f;
	return P.X > Box.Min.X - Slack && P.X < Box.Max.X + Slack && P.Y > Box.Min.Y - Slack && P.Y < Box.Max.Y + Slack && P.Z > Box.Min.Z - Slack &&
		P.Z < Box.Max.Z + Slack;
}
