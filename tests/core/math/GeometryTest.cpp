/*
 * Checks the plane, box and sphere builders and the line against box test with small inputs worked
 * out by hand. Plane and sphere results are compared with an FVector, which covers X, Y and Z
 * only, so W, the plane distance or sphere radius, is checked on its own. Tolerances appear where
 * normalising or interpolating may round.
 */
#include <gtest/gtest.h>
#include "core/math/UnMath.h"

#include <cmath>

TEST(Geometry, PlaneFromPoints)
{
	const FPlane Up = FPlane::FromPoints(FVector(0, 0, 5), FVector(1, 0, 5), FVector(0, 1, 5));
	EXPECT_EQ(Up, FVector(0, 0, 1));
	EXPECT_EQ(Up.W, 5.f);
	// The winding decides the side.
	const FPlane Down = FPlane::FromPoints(FVector(0, 0, 5), FVector(0, 1, 5), FVector(1, 0, 5));
	// Swapping the last two points negates the normal and with it W, as (0, 0, -1) | (0, 0, 5) =
	// -5.
	EXPECT_EQ(Down, FVector(0, 0, -1));
	EXPECT_EQ(Down.W, -5.f);

	const FVector A(1, 2, 3), B(4, 0, -1), C(-2, 5, 2);
	const FPlane P = FPlane::FromPoints(A, B, C);
	EXPECT_NEAR(P.SizeSquared(), 1.f, 1e-6f);
	for (const FVector& V : {A, B, C})
		EXPECT_NEAR(V | P, P.W, 1e-5f);
}

TEST(Geometry, BoxFromPoints)
{
	const FBox Empty = FBox::FromPoints(nullptr, 0);
	// IsValid tells this box from one built around a single point at the origin, as the corners
	// are zero in both.
	EXPECT_EQ(Empty.IsValid, 0);
	EXPECT_EQ(Empty.Min, FVector(0, 0, 0));
	EXPECT_EQ(Empty.Max, FVector(0, 0, 0));

	const FVector One(-4, 7, 2);
	const FBox Single = FBox::FromPoints(&One, 1);
	EXPECT_EQ(Single.IsValid, 1);
	EXPECT_EQ(Single.Min, One);
	EXPECT_EQ(Single.Max, One);

	const FVector Points[] = {FVector(1, 5, -2), FVector(-3, 6, 0), FVector(2, -1, 4)};
	const FBox Box = FBox::FromPoints(Points, 3);
	EXPECT_EQ(Box.IsValid, 1);
	EXPECT_EQ(Box.Min, FVector(-3, -1, -2));
	EXPECT_EQ(Box.Max, FVector(2, 6, 4));
}

TEST(Geometry, SphereFromPoints)
{
	const FSphere Empty = FSphere::FromPoints(nullptr, 0);
	EXPECT_EQ(Empty, FVector(0, 0, 0));
	EXPECT_EQ(Empty.W, 0.f);

	const FVector One(3, -2, 9);
	const FSphere Single = FSphere::FromPoints(&One, 1);
	EXPECT_EQ(Single, One);
	EXPECT_EQ(Single.W, 0.f);

	const FVector Pair[] = {FVector(0, 0, 0), FVector(2, 0, 0)};
	const FSphere Two = FSphere::FromPoints(Pair, 2);
	EXPECT_EQ(Two, FVector(1, 0, 0));
	// Half the pair's distance is 1, and the radius is enlarged by a factor of 1.001.
	EXPECT_EQ(Two.W, 1.001f);

	// The centre is the box centre, not the points' mean.
	const FVector Tri[] = {FVector(0, 0, 0), FVector(10, 0, 0), FVector(5, 5, 0)};
	const FSphere Three = FSphere::FromPoints(Tri, 3);
	EXPECT_EQ(Three, FVector(5, 2.5f, 0));
	// The farthest points lie (5, 2.5) from the centre, 25 + 6.25 = 31.25 squared; (5, 5, 0) is
	// only 2.5 away.
	EXPECT_EQ(Three.W, sqrtf(31.25f) * 1.001f);
}

TEST(Geometry, LineExtentBoxIntersection)
{
	const FBox Box(FVector(-1, -1, -1), FVector(1, 1, 1));
	const FVector NoExtent(0, 0, 0);
	struct Case
	{
		const char* Name;
		FVector Start, End, Extent;
		UBOOL Hit;
		FLOAT Time;
		FVector Normal, Location;
	};
	// Time is the fraction of the line at the entry face: from -5 to -1 out of 10 gives 0.4, and
	// from z 10 to the grown face at 1.5 gives 0.85. The axis entered last decides the face. The
	// hit point may lie up to 0.1 outside on the other axes: y = -1.5 + 0.4 * 6.375 = 1.05 hits,
	// while -1.5 + 0.4 * 7 = 1.3 misses.
	const Case Cases[] = {
		{"start inside", FVector(0, 0, 0), FVector(5, 0, 0), NoExtent, 1, 0.f, FVector(0, 0, 1), FVector(0, 0, 0)},
		{"start inside the grown box", FVector(1.5f, 0, 0), FVector(5, 5, 5), FVector(1, 1, 1), 1, 0.f, FVector(0, 0, 1), FVector(1.5f, 0, 0)},
		{"start on a face", FVector(-1, 0, 0), FVector(-5, 0, 0), NoExtent, 1, 0.f, FVector(0, 0, 1), FVector(-1, 0, 0)},
		{"from -x", FVector(-5, 0, 0), FVector(5, 0, 0), NoExtent, 1, 0.4f, FVector(-1, 0, 0), FVector(-1, 0, 0)},
		{"from +x", FVector(5, 0, 0), FVector(-5, 0, 0), NoExtent, 1, 0.4f, FVector(1, 0, 0), FVector(1, 0, 0)},
		{"from +z, grown", FVector(0, 0, 10), FVector(0, 0, 0), FVector(0.5f, 0.5f, 0.5f), 1, 0.85f, FVector(0, 0, 1), FVector(0, 0, 1.5f)},
		{"reaches at the end", FVector(-5, 0, 0), FVector(-1, 0, 0), NoExtent, 1, 1.f, FVector(-1, 0, 0), FVector(-1, 0, 0)},
		{"corner tie goes to z", FVector(-5, -5, -5), FVector(5, 5, 5), NoExtent, 1, 0.4f, FVector(0, 0, -1), FVector(-1, -1, -1)},
		{"edge tie goes to y", FVector(-5, -5, 0), FVector(5, 5, 0), NoExtent, 1, 0.4f, FVector(0, -1, 0), FVector(-1, -1, 0)},
		{"x strictly later wins", FVector(-5, -3, 0), FVector(5, 7, 0), NoExtent, 1, 0.4f, FVector(-1, 0, 0), FVector(-1, 1, 0)},
		{"within the 0.1 slack", FVector(-5, -1.5f, 0), FVector(5, 4.875f, 0), NoExtent, 1, 0.4f, FVector(-1, 0, 0), FVector(-1, 1.05f, 0)},
		{"beyond the slack", FVector(-5, -1.5f, 0), FVector(5, 5.5f, 0), NoExtent, 0, 0.f, FVector(), FVector()},
		{"moving away", FVector(-5, 0, 0), FVector(-10, 0, 0), NoExtent, 0, 0.f, FVector(), FVector()},
		{"parallel outside", FVector(-5, 5, 0), FVector(5, 5, 0), NoExtent, 0, 0.f, FVector(), FVector()},
		{"ends short", FVector(-5, 0, 0), FVector(-3, 0, 0), NoExtent, 0, 0.f, FVector(), FVector()},
		{"passes beside", FVector(-5, -5, 0), FVector(5, 15, 0), NoExtent, 0, 0.f, FVector(), FVector()},
	};
	for (const Case& C : Cases)
	{
		// No row expects 99, so a hit that leaves an output unwritten fails.
		FVector Location(99, 99, 99), Normal(99, 99, 99);
		FLOAT Time = 99.f;
		const UBOOL Hit = LineExtentBoxIntersection(Box, C.Start, C.End, C.Extent, Location, Normal, Time);
		EXPECT_EQ(Hit, C.Hit) << C.Name;
		// The Time, Normal and Location of the miss rows are never compared.
		if (Hit && C.Hit)
		{
			EXPECT_EQ(Time, C.Time) << C.Name;
			EXPECT_EQ(Normal, C.Normal) << C.Name;
			EXPECT_NEAR(Location.X, C.Location.X, 1e-6f) << C.Name;
			EXPECT_NEAR(Location.Y, C.Location.Y, 1e-6f) << C.Name;
			EXPECT_NEAR(Location.Z, C.Location.Z, 1e-6f) << C.Name;
		}
	}
}
