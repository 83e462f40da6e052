// Convex volumes: sphere and box checks against their planes, the plane
// limit, and polygons clipped to a volume.
#include "engine/level/Polys.h"
#include "engine/render/ConvexVolume.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
	// The box from -1 to 1 on each axis: six planes facing outwards.
	FConvexVolume UnitCube()
	{
		FConvexVolume Volume;
		Volume.Init();
		for (INT Axis = 0; Axis < 3; Axis++)
			for (FLOAT Sign : {1.f, -1.f})
			{
				FPlane Plane(0.f, 0.f, 0.f, 1.f);
				(&Plane.X)[Axis] = Sign;
				EXPECT_TRUE(Volume.AddPlane(Plane));
			}
		return Volume;
	}

	FPoly MakePoly(const std::vector<FVector>& Points)
	{
		FPoly Poly;
		Poly.Init();
		Poly.Normal = FVector(0.f, 0.f, 1.f);
		Poly.VertexCount = (INT)Points.size();
		for (size_t i = 0; i < Points.size(); i++)
			Poly.Vertices[i] = Points[i];
		return Poly;
	}

	// A square in z = 0 from (X0, Y0) to (X1, Y1).
	FPoly Square(FLOAT X0, FLOAT Y0, FLOAT X1, FLOAT Y1)
	{
		return MakePoly({FVector(X0, Y0, 0.f), FVector(X1, Y0, 0.f), FVector(X1, Y1, 0.f), FVector(X0, Y1, 0.f)});
	}
}

TEST(ConvexVolumeTest, SpheresAgainstTheCube)
{
	const FConvexVolume Cube = UnitCube();
	struct FCase
	{
		const char* Name;
		FSphere Sphere;
		INT Result;
	};
	const FCase Cases[] = {
		{"at the centre", FSphere(FVector(0.f, 0.f, 0.f), 0.5f), CV_Inside},
		{"touching a face from inside", FSphere(FVector(0.f, 0.f, 0.f), 1.f), CV_Inside},
		{"0.5 in front of one plane", FSphere(FVector(1.5f, 0.f, 0.f), 1.f), CV_Partial},
		{"1.5 in front of one plane", FSphere(FVector(2.5f, 0.f, 0.f), 1.f), CV_Outside},
		{"outside the last plane only", FSphere(FVector(0.f, 0.f, -4.f), 1.f), CV_Outside},
		{"larger than the cube", FSphere(FVector(0.f, 0.f, 0.f), 10.f), CV_Partial},
		{"just past a corner", FSphere(FVector(1.5f, 1.5f, 0.f), 0.6f), CV_Partial},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Cube.SphereCheck(Case.Sphere), Case.Result) << Case.Name;
		EXPECT_EQ(Cube.Check(Case.Sphere, FVector(Case.Sphere.W, 0.f, 0.f), 1), Case.Result) << Case.Name;
	}

	// A sphere exactly its radius behind a plane counts as behind it.
	FConvexVolume Single;
	Single.Init();
	Single.AddPlane(FPlane(0.f, 0.f, 1.f, 0.f));
	EXPECT_EQ(Single.SphereCheck(FSphere(FVector(0.f, 0.f, -2.f), 2.f)), CV_Inside);
	EXPECT_EQ(Single.SphereCheck(FSphere(FVector(0.f, 0.f, -1.99f), 2.f)), CV_Partial);
	EXPECT_EQ(Single.SphereCheck(FSphere(FVector(0.f, 0.f, 2.f), 2.f)), CV_Partial) << "touching from outside";
	EXPECT_EQ(Single.SphereCheck(FSphere(FVector(0.f, 0.f, 2.01f), 2.f)), CV_Outside);
	// A sphere whose numbers are not numbers is never reported inside.
	const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
	EXPECT_NE(Single.SphereCheck(FSphere(FVector(0.f, 0.f, NaN), 1.f)), CV_Inside);
}

TEST(ConvexVolumeTest, BoxesReachTowardsEachPlane)
{
	// One plane x + y = 0 (not of unit length: the reach scales with it).
	FConvexVolume Diagonal;
	Diagonal.Init();
	Diagonal.AddPlane(FPlane(1.f, 1.f, 0.f, 0.f));
	const FConvexVolume Cube = UnitCube();
	struct FCase
	{
		const char* Name;
		const FConvexVolume* Volume;
		FVector Origin, Extent;
		INT Result;
	};
	const FCase Cases[] = {
		{"small box in the cube", &Cube, FVector(0.f, 0.f, 0.f), FVector(0.5f, 0.5f, 0.5f), CV_Inside},
		{"the cube itself", &Cube, FVector(0.f, 0.f, 0.f), FVector(1.f, 1.f, 1.f), CV_Inside},
		{"across a face", &Cube, FVector(1.f, 0.f, 0.f), FVector(0.5f, 0.5f, 0.5f), CV_Partial},
		{"beyond a face", &Cube, FVector(3.f, 0.f, 0.f), FVector(0.5f, 0.5f, 0.5f), CV_Outside},
		{"long and thin, reaching in", &Cube, FVector(3.f, 0.f, 0.f), FVector(2.5f, 0.1f, 0.1f), CV_Partial},
		{"corner reaching across the diagonal", &Diagonal, FVector(-2.f, -2.f, 0.f), FVector(2.5f, 2.f, 0.f), CV_Partial},
		{"corner short of the diagonal", &Diagonal, FVector(-2.f, -2.f, 0.f), FVector(1.5f, 2.f, 7.f), CV_Inside},
		{"across the face facing -X", &Cube, FVector(-1.f, 0.f, 0.f), FVector(0.5f, 0.5f, 0.5f), CV_Partial},
		{"negative half-sizes count as their size", &Diagonal, FVector(0.5f, 0.5f, 0.f), FVector(-1.f, -1.f, 0.f), CV_Partial},
	};
	for (const FCase& Case : Cases)
		EXPECT_EQ(Case.Volume->BoxCheck(Case.Origin, Case.Extent), Case.Result) << Case.Name;

	// The sphere flag turns the extent into a radius: (3, 4, 0) reaches 5.
	FConvexVolume Plane;
	Plane.Init();
	Plane.AddPlane(FPlane(1.f, 0.f, 0.f, 0.f));
	EXPECT_EQ(Plane.Check(FVector(4.5f, 0.f, 0.f), FVector(3.f, 4.f, 0.f), 1), CV_Partial);
	EXPECT_EQ(Plane.Check(FVector(4.5f, 0.f, 0.f), FVector(3.f, 4.f, 0.f), 0), CV_Outside);
}

TEST(ConvexVolumeTest, ThePlaneCountStaysWithinThirtyTwo)
{
	// No planes: everything is inside and polygons come back whole.
	FConvexVolume Empty;
	Empty.Init();
	EXPECT_EQ(Empty.SphereCheck(FSphere(FVector(1e6f, 0.f, 0.f), 1.f)), CV_Inside);
	EXPECT_EQ(Empty.BoxCheck(FVector(0.f, -1e6f, 0.f), FVector(5.f, 5.f, 5.f)), CV_Inside);
	const FPoly Square4 = Square(-3.f, -3.f, 3.f, 3.f);
	FPoly Out;
	Empty.ClipPolygon(Out, Square4);
	ASSERT_EQ(Out.VertexCount, 4);
	for (INT i = 0; i < 4; i++)
		EXPECT_EQ(Out.Vertices[i], Square4.Vertices[i]);

	// The 33rd plane is refused.
	FConvexVolume Full;
	Full.Init();
	for (INT i = 0; i < FCONVEX_MAX_PLANES; i++)
		EXPECT_TRUE(Full.AddPlane(FPlane(1.f, 0.f, 0.f, 10.f + i)));
	EXPECT_FALSE(Full.AddPlane(FPlane(1.f, 0.f, 0.f, -100.f)));
	EXPECT_EQ(Full.NumPlanes, FCONVEX_MAX_PLANES);
	EXPECT_EQ(Full.SphereCheck(FSphere(FVector(0.f, 0.f, 0.f), 1.f)), CV_Inside) << "the refused plane is not there";

	// A count set by hand past the array, or below zero, reads no plane
	// beyond the 32 it holds.
	Full.NumPlanes = 1000;
	EXPECT_EQ(Full.SphereCheck(FSphere(FVector(0.f, 0.f, 0.f), 1.f)), CV_Inside);
	EXPECT_EQ(Full.BoxCheck(FVector(9.f, 0.f, 0.f), FVector(2.f, 2.f, 2.f)), CV_Partial);
	Full.ClipPolygon(Out, Square(0.f, 0.f, 20.f, 1.f));
	EXPECT_EQ(Out.VertexCount, 4);
	EXPECT_FALSE(Full.AddPlane(FPlane()));
	Full.NumPlanes = -4;
	EXPECT_EQ(Full.SphereCheck(FSphere(FVector(50.f, 0.f, 0.f), 1.f)), CV_Inside);
	EXPECT_TRUE(Full.AddPlane(FPlane(0.f, 0.f, 1.f, 0.f)));
	EXPECT_EQ(Full.NumPlanes, 1);
}

TEST(ConvexVolumeTest, PolygonsClippedToTheVolume)
{
	const FConvexVolume Cube = UnitCube();
	struct FCase
	{
		const char* Name;
		FPoly Poly;
		INT Vertices;
		FLOAT MinX, MaxX, MinY, MaxY; // bounds of what is left
	};
	const FCase Cases[] = {
		{"inside", Square(-0.5f, -0.5f, 0.5f, 0.5f), 4, -0.5f, 0.5f, -0.5f, 0.5f},
		{"across one face", Square(0.f, -0.5f, 3.f, 0.5f), 4, 0.f, 1.f, -0.5f, 0.5f},
		{"over the whole cube", Square(-3.f, -3.f, 3.f, 3.f), 4, -1.f, 1.f, -1.f, 1.f},
		{"a corner across two faces", Square(0.f, 0.f, 3.f, 3.f), 4, 0.f, 1.f, 0.f, 1.f},
		{"a triangle with its tip cut", MakePoly({FVector(-0.5f, -0.5f, 0.f), FVector(3.f, 0.f, 0.f), FVector(-0.5f, 0.5f, 0.f)}), 4, -0.5f, 1.f, -0.5f, 0.5f},
	};
	for (const FCase& Case : Cases)
	{
		FPoly Out;
		Cube.ClipPolygon(Out, Case.Poly);
		ASSERT_EQ(Out.VertexCount, Case.Vertices) << Case.Name;
		FLOAT MinX = 1e9f, MaxX = -1e9f, MinY = 1e9f, MaxY = -1e9f;
		for (INT i = 0; i < Out.VertexCount; i++)
		{
			MinX = std::min(MinX, Out.Vertices[i].X);
			MaxX = std::max(MaxX, Out.Vertices[i].X);
			MinY = std::min(MinY, Out.Vertices[i].Y);
			MaxY = std::max(MaxY, Out.Vertices[i].Y);
		}
		EXPECT_FLOAT_EQ(MinX, Case.MinX) << Case.Name;
		EXPECT_FLOAT_EQ(MaxX, Case.MaxX) << Case.Name;
		EXPECT_FLOAT_EQ(MinY, Case.MinY) << Case.Name;
		EXPECT_FLOAT_EQ(MaxY, Case.MaxY) << Case.Name;
		EXPECT_EQ(Out.Normal, Case.Poly.Normal) << Case.Name;
	}

	// Wholly outside the first plane: no vertices, and what comes back is
	// the polygon as it stood before that plane.
	const FPoly Beyond = Square(2.f, 2.f, 3.f, 3.f);
	FPoly Out;
	Cube.ClipPolygon(Out, Beyond);
	EXPECT_EQ(Out.VertexCount, 0);
	EXPECT_EQ(Out.Vertices[0], Beyond.Vertices[0]);
	// Outside a later plane: the part cut so far, with no vertices.
	Cube.ClipPolygon(Out, Square(0.f, 2.f, 3.f, 3.f));
	EXPECT_EQ(Out.VertexCount, 0);
	EXPECT_FLOAT_EQ(Out.Vertices[1].X, 1.f) << "cut by the first plane before the second dropped it";
	// The output may be the input itself.
	FPoly Same = Square(-3.f, -0.5f, 0.f, 0.5f);
	Cube.ClipPolygon(Same, Same);
	EXPECT_EQ(Same.VertexCount, 4);
	EXPECT_FLOAT_EQ(Same.Vertices[0].X, -1.f);
}
