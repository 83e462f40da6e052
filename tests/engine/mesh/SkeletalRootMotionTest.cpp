// The root bone of a skeletal actor in a level: refreshes that keep the
// root's own travel or hold it at the root-lock location, the actor's play
// carrying the old sequence's travel over to the actor through them, and
// the root rotation delta.
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/MeshLink.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

#include <gtest/gtest.h>

namespace
{
	struct SkeletalRootRoom : public PhysicsRoom
	{
		// The engine classes' defaults: a movable actor.
		void StartObjects() override { ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr); }
		AActor* Owner = nullptr;
		USkeletalMeshInstance* I = nullptr;
		void SetUp() override
		{
			PhysicsRoom::SetUp();
			// The root's keys travel one unit along Y a key.
			USkeletalMesh* Mesh = BuildSkeletalMesh(Map, "RootBody", 3, 1, 8);
			Mesh->DefaultAnim = BuildMeshAnimation(Map, "RootMoves", 3, 2, 4);
			Mesh->Offset = FVector(0.f, 0.f, 0.f);
			Mesh->Rotation = FRotator(0, 0, 0);
			for (FAnimSequenceRecord& S : Mesh->DefaultAnim->SequenceRecords)
				S.Notifys.Empty();
			Owner = Level->SpawnActor(AActor::GetClassObject(), FName(), FVector(100.f, 50.f, 64.f), FRotator(0, 0, 0), nullptr, 1);
			ASSERT_NE(Owner, nullptr);
			Owner->Mesh = Mesh;
			Owner->DrawType = 2;
			Owner->DrawScale = 1.f;
			Owner->DrawScale3D = FVector(1.f, 1.f, 1.f);
			I = Cast<USkeletalMeshInstance>(Mesh->GetInstance(Owner));
			ASSERT_NE(I, nullptr);
			I->RootLockBlock.Origin = FVector(0.f, 0.f, 0.f);
		}
	};
}

// Half way through a root-motion sequence: the refresh with root motion
// keeps the root's travel (and the root data follow it), the one without
// holds the root at the lock, as drawn; the actor's play that carries the
// old sequence over moves the actor by that travel.
TEST_F(SkeletalRootRoom, RefreshesKeepOrHoldTheRootsTravel)
{
	ASSERT_TRUE(Owner->PlayAnim(0, FName("Idle"), 1, 1, 0, 1.f, 0.f));
	I->Channels[0].Frame = 0.5f;
	MeshLink->RefreshBones(I, true);
	const FVector Kept = I->CachedPose[0].Origin;
	EXPECT_GT(Kept.Y, 0.5f) << "the root's own travel";
	EXPECT_EQ(I->RootLocation, Kept);
	MeshLink->RefreshBones(I, false);
	const FVector Held = I->CachedPose[0].Origin;
	EXPECT_EQ(Held.X, 0.f);
	EXPECT_EQ(Held.Y, 0.f);
	I->ForceBoneRefresh(0);
	EXPECT_EQ(I->CachedPose[0].Origin, Held) << "the drawn pose holds the root";

	// Carried over without a turn: the old travel goes to the actor, the
	// new sequence starts with its root held.
	const FVector Before = Owner->Location;
	ASSERT_TRUE(Owner->PlayAnim(0, FName("Walk"), 0, 1, 2, 1.f, 0.f));
	EXPECT_NEAR(Owner->Location.X - Before.X, Kept.X, 1e-3f);
	EXPECT_NEAR(Owner->Location.Y - Before.Y, Kept.Y, 1e-3f);
	EXPECT_EQ(Owner->Rotation, FRotator(0, 0, 0));
}

// The rotation delta refreshes the root data a channel step left pending
// and is always the zero rotation, through the mesh link as well.
TEST_F(SkeletalRootRoom, TheRootRotationDeltaIsZero)
{
	ASSERT_TRUE(Owner->PlayAnim(0, FName("Idle"), 1, 0, 0, 1.f, 0.f));
	I->ForceBoneRefresh(0);
	Owner->AdvanceAnimation(0.1f);
	ASSERT_EQ(I->bPosePending, 1);
	I->RootLocation = FVector(-9.f, -9.f, -9.f);
	EXPECT_EQ(MeshLink->GetRootRotationDelta(I), FRotator(0, 0, 0));
	EXPECT_EQ(I->bPosePending, 0);
	EXPECT_NE(I->RootLocation, FVector(-9.f, -9.f, -9.f)) << "the root data refreshed";
	EXPECT_EQ(I->GetRootRotationDelta(), FRotator(0, 0, 0));
	EXPECT_EQ(MeshLink->GetRootRotationDelta(nullptr), FRotator(0, 0, 0));
}
