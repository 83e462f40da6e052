// Point, line and box checks against models of rooms built by devkit's BSP
// builder; expected positions, normals and times worked out from the rooms'
// measurements.
#include "engine/actor/Actor.h"
#include "tests/engine/level/BoxUnion.h"
#include "tests/engine/level/ModelRooms.h"

#include <cmath>

namespace
{
	const FVector ZeroExtent(0.f, 0.f, 0.f);
	const FVector Cube16(16.f, 16.f, 16.f);

	::testing::AssertionResult Near(const FVector& A, const FVector& B, FLOAT Tolerance = 0.01f)
	{
		if (fabsf(A.X - B.X) <= Tolerance && fabsf(A.Y - B.Y) <= Tolerance && fabsf(A.Z - B.Z) <= Tolerance)
			return ::testing::AssertionSuccess();
		return ::testing::AssertionFailure() << "(" << A.X << ", " << A.Y << ", " << A.Z << ") is not (" << B.X << ", " << B.Y << ", "
											 << B.Z << ")";
	}

	struct FLineCase
	{
		const char* Case;
		FVector Start, End, Extent;
		bool Clear;
		FVector Normal;
		FLOAT HitAt; // the hit's coordinate along the line's moving axis
	};

	// The coordinate that changes along an axis-aligned line.
	FLOAT Along(const FVector& Start, const FVector& End, const FVector& P)
	{
		if (Start.X != End.X)
			return P.X;
		return Start.Y != End.Y ? P.Y : P.Z;
	}

	void RunLineCases(UModel* Model, const FLineCase* Cases, size_t Count, AActor* Owner = nullptr)
	{
		for (size_t i = 0; i < Count; i++)
		{
			const FLineCase& L = Cases[i];
			FCheckResult Hit;
			const UBOOL Clear = Model->LineCheck(Hit, Owner, L.End, L.Start, L.Extent, 0, 0);
			ASSERT_EQ(Clear, (UBOOL)L.Clear) << L.Case << " t " << Hit.Time << " n " << Hit.Normal.X << "," << Hit.Normal.Y << "," << Hit.Normal.Z << " item " << Hit.Item;
			if (L.Clear)
				continue;
			EXPECT_TRUE(Near(Hit.Normal, L.Normal)) << L.Case;
			const FLOAT From = Along(L.Start, L.End, L.Start), To = Along(L.Start, L.End, L.End);
			EXPECT_NEAR(Hit.Time, (L.HitAt - From) / (To - From), 1e-4f) << L.Case;
			EXPECT_NEAR(Along(L.Start, L.End, Hit.Location), L.HitAt, 0.01f) << L.Case;
			EXPECT_EQ(Hit.Primitive, Model) << L.Case;
			EXPECT_EQ(Hit.Actor, Owner) << L.Case;
		}
	}
}

TEST_F(ModelRoomsTest, PointsAndRegionsInsideAndOutsideRooms)
{
	UModel* Model = NewModel(TwoRoomsFixture());
	ASSERT_TRUE(Model->IsWellFormed());
	EXPECT_EQ(Model->ZoneCount, 4);
	struct
	{
		FVector Point;
		bool Clear;
		BYTE Zone;
	} const Cases[] = {
		{FVector(256.f, 256.f, 128.f), true, 1},
		{FVector(900.f, 100.f, 200.f), true, 2},
		{FVector(576.f, 256.f, 64.f), true, 3},
		{FVector(576.f, 256.f, 200.f), false, 0}, // above the doorway
		{FVector(576.f, 100.f, 64.f), false, 0},  // beside it
		{FVector(256.f, 256.f, -10.f), false, 0}, // under the floor
		{FVector(-300.f, 256.f, 128.f), false, 0},
	};
	TArray<INT> Leaves;
	for (const auto& C : Cases)
	{
		FCheckResult Result;
		EXPECT_EQ(Model->PointCheck(Result, nullptr, C.Point, ZeroExtent, 0), (UBOOL)C.Clear) << C.Point.X << " " << C.Point.Z;
		EXPECT_EQ(Result.Primitive, Model);
		EXPECT_TRUE(Near(Result.Location, C.Point));
		FModelRegion Region;
		Model->PointRegion(Region, nullptr, C.Point);
		EXPECT_EQ(Region.ZoneNumber, C.Zone);
		ASSERT_GE(Region.Leaf, 0);
		ASSERT_LT(Region.Leaf, Model->LeafList.Num);
		EXPECT_EQ(Model->LeafList[Region.Leaf].LeafZone, C.Zone);
		EXPECT_FALSE(Leaves.ContainsItem(Region.Leaf));
		Leaves.AddItem(Region.Leaf);
	}
	// A point on a wall's plane is in front of it for the region, behind it
	// (in the solid) for the point check.
	const FVector OnWall(0.f, 256.f, 128.f);
	FModelRegion OnWallRegion;
	Model->PointRegion(OnWallRegion, nullptr, OnWall);
	EXPECT_EQ(OnWallRegion.ZoneNumber, 1);
	FCheckResult OnWallResult;
	EXPECT_EQ(Model->PointCheck(OnWallResult, nullptr, OnWall, ZeroExtent, 0), 0);

	EXPECT_TRUE(Model->IsLineClear(FVector(256.f, 256.f, 64.f), FVector(900.f, 256.f, 64.f)));
	EXPECT_FALSE(Model->IsLineClear(FVector(256.f, 256.f, 200.f), FVector(900.f, 256.f, 200.f)));
	EXPECT_FALSE(Model->IsLineClear(FVector(256.f, 256.f, 64.f), FVector(256.f, 256.f, -64.f)));
}

TEST_F(ModelRoomsTest, ZeroExtentLinesHitWallsFloorAndDoorwayEdges)
{
	UModel* Model = NewModel(TwoRoomsFixture());
	const FLineCase Cases[] = {
		{"through the doorway", FVector(256.f, 256.f, 64.f), FVector(900.f, 256.f, 64.f), ZeroExtent, true, {}, 0.f},
		{"wall of room A", FVector(256.f, 256.f, 180.f), FVector(600.f, 256.f, 180.f), ZeroExtent, false, FVector(-1.f, 0.f, 0.f), 512.f},
		{"above the doorway", FVector(256.f, 256.f, 200.f), FVector(900.f, 256.f, 200.f), ZeroExtent, false, FVector(-1.f, 0.f, 0.f), 512.f},
		{"beside the doorway", FVector(256.f, 150.f, 64.f), FVector(900.f, 150.f, 64.f), ZeroExtent, false, FVector(-1.f, 0.f, 0.f), 512.f},
		{"floor", FVector(256.f, 256.f, 128.f), FVector(256.f, 256.f, -100.f), ZeroExtent, false, FVector(0.f, 0.f, 1.f), 0.f},
		{"ceiling", FVector(256.f, 256.f, 128.f), FVector(256.f, 256.f, 300.f), ZeroExtent, false, FVector(0.f, 0.f, -1.f), 256.f},
		{"doorway top", FVector(576.f, 256.f, 64.f), FVector(576.f, 256.f, 200.f), ZeroExtent, false, FVector(0.f, 0.f, -1.f), 128.f},
		{"doorway side", FVector(576.f, 256.f, 64.f), FVector(576.f, 100.f, 64.f), ZeroExtent, false, FVector(0.f, 1.f, 0.f), 192.f},
		{"floor of room B", FVector(1000.f, 400.f, 64.f), FVector(1000.f, 400.f, -5.f), ZeroExtent, false, FVector(0.f, 0.f, 1.f), 0.f},
	};
	RunLineCases(Model, Cases, sizeof(Cases) / sizeof(Cases[0]));
	// Back from room B, B's wall faces into B.
	FCheckResult Back;
	ASSERT_EQ(Model->LineCheck(Back, nullptr, FVector(500.f, 256.f, 200.f), FVector(900.f, 256.f, 200.f), ZeroExtent, 0, 0), 0);
	EXPECT_TRUE(Near(Back.Normal, FVector(1.f, 0.f, 0.f)));
	EXPECT_NEAR(Back.Location.X, 640.f, 0.01f);

	// A line that starts in the solid hits at its start, unless asked to
	// wait until it has been outside.
	FCheckResult Hit;
	const FVector Below(256.f, 256.f, -50.f), Above(256.f, 256.f, 128.f);
	EXPECT_EQ(Model->LineCheck(Hit, nullptr, Above, Below, ZeroExtent, 0, 0), 0);
	EXPECT_NEAR(Hit.Time, 0.f, 1e-6f);
	EXPECT_EQ(Model->LineCheck(Hit, nullptr, Above, Below, ZeroExtent, 0, MTF_IgnoreStartSolid), 1);
	// A zero-length line hits nothing, even in the solid.
	EXPECT_EQ(Model->LineCheck(Hit, nullptr, Below, Below, ZeroExtent, 0, 0), 1);
}

TEST_F(ModelRoomsTest, SweptBoxesStopAtWallsAndPassTheDoorway)
{
	UModel* Model = NewModel(TwoRoomsFixture());
	const FLineCase Cases[] = {
		{"through the doorway", FVector(256.f, 256.f, 64.f), FVector(900.f, 256.f, 64.f), Cube16, true, {}, 0.f},
		{"wall of room A", FVector(256.f, 256.f, 180.f), FVector(600.f, 256.f, 180.f), Cube16, false, FVector(-1.f, 0.f, 0.f), 496.f},
		{"stops just short of the wall", FVector(256.f, 256.f, 180.f), FVector(495.5f, 256.f, 180.f), Cube16, true, {}, 0.f},
		{"doorway edge", FVector(256.f, 200.f, 64.f), FVector(900.f, 200.f, 64.f), Cube16, false, FVector(-1.f, 0.f, 0.f), 496.f},
		{"too tall for the doorway", FVector(256.f, 256.f, 120.f), FVector(900.f, 256.f, 120.f), Cube16, false, FVector(-1.f, 0.f, 0.f), 496.f},
		{"floor", FVector(256.f, 256.f, 128.f), FVector(256.f, 256.f, -100.f), Cube16, false, FVector(0.f, 0.f, 1.f), 16.f},
		{"doorway side", FVector(576.f, 256.f, 64.f), FVector(576.f, 100.f, 64.f), Cube16, false, FVector(0.f, 1.f, 0.f), 208.f},
		{"room B's far wall", FVector(900.f, 256.f, 64.f), FVector(1300.f, 256.f, 64.f), Cube16, false, FVector(-1.f, 0.f, 0.f), 1136.f},
	};
	RunLineCases(Model, Cases, sizeof(Cases) / sizeof(Cases[0]));

	// Boxes at rest: overlapping the floor pushes up out of it.
	FCheckResult Result;
	EXPECT_EQ(Model->PointCheck(Result, nullptr, FVector(256.f, 256.f, 10.f), Cube16, 0), 0);
	EXPECT_TRUE(Near(Result.Normal, FVector(0.f, 0.f, 1.f)));
	EXPECT_NEAR(Result.Location.Z, 10.f + 1.02f * 6.f, 1e-3f);
	EXPECT_EQ(Model->PointCheck(Result, nullptr, FVector(256.f, 256.f, 100.f), Cube16, 0), 1);
	EXPECT_EQ(Model->PointCheck(Result, nullptr, FVector(576.f, 256.f, 64.f), Cube16, 0), 1) << "fits the doorway";
	EXPECT_EQ(Model->PointCheck(Result, nullptr, FVector(576.f, 200.f, 64.f), Cube16, 0), 0) << "touches its side";
	EXPECT_TRUE(Near(Result.Normal, FVector(0.f, 1.f, 0.f)));
}

// Room A, a doorway and room B in a row; the line leaves room A backwards
// through its -X wall below the doorway's height.
TEST_F(ModelRoomsTest, ALineLeavingTheFirstRoomHitsItsWall)
{
	FBoxUnion Rooms;
	Rooms.Add(FVector(0.f, 0.f, 0.f), FVector(600.f, 400.f, 300.f), 1);
	Rooms.Add(FVector(600.f, 150.f, 0.f), FVector(700.f, 250.f, 150.f), 3);
	Rooms.Add(FVector(700.f, 0.f, 0.f), FVector(1300.f, 400.f, 300.f), 2);
	UModel* Model = NewModel(Rooms.BspRooms());
	const FVector Start(300.f, 200.f, 150.f), End(-100.f, 120.f, 80.f);
	FCheckResult Hit;
	ASSERT_EQ(Model->LineCheck(Hit, nullptr, End, Start, ZeroExtent, 0, 0), 0);
	EXPECT_TRUE(Near(Hit.Location, FVector(0.f, 140.f, 97.5f)));
	EXPECT_TRUE(Near(Hit.Normal, FVector(1.f, 0.f, 0.f)));
	EXPECT_NEAR(Hit.Time, 0.75f, 1e-5f);
	EXPECT_FALSE(Model->IsLineClear(Start, End));
	// A box along the same line stops with its side on the wall.
	ASSERT_EQ(Model->LineCheck(Hit, nullptr, End, Start, Cube16, 0, 0), 0);
	EXPECT_TRUE(Near(Hit.Normal, FVector(1.f, 0.f, 0.f)));
	EXPECT_NEAR(Hit.Location.X, 16.f, 0.01f);
	// Behind the wall, low and high, is solid.
	for (const FLOAT Z : {10.f, 97.5f, 200.f})
	{
		EXPECT_EQ(Model->PointCheck(Hit, nullptr, FVector(-1.f, 140.f, Z), ZeroExtent, 0), 0) << Z;
		EXPECT_EQ(Model->PointCheck(Hit, nullptr, FVector(1.f, 140.f, Z), ZeroExtent, 0), 1) << Z;
	}
}

// Maps of joined, touching and overlapping rooms: every wall holds, and
// random points, lines, swept boxes and boxes at rest meet the model where
// the rooms' boxes say.
TEST_F(ModelRoomsTest, JoinedRoomsHoldAsTheirBoxesSay)
{
	FBoxUnion Two, Three, Overlapping;
	for (FBoxUnion* Map : {&Two, &Three})
	{
		Map->Add(FVector(0.f, 0.f, 0.f), FVector(600.f, 400.f, 300.f), 1);
		Map->Add(FVector(600.f, 150.f, 0.f), FVector(700.f, 250.f, 150.f), 3);
		Map->Add(FVector(700.f, 0.f, 0.f), FVector(1300.f, 400.f, 300.f), 2);
	}
	// A third room off room A's +Y wall, its floor a step lower than the
	// doorway's.
	Three.Add(FVector(200.f, 400.f, 0.f), FVector(350.f, 500.f, 200.f), 5);
	Three.Add(FVector(-200.f, 500.f, -50.f), FVector(500.f, 900.f, 250.f), 4);
	// Two rooms overlapping on the same floor, a room inside them, one
	// touching a whole face and one reaching above the ceiling.
	Overlapping.Add(FVector(0.f, 0.f, 0.f), FVector(400.f, 400.f, 200.f), 1);
	Overlapping.Add(FVector(200.f, 200.f, 0.f), FVector(600.f, 600.f, 200.f), 1);
	Overlapping.Add(FVector(250.f, 250.f, 50.f), FVector(350.f, 350.f, 150.f), 2);
	Overlapping.Add(FVector(600.f, 200.f, 0.f), FVector(800.f, 600.f, 200.f), 3);
	Overlapping.Add(FVector(-100.f, 100.f, 100.f), FVector(0.f, 300.f, 300.f), 4);
	const struct
	{
		const char* Name;
		FBoxUnion Rooms;
	} Maps[] = {{"two rooms", Two}, {"three rooms", Three}, {"overlapping rooms", Overlapping},
		{"the two-rooms fixture", FBoxUnion::FromBoxRooms(TwoRoomsFixture())}};
	unsigned Seed = 20261218;
	for (const auto& Map : Maps)
	{
		SCOPED_TRACE(Map.Name);
		UModel* Model = NewModel(Map.Rooms.BspRooms());
		ASSERT_TRUE(Model->IsWellFormed());
		ExpectModelHoldsRooms(*Model, Map.Rooms, 400, Seed++);
	}
}

TEST_F(ModelRoomsTest, SweptBoxesLandOnTheRamp)
{
	UModel* Model = NewModel(RampRoomFixture());
	// The ramp's plane through the origin, normal (-256, 0, 1024) made unit.
	const FVector N = FVector(-256.f, 0.f, 1024.f).NormalOrZero();
	const FLOAT Push = 16.f * (fabsf(N.X) + fabsf(N.Z));
	for (const FLOAT X : {256.f, 512.f, 800.f})
	{
		const FVector Start(X, 256.f, 480.f), End(X, 256.f, 0.f);
		// The box stops where its centre is Push in front of the plane.
		const FLOAT LandZ = (Push - N.X * X) / N.Z;
		FCheckResult Hit;
		ASSERT_EQ(Model->LineCheck(Hit, nullptr, End, Start, Cube16, 0, 0), 0) << X;
		EXPECT_TRUE(Near(Hit.Normal, N, 1e-4f)) << X;
		EXPECT_NEAR(Hit.Location.Z, LandZ, 0.01f) << X;
		EXPECT_NEAR(Hit.Time, (480.f - LandZ) / 480.f, 1e-4f) << X;

		EXPECT_EQ(Model->PointCheck(Hit, nullptr, FVector(X, 256.f, LandZ + 1.f), Cube16, 0), 1) << X;
		EXPECT_EQ(Model->PointCheck(Hit, nullptr, FVector(X, 256.f, LandZ - 2.f), Cube16, 0), 0) << X;
		EXPECT_TRUE(Near(Hit.Normal, N, 1e-4f)) << X;
	}
	// Sliding up along the slope, just above it, meets nothing until the
	// far wall.
	const FLOAT Lift = 2.f;
	const FVector Low(100.f, 256.f, (Push + Lift - N.X * 100.f) / N.Z), High(900.f, 256.f, (Push + Lift - N.X * 900.f) / N.Z);
	FCheckResult Hit;
	EXPECT_EQ(Model->LineCheck(Hit, nullptr, High, Low, Cube16, 0, 0), 1);
}

TEST_F(ModelRoomsTest, ChecksFollowTheOwnersFrame)
{
	UModel* Model = NewModel(BoxRoomFixture());
	AActor* Owner = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Map, FName("Brush"), 0);
	Owner->DrawScale = 1.f;
	Owner->DrawScale3D = FVector(1.f, 1.f, 1.f);
	Owner->Location = FVector(1000.f, -300.f, 50.f);
	const FLineCase Moved[] = {
		{"wall", FVector(1256.f, -44.f, 178.f), FVector(1600.f, -44.f, 178.f), ZeroExtent, false, FVector(-1.f, 0.f, 0.f), 1512.f},
		{"box at the wall", FVector(1256.f, -44.f, 178.f), FVector(1600.f, -44.f, 178.f), Cube16, false, FVector(-1.f, 0.f, 0.f), 1496.f},
		{"floor", FVector(1256.f, -44.f, 178.f), FVector(1256.f, -44.f, 0.f), Cube16, false, FVector(0.f, 0.f, 1.f), 66.f},
	};
	RunLineCases(Model, Moved, sizeof(Moved) / sizeof(Moved[0]), Owner);
	FCheckResult Result;
	EXPECT_EQ(Model->PointCheck(Result, Owner, FVector(1256.f, -44.f, 178.f), ZeroExtent, 0), 1);
	EXPECT_EQ(Model->PointCheck(Result, Owner, FVector(256.f, 256.f, 128.f), ZeroExtent, 0), 0);
	const FBox Box = Model->GetCollisionBoundingBox(Owner);
	EXPECT_TRUE(Near(Box.Min, FVector(1000.f, -300.f, 50.f)));
	EXPECT_TRUE(Near(Box.Max, FVector(1512.f, 212.f, 306.f)));
	EXPECT_TRUE(Near(Model->GetEncroachExtent(Owner), FVector(256.f, 256.f, 128.f)));
	EXPECT_TRUE(Near(Model->GetEncroachCenter(Owner), FVector(1256.f, -44.f, 178.f)));

	// Turned a quarter about Z: local +X points along world +Y, and the
	// normals turn with it.
	Owner->Location = FVector(0.f, 0.f, 0.f);
	Owner->Rotation = FRotator(0, 16384, 0);
	const FMatrix M = Owner->GetLocalToWorldMatrix();
	const FVector XAxis(M.M[0][0], M.M[0][1], M.M[0][2]);
	ASSERT_TRUE(Near(XAxis, FVector(0.f, 1.f, 0.f), 1e-4f));
	const FLineCase Turned[] = {
		{"turned wall", FVector(-256.f, 256.f, 128.f), FVector(-256.f, 600.f, 128.f), ZeroExtent, false, FVector(0.f, -1.f, 0.f), 512.f},
		{"turned box", FVector(-256.f, 256.f, 128.f), FVector(-256.f, 600.f, 128.f), Cube16, false, FVector(0.f, -1.f, 0.f), 496.f},
	};
	RunLineCases(Model, Turned, sizeof(Turned) / sizeof(Turned[0]), Owner);
}

TEST_F(ModelRoomsTest, EmptyModelAnswersItsRootState)
{
	UModel* Model = NewModel({});
	FCheckResult Result;
	for (INT Root : {0, 1})
	{
		Model->OutsideAtRoot = Root;
		EXPECT_EQ(Model->LineCheck(Result, nullptr, FVector(1.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), ZeroExtent, 0, 0), Root);
		EXPECT_EQ(Model->LineCheck(Result, nullptr, FVector(1.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), Cube16, 0, 0), Root);
		EXPECT_EQ(Model->PointCheck(Result, nullptr, FVector(0.f, 0.f, 0.f), Cube16, 0), Root);
		EXPECT_EQ(Model->IsLineClear(FVector(0.f, 0.f, 0.f), FVector(1.f, 0.f, 0.f)), Root);
	}
	FModelRegion Region;
	Model->PointRegion(Region, (AZoneInfo*)Model, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(Region.Zone, (AZoneInfo*)Model);
	EXPECT_EQ(Region.Leaf, -1);
	EXPECT_EQ(Region.ZoneNumber, 0);

	FVector Point, Direction;
	EXPECT_FALSE(PlaneLineIntersection(FPlane(0.f, 0.f, 1.f, 0.f), FPlane(0.f, 0.f, 1.f, 5.f), Point, Direction));
	EXPECT_TRUE(Near(Point, FVector()) && Near(Direction, FVector()));
	ASSERT_TRUE(PlaneLineIntersection(FPlane(0.f, 0.f, 1.f, 3.f), FPlane(1.f, 0.f, 0.f, 2.f), Point, Direction));
	EXPECT_TRUE(Near(Point, FVector(2.f, 0.f, 3.f)));
	EXPECT_TRUE(Near(Direction, FVector(0.f, 1.f, 0.f)));
}

TEST_F(ModelRoomsTest, HitPolygonAndMaterialFound)
{
	UModel* Model = NewModel(BoxRoomFixture());
	UObject* Marker = Map;
	Model->SurfaceList[3].Material = Marker; // the +X wall
	FCheckResult Hit;
	ASSERT_EQ(Model->LineCheck(Hit, nullptr, FVector(600.f, 256.f, 128.f), FVector(256.f, 256.f, 128.f), ZeroExtent, 0, MTF_FindMaterial), 0);
	EXPECT_EQ(Hit.Item, 3);
	EXPECT_EQ((UObject*)Hit.Material, Marker);
	// A swept box names the node of the plane that stopped it.
	Hit.Item = INDEX_NONE;
	ASSERT_EQ(Model->LineCheck(Hit, nullptr, FVector(600.f, 256.f, 128.f), FVector(256.f, 256.f, 128.f), Cube16, 0, 0), 0);
	EXPECT_EQ(Hit.Item, 3);
	EXPECT_EQ(Model->FindCoplanarPolygonNode(3, FVector(512.f, 256.f, 128.f)), 3);
	EXPECT_EQ(Model->FindCoplanarPolygonNode(3, FVector(512.f, 600.f, 128.f)), INDEX_NONE) << "past the wall's edge";
}
