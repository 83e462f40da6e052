// Bone-attached collision of a skeletal mesh: line and point checks of the
// point pairs' primitives with the owner placed on their bones, the
// cylinder fallbacks, the infantry and bone-shape boxes and the cylinder
// switch.
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/CheckResult.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "engine/pawn/Pawn.h"
#include "engine/render/ConstantMaterials.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <vector>

// A bone primitive that reports what the test tells it, and notes where
// the owner stood when it was asked.
class UBoneTestShape : public UPrimitive
{
	DECLARE_CLASS(UBoneTestShape, UPrimitive, UObject)
public:
	UBoneTestShape() {}
	FLOAT HitTime = 1.f;
	bool Touched = false;
	INT Tag = 0;
	std::vector<FVector> OwnerPlaces;
	std::vector<FVector> OwnerPivots;
	UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector&, const FVector&, const FVector&, DWORD, DWORD) override
	{
		OwnerPlaces.push_back(Owner->Location);
		OwnerPivots.push_back(Owner->PrePivot);
		EXPECT_EQ(Result.Item, -1) << "a cleared record";
		if (HitTime >= 1.f)
			return 1;
		Result.Time = HitTime;
		Result.Item = Tag;
		Result.Primitive = this;
		return 0;
	}
	UBOOL PointCheck(FCheckResult& Result, AActor* Owner, const FVector&, const FVector&, DWORD) override
	{
		OwnerPlaces.push_back(Owner->Location);
		OwnerPivots.push_back(Owner->PrePivot);
		if (!Touched)
			return 1;
		Result.Item = Tag;
		Result.Time = 0.f;
		return 0;
	}
};
IMPLEMENT_CLASS(UBoneTestShape, "EngineTest", "BoneTestShape", 0)

// A pawn of an infantry class.
class AInfantryTestPawn : public APawn
{
	DECLARE_CLASS(AInfantryTestPawn, APawn, UObject)
public:
	AInfantryTestPawn() {}
	UBOOL IsInfantryPawn() override { return 1; }
};
IMPLEMENT_CLASS(AInfantryTestPawn, "EngineTest", "InfantryTestPawn", 0)

namespace
{
	struct SkeletalCollisionTest : public testing::Test
	{
		UPackage* Pack = nullptr;
		USkeletalMesh* Mesh = nullptr;
		AActor* Owner = nullptr;
		USkeletalMeshInstance* I = nullptr;
		UBoneTestShape* Shapes[3] = {};
		UMaterial* First = nullptr;
		INT Made = 0;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pack = UObject::CreatePackage(nullptr, "BoneCollision");
			Mesh = BuildSkeletalMesh(Pack, "Arm", 3, 1, 8);
			Mesh->DefaultAnim = nullptr;
			Mesh->LinkedObjects.Empty();
			for (INT i = 0; i < 3; i++)
			{
				Shapes[i] = New<UBoneTestShape>();
				Shapes[i]->Tag = 10 + i;
				Mesh->LinkedObjects.AddItem(Shapes[i]);
				Mesh->BonePointPairs[i].GroupName = FName(i == 1 ? "Arm" : "Body", FNAME_Add);
			}
			First = New<UConstantColor>();
			Mesh->MaterialList.Empty();
			Mesh->MaterialList.AddItem(First);
			Owner = MeshActor<AActor>();
			I = Cast<USkeletalMeshInstance>(Mesh->GetInstance(Owner));
			ASSERT_NE(I, nullptr);
		}
		void TearDown() override
		{
			for (UBoneTestShape* S : Shapes)
			{
				std::vector<FVector>().swap(S->OwnerPlaces);
				std::vector<FVector>().swap(S->OwnerPivots);
			}
			StopPackageSystem();
		}
		template<class T> T* New()
		{
			const FString Name = FString::Printf("Thing%d", Made++);
			return (T*)UObject::ConstructObject(T::GetClassObject(), Pack, FName(*Name, FNAME_Add), 0);
		}
		template<class T> T* MeshActor()
		{
			T* A = New<T>();
			A->Mesh = Mesh;
			A->DrawType = 2;
			A->DrawScale = 1.f;
			A->DrawScale3D = FVector(1.f, 1.f, 1.f);
			A->Location = FVector(100.f, 0.f, 0.f);
			A->PrePivot = FVector(0.f, 0.f, 7.f);
			A->CollisionRadius = 10.f;
			A->CollisionHeight = 20.f;
			return A;
		}
		size_t Asked() const { return Shapes[0]->OwnerPlaces.size() + Shapes[1]->OwnerPlaces.size() + Shapes[2]->OwnerPlaces.size(); }
	};
}

// The line check: which switch sends it to the bones, the nearest of the
// primitives' hits with its pair's group and the mesh's first material,
// lists of different lengths, and entries that are not primitives.
TEST_F(SkeletalCollisionTest, LineChecksTestTheBonePrimitivesAndReportTheNearest)
{
	struct FCase
	{
		const char* Name;
		DWORD TraceFlags;
		bool OwnerFlag;
		INT LinkedCount; // entries kept (3: all)
		bool NullSecond; // a null in place of the second primitive
		bool ToBones;
		UBOOL Clear;
		INT Item;
		const char* Group;
	};
	const FCase Cases[] = {
		{"no trace flag, no owner flag: the cylinder", 0, false, 3, false, false, 1, -1, nullptr},
		{"trace flag 0x10000", TRACE_CallerOption, false, 3, false, true, 0, 11, "Arm"},
		{"the owner's bone-line-check flag", 0, true, 3, false, true, 0, 11, "Arm"},
		{"a null entry is left out", TRACE_CallerOption, false, 3, true, true, 0, 10, "Body"},
		{"lists of different lengths hit nothing", TRACE_CallerOption, false, 2, false, true, 1, -1, nullptr},
	};
	const FLOAT Times[3] = {0.6f, 0.3f, 0.8f};
	for (const FCase& C : Cases)
	{
		Mesh->LinkedObjects.Empty();
		for (UBoneTestShape* S : Shapes)
			S->OwnerPlaces.clear();
		for (INT i = 0; i < C.LinkedCount; i++)
		{
			Shapes[i]->HitTime = Times[i];
			Mesh->LinkedObjects.AddItem(C.NullSecond && i == 1 ? nullptr : Shapes[i]);
		}
		Owner->ActorFlags5 = C.OwnerFlag ? AActor::bLineCheckBones : 0;
		// A line far from the owner's cylinder.
		FCheckResult Hit;
		const UBOOL Clear = Mesh->LineCheck(Hit, Owner, FVector(0.f, 500.f, 0.f), FVector(0.f, 400.f, 0.f), FVector(0.f, 0.f, 0.f), 0, C.TraceFlags);
		EXPECT_EQ(Clear, C.Clear) << C.Name;
		EXPECT_EQ(Asked() > 0, C.ToBones && C.LinkedCount == 3) << C.Name;
		EXPECT_EQ(Owner->Location, FVector(100.f, 0.f, 0.f)) << C.Name;
		EXPECT_EQ(Owner->PrePivot, FVector(0.f, 0.f, 7.f)) << C.Name;
		if (C.Group)
		{
			EXPECT_EQ(Hit.Item, C.Item) << C.Name;
			EXPECT_EQ(Hit.ExtraCode, (INT)GetTypeHash(FName(C.Group))) << C.Name;
			EXPECT_EQ(Hit.Material, First) << C.Name;
		}
		else if (C.ToBones)
		{
			EXPECT_EQ(Hit.Time, 1.f) << C.Name;
		}
	}
	// During the test the owner stood on the pair's bone without its pivot.
	Mesh->LinkedObjects.Empty();
	for (UBoneTestShape* S : Shapes)
		Mesh->LinkedObjects.AddItem(S);
	FCheckResult Hit;
	Mesh->LineCheck(Hit, Owner, FVector(0.f, 500.f, 0.f), FVector(0.f, 400.f, 0.f), FVector(0.f, 0.f, 0.f), 0, TRACE_CallerOption);
	const FCoords Bone = I->GetBoneCoords(I->FindBoneIndex(Mesh->BonePointPairs[2].BoneName));
	ASSERT_FALSE(Shapes[2]->OwnerPlaces.empty());
	EXPECT_EQ(Shapes[2]->OwnerPlaces.back(), Bone.Origin);
	EXPECT_EQ(Shapes[2]->OwnerPivots.back(), FVector(0.f, 0.f, 0.f));
}

// The point check needs the instance's bone-collision switch and stops at
// the first primitive touched, not the nearest.
TEST_F(SkeletalCollisionTest, PointChecksStopAtTheFirstTouch)
{
	Shapes[1]->Touched = Shapes[2]->Touched = true;
	FCheckResult Hit;
	I->bBoneCollision = 0;
	Mesh->PointCheck(Hit, Owner, FVector(0.f, 400.f, 0.f), FVector(1.f, 1.f, 1.f), 0);
	EXPECT_EQ(Asked(), 0u) << "without the switch: the cylinder";

	I->bBoneCollision = 1;
	EXPECT_EQ(Mesh->PointCheck(Hit, Owner, FVector(0.f, 400.f, 0.f), FVector(1.f, 1.f, 1.f), 0), 0);
	EXPECT_EQ(Hit.Item, 11);
	EXPECT_TRUE(Shapes[2]->OwnerPlaces.empty());
	EXPECT_EQ(Owner->Location, FVector(100.f, 0.f, 0.f));

	Mesh->LinkedObjects.Remove(2);
	EXPECT_EQ(Mesh->PointCheck(Hit, Owner, FVector(0.f, 400.f, 0.f), FVector(1.f, 1.f, 1.f), 0), 1);
}

// An infantry pawn has its fixed box; an owner with the bone-collision
// switch has the bone shapes' box, empty without the mesh's bone-box flag;
// bone shapes or the pushing physics modes turn the cylinder off.
TEST_F(SkeletalCollisionTest, BoxesAndTheCylinderSwitch)
{
	AInfantryTestPawn* Pawn = MeshActor<AInfantryTestPawn>();
	Pawn->ActorFlags1 |= AActor::bIsPawn;
	const FBox Infantry = Mesh->GetCollisionBoundingBox(Pawn);
	EXPECT_TRUE(Infantry.IsValid);
	EXPECT_EQ(Infantry.Min, FVector(44.f, -56.f, -120.f));
	EXPECT_EQ(Infantry.Max, FVector(156.f, 56.f, 120.f));

	I->bBoneCollision = 1;
	Mesh->MeshFlags &= ~UMesh::MESH_BoneBox;
	EXPECT_FALSE(Mesh->GetCollisionBoundingBox(Owner).IsValid) << "no bone-box flag: no shapes";
	Mesh->MeshFlags |= UMesh::MESH_BoneBox;
	for (UBoneTestShape* S : Shapes)
		S->BoundingBox = FBox(FVector(-1.f, -1.f, -1.f), FVector(1.f, 1.f, 1.f));
	const FBox Bones = Mesh->GetCollisionBoundingBox(Owner);
	ASSERT_TRUE(Bones.IsValid);
	for (INT i = 0; i < Mesh->BoneSpheres.Num; i++)
	{
		const FBoneSphere& S = Mesh->BoneSpheres[i];
		const FVector C = S.Center.TransformPointBy(I->GetBoneCoords(I->FindBoneIndex(S.BoneName)).Inverse());
		EXPECT_LE(Bones.Min.Z, C.Z - S.Radius + 1e-3f) << i;
		EXPECT_GE(Bones.Max.Z, C.Z + S.Radius - 1e-3f) << i;
	}

	struct FCase
	{
		BYTE Physics;
		bool Shapes;
		UBOOL Cylinder;
	};
	const FCase Cases[] = {{0, true, 0}, {0, false, 1}, {14, false, 0}, {15, false, 1}, {16, false, 0}};
	for (const FCase& C : Cases)
	{
		USkeletalMesh* M = BuildSkeletalMesh(Pack, *FString::Printf("Plain%d", Made++), 2, 1, 8);
		if (!C.Shapes)
		{
			M->BoneSpheres.Empty();
			M->BonePointPairs.Empty();
		}
		Owner->Physics = C.Physics;
		EXPECT_EQ(M->UseCylinderCollision(Owner), C.Cylinder) << (INT)C.Physics << " " << C.Shapes;
	}
}
