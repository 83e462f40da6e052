// Zone filters: a shape is seen when any volume of the list accepts it;
// boxes as boxes, or as spheres around them, and spheres.
#include "engine/render/ConvexVolume.h"
#include "engine/render/ZoneFilter.h"

#include <gtest/gtest.h>

namespace
{
	// Two half-spaces, x <= 0 and x >= 100, as one volume each.
	struct FTwoSides
	{
		FConvexVolume Left, Right;
		FZoneFilterVolume LeftNode, RightNode;
		FZoneFilter Filter;
		FTwoSides()
		{
			Left.AddPlane(FPlane(1.f, 0.f, 0.f, 0.f));
			Right.AddPlane(FPlane(-1.f, 0.f, 0.f, -100.f));
			LeftNode.Volume = &Left;
			RightNode.Volume = &Right;
			Filter.Add(&LeftNode);
			Filter.Add(&RightNode);
		}
	};
}

TEST(ZoneFilter, AShapeIsSeenWhenAnyVolumeAcceptsIt)
{
	struct FCase
	{
		FLOAT X;
		bool Box, BoxAsSphere, Exact, Sphere;
	};
	// Boxes of half-size 10 (a sphere of radius 17.3 around them) and
	// spheres of radius 10 centred at X.
	const FCase Cases[] = {
		{-50.f, true, true, true, true},
		{5.f, true, true, true, true},
		{15.f, false, true, false, false},
		{50.f, false, false, false, false},
		{95.f, true, true, true, true},
		{150.f, true, true, true, true},
	};
	FTwoSides S;
	for (const FCase& C : Cases)
	{
		const FVector Centre(C.X, 0.f, 0.f), Half(10.f, 10.f, 10.f);
		const FBox Box(Centre - Half, Centre + Half);
		EXPECT_EQ(S.Filter.IsBoxVisible(Box, 0) != 0, C.Box) << C.X;
		EXPECT_EQ(S.Filter.IsBoxVisible(Box, 1) != 0, C.BoxAsSphere) << C.X;
		EXPECT_EQ(S.Filter.IsBoxVisibleExact(Box, 0, 0, 0) != 0, C.Exact) << C.X;
		EXPECT_EQ(S.Filter.IsSphereVisible(FSphere(Centre, 10.f)) != 0, C.Sphere) << C.X;
	}
	const FZoneFilter Empty;
	EXPECT_TRUE(Empty.IsEmpty());
	EXPECT_FALSE(Empty.IsSphereVisible(FSphere(FVector(0.f, 0.f, 0.f), 1000.f)));
}
