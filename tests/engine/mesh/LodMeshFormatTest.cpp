// The LOD mesh's stored form: hand-written legacy meshes of each version
// read exactly the items their version has, keep the materials, placement
// and pairs, and save as the current layout; damaged counts are refused
// before anything is allocated; a mesh comes back whole through a package.
#include "core/object/ObjectLoading.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/mesh/LodMesh.h"
#include "engine/render/ConstantMaterials.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/mesh/StaticMeshBytes.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	using TinyMesh::FBytes;
	using TinyMesh::FXYZ;

	constexpr FXYZ LodScale{1.5f, 2.5f, 3.5f}, LodOffset{-4.f, 5.f, -6.f};
	constexpr INT LodRotation[3] = {100, -200, 300};
	constexpr INT Pairs[2][2] = {{7, 8}, {9, -10}};

	// Which counts of a legacy mesh a case makes larger than the file.
	enum ELodDamage
	{
		LD_None,
		LD_Words,      // the 32-bit array
		LD_OldRecords, // the 38-byte records (version 1)
		LD_Materials,
		LD_Records10,
		LD_Pairs,
	};

	struct LodMeshFormTest : public testing::Test
	{
		UPackage* Map = nullptr;
		FIndexTables Tables;
		UMaterial* Skin = nullptr;
		UMaterial* Face = nullptr;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Map = UObject::CreatePackage(nullptr, "LodMap");
			Skin = (UMaterial*)UObject::ConstructObject(UConstantColor::GetClassObject(), Map, FName("Skin"), 0);
			Face = (UMaterial*)UObject::ConstructObject(UConstantColor::GetClassObject(), Map, FName("Face"), 0);
		}
		void TearDown() override
		{
			Tables.Names.Empty();
			Tables.Objects.Empty();
			StopPackageSystem();
		}

		// The mesh part: no tagged properties, a box and a sphere.
		void MeshPart(FBytes& B)
		{
			B.Name(nullptr);
			B.Vector({-1.f, -2.f, -3.f});
			B.Vector({1.f, 2.f, 3.f});
			B.Byte(1);
			for (FLOAT S : {0.f, 0.f, 0.f, 4.f})
				B.Float(S);
		}
		void Placement(FBytes& B)
		{
			B.Vector(LodScale);
			B.Vector(LodOffset);
			for (INT R : LodRotation)
				B.Int(R);
		}
		void PairList(FBytes& B, INT Count)
		{
			B.Index(Count);
			for (INT i = 0; i < 2; i++)
				for (INT v : Pairs[i])
					B.Int(v);
		}
		// A legacy mesh of Version laid out by hand; every discarded item
		// holds values unlike zero, so that one read too many or too few
		// misplaces what the mesh keeps.
		TArray<BYTE> Legacy(INT Version, ELodDamage Damage = LD_None)
		{
			const INT Huge = 100000;
			FBytes B(Tables, 24);
			MeshPart(B);
			B.Int(Version);
			B.Int(0x11111111);
			B.Index(Damage == LD_Words ? Huge : 2);
			B.Int(0x22222222);
			B.Int(0x33333333);
			if (Version < 2)
			{
				B.Index(Damage == LD_OldRecords ? Huge : 1);
				for (INT i = 0; i < 3; i++)
					B.Word((_WORD)(0x4400 + i));
				for (INT i = 0; i < 8; i++)
					B.Int(0x44440000 + i);
			}
			B.Index(Damage == LD_Materials ? Huge : 3);
			B.Object(Skin);
			B.Object(nullptr);
			B.Object(Face);
			Placement(B);
			if (Version < 2)
			{
				B.Index(3);
				for (_WORD W : {1, 2, 3})
					B.Word(W);
			}
			B.Index(2);
			B.Word(0x5555);
			B.Word(0x5556);
			B.Index(1);
			for (_WORD W : {6, 7, 8, 9})
				B.Word(W);
			B.Index(1);
			B.Word(0x5757);
			B.Index(Damage == LD_Records10 ? Huge : 2);
			for (INT i = 0; i < 2; i++)
			{
				B.Word((_WORD)(0x6600 + i));
				B.Int(0x66666666);
				B.Int(0x67676767);
			}
			PairList(B, Damage == LD_Pairs ? Huge : 2);
			for (INT i = 0; i < 6; i++)
				B.Int(0x77770000 + i);
			if (Version >= 3)
			{
				B.Int(0x78787878);
				B.Object(Skin);
				for (INT i = 0; i < 9; i++)
					B.Float(0.5f * i);
				for (BYTE b : {1, 2, 3, 4})
					B.Byte(b);
				for (INT i = 0; i < 3; i++)
					B.Int(0x79790000 + i);
			}
			if (Version >= 4)
				B.Int(0x7A7A7A7A);
			return B.Out;
		}
		// What the current layout of the kept values is.
		TArray<BYTE> Current()
		{
			FBytes B(Tables, 24);
			MeshPart(B);
			B.Int(5);
			Placement(B);
			B.Index(3);
			B.Object(Skin);
			B.Object(nullptr);
			B.Object(Face);
			PairList(B, 2);
			return B.Out;
		}
		struct FRead
		{
			ULodMesh* Mesh;
			bool Error;
			INT Left;
		};
		FRead Read(const TArray<BYTE>& Bytes)
		{
			auto* Mesh = (ULodMesh*)UObject::ConstructObject(ULodMesh::GetClassObject(), Map, FName(), 0);
			FIndexedReader Reader(Bytes, Tables);
			Mesh->Serialize(Reader);
			return {Mesh, Reader.IsError != 0, Bytes.Num - Reader.Tell()};
		}
		void ExpectKept(const ULodMesh* M)
		{
			EXPECT_EQ(M->LodVersion, 5);
			EXPECT_EQ(M->Scale.X, LodScale.X);
			EXPECT_EQ(M->Scale.Z, LodScale.Z);
			EXPECT_EQ(M->Offset.Y, LodOffset.Y);
			EXPECT_EQ(M->Rotation.Pitch, LodRotation[0]);
			EXPECT_EQ(M->Rotation.Roll, LodRotation[2]);
			ASSERT_EQ(M->MaterialList.Num, 3);
			EXPECT_EQ(M->MaterialList[0], Skin);
			EXPECT_EQ(M->MaterialList[1], nullptr) << "a null reference keeps its slot";
			EXPECT_EQ(M->MaterialList[2], Face);
			ASSERT_EQ(M->PairList.Num, 2);
			EXPECT_EQ(M->PairList[1].First, Pairs[1][0]);
			EXPECT_EQ(M->PairList[1].Second, Pairs[1][1]);
			EXPECT_EQ(M->BoundingSphere.W, 4.f);
		}
	};
}

// Versions below 2, 2, 3 and 4 each read exactly their optional items and
// save as version 5 followed by the kept values alone.
TEST_F(LodMeshFormTest, LegacyVersionsReadTheirItemsAndSaveAsTheCurrentLayout)
{
	const TArray<BYTE> Want = Current();
	for (INT Version : {0, 1, 2, 3, 4})
	{
		SCOPED_TRACE(Version);
		const FRead R = Read(Legacy(Version));
		EXPECT_FALSE(R.Error);
		EXPECT_EQ(R.Left, 0);
		ExpectKept(R.Mesh);
		TArray<BYTE> Saved;
		FIndexedWriter Writer(Saved, Tables);
		R.Mesh->LodVersion = Version;
		R.Mesh->Serialize(Writer);
		EXPECT_EQ(R.Mesh->LodVersion, 5);
		ASSERT_EQ(Saved.Num, Want.Num);
		EXPECT_EQ(std::string((const char*)Saved.GetData(), Saved.Num), std::string((const char*)Want.GetData(), Want.Num));
	}
	// The current layout reads back as it was written, from any version
	// of 5 on.
	const FRead Back = Read(Current());
	EXPECT_FALSE(Back.Error);
	EXPECT_EQ(Back.Left, 0);
	ExpectKept(Back.Mesh);
}

// A count larger than the rest of the file, nested or not, is refused
// before anything is allocated and leaves the mesh's lists empty.
TEST_F(LodMeshFormTest, DamagedCountsAreRefusedAndLeaveTheMeshEmpty)
{
	const struct
	{
		const char* Case;
		INT Version;
		ELodDamage Damage;
	} Cases[] = {
		{"discarded words", 4, LD_Words},
		{"the oldest records", 1, LD_OldRecords},
		{"materials", 3, LD_Materials},
		{"10-byte records", 2, LD_Records10},
		{"pairs", 4, LD_Pairs},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Case);
		const FRead R = Read(Legacy(C.Version, C.Damage));
		EXPECT_TRUE(R.Error);
		EXPECT_EQ(R.Mesh->MaterialList.Num, 0);
		EXPECT_EQ(R.Mesh->MaterialList.Max, 0);
		EXPECT_EQ(R.Mesh->PairList.Num, 0);
		EXPECT_EQ(R.Mesh->LodVersion, 5);
	}
	// A current-layout pair count past the end.
	TArray<BYTE> Cut = Current();
	Cut.Remove(Cut.Num - 8, 8);
	const FRead R = Read(Cut);
	EXPECT_TRUE(R.Error);
	EXPECT_EQ(R.Mesh->PairList.Num, 0);
	EXPECT_EQ(R.Mesh->MaterialList.Num, 0);
}

// Saved in a map package and loaded by the engine; an empty material list
// still hands out LOD instances.
TEST_F(LodMeshFormTest, AMeshComesBackThroughAPackage)
{
	auto* Mesh = (ULodMesh*)UObject::ConstructObject(ULodMesh::GetClassObject(), Map, FName("Body"), OF_Importable);
	Mesh->Scale = FVector(LodScale.X, LodScale.Y, LodScale.Z);
	Mesh->Rotation = FRotator(LodRotation[0], LodRotation[1], LodRotation[2]);
	Mesh->MaterialList.AddItem(Skin);
	FLodMeshPair P;
	P.First = 3;
	P.Second = 4;
	Mesh->PairList.AddItem(P);
	auto* Bare = (ULodMesh*)UObject::ConstructObject(ULodMesh::GetClassObject(), Map, FName("Bare"), OF_Importable);
	(void)Bare;
	const std::string File = SavePackageToFile(Map, "LodMap.jexmap");
	ASSERT_FALSE(File.empty());

	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	PackageFiles().SetFile("LodMap.jexmap", File);
	UObject::BeginLoad();
	UObject* Loaded = UObject::LoadPackage(nullptr, "LodMap.jexmap", 0);
	UObject::EndLoad();
	ASSERT_NE(Loaded, nullptr);
	auto* Back = FindObject<ULodMesh>(Loaded, "Body");
	ASSERT_NE(Back, nullptr);
	EXPECT_EQ(Back->LodVersion, 5);
	EXPECT_EQ(Back->Scale.Y, LodScale.Y);
	EXPECT_EQ(Back->Rotation.Yaw, LodRotation[1]);
	ASSERT_EQ(Back->MaterialList.Num, 1);
	EXPECT_EQ(Back->MaterialList[0], FindObject<UMaterial>(Loaded, "Skin"));
	ASSERT_EQ(Back->PairList.Num, 1);
	EXPECT_EQ(Back->PairList[0].Second, 4);
	EXPECT_EQ(Back->MeshFlags & 3u, UMesh::MESH_Lod);
	auto* BareBack = FindObject<ULodMesh>(Loaded, "Bare");
	ASSERT_NE(BareBack, nullptr);
	EXPECT_EQ(BareBack->MaterialList.Num, 0);
	auto* Owner = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Loaded, FName(), 0);
	Owner->Mesh = BareBack;
	UMeshInstance* Instance = BareBack->GetInstance(Owner);
	ASSERT_NE(Instance, nullptr);
	EXPECT_EQ(Instance->GetClass(), ULodMeshInstance::GetClassObject());
	EXPECT_EQ(Instance->GetOuter(), Loaded);
}
