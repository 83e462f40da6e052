// Grass actors (no tick, no primitive, a handle that no serialisation
// keeps) and parallax sky zones (following the view through the sky zone
// link) in the box room.
#include "core/serialize/Archive.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/render/GrassActor.h"
#include "engine/render/ParallaxSkyZone.h"
#include "engine/render/SkyZoneLink.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

#include <cstring>

namespace
{
	// Spawns the actor under test into the fixture's level, writes its fields directly from C++,
	// calls the engine and compares the fields afterwards. Both tests get their actor from Spawn,
	// which relies on the level the base fixture holds. Within a test the checks build on one
	// another: the sky zone keeps its anchors, scale and position from one step to the next, so
	// reordering the steps changes what they prove.
	struct EnvironmentRoom : public PhysicsRoom
	{
		void StartObjects() override { ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr); }
		template<class T> T* Spawn(const FVector& Where)
		{
			auto* A = (T*)Level->SpawnActor(T::GetClassObject(), FName(), Where, FRotator(0, 0, 0), nullptr, 1);
			// This doesn't end the function, so a failed spawn still returns null and callers must
			// check the pointer before using it.
			EXPECT_NE(A, nullptr);
			return A;
		}
	};

	// A reference-collecting pass: it neither loads nor saves.
	class FReferencePass : public FArchive
	{};
}

TEST_F(EnvironmentRoom, GrassNeverTicksNeverCollidesAndForgetsOnlyItsHandle)
{
	auto* G = Spawn<AEGrassActor>(FVector(0.f, 0.f, 50.f));
	ASSERT_NE(G, nullptr);
	G->PatchExtent = 10;
	G->BladeDensity = 50;
	G->GrassColor.G = 200;
	G->GrassDrawDistance = 3000.f;
	G->GeometryHandle = 3;
	G->GeometryVertexCount = 40;
	// Collision and both trace flags are switched on so that a trace missing the grass can't be
	// put down to disabled flags.
	G->SetCollision(true, true, true);
	G->ActorFlags4 |= AActor::bBlockExtentTraces | AActor::bBlockRayTraces;

	const FVector Before = G->Location;
	EXPECT_EQ(G->Tick(0, 0.5f), 0);
	EXPECT_EQ(G->Location, Before);
	EXPECT_EQ(G->GetPrimitive(0), nullptr);
	EXPECT_EQ(G->GetPrimitive(1), nullptr);
	FCheckResult Hit;
	// The segment runs through the grass at height 50. Hit.Actor is read only when the call
	// returns false, so striking something else also passes.
	EXPECT_TRUE(Level->LineCheckFirstHit(Hit, nullptr, FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 150.f), 0x9F, FVector(0.f, 0.f, 0.f)) ||
		Hit.Actor != G);

	FReferencePass Pass;
	G->Serialize(Pass);
	EXPECT_EQ(G->GeometryHandle, 0);
	EXPECT_EQ(G->GeometryVertexCount, 40);
	EXPECT_EQ(G->PatchExtent, 10);
	EXPECT_EQ(G->BladeDensity, 50);
	EXPECT_EQ(G->GrassColor.G, 200);
	EXPECT_EQ(G->GrassDrawDistance, 3000.f);

	// Cleared first, so finding the flag set afterwards proves that PostLoad set it.
	G->ClearFlags(OF_PostLoaded);
	G->PostLoad();
	EXPECT_TRUE(G->GetFlags() & OF_PostLoaded);
	EXPECT_EQ(GrassPushPoint, FVector(0.f, 0.f, 0.f));
}

TEST_F(EnvironmentRoom, AParallaxSkyZoneFollowsTheViewScaled)
{
	auto* Sky = Spawn<AParallaxSkyZoneInfo>(FVector(5.f, 5.f, 5.f));
	AActor* World = Place("WorldAnchor", FVector(100.f, 0.f, 0.f), 0);
	AActor* SkyPoint = Place("SkyAnchor", FVector(0.f, 0.f, 200.f), 0);
	ASSERT_TRUE(Sky && World && SkyPoint);
	Sky->SkyZoneFlags |= ASkyZoneInfo::bUseParallax;
	const FVector Placed = Sky->Location;

	// Without anchors nothing moves.
	SkyZoneLink->UpdateParallaxView(Sky, FVector(300.f, 0.f, 0.f));
	EXPECT_EQ(Sky->Location, Placed);
	Sky->WorldAnchor = World;
	SkyZoneLink->UpdateParallaxView(Sky, FVector(300.f, 0.f, 0.f));
	EXPECT_EQ(Sky->Location, Placed);

	Sky->SkyAnchor = SkyPoint;
	// The expected place is SkyAnchor + (View - WorldAnchor) * Scale: in the third row (200 - 100)
	// * 0.01 = 1, giving (1, 0, 200). A scale of 0 pins the zone to its sky anchor.
	struct FCase
	{
		FLOAT Scale;
		FVector View, Expected;
	} Cases[] = {
		{0.5f, {100.f, 0.f, 0.f}, {0.f, 0.f, 200.f}},
		{0.f, {900.f, 40.f, 0.f}, {0.f, 0.f, 200.f}},
		{0.01f, {200.f, 0.f, 0.f}, {1.f, 0.f, 200.f}},
		{0.01f, {100.f, -300.f, 0.f}, {0.f, -3.f, 200.f}},
	};
	for (const FCase& C : Cases)
	{
		Sky->ParallaxScale = C.Scale;
		SkyZoneLink->UpdateParallaxView(Sky, C.View);
		EXPECT_NEAR(Sky->Location.X, C.Expected.X, 1e-4f);
		EXPECT_NEAR(Sky->Location.Y, C.Expected.Y, 1e-4f);
		EXPECT_NEAR(Sky->Location.Z, C.Expected.Z, 1e-4f);
	}

	// The flag off, or a plain sky zone with the flag: no move.
	Sky->SkyZoneFlags &= ~ASkyZoneInfo::bUseParallax;
	// The last case left the zone at about (0, -3, 200) with scale 0.01; following this view would
	// move X to 49.
	const FVector Kept = Sky->Location;
	SkyZoneLink->UpdateParallaxView(Sky, FVector(5000.f, 0.f, 0.f));
	EXPECT_EQ(Sky->Location, Kept);
	auto* Plain = Spawn<ASkyZoneInfo>(FVector(7.f, 7.f, 7.f));
	ASSERT_NE(Plain, nullptr);
	Plain->SkyZoneFlags |= ASkyZoneInfo::bUseParallax;
	SkyZoneLink->UpdateParallaxView(Plain, FVector(5000.f, 0.f, 0.f));
	EXPECT_EQ(Plain->Location, FVector(7.f, 7.f, 7.f));
}
