// Extended skeletal meshes: their lists come back through the stored form
// with nothing written for older versions, damaged forms are refused,
// attachments made by the actor's natives reach the instance, and a saved
// game carries them in a UExtendedAnimInfo that the next instance takes
// once.
#include "core/base/CoreGlobals.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/mesh/ExtendedSkeletalMesh.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/render/MaterialModifiers.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

namespace
{
	// Every test runs between a fresh package system and its shutdown. Objects are made inside
	// Pack, and writers and readers share one set of index tables, so what one test body writes it
	// can read back.
	struct ExtendedMeshTest : public testing::Test
	{
		UPackage* Pack = nullptr;
		FIndexTables Tables;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pack = UObject::CreatePackage(nullptr, "ExtPack");
		}
		void TearDown() override
		{
			// Both modes are globals that outlive the fixture, so they go back to 0 here however
			// the test body ended; a mode left at 1 would carry over into the next test.
			SavingGameMode = LoadingGameMode = 0;
			// The tables refer to names and objects of the package system, so they are emptied
			// before it stops.
			Tables.Names.Empty();
			Tables.Objects.Empty();
			StopPackageSystem();
		}
		// Runs Body on a new writer and returns the bytes. Since all calls go through the same
		// Tables, pieces written separately can be joined and read by one reader. The licensee
		// version is set before Body runs because the stored form of a point depends on it.
		template<class F> TArray<BYTE> Write(F&& Body, INT Licensee = 24)
		{
			TArray<BYTE> Bytes;
			FIndexedWriter Writer(Bytes, Tables);
			Writer.LicenseeVer = Licensee;
			Body(Writer);
			return Bytes;
		}
		UExtendedSkeletalMesh* NewMesh()
		{
			return (UExtendedSkeletalMesh*)UObject::ConstructObject(UExtendedSkeletalMesh::GetClassObject(), Pack, FName(), 0);
		}
		UMaterial* NewMaterial(const char* Name)
		{
			// UModifier serves as the concrete class here. The name is what matters, since the
			// skin slots expected further down follow from material names.
			return (UMaterial*)UObject::ConstructObject(UModifier::GetClassObject(), Pack, FName(Name), 0);
		}
		// Mesh may be null: the actors that get attached to a host start without one.
		AActor* NewActor(UObject* Mesh)
		{
			auto* A = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pack, FName(), 0);
			A->Mesh = reinterpret_cast<UMesh*>(Mesh);
			return A;
		}
	};

	void ExpectSamePoint(const FExtendedAttachPoint& A, const FExtendedAttachPoint& B)
	{
		EXPECT_EQ(A.PointName, B.PointName);
		EXPECT_EQ(A.HostSkinName, B.HostSkinName);
		EXPECT_EQ(A.PointParam, B.PointParam);
		EXPECT_EQ(A.bAttachToBone, B.bAttachToBone);
		EXPECT_EQ(A.BoneName, B.BoneName);
		EXPECT_EQ(A.Rotation, B.Rotation);
		EXPECT_EQ(A.Scale, B.Scale);
		EXPECT_EQ(A.Offset, B.Offset);
	}
	void ExpectSameMesh(const FExtendedAttachMesh& A, const FExtendedAttachMesh& B)
	{
		EXPECT_EQ(A.MeshKey, B.MeshKey);
		EXPECT_EQ(A.SkinName, B.SkinName);
		EXPECT_EQ(A.MeshParam, B.MeshParam);
		EXPECT_EQ(A.MeshName, B.MeshName);
	}
	// The counts are asserted before each loop because B is indexed by A's count. A failed ASSERT
	// leaves this helper but not the calling test, which goes on with its own checks.
	void ExpectSameLists(UExtendedSkeletalMesh* A, UExtendedSkeletalMesh* B)
	{
		ASSERT_EQ(A->AttachPoints.Num, B->AttachPoints.Num);
		for (INT i = 0; i < A->AttachPoints.Num; i++)
			ExpectSamePoint(A->AttachPoints[i], B->AttachPoints[i]);
		ASSERT_EQ(A->AttachMeshes.Num, B->AttachMeshes.Num);
		for (INT i = 0; i < A->AttachMeshes.Num; i++)
			ExpectSameMesh(A->AttachMeshes[i], B->AttachMeshes[i]);
		ASSERT_EQ(A->AttachGroups.Num, B->AttachGroups.Num);
		for (INT i = 0; i < A->AttachGroups.Num; i++)
		{
			EXPECT_EQ(A->AttachGroups[i].GroupName, B->AttachGroups[i].GroupName);
			ASSERT_EQ(A->AttachGroups[i].PointNames.Num, B->AttachGroups[i].PointNames.Num);
			for (INT j = 0; j < A->AttachGroups[i].PointNames.Num; j++)
				EXPECT_EQ(A->AttachGroups[i].PointNames[j], B->AttachGroups[i].PointNames[j]);
		}
	}
}

// At the engine's own licensee version the mesh writes the skeletal part
// and the three lists, nothing more, and reads back the same lists; a
// point of a version below 4 carries three dropped values; the mesh hands
// out extended instances.
TEST_F(ExtendedMeshTest, TheListsComeBackAndNothingLegacyIsWritten)
{
	UExtendedSkeletalMesh* Built = BuildExtendedSkeletalMesh(Pack, "Host");
	ASSERT_NE(Built, nullptr);
	EXPECT_TRUE(Built->IsExtendedSkeletalMesh());
	const TArray<BYTE> Bytes = Write([&](FArchive& Ar) { Built->Serialize(Ar); });
	// The qualified call bypasses the virtual override, so this is the base part alone. Its length
	// plus that of the three lists must equal the length of the whole form; one extra byte
	// anywhere would break the sum.
	const TArray<BYTE> Skeletal = Write([&](FArchive& Ar) { Built->USkeletalMesh::Serialize(Ar); });
	const TArray<BYTE> Lists = Write([&](FArchive& Ar) { Ar << Built->AttachPoints << Built->AttachMeshes << Built->AttachGroups; });
	EXPECT_EQ(Bytes.Num, Skeletal.Num + Lists.Num) << "no legacy block, no extra point values";

	UExtendedSkeletalMesh* Back = NewMesh();
	FIndexedReader Reader(Bytes, Tables);
	Back->Serialize(Reader);
	ASSERT_FALSE(Reader.IsError);
	// Ending exactly at the last byte shows that reading consumes what writing produced; equal
	// lists alone would not reveal leftover bytes.
	EXPECT_EQ(Reader.Tell(), Bytes.Num);
	ExpectSameLists(Built, Back);
	EXPECT_EQ(Back->SkeletonBones.Num, 3);

	const struct
	{
		// The version to write and read the point with, and the bytes it adds to the plain form:
		// three dropped values of 4 bytes give 12 for versions 3 and 0, while 4 itself already
		// adds none.
		INT Licensee;
		INT Extra;
	} Cases[] = {{3, 12}, {0, 12}, {4, 0}, {24, 0}};
	// The length at version 24 is the yardstick: a point at version 3 must be this plus 12 bytes,
	// with the extra ones at its end.
	const INT Plain = Write([&](FArchive& Ar) { Ar << Built->AttachPoints[1]; }, 24).Num;
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << "licensee " << C.Licensee);
		TArray<BYTE> Point = Write([&](FArchive& Ar) { Ar << Built->AttachPoints[1]; }, C.Licensee);
		EXPECT_EQ(Point.Num, Plain + C.Extra);
		for (INT i = Plain; i < Point.Num; i++)
			EXPECT_EQ(Point[i], 0) << "written as zeros";
		// The trailing zeros are overwritten with a non-zero pattern, so the read below has to
		// drop the values whatever they hold. For versions 4 and 24 the loop does nothing.
		for (INT i = Plain; i < Point.Num; i++)
			Point[i] = 0x5A;
		FExtendedAttachPoint Read;
		FIndexedReader PointReader(Point, Tables);
		// The reader must be given the version the bytes were written with, or it would not expect
		// the trailing 12 bytes and would stop short of the end.
		PointReader.LicenseeVer = C.Licensee;
		PointReader << Read;
		ASSERT_FALSE(PointReader.IsError);
		EXPECT_EQ(PointReader.Tell(), Point.Num);
		ExpectSamePoint(Built->AttachPoints[1], Read);
	}

	AActor* Owner = NewActor(Built);
	UMeshInstance* Instance = Built->GetInstance(Owner);
	ASSERT_NE(Cast<UExtendedSkeletalMeshInstance>(Instance), nullptr);
	EXPECT_TRUE(Instance->IsExtendedSkeletalMeshInstance());
	EXPECT_EQ(Built->GetInstanceClass()->GetSuperClass(), USkeletalMeshInstance::GetClassObject());
	EXPECT_EQ(UExtendedAnimInfo::GetClassObject()->GetSuperClass(), UObject::GetClassObject());
	// Addresses are compared, not contents: the link hands out the mesh's own lists and no copies.
	// For a plain skeletal mesh it answers null.
	EXPECT_EQ(MeshLink->GetAttachPoints(Built), &Built->AttachPoints);
	EXPECT_EQ(MeshLink->GetAttachGroups(Built), &Built->AttachGroups);
	EXPECT_EQ(MeshLink->GetAttachMeshes(BuildSkeletalMesh(Pack, "Plain", 2, 1, 8)), nullptr);
}

// Counts past the data are refused: the archive's error is set and the
// lists are left empty.
TEST_F(ExtendedMeshTest, DamagedFormsAreRefused)
{
	// The valid pieces are written one by one in stored order (skeletal part, points, meshes,
	// groups), so that each case can keep a good beginning and go wrong at a chosen list.
	UExtendedSkeletalMesh* Built = BuildExtendedSkeletalMesh(Pack, "Host");
	const TArray<BYTE> Skeletal = Write([&](FArchive& Ar) { Built->USkeletalMesh::Serialize(Ar); });
	const TArray<BYTE> Points = Write([&](FArchive& Ar) { Ar << Built->AttachPoints; });
	const TArray<BYTE> Meshes = Write([&](FArchive& Ar) { Ar << Built->AttachMeshes; });
	auto Join = [](std::initializer_list<const TArray<BYTE>*> Parts) {
		TArray<BYTE> All;
		for (const TArray<BYTE>* P : Parts)
			for (INT i = 0; i < P->Num; i++)
				All.AddItem((*P)[i]);
		return All;
	};
	// 67,108,863 entries, far more than the few bytes that follow could hold.
	INT Huge = 0x3FFFFFF;
	const TArray<BYTE> Count = Write([&](FArchive& Ar) { Ar << AR_INDEX(Huge); });
	// One group with a readable name, followed by an entry count that cannot be met, so the
	// failure comes after the group list has already been started.
	const TArray<BYTE> GroupHead = Write([&](FArchive& Ar) {
		INT One = 1;
		FString Name("Kit");
		Ar << AR_INDEX(One) << Name << AR_INDEX(Huge);
	});
	TArray<BYTE> Whole = Write([&](FArchive& Ar) { Built->Serialize(Ar); });
	Whole.Remove(Whole.Num - 3, 3);
	const struct
	{
		const char* Name;
		TArray<BYTE> Bytes;
	} Cases[] = {
		{"points past the data", Join({&Skeletal, &Count})},
		{"meshes past the data", Join({&Skeletal, &Points, &Count})},
		{"a group's entries past the data", Join({&Skeletal, &Points, &Meshes, &GroupHead})},
		{"cut inside the groups", Whole},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		UExtendedSkeletalMesh* Back = NewMesh();
		FIndexedReader Reader(C.Bytes, Tables);
		Back->Serialize(Reader);
		EXPECT_TRUE(Reader.IsError);
		// All three lists must be empty, including those that were read intact before the damage.
		// In the second case the points are whole, yet they are dropped along with the meshes.
		EXPECT_EQ(Back->AttachPoints.Num, 0);
		EXPECT_EQ(Back->AttachMeshes.Num, 0);
		EXPECT_EQ(Back->AttachGroups.Num, 0);
	}

	// A snapshot whose record count runs past the data.
	auto* Info = (UExtendedAnimInfo*)UObject::ConstructObject(UExtendedAnimInfo::GetClassObject(), Pack, FName(), 0);
	TArray<BYTE> InfoBytes = Write([&](FArchive& Ar) { Info->Serialize(Ar); });
	// An empty record ends with its attachment count, a zero stored in one byte. Taking that byte
	// off and appending the huge count changes the count and leaves everything before it valid.
	InfoBytes.Remove(InfoBytes.Num - 1, 1);
	for (INT i = 0; i < Count.Num; i++)
		InfoBytes.AddItem(Count[i]);
	auto* Cut = (UExtendedAnimInfo*)UObject::ConstructObject(UExtendedAnimInfo::GetClassObject(), Pack, FName(), 0);
	FIndexedReader InfoReader(InfoBytes, Tables);
	Cut->Serialize(InfoReader);
	EXPECT_TRUE(InfoReader.IsError);
	EXPECT_EQ(Cut->ExtendedAttachments.Num, 0);
}

// The natives hang two actors on the host: a zero scale becomes (1, 1, 1),
// (0, 0, 0.5) stays, skins the meshes lack give -1. A saved game's record
// brings both back in order with their slots to the loaded actor's new
// instance, which deletes it; a second SetActor restores nothing, and the
// plain record is not the extended instance's.
TEST_F(ExtendedMeshTest, ASavedGameRestoresTheAttachmentsOnce)
{
	UExtendedSkeletalMesh* Host = BuildExtendedSkeletalMesh(Pack, "Host");
	Host->AttachPoints[0].bAttachToBone = 0;
	// "Other" takes slot 0 so that "HostSkin" lands in slot 1. The expected host slot of 1 can
	// then not be confused with a default of 0.
	Host->MaterialList.AddItem(NewMaterial("Other"));
	Host->MaterialList.AddItem(NewMaterial("HostSkin"));
	USkeletalMesh* Helmet = BuildSkeletalMesh(Pack, "HelmetMesh", 2, 1, 8);
	Helmet->MaterialList.AddItem(NewMaterial("HelmetSkin"));
	// No material is added to this mesh, which is why the second attachment expects -1 as its
	// attached slot.
	BuildSkeletalMesh(Pack, "PackMesh", 2, 1, 8);
	Host->DefaultAnim = BuildMeshAnimation(Pack, "Moves", 3, 2, 3);

	AActor* Owner = NewActor(Host);
	auto* Source = Cast<UExtendedSkeletalMeshInstance>(Host->GetInstance(Owner));
	ASSERT_NE(Source, nullptr);
	// Links "Moves" to the instance, giving the one linked animation that the record and later the
	// restored instance are expected to carry.
	Source->LinkDefaultAnim();
	AActor* First = NewActor(nullptr);
	AActor* Second = NewActor(nullptr);
	ASSERT_TRUE(Owner->ExtendedAttachmentByName(First, FName("Helmet"), FName("HeadPoint")));
	ASSERT_TRUE(Owner->ExtendedAttachmentByName(Second, FName("Pack"), FName("BackPoint")));
	EXPECT_EQ(First->DrawScale3D, FVector(1.f, 1.f, 1.f));
	EXPECT_EQ(Second->DrawScale3D, FVector(0.f, 0.f, 0.5f));
	ASSERT_EQ(Source->ExtendedAttachments.Num, 2);
	const struct
	{
		AActor* Actor;
		INT HostSlot, AttachedSlot, PointParam, MeshParam;
	} Expected[] = {{First, 1, 0, 11, 33}, {Second, -1, -1, 22, 44}};
	// The same check serves the source instance, the captured record and the restored instance.
	// Different parameters per entry (11 and 33, then 22 and 44) expose swapped order or a point
	// paired with the wrong mesh.
	auto ExpectRecords = [&](const TArray<FExtendedAttachment>& List) {
		ASSERT_EQ(List.Num, 2);
		for (INT i = 0; i < 2; i++)
		{
			SCOPED_TRACE(i);
			EXPECT_EQ(List[i].AttachedActor, Expected[i].Actor);
			EXPECT_EQ(List[i].HostSkinSlot, Expected[i].HostSlot);
			EXPECT_EQ(List[i].AttachedSkinSlot, Expected[i].AttachedSlot);
			EXPECT_EQ(List[i].PointDef.PointParam, Expected[i].PointParam);
			EXPECT_EQ(List[i].MeshDef.MeshParam, Expected[i].MeshParam);
			ExpectSamePoint(List[i].PointDef, Host->AttachPoints[i]);
			ExpectSameMesh(List[i].MeshDef, Host->AttachMeshes[i]);
		}
	};
	ExpectRecords(Source->ExtendedAttachments);

	// The save: an extended record, no plain one.
	Owner->SavedAnimInfo = UObject::ConstructObject(UAnimInfo::GetClassObject(), Pack, FName(), 0);
	// A plain record was put on the actor just before, so the null expected below means that the
	// capture removed it, not that it was never there.
	MeshLink->CaptureAnimRecord(Owner, Pack);
	auto* Record = Cast<UExtendedAnimInfo>(Owner->SavedExtendedAnimInfo);
	ASSERT_NE(Record, nullptr);
	EXPECT_EQ(Owner->SavedAnimInfo, nullptr);
	EXPECT_EQ(Cast<UAnimInfo>(Record), nullptr) << "its class object's base is UObject";
	ExpectRecords(Record->ExtendedAttachments);
	EXPECT_EQ(Record->LinkedAnims.Num, 1);
	SavingGameMode = 1;
	const TArray<BYTE> Bytes = Write([&](FArchive& Ar) { Record->Serialize(Ar); });
	SavingGameMode = 0;
	// From here on just the bytes remain, so the load cannot lean on the captured record.
	MeshLink->ReleaseAnimRecord(Owner);
	EXPECT_FALSE(UObject::IsValidObject(Record));

	// The load: the record read back, then handed to a new instance.
	auto* Back = (UExtendedAnimInfo*)UObject::ConstructObject(UExtendedAnimInfo::GetClassObject(), Pack, FName(), 0);
	LoadingGameMode = 1;
	FIndexedReader Reader(Bytes, Tables);
	Back->Serialize(Reader);
	LoadingGameMode = 0;
	ASSERT_FALSE(Reader.IsError);
	EXPECT_EQ(Reader.Tell(), Bytes.Num);
	AActor* Loaded = NewActor(Host);
	Loaded->SavedExtendedAnimInfo = Back;
	MeshLink->RestoreAnimRecord(Loaded);
	// The instance is read from the actor directly. Calling GetInstance here could create one and
	// hide a restore that had made none.
	auto* Fresh = Cast<UExtendedSkeletalMeshInstance>(reinterpret_cast<UObject*>(Loaded->MeshInstance));
	ASSERT_NE(Fresh, nullptr);
	EXPECT_NE(Fresh, Source);
	ExpectRecords(Fresh->ExtendedAttachments);
	EXPECT_EQ(Fresh->ExtendedAttachments.Max, 2) << "room for exactly the records";
	EXPECT_EQ(Fresh->LinkedAnims.Num, 1);
	EXPECT_EQ(Loaded->SavedExtendedAnimInfo, nullptr);
	EXPECT_FALSE(UObject::IsValidObject(Back));

	// A second SetActor finds no record; a plain one is left alone.
	Fresh->ExtendedAttachments.Remove(0);
	auto* Plain = (UAnimInfo*)UObject::ConstructObject(UAnimInfo::GetClassObject(), Pack, FName(), 0);
	Loaded->SavedAnimInfo = Plain;
	Fresh->SetActor(Loaded);
	ASSERT_EQ(Fresh->ExtendedAttachments.Num, 1);
	EXPECT_EQ(Fresh->ExtendedAttachments[0].AttachedActor, Second);
	EXPECT_EQ(Loaded->SavedAnimInfo, Plain);
	EXPECT_TRUE(UObject::IsValidObject(Plain));
	Fresh->SetActor(nullptr);
	EXPECT_EQ(Fresh->GetActor(), nullptr);

	// Copies empty the target and skip a copy onto itself.
	TArray<FExtendedAttachment> Target;
	CopyExtendedAttachments(Target, Source->ExtendedAttachments);
	// The target already holds two entries from the copy before; a result of 1 and not 3 shows
	// that it was emptied first.
	CopyExtendedAttachments(Target, Fresh->ExtendedAttachments);
	ASSERT_EQ(Target.Num, 1);
	EXPECT_EQ(Target.Max, 1);
	// Emptying the target before copying would destroy the source when both are the same list, so
	// the entry must survive this call.
	CopyExtendedAttachments(Target, Target);
	EXPECT_EQ(Target.Num, 1);
	EXPECT_EQ(Target[0].AttachedActor, Second);
}
