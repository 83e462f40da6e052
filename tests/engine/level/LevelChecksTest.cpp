// The level's line and point checks over a stand-in world model and the
// collision octree: hit limits and order, the dilated actor query after a
// world hit, trace flags, and the overlap and free-spot answers.
#include "core/base/PoolAllocator.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "devkit/bsp/BspBuilder.h"
#include "engine/level/CollisionOctree.h"
#include "engine/level/Model.h"
#include "engine/level/Level.h"
#include "engine/level/Primitive.h"
#include "engine/level/TerrainCollision.h"
#include "engine/pawn/Pawn.h"
#include "tests/engine/level/ShapedActor.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

	INT CountHits(const FCheckResult* Chain)
	{
		INT Count = 0;
		for (; Chain; Chain = Chain->Next)
			Count++;
		return Count;
	}

	struct LevelChecks : public testing::Test
	{
		UPackage* Map = nullptr;
		ULevel* Level = nullptr;
		ALevelInfo* Info = nullptr;
		UPrimitive* Cylinder = nullptr;
		UModel* Room = nullptr;
		FMemStack Mem;
		INT Made = 0;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Map = UObject::CreatePackage(nullptr, "ChecksMap");
			Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("MyLevel"), 0);
			Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
			Info->LevelFlags |= ALevelInfo::bBegunPlay;
			Level->Actors.AddItem(Info);
			Cylinder = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("Cylinder"), 0);
			// A room 512 units each way from the origin.
			Room = (UModel*)UObject::ConstructObject(UModel::GetClassObject(), Map, FName("Room"), 0);
			BuildRoomsModel(*Room, {MakeBoxRoom(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, 512.f))});
			Level->SwitchActorCollision(1, 0);
			Mem.Init(65536);
		}
		void TearDown() override
		{
			Level->SwitchActorCollision(0, 0);
			FMemMark(Mem).Pop();
			StopPackageSystem();
		}
		AShapedActor* NewActor(const FVector& Location, FLOAT Radius = 20.f, FLOAT Height = 20.f,
			DWORD Bits = AActor::bBlockRayTraces | AActor::bBlockExtentTraces)
		{
			const std::string Name = "C" + std::to_string(Made++);
			auto* A = (AShapedActor*)UObject::ConstructObject(AShapedActor::GetClassObject(), Map, FName(Name.c_str()), 0);
			A->OwningLevel = Level;
			A->Level = Info;
			A->Shape = Cylinder;
			A->Location = Location;
			A->CollisionRadius = Radius;
			A->CollisionHeight = Height;
			A->ActorFlags4 |= AActor::bCollideActors | Bits;
			Level->Actors.AddItem(A);
			Level->Hash->AddActor(A);
			return A;
		}
	};
}

TEST_F(LevelChecks, LineChecksReportAtMostEightHitsNearestFirst)
{
	std::vector<AShapedActor*> Row;
	for (INT i = 0; i < 10; i++)
		Row.push_back(NewActor(FVector(100.f * (i + 1), 0.f, 0.f)));
	const FVector Start(0.f, 0.f, 0.f), End(2000.f, 0.f, 0.f);

	for (const FVector Extent : {FVector(0.f, 0.f, 0.f), FVector(5.f, 5.f, 5.f)})
	{
		FMemMark Mark(Mem);
		FCheckResult* Hits = Level->LineCheckAllHits(Mem, End, Start, Extent, Info, TRACE_AllColliding, nullptr);
		ASSERT_EQ(CountHits(Hits), 8);
		for (FCheckResult* H = Hits; H->Next; H = H->Next)
			EXPECT_LE(H->Time, H->Next->Time);
		// The eight kept are the nearest.
		FCheckResult* H = Hits;
		for (INT i = 0; i < 8; i++, H = H->Next)
			EXPECT_EQ(H->Actor, Row[i]) << i;
		Mark.Pop();
		FCheckResult First;
		EXPECT_FALSE(Level->LineCheckFirstHit(First, nullptr, End, Start, TRACE_AllColliding, Extent));
		EXPECT_EQ(First.Actor, Row[0]);
	}

	// The first hit is the nearest actor; a miss leaves the caller's other
	// fields alone.
	FCheckResult Hit;
	EXPECT_FALSE(Level->LineCheckFirstHit(Hit, nullptr, End, Start, TRACE_AllColliding, FVector(0.f, 0.f, 0.f)));
	EXPECT_EQ(Hit.Actor, Row[0]);
	EXPECT_NEAR(Hit.Time, 80.f / 2000.f, 0.001f);
	Hit.Location = FVector(7.f, 8.f, 9.f);
	EXPECT_TRUE(Level->LineCheckFirstHit(Hit, nullptr, FVector(0.f, 500.f, 0.f), Start, TRACE_AllColliding, FVector(0.f, 0.f, 0.f)));
	EXPECT_EQ(Hit.Actor, nullptr);
	EXPECT_EQ(Hit.Time, 1.f);
	EXPECT_EQ(Hit.Location.X, 7.f);
}

TEST_F(LevelChecks, WorldModelIsSweptOnlyWithABoxAndShortensTheActorQuery)
{
	Level->Model = Room;
	const FVector Start(256.f, 256.f, 256.f), End(1000.f, 256.f, 256.f), Box(10.f, 10.f, 10.f), Line(0.f, 0.f, 0.f);
	FMemMark Mark(Mem);
	// The box stops at the +X wall.
	FCheckResult* Hits = Level->LineCheckAllHits(Mem, End, Start, Box, Info, TRACE_AllColliding, nullptr);
	ASSERT_EQ(CountHits(Hits), 1);
	EXPECT_EQ(Hits->Actor, Info);
	EXPECT_NEAR(Hits->Location.X, 502.f, 0.5f);
	EXPECT_NEAR(Hits->Normal.X, -1.f, 0.001f);
	const FLOAT WallStop = Hits->Location.X;

	// Actors the box would reach 4 and 6 units past its stop: only the
	// first is within the 5 units the actor query goes on for.
	AShapedActor* Near = NewActor(FVector(WallStop + 4.f + 10.f + 20.f, 256.f, 256.f));
	AShapedActor* Far = NewActor(FVector(WallStop + 6.f + 10.f + 20.f, 256.f, 256.f));
	Hits = Level->LineCheckAllHits(Mem, End, Start, Box, Info, TRACE_AllColliding, nullptr);
	ASSERT_EQ(CountHits(Hits), 2);
	EXPECT_EQ(Hits->Actor, Info);
	EXPECT_EQ(Hits->Next->Actor, Near);
	EXPECT_GT(Hits->Next->Time, Hits->Time);

	// A line is not tested against the model: it passes the wall and finds
	// both actors.
	Hits = Level->LineCheckAllHits(Mem, End, Start, Line, Info, TRACE_AllColliding, nullptr);
	ASSERT_EQ(CountHits(Hits), 2);
	EXPECT_EQ(Hits->Actor, Near);
	EXPECT_EQ(Hits->Next->Actor, Far);

	// Stopping at the first world hit leaves out an actor even in front of
	// the wall; without the level bit there is no world hit.
	AShapedActor* Front = NewActor(FVector(400.f, 256.f, 256.f), 10.f, 10.f);
	Hits = Level->LineCheckAllHits(Mem, End, Start, Box, Info, TRACE_AllColliding | TRACE_StopAtFirstHit, nullptr);
	ASSERT_EQ(CountHits(Hits), 1);
	EXPECT_EQ(Hits->Actor, Info);
	Hits = Level->LineCheckAllHits(Mem, End, Start, Box, Info, TRACE_AllColliding & ~TRACE_Level, nullptr);
	ASSERT_EQ(CountHits(Hits), 3);
	EXPECT_EQ(Hits->Actor, Front);
	for (FCheckResult* H = Hits; H; H = H->Next)
		EXPECT_NE(H->Actor, Info);
	// The world-only probe's flag leaves out the model, and no actor
	// accepts it either.
	Hits = Level->LineCheckAllHits(Mem, End, Start, Box, Info, TRACE_AllColliding | TRACE_SkipModel, nullptr);
	EXPECT_EQ(CountHits(Hits), 0);
	Mark.Pop();

	FCheckResult Hit;
	// The point check: the model first, with its answer alone.
	Level->Hash->RemoveActor(Front);
	EXPECT_TRUE(Level->PointCheckFirstHit(Hit, FVector(505.f, 256.f, 256.f), Box, 0, Info, nullptr));
	EXPECT_EQ(Hit.Actor, Info);
	// The point check asks the actors for world geometry alone (0x86).
	EXPECT_FALSE(Level->PointCheckFirstHit(Hit, FVector(WallStop + 15.f, 256.f, 256.f), FVector(1.f, 1.f, 1.f), 0, nullptr, nullptr));
	Near->ActorFlags2 |= AActor::bWorldGeometry;
	EXPECT_TRUE(Level->PointCheckFirstHit(Hit, FVector(WallStop + 15.f, 256.f, 256.f), FVector(1.f, 1.f, 1.f), 0, nullptr, nullptr));
	EXPECT_EQ(Hit.Actor, Near);
	EXPECT_FALSE(Level->PointCheckFirstHit(Hit, FVector(100.f, 100.f, 256.f), Box, 0, Info, nullptr));
}

TEST_F(LevelChecks, ShadowTracesPassPortalSurfaces)
{
	Level->Model = Room;
	const FVector Start(256.f, 256.f, 256.f), End(1000.f, 256.f, 256.f), Box(10.f, 10.f, 10.f);
	const DWORD Shadow = TRACE_AllColliding | TRACE_ShadowCast;
	FCheckResult Hit;
	EXPECT_FALSE(Level->LineCheckFirstHit(Hit, nullptr, End, Start, Shadow, Box));
	EXPECT_EQ(Hit.Actor, Info);
	ASSERT_TRUE(Room->NodeList.IsValidIndex(Hit.Item));
	FModelSurface& Wall = Room->SurfaceList[Room->NodeList[Hit.Item].SurfaceIndex];
	EXPECT_NEAR(fabsf(Wall.Plane.X), 1.f, 1e-4f) << "the hit names the +X wall";
	Wall.SurfaceFlags |= SF_Portal;
	EXPECT_TRUE(Level->LineCheckFirstHit(Hit, nullptr, End, Start, Shadow, Box)) << "a shadow passes a portal";
	EXPECT_FALSE(Level->LineCheckFirstHit(Hit, nullptr, End, Start, TRACE_AllColliding, Box)) << "other traces stop at it";
	EXPECT_EQ(Hit.Actor, Info);
	// What lies beyond the portal still casts the shadow, when it is
	// flagged for these traces.
	AShapedActor* Beyond = NewActor(FVector(700.f, 256.f, 256.f));
	Beyond->ActorFlags4 |= AActor::bFlag100TraceTarget;
	EXPECT_FALSE(Level->LineCheckFirstHit(Hit, nullptr, End, Start, Shadow, Box));
	EXPECT_EQ(Hit.Actor, Beyond);
	EXPECT_GT(Hit.Location.X, 600.f);
}

TEST_F(LevelChecks, TraceFlagsChooseWhatTheActorQueryHits)
{
	const FVector Start(0.f, 0.f, 0.f), End(500.f, 0.f, 0.f), Line(0.f, 0.f, 0.f), Box(5.f, 5.f, 5.f);
	const struct
	{
		DWORD Bits;
		bool bBox;
		DWORD Flags;
		bool bHit;
	} Cases[] = {
		{AActor::bBlockRayTraces, false, TRACE_AllColliding, true},
		{AActor::bBlockExtentTraces, false, TRACE_AllColliding, false},
		{AActor::bBlockExtentTraces, true, TRACE_AllColliding, true},
		{AActor::bBlockRayTraces, true, TRACE_AllColliding, false},
		{AActor::bFlag100TraceTarget, false, TRACE_ShadowCast, true},
		{0, false, TRACE_ShadowCast, false},
		{AActor::bBlockPlayers, false, TRACE_AllColliding, false},
		{AActor::bBlockPlayers, false, TRACE_AllColliding | TRACE_SourcePawn, true},
		{AActor::bBlockFlaggedTraces, true, TRACE_AllColliding, false},
		{AActor::bBlockFlaggedTraces, true, TRACE_AllColliding | TRACE_FlaggedBlockers, true},
		// Touched, but a touch does not block.
		{AActor::bTraceTouch, false, TRACE_AllColliding | TRACE_Touches, false},
		{AActor::bTraceTouch, true, TRACE_AllColliding | TRACE_Touches, false},
		// A hit zone needs a pawn owner and a tracing pawn: none here.
		{AActor::bTraceTouch, false, TRACE_AllColliding | TRACE_HitZones, false},
	};
	for (const auto& C : Cases)
	{
		AShapedActor* A = NewActor(FVector(200.f, 0.f, 0.f), 20.f, 20.f, C.Bits);
		FMemMark Mark(Mem);
		FCheckResult* Hits = Level->Hash->LineCheckActors(Mem, End, Start, C.bBox ? Box : Line, C.Flags, 0, nullptr);
		EXPECT_EQ(Hits != nullptr, C.bHit) << "bits " << C.Bits << " flags " << C.Flags << " box " << C.bBox;
		EXPECT_EQ(((FCollisionOctree*)Level->Hash)->PendingTouches.Num, 0);
		Mark.Pop();
		Level->Hash->RemoveActor(A);
	}

	// The tracing actor and its owners are never hit, even when their owner
	// chain comes back on itself.
	AShapedActor* Tracer = NewActor(FVector(100.f, 0.f, 0.f));
	AShapedActor* Holder = NewActor(FVector(200.f, 0.f, 0.f));
	AShapedActor* Other = NewActor(FVector(300.f, 0.f, 0.f));
	Tracer->Owner = Holder;
	Holder->Owner = Tracer;
	FMemMark Mark(Mem);
	FCheckResult* Hits = Level->Hash->LineCheckActors(Mem, End, Start, Line, TRACE_AllColliding, 0, Tracer);
	ASSERT_EQ(CountHits(Hits), 1);
	EXPECT_EQ(Hits->Actor, Other);

	// One result: the box check ends at its first; the ray check with the
	// single-result bit keeps the nearest.
	EXPECT_EQ(CountHits(Level->Hash->LineCheckActors(Mem, End, Start, Box, TRACE_AllColliding | TRACE_StopAtFirstHit, 0, nullptr)), 1);
	Hits = Level->Hash->LineCheckActors(Mem, End, Start, Line, TRACE_AllColliding | TRACE_SingleResult, 0, nullptr);
	ASSERT_EQ(CountHits(Hits), 1);
	EXPECT_EQ(Hits->Actor, Tracer);
	Mark.Pop();
}

TEST_F(LevelChecks, HitZonesOfLivingEnemiesOnly)
{
	auto MakePawn = [&](const char* Name, BYTE Team) {
		auto* P = (APawn*)UObject::ConstructObject(APawn::GetClassObject(), Map, FName(Name), 0);
		P->PawnTeam = Team;
		P->Health = 100;
		return P;
	};
	APawn* Shooter = MakePawn("Shooter", 1);
	APawn* Target = MakePawn("Target", 2);
	AShapedActor* Zone = NewActor(FVector(200.f, 0.f, 0.f), 20.f, 20.f, AActor::bTraceTouch);
	Zone->Owner = Target;
	const FVector Start(0.f, 0.f, 0.f), End(500.f, 0.f, 0.f), Line(0.f, 0.f, 0.f);
	const struct
	{
		BYTE Team;
		INT Health;
		bool bHit;
	} Cases[] = {{2, 100, true}, {1, 100, false}, {2, 0, false}, {0, 100, true}};
	for (const auto& C : Cases)
	{
		Target->PawnTeam = C.Team;
		Target->Health = C.Health;
		FMemMark Mark(Mem);
		FCheckResult* Hits = Level->Hash->LineCheckActors(Mem, End, Start, Line, TRACE_AllColliding | TRACE_HitZones, 0, Shooter);
		EXPECT_EQ(Hits != nullptr, C.bHit) << "team " << (INT)C.Team << " health " << C.Health;
		if (Hits)
		{
			EXPECT_EQ(Hits->Actor, Zone);
		}
		Mark.Pop();
	}
}

TEST_F(LevelChecks, OverlapsEncroachmentAndFreeSpots)
{
	AShapedActor* A = NewActor(FVector(0.f, 0.f, 0.f), 20.f, 20.f);
	AShapedActor* Touching = NewActor(FVector(40.f, 0.f, 0.f), 20.f, 20.f);
	AShapedActor* Inside = NewActor(FVector(0.f, 39.f, 0.f), 20.f, 20.f);
	// Cylinders that just touch do not overlap; a lite record never does.
	EXPECT_FALSE(A->IsOverlapping(Touching, nullptr));
	EXPECT_TRUE(A->IsOverlapping(Inside, nullptr));
	EXPECT_FALSE(A->IsOverlapping(A, nullptr));
	Inside->LiteFlags |= UActorLite::bLiteRecord;
	EXPECT_FALSE(A->IsOverlapping(Inside, nullptr));
	Inside->LiteFlags &= ~UActorLite::bLiteRecord;
	// Based actors never overlap their base.
	Inside->Base = A;
	EXPECT_FALSE(A->IsOverlapping(Inside, nullptr));
	Inside->Base = nullptr;

	// The encroachment query tests the actor at the new place and puts it
	// back exactly.
	A->Rotation = FRotator(1, 2, 3);
	FMemMark Mark(Mem);
	FCheckResult* Hits = Level->Hash->EncroachedActors(Mem, A, FVector(20.f, 10.f, 0.f), FRotator(4, 5, 6), TRACE_AllColliding, 0);
	std::vector<AActor*> Found;
	for (FCheckResult* H = Hits; H; H = H->Next)
		Found.push_back(H->Actor);
	EXPECT_EQ(Found, (std::vector<AActor*>{Inside, Touching}));
	EXPECT_EQ(A->Location.X, 0.f);
	EXPECT_EQ(A->Rotation.Yaw, 2);
	Mark.Pop();

	// A zero extent at a blocked point finds no spot and does not move it
	// (the spot checks ask for world geometry).
	A->ActorFlags2 |= AActor::bWorldGeometry;
	FVector Spot(0.f, 0.f, 0.f);
	EXPECT_FALSE(Level->FindFreeSpot(FVector(0.f, 0.f, 0.f), Spot, nullptr));
	EXPECT_EQ(Spot.X, 0.f);
	Spot = FVector(0.f, 500.f, 0.f);
	EXPECT_TRUE(Level->FindFreeSpot(FVector(10.f, 10.f, 10.f), Spot, nullptr));
	EXPECT_EQ(Spot.Y, 500.f);
}

namespace
{
	// One terrain, of the level's own zone: the plane z = 50, solid below.
	struct FPlaneTerrain : public FTerrainCollision
	{
		AActor* Zone = nullptr;
		AActor* Terrain = nullptr;
		INT NumTerrains(AActor* ZoneInfo) override { return ZoneInfo == Zone ? 1 : 0; }
		AActor* GetTerrain(AActor* ZoneInfo, INT Index) override { return ZoneInfo == Zone && Index == 0 ? Terrain : nullptr; }
		UBOOL LineCheck(AActor*, FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent, DWORD) override
		{
			const FLOAT Surface = 50.f + Extent.Z;
			if (Start.Z < Surface || End.Z >= Surface)
				return 1;
			Result.Time = (Start.Z - Surface) / (Start.Z - End.Z);
			Result.Location = Start + (End - Start) * Result.Time;
			Result.Normal = FVector(0.f, 0.f, 1.f);
			return 0;
		}
		UBOOL PointCheck(AActor*, FCheckResult& Result, const FVector& Location, const FVector& Extent) override
		{
			if (Location.Z - Extent.Z >= 50.f)
				return 1;
			Result.Location = Location;
			return 0;
		}
	};
}

TEST_F(LevelChecks, TerrainOfEachZoneIsCheckedOnceAndShortensTheActorQuery)
{
	Level->Model = Room;
	ASSERT_GE(Room->ZoneCount, 2) << "the solid and the room, both without an info actor";
	FPlaneTerrain Plane;
	Plane.Zone = Info;
	Plane.Terrain = NewActor(FVector(0.f, 0.f, -5000.f), 1.f, 1.f, 0);
	GTerrainCollision = &Plane;
	// Actors whose tops lie 15 and 25 units below the terrain's surface:
	// the actor query goes on 20 units past a terrain hit.
	AShapedActor* Shallow = NewActor(FVector(256.f, 256.f, 15.f), 20.f, 20.f);
	AShapedActor* Deep = NewActor(FVector(300.f, 300.f, 5.f), 20.f, 20.f);
	(void)Deep;

	FMemMark Mark(Mem);
	FCheckResult* Hits = Level->LineCheckAllHits(Mem, FVector(256.f, 256.f, -200.f), FVector(256.f, 256.f, 400.f), FVector(0.f, 0.f, 0.f),
		Info, TRACE_AllColliding, nullptr);
	ASSERT_EQ(CountHits(Hits), 2) << "the room's two zones share the level's info: one terrain hit";
	EXPECT_EQ(Hits->Actor, Plane.Terrain);
	EXPECT_FLOAT_EQ(Hits->Time, 350.f / 600.f);
	EXPECT_EQ(Hits->Next->Actor, Shallow);
	Hits = Level->LineCheckAllHits(Mem, FVector(300.f, 300.f, -200.f), FVector(300.f, 300.f, 400.f), FVector(0.f, 0.f, 0.f), Info,
		TRACE_AllColliding, nullptr);
	ASSERT_EQ(CountHits(Hits), 1);
	EXPECT_EQ(Hits->Actor, Plane.Terrain);
	Mark.Pop();

	FCheckResult Hit;
	EXPECT_TRUE(Level->PointCheckFirstHit(Hit, FVector(100.f, 100.f, 55.f), FVector(10.f, 10.f, 10.f), 0, Info, nullptr));
	EXPECT_EQ(Hit.Actor, Plane.Terrain);
	EXPECT_FALSE(Level->PointCheckFirstHit(Hit, FVector(100.f, 100.f, 65.f), FVector(10.f, 10.f, 10.f), 0, Info, nullptr));
	GTerrainCollision = nullptr;
}

TEST_F(LevelChecks, NearestNavigationEntryAskedToBeVisibleSkipsOneBehindABlocker)
{
	// The nearer entry has a blocking actor between it and the seeker; the
	// farther one is in the open.
	AShapedActor* Seeker = NewActor(FVector(0.f, 0.f, 0.f), 10.f, 10.f, 0);
	AShapedActor* Hidden = NewActor(FVector(200.f, 0.f, 0.f), 10.f, 10.f, 0);
	AShapedActor* Open = NewActor(FVector(0.f, -300.f, 0.f), 10.f, 10.f, 0);
	// The blocker is level geometry, which the visibility probe asks for.
	NewActor(FVector(100.f, 0.f, 0.f))->ActorFlags2 |= AActor::bWorldGeometry;
	Hidden->LiteFlags |= UActorLite::bActorRecord;
	Open->LiteFlags |= UActorLite::bActorRecord;
	Info->NavigationPointList = Hidden;
	Hidden->NextNavPoint = Open;
	EXPECT_EQ(Seeker->FindNearestNavPoint(Seeker->Location, false, false, false, false, nullptr, 0.f), Hidden);
	EXPECT_EQ(Seeker->FindNearestNavPoint(Seeker->Location, false, true, false, false, nullptr, 0.f), Open);
	Info->NavigationPointList = nullptr;
}
