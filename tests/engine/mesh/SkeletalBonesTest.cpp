// Bones of a skeletal instance: the controller setters and their limits,
// scale slots, alias tags, skeleton segments, root deltas and an actor
// attached to a bone following it.
#include "core/math/MathGlobals.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/Level.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

namespace
{
	// Each test gets a fresh package, a three-bone mesh, an actor that shows it and the skeletal
	// instance the mesh hands out for that actor. The tests write to the instance's setters and
	// public fields or go through the mesh, then compare the results with positions worked out by
	// hand. The owner starts unrotated at scale 1 and X 100, so a bone's world position is its
	// mesh position plus 100 on X. Tests that move or turn the owner change that shared starting
	// point for the checks after them.
	struct SkeletalBonesTest : public testing::Test
	{
		UPackage* Pack = nullptr;
		USkeletalMesh* Mesh = nullptr;
		AActor* Owner = nullptr;
		USkeletalMeshInstance* I = nullptr;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pack = UObject::CreatePackage(nullptr, "BonesPack");
			// Three bones 12 units apart along Z; the tag "Hand" stands 2
			// units along the last bone's X.
			Mesh = BuildSkeletalMesh(Pack, "Arm", 3, 1, 8);
			// With no default animation and no mesh offset or rotation, the expected positions
			// follow from the bone spacing and the owner's place alone.
			Mesh->DefaultAnim = nullptr;
			Mesh->Offset = FVector(0.f, 0.f, 0.f);
			Mesh->Rotation = FRotator(0, 0, 0);
			// The three attachment lists are parallel: entry 0 of each describes the same tag, so
			// they must grow together.
			Mesh->AttachAliases.AddItem(FName("Hand"));
			Mesh->AttachBoneNames.AddItem(FName("Bone2"));
			Mesh->AttachCoords.AddItem(FCoords(FVector(2.f, 0.f, 0.f), FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, 1.f)));
			Owner = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pack, FName(), 0);
			Owner->Mesh = Mesh;
			Owner->DrawType = 2;
			Owner->DrawScale = 1.f;
			Owner->DrawScale3D = FVector(1.f, 1.f, 1.f);
			Owner->Location = FVector(100.f, 0.f, 0.f);
			I = Cast<USkeletalMeshInstance>(Mesh->GetInstance(Owner));
			// A fatal failure here makes gtest skip the test body, so tests may use the instance
			// without checking it.
			ASSERT_NE(I, nullptr);
		}
		void TearDown() override { StopPackageSystem(); }
	};
	void ExpectBoneNear(const FVector& A, const FVector& B)
	{
		EXPECT_NEAR(A.X, B.X, 1e-4f);
		EXPECT_NEAR(A.Y, B.Y, 1e-4f);
		EXPECT_NEAR(A.Z, B.Z, 1e-4f);
	}
}

// Direction entries removed by a zero turn and offset, alphas by what is
// zero, full lists refusing updates, scale slots and unknown bones.
TEST_F(SkeletalBonesTest, ControllerSetters)
{
	const FName Bone("Bone1");
	// The call passes alpha 0.75, but the turn is zero, so only the offset's alpha takes it.
	EXPECT_EQ(I->SetBoneDirection(Bone, FRotator(0, 0, 0), FVector(0.f, 0.f, 5.f), 0, 0.75f), 1);
	ASSERT_EQ(I->DirectionControllers.Num, 1);
	EXPECT_EQ(I->DirectionControllers[0].RotationAlpha, 0.f);
	EXPECT_EQ(I->DirectionControllers[0].OffsetAlpha, 0.75f);
	EXPECT_EQ(I->SetBoneDirection(Bone, FRotator(0, 0, 0), FVector(0.f, 0.f, 0.f), 0, 1.f), 1);
	EXPECT_EQ(I->DirectionControllers.Num, 0);
	// Removing an absent entry also returns 1, so the result does not tell whether anything was
	// removed.
	EXPECT_EQ(I->SetBoneDirection(Bone, FRotator(0, 0, 0), FVector(0.f, 0.f, 0.f), 0, 1.f), 1);
	EXPECT_EQ(I->DirectionControllers.Num, 0);
	EXPECT_EQ(I->SetBoneDirection(FName("Nothing"), FRotator(0, 100, 0), FVector(), 0, 1.f), 0);

	EXPECT_EQ(I->SetBoneRotation(Bone, FRotator(0, 100, 0), 0, 1.f), 1);
	EXPECT_EQ(I->SetBoneLocation(Bone, FVector(1.f, 2.f, 3.f), 0.5f), 1);
	ASSERT_EQ(I->BoneControllers.Num, 1) << "one entry carries both";
	EXPECT_EQ(I->BoneControllers[0].RotationAlpha, 1.f);
	EXPECT_EQ(I->BoneControllers[0].OffsetAlpha, 0.5f);
	EXPECT_EQ(I->SetBoneLocation(FName(), FVector(1.f, 2.f, 3.f), 0.5f), 0) << "a none name has no location";
	// The fillers go in behind the entry for Bone1, which stays at index 0 for the check that its
	// yaw is still 100.
	while (I->BoneControllers.Num < 256)
		new (I->BoneControllers.AddNew()) FBoneController();
	EXPECT_EQ(I->SetBoneRotation(Bone, FRotator(0, 200, 0), 0, 1.f), 0) << "a full list refuses an update";
	EXPECT_EQ(I->BoneControllers[0].Rotation.Yaw, 100);

	EXPECT_EQ(I->SetBoneScale(257, FVector(2.f, 2.f, 2.f), Bone), 0);
	// Writing slot 3 of an empty list grows it to four entries, and the skipped slots get bone
	// index -1, which marks them unused.
	EXPECT_EQ(I->SetBoneScale(3, FVector(2.f, 2.f, 2.f), Bone), 1);
	ASSERT_EQ(I->BoneScales.Num, 4);
	EXPECT_EQ(I->BoneScales[0].BoneIndex, -1);
	EXPECT_EQ(I->BoneScales[3].BoneIndex, 1);
	// Unlike the direction setter, this one returns 1 for an unknown bone, so only the stored
	// scale shows that nothing happened.
	EXPECT_EQ(I->SetBoneScale(3, FVector(3.f, 3.f, 3.f), FName("Nothing")), 1);
	EXPECT_EQ(I->BoneScales[3].Scale, FVector(2.f, 2.f, 2.f)) << "an unknown bone changes nothing";
	EXPECT_EQ(I->SetBoneScale(3, FVector(1.f, 1.f, 1.f), Bone), 1);
	EXPECT_EQ(I->BoneScales[3].BoneIndex, -1);
}

// Bone and tag frames in the world, segments, root deltas, and an
// attached actor that follows its bone as the owner moves.
TEST_F(SkeletalBonesTest, FramesSegmentsRootsAndAttachments)
{
	const FCoords Bone2 = I->GetBoneCoords(2);
	ExpectBoneNear(Bone2.Origin, FVector(100.f, 0.f, 24.f));
	ExpectBoneNear(I->GetTagCoords(FName("Hand")).Origin, Bone2.Origin + FVector(2.f, 0.f, 0.f));
	// A failed lookup yields the unit frame rather than an error, even though Bone2 is a real
	// bone.
	EXPECT_EQ(I->GetTagCoords(FName("Bone2")).Origin, GlobalMath.UnitCoords.Origin) << "only alias tags resolve";
	EXPECT_EQ(I->GetBoneCoords(7).Origin, GlobalMath.UnitCoords.Origin);

	TArray<FVector> Segments;
	// Three bones give two segments, stored as consecutive point pairs. The points leave out the
	// owner's X of 100.
	ASSERT_EQ(I->GetSkeletonSegments(Owner, Segments), 2);
	ASSERT_EQ(Segments.Num, 4);
	ExpectBoneNear(Segments[0], FVector(0.f, 0.f, 12.f));
	ExpectBoneNear(Segments[1], FVector(0.f, 0.f, -1.f));
	ExpectBoneNear(Segments[2], FVector(0.f, 0.f, 24.f));

	I->RootLocation = FVector(5.f, 0.f, 0.f);
	I->LastRootLocation = FVector(2.f, 0.f, 0.f);
	I->bPosePending = 0;
	// Without a pending pose the delta is current minus last, 5 - 2 = 3, and reading it uses it
	// up, so the second call gives zero.
	EXPECT_EQ(I->GetRootLocationDelta(), FVector(3.f, 0.f, 0.f));
	EXPECT_EQ(I->GetRootLocationDelta(), FVector(0.f, 0.f, 0.f));
	I->bPosePending = 1;
	I->RootMotionLocation = FVector(0.f, 7.f, 0.f);
	// 16384 is a quarter turn of 65536 units. Length and Z survive a turn about Z, so these checks
	// hold for either direction.
	Owner->Rotation = FRotator(0, 16384, 0);
	const FVector Turned = I->GetRootLocationDelta();
	EXPECT_NEAR(Turned.Size(), 7.f, 1e-4f);
	EXPECT_NEAR(Turned.Z, 0.f, 1e-4f);
	EXPECT_EQ(I->bPosePending, 0);
	Owner->Rotation = FRotator(0, 0, 0);

	AActor* Held = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pack, FName(), 0);
	Held->AttachmentBone = FName("Bone2");
	for (FLOAT X : {100.f, 250.f})
	{
		Owner->Location = FVector(X, 0.f, 0.f);
		// The refresh follows the move so that the bone frames are taken at the owner's new place.
		I->ForceBoneRefresh(0);
		ASSERT_EQ(Mesh->SetAttachmentLocation(Owner, Held), 1);
		ExpectBoneNear(Held->Location, I->GetBoneCoords(2).Origin);
	}
	Held->AttachmentBone = FName("Nothing");
	EXPECT_EQ(Mesh->SetAttachmentLocation(Owner, Held), 0);
}

// A pose larger than the palette's usual room: the palette grows with it;
// at the reference pose every bone's matrix is the identity.
TEST_F(SkeletalBonesTest, TheSkinningPaletteFitsThePose)
{
	USkeletalMesh* Big = BuildSkeletalMesh(Pack, "Centipede", 200, 1, 8);
	Big->DefaultAnim = nullptr;
	Owner->Mesh = Big;
	// The fixture's instance belongs to the small mesh, so the large one needs its own.
	auto* BigInstance = Cast<USkeletalMeshInstance>(Big->GetInstance(Owner));
	ASSERT_NE(BigInstance, nullptr);
	BigInstance->ForceBoneRefresh(0);
	ASSERT_EQ(BigInstance->CachedPose.Num, 200);
	BuildSkinningPalette(Big, BigInstance, nullptr);
	EXPECT_EQ(GSkinningPalette.Count, 200);
	// Each bone takes three rows of four floats, hence 600 rows and at least 2400 floats.
	EXPECT_EQ(GSkinningPalette.RowCount, 600);
	ASSERT_GE(GSkinningPalette.Rows.Num, 200 * 12);
	EXPECT_EQ(GSkinningPalette.Names[199], Big->SkeletonBones[199].Name);
	// The samples include both ends: bone 199, row 2, column 3 is float 2388 + 8 + 3 = 2399, the
	// last one used.
	for (INT b : {0, 1, 127, 199})
		for (INT r = 0; r < 3; r++)
			for (INT c = 0; c < 4; c++)
				EXPECT_NEAR(GSkinningPalette.Rows[b * 12 + r * 4 + c], r == c ? 1.f : 0.f, 1e-3f) << b << " " << r << " " << c;
}
