// The ocean info in the box room: its surface grid, its water box against
// point and line checks (the frame without draw scale, the matrix with
// it), its bounds, and the level's traces and overlap test finding it.
#include "core/object/ObjectFlags.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/GlobalTempObjects.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/render/Material.h"
#include "engine/render/Ocean.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

namespace
{
	// Replaces the object start-up of the room with loading the engine's script package, so the
	// ocean class comes with its script part.
	struct OceanRoom : public PhysicsRoom
	{
		void StartObjects() override { ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr); }

		// A 200 x 100 ocean at Where, spawned as the game spawns one.
		AEOceanInfo* Spawn(const FVector& Where)
		{
			// The sizes are set only after spawning, so PostEditChange has to follow for the
			// primitive to take them up.
			auto* O = (AEOceanInfo*)Level->SpawnActor(AEOceanInfo::GetClassObject(), FName(), Where, FRotator(0, 0, 0), nullptr, 1);
			EXPECT_NE(O, nullptr);
			// EXPECT_NE records the failure but goes on, so the null is caught here before the
			// sizes are written. Callers check for null again.
			if (!O)
				return nullptr;
			O->WaterSizeX = 200.f;
			O->WaterSizeY = 100.f;
			O->PostEditChange();
			return O;
		}
	};
}

TEST_F(OceanRoom, TheSurfaceIsAThreeByThreeGrid)
{
	AEOceanInfo* O = Spawn(FVector(0.f, 0.f, 0.f));
	ASSERT_NE(O, nullptr);
	auto* P = (UEOceanPrimitive*)O->GetPrimitive(0);
	ASSERT_NE(P, nullptr);
	EXPECT_EQ(P->GetOuter(), O);
	EXPECT_EQ(P->OceanInfo, O);
	ASSERT_EQ(P->VertexStream.Vertices.Num, 9);
	// Rows run along Y and columns along X, centred on the actor. Row 1, column 2 is vertex 5, at
	// X = -100 + 200 = 100 and Y = -50 + 50 = 0, with U = 1 and V = 0.5.
	for (INT i = 0; i < 3; i++)
		for (INT j = 0; j < 3; j++)
		{
			const FOceanVertex& V = P->VertexStream.Vertices[3 * i + j];
			EXPECT_EQ(V.X, -100.f + 100.f * j);
			EXPECT_EQ(V.Y, -50.f + 50.f * i);
			EXPECT_EQ(V.Z, 0.f);
			EXPECT_EQ(V.U, 0.5f * j);
			EXPECT_EQ(V.V, 0.5f * i);
		}
	// Four cells of two triangles make 4 * 2 * 3 = 24 indices. The first cell has the corners 0,
	// 1, 3 and 4 and is split along the line from 1 to 3, into 0, 3, 1 and 1, 3, 4.
	const _WORD Expected[24] = {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5, 3, 6, 4, 4, 6, 7, 4, 7, 5, 5, 7, 8};
	ASSERT_EQ(P->IndexBuffer.Indices.Num, 24);
	for (INT i = 0; i < 24; i++)
		EXPECT_EQ(P->IndexBuffer.Indices[i], Expected[i]) << i;
	EXPECT_EQ(P->IndexBuffer.GetRevision(), 2);

	FOceanVertexStream& S = P->VertexStream;
	EXPECT_EQ(S.GetStride(), 32);
	EXPECT_EQ(S.GetSize(), 9 * 32);
	EXPECT_EQ(S.GetRevision(), 1);
	EXPECT_EQ(S.GetCacheId() & 0xFF, 225u);
	// The array has room for nine components, but the stream fills in two and returns that number,
	// so only those two are read.
	FVertexComponent Parts[9];
	ASSERT_EQ(S.GetComponents(Parts), 2);
	EXPECT_EQ(Parts[0].Kind, 4);
	EXPECT_EQ(Parts[0].Use, 1);
	EXPECT_EQ(Parts[1].Kind, 3);
	EXPECT_EQ(Parts[1].Use, 5);

	// The radius equals the two half sizes added, 100 + 50 = 150, which is more than the distance
	// to a corner, about 112.
	EXPECT_EQ(P->GetRenderBoundingSphere(O).W, 150.f);
	EXPECT_EQ(P->UseCylinderCollision(O), 0);

	// An edit replaces the primitive at once.
	O->WaterSizeX = 400.f;
	O->PostEditChange();
	// The primitive is fetched again, because the edit replaced the one P points to.
	auto* Again = (UEOceanPrimitive*)O->GetPrimitive(0);
	ASSERT_NE(Again, nullptr);
	EXPECT_EQ(Again->VertexStream.Vertices[0].X, -200.f);
}

TEST_F(OceanRoom, ChecksMeetTheThinWaterBox)
{
	AEOceanInfo* O = Spawn(FVector(0.f, 0.f, 0.f));
	ASSERT_NE(O, nullptr);
	UPrimitive* P = O->GetPrimitive(0);
	ASSERT_NE(P, nullptr);
	// The box reaches 1 unit above the surface and touching counts as a hit. From Z 1.5 an extent
	// of 0.4 ends at 1.1 and is clear, while 0.5 ends at exactly 1 and hits. Along X, 110 - 10
	// touches the side at 100 and 111 - 10 stays outside.
	struct FPointCase
	{
		FVector Location, Extent;
		UBOOL Clear;
	} Points[] = {
		{{0.f, 0.f, 1.5f}, {1.f, 1.f, 0.4f}, 1},
		{{0.f, 0.f, 1.5f}, {1.f, 1.f, 0.5f}, 0},
		// Touching a side face only.
		{{110.f, 0.f, 0.f}, {10.f, 10.f, 10.f}, 0},
		{{111.f, 0.f, 0.f}, {10.f, 10.f, 10.f}, 1},
	};
	for (const FPointCase& C : Points)
	{
		FCheckResult Hit;
		// The check returns 1 when the place is clear and 0 on a hit, so the result is compared
		// with Clear directly.
		EXPECT_EQ(P->PointCheck(Hit, O, C.Location, C.Extent, 0), C.Clear) << C.Location.X << " " << C.Extent.Z;
		if (C.Clear)
			continue;
		EXPECT_EQ(Hit.Actor, O);
		// The normal points up even for the box that only touches a side face. The hit location is
		// the bottom of the tested box, here 1.5 - 0.5 = 1 or 0 - 10 = -10.
		EXPECT_EQ(Hit.Normal, FVector(0.f, 0.f, 1.f));
		EXPECT_EQ(Hit.Location.Z, C.Location.Z - C.Extent.Z);
		ASSERT_NE(Hit.Material, nullptr);
		EXPECT_EQ(Hit.Material->SurfaceKind, 8);
	}

	FCheckResult Hit;
	// From inside: time 0 at the start.
	ASSERT_EQ(P->LineCheck(Hit, O, FVector(0.f, 0.f, 50.f), FVector(10.f, 0.f, 0.5f), FVector(0.f, 0.f, 0.f), 0, 0), 0);
	// The end of the line is passed before its start. The start at Z 0.5 is already within the
	// box, so it is also the hit location.
	EXPECT_EQ(Hit.Time, 0.f);
	EXPECT_EQ(Hit.Normal, FVector(0.f, 0.f, 1.f));
	EXPECT_EQ(Hit.Location, FVector(10.f, 0.f, 0.5f));
	EXPECT_EQ(Hit.Item, 0);
	ASSERT_NE(Hit.Material, nullptr);
	EXPECT_EQ(Hit.Material->SurfaceKind, 8);

	// Draw scale 2 doubles the box for line checks only.
	O->DrawScale = 2.f;
	// X 150 lies outside the plain half width of 100 but inside the doubled one of 200, so only
	// the scale decides whether this line hits.
	const FVector Down(150.f, 0.f, -50.f), Up(150.f, 0.f, 50.f);
	ASSERT_EQ(P->LineCheck(Hit, O, Down, Up, FVector(0.f, 0.f, 0.f), 0, 0), 0);
	// Doubled, the top of the box is at Z 2. Coming down from 50 to -50, the line meets it after
	// 48 of 100 units, at time 0.48.
	EXPECT_NEAR(Hit.Time, 0.48f, 1e-4f);
	EXPECT_NEAR(Hit.Location.Z, 2.f, 1e-3f);
	EXPECT_EQ(P->PointCheck(Hit, O, FVector(150.f, 0.f, 0.f), FVector(1.f, 1.f, 1.f), 0), 1);
	O->DrawScale = 1.f;
	// Back at scale 1 the line passes 50 units beside the box. With an X extent of 60 it reaches
	// in to 150 - 60 = 90 and hits again.
	EXPECT_EQ(P->LineCheck(Hit, O, Down, Up, FVector(0.f, 0.f, 0.f), 0, 0), 1);
	// An extent is turned into the ocean's frame first.
	EXPECT_EQ(P->LineCheck(Hit, O, Down, Up, FVector(60.f, 1.f, 1.f), 0, 0), 0);
}

TEST_F(OceanRoom, TheLevelFindsTheWaterAndCollectionDropsItsMaterials)
{
	AEOceanInfo* O = Spawn(FVector(0.f, 0.f, 50.f));
	ASSERT_NE(O, nullptr);
	// The checks from here on go through the level and not straight to the primitive, so the ocean
	// gets its trace flags and its collision first.
	O->ActorFlags4 |= AActor::bBlockExtentTraces | AActor::bBlockRayTraces;
	O->SetCollision(true, false, false);
	FCheckResult Hit;
	// False means that something was hit. The line at X 20 runs between Z 0 and 150 and crosses
	// the water at 50.
	EXPECT_FALSE(Level->LineCheckFirstHit(Hit, nullptr, FVector(20.f, 0.f, 0.f), FVector(20.f, 0.f, 150.f), 0x9F, FVector(0.f, 0.f, 0.f)));
	EXPECT_EQ(Hit.Actor, O);
	ASSERT_NE(Hit.Material, nullptr);
	EXPECT_EQ(Hit.Material->SurfaceKind, 8);
	UMaterial* First = Hit.Material;

	// Both probes stand over the same spot of the water, 10 and 100 units above its surface, so
	// height alone separates them.
	AActor* Wet = Place("Wet", FVector(-60.f, 0.f, 60.f), ProbeBlocking);
	AActor* Dry = Place("Dry", FVector(-60.f, 0.f, 150.f), ProbeBlocking);
	ASSERT_TRUE(Wet && Dry);
	// The overlap test is asked from both sides. The result names the other actor, and null is
	// accepted when no result is wanted.
	EXPECT_TRUE(Wet->IsOverlapping(O, &Hit));
	EXPECT_EQ(Hit.Actor, O);
	EXPECT_TRUE(O->IsOverlapping(Wet, nullptr));
	EXPECT_FALSE(Dry->IsOverlapping(O, nullptr));

	// Collection clears the engine's temporary references; the next check
	// makes a new material.
	ASSERT_NE(GlobalTempObjects, nullptr);
	GlobalTempObjects->ClearGlobalObjects();
	EXPECT_EQ(Level->LineCheckFirstHit(Hit, nullptr, FVector(20.f, 0.f, 0.f), FVector(20.f, 0.f, 150.f), 0x9F, FVector(0.f, 0.f, 0.f)), false);
	ASSERT_NE(Hit.Material, nullptr);
	EXPECT_EQ(Hit.Actor, O);
	EXPECT_TRUE(UObject::IsValidObject(Hit.Material));
	EXPECT_EQ(Hit.Material->SurfaceKind, 8);
	// No garbage collection ran in between, so the first material still occupies its address and a
	// different pointer does mean a new object.
	EXPECT_NE(Hit.Material, First);
}
