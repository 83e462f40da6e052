// Matching skeletons and animations, linking, key intervals against a
// linear scan, the reference pose against frames composed by hand, and
// conforming an animation to another bone order.
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "engine/mesh/SkeletonLookup.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
	struct SkeletonLookupTest : public testing::Test
	{
		UPackage* Pack = nullptr;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pack = UObject::CreatePackage(nullptr, "LookupPack");
		}
		void TearDown() override { StopPackageSystem(); }
	};

	// The interval of a linear scan: the last key at or below Time.
	INT ScanKeyIndex(FLOAT Time, const std::vector<_WORD>& K)
	{
		INT Index = 0;
		for (INT e = 0; e < (INT)K.size(); e++)
			if ((FLOAT)K[e] <= Time)
				Index = e;
		return Index;
	}
}

// Up to 30 keys a plain scan (-1 below the first key); from 31 the halving
// search finds what a linear scan finds, on random rising keys and times.
TEST(SkeletonKeyIndex, AgreesWithALinearScan)
{
	INT Index = 99;
	const _WORD Ten[10] = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
	EXPECT_EQ(FindAnimKeyIndex(Index, 1.f, Ten, 10, 9, 21), 0);
	EXPECT_EQ(Index, -1);
	FindAnimKeyIndex(Index, 25.f, Ten, 10, 9, 21);
	EXPECT_EQ(Index, 9);
	FindAnimKeyIndex(Index, 7.f, nullptr, 0, 0, 5);
	EXPECT_EQ(Index, 4) << "no keys: the frame, at most the last";
	FindAnimKeyIndex(Index, 3.f, nullptr, 0, 0, 5);
	EXPECT_EQ(Index, 3);
	FindAnimKeyIndex(Index, 9.f, Ten, 1, 0, 5);
	EXPECT_EQ(Index, 0);

	uint32_t Seed = 77;
	auto Next = [&Seed](uint32_t Below) {
		Seed = Seed * 1664525u + 1013904223u;
		return (Seed >> 8) % Below;
	};
	for (INT Round = 0; Round < 200; Round++)
	{
		const INT Count = 31 + (INT)Next(90);
		std::vector<_WORD> K;
		_WORD T = (_WORD)Next(3);
		for (INT i = 0; i < Count; i++)
		{
			K.push_back(T);
			T = (_WORD)(T + 1 + Next(5));
		}
		const FLOAT Time = (FLOAT)Next(T + 5) + 0.5f * (FLOAT)Next(2);
		FindAnimKeyIndex(Index, Time, K.data(), Count, Count - 1, T);
		const INT Want = Time < K[1] ? 0 : ScanKeyIndex(Time, K);
		ASSERT_EQ(Index, Want) << "round " << Round << " time " << Time;
	}
	std::vector<_WORD> Forty(40);
	for (INT i = 0; i < 40; i++)
		Forty[i] = (_WORD)(10 + i);
	FindAnimKeyIndex(Index, 10.5f, Forty.data(), 40, 39, 50);
	EXPECT_EQ(Index, 0) << "below the second key";
	FindAnimKeyIndex(Index, 33.f, Forty.data(), 40, 400, 50);
	EXPECT_EQ(Index, 23) << "a last index past the table is kept inside it";
}

// Bone maps by name; linking the same animation twice keeps one entry and
// refreshes its map; the default animation is linked only into an empty
// list; the start bone of a blend goes through the tag aliases.
TEST_F(SkeletonLookupTest, BoneMapsAndLinking)
{
	USkeletalMesh* Mesh = BuildSkeletalMesh(Pack, "Body", 3, 1, 8);
	UMeshAnimation* Moves = BuildMeshAnimation(Pack, "Moves", 4, 2, 3);
	TCompactArray<INT> Map;
	EXPECT_EQ(BuildBoneMap(Mesh->SkeletonBones, Moves->AnimBoneRefs, Map), 3);
	ASSERT_EQ(Map.Num, 3);
	EXPECT_EQ(Map[2], 2);
	UMeshAnimation* Other = BuildMeshAnimation(Pack, "Other", 2, 1, 3);
	for (FAnimBoneRef& B : Other->AnimBoneRefs)
		B.Name = FName("Elsewhere");
	EXPECT_EQ(BuildBoneMap(Mesh->SkeletonBones, Other->AnimBoneRefs, Map), 0);
	EXPECT_EQ(Map[0], -1);
	EXPECT_EQ(Map[2], -1);
	USkeletalMesh* Twin = BuildSkeletalMesh(Pack, "Twin", 2, 1, 8);
	EXPECT_EQ(BuildBoneMap(Mesh->SkeletonBones, Twin->SkeletonBones, Map), 2);

	auto* Owner = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pack, FName(), 0);
	Owner->Mesh = Mesh;
	auto* I = Cast<USkeletalMeshInstance>(Mesh->GetInstance(Owner));
	ASSERT_NE(I, nullptr);
	Mesh->DefaultAnim = Other;
	EXPECT_EQ(I->LinkSkelAnim(Moves, nullptr), 1);
	I->LinkDefaultAnim();
	ASSERT_EQ(I->LinkedAnims.Num, 1) << "the default joins only an empty list";
	EXPECT_EQ(I->LinkedAnims[0].BoneMapMesh, Mesh);
	EXPECT_EQ(I->LinkedAnims[0].BoneMap.Num, 3);
	I->LinkedAnims[0].BoneMapMesh = Twin;
	I->LinkedAnims[0].BoneMap[1] = 7;
	EXPECT_EQ(I->LinkSkelAnim(Moves, nullptr), 1);
	ASSERT_EQ(I->LinkedAnims.Num, 1);
	EXPECT_EQ(I->LinkedAnims[0].BoneMap[1], 1) << "refreshed for the mesh";
	EXPECT_EQ(I->LinkSkelAnim(nullptr, nullptr), 1);
	EXPECT_EQ(FindLinkedAnimIndex(I->LinkedAnims, Moves), 0);
	EXPECT_EQ(FindLinkedAnimIndex(I->LinkedAnims, Other), -1);
	EXPECT_EQ(FindLinkedAnimByName(I->LinkedAnims, "LookupPack.Moves"), 0);
	EXPECT_EQ(FindLinkedAnimByName(I->LinkedAnims, "lookuppack.moves"), -1);

	EXPECT_EQ(I->FindBoneIndex(FName("HandTag")), 2);
	EXPECT_EQ(I->FindBoneIndex(FName("Bone1")), 1);
	EXPECT_EQ(I->FindBoneIndex(FName("Tail")), -1);
	EXPECT_FALSE(I->SetAnimBlendParams(0, FName("Bone1"), 0, 0.5f, 0.5f, 0.5f));
	EXPECT_EQ(I->Channels.Num, 0);
	ASSERT_TRUE(I->SetAnimBlendParams(2, FName("HandTag"), 7, 0.5f, 2.5f, 0.25f));
	EXPECT_EQ(I->Channels[2].StartBone, 2);
	EXPECT_EQ(I->Channels[2].BlendInTime, 1.f);
	EXPECT_EQ(I->Channels[2].BlendOutTime, 0.25f);
	EXPECT_EQ(I->Channels[2].bGlobalPose, 1);
	ASSERT_TRUE(I->SetAnimBlendParams(2, FName("Tail"), 0, 0.5f, 0.f, 0.f));
	EXPECT_EQ(I->Channels[2].StartBone, 0);
}

// The pose of a three-bone chain: bone 0 turned a quarter about Z at
// (10, 0, 0), bone 1 twelve units up its parent's X, bone 2 four along
// its parent's Y, composed by hand; a bone map longer than the skeleton
// counts only where it holds.
TEST_F(SkeletonLookupTest, TheReferencePoseComposesParentsFirst)
{
	USkeletalMesh* Mesh = BuildSkeletalMesh(Pack, "Body", 3, 1, 8);
	const FLOAT H = std::sqrt(0.5f);
	Mesh->SkeletonBones[0].Joint.Orientation = FQuat(0.f, 0.f, H, H);
	Mesh->SkeletonBones[0].Joint.Position = FVector(10.f, 0.f, 0.f);
	Mesh->SkeletonBones[1].Joint.Position = FVector(12.f, 0.f, 0.f);
	Mesh->SkeletonBones[2].Joint.Position = FVector(0.f, 4.f, 0.f);
	TArray<FQuat> Rotations;
	TArray<FVector> Positions;
	FCoords Root0, Root2;
	ComputeReferencePose(Mesh, Root0, 0, Rotations, Positions, nullptr, nullptr, 0.f);
	ComputeReferencePose(Mesh, Root2, 2, Rotations, Positions, nullptr, nullptr, 0.f);
	ASSERT_EQ(Rotations.Num, 3);
	EXPECT_EQ(Positions[2].Y, 4.f);
	// By hand: each child frame carried through its parent's.
	const FCoords F0 = JointFrame(FQuat(0.f, 0.f, H, H), FVector(10.f, 0.f, 0.f));
	const FCoords F1 = JointFrame(FQuat(0.f, 0.f, 0.f, 1.f), FVector(12.f, 0.f, 0.f)).ApplyFrame(F0);
	const FCoords F2 = JointFrame(FQuat(0.f, 0.f, 0.f, 1.f), FVector(0.f, 4.f, 0.f)).ApplyFrame(F1);
	EXPECT_NEAR(Root0.XAxis.Y, F0.XAxis.Y, 1e-6f);
	EXPECT_NEAR(std::fabs(Root0.XAxis.Y), 1.f, 1e-6f) << "a quarter turn";
	EXPECT_NEAR(Root2.Origin.X, F2.Origin.X, 1e-5f);
	EXPECT_NEAR(Root2.Origin.Y, F2.Origin.Y, 1e-5f);
	EXPECT_NEAR(Root2.Origin.Z, F2.Origin.Z, 1e-5f);
	EXPECT_NEAR(Root2.YAxis.X, F2.YAxis.X, 1e-6f);

	FLinkedAnim Long;
	Long.BoneMap.Num = 9;
	Long.BoneMap.ResizeStorage(sizeof(INT));
	for (INT i = 0; i < 9; i++)
		Long.BoneMap[i] = 40 + i;
	FMotionRecord Motion;
	FCoords Out;
	ComputeReferencePose(Mesh, Out, 2, Rotations, Positions, &Motion, &Long, 0.5f);
	EXPECT_EQ(Rotations.Num, 3);
	EXPECT_NEAR(Out.Origin.X, F2.Origin.X, 1e-5f);
	Long.BoneMap.FreeStorage();
}

// Conforming to a reordered bone list moves each track to its bone's new
// place; a bone the set lacks gets the mesh's rest joint in one key; the
// same order changes nothing.
TEST_F(SkeletonLookupTest, ConformingFollowsAReorderedBoneList)
{
	USkeletalMesh* Mesh = BuildSkeletalMesh(Pack, "Body", 4, 1, 8);
	Mesh->SkeletonBones[3].Joint.Position = FVector(0.f, 0.f, 99.f);
	UMeshAnimation* Moves = BuildMeshAnimation(Pack, "Moves", 3, 2, 3);
	for (INT b = 0; b < 3; b++)
		Moves->MotionRecords[1].Tracks[b].Flags = 100 + b;
	UMeshAnimation* Same = BuildMeshAnimation(Pack, "Same", 3, 1, 3);
	Moves->ConformToBones(Same, Mesh);
	EXPECT_EQ(Moves->MotionRecords[1].Tracks[2].Flags, 102u) << "the same order changes nothing";

	UMeshAnimation* Order = BuildMeshAnimation(Pack, "Order", 4, 1, 3);
	// Bones 2, 0, 3 (absent here), 1.
	const char* Names[4] = {"Bone2", "Bone0", "Bone3", "Bone1"};
	for (INT k = 0; k < 4; k++)
		Order->AnimBoneRefs[k].Name = FName(Names[k]);
	Moves->ConformToBones(Order, Mesh);
	ASSERT_EQ(Moves->AnimBoneRefs.Num, 4);
	EXPECT_EQ(Moves->AnimBoneRefs[0].Name, FName("Bone2"));
	ASSERT_EQ(Moves->MotionRecords.Num, 2);
	const FMotionRecord& M = Moves->MotionRecords[1];
	ASSERT_EQ(M.Tracks.Num, 4);
	EXPECT_EQ(M.TrackBones[3], 3);
	EXPECT_EQ(M.Tracks[0].Flags, 102u);
	EXPECT_EQ(M.Tracks[1].Flags, 100u);
	EXPECT_EQ(M.Tracks[3].Flags, 101u);
	EXPECT_EQ(M.Tracks[1].KeyTimes.Num, 3);
	ASSERT_EQ(M.Tracks[2].KeyTimes.Num, 1);
	EXPECT_EQ(M.Tracks[2].KeyTimes[0], 0.f);
	EXPECT_EQ(M.Tracks[2].KeyPositions[0].Z, 99.f) << "the mesh's rest joint";
	EXPECT_EQ(M.TrackLength, 2.f);
	Moves->ConformToBones(nullptr, Mesh);
	EXPECT_EQ(Moves->AnimBoneRefs.Num, 4);
}
