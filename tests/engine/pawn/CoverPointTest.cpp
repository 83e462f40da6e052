// Cover points measure which yaws and heights world geometry blocks around
// them, and stay reachable for a destroyed static mesh only while they exist.
#include "core/script/Script.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/Primitive.h"
#include "engine/pawn/CoverPoint.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

#include <cmath>
#include <string>

namespace
{
	// Zero-extent checks see the actors that count as world geometry (here
	// probes acting as movers) and not the model: a disc 20 thick whose top
	// is the floor at z 0, and walls placed per test.
	struct CoverPointRoom : public PhysicsRoom
	{
		void SetUp() override
		{
			PhysicsRoom::SetUp();
			Wall("Floor", FVector(256.f, 256.f, -10.f), 600.f, 10.f);
		}
		// A cylinder acting as a mover.
		APhysicsProbe* Wall(const TCHAR* Name, const FVector& Location, FLOAT Radius, FLOAT HalfHeight)
		{
			APhysicsProbe* A = Place(Name, Location, ProbeBlocking, Radius, HalfHeight);
			A->bActsAsMover = 1;
			return A;
		}
		// A post of radius 20 standing on the floor, Top units high.
		APhysicsProbe* Post(const TCHAR* Name, FLOAT X, FLOAT Y, FLOAT Top)
		{
			return Wall(Name, FVector(X, Y, Top * 0.5f), 20.f, Top * 0.5f);
		}
		// Around (256, 256): a post 300 high whose side is 120 away along -X
		// (yaw 32768, bit 4), beyond band 0's line and within those of
		// bands 1 and 2; a post 100 high 60 away along +Y (yaw 16384,
		// bit 2), under band 2's line; a post 40 high 60 away along -Y
		// (yaw 49152, bit 6), under every band.
		void Surround()
		{
			Post("Tall", 256.f - 140.f, 256.f, 300.f);
			Post("Low", 256.f, 256.f + 80.f, 100.f);
			Post("Kerb", 256.f, 256.f - 80.f, 40.f);
		}
		ACoverPoint* PlacePoint(const TCHAR* Name, const FVector& Location, FLOAT TestDistance = 200.f)
		{
			ACoverPoint* Point = (ACoverPoint*)UObject::ConstructObject(ACoverPoint::GetClassObject(), Map, FName(Name), 0);
			Point->OwningLevel = Level;
			Point->Location = Location;
			Point->CoverTestDistance = TestDistance;
			return Point;
		}
		static std::vector<INT> Bytes(const ACoverPoint* Point)
		{
			return {Point->CoverBits[0], Point->CoverBits[1], Point->CoverBits[2]};
		}
	};
}

// Test lines of 100, 150 and 200 units at heights 48, 90 and 168 from a
// point at (256, 256).
TEST_F(CoverPointRoom, MeasuresBlockedYawsPerHeightBand)
{
	ACoverPoint* Point = PlacePoint("Point", FVector(256.f, 256.f, 40.f));
	Point->SetCoverBits();
	EXPECT_EQ(Bytes(Point), (std::vector<INT>{0, 0, 0})) << "in the open";

	Surround();
	// A blocking actor that is no world geometry, along +X: not seen.
	Place("Bystander", FVector(256.f + 60.f, 256.f, 100.f), ProbeBlocking, 20.f, 100.f);
	const std::vector<INT> Expected = {0x04, 0x14, 0x10};
	Point->SetCoverBits();
	EXPECT_EQ(Bytes(Point), Expected);
	// A second measurement starts from nothing and gives the same.
	Point->SetCoverBits();
	EXPECT_EQ(Bytes(Point), Expected);
	// Without a light record the point still has its bytes; the floor is
	// found from high above it.
	Point->Location.Z = 390.f;
	Point->SetCoverBits();
	EXPECT_EQ(Bytes(Point), Expected);
}

TEST_F(CoverPointRoom, DirectionsStepByAnEighthOfATurnFromYawZero)
{
	// One post per direction, 60 away: bit i is yaw i * 8192.
	for (INT i = 0; i < 8; i++)
	{
		ACoverPoint* Point = PlacePoint(("P" + std::to_string(i)).c_str(), FVector(2000.f * i, 3000.f, 40.f));
		Wall(("F" + std::to_string(i)).c_str(), FVector(2000.f * i, 3000.f, -10.f), 300.f, 10.f);
		const FLOAT Yaw = i * 3.1415925f / 4.f;
		Post(("W" + std::to_string(i)).c_str(), 2000.f * i + 80.f * cosf(Yaw), 3000.f + 80.f * sinf(Yaw), 300.f);
		Point->SetCoverBits();
		SCOPED_TRACE(i);
		EXPECT_EQ(Bytes(Point), (std::vector<INT>{1 << i, 1 << i, 1 << i}));
	}
}

TEST_F(CoverPointRoom, CopiesIntoTheLightRecordOnlyWhenAFloorIsFound)
{
	Surround();
	ACoverPoint* Point = PlacePoint("Point", FVector(256.f, 256.f, 40.f));
	UNavigationPointLite* Lite =
		(UNavigationPointLite*)UObject::ConstructObject(UNavigationPointLite::GetClassObject(), Map, FName("Lite"), 0);
	Point->LiteRecord = Lite;
	Point->SetCoverBits();
	EXPECT_EQ(Lite->CoverBits[0], 0x04);
	EXPECT_EQ(Lite->CoverBits[1], 0x14);
	EXPECT_EQ(Lite->CoverBits[2], 0x10);

	// More than 400 units over the floor: no floor, all bytes 0, the
	// record keeps what it had.
	Point->Location = FVector(256.f, 256.f, 450.f);
	Point->SetCoverBits();
	EXPECT_EQ(Bytes(Point), (std::vector<INT>{0, 0, 0}));
	EXPECT_EQ(Lite->CoverBits[1], 0x14);
	EXPECT_EQ(Lite->CoverBits[2], 0x10);
}

TEST_F(CoverPointRoom, TheScriptNativeIsFoundByName)
{
	FNativeRow* Row = FindEngineNative("intACoverPointexecSetCoverBits");
	ASSERT_NE(Row, nullptr);
	EXPECT_EQ(Row->Routine, &ACoverPoint::execSetCoverBits);
}

TEST_F(CoverPointRoom, ADestroyedMeshRemeasuresThePointsNamingIt)
{
	Surround();
	ACoverPoint* Named = PlacePoint("Named", FVector(256.f, 256.f, 40.f));
	ACoverPoint* Other = PlacePoint("Other", FVector(256.f, 256.f, 40.f));
	Named->DestructibleIds[2] = 77;
	Other->DestructibleIds[0] = 5;
	Named->NavFlags |= ANavigationPoint::bBlocked;
	Other->NavFlags |= ANavigationPoint::bBlocked;

	ACoverPoint::DestructibleDestroyed(77);
	EXPECT_EQ(Bytes(Named), (std::vector<INT>{0x04, 0x14, 0x10}));
	EXPECT_FALSE(Named->NavFlags & ANavigationPoint::bBlocked);
	EXPECT_EQ(Bytes(Other), (std::vector<INT>{0, 0, 0}));
	EXPECT_TRUE(Other->NavFlags & ANavigationPoint::bBlocked);
}

TEST_F(CoverPointRoom, ADeletedPointLeavesTheRegistry)
{
	TArray<ACoverPoint*>& Registry = ACoverPoint::RegisterCoverPoint(nullptr);
	const INT Before = Registry.Num;
	Surround();
	ACoverPoint* Kept = PlacePoint("Kept", FVector(256.f, 256.f, 40.f));
	ACoverPoint* Gone = PlacePoint("Gone", FVector(450.f, 256.f, 40.f));
	ASSERT_EQ(Registry.Num, Before + 2);
	EXPECT_EQ(Registry[Before], Kept);
	EXPECT_EQ(Registry[Before + 1], Gone);
	Kept->DestructibleIds[0] = 9;
	Gone->DestructibleIds[0] = 9;

	// Deleted as the collector deletes an unloaded level's objects, with
	// no actor Destroy: the hook afterwards reaches only the kept point.
	UObject::DeleteObject(Gone);
	EXPECT_EQ(Registry.Num, Before + 1);
	EXPECT_EQ(Registry.FindItem(Gone), INDEX_NONE);
	ACoverPoint::DestructibleDestroyed(9);
	EXPECT_EQ(Bytes(Kept), (std::vector<INT>{0x04, 0x14, 0x10}));
}

TEST_F(CoverPointRoom, ANewObjectSystemStartsWithAnEmptyRegistry)
{
	PlacePoint("Old", FVector(256.f, 256.f, 40.f));
	EXPECT_GE(ACoverPoint::RegisterCoverPoint(nullptr).Num, 1);
	// The whole object system goes (its heap with it) and comes back.
	TearDown();
	SetUp();
	EXPECT_EQ(ACoverPoint::RegisterCoverPoint(nullptr).Num, 0);
	Surround();
	ACoverPoint* Fresh = PlacePoint("Fresh", FVector(256.f, 256.f, 40.f));
	Fresh->DestructibleIds[0] = 3;
	ACoverPoint::DestructibleDestroyed(3);
	EXPECT_EQ(Bytes(Fresh), (std::vector<INT>{0x04, 0x14, 0x10}));
	EXPECT_EQ(ACoverPoint::RegisterCoverPoint(nullptr).Num, 1);
}

TEST_F(CoverPointRoom, PointsOfAnUnloadedPackageLeaveTheRegistry)
{
	Surround();
	ACoverPoint* Kept = PlacePoint("Kept", FVector(256.f, 256.f, 40.f));
	Kept->DestructibleIds[1] = 4;
	Level->Actors.AddItem(Kept);
	// A point of another package that nothing references any more.
	UPackage* Other = UObject::CreatePackage(nullptr, "OtherMap");
	ACoverPoint* Gone = (ACoverPoint*)UObject::ConstructObject(ACoverPoint::GetClassObject(), Other, FName("Gone"), 0);
	Gone->OwningLevel = Level;
	Gone->DestructibleIds[0] = 4;
	ASSERT_NE(ACoverPoint::RegisterCoverPoint(nullptr).FindItem(Gone), INDEX_NONE);

	// The level stays, and the probes' shape that only native code holds.
	UObject::AddToRoot(Level);
	UObject::AddToRoot(Cylinder);
	UObject::CollectGarbage(0);
	UObject::RemoveFromRoot(Cylinder);
	UObject::RemoveFromRoot(Level);
	ASSERT_TRUE(UObject::IsValidObject(Kept));
	TArray<ACoverPoint*>& Registry = ACoverPoint::RegisterCoverPoint(nullptr);
	EXPECT_EQ(Registry.FindItem(Gone), INDEX_NONE);
	EXPECT_NE(Registry.FindItem(Kept), INDEX_NONE);
	ACoverPoint::DestructibleDestroyed(4);
	EXPECT_EQ(Bytes(Kept), (std::vector<INT>{0x04, 0x14, 0x10}));
}
