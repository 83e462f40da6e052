// Root motion in the box room through a stand-in mesh link: the move by
// the root delta, the root bone's turn, actors without a skeletal mesh,
// and pawns at a ledge.
#include "engine/level/Primitive.h"
#include "engine/mesh/MeshLink.h"
#include "tests/engine/pawn/physics/PawnProbe.h"

#include <cmath>

namespace
{
	// One skeletal mesh and its instance, with the root motion the test
	// sets.
	class FRootMotionMeshes : public FMeshLink
	{
	public:
		UObject* Mesh = nullptr;
		UObject* Instance = nullptr;
		bool bSkeletalInstance = true;
		bool bHasRootMotion = true;
		FVector RootDelta;
		FRotator RootRotation;
		bool IsSkeletalMesh(UObject* InMesh) override { return InMesh && InMesh == Mesh; }
		UObject* GetInstance(UObject* InMesh, AActor* Owner) override
		{
			(void)InMesh;
			Owner->MeshInstance = (UMeshInstance*)Instance;
			return Instance;
		}
		bool IsSkeletalInstance(UObject* InInstance) override { return bSkeletalInstance && InInstance == Instance; }
		bool HasRootMotion(UObject* InInstance) override
		{
			(void)InInstance;
			return bHasRootMotion;
		}
		FVector GetRootLocationDelta(UObject* InInstance) override
		{
			(void)InInstance;
			return RootDelta;
		}
		FRotator GetBoneRotation(UObject* InInstance, INT Bone, INT Space) override
		{
			(void)InInstance;
			return Bone == 0 && Space == 0 ? RootRotation : FRotator(1, 1, 1);
		}
	};

	struct RootMotion : public PawnPhysicsRoom
	{
		FRootMotionMeshes Meshes;
		void SetUp() override
		{
			PawnPhysicsRoom::SetUp();
			Meshes.Mesh = UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("Body"), 0);
			Meshes.Instance = UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("BodyInstance"), 0);
			SetMeshLink(&Meshes);
		}
		void TearDown() override
		{
			SetMeshLink(nullptr);
			PawnPhysicsRoom::TearDown();
		}
		void Animate(AActor* A) { A->Mesh = (UMesh*)Meshes.Mesh; }
	};
	constexpr FLOAT RootPawnHeight = 44.f;
	constexpr FLOAT RootStandZ = RootPawnHeight + 2.f;
}

TEST_F(RootMotion, ActorMovesByTheRootDeltaOnTheGroundAndTurnsWithTheRootBone)
{
	APhysicsProbe* Crate = Place("Crate", FVector(256.f, 256.f, 22.f), ProbeBlocking);
	Animate(Crate);
	Crate->Physics = PM_RootMotion;
	Crate->Rotation = FRotator(0, 1000, 0);
	// The vertical part of the root motion is dropped.
	Meshes.RootDelta = FVector(12.f, -5.f, 30.f);
	Meshes.RootRotation = FRotator(0, 2000, 100);
	Crate->PerformPhysics(0.1f);
	EXPECT_EQ(Crate->Location, FVector(268.f, 251.f, 22.f));
	EXPECT_NEAR(Crate->Velocity.X, 120.f, 0.01f);
	EXPECT_NEAR(Crate->Velocity.Y, -50.f, 0.01f);
	EXPECT_EQ(Crate->Velocity.Z, 0.f);
	EXPECT_EQ(Crate->Rotation, FRotator(0, 1000, 0)) << "the root bone turns only actors with bRootRotation";

	Crate->ActorFlags5 |= AActor::bRootRotation;
	Crate->PerformPhysics(0.1f);
	EXPECT_EQ(Crate->Rotation, FRotator(0, 800, -10));
	EXPECT_EQ(Crate->Location, FVector(280.f, 246.f, 22.f));

	// No root-motion source: no move, the turn still applies.
	Meshes.bHasRootMotion = false;
	Crate->PerformPhysics(0.1f);
	EXPECT_EQ(Crate->Location, FVector(280.f, 246.f, 22.f));
	EXPECT_EQ(Crate->Velocity, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(Crate->Rotation, FRotator(0, 600, -20));
}

TEST_F(RootMotion, WithoutASkeletalMeshAndInstanceTheActorStops)
{
	const struct
	{
		const char* What;
		bool HasMesh;
		bool SkeletalInstance;
	} Cases[] = {
		{"no mesh", false, true},
		{"instance not skeletal", true, false},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		APhysicsProbe* Crate = Place("Crate", FVector(256.f, 256.f, 22.f), ProbeBlocking);
		if (Case.HasMesh)
			Animate(Crate);
		Meshes.bSkeletalInstance = Case.SkeletalInstance;
		Meshes.RootDelta = FVector(12.f, 0.f, 0.f);
		Crate->Physics = PM_RootMotion;
		Crate->Velocity = FVector(100.f, 0.f, 0.f);
		Crate->Acceleration = FVector(50.f, 0.f, 0.f);
		Crate->PerformPhysics(0.1f);
		EXPECT_EQ(Crate->Location, FVector(256.f, 256.f, 22.f));
		EXPECT_EQ(Crate->Velocity, FVector(0.f, 0.f, 0.f));
		EXPECT_EQ(Crate->Acceleration, FVector(0.f, 0.f, 0.f));
		Level->DestroyActor(Crate, 0);
	}
}

TEST_F(RootMotion, RootMotionIntoAWallSlidesAlongIt)
{
	// 45 degrees into the wall at x 512: stepping up finds the wall still
	// there, and the rest of the move slides along it in Y.
	APhysicsProbe* Crate = Place("Crate", FVector(480.f, 256.f, 22.f), ProbeBlocking);
	Animate(Crate);
	Crate->Physics = PM_RootMotion;
	Crate->bStopOnHitWall = 0;
	Meshes.RootDelta = FVector(20.f, 20.f, 0.f);
	Crate->PerformPhysics(0.1f);
	// Stopped 2 units short along the diagonal.
	EXPECT_NEAR(Crate->Location.X, 512.f - 20.f - 2.f, 1.f);
	EXPECT_GT(Crate->Location.Y, 256.f + 15.f);
	EXPECT_EQ(Crate->Location.Z, 22.f);
}

TEST_F(RootMotion, PawnAnimatedOffALedgeStopsOrFalls)
{
	// A ledge: a slab 80 high, the pawn near its edge, the animation
	// carrying it 30 units past it.
	enum Outcome
	{
		Stops,
		Falls
	};
	const struct
	{
		const char* What;
		DWORD MoveFlags;
		DWORD PostureFlags;
		Outcome Expected;
	} Cases[] = {
		{"may not leave ledges", 0, 0, Stops},
		{"walks off ledges", APawn::bWalksOffLedges, 0, Falls},
		{"walks off ledges but crouched", APawn::bWalksOffLedges, APawn::bIsCrouched, Stops},
		{"slow walking", APawn::bWalksOffLedges, APawn::bIsWalking, Stops},
		{"at any pace, even prone", APawn::bWalksOffLedges | APawn::bLeaveLedgesAtAnyPace, APawn::bIsProne, Falls},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		ProbeEvents.clear();
		APhysicsProbe* Slab = Place("Slab", FVector(200.f, 256.f, 40.f), ProbeBlocking, 60.f, 40.f);
		const FVector Start(250.f, 256.f, 80.f + RootStandZ);
		AProbePawn* P = PlacePawn("Actor", Start, PM_RootMotion);
		AProbeController* C = Possess(P);
		Animate(P);
		P->PawnMoveFlags |= Case.MoveFlags;
		P->PawnFlags1 |= Case.PostureFlags;
		Meshes.RootDelta = FVector(40.f, 0.f, 0.f);
		P->DispatchPhysics(0.1f, 0);
		if (Case.Expected == Stops)
		{
			EXPECT_EQ(P->Physics, PM_RootMotion);
			EXPECT_EQ(P->Location, Start);
			EXPECT_EQ(P->Velocity, FVector(0.f, 0.f, 0.f));
			EXPECT_EQ(C->MoveTimer, -1.f);
			EXPECT_EQ(ProbeEventNames(), "");
		}
		else
		{
			// Falling from rest vertically for the whole frame (two
			// sub-steps of 0.05 s): 0.5 * 950 * 0.1^2 below.
			EXPECT_EQ(P->Physics, PM_Falling);
			EXPECT_EQ(ProbeEventNames(), "Falling");
			EXPECT_EQ(C->MoveTimer, 0.f);
			EXPECT_NEAR(P->Location.Z, Start.Z - 4.75f, 0.01f);
			EXPECT_GT(P->Location.X, Start.X + 40.f);
		}
		Level->DestroyActor(P, 0);
		Level->DestroyActor(Slab, 0);
	}
}
