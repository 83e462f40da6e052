// The saved-game snapshot of a skeletal instance: copied from an instance,
// written and read back with its bone maps only in saved-game mode, and
// given to a fresh instance field for field; the instance's own stored
// form exists only in archives that are not package files.
#include "core/base/CoreGlobals.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/mesh/AnimInfo.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/MeshLink.h"
#include "engine/mesh/SkeletalMesh.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	struct AnimInfoTest : public testing::Test
	{
		UPackage* Pack = nullptr;
		USkeletalMesh* Mesh = nullptr;
		FIndexTables Tables;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pack = UObject::CreatePackage(nullptr, "InfoPack");
			Mesh = BuildSkeletalMesh(Pack, "Body", 3, 1, 8);
			Mesh->DefaultAnim = BuildMeshAnimation(Pack, "Moves", 3, 2, 3);
		}
		void TearDown() override
		{
			SavingGameMode = LoadingGameMode = 0;
			Tables.Names.Empty();
			Tables.Objects.Empty();
			StopPackageSystem();
		}
		USkeletalMeshInstance* MakeInstance()
		{
			auto* Owner = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pack, FName(), 0);
			Owner->Mesh = Mesh;
			return Cast<USkeletalMeshInstance>(Mesh->GetInstance(Owner));
		}
		// An instance whose every stored field holds a value of its own.
		USkeletalMeshInstance* Animated()
		{
			USkeletalMeshInstance* I = MakeInstance();
			I->LinkDefaultAnim();
			I->ValidateChannel(2);
			I->SetChannelSequence(2, FName("Walk"), 3);
			I->Channels[2].Frame = 0.25f;
			I->Channels[2].BlendAlpha = 0.5f;
			I->Channels[2].RootMotionRotation = FQuat(0.f, 0.f, 1.f, 0.f);
			I->Channels[2].PausedRate = 9.f;
			I->Channels[1].Label = FName("Upper");
			FBoneScale* S = new (I->BoneScales.AddNew()) FBoneScale();
			S->BoneIndex = 1;
			S->Scale = FVector(2.f, 2.f, 2.f);
			S->Block[3][2] = 5.f;
			FBoneController* C = new (I->BoneControllers.AddNew()) FBoneController();
			C->BoneName = FName("Bone2");
			C->Rotation = FRotator(100, 200, 300);
			C->OffsetAlpha = 0.75f;
			new (I->DirectionControllers.AddNew()) FBoneController();
			I->AimControllers.AddNew()->BoneIndex = 2;
			I->CachedPose.AddItem(FCoords(FVector(1.f, 2.f, 3.f)));
			I->CachedCoords = FCoords(FVector(4.f, 5.f, 6.f));
			I->SnapshotWords[1] = 77;
			I->NotifyChannel = 2;
			I->AnimEndChannel = 1;
			I->LocalRotations.AddItem(FQuat(0.f, 1.f, 0.f, 0.f));
			I->LocalPositions.AddItem(FVector(7.f, 8.f, 9.f));
			I->PoseIndices.AddItem(42);
			I->PoseName = FName("Pose");
			I->PoseStateB[4] = 5;
			I->RootRotation = FRotator(1, 2, 3);
			I->bPosePending = 1;
			I->RootLockBlock.ZAxis = FVector(0.f, 0.f, 3.f);
			I->RootMotionLocation = FVector(1.f, 1.f, 1.f);
			return I;
		}
		void ExpectSame(const FSkeletalAnimState& A, const FSkeletalAnimState& B)
		{
			ASSERT_EQ(A.LinkedAnims.Num, B.LinkedAnims.Num);
			EXPECT_EQ(A.LinkedAnims[0].Animation, B.LinkedAnims[0].Animation);
			ASSERT_EQ(A.Channels.Num, 3);
			ASSERT_EQ(B.Channels.Num, 3);
			EXPECT_EQ(B.Channels[2].Sequence, FName("Walk"));
			EXPECT_EQ(B.Channels[2].Frame, 0.25f);
			EXPECT_EQ(B.Channels[2].CycleRate, A.Channels[2].CycleRate);
			EXPECT_EQ(B.Channels[2].RootMotionMode, 3);
			EXPECT_EQ(B.Channels[2].RootMotionRotation.Z, 1.f);
			EXPECT_EQ(B.Channels[1].Label, FName("Upper"));
			EXPECT_EQ(B.BoneScales[0].Block[3][2], 5.f);
			EXPECT_EQ(B.BoneControllers[0].Rotation.Roll, 300);
			EXPECT_EQ(B.BoneControllers[0].OffsetAlpha, 0.75f);
			EXPECT_EQ(B.DirectionControllers.Num, 1);
			EXPECT_EQ(B.AimControllers[0].BoneIndex, 2);
			EXPECT_EQ(B.CachedPose[0].Origin.Y, 2.f);
			EXPECT_EQ(B.CachedCoords.Origin.Z, 6.f);
			EXPECT_EQ(B.SnapshotWords[1], 77);
			EXPECT_EQ(B.NotifyChannel, 2);
			EXPECT_EQ(B.AnimEndChannel, 1);
			EXPECT_EQ(B.LocalRotations[0].Y, 1.f);
			EXPECT_EQ(B.LocalPositions[0].Z, 9.f);
			EXPECT_EQ(B.PoseIndices[0], 42);
			EXPECT_EQ(B.PoseName, FName("Pose"));
			EXPECT_EQ(B.PoseStateB[4], 5);
			EXPECT_EQ(B.RootRotation.Roll, 3);
			EXPECT_EQ(B.bPosePending, 1);
			EXPECT_EQ(B.RootLockBlock.ZAxis.Z, 3.f);
			EXPECT_EQ(B.RootMotionLocation.X, 1.f);
		}
	};
}

// Copied, saved and loaded in saved-game mode and restored: every field
// comes back, bone maps too; outside saved-game mode the maps stay out.
TEST_F(AnimInfoTest, ASnapshotComesBackFieldForField)
{
	USkeletalMeshInstance* Source = Animated();
	auto* Info = (UAnimInfo*)UObject::ConstructObject(UAnimInfo::GetClassObject(), Pack, FName(), 0);
	ASSERT_NE(Info, nullptr);
	Info->CopyFrom(Source);
	ExpectSame(*Source, *Info);
	ASSERT_EQ(Info->LinkedAnims[0].BoneMap.Num, 3);
	EXPECT_NE(Info->LinkedAnims[0].BoneMap.Data, Source->LinkedAnims[0].BoneMap.Data) << "a copy of the map";

	TArray<BYTE> Bytes;
	SavingGameMode = 1;
	{
		FIndexedWriter Writer(Bytes, Tables);
		Info->Serialize(Writer);
	}
	SavingGameMode = 0;
	LoadingGameMode = 1;
	auto* Back = (UAnimInfo*)UObject::ConstructObject(UAnimInfo::GetClassObject(), Pack, FName(), 0);
	FIndexedReader Reader(Bytes, Tables);
	Back->Serialize(Reader);
	LoadingGameMode = 0;
	ASSERT_FALSE(Reader.IsError);
	EXPECT_EQ(Reader.Tell(), Bytes.Num);
	ExpectSame(*Source, *Back);
	ASSERT_EQ(Back->LinkedAnims[0].BoneMap.Num, 3);
	EXPECT_EQ(Back->LinkedAnims[0].BoneMap[2], 2);
	EXPECT_EQ(Back->Channels[2].PausedRate, 0.f) << "paused rates are not stored";

	USkeletalMeshInstance* Fresh = MakeInstance();
	Fresh->RestoreAnimState(*Back);
	ExpectSame(*Source, *Fresh);
	EXPECT_EQ(Fresh->LinkedAnims[0].BoneMap[1], 1);

	TArray<BYTE> Plain;
	FIndexedWriter PlainWriter(Plain, Tables);
	Info->Serialize(PlainWriter);
	EXPECT_EQ(Bytes.Num - Plain.Num, 1 + 3 * 4) << "the bone map in saved-game mode only";

	// A count past the end leaves the snapshot empty.
	Bytes.Remove(Bytes.Num - 20, 20);
	auto* Cut = (UAnimInfo*)UObject::ConstructObject(UAnimInfo::GetClassObject(), Pack, FName(), 0);
	FIndexedReader CutReader(Bytes, Tables);
	LoadingGameMode = 1;
	Cut->Serialize(CutReader);
	LoadingGameMode = 0;
	EXPECT_TRUE(CutReader.IsError);
	EXPECT_EQ(Cut->Channels.Num, 0);
	EXPECT_EQ(Cut->LinkedAnims.Num, 0);
}

// The instance stores its state only in in-memory archives; SetMesh
// empties the pose, scales and the two controller lists and keeps the
// channels, the links and the aim list.
TEST_F(AnimInfoTest, TheInstanceStoresItsStateOnlyInMemory)
{
	USkeletalMeshInstance* Source = Animated();
	TArray<BYTE> File, Memory;
	FIndexedWriter FileWriter(File, Tables);
	Source->Serialize(FileWriter);
	FIndexedWriter MemoryWriter(Memory, Tables);
	MemoryWriter.IsPersistent = 0;
	Source->Serialize(MemoryWriter);
	EXPECT_GT(Memory.Num, File.Num + 100);
	USkeletalMeshInstance* Back = MakeInstance();
	FIndexedReader Reader(Memory, Tables);
	Reader.IsPersistent = 0;
	Back->Serialize(Reader);
	ASSERT_FALSE(Reader.IsError);
	EXPECT_EQ(Reader.Tell(), Memory.Num);
	EXPECT_EQ(Back->Channels[2].Frame, 0.25f);
	EXPECT_EQ(Back->BoneControllers[0].Rotation.Yaw, 200);
	EXPECT_EQ(Back->CachedPose[0].Origin.X, 1.f);
	EXPECT_EQ(Back->DirectionControllers.Num, 0) << "not in the instance's own form";

	Source->SetMesh(Mesh);
	EXPECT_EQ(Source->CachedPose.Num, 0);
	EXPECT_EQ(Source->BoneScales.Num, 0);
	EXPECT_EQ(Source->BoneControllers.Num, 0);
	EXPECT_EQ(Source->DirectionControllers.Num, 0);
	EXPECT_EQ(Source->LocalRotations.Num, 0);
	EXPECT_EQ(Source->Channels.Num, 3);
	EXPECT_EQ(Source->LinkedAnims.Num, 1);
	EXPECT_EQ(Source->AimControllers.Num, 1);
}

// Through the mesh link as a save and a load use it: the record is made
// in the given outer and held by the owner, the release deletes it, and
// an owner that comes back with one hands it to the instance it is given,
// which takes every field and deletes the record.
TEST_F(AnimInfoTest, TheOwnerHoldsTheRecordUntilItsInstanceTakesIt)
{
	ASSERT_FALSE(HasDefaultMeshLink());
	USkeletalMeshInstance* Source = Animated();
	AActor* Owner = Source->GetActor();
	MeshLink->CaptureAnimRecord(Owner, Pack);
	UAnimInfo* Record = Cast<UAnimInfo>(Owner->SavedAnimInfo);
	ASSERT_NE(Record, nullptr);
	EXPECT_EQ(Owner->SavedExtendedAnimInfo, nullptr);
	EXPECT_EQ(Record->GetOuter(), Pack);
	ExpectSame(*Source, *Record);
	MeshLink->ReleaseAnimRecord(Owner);
	EXPECT_EQ(Owner->SavedAnimInfo, nullptr);
	EXPECT_FALSE(UObject::IsValidObject(Record));

	// A loaded owner: its record, and no instance yet.
	MeshLink->CaptureAnimRecord(Owner, Pack);
	Record = Cast<UAnimInfo>(Owner->SavedAnimInfo);
	auto* Loaded = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pack, FName(), 0);
	Loaded->Mesh = Mesh;
	Loaded->SavedAnimInfo = Record;
	Owner->SavedAnimInfo = nullptr;
	MeshLink->RestoreAnimRecord(Loaded);
	auto* Fresh = Cast<USkeletalMeshInstance>(reinterpret_cast<UObject*>(Loaded->MeshInstance));
	ASSERT_NE(Fresh, nullptr);
	EXPECT_NE(Fresh, Source);
	ExpectSame(*Source, *Fresh);
	EXPECT_EQ(Fresh->LinkedAnims[0].BoneMap[2], 2);
	EXPECT_EQ(Loaded->SavedAnimInfo, nullptr);
	EXPECT_FALSE(UObject::IsValidObject(Record));

	// An instance that is already there takes the record on SetActor.
	auto* Again = (UAnimInfo*)UObject::ConstructObject(UAnimInfo::GetClassObject(), Pack, FName(), 0);
	Again->CopyFrom(Source);
	Again->Channels[2].Frame = 0.5f;
	Loaded->SavedAnimInfo = Again;
	MeshLink->RestoreAnimRecord(Loaded);
	EXPECT_EQ(reinterpret_cast<UObject*>(Loaded->MeshInstance), Fresh);
	EXPECT_EQ(Fresh->Channels[2].Frame, 0.5f);
	EXPECT_EQ(Loaded->SavedAnimInfo, nullptr);
	EXPECT_FALSE(UObject::IsValidObject(Again));

	// A record without its maps (a save written outside the saved-game
	// mode) or with one naming a track the animation lacks: the instance
	// makes the map again when it takes the record.
	for (const char* Case : {"no map", "a track past the animation's"})
	{
		SCOPED_TRACE(Case);
		auto* Partial = (UAnimInfo*)UObject::ConstructObject(UAnimInfo::GetClassObject(), Pack, FName(), 0);
		Partial->CopyFrom(Source);
		if (std::string(Case) == "no map")
			Partial->LinkedAnims[0].BoneMap = TCompactArray<INT>();
		else
			Partial->LinkedAnims[0].BoneMap[1] = 99;
		Loaded->SavedAnimInfo = Partial;
		MeshLink->RestoreAnimRecord(Loaded);
		ASSERT_EQ(Fresh->LinkedAnims[0].BoneMap.Num, 3);
		for (INT b = 0; b < 3; b++)
			EXPECT_EQ(Fresh->LinkedAnims[0].BoneMap[b], b);
		EXPECT_EQ(Fresh->LinkedAnims[0].BoneMapMesh, Mesh);
	}
}
