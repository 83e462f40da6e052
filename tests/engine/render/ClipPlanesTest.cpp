// The view's side planes in an object's local space: which local points
// lie inside them at the screen's edges and at a wider corner scale, for
// plain, moved and scaled, and mirrored objects.
#include "engine/render/ClipPlanes.h"
#include "engine/render/SceneNode.h"

#include <gtest/gtest.h>

namespace
{
	bool InsideAll(const FLocalClipPlanes& Planes, const FVector& P)
	{
		for (INT i = 0; i < Planes.Count; i++)
			if ((P | Planes.Planes[i]) - Planes.Planes[i].W > 0.f)
				return false;
		return true;
	}

	FMatrix ScaleAndMove(FLOAT SX, FLOAT SY, FLOAT SZ, const FVector& Move)
	{
		return FMatrix(SX, 0.f, 0.f, 0.f, 0.f, SY, 0.f, 0.f, 0.f, 0.f, SZ, 0.f, Move.X, Move.Y, Move.Z, 1.f);
	}
}

// A camera at the origin looking along +X with a 90-degree view: at depth
// 100 the screen's edge is 100 units to the side (world Y) and, at corner
// scale 4, 400 units.
TEST(ClipPlanes, LocalPointsInsideTheScaledScreen)
{
	FCameraSceneNode Node(nullptr, nullptr, nullptr, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f, 10.f, 10000.f);
	const FMatrix Plain = IdentityMatrix;
	// Local x 2 + (50, 0, 0): local (25, 45) is world (100, 90).
	const FMatrix Moved = ScaleAndMove(2.f, 2.f, 2.f, FVector(50.f, 0.f, 0.f));
	// Y mirrored: local (100, -90) is world (100, 90).
	const FMatrix Mirrored = ScaleAndMove(1.f, -1.f, 1.f, FVector(0.f, 0.f, 0.f));
	struct
	{
		const FMatrix* LocalToWorld;
		FLOAT Corner;
		FVector Local;
		bool Inside;
	} const Rows[] = {
		{&Plain, 1.f, FVector(100.f, 0.f, 0.f), true},
		{&Plain, 1.f, FVector(100.f, 90.f, 0.f), true},
		{&Plain, 1.f, FVector(100.f, 110.f, 0.f), false},
		{&Plain, 1.f, FVector(100.f, -110.f, 0.f), false},
		{&Plain, 1.f, FVector(-100.f, 0.f, 0.f), false},
		{&Plain, 4.f, FVector(100.f, 390.f, 0.f), true},
		{&Plain, 4.f, FVector(100.f, -410.f, 0.f), false},
		{&Moved, 1.f, FVector(25.f, 45.f, 0.f), true},
		{&Moved, 1.f, FVector(25.f, 55.f, 0.f), false},
		{&Mirrored, 1.f, FVector(100.f, -90.f, 0.f), true},
		{&Mirrored, 1.f, FVector(100.f, -110.f, 0.f), false},
		{&Mirrored, 1.f, FVector(100.f, 110.f, 0.f), false},
	};
	for (const auto& R : Rows)
	{
		SCOPED_TRACE(testing::Message() << R.Local.X << " " << R.Local.Y << " at " << R.Corner);
		FLocalClipPlanes Planes;
		const FLOAT D = BuildLocalClipPlanes(Planes, Node, *R.LocalToWorld, R.LocalToWorld->Inverse(), R.Corner);
		ASSERT_EQ(Planes.Count, 4);
		EXPECT_EQ(D < 0.f, R.LocalToWorld == &Mirrored) << "the determinant tells a mirrored object";
		EXPECT_EQ(InsideAll(Planes, R.Local), R.Inside);
	}
}

// A projection without perspective depth gives no planes.
TEST(ClipPlanes, NoPlanesWithoutANearDistance)
{
	FCameraSceneNode Node;
	FLocalClipPlanes Planes;
	Planes.Count = 3;
	BuildLocalClipPlanes(Planes, Node, IdentityMatrix, IdentityMatrix, 1.f);
	EXPECT_EQ(Planes.Count, 0);
}
