// Mesh proxies: their stored sizes, the triangle meshes that only packages
// from version 128 hold, loading over shapes already there, damaged nested
// counts, and a proxy through a map package.
#include "core/object/ObjectLoading.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/mesh/MeshProxy.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/mesh/StaticMeshBytes.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	struct MeshProxyTest : public testing::Test
	{
		UPackage* Map = nullptr;
		FIndexTables Tables;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Map = UObject::CreatePackage(nullptr, "ProxyMap");
		}
		void TearDown() override
		{
			Tables.Names.Empty();
			Tables.Objects.Empty();
			StopPackageSystem();
		}
		UHkMeshProxy* Make(const TCHAR* Name = nullptr)
		{
			return (UHkMeshProxy*)UObject::ConstructObject(UHkMeshProxy::GetClassObject(), Map, Name ? FName(Name) : FName(), OF_Importable);
		}
		TArray<BYTE> Stored(UHkMeshProxy* P, INT Ver)
		{
			TArray<BYTE> Bytes;
			FIndexedWriter Writer(Bytes, Tables);
			Writer.Ver = Ver;
			P->Serialize(Writer);
			return Bytes;
		}
		bool Load(UHkMeshProxy* P, const TArray<BYTE>& Bytes, INT Ver)
		{
			FIndexedReader Reader(Bytes, Tables);
			Reader.Ver = Ver;
			P->Serialize(Reader);
			return !Reader.IsError && Reader.Tell() == Bytes.Num;
		}
		// A proxy with two of every shape, each convex and triangle mesh
		// with vertices, planes and indices.
		void Fill(UHkMeshProxy* P)
		{
			for (INT i = 0; i < 2; i++)
			{
				FMeshProxySphere* S = new (P->Spheres.AddNew()) FMeshProxySphere();
				S->Transform = IdentityMatrix;
				S->Radius = 10.f + i;
				FMeshProxyBox* B = new (P->Boxes.AddNew()) FMeshProxyBox();
				B->Extent = FVector(1.f, 2.f, 3.f + i);
				FMeshProxyCapsule* C = new (P->Capsules.AddNew()) FMeshProxyCapsule();
				C->End = FVector(0.f, 0.f, 50.f);
				C->Radius = 5.f;
				FMeshProxyConvex* V = new (P->Convexes.AddNew()) FMeshProxyConvex();
				V->Vertices.AddItem(FVector(1.f, 1.f, 1.f));
				V->Planes.AddItem(FPlane(0.f, 0.f, 1.f, 9.f));
				FMeshProxyTriMesh* T = new (P->TriMeshes.AddNew()) FMeshProxyTriMesh();
				T->Vertices.AddItem(FVector(2.f, 2.f, 2.f));
				T->Indices.AddItem(0);
			}
		}
	};
}

// VectorParam and the parameters take 28 bytes, a sphere 68, a box 76, a
// capsule 28; the defaults are 0, three times 0.33 and the zero vector.
TEST_F(MeshProxyTest, ShapesTakeTheirStoredSizes)
{
	UHkMeshProxy* P = Make();
	EXPECT_EQ(P->IntParam, 0);
	EXPECT_EQ(P->FloatParams[0], 0.33f);
	EXPECT_EQ(P->FloatParams[2], 0.33f);
	EXPECT_EQ(P->VectorParam.Size(), 0.f);
	const INT Empty = Stored(P, 138).Num;
	// The object part (the None that ends its properties), 28 bytes, five
	// zero counts.
	EXPECT_EQ(Empty, 1 + 28 + 5);
	const struct
	{
		const char* Shape;
		void (*Add)(UHkMeshProxy*);
		INT Bytes;
	} Cases[] = {
		{"sphere", [](UHkMeshProxy* X) { new (X->Spheres.AddNew()) FMeshProxySphere(); }, 68},
		{"box", [](UHkMeshProxy* X) { new (X->Boxes.AddNew()) FMeshProxyBox(); }, 76},
		{"capsule", [](UHkMeshProxy* X) { new (X->Capsules.AddNew()) FMeshProxyCapsule(); }, 28},
		{"convex of a vertex and a plane", [](UHkMeshProxy* X) {
			 FMeshProxyConvex* C = new (X->Convexes.AddNew()) FMeshProxyConvex();
			 C->Vertices.AddItem(FVector());
			 C->Planes.AddItem(FPlane());
		 },
			2 + 12 + 16},
		{"triangle mesh of a vertex and three indices", [](UHkMeshProxy* X) {
			 FMeshProxyTriMesh* T = new (X->TriMeshes.AddNew()) FMeshProxyTriMesh();
			 T->Vertices.AddItem(FVector());
			 for (INT i = 0; i < 3; i++)
				 T->Indices.AddItem(i);
		 },
			2 + 12 + 12},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Shape);
		UHkMeshProxy* One = Make();
		C.Add(One);
		EXPECT_EQ(Stored(One, 138).Num - Empty, C.Bytes);
	}
}

// Packages before version 128 hold no triangle meshes: a proxy read there
// has none, and saved at 138 it gains one count byte 0.
TEST_F(MeshProxyTest, TriangleMeshesComeWithVersion128)
{
	UHkMeshProxy* Source = Make();
	Fill(Source);
	const TArray<BYTE> Old = Stored(Source, 127);
	const TArray<BYTE> New = Stored(Source, 128);
	EXPECT_EQ(New.Num - Old.Num, 1 + 2 * (2 + 12 + 4));
	UHkMeshProxy* Back = Make();
	Fill(Back);
	ASSERT_TRUE(Load(Back, Old, 127));
	EXPECT_EQ(Back->TriMeshes.Num, 0);
	EXPECT_EQ(Back->Convexes.Num, 2);
	const TArray<BYTE> Saved = Stored(Back, 138);
	ASSERT_EQ(Saved.Num, Old.Num + 1);
	EXPECT_EQ(std::string((const char*)Saved.GetData(), Old.Num), std::string((const char*)Old.GetData(), Old.Num));
	EXPECT_EQ(Saved[Old.Num], 0);
}

// Loading over a proxy that holds shapes replaces every one: the old
// records go with their nested arrays, each array takes exactly the stored
// count.
TEST_F(MeshProxyTest, LoadingReplacesEveryShape)
{
	UHkMeshProxy* Small = Make();
	new (Small->Spheres.AddNew()) FMeshProxySphere();
	Small->Spheres[0].Radius = 77.f;
	FMeshProxyConvex* C = new (Small->Convexes.AddNew()) FMeshProxyConvex();
	C->Vertices.AddItem(FVector(4.f, 5.f, 6.f));
	Small->IntParam = 3;
	Small->VectorParam = FVector(7.f, 8.f, 9.f);
	const TArray<BYTE> Bytes = Stored(Small, 138);

	UHkMeshProxy* Full = Make();
	Fill(Full);
	INT Blocks = 0;
	{
		FCountingAllocator Count;
		ASSERT_TRUE(Load(Full, Bytes, 138));
		Blocks = Count.Live;
	}
	// Thirteen blocks gone (five arrays, four nested in each kind of
	// record with arrays), three made (spheres, convexes, one vertex list).
	EXPECT_EQ(Blocks, 3 - 13);
	EXPECT_EQ(Full->IntParam, 3);
	EXPECT_EQ(Full->VectorParam.Z, 9.f);
	ASSERT_EQ(Full->Spheres.Num, 1);
	EXPECT_EQ(Full->Spheres.Max, 1);
	EXPECT_EQ(Full->Spheres[0].Radius, 77.f);
	EXPECT_EQ(Full->Boxes.Num + Full->Capsules.Num + Full->TriMeshes.Num, 0);
	ASSERT_EQ(Full->Convexes.Num, 1);
	ASSERT_EQ(Full->Convexes[0].Vertices.Num, 1);
	EXPECT_EQ(Full->Convexes[0].Vertices[0].Y, 5.f);
	EXPECT_EQ(Full->Convexes[0].Planes.Num, 0);
}

// A count past the end, nested ones included, is refused before anything
// is allocated and leaves the proxy without shapes.
TEST_F(MeshProxyTest, DamagedCountsLeaveNoShapes)
{
	using TinyMesh::FBytes;
	const struct
	{
		const char* Case;
		INT Spheres, ConvexVertices, TriIndices;
	} Cases[] = {
		{"spheres", 100000, 1, 1},
		{"a convex's vertices", 1, 100000, 1},
		{"a triangle mesh's indices", 1, 1, 100000},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Case);
		FBytes B(Tables, 24);
		B.Name(nullptr);
		for (INT i = 0; i < 7; i++)
			B.Int(0);
		B.Index(C.Spheres);
		for (INT i = 0; i < 17; i++)
			B.Float(1.f);
		B.Index(0);
		B.Index(0);
		B.Index(1);
		B.Index(C.ConvexVertices);
		B.Vector({1.f, 2.f, 3.f});
		B.Index(0);
		B.Index(1);
		B.Index(0);
		B.Index(C.TriIndices);
		B.Int(0);
		UHkMeshProxy* P = Make();
		Fill(P);
		EXPECT_FALSE(Load(P, B.Out, 138));
		EXPECT_EQ(P->Spheres.Num + P->Boxes.Num + P->Capsules.Num + P->Convexes.Num + P->TriMeshes.Num, 0);
		EXPECT_EQ(P->Spheres.Max + P->Convexes.Max + P->TriMeshes.Max, 0);
	}
}

// Counting archives see every array's sizes before it is walked.
TEST_F(MeshProxyTest, CountingArchivesSeeEveryArray)
{
	struct FCounter : public FArchive
	{
		SQWORD Used = 0, Reserved = 0;
		INT Calls = 0;
		void CountBytes(SQWORD Num, SQWORD Max) override
		{
			Used += Num;
			Reserved += Max;
			Calls++;
		}
	};
	FCounter Bare;
	Make()->Serialize(Bare);
	UHkMeshProxy* P = Make();
	Fill(P);
	FCounter Counter;
	P->Serialize(Counter);
	// Two arrays nested in each of the four records with arrays, beyond
	// the five of any proxy.
	EXPECT_GE(Bare.Calls, 5);
	EXPECT_EQ(Counter.Calls - Bare.Calls, 4 * 2);
	EXPECT_GE(Counter.Reserved, Counter.Used);
	EXPECT_GE(Counter.Used, (SQWORD)(2 * sizeof(FMeshProxySphere) + 2 * sizeof(FMeshProxyBox)));
}

// Saved in a map package and loaded by the engine, the proxy keeps its
// shapes.
TEST_F(MeshProxyTest, AProxyComesBackThroughAPackage)
{
	UHkMeshProxy* P = Make("Hull");
	Fill(P);
	P->FloatParams[1] = 0.5f;
	const std::string File = SavePackageToFile(Map, "ProxyMap.jexmap");
	ASSERT_FALSE(File.empty());
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	PackageFiles().SetFile("ProxyMap.jexmap", File);
	UObject::BeginLoad();
	UObject* Loaded = UObject::LoadPackage(nullptr, "ProxyMap.jexmap", 0);
	UObject::EndLoad();
	ASSERT_NE(Loaded, nullptr);
	auto* Back = FindObject<UHkMeshProxy>(Loaded, "Hull");
	ASSERT_NE(Back, nullptr);
	EXPECT_EQ(Back->FloatParams[1], 0.5f);
	EXPECT_EQ(Back->FloatParams[0], 0.33f);
	ASSERT_EQ(Back->TriMeshes.Num, 2);
	ASSERT_EQ(Back->TriMeshes[1].Indices.Num, 1);
	ASSERT_EQ(Back->Convexes[1].Planes.Num, 1);
	EXPECT_EQ(Back->Convexes[1].Planes[0].W, 9.f);
	EXPECT_EQ(Back->Boxes[1].Extent.Z, 4.f);
	EXPECT_EQ(Back->Spheres[0].Transform, IdentityMatrix);
}
