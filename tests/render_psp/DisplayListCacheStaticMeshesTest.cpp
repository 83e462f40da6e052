// Static meshes loaded from a map package while the display-list cache
// records, as map loading loads them: each mesh's vertices in the recorded
// forms and its section lists, instances over them, the actors' lists and
// the records' words in the load stream.
#include "core/serialize/MemoryArchive.h"
#include "devkit/mesh/StaticMeshBuilder.h"
#include "devkit/render/TextureBuilder.h"
#include "engine/render/Texture.h"
#include "engine/actor/RenderInfo.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/mesh/StaticMeshCacheRecords.h"
#include "engine/mesh/StaticMeshInstance.h"
#include "engine/render/ActorDrawing.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GfxLists.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/PSPCachedDisplayLists.h"
#include "devkit/script/EngineScriptPackage.h"
#include "devkit/script/ScriptPartWriter.h"
#include "tests/support/EngineFuzzTargets.h"
#include "devkit/files/MemoryFileManager.h"
#include "platform/VolatileMemory.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace
{
	// The engine's script package, written once per process.
	const std::string& EngineBytes()
	{
		static const std::string Bytes = [] {
			StartPackageSystem();
			RegisterEngineClasses();
			EXPECT_TRUE(AddEngineScriptParts());
			EXPECT_TRUE(SaveScriptPackage(AActor::GetClassObject()->GetOuter(), "Engine"));
			std::string Out = PackageFiles().GetFile("Engine");
			StopPackageSystem();
			return Out;
		}();
		return Bytes;
	}

	class DisplayListCacheStaticMeshesTest : public testing::Test
	{
	protected:
		UPackage* Map = nullptr;
		FPSPDisplayListCache* Cache = nullptr;
		UObject* Loaded = nullptr;

		void SetUp() override
		{
			EngineBytes();
			StartPackageSystem();
			RegisterEngineClasses();
			PlatformGfxListInit();
			Map = UObject::CreatePackage(nullptr, "MeshCacheMap");
		}
		void TearDown() override
		{
			ForgetDisplayListCache();
			SyncCachedDisplayLists();
			EngineDelete(Cache);
			PlatformGfxListTerm();
			PlatformGfxInit();
			StopPackageSystem();
		}

		// A box mesh 64 x 32 x 16 about the origin of one section per
		// material (two triangles per face, faces 0..5 to sections by
		// Section), grown to Vertices vertices; Edit changes it before
		// saving.
		UStaticMesh* BuildMesh(const TCHAR* Name, INT Vertices = 0, INT Sections = 1, const std::function<void(UStaticMesh*)>& Edit = nullptr)
		{
			FStaticMeshBuilder B;
			B.AddBox(FVector(-32.f, -16.f, -8.f), FVector(32.f, 16.f, 8.f), 0);
			for (INT s = 1; s < Sections; s++)
				B.AddTriangle(FVector(0.f, 0.f, 0.f), FVector(8.f, 0.f, 0.f), FVector(0.f, 8.f, 0.f), s);
			UStaticMesh* Mesh = B.Build(Map, Name);
			while (Mesh->PositionStream.Elements.Num < Vertices)
			{
				Mesh->PositionStream.Elements.AddItem(FVector(1.f, 2.f, 3.f));
				Mesh->NormalStream.Elements.AddItem(FVector(0.f, 0.f, 1.f));
				Mesh->ColorStream.Elements.AddItem(FColor(255, 255, 255, 255));
				Mesh->UVStreams[0].Elements.AddItem(FMeshUV());
			}
			if (Edit)
				Edit(Mesh);
			return Mesh;
		}

		// Saves the map package and loads it back with a recording cache, as
		// map loading does; answers the loaded mesh of that name.
		void SaveAndLoad()
		{
			const std::string File = SavePackageToFile(Map, "MeshCacheMap.jexmap");
			ASSERT_FALSE(File.empty());
			ASSERT_NE(StartWithEnginePackage(EngineBytes()), nullptr);
			Cache = CreateDisplayListCache();
			ASSERT_NE(Cache->ListStart, 0u);
			PackageFiles().SetFile("MeshCacheMap.jexmap", File);
			UObject::BeginLoad();
			Loaded = UObject::LoadPackage(nullptr, "MeshCacheMap.jexmap", 0);
			UObject::EndLoad();
			ASSERT_NE(Loaded, nullptr);
		}
		UStaticMesh* LoadedMesh(const TCHAR* Name) { return FindObject<UStaticMesh>(Loaded, Name); }

		static const FStaticMeshCacheRecord* RecordOf(UStaticMesh* M) { return (const FStaticMeshCacheRecord*)M->CacheRecord; }
		static const FStaticMeshSectionCacheRecord* SectionOf(UStaticMesh* M, INT i) { return (const FStaticMeshSectionCacheRecord*)M->Sections[i].CacheRecord; }
		const DWORD* Words(DWORD Offset) const { return (const DWORD*)PlatformPtr(Cache->ListStart + Offset); }
		// The commands of the list at Offset up to its return.
		std::vector<DWORD> ListOf(DWORD Offset) const
		{
			std::vector<DWORD> Out;
			for (const DWORD* W = Words(Offset); GeWordCommand(*W) != GE_CMD_RET && Out.size() < 4096; W++)
				Out.push_back(*W);
			return Out;
		}
		static INT Count(const std::vector<DWORD>& L, DWORD Command)
		{
			INT N = 0;
			for (DWORD W : L)
				N += GeWordCommand(W) == Command;
			return N;
		}
		static DWORD First(const std::vector<DWORD>& L, DWORD Command)
		{
			for (DWORD W : L)
				if (GeWordCommand(W) == Command)
					return W;
			return 0;
		}
	};
}

TEST(StaticMeshCachePacking, TexCoordsMapAQuarterTurnOfRange)
{
	const struct
	{
		FLOAT T;
		_WORD Packed;
	} Cases[] = {{-40.f, 0}, {-32.f, 0}, {0.f, 0x3FFF}, {16.f, 24575}, {32.f, 0x7FFF}, {90.f, 0x7FFF}};
	for (const auto& C : Cases)
		EXPECT_EQ(PackTexCoord16(C.T), C.Packed) << C.T;
}

// 256 vertices take 8-bit indices, 257 16-bit ones; the vertex colour
// switches choose the colour form.
TEST_F(DisplayListCacheStaticMeshesTest, VertexCountAndColourChooseTheForm)
{
	const struct
	{
		const TCHAR* Name;
		INT Vertices;
		bool Colour;
		DWORD Type;
		DWORD IndexBytes;
	} Cases[] = {
		{"Small", 256, false, 0x922, 1},
		{"Large", 257, false, 0x1122, 2},
		{"SmallColour", 256, true, 0x91E, 1},
		{"LargeColour", 257, true, 0x111E, 2},
	};
	for (const auto& C : Cases)
		BuildMesh(C.Name, C.Vertices, 1, [&](UStaticMesh* M) { M->UseVertexColorWord = C.Colour ? 1 : 0; });
	SaveAndLoad();
	for (const auto& C : Cases)
	{
		UStaticMesh* M = LoadedMesh(C.Name);
		ASSERT_NE(M, nullptr);
		const FStaticMeshCacheRecord* R = RecordOf(M);
		ASSERT_NE(R, nullptr) << C.Name;
		EXPECT_EQ(R->Valid, 1u);
		EXPECT_EQ(R->VertexCount, (DWORD)C.Vertices);
		EXPECT_EQ(R->VertexType, C.Type) << C.Name;
		EXPECT_EQ(R->Primitive, 3u);
		const FStaticMeshSectionCacheRecord* S = SectionOf(M, 0);
		ASSERT_NE(S, nullptr);
		const std::vector<DWORD> L = ListOf(S->ListOffset);
		EXPECT_EQ(First(L, GE_CMD_VTYPE), GeWord(GE_CMD_VTYPE, C.Type));
		EXPECT_EQ(First(L, GE_CMD_PRIM), GeWord(GE_CMD_PRIM, 3u << 16 | 36u));
		// The indices as the draw reads them, in the form's width.
		const BYTE* I = (const BYTE*)PlatformPtr(S->IndexAddress);
		EXPECT_EQ(C.IndexBytes == 1 ? (DWORD)I[35] : (DWORD)((const _WORD*)I)[35], 35u) << C.Name;
		EXPECT_TRUE(Cache->HoldsGeometry(R->VertexAddress, R->VertexCount * 16));
		// The source data went; the collision data stayed.
		EXPECT_EQ(M->UVStreams.Num, 0);
		EXPECT_EQ(M->IndexBuffer.Indices.Num, 0);
		EXPECT_GT(M->CollisionTriangles.Num, 0);
		EXPECT_GT(M->GetCollisionPositions().Num, 0);
	}
}

// The vertices in both forms: texture coordinates packed, normals x 127,
// positions x 0x7FFF / (5 R), and the vertex-alpha form's grey colour.
TEST_F(DisplayListCacheStaticMeshesTest, VerticesInBothForms)
{
	const auto Edit = [](UStaticMesh* M) {
		M->UVStreams[0].Elements[0] = FMeshUV{-32.f, 32.f};
		M->UVStreams[0].Elements[1] = FMeshUV{0.f, 5.f};
		M->ColorStream.Elements[0] = FColor(10, 20, 30, 40);
	};
	BuildMesh("Plain", 0, 1, Edit);
	BuildMesh("AlphaOnly", 0, 1, [&](UStaticMesh* M) {
		Edit(M);
		M->UseVertexAlphaOnlyWord = 1;
	});
	BuildMesh("Coloured", 0, 1, [&](UStaticMesh* M) {
		Edit(M);
		M->UseVertexColorWord = 1;
	});
	SaveAndLoad();
	// R = |(32, 16, 8)| = 36.6606; x 0x7FFF / (5 R) = 178.762.
	const FLOAT Scale = 32767.f / (5.f * std::sqrt(32.f * 32.f + 16.f * 16.f + 8.f * 8.f));
	UStaticMesh* Plain = LoadedMesh("Plain");
	ASSERT_NE(RecordOf(Plain), nullptr);
	const BYTE* P = (const BYTE*)PlatformPtr(RecordOf(Plain)->VertexAddress);
	_WORD U, V;
	SWORD X;
	memcpy(&U, P, 2);
	memcpy(&V, P + 2, 2);
	EXPECT_EQ(U, 0);
	EXPECT_EQ(V, 0x7FFF);
	memcpy(&U, P + 14, 2);
	EXPECT_EQ(U, 0x3FFF);
	memcpy(&X, P + 8, 2);
	// The first vertex of the box: a corner at x -32, and its normal one
	// of the axes.
	EXPECT_EQ(X, (SWORD)(INT)(-32.f * Scale));
	EXPECT_EQ(std::abs((SBYTE)P[4]) + std::abs((SBYTE)P[5]) + std::abs((SBYTE)P[6]), 127);
	EXPECT_EQ(P[7], 0);

	const struct
	{
		const TCHAR* Name;
		FColor Colour;
	} Colours[] = {{"AlphaOnly", FColor(127, 127, 127, 40)}, {"Coloured", FColor(10, 20, 30, 40)}};
	for (const auto& C : Colours)
	{
		UStaticMesh* M = LoadedMesh(C.Name);
		ASSERT_NE(RecordOf(M), nullptr);
		const BYTE* Q = (const BYTE*)PlatformPtr(RecordOf(M)->VertexAddress);
		EXPECT_EQ(Q[4], C.Colour.R) << C.Name;
		EXPECT_EQ(Q[5], C.Colour.G);
		EXPECT_EQ(Q[6], C.Colour.B);
		EXPECT_EQ(Q[7], C.Colour.A);
		memcpy(&X, Q + 8, 2);
		EXPECT_EQ(X, (SWORD)(INT)(-32.f * Scale));
		memcpy(&X, Q + 14, 2);
		EXPECT_EQ(X, 0);
	}
}

// A section without primitives gets no list and no record; its instance
// offset is 0, and the actor lists skip it. The instance's colours take
// half the ambient colour, clamped.
TEST_F(DisplayListCacheStaticMeshesTest, InstancesAndActorListsOverSections)
{
	BuildMesh("Crate", 0, 3, [](UStaticMesh* M) { M->Sections[1].PrimitiveCount = 0; });
	auto* Instance = (UStaticMeshInstance*)UObject::ConstructObject(UStaticMeshInstance::GetClassObject(), Map, FName("CrateLight", FNAME_Add), OF_Importable);
	SaveAndLoad();
	UStaticMesh* M = LoadedMesh("Crate");
	ASSERT_NE(RecordOf(M), nullptr);
	ASSERT_EQ(M->Sections.Num, 3);
	EXPECT_NE(SectionOf(M, 0), nullptr);
	EXPECT_EQ(SectionOf(M, 1), nullptr);
	EXPECT_NE(SectionOf(M, 2), nullptr);

	Instance = FindObject<UStaticMeshInstance>(Loaded, "CrateLight");
	ASSERT_NE(Instance, nullptr);
	for (DWORD i = 0; i < RecordOf(M)->VertexCount; i++)
		Instance->ColorStream.Elements.AddItem(FColor(200, 100, 0, 255));
	auto* Actor = (AStaticMeshActor*)UObject::ConstructObject(AStaticMeshActor::GetClassObject(), Loaded, FName(), 0);
	Actor->StaticMesh = M;
	Actor->DrawType = 8;
	Actor->DrawScale = 1.f;
	Actor->DrawScale3D = FVector(1.f, 1.f, 1.f);
	Actor->CachedDisplayList = Instance;
	const BYTE Ambient[4] = {255, 255, 255, 255};
	CachedDisplayLists->RecordStaticMeshInstance(Actor, Instance, Ambient);
	const auto* IR = (const FStaticMeshInstanceCacheRecord*)Instance->CacheRecord;
	ASSERT_NE(IR, nullptr);
	ASSERT_EQ(IR->SectionLists.Num, 3);
	EXPECT_NE(IR->SectionLists[0], 0u);
	EXPECT_EQ(IR->SectionLists[1], 0u);
	EXPECT_NE(IR->SectionLists[2], 0u);
	EXPECT_EQ(IR->VertexType, 0x91Eu);
	EXPECT_EQ(Instance->ColorStream.Elements.Num, 0);
	const BYTE* Q = (const BYTE*)PlatformPtr(IR->VertexAddress);
	EXPECT_EQ(Q[4], 255);
	EXPECT_EQ(Q[5], 227);
	EXPECT_EQ(Q[6], 127);
	EXPECT_EQ(Q[7], 255);
	// Positions and texture coordinates are the mesh's.
	EXPECT_EQ(memcmp(Q, PlatformPtr(RecordOf(M)->VertexAddress), 4), 0);
	EXPECT_EQ(memcmp(Q + 8, (const BYTE*)PlatformPtr(RecordOf(M)->VertexAddress) + 8, 6), 0);

	// The lit form calls the instance's lists, the plain form the mesh's.
	CachedDisplayLists->RecordActorGeometry(Actor);
	const DWORD Lit = Actor->RenderInfo->CachedListOffset;
	ASSERT_NE(Lit, 0u);
	Actor->ActorFlags3 |= AActor::bUnlit;
	CachedDisplayLists->RecordActorGeometry(Actor);
	const DWORD Plain = Actor->RenderInfo->CachedListOffset;
	ASSERT_NE(Plain, Lit);
	const auto Called = [&](DWORD Start, DWORD End) {
		std::vector<DWORD> Out;
		for (const FCallFixup& F : Cache->CallFixups)
			if (F.ListOffset >= Start && F.ListOffset < End)
				Out.push_back(F.Target);
		return Out;
	};
	const DWORD* MeshList0 = &SectionOf(M, 0)->ListOffset;
	const DWORD* MeshList2 = &SectionOf(M, 2)->ListOffset;
	std::vector<DWORD> LitCalls = Called(Lit, Plain), PlainCalls = Called(Plain, Cache->ListCursor - Cache->ListStart);
	EXPECT_EQ(LitCalls, (std::vector<DWORD>{IR->SectionLists[0], IR->SectionLists[2]}));
	EXPECT_EQ(PlainCalls, (std::vector<DWORD>{*MeshList0, *MeshList2}));
	const std::vector<DWORD> LitList = ListOf(Lit);
	EXPECT_EQ(First(LitList, GE_CMD_LTE), GeWord(GE_CMD_LTE, 0));
	EXPECT_EQ(LitList.back(), GeWord(GE_CMD_ABE, 0));
}

// The records' words in the load stream read back into a mesh and an
// instance as recorded; words that no recording could make leave the mesh
// undrawn and the instance unused.
TEST_F(DisplayListCacheStaticMeshesTest, LoadStreamWordsReadBackChecked)
{
	BuildMesh("Crate", 0, 2);
	SaveAndLoad();
	UStaticMesh* M = LoadedMesh("Crate");
	ASSERT_NE(RecordOf(M), nullptr);
	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	WriteStaticMeshCacheRefs(Writer, M);
	EXPECT_EQ(Bytes.Num, 4 * (5 + 2 * 2));

	const auto ReadInto = [&](const TArray<BYTE>& From) {
		auto* Back = (UStaticMesh*)UObject::ConstructObject(UStaticMesh::GetClassObject(), Map, FName(), 0);
		Back->Sections = M->Sections;
		for (FMeshSection& S : Back->Sections)
			S.CacheRecord = nullptr;
		FBufferReader Reader(From.GetData(), From.Num);
		ReadStaticMeshCacheRefs(Reader, Back);
		return Back;
	};
	UStaticMesh* Back = ReadInto(Bytes);
	ASSERT_NE(RecordOf(Back), nullptr);
	EXPECT_EQ(RecordOf(Back)->Valid, 1u);
	EXPECT_EQ(RecordOf(Back)->VertexType, RecordOf(M)->VertexType);
	EXPECT_EQ(RecordOf(Back)->VertexReference, RecordOf(M)->VertexReference);
	ASSERT_NE(SectionOf(Back, 1), nullptr);
	EXPECT_EQ(SectionOf(Back, 1)->ListOffset, SectionOf(M, 1)->ListOffset);

	const struct
	{
		INT Word;
		DWORD Value;
	} Damage[] = {{0, 2}, {1, 0x12345}, {2, 7}, {4, 0x7FFFFFFF}, {5, 0x90000000}, {6, 0x3FFFFFFF}, {7, 3}};
	for (const auto& D : Damage)
	{
		TArray<BYTE> Bad = Bytes;
		memcpy(&Bad[D.Word * 4], &D.Value, 4);
		UStaticMesh* Refused = ReadInto(Bad);
		ASSERT_NE(RecordOf(Refused), nullptr);
		EXPECT_EQ(RecordOf(Refused)->Valid, 0u) << "word " << D.Word;
	}
	// A stream that ends early reads nothing.
	TArray<BYTE> Short = Bytes;
	Short.Remove(12, Short.Num - 12);
	EXPECT_EQ(RecordOf(ReadInto(Short)), nullptr);
}

// A group's three lists: members turned as the group in the first, a
// mirrored one in the second, sections with flagged textures only in the
// third; each member under its model matrix. An empty group records state
// only. The offsets go through the load stream and come back checked.
TEST_F(DisplayListCacheStaticMeshesTest, GroupListsByMirroringAndTextureFlag)
{
	BuildMesh("Crate");
	SaveAndLoad();
	UStaticMesh* M = LoadedMesh("Crate");
	ASSERT_NE(RecordOf(M), nullptr);
	const DWORD CrateList = SectionOf(M, 0)->ListOffset;
	UTexture* Flagged = BuildP8Texture(
		Loaded, "Flagged", 8, 8, [](INT, INT) { return (BYTE)0; }, [](INT) { return 0xFFFFFFFFu; });
	Flagged->TextureFlags |= 0x4;
	const auto Member = [&](const FVector& Scale3D, UMaterial* Skin) {
		auto* A = (AStaticMeshActor*)UObject::ConstructObject(AStaticMeshActor::GetClassObject(), Loaded, FName(), 0);
		A->StaticMesh = M;
		A->DrawType = 8;
		A->DrawScale = 1.f;
		A->DrawScale3D = Scale3D;
		if (Skin)
			A->Skins.AddItem(Skin);
		return A;
	};
	const auto NewGroup = [&] {
		auto* G = (AStaticMeshGroup*)UObject::ConstructObject(AStaticMeshGroup::GetClassObject(), Loaded, FName(), 0);
		G->DrawScale = 1.f;
		G->DrawScale3D = FVector(1.f, 1.f, 1.f);
		G->ActorFlags5 |= AActor::bStaticMeshGroup;
		return G;
	};
	AStaticMeshGroup* G = NewGroup();
	G->Members.AddItem(Member(FVector(1.f, 1.f, 1.f), nullptr));
	G->Members.AddItem(Member(FVector(-1.f, 1.f, 1.f), nullptr));
	G->Members.AddItem(Member(FVector(1.f, 1.f, 1.f), Flagged));
	G->PostLoad();
	CachedDisplayLists->RecordActorGeometry(G);
	ASSERT_NE(G->GroupListA, 0);
	ASSERT_NE(G->GroupListB, 0);
	ASSERT_NE(G->GroupListTwoSided, 0);
	const DWORD Ends[3] = {(DWORD)G->GroupListB, (DWORD)G->GroupListTwoSided, Cache->ListCursor - Cache->ListStart};
	const DWORD Starts[3] = {(DWORD)G->GroupListA, (DWORD)G->GroupListB, (DWORD)G->GroupListTwoSided};
	for (INT L = 0; L < 3; L++)
	{
		INT Calls = 0;
		for (const FCallFixup& F : Cache->CallFixups)
			Calls += F.ListOffset >= Starts[L] && F.ListOffset < Ends[L] && F.Target == CrateList;
		EXPECT_EQ(Calls, 1) << "list " << L;
		EXPECT_EQ(Count(ListOf(Starts[L]), GE_CMD_WORLD), 12) << "one model matrix";
	}
	EXPECT_EQ(First(ListOf(Starts[0]), GE_CMD_LTE), GeWord(GE_CMD_LTE, 0));
	// Recording again leaves the group's lists as they are.
	const INT Front = G->GroupListA;
	CachedDisplayLists->RecordActorGeometry(G);
	EXPECT_EQ(G->GroupListA, Front);

	AStaticMeshGroup* Empty = NewGroup();
	Empty->PostLoad();
	CachedDisplayLists->RecordActorGeometry(Empty);
	ASSERT_NE(Empty->GroupListA, 0);
	EXPECT_EQ(Count(ListOf(Empty->GroupListA), GE_CMD_CALL), 0);
	EXPECT_EQ(ListOf(Empty->GroupListB).size(), 0u);
	EXPECT_EQ(ListOf(Empty->GroupListTwoSided).size(), 0u);

	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	CachedDisplayLists->WriteActorGeometry(Writer, G);
	ASSERT_EQ(Bytes.Num, 12);
	const auto ReadBack = [&](const TArray<BYTE>& From) {
		AStaticMeshGroup* Back = NewGroup();
		FBufferReader Reader(From.GetData(), From.Num);
		CachedDisplayLists->ReadActorGeometry(Reader, Back);
		return Back;
	};
	AStaticMeshGroup* Back = ReadBack(Bytes);
	EXPECT_EQ(Back->GroupListA, G->GroupListA);
	EXPECT_EQ(Back->GroupListB, G->GroupListB);
	EXPECT_EQ(Back->GroupListTwoSided, G->GroupListTwoSided);
	TArray<BYTE> Bad = Bytes;
	Bad[4] = 0x03;
	EXPECT_EQ(ReadBack(Bad)->GroupListA, 0);
}

// Writes the display-list cache fuzz target's seeds of static geometry:
// QOR_WRITE_DLCACHE_CORPUS=1 refreshes the "static-meshes" files of
// tests/fuzz/corpus/DisplayListCache. The cache holds a mesh's vertices and
// section lists, a lit instance's coloured copy and lists, an actor's lit
// and plain lists and a group's three lists, saved as ".DSL" and ".DSX".
TEST_F(DisplayListCacheStaticMeshesTest, WriteFuzzCorpusSeeds)
{
	if (!getenv("QOR_WRITE_DLCACHE_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_DLCACHE_CORPUS to write the corpus";
	BuildMesh("Crate", 0, 2);
	auto* Instance = (UStaticMeshInstance*)UObject::ConstructObject(UStaticMeshInstance::GetClassObject(), Map, FName("CrateLight", FNAME_Add), OF_Importable);
	SaveAndLoad();
	UStaticMesh* M = LoadedMesh("Crate");
	ASSERT_NE(RecordOf(M), nullptr);
	Instance = FindObject<UStaticMeshInstance>(Loaded, "CrateLight");
	ASSERT_NE(Instance, nullptr);
	for (DWORD i = 0; i < RecordOf(M)->VertexCount; i++)
		Instance->ColorStream.Elements.AddItem(FColor(200, 100, 0, 255));
	const auto Placed = [&](const FVector& At) {
		auto* A = (AStaticMeshActor*)UObject::ConstructObject(AStaticMeshActor::GetClassObject(), Loaded, FName(), 0);
		A->StaticMesh = M;
		A->DrawType = 8;
		A->DrawScale = 1.f;
		A->DrawScale3D = FVector(1.f, 1.f, 1.f);
		A->Location = At;
		return A;
	};
	AStaticMeshActor* Lit = Placed(FVector(0.f, 0.f, 0.f));
	Lit->CachedDisplayList = Instance;
	const BYTE Ambient[4] = {64, 64, 64, 255};
	CachedDisplayLists->RecordStaticMeshInstance(Lit, Instance, Ambient);
	CachedDisplayLists->RecordActorGeometry(Lit);
	AStaticMeshActor* Plain = Placed(FVector(100.f, 0.f, 0.f));
	CachedDisplayLists->RecordActorGeometry(Plain);
	auto* G = (AStaticMeshGroup*)UObject::ConstructObject(AStaticMeshGroup::GetClassObject(), Loaded, FName(), 0);
	G->DrawScale = 1.f;
	G->DrawScale3D = FVector(1.f, 1.f, 1.f);
	G->ActorFlags5 |= AActor::bStaticMeshGroup;
	G->Members.AddItem(Placed(FVector(0.f, 200.f, 0.f)));
	AStaticMeshActor* Mirrored = Placed(FVector(0.f, 300.f, 0.f));
	Mirrored->DrawScale3D = FVector(-1.f, 1.f, 1.f);
	G->Members.AddItem(Mirrored);
	G->PostLoad();
	CachedDisplayLists->RecordActorGeometry(G);
	ASSERT_NE(G->GroupListA, 0);
	ASSERT_NE(Lit->RenderInfo->CachedListOffset, 0u);
	Cache->RelocateAll();

	FMemoryFileManager Files;
	SetDisplayListCacheFileManager(&Files);
	SetDisplayListCacheFileName("MAP.DSL");
	const bool Saved = Cache->Save(VOLATILE_SIZE);
	SetDisplayListCacheFileManager(nullptr);
	ASSERT_TRUE(Saved);
	namespace fs = std::filesystem;
	const fs::path Folder = FuzzCorpusFolder("DisplayListCache");
	for (const char* Form : {"DSL", "DSX"})
	{
		const std::string Bytes = Files.GetFile(std::string("MAP.") + Form);
		ASSERT_FALSE(Bytes.empty()) << Form;
		std::ofstream Out(Folder / (std::string("static-meshes-") + (Form[2] == 'L' ? "dsl" : "dsx")), std::ios::binary);
		Out.write(Bytes.data(), (std::streamsize)Bytes.size());
	}
}

// A static-mesh actor that the map saves with its instance gets it back
// from map loading; its load records the instance's coloured copy, and
// its actor list then takes the lit form.
TEST_F(DisplayListCacheStaticMeshesTest, MapLoadingGivesTheActorItsLitInstance)
{
	// The actor's properties are saved as its script class declares them.
	ASSERT_TRUE(AddEngineScriptParts());
	UStaticMesh* Built = BuildMesh("Crate");
	auto* Saved = (UStaticMeshInstance*)UObject::ConstructObject(UStaticMeshInstance::GetClassObject(), Map, FName("CrateLight", FNAME_Add), OF_Importable);
	for (INT i = 0; i < Built->PositionStream.Elements.Num; i++)
		Saved->ColorStream.Elements.AddItem(FColor(200, 100, 0, 255));
	auto* Placed = (AStaticMeshActor*)UObject::ConstructObject(AStaticMeshActor::GetClassObject(), Map, FName("LitCrate", FNAME_Add), OF_Importable);
	Placed->StaticMesh = Built;
	Placed->DrawType = 8;
	Placed->DrawScale = 1.f;
	Placed->DrawScale3D = FVector(1.f, 1.f, 1.f);
	Placed->ActorFlags3 |= AActor::bCacheStaticMesh;
	Placed->CachedDisplayList = Saved;
	SaveAndLoad();
	auto* Actor = FindObject<AStaticMeshActor>(Loaded, "LitCrate");
	auto* Instance = FindObject<UStaticMeshInstance>(Loaded, "CrateLight");
	ASSERT_NE(Actor, nullptr);
	ASSERT_NE(Instance, nullptr);
	EXPECT_EQ(Actor->CachedDisplayList, Instance);
	const auto* IR = (const FStaticMeshInstanceCacheRecord*)Instance->CacheRecord;
	ASSERT_NE(IR, nullptr) << "the actor's load records its instance";
	ASSERT_EQ(IR->SectionLists.Num, 1);
	EXPECT_EQ(Instance->ColorStream.Elements.Num, 0);
	CachedDisplayLists->RecordActorGeometry(Actor);
	const DWORD Lit = Actor->RenderInfo->CachedListOffset;
	ASSERT_NE(Lit, 0u);
	std::vector<DWORD> Calls;
	for (const FCallFixup& F : Cache->CallFixups)
		if (F.ListOffset >= Lit)
			Calls.push_back(F.Target);
	EXPECT_EQ(Calls, (std::vector<DWORD>{IR->SectionLists[0]}));
}
