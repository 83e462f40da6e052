// Bones, branch exclusions and extended attachments through the mesh
// link, over a test mesh that plays skeletal, extended and LOD mesh.
#include "core/object/ObjectLoading.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/mesh/MeshLink.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// A mesh with bones, materials and the extended lists.
	class UBoneTestMesh : public UObject
	{
		DECLARE_CLASS(UBoneTestMesh, UObject, UObject)
	public:
		// Off by default, so the mesh of the first test is a plain skeletal one; the extended
		// attachment test must switch it on.
		bool Extended = false;
		// Engine arrays: objects go without their C++ destructors.
		TArray<FName> Bones;
		TArray<UObject*> Materials;
		TArray<FExtendedAttachPoint> Descriptors;
		TArray<FExtendedAttachMesh> Records;
		TArray<FExtendedAttachGroup> Groups;
		// The live attachment list, filled and emptied by the actor calls under test through the
		// pointer from GetExtendedAttachments; the tests read it here directly.
		TArray<FExtendedAttachment> Attachments;
		UBoneTestMesh() {}
		UBOOL IsExtendedSkeletalMesh() override { return Extended; }
	};
	IMPLEMENT_CLASS(UBoneTestMesh, "EngineTest", "BoneTestMesh", 0)

	// The mesh is its own instance.
	struct FBoneTestMeshes : public FMeshLink
	{
		// One "Owner:Attachment@Bone" entry per SetAttachmentLocation call, in call order.
		std::vector<std::string> Placed;
		static UBoneTestMesh* Of(UObject* Object) { return Cast<UBoneTestMesh>(Object); }
		bool IsSkeletalMesh(UObject* Mesh) override { return Of(Mesh) != nullptr; }
		UClass* GetLodMeshClass() override { return UBoneTestMesh::GetClassObject(); }
		// Returning the mesh itself means that calls taking an instance and calls taking a mesh
		// reach the same object, so attachments show up in the Attachments array of the mesh the
		// test made.
		UObject* GetInstance(UObject* Mesh, AActor* Owner) override
		{
			(void)Owner;
			return Mesh;
		}
		INT GetMaterialCount(UObject* Mesh) override { return Of(Mesh) ? Of(Mesh)->Materials.Num : 0; }
		// There is no type or range check here: the mesh must be a UBoneTestMesh and Index must be
		// below what GetMaterialCount gives.
		UObject* GetMaterial(UObject* Mesh, INT Index) override { return Of(Mesh)->Materials[Index]; }
		// This and the next two return the address of the live array, not a copy, so an entry the
		// test adds later, such as the group Kit, is seen by the next call.
		const TArray<FExtendedAttachPoint>* GetAttachPoints(UObject* Mesh) override { return &Of(Mesh)->Descriptors; }
		const TArray<FExtendedAttachMesh>* GetAttachMeshes(UObject* Mesh) override { return &Of(Mesh)->Records; }
		const TArray<FExtendedAttachGroup>* GetAttachGroups(UObject* Mesh) override { return &Of(Mesh)->Groups; }
		// Moves nothing. It logs the bone as it stands at the time of the call, so the expected
		// "@Head" also proves that AttachmentBone is set before the actor is placed.
		void SetAttachmentLocation(UObject* Mesh, AActor* Owner, AActor* Attachment) override
		{
			(void)Mesh;
			Placed.push_back(std::string(Owner->GetName()) + ":" + Attachment->GetName() + "@" + Attachment->AttachmentBone.ToText());
		}
		// Answers the position of the first bone of that name, or -1 when there is none or the
		// object is not a test mesh. With Root, Spine and Hand, Spine gives 1.
		INT FindBoneIndex(UObject* Instance, FName Bone) override
		{
			UBoneTestMesh* M = Of(Instance);
			for (INT i = 0; M && i < M->Bones.Num; i++)
				if (M->Bones[i] == Bone)
					return i;
			return -1;
		}
		TArray<FExtendedAttachment>* GetExtendedAttachments(UObject* Instance) override { return Of(Instance) ? &Of(Instance)->Attachments : nullptr; }
		// For a known bone this sets the origin alone and leaves the axes as the caller had them;
		// for an unknown one Out is untouched, so the unit frame expected for "Tail" has to come
		// from the caller.
		bool GetBoneCoords(UObject* Instance, FName Bone, FCoords& Out) override
		{
			if (FindBoneIndex(Instance, Bone) < 0)
				return false;
			Out.Origin = FVector(1.f, 2.f, 3.f);
			return true;
		}
	};

	struct ActorBones : public testing::Test
	{
		UPackage* Map = nullptr;
		FBoneTestMeshes Meshes;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Map = UObject::CreatePackage(nullptr, "BoneMap");
			// The link is a plain pointer to a fixture member, so TearDown has to clear it before
			// the fixture is destroyed.
			SetMeshLink(&Meshes);
		}
		void TearDown() override
		{
			SetMeshLink(nullptr);
			// The extended attachment test sets this global to 1; resetting it here keeps that
			// from reaching the tests that run after it.
			LoadersSealed = 0;
			StopPackageSystem();
		}
		AActor* NewActor(const TCHAR* Name) { return (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Map, FName(Name), 0); }
		UBoneTestMesh* NewMesh(const TCHAR* Name)
		{
			return (UBoneTestMesh*)UObject::ConstructObject(UBoneTestMesh::GetClassObject(), Map, FName(Name), 0);
		}
		// An empty package inside the map stands in for a material, since the tests need no more
		// than an object with a name to match.
		UObject* NewMaterial(const TCHAR* Name) { return UObject::CreatePackage(Map, Name); }
	};
}

TEST_F(ActorBones, BonesAndBranchExclusions)
{
	AActor* Owner = NewActor("Soldier");
	AActor* Rifle = NewActor("Rifle");
	EXPECT_FALSE(Owner->AttachToBone(Rifle, FName("Hand"))) << "no mesh";
	UBoneTestMesh* Mesh = NewMesh("Body");
	for (const TCHAR* Bone : {"Root", "Spine", "Hand"})
		Mesh->Bones.AddItem(FName(Bone));
	// UBoneTestMesh derives from UObject, not from UMesh, so the cast just fits the field's type
	// and no UMesh member may be read through it.
	Owner->Mesh = (UMesh*)Mesh;
	EXPECT_FALSE(Owner->AttachToBone(Rifle, FName("Tail"))) << "unknown bone";
	EXPECT_FALSE(Owner->AttachToBone(nullptr, FName("Hand")));
	EXPECT_TRUE(Owner->AttachToBone(Rifle, FName("Hand")));
	EXPECT_EQ(Rifle->AttachmentBone, FName("Hand"));
	EXPECT_TRUE(Owner->DetachFromBone(Rifle));
	EXPECT_EQ(Rifle->AttachmentBone, FName());

	Owner->SetSkeletalBranchExclusion(FName("Spine"));
	// The repeat must not add a second entry, and "Tail" has no bone index to store, so one entry
	// is left. It holds the index of Spine, 1, not its name.
	Owner->SetSkeletalBranchExclusion(FName("Spine"));
	Owner->SetSkeletalBranchExclusion(FName("Tail"));
	ASSERT_EQ(Owner->ExcludedBranches.Num, 1);
	EXPECT_EQ(Owner->ExcludedBranches[0], 1);
	Owner->UnsetSkeletalBranchExclusion(FName("Spine"));
	EXPECT_EQ(Owner->ExcludedBranches.Num, 0);

	// The 2 is the Y of the fixed origin that the test link gives for a known bone.
	EXPECT_EQ(Owner->GetBoneCoords(FName("Hand")).Origin.Y, 2.f);
	const FCoords Unit = Owner->GetBoneCoords(FName("Tail"));
	EXPECT_EQ(Unit.Origin.Y, 0.f);
	EXPECT_EQ(Unit.XAxis.X, 1.f);
	EXPECT_FALSE(Owner->IsAnimating(0)) << "only an animated mesh draw type animates";
}

TEST_F(ActorBones, ExtendedAttachmentsBySlotMeshAndGroup)
{
	UBoneTestMesh* Body = NewMesh("Body");
	Body->Extended = true;
	Body->Bones.AddItem(FName("Root"));
	Body->Bones.AddItem(FName("Head"));
	UObject* Cloth = NewMaterial("Cloth");
	UObject* Metal = NewMaterial("Metal");
	// Cloth sits in slots 0 and 2 on purpose, so the HostSkinSlot check below can tell the last
	// match from the first.
	for (UObject* M : {Cloth, Metal, Cloth})
		Body->Materials.AddItem(M);
	UBoneTestMesh* Helmet = NewMesh("HelmetMesh");
	Helmet->Materials.AddItem(Metal);
	// This mesh gets no materials and its record names the skin "None", which is why its
	// AttachedSkinSlot is expected to be -1.
	UBoneTestMesh* Pack = NewMesh("PackMesh");
	FExtendedAttachPoint HeadSlot;
	HeadSlot.PointName = FName("HeadSlot");
	HeadSlot.HostSkinName = FName("Cloth");
	HeadSlot.bAttachToBone = 1;
	HeadSlot.BoneName = FName("Head");
	HeadSlot.Rotation = FRotator(0, 100, 0);
	HeadSlot.Offset = FVector(0.f, 0.f, 8.f);
	// Sets neither a bone nor a rotation, while HeadSlot leaves out the scale; between them the
	// two slots cover the defaults.
	FExtendedAttachPoint BackSlot;
	BackSlot.PointName = FName("BackSlot");
	BackSlot.Scale = FVector(2.f, 2.f, 2.f);
	Body->Descriptors.AddItem(HeadSlot);
	Body->Descriptors.AddItem(BackSlot);
	// The first name is the key that attach calls ask for, and the last is the name of the mesh
	// object. LostRecord names a mesh that is not created in this test.
	FExtendedAttachMesh HelmetRecord = {FName("Helmet"), FName("Metal"), 0, FName("HelmetMesh")};
	FExtendedAttachMesh PackRecord = {FName("Pack"), FName("None"), 0, FName("PackMesh")};
	FExtendedAttachMesh LostRecord = {FName("Lost"), FName("None"), 0, FName("NoSuchMesh")};
	Body->Records.AddItem(HelmetRecord);
	Body->Records.AddItem(PackRecord);
	Body->Records.AddItem(LostRecord);

	AActor* Soldier = NewActor("Soldier");
	AActor* Other = NewActor("Other");
	AActor* Item = NewActor("Item");
	Soldier->Mesh = (UMesh*)Body;
	EXPECT_FALSE(Other->ExtendedAttachmentByName(Item, FName("Helmet"), FName("HeadSlot"))) << "not an extended mesh";
	EXPECT_FALSE(Soldier->ExtendedAttachmentByName(Item, FName("Helmet"), FName("NoSlot")));
	EXPECT_FALSE(Soldier->ExtendedAttachmentByName(Item, FName("Lost"), FName("HeadSlot"))) << "the mesh is nowhere";

	ASSERT_TRUE(Soldier->ExtendedAttachmentByName(Item, FName("Helmet"), FName("HeadSlot")));
	EXPECT_EQ(Item->Mesh, (UMesh*)Helmet);
	EXPECT_EQ(Item->RelativeLocation.Z, 8.f);
	// The test never moves Soldier, so the slot's offset of 8 shows up unchanged as both the
	// relative and the world height.
	EXPECT_EQ(Item->Location.Z, 8.f);
	EXPECT_EQ(Item->Rotation.Yaw, 100);
	EXPECT_EQ(Item->DrawScale3D.X, 1.f) << "a zero scale stands for 1";
	EXPECT_TRUE(Item->ActorFlags2 & AActor::bHidden);
	EXPECT_TRUE(Item->ActorFlags5 & AActor::bExtendedAttached);
	EXPECT_EQ(Item->AttachmentBone, FName("Head"));
	// Comparing the whole log also shows that the three refused attachments above placed nothing.
	EXPECT_EQ(Meshes.Placed, std::vector<std::string>{"Soldier:Item@Head"});
	ASSERT_EQ(Body->Attachments.Num, 1);
	EXPECT_EQ(Body->Attachments[0].AttachedActor, Item);
	EXPECT_EQ(Body->Attachments[0].HostSkinSlot, 2) << "the last material of the name";
	EXPECT_EQ(Body->Attachments[0].AttachedSkinSlot, 0);

	// Attached again elsewhere on the same owner: the old entry goes.
	ASSERT_TRUE(Soldier->ExtendedAttachmentByName(Item, FName("Pack"), FName("BackSlot")));
	ASSERT_EQ(Body->Attachments.Num, 1);
	EXPECT_EQ(Body->Attachments[0].MeshDef.MeshKey, FName("Pack"));
	EXPECT_EQ(Item->Mesh, (UMesh*)Pack);
	EXPECT_EQ(Item->DrawScale3D.X, 2.f);
	EXPECT_EQ(Item->AttachmentBone, FName()) << "a slot without a bone";
	EXPECT_EQ(Body->Attachments[0].AttachedSkinSlot, -1);

	EXPECT_TRUE(Soldier->ExtendedDetachment(Item));
	EXPECT_FALSE(Item->ActorFlags2 & AActor::bHidden);
	EXPECT_FALSE(Item->ActorFlags5 & AActor::bExtendedAttached);
	EXPECT_EQ(Body->Attachments.Num, 0);
	EXPECT_FALSE(Soldier->ExtendedDetachment(Item));

	// A group names one mesh per slot, matched without case.
	FExtendedAttachGroup Kit;
	Kit.GroupName = FString("Kit");
	// The names are mesh keys paired with slots by position: Helmet goes to HeadSlot, then Pack to
	// BackSlot. Lost is third, with no third slot and no mesh, yet the group call still returns
	// true.
	new (Kit.PointNames.AddNew()) FString("Helmet");
	new (Kit.PointNames.AddNew()) FString("Pack");
	new (Kit.PointNames.AddNew()) FString("Lost");
	Body->Groups.AddItem(Kit);
	EXPECT_FALSE(Soldier->ExtendedAttachmentNamedGroup(Item, FString("Nothing")));
	EXPECT_TRUE(Soldier->ExtendedAttachmentNamedGroup(Item, FString("KIT")));
	ASSERT_EQ(Body->Attachments.Num, 1) << "each slot replaces the attachment of the one before";
	EXPECT_EQ(Body->Attachments[0].PointDef.PointName, FName("BackSlot"));

	EXPECT_EQ(Soldier->GetExtendedAttachmentMesh(FName("Helmet")), Helmet);
	EXPECT_EQ(Soldier->GetExtendedAttachmentMesh(FName("Lost")), nullptr);
	// Asks for the missing mesh again with the loaders sealed; the answer must still be null.
	LoadersSealed = 1;
	EXPECT_EQ(Soldier->GetExtendedAttachmentMesh(FName("Lost")), nullptr);
}

TEST_F(ActorBones, RelativeRotationFollowsTheBase)
{
	AActor* Base = NewActor("Base");
	AActor* Rider = NewActor("Rider");
	// A full turn is 65536 units, so the base faces 45 degrees (8192) and the rider 135 (24576).
	// The relative yaw is 24576 - 8192 = 16384, a quarter turn.
	Base->Rotation = FRotator(0, 8192, 0);
	Rider->Rotation = FRotator(0, 24576, 0);
	Rider->UpdateRelativeRotation();
	EXPECT_EQ(Rider->RelativeRotation.Yaw, 0) << "no base";
	Rider->Base = Base;
	Rider->UpdateRelativeRotation();
	EXPECT_NEAR(Rider->RelativeRotation.Yaw, 16384, 1);
	EXPECT_NEAR(Rider->RelativeRotation.Pitch, 0, 1);
	// Zeroed first so that an update that wrongly ran would show up as a yaw near 16384.
	Rider->RelativeRotation = FRotator(0, 0, 0);
	Rider->AttachmentBone = FName("Hand");
	Rider->UpdateRelativeRotation();
	EXPECT_EQ(Rider->RelativeRotation.Yaw, 0) << "a bone keeps its own";
	// The bone is cleared again so that the world geometry flag is the one thing left that can
	// hold the update back.
	Rider->AttachmentBone = FName();
	Base->ActorFlags2 |= AActor::bWorldGeometry;
	Rider->UpdateRelativeRotation();
	EXPECT_EQ(Rider->RelativeRotation.Yaw, 0) << "world geometry is no base to follow";
}
