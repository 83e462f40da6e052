#pragma once
#include "core/math/Vector.h"

struct FMatrix;

// A plane: the normal in X, Y, Z and W, holding the points P with P|N = W.
// Files hold all four floats.
struct FPlane : public FVector
{
	constexpr FPlane() : FVector() {}
	constexpr FPlane(FLOAT InX, FLOAT InY, FLOAT InZ, FLOAT InW) : FVector(InX, InY, InZ, InW) {}
	constexpr FPlane(const FVector& N, FLOAT InW) : FVector(N.X, N.Y, N.Z, InW) {}

	// The plane through three points: N = unit((B - A) ^ (C - A)), W = A|N.
	static FPlane FromPoints(const FVector& A, const FVector& B, const FVector& C);

	friend FArchive& operator<<(FArchive& Ar, FPlane& P) { return Ar << P.X << P.Y << P.Z << P.W; }
};

// A sphere: centre in X, Y, Z and the radius in W.
struct FSphere : public FPlane
{
	constexpr FSphere() : FPlane() {}
	constexpr FSphere(const FVector& Centre, FLOAT Radius) : FPlane(Centre, Radius) {}

	// Centre of the points' box; radius the largest distance from it times
	// 1.001. All zero for no points.
	static FSphere FromPoints(const FVector* Points, INT Count);

	friend FArchive& operator<<(FArchive& Ar, FSphere& S) { return Ar << S.X << S.Y << S.Z << S.W; }
};

// An axis-aligned box; IsValid 0 is the empty box.
struct FBox
{
	FVector Min;
	FVector Max;
	BYTE IsValid;

	constexpr FBox() : Min(),
					   Max(),
					   IsValid(0) {}
	constexpr FBox(const FVector& InMin, const FVector& InMax) : Min(InMin),
																 Max(InMax),
																 IsValid(1) {}

	// Grows the box to hold the point; the empty box becomes the point.
	FBox& operator+=(const FVector& P);

	// The bounding box of the points; empty for no points.
	static FBox FromPoints(const FVector* Points, INT Count);
	// The box around the eight corners transformed as points by M; the
	// empty box stays empty.
	FBox TransformBy(const FMatrix& M) const;
	// The union of two valid boxes; otherwise a copy of Other.
	FBox& operator+=(const FBox& Other);

	friend FArchive& operator<<(FArchive& Ar, FBox& B) { return Ar << B.Min << B.Max << B.IsValid; }
};

// Sweeps a box of half-size Extent from Start to End against Box. Returns 1
// with the hit location, normal and time (0 to 1) on a hit, 0 otherwise. A
// start already inside the grown box hits at time 0 with normal (0, 0, 1).
UBOOL LineExtentBoxIntersection(const FBox& Box, const FVector& Start, const FVector& End, const FVector& Extent,
	FVector& HitLocation, FVector& HitNormal, FLOAT& HitTime);

// Whether the segment Start + Direction * t, t in 0..1, meets Box (grown by
// 0.1): a start inside the box meets it; otherwise the latest entry time
// over the axes must lie in 0..1 and its point inside the grown box.
// OneOverDirection holds 1 / each component of Direction; a component of 0
// is never divided by.
bool LineBoxIntersection(const FBox& Box, const FVector& Start, const FVector& Direction, const FVector& OneOverDirection);
