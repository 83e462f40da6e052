// Polygon operations: sorting against a plane, cutting, reversal, reset,
// and the stored form of a polygon array.
#include "core/serialize/MemoryArchive.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/level/Polys.h"
#include "tests/engine/level/ModelRooms.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
	FPoly MakePoly(const std::vector<FVector>& Points)
	{
		FPoly Poly;
		Poly.Init();
		Poly.VertexCount = (INT)Points.size();
		for (size_t i = 0; i < Points.size(); i++)
			Poly.Vertices[i] = Points[i];
		return Poly;
	}

	// The unit square in z = 0 from (-1, -1) to (1, 1), facing up.
	FPoly Square()
	{
		FPoly Poly = MakePoly({FVector(-1.f, -1.f, 0.f), FVector(1.f, -1.f, 0.f), FVector(1.f, 1.f, 0.f), FVector(-1.f, 1.f, 0.f)});
		Poly.Normal = FVector(0.f, 0.f, 1.f);
		return Poly;
	}

	// A convex polygon of Count corners on a circle of radius 100 in z = 0,
	// the first at (100, 0).
	FPoly Circle(INT Count)
	{
		std::vector<FVector> Points;
		for (INT i = 0; i < Count; i++)
		{
			const double Angle = 2.0 * M_PI * i / Count;
			Points.push_back(FVector((FLOAT)(100.0 * cos(Angle)), (FLOAT)(100.0 * sin(Angle)), 0.f));
		}
		return MakePoly(Points);
	}

	// The X and Y of each vertex.
	std::vector<std::pair<FLOAT, FLOAT>> Corners(const FPoly& Poly)
	{
		std::vector<std::pair<FLOAT, FLOAT>> Out;
		for (INT i = 0; i < Poly.VertexCount; i++)
			Out.push_back({Poly.Vertices[i].X, Poly.Vertices[i].Y});
		return Out;
	}
}

TEST(PolySplitTest, SidesOfAPlane)
{
	// Vertices given by their heights above the plane z = 0.
	struct FCase
	{
		const char* Name;
		std::vector<FLOAT> Heights;
		INT Side;
	};
	const FCase Cases[] = {
		{"in the plane", {0.f, 0.f, 0.f}, SP_Coplanar},
		{"a little in front is still on it", {0.1f, 0.2f, 0.25f}, SP_Coplanar},
		{"within 0.25 on both sides", {-0.25f, 0.25f, 0.f}, SP_Coplanar},
		{"clearly in front", {0.3f, 0.f, -0.2f}, SP_Front},
		{"clearly behind", {-0.3f, 0.f, 0.2f}, SP_Back},
		{"across", {-1.f, 1.f, 0.f}, SP_Split},
	};
	const FPlane Plane(0.f, 0.f, 1.f, 0.f);
	for (const FCase& Case : Cases)
	{
		FPoly Poly = MakePoly({FVector(0.f, 0.f, Case.Heights[0]), FVector(1.f, 0.f, Case.Heights[1]), FVector(0.f, 1.f, Case.Heights[2])});
		EXPECT_EQ(Poly.SplitWithPlane(Plane, nullptr, nullptr), Case.Side) << Case.Name;
		// Lifting the plane by W moves the polygon the other way.
		FPoly Lifted = Poly;
		for (INT i = 0; i < 3; i++)
			Lifted.Vertices[i].Z += 5.f;
		EXPECT_EQ(Lifted.SplitWithPlane(FPlane(0.f, 0.f, 1.f, 5.f), nullptr, nullptr), Case.Side) << Case.Name;
	}
}

TEST(PolySplitTest, SquareCutThroughItsMiddle)
{
	FPoly Source = Square();
	Source.PolyBits = 0x100;
	Source.TextureU = FVector(1.f, 0.f, 0.f);
	Source.LinkIndex = 7;
	Source.BrushPolyIndex = 3;
	Source.LinkSurfIndex = 5;
	Source.PolyExtra = 9;
	Source.LightMapScale = 16.f;
	Source.TextureData[2] = FVector(4.f, 5.f, 6.f);
	FPoly Front, Back;
	Front.Init();
	Back.Init();
	ASSERT_EQ(Source.SplitWithPlane(FPlane(1.f, 0.f, 0.f, 0.f), &Front, &Back), SP_Split);

	// The edges are walked from the last vertex on: the back part starts
	// with the first vertex, the front part with the first crossing.
	using FCorners = std::vector<std::pair<FLOAT, FLOAT>>;
	EXPECT_EQ(Corners(Front), (FCorners{{0.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {0.f, 1.f}}));
	EXPECT_EQ(Corners(Back), (FCorners{{-1.f, -1.f}, {0.f, -1.f}, {0.f, 1.f}, {-1.f, 1.f}}));
	for (const FPoly* Part : {&Front, &Back})
	{
		EXPECT_EQ(Part->Normal, Source.Normal);
		EXPECT_EQ(Part->PolyBits, 0x100u);
		EXPECT_EQ(Part->TextureU, Source.TextureU);
		EXPECT_EQ(Part->LinkIndex, 7);
		EXPECT_EQ(Part->BrushPolyIndex, 3);
		EXPECT_EQ(Part->LinkSurfIndex, 5);
		EXPECT_EQ(Part->PolyExtra, 9);
		EXPECT_EQ(Part->LightMapScale, 16.f);
		EXPECT_EQ(Part->TextureData[2], Source.TextureData[2]);
	}

	// Without a front polygon nothing is cut, even with a back one.
	FPoly Untouched;
	Untouched.Init();
	EXPECT_EQ(Source.SplitWithPlane(FPlane(1.f, 0.f, 0.f, 0.f), nullptr, &Untouched), SP_Split);
	EXPECT_EQ(Untouched.VertexCount, 0);
	// The front part alone, written over the polygon itself.
	FPoly Self = Source;
	EXPECT_EQ(Self.SplitWithPlane(FPlane(1.f, 0.f, 0.f, 0.f), &Self, nullptr), SP_Split);
	EXPECT_EQ(Corners(Self), Corners(Front));
}

TEST(PolySplitTest, SplitKeepsThePartInFront)
{
	struct FCase
	{
		const char* Name;
		FVector Normal, Base;
		UBOOL NoOverflow;
		INT Left;
		FLOAT MinX; // smallest X left
	};
	const FCase Cases[] = {
		{"wholly behind", FVector(1.f, 0.f, 0.f), FVector(5.f, 0.f, 0.f), 0, 0, -1.f},
		{"wholly in front", FVector(1.f, 0.f, 0.f), FVector(-5.f, 0.f, 0.f), 0, 4, -1.f},
		{"in the plane", FVector(0.f, 0.f, 1.f), FVector(0.f, 0.f, 0.1f), 0, 4, -1.f},
		{"across, front part kept", FVector(1.f, 0.f, 0.f), FVector(0.5f, 7.f, 7.f), 0, 4, 0.5f},
		{"a corner cut off", FVector(1.f, 1.f, 0.f), FVector(-0.5f, -0.5f, 0.f), 0, 5, -1.f},
		{"across with few vertices and no overflow", FVector(1.f, 0.f, 0.f), FVector(0.5f, 0.f, 0.f), 1, 4, 0.5f},
	};
	for (const FCase& Case : Cases)
	{
		FPoly Poly = Square();
		EXPECT_EQ(Poly.Split(Case.Normal, Case.Base, Case.NoOverflow), Case.Left) << Case.Name;
		FLOAT MinX = 1e9f;
		for (INT i = 0; i < Poly.VertexCount; i++)
			MinX = std::min(MinX, Poly.Vertices[i].X);
		if (Case.Left)
		{
			EXPECT_EQ(Poly.VertexCount, Case.Left) << Case.Name;
			EXPECT_FLOAT_EQ(MinX, Case.MinX) << Case.Name;
		}
		else
			EXPECT_EQ(Corners(Poly), Corners(Square())) << "a polygon behind is left as it was";
	}
}

TEST(PolySplitTest, CutsNeverPassThirtyTwoVertices)
{
	// A plane that cuts one corner off a regular polygon: the front part
	// gains a vertex. At 31 corners it still fits, at 32 it cannot.
	const FVector Normal(-1.f, 0.f, 0.f);
	const FVector Base(99.f, 0.f, 0.f);

	FPoly Fits = Circle(31);
	EXPECT_EQ(Fits.Split(Normal, Base, 0), 32);
	for (INT i = 0; i < Fits.VertexCount; i++)
		EXPECT_LE(Fits.Vertices[i].X, 99.f + 1e-3f);

	// Too many: kept whole rather than cut short or overrun.
	const FPoly Full = Circle(32);
	FPoly Whole = Full;
	EXPECT_EQ(Whole.Split(Normal, Base, 0), 32);
	EXPECT_EQ(Corners(Whole), Corners(Full));
	FPoly Front, Back;
	Front.Init();
	Back.Init();
	EXPECT_EQ(Full.SplitWithPlane(FPlane(Normal, Base | Normal), &Front, &Back), SP_Split);
	EXPECT_EQ(Front.VertexCount, 0) << "outputs untouched";
	EXPECT_EQ(Back.VertexCount, 0);

	// With no overflow, 30 corners and more are only sorted, never cut.
	FPoly Thirty = Circle(30);
	EXPECT_EQ(Thirty.Split(Normal, Base, 1), 30);
	EXPECT_EQ(Corners(Thirty), Corners(Circle(30)));
	EXPECT_EQ(Thirty.Split(FVector(1.f, 0.f, 0.f), FVector(200.f, 0.f, 0.f), 1), 0);
	FPoly TwentyNine = Circle(29);
	EXPECT_EQ(TwentyNine.Split(Normal, Base, 1), 30) << "below 30 the cut is made";

	// A zigzag (not convex, as damaged data may be) crosses the plane on
	// every edge: both parts would need 48 vertices.
	std::vector<FVector> Zigzag;
	for (INT i = 0; i < 32; i++)
		Zigzag.push_back(FVector((FLOAT)i, (i & 1) ? 1.f : -1.f, 0.f));
	FPoly Jagged = MakePoly(Zigzag);
	EXPECT_EQ(Jagged.Split(FVector(0.f, 1.f, 0.f), FVector(), 0), 32);
	EXPECT_EQ(Jagged.Vertices[1].Y, 1.f);
}

TEST(PolySplitTest, ReverseTurnsThePolygonAround)
{
	for (INT Count : {0, 1, 4, 5})
	{
		std::vector<FVector> Points;
		for (INT i = 0; i < Count; i++)
			Points.push_back(FVector((FLOAT)i, 0.f, 0.f));
		FPoly Poly = MakePoly(Points);
		Poly.Normal = FVector(0.f, 0.f, 1.f);
		Poly.Reverse();
		EXPECT_EQ(Poly.Normal, FVector(0.f, 0.f, -1.f));
		for (INT i = 0; i < Count; i++)
			EXPECT_EQ(Poly.Vertices[i].X, (FLOAT)(Count - 1 - i)) << Count << " vertices, vertex " << i;
	}
}

TEST(PolySplitTest, InitAndCopy)
{
	FPoly Poly;
	Poly.Base = Poly.Normal = Poly.TextureU = Poly.TextureV = Poly.ExtraVector = FVector(1.f, 2.f, 3.f);
	Poly.VertexCount = 3;
	Poly.PolyBits = 5;
	Poly.BrushActor = Poly.Material = (UObject*)&Poly;
	Poly.LinkIndex = Poly.BrushPolyIndex = Poly.LinkSurfIndex = 4;
	for (FVector& Data : Poly.TextureData)
		Data = FVector(7.f, 8.f, 9.f);
	Poly.PolyExtra = 6;
	Poly.LightMapScale = 2.f;
	Poly.Vertices[31] = FVector(3.f, 1.f, 4.f);

	// A copy carries the vertices past the count as well.
	FPoly Copy;
	Copy = Poly;
	EXPECT_EQ(Copy.Vertices[31], FVector(3.f, 1.f, 4.f));
	EXPECT_EQ(Copy.TextureData[2], Poly.TextureData[2]);

	Poly.Init();
	for (const FVector* V : {&Poly.Base, &Poly.Normal, &Poly.TextureU, &Poly.TextureV, &Poly.ExtraVector, &Poly.TextureData[0]})
		EXPECT_EQ(*V, FVector());
	EXPECT_EQ(Poly.VertexCount, 0);
	EXPECT_EQ(Poly.PolyBits, 0u);
	EXPECT_EQ(Poly.BrushActor, nullptr);
	EXPECT_EQ(Poly.Material, nullptr);
	EXPECT_EQ(Poly.LinkIndex, INDEX_NONE);
	EXPECT_EQ(Poly.BrushPolyIndex, INDEX_NONE);
	EXPECT_EQ(Poly.LinkSurfIndex, INDEX_NONE);
	EXPECT_EQ(Poly.PolyExtra, 0);
	EXPECT_EQ(Poly.LightMapScale, 32.f);
	// Only the first 24 bytes of the texture data are cleared.
	EXPECT_EQ(Poly.TextureData[1], FVector(0.f, 0.f, 9.f));
	EXPECT_EQ(Poly.TextureData[2], FVector(7.f, 8.f, 9.f));
}

TEST(PolySplitTest, LinePlaneIntersection)
{
	struct FCase
	{
		FVector P1, P2;
		FPlane Plane;
		FVector Hit;
	};
	const FCase Cases[] = {
		{FVector(0.f, 0.f, -1.f), FVector(0.f, 0.f, 3.f), FPlane(0.f, 0.f, 1.f, 0.f), FVector(0.f, 0.f, 0.f)},
		{FVector(2.f, 4.f, 0.f), FVector(6.f, 4.f, 0.f), FPlane(1.f, 0.f, 0.f, 5.f), FVector(5.f, 4.f, 0.f)},
		{FVector(0.f, 0.f, 0.f), FVector(2.f, 2.f, 0.f), FPlane(0.f, -1.f, 0.f, -1.f), FVector(1.f, 1.f, 0.f)},
		// Past the segment's ends: the line goes on.
		{FVector(0.f, 0.f, 0.f), FVector(1.f, 0.f, 0.f), FPlane(1.f, 0.f, 0.f, 4.f), FVector(4.f, 0.f, 0.f)},
	};
	for (const FCase& Case : Cases)
		EXPECT_EQ(LinePlaneIntersection(Case.P1, Case.P2, Case.Plane), Case.Hit);
}

TEST_F(ModelRoomsTest, PolygonArrayStoredForm)
{
	UObject* Actor = UObject::ConstructObject(UPolys::GetClassObject(), Map, FName("BrushOwner"), 0);
	TArray<FPoly> Polys;
	FPoly* First = new (Polys.AddNew()) FPoly(Square());
	First->PolyBits = 0x04000000;
	First->BrushActor = Actor;
	First->Material = Map;
	First->TagName = FName("Portal");
	First->LinkIndex = 70;
	First->BrushPolyIndex = -2;
	First->PolyExtra = 123456;
	First->Base = FVector(1.f, 2.f, 3.f);
	First->TextureV = FVector(0.f, 1.f, 0.f);
	FPoly* Second = new (Polys.AddNew()) FPoly(Circle(32));

	FIndexTables Tables;
	TArray<BYTE> Bytes;
	FIndexedWriter Writer(Bytes, Tables);
	Writer << Polys;
	ASSERT_FALSE(Writer.IsError);
	ASSERT_GT(Bytes.Num, 0);
	EXPECT_EQ(Bytes[0], 2) << "the count as a compact index";
	EXPECT_EQ(Bytes[1], 4) << "then the first polygon's vertex count";

	// Loading replaces what the array held.
	TArray<FPoly> Back;
	new (Back.AddNew()) FPoly(Circle(5));
	new (Back.AddNew()) FPoly(Circle(6));
	new (Back.AddNew()) FPoly(Circle(7));
	FIndexedReader Reader(Bytes, Tables);
	Reader << Back;
	ASSERT_FALSE(Reader.IsError);
	EXPECT_EQ(Reader.Tell(), Bytes.Num);
	ASSERT_EQ(Back.Num, 2);
	EXPECT_EQ(Back.Max, 2) << "sized to the count";
	const FPoly& Read = Back[0];
	EXPECT_EQ(Corners(Read), Corners(*First));
	EXPECT_EQ(Read.PolyBits, 0x04000000u);
	EXPECT_EQ(Read.BrushActor, Actor);
	EXPECT_EQ(Read.Material, Map);
	EXPECT_EQ(Read.TagName, FName("Portal"));
	EXPECT_EQ(Read.LinkIndex, 70);
	EXPECT_EQ(Read.BrushPolyIndex, -2);
	EXPECT_EQ(Read.PolyExtra, 123456);
	EXPECT_EQ(Read.Base, First->Base);
	EXPECT_EQ(Read.Normal, First->Normal);
	EXPECT_EQ(Read.TextureV, First->TextureV);
	EXPECT_EQ(Corners(Back[1]), Corners(*Second));

	TArray<BYTE> Again;
	FIndexedWriter Rewriter(Again, Tables);
	Rewriter << Back;
	ASSERT_EQ(Again.Num, Bytes.Num);
	EXPECT_EQ(memcmp(Again.GetData(), Bytes.GetData(), (size_t)Bytes.Num), 0);
}

TEST_F(ModelRoomsTest, DamagedPolygonArraysAreRefused)
{
	FIndexTables Tables;
	struct FCase
	{
		const char* Name;
		INT ArrayCount;
		INT GoodPolys;      // whole triangles stored first
		INT BadVertexCount; // then a polygon with this count, 0 for none
		INT Loaded;         // polygons the array holds afterwards
	};
	const FCase Cases[] = {
		{"33 vertices", 1, 0, 33, 1},
		{"a negative vertex count", 1, 0, -1, 1},
		{"a vertex count far past the limit", 2, 1, 1 << 20, 2},
		{"a negative array count", -5, 2, 0, 0},
		// The bytes of 20 triangles cannot hold 1,000 polygons: refused
		// before any storage is reserved for them.
		{"more polygons than the bytes hold", 1000, 20, 0, 0},
		{"a count of 50 million", 50000000, 20, 0, 0},
	};
	FPoly Triangle;
	Triangle.Init();
	Triangle.VertexCount = 3;
	Triangle.TagName = FName("Stored");
	for (const FCase& Case : Cases)
	{
		TArray<BYTE> Bytes;
		FIndexedWriter Writer(Bytes, Tables);
		INT ArrayCount = Case.ArrayCount, VertexCount = Case.BadVertexCount;
		Writer << AR_INDEX(ArrayCount);
		for (INT i = 0; i < Case.GoodPolys; i++)
			Writer << Triangle;
		if (VertexCount)
		{
			Writer << AR_INDEX(VertexCount);
			Bytes.AddZeroed(4000);
		}

		TArray<FPoly> Polys;
		FIndexedReader Reader(Bytes, Tables);
		Reader << Polys;
		EXPECT_TRUE(Reader.IsError) << Case.Name;
		EXPECT_EQ(Polys.Num, Case.Loaded) << Case.Name;
		EXPECT_LE(Polys.Max, std::max(Case.Loaded, 2)) << Case.Name;
		for (INT i = 0; i < Polys.Num; i++)
			EXPECT_EQ(Polys[i].VertexCount, i < Case.GoodPolys ? 3 : 0) << Case.Name;
	}
}
