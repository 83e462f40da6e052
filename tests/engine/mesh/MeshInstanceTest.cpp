// The mesh instance hand-out: one instance per actor and mesh, replaced on
// a change of mesh or owner (at once, or at the end of an update it is
// inside), kept across owners for an extended instance, the mesh's own
// default instance without an owner; the base instance's neutral answers;
// and a ticking level that advances each actor's instance.
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/Level.h"
#include "engine/mesh/AnimSequence.h"
#include "engine/mesh/LodMesh.h"
#include "engine/mesh/MeshLink.h"
#include "engine/mesh/StaticMeshInstance.h"
#include "engine/render/ConstantMaterials.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
	// A stand-in for the instance classes to come: it records its
	// animation steps and may play an extended instance.
	class UStandInInstance : public ULodMeshInstance
	{
		DECLARE_CLASS(UStandInInstance, ULodMeshInstance, UObject)
	public:
		static std::vector<std::pair<UStandInInstance*, FLOAT>> Steps;
		static bool Extended;
		static INT Destroyed;
		UStandInInstance() {}
		~UStandInInstance() override { Destroyed++; }
		UBOOL IsExtendedSkeletalMeshInstance() override { return Extended; }
		UBOOL UpdateAnimation(FLOAT DeltaSeconds) override
		{
			Steps.push_back({this, DeltaSeconds});
			return 1;
		}
	};
	IMPLEMENT_CLASS(UStandInInstance, "EngineTest", "StandInInstance", 0x8)
	std::vector<std::pair<UStandInInstance*, FLOAT>> UStandInInstance::Steps;
	bool UStandInInstance::Extended = false;
	INT UStandInInstance::Destroyed = 0;

	// A LOD mesh that hands out stand-in instances.
	class UStandInMesh : public ULodMesh
	{
		DECLARE_CLASS(UStandInMesh, ULodMesh, UObject)
	public:
		UStandInMesh() {}
		UClass* GetInstanceClass() override { return UStandInInstance::GetClassObject(); }
	};
	IMPLEMENT_CLASS(UStandInMesh, "EngineTest", "StandInMesh", 0x40)

	struct MeshInstanceTest : public testing::Test
	{
		UPackage* Map = nullptr;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			UStandInInstance::Steps.clear();
			UStandInInstance::Extended = false;
			UStandInInstance::Destroyed = 0;
			Map = UObject::CreatePackage(nullptr, "InstanceMap");
		}
		void TearDown() override
		{
			UStandInInstance::Steps.clear();
			StopPackageSystem();
		}
		template<class T> T* Make(const TCHAR* Name = nullptr)
		{
			return (T*)UObject::ConstructObject(T::GetClassObject(), Map, Name ? FName(Name) : FName(), 0);
		}
		AActor* Actor(UMesh* Mesh)
		{
			AActor* A = Make<AActor>();
			A->Mesh = Mesh;
			return A;
		}
		// Whether Object is still a live object of the object system.
		static bool Alive(UObject* Object, INT Index)
		{
			return UObject::GetObjectAt(Index) == Object && !(Object->GetFlags() & OF_Destroyed);
		}
	};
}

// The status values that the instance hand-out and the update agree on.
TEST(MeshInstanceStatus, ValuesArePinned)
{
	EXPECT_EQ(UMeshInstance::STATUS_Updating, 1);
	EXPECT_EQ(UMeshInstance::STATUS_DeleteAfterUpdate, 2);
}

TEST_F(MeshInstanceTest, OneInstancePerActorAndMesh)
{
	UStandInMesh* Mesh = Make<UStandInMesh>("Body");
	AActor* A = Actor(Mesh);
	UMeshInstance* First = Mesh->GetInstance(A);
	ASSERT_NE(First, nullptr);
	EXPECT_EQ(First->GetClass(), UStandInInstance::GetClassObject());
	EXPECT_EQ(Mesh->GetInstance(A), First);
	EXPECT_EQ((UObject*)A->MeshInstance, (UObject*)First);
	EXPECT_EQ(First->GetMesh(), Mesh);
	EXPECT_EQ(First->GetActor(), A);
	EXPECT_EQ(First->GetOuter(), Mesh->GetOuter());
	EXPECT_EQ(First->GetFlags() & 0x84004u, 0x84004u);
	// Through the link the actor reaches, the same instance.
	EXPECT_EQ(MeshLink->GetInstance(Mesh, A), First);
	EXPECT_EQ(A->GetMeshInstance(), First);
}

// A change of the actor's mesh replaces its instance: destroyed at once,
// or, inside its update, marked to go when the update ends.
TEST_F(MeshInstanceTest, AChangeOfMeshReplacesTheInstance)
{
	for (INT Status : {0, UMeshInstance::STATUS_Updating})
	{
		SCOPED_TRACE(Status);
		UStandInMesh* Old = Make<UStandInMesh>();
		ULodMesh* New = Make<ULodMesh>();
		AActor* A = Actor(Old);
		UMeshInstance* Before = Old->GetInstance(A);
		Before->SetStatus(Status);
		const INT Destroyed = UStandInInstance::Destroyed;
		A->Mesh = New;
		UMeshInstance* After = New->GetInstance(A);
		ASSERT_NE(After, nullptr);
		EXPECT_EQ(After->GetClass(), ULodMeshInstance::GetClassObject());
		EXPECT_EQ(After->GetMesh(), New);
		EXPECT_EQ((UObject*)A->MeshInstance, (UObject*)After);
		EXPECT_EQ(UStandInInstance::Destroyed - Destroyed, Status ? 0 : 1);
		if (Status)
		{
			EXPECT_NE(After, Before);
			EXPECT_EQ(Before->GetStatus(), UMeshInstance::STATUS_DeleteAfterUpdate);
		}
	}
}

// An extended instance follows its mesh alone: a change of actor keeps it,
// a change of mesh does not. Any other instance follows both.
TEST_F(MeshInstanceTest, AnExtendedInstanceIsKeptOnAChangeOfActorAlone)
{
	for (bool Extended : {true, false})
	{
		SCOPED_TRACE(Extended);
		UStandInInstance::Extended = Extended;
		UStandInMesh* Mesh = Make<UStandInMesh>();
		AActor* A = Actor(Mesh);
		UMeshInstance* Instance = Mesh->GetInstance(A);
		AActor* Elsewhere = Make<AActor>();
		Instance->SetActor(Elsewhere);
		UMeshInstance* Again = Mesh->GetInstance(A);
		EXPECT_EQ(UStandInInstance::Destroyed, Extended ? 0 : 1);
		EXPECT_EQ(Again->GetActor(), Extended ? Elsewhere : A);
		if (Extended)
		{
			EXPECT_EQ(Again, Instance);
			UStandInMesh* Other = Make<UStandInMesh>();
			A->Mesh = Other;
			EXPECT_EQ(Other->GetInstance(A)->GetMesh(), Other);
			EXPECT_EQ(UStandInInstance::Destroyed, 1);
		}
		UStandInInstance::Destroyed = 0;
	}
}

TEST_F(MeshInstanceTest, WithoutAnOwnerTheMeshsDefaultInstance)
{
	UStandInMesh* Mesh = Make<UStandInMesh>();
	UMeshInstance* Default = Mesh->GetInstance(nullptr);
	ASSERT_NE(Default, nullptr);
	EXPECT_EQ(Mesh->DefaultInstance, Default);
	EXPECT_EQ(Mesh->GetInstance(nullptr), Default);
	EXPECT_EQ(Default->GetActor(), nullptr);
	// An owner being deleted shares it and keeps its own slot.
	AActor* Dying = Actor(Mesh);
	Dying->ActorFlags2 |= AActor::bDeleted;
	EXPECT_EQ(Mesh->GetInstance(Dying), Default);
	EXPECT_EQ(Dying->MeshInstance, nullptr);
	// A plain mesh names no instance class: plain instances.
	UMesh* Plain = Make<UMesh>();
	EXPECT_EQ(Plain->GetInstanceClass(), nullptr);
	EXPECT_EQ(Plain->GetInstance(nullptr)->GetClass(), UMeshInstance::GetClassObject());
}

// A static-mesh actor's slot holds its package's static-mesh instance: a
// mesh replaces it without calling or destroying it.
TEST_F(MeshInstanceTest, AnObjectOfAnotherKindInTheSlotIsReplacedUntouched)
{
	ULodMesh* Mesh = Make<ULodMesh>();
	auto* Static = Make<UStaticMeshInstance>("Lit");
	AActor* A = Actor(Mesh);
	A->MeshInstance = reinterpret_cast<UMeshInstance*>(Static);
	const INT Index = Static->Index;
	UMeshInstance* Instance = Mesh->GetInstance(A);
	ASSERT_NE(Instance, nullptr);
	EXPECT_NE((UObject*)Instance, (UObject*)Static);
	EXPECT_EQ((UObject*)A->MeshInstance, (UObject*)Instance);
	EXPECT_TRUE(Alive(Static, Index));
}

// Every query of a base instance answers its neutral value; checks, bounds
// and the collision box are the mesh's.
TEST_F(MeshInstanceTest, TheBaseInstanceAnswersNeutrally)
{
	UMesh* Mesh = Make<UMesh>();
	UMeshInstance* I = Mesh->GetInstance(nullptr);
	ASSERT_EQ(I->GetClass(), UMeshInstance::GetClassObject());
	FAnimSequenceRecord Seq;
	const FName Walk("Walk");
	const struct
	{
		const char* Query;
		double Got;
		double Want;
	} Cases[] = {
		{"GetActor", (double)(I->GetActor() != nullptr), 0},
		{"GetMesh", (double)(I->GetMesh() != nullptr), 0},
		{"GetStatus", (double)I->GetStatus(), 0},
		{"UpdateAnimation", (double)I->UpdateAnimation(0.1f), 0},
		{"PlayAnim", (double)I->PlayAnim(0, Walk, 1, 0, 1.f, 0.1f), 0},
		{"CountSequences", (double)I->CountSequences(), 0},
		{"GetSequenceByIndex", (double)(I->GetSequenceByIndex(0) != nullptr), 0},
		{"HasAnim", (double)(I->HasAnim(Walk) != nullptr), 0},
		{"GetSequenceName", (double)(I->GetSequenceName(&Seq) != FName()), 0},
		{"GetSequenceGroup", (double)(I->GetSequenceGroup(&Seq) != FName()), 0},
		{"IsSequenceInGroup", (double)I->IsSequenceInGroup(&Seq, Walk), 0},
		{"GetSequenceFrameCount", (double)I->GetSequenceFrameCount(&Seq), 0},
		{"GetSequenceRate", (double)I->GetSequenceRate(&Seq), 15},
		{"GetNotifyCount", (double)I->GetNotifyCount(&Seq), 0},
		{"GetNotifyTime", (double)I->GetNotifyTime(&Seq, 0), 0},
		{"GetNotifyText is empty", (double)std::strlen(I->GetNotifyText(&Seq, 0)), 0},
		{"GetNotifyObject", (double)(I->GetNotifyObject(&Seq, 0) != nullptr), 0},
		{"IsAnimating", (double)I->IsAnimating(0), 0},
		{"StopAnimating", (double)I->StopAnimating(), 0},
		{"FreezeAnimAt", (double)I->FreezeAnimAt(0, 1.f), 0},
		{"IsTweening", (double)I->IsTweening(0), 0},
		{"IsAnimLooping", (double)I->IsAnimLooping(0), 0},
		{"IsAnimPastEnd", (double)I->IsAnimPastEnd(0), 0},
		{"StopLooping", (double)I->StopLooping(0), 0},
		{"GetChannelSequence", (double)(I->GetChannelSequence(0) != FName()), 0},
		{"GetChannelRate", (double)I->GetChannelRate(0), 0},
		{"GetChannelFrame", (double)I->GetChannelFrame(0), 0},
		{"GetFirstSequence", (double)(I->GetFirstSequence() != FName()), 0},
		{"GetNextSequence", (double)(I->GetNextSequence(Walk) != FName()), 0},
		{"SetAnimSequenceAt", (double)I->SetAnimSequenceAt(Walk, 0, 0.5f, 0.f), 0},
		{"GetMaterial", (double)(I->GetMaterial(0, nullptr) != nullptr), 0},
		{"UpdatePose", (double)I->UpdatePose(nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr), 0},
		{"GetMeshToWorld is the identity", (double)(I->GetMeshToWorld() == IdentityMatrix), 1},
	};
	for (const auto& C : Cases)
		EXPECT_EQ(C.Got, C.Want) << C.Query;
	// The setters of the base keep nothing.
	AActor* A = Make<AActor>();
	I->SetActor(A);
	I->SetMesh(Mesh);
	I->SetStatus(1);
	EXPECT_EQ(I->GetActor(), nullptr);
	EXPECT_EQ(I->GetStatus(), 0);

	// Checks and bounds: a primitive of its own box stands in for the mesh.
	Mesh->BoundingBox = FBox(FVector(-1.f, -2.f, -3.f), FVector(4.f, 5.f, 6.f));
	Mesh->BoundingSphere = FSphere(FVector(1.f, 1.f, 1.f), 9.f);
	auto* Lod = Make<ULodMesh>();
	Lod->BoundingBox = Mesh->BoundingBox;
	Lod->BoundingSphere = Mesh->BoundingSphere;
	UMeshInstance* L = Lod->GetInstance(nullptr);
	EXPECT_EQ(L->GetRenderBoundingBox(nullptr).Max.Y, 5.f);
	EXPECT_EQ(L->GetRenderBoundingSphere(nullptr).W, 9.f);
	EXPECT_EQ(L->GetMeshCollisionBox(nullptr).Min.Z, -3.f);
	A->CollisionRadius = 10.f;
	A->CollisionHeight = 20.f;
	A->Location = FVector(100.f, 0.f, 0.f);
	EXPECT_EQ(L->GetMeshCollisionBox(A).Max.X, Lod->GetCollisionBoundingBox(A).Max.X);
	FCheckResult Hit, MeshHit;
	EXPECT_EQ(L->LineCheck(Hit, A, FVector(100.f, 0.f, -100.f), FVector(100.f, 0.f, 100.f), FVector(), 0, 0),
		Lod->LineCheck(MeshHit, A, FVector(100.f, 0.f, -100.f), FVector(100.f, 0.f, 100.f), FVector(), 0, 0));
	EXPECT_EQ(L->PointCheck(Hit, A, FVector(100.f, 0.f, 0.f), FVector(), 0), 0);
	EXPECT_EQ(L->PointCheck(Hit, A, FVector(300.f, 0.f, 0.f), FVector(), 0), 1);
}

// The LOD mesh's registration: one instance class object, the LOD bit, the
// link's view of flags and materials; an empty material list still gives
// LOD instances.
TEST_F(MeshInstanceTest, LodMeshesNameTheirInstanceClass)
{
	auto* Lod = Make<ULodMesh>();
	UClass* First = Lod->GetInstanceClass();
	EXPECT_EQ(First, ULodMeshInstance::GetClassObject());
	EXPECT_EQ(Lod->GetInstanceClass(), First);
	EXPECT_EQ(Lod->MeshFlags & 3u, UMesh::MESH_Lod);
	EXPECT_EQ(ULodMesh::GetClassObject()->ClassFlags & 0x40u, 0x40u);
	EXPECT_EQ(ULodMeshInstance::GetClassObject()->ClassFlags & 0x8u, 0x8u);
	EXPECT_EQ(MeshLink->GetLodMeshClass(), ULodMesh::GetClassObject());
	EXPECT_FALSE(MeshLink->IsSkeletalMesh(Lod));
	Lod->MeshFlags |= UMesh::MESH_Skeletal;
	EXPECT_TRUE(MeshLink->IsSkeletalMesh(Lod));
	EXPECT_EQ(MeshLink->GetMeshFlags(Lod), 3u);
	EXPECT_EQ(MeshLink->GetMaterialCount(Lod), 0);
	EXPECT_EQ(Lod->GetInstance(Make<AActor>())->GetClass(), ULodMeshInstance::GetClassObject());
	auto* Material = (UObject*)UObject::ConstructObject(UConstantColor::GetClassObject(), Map, FName("Skin"), 0);
	Lod->MaterialList.AddItem((UMaterial*)Material);
	EXPECT_EQ(MeshLink->GetMaterialCount(Lod), 1);
	EXPECT_EQ(MeshLink->GetMaterial(Lod, 0), Material);
	EXPECT_EQ(MeshLink->GetMaterial(Lod, 1), nullptr);
}

// Reference walks see the default instance; package files never hold it.
TEST_F(MeshInstanceTest, OnlyInMemoryArchivesSeeTheDefaultInstance)
{
	struct FRefs : public FArchive
	{
		std::vector<UObject*> Seen;
		FArchive& SerializeObjectRef(UObject*& Object) override
		{
			Seen.push_back(Object);
			return *this;
		}
	};
	UStandInMesh* Mesh = Make<UStandInMesh>();
	UMeshInstance* Default = Mesh->GetInstance(nullptr);
	for (bool Persistent : {false, true})
	{
		FRefs Walk;
		Walk.IsPersistent = Persistent;
		Mesh->Serialize(Walk);
		const bool Found = std::find(Walk.Seen.begin(), Walk.Seen.end(), (UObject*)Default) != Walk.Seen.end();
		EXPECT_EQ(Found, !Persistent);
	}
}

// In a ticking level, an actor with a mesh advances its instance once a
// tick by the tick's step; an actor without one gets no instance.
TEST_F(MeshInstanceTest, ATickingLevelAdvancesEachActorsInstance)
{
	ScriptingEnabled = 1;
	auto* Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
	auto* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
	Info->Level = Info;
	Info->OwningLevel = Level;
	Info->TimeDilation = 1.f;
	Info->LevelFlags |= ALevelInfo::bBegunPlay;
	Level->Actors.AddItem(Info);
	Level->FirstDynamicActor = 1;
	UStandInMesh* Mesh = Make<UStandInMesh>("Body");
	AActor* Drawn = Actor(Mesh);
	AActor* Bare = Make<AActor>();
	for (AActor* A : {Drawn, Bare})
	{
		A->Level = Info;
		A->OwningLevel = Level;
		A->Role = AActor::ROLE_Authority;
		Level->Actors.AddItem(A);
	}
	const FLOAT Steps[] = {0.125f, 0.0625f, 0.1875f};
	for (FLOAT Step : Steps)
		Level->Tick(2, Step);
	ScriptingEnabled = 0;
	ASSERT_EQ(UStandInInstance::Steps.size(), 3u);
	for (size_t i = 0; i < 3; i++)
	{
		EXPECT_EQ((UObject*)UStandInInstance::Steps[i].first, (UObject*)Drawn->MeshInstance);
		EXPECT_EQ(UStandInInstance::Steps[i].second, Steps[i]);
	}
	EXPECT_EQ(Bare->MeshInstance, nullptr);
}
