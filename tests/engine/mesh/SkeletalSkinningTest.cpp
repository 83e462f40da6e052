// Skinned meshes: the batches a loaded mesh hands the builder (influences
// in 1/128 units, each chunk's faces), their round trip through the load
// stream of a recording and a replaying boot, the freed CPU geometry, the
// skinning matrices, and the skinned draw's chunks, materials and
// once-a-frame update.
#include "core/files/LinearLoad.h"
#include "core/serialize/MemoryArchive.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "devkit/render/RecordingRenderInterface.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/actor/Actor.h"
#include "engine/actor/RenderInfo.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/level/Level.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "engine/mesh/SkeletonLookup.h"
#include "engine/render/LightRenderInfo.h"
#include "engine/render/ConstantMaterials.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneNode.h"
#include "engine/render/SkinBatchBuilder.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// A builder that notes its calls and makes one batch per chunk whose
	// list offset is the number of triangles it was given.
	class FSkinTestBuilder : public FSkinBatchBuilder
	{
	public:
		struct FWeight
		{
			INT Vertex, Weight, Bone;
		};
		std::vector<FWeight> Weights;
		std::vector<std::vector<_WORD>> Triangles;
		INT Calls = 0;
		void SetVertexCount(INT) override { Calls++; }
		void SetVertex(INT, const FSkinnedVertex&, const FVector&, const FVector&, FLOAT) override { Calls++; }
		void AddBoneWeight(INT Index, BYTE Weight, BYTE Bone) override
		{
			Calls++;
			Weights.push_back({Index, Weight, Bone});
		}
		void AddTriangles(INT Count, const _WORD* Indices) override
		{
			Calls++;
			Triangles.emplace_back(Indices, Indices + 3 * Count);
		}
		void BuildBatches(TArray<FSkinBatchRecord>& Out) override
		{
			Calls++;
			FSkinBatchRecord R;
			R.ListOffset = (DWORD)Triangles.back().size() / 3;
			R.Bones[0] = 1;
			R.Bones[7] = 3;
			Out.AddItem(R);
		}
		void ClearVertices() override { Calls++; }
	};

	// The display-list cache's link as a recording or replaying boot sees
	// it: the builder, and the load stream's two ends.
	class FSkinTestCache : public FCachedDisplayLists
	{
	public:
		FSkinTestBuilder* Builder = nullptr;
		FArchive* Reader = nullptr;
		FArchive* Writer = nullptr;
		FSkinBatchBuilder* GetSkinBatchBuilder() override { return Builder; }
		FArchive* GetStreamReader() override { return Reader; }
		FArchive* GetStreamWriter() override { return Writer; }
	};

	// Notes each skinned batch draw with the material set before it.
	class FSkinTestInterface : public FRecordingRenderInterface
	{
	public:
		struct FSkinDraw
		{
			UMaterial* Material;
			INT Batches;
			INT Matrices;
		};
		std::vector<FSkinDraw> SkinDraws;
		std::vector<std::string> Order;
		void DrawSkinnedBatch(const TArray<FSkinBatchRecord>& Batches, const TArray<FMatrix>& BoneMatrices) override
		{
			SkinDraws.push_back({Materials.empty() ? nullptr : Materials.back(), Batches.Num, BoneMatrices.Num});
			Order.push_back("draw");
		}
		void SetLights(INT Index, FLightRenderInfo* Light) override
		{
			(void)Light;
			Order.push_back("light " + std::to_string(Index));
		}
		void ClearLights() override { Order.push_back("clear lights"); }
	};

	class FSkinTestTarget : public FRenderTarget
	{
	public:
		INT GetWidth() override { return 480; }
		INT GetHeight() override { return 272; }
	};

	struct SkeletalSkinningTest : public testing::Test
	{
		UPackage* Pack = nullptr;
		FIndexTables Tables;
		FSkinTestBuilder Builder;
		FSkinTestCache Cache;
		INT SavedFrame = 0;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pack = UObject::CreatePackage(nullptr, "SkinPack");
			Cache.Builder = &Builder;
			SetCachedDisplayLists(&Cache);
			SavedFrame = EngineFrameCounter;
		}
		void TearDown() override
		{
			EngineFrameCounter = SavedFrame;
			LinearLoadRecord = LinearLoadReplay = 0;
			SetCachedDisplayLists(nullptr);
			Tables.Names.Empty();
			Tables.Objects.Empty();
			StopPackageSystem();
		}
		TArray<BYTE> Save(UObject* Object)
		{
			TArray<BYTE> Bytes;
			FIndexedWriter Writer(Bytes, Tables);
			Writer.IsPersistent = 1;
			Object->Serialize(Writer);
			return Bytes;
		}
		USkeletalMesh* Load(const TArray<BYTE>& Bytes)
		{
			auto* Mesh = (USkeletalMesh*)UObject::ConstructObject(USkeletalMesh::GetClassObject(), Pack, FName(), 0);
			FIndexedReader Reader(Bytes, Tables);
			Reader.IsPersistent = 1;
			Mesh->Serialize(Reader);
			EXPECT_FALSE(Reader.IsError);
			return Mesh;
		}
	};
}

// The first vertex's influences 0.7, 0.3, 0.0005 and 0 reach the builder
// as 90 and 38; each chunk hands over its own faces; afterwards only the
// chunk records are left of every LOD.
TEST_F(SkeletalSkinningTest, LoadBuildsOneListPerChunkAndFreesTheGeometry)
{
	USkeletalMesh* Source = BuildSkeletalMesh(Pack, "Skin", 4, 2, 16);
	FSkinnedVertex& V = Source->LodLevels[0].Vertices[0];
	const FLOAT W[4] = {0.7f, 0.3f, 0.0005f, 0.f};
	const INT B[4] = {2, 1, 3, -1};
	for (INT k = 0; k < 4; k++)
		V.Weights[k] = W[k], V.Bones[k] = B[k];
	const INT Chunks = Source->LodLevels[0].Chunks.Num;
	ASSERT_GE(Chunks, 2);
	std::vector<INT> ChunkTriangles;
	for (INT c = 0; c < Chunks; c++)
		ChunkTriangles.push_back(Source->LodLevels[0].Chunks[c].TriangleCount);
	const FSkinFace SecondChunkFirst = Source->LodLevels[0].Faces[ChunkTriangles[0]];

	USkeletalMesh* Mesh = Load(Save(Source));
	ASSERT_EQ(Mesh->SkinBatchLists.Num, Chunks);
	for (INT c = 0; c < Chunks; c++)
	{
		ASSERT_EQ(Mesh->SkinBatchLists[c].Num, 1);
		EXPECT_EQ(Mesh->SkinBatchLists[c][0].ListOffset, (DWORD)ChunkTriangles[c]);
	}
	std::vector<std::pair<INT, INT>> First;
	for (const auto& E : Builder.Weights)
		if (E.Vertex == 0 && First.size() < 3)
			First.push_back({E.Weight, E.Bone});
	ASSERT_EQ(First.size(), 3u) << "every chunk sets the vertices again";
	EXPECT_EQ(First[0], (std::pair<INT, INT>(90, 2)));
	EXPECT_EQ(First[1], (std::pair<INT, INT>(38, 1)));
	EXPECT_EQ(First[2], (std::pair<INT, INT>(90, 2))) << "the 0.0005 influence is dropped";
	ASSERT_EQ(Builder.Triangles.size(), (size_t)Chunks);
	for (INT k = 0; k < 3; k++)
		EXPECT_EQ(Builder.Triangles[1][k], SecondChunkFirst.Index[k]);

	for (INT l = 0; l < Mesh->LodLevels.Num; l++)
	{
		const FSkeletalMeshLOD& Lod = Mesh->LodLevels[l];
		EXPECT_EQ(Lod.Vertices.Num, 0);
		EXPECT_EQ(Lod.Faces.Num, 0);
		EXPECT_EQ(Lod.Streams[0].Data.NumVertices, 0);
		EXPECT_EQ(Lod.Streams[0].Data.PositionOffset, -1);
		EXPECT_EQ(Lod.IndexBuffers[0].Indices.Num, 0);
		EXPECT_GT(Lod.Chunks.Num, 0);
	}
}

// A recording boot writes the lists into the load stream; a replaying one
// reads the same lists back without calling the builder; a stream whose
// list count is not the chunk count, or that ends inside a list, leaves
// the mesh without lists.
TEST_F(SkeletalSkinningTest, LoadStreamRecordsAndReplaysTheLists)
{
	USkeletalMesh* Source = BuildSkeletalMesh(Pack, "Skin", 4, 2, 16);
	const TArray<BYTE> Package = Save(Source);
	// A replaying boot's package reads no LOD geometry.
	LinearLoadReplay = 1;
	const TArray<BYTE> ShortPackage = Save(Source);
	LinearLoadReplay = 0;

	TArray<BYTE> Stream;
	FBufferWriter Writer(Stream);
	Cache.Writer = &Writer;
	LinearLoadRecord = 1;
	USkeletalMesh* Recorded = Load(Package);
	LinearLoadRecord = 0;
	Cache.Writer = nullptr;
	ASSERT_GT(Recorded->SkinBatchLists.Num, 0);

	struct FCase
	{
		const char* Name;
		INT CountDelta;
		INT Cut;
		bool Kept;
	};
	const FCase Cases[] = {
		{"as recorded", 0, 0, true},
		{"one list more than chunks", 1, 0, false},
		{"cut inside the last list", 0, 3, false},
	};
	for (const FCase& C : Cases)
	{
		TArray<BYTE> Bytes = Stream;
		*(INT*)Bytes.GetData() += C.CountDelta;
		if (C.CountDelta > 0)
			for (INT i = 0; i < 13; i++)
				Bytes.AddItem(0);
		Bytes.Remove(Bytes.Num - C.Cut, C.Cut);
		FBufferReader Reader(Bytes.GetData(), Bytes.Num);
		Cache.Reader = &Reader;
		LinearLoadReplay = 1;
		const INT Calls = Builder.Calls;
		auto* Mesh = (USkeletalMesh*)UObject::ConstructObject(USkeletalMesh::GetClassObject(), Pack, FName(), 0);
		FIndexedReader PackageReader(ShortPackage, Tables);
		PackageReader.IsPersistent = 1;
		Mesh->Serialize(PackageReader);
		LinearLoadReplay = 0;
		Cache.Reader = nullptr;
		EXPECT_EQ(Builder.Calls, Calls) << C.Name;
		if (!C.Kept)
		{
			EXPECT_EQ(Mesh->SkinBatchLists.Num, 0) << C.Name;
			continue;
		}
		ASSERT_EQ(Mesh->SkinBatchLists.Num, Recorded->SkinBatchLists.Num) << C.Name;
		for (INT i = 0; i < Mesh->SkinBatchLists.Num; i++)
		{
			ASSERT_EQ(Mesh->SkinBatchLists[i].Num, Recorded->SkinBatchLists[i].Num);
			for (INT b = 0; b < Mesh->SkinBatchLists[i].Num; b++)
				EXPECT_EQ(0, memcmp(&Mesh->SkinBatchLists[i][b], &Recorded->SkinBatchLists[i][b], sizeof(FSkinBatchRecord)));
		}
		EXPECT_EQ(Reader.Tell(), Bytes.Num) << C.Name;
	}
}

// The skinning matrix of a bone is its pose frame after the inverse of its
// reference frame; a VertexScale of 2 doubles the rotation rows only.
TEST_F(SkeletalSkinningTest, SkinningMatricesScaleTheRotationRows)
{
	USkeletalMesh* Mesh = BuildSkeletalMesh(Pack, "Skin", 2, 1, 8);
	AActor* Owner = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pack, FName(), 0);
	Owner->Mesh = Mesh;
	auto* I = Cast<USkeletalMeshInstance>(Mesh->GetInstance(Owner));
	ASSERT_NE(I, nullptr);
	I->CachedPose.Empty();
	I->CachedPose.AddItem(FCoords(FVector(1.f, 2.f, 3.f), FVector(0.f, 1.f, 0.f), FVector(-1.f, 0.f, 0.f), FVector(0.f, 0.f, 1.f)));
	Mesh->RefBasesInverse.Empty();
	Mesh->RefBasesInverse.AddItem(FCoords(FVector(0.f, 0.f, -5.f), FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, 1.f)));
	for (FLOAT Scale : {1.f, 2.f})
	{
		Mesh->VertexScale = Scale;
		I->BuildSkinningMatrices(Mesh);
		ASSERT_EQ(I->SkinMatrices.Num, 1);
		const FMatrix& M = I->SkinMatrices[0];
		const FLOAT Rows[4][3] = {{0.f, -1.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, {1.f, 2.f, -2.f}};
		for (INT r = 0; r < 4; r++)
			for (INT c = 0; c < 3; c++)
				EXPECT_FLOAT_EQ(M.M[r][c], r < 3 ? Scale * Rows[r][c] : Rows[r][c]) << Scale << " " << r << " " << c;
	}
	// A pose of more bones (a new skeleton) resizes the matrices.
	I->CachedPose.AddItem(FCoords());
	I->BuildSkinningMatrices(Mesh);
	EXPECT_EQ(I->SkinMatrices.Num, 2);
}

// Chunks whose material index the mesh lacks (and no skin covers) are not
// drawn; two draws in one frame update the matrices once; nothing is drawn
// before the second frame; lights are set and cleared around the chunks.
TEST_F(SkeletalSkinningTest, DrawSkipsChunksWithoutMaterialAndUpdatesOnceAFrame)
{
	USkeletalMesh* Mesh = Load(Save(BuildSkeletalMesh(Pack, "Skin", 4, 1, 16)));
	ASSERT_GE(Mesh->LodLevels[0].Chunks.Num, 2);
	auto* Mat = (UMaterial*)UObject::ConstructObject(UConstantColor::GetClassObject(), Pack, FName(), 0);
	Mesh->MaterialList.Empty();
	for (INT i = 0; i < 3; i++)
		Mesh->MaterialList.AddItem(Mat);
	Mesh->LodLevels[0].Chunks[0].BatchKey = 1;
	Mesh->LodLevels[0].Chunks[1].BatchKey = 5;

	AActor* Owner = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pack, FName(), 0);
	Owner->Mesh = Mesh;
	Owner->DrawType = 2;
	Owner->DrawScale = 1.f;
	Owner->DrawScale3D = FVector(1.f, 1.f, 1.f);
	auto* I = Cast<USkeletalMeshInstance>(Mesh->GetInstance(Owner));
	ASSERT_NE(I, nullptr);
	FActorRenderInfo Info(Owner);
	FSkinTestTarget Target;
	FCameraSceneNode Node(Pack, &Target, nullptr, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f, 10.f, 1000.f);
	FLightRenderInfo Lights[5];
	FLightSetNode Set[5];
	for (INT i = 0; i < 5; i++)
		Set[i] = FLightSetNode{&Lights[i], i < 4 ? &Set[i + 1] : nullptr};
	FSkinTestInterface RI;

	EngineFrameCounter = 1;
	I->Render(&Info, &Node, Set, &RI);
	EXPECT_TRUE(RI.SkinDraws.empty()) << "nothing before the second frame";

	EngineFrameCounter = 7;
	I->Render(&Info, &Node, Set, &RI);
	ASSERT_EQ(RI.SkinDraws.size(), (size_t)Mesh->LodLevels[0].Chunks.Num - 1) << "the chunk of material 5 is left out";
	EXPECT_EQ(RI.SkinDraws[0].Material, Mat);
	EXPECT_EQ(RI.SkinDraws[0].Matrices, Mesh->SkeletonBones.Num);
	const std::vector<std::string> Head = {"light 0", "light 1", "light 2", "light 3", "draw"};
	EXPECT_EQ(std::vector<std::string>(RI.Order.begin(), RI.Order.begin() + 5), Head);
	EXPECT_EQ(RI.Order.back(), "clear lights");

	// A second draw in the frame keeps the matrices it made.
	I->SkinMatrices[0].M[3][0] = 1234.f;
	I->Render(&Info, &Node, nullptr, &RI);
	EXPECT_EQ(I->SkinMatrices[0].M[3][0], 1234.f);
	EngineFrameCounter = 8;
	I->Render(&Info, &Node, nullptr, &RI);
	EXPECT_NE(I->SkinMatrices[0].M[3][0], 1234.f);

	// Lists that do not match the chunks draw nothing.
	RI.SkinDraws.clear();
	Mesh->SkinBatchLists.Remove(0);
	I->Render(&Info, &Node, nullptr, &RI);
	EXPECT_TRUE(RI.SkinDraws.empty());
}

namespace
{
	FQuat TurnAbout(const FVector& Axis, FLOAT Degrees)
	{
		const FLOAT Half = Degrees * 3.14159265f / 360.f;
		const FVector A = Axis.NormalOrZero();
		return FQuat(A.X * sinf(Half), A.Y * sinf(Half), A.Z * sinf(Half), cosf(Half));
	}

	// A point through a skinning matrix (a row vector times it).
	FVector Skinned(const FMatrix& M, const FVector& P)
	{
		return FVector(P.X * M.M[0][0] + P.Y * M.M[1][0] + P.Z * M.M[2][0] + M.M[3][0], P.X * M.M[0][1] + P.Y * M.M[1][1] + P.Z * M.M[2][1] + M.M[3][1],
			P.X * M.M[0][2] + P.Y * M.M[1][2] + P.Z * M.M[2][2] + M.M[3][2]);
	}
}

// A skeleton whose reference joints are turned and moved: at the reference
// pose, as the pose update makes it, every bone's skinning matrix leaves a
// vertex where it is; the second bone's joint turned a quarter further
// about Z turns each vertex a quarter about that joint.
TEST_F(SkeletalSkinningTest, RotatedReferenceJointsSkinVerticesInPlace)
{
	USkeletalMesh* Mesh = BuildSkeletalMesh(Pack, "Turned", 3, 1, 8);
	ASSERT_EQ(Mesh->SkeletonBones.Num, 3);
	const FQuat Turns[3] = {FQuat(0.f, 0.f, 0.f, 1.f), TurnAbout(FVector(0.f, 0.f, 1.f), 20.f), TurnAbout(FVector(1.f, 1.f, 0.f), 45.f)};
	const FVector Offsets[3] = {FVector(0.f, 0.f, 0.f), FVector(3.f, 4.f, 5.f), FVector(-6.f, 2.f, 8.f)};
	for (INT b = 0; b < 3; b++)
	{
		Mesh->SkeletonBones[b].ParentIndex = b > 0 ? b - 1 : 0;
		Mesh->SkeletonBones[b].Joint.Orientation = Turns[b];
		Mesh->SkeletonBones[b].Joint.Position = Offsets[b];
	}
	Mesh->RefBasesInverse.Empty();
	Mesh->Scale = FVector(1.f, 1.f, 1.f);
	Mesh->VertexScale = 1.f;
	AActor* Owner = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Pack, FName(), 0);
	Owner->Mesh = Mesh;
	Owner->DrawScale = 1.f;
	Owner->DrawScale3D = FVector(1.f, 1.f, 1.f);
	auto* I = Cast<USkeletalMeshInstance>(Mesh->GetInstance(Owner));
	ASSERT_NE(I, nullptr);
	EngineFrameCounter = 100;
	I->UpdateSkinningPose(Owner, nullptr);
	ASSERT_EQ(Mesh->RefBasesInverse.Num, 3);
	ASSERT_EQ(I->SkinMatrices.Num, 3);
	const FVector Vertices[] = {FVector(9.f, 6.5f, -2.f), FVector(0.f, 0.f, 0.f), FVector(-14.f, 3.f, 22.f), FVector(100.f, -50.f, 7.f)};
	for (INT b = 0; b < 3; b++)
		for (const FVector& V : Vertices)
		{
			const FVector Out = Skinned(I->SkinMatrices[b], V);
			EXPECT_NEAR(Out.X, V.X, 1e-3f) << b;
			EXPECT_NEAR(Out.Y, V.Y, 1e-3f) << b;
			EXPECT_NEAR(Out.Z, V.Z, 1e-3f) << b;
		}

	// The second joint at 110 degrees: (x, y, z) turns a quarter about Z
	// round the joint at (3, 4, 5). A joint frame's rows are its turn's
	// columns, so the quaternion's turn takes the vertices the other way:
	// to (3 + (y - 4), 4 - (x - 3), z); (9, 6.5, -2) goes to (5.5, -2, -2).
	I->CachedPose[1] = JointFrame(TurnAbout(FVector(0.f, 0.f, 1.f), 110.f), Offsets[1]).ApplyFrame(I->CachedPose[0]);
	I->BuildSkinningMatrices(Mesh);
	for (const FVector& V : Vertices)
	{
		const FVector Out = Skinned(I->SkinMatrices[1], V);
		EXPECT_NEAR(Out.X, 3.f + (V.Y - 4.f), 1e-3f);
		EXPECT_NEAR(Out.Y, 4.f - (V.X - 3.f), 1e-3f);
		EXPECT_NEAR(Out.Z, V.Z, 1e-3f);
	}
}
