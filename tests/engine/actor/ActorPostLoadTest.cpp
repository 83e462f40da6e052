// What an actor repairs and takes after a map load: its brush model's
// flags, its attached list, its material tag, and the display-list cache's
// record of its static mesh, written by a recording load and read back by
// a replaying one (whose stored counts are checked against the stream).
#include "core/base/CoreGlobals.h"
#include "core/serialize/MemoryArchive.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/RenderInfo.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/level/Model.h"
#include "engine/level/Polys.h"
#include "engine/level/Primitive.h"
#include "engine/mesh/MeshLink.h"
#include "engine/render/ConstantMaterials.h"
#include "engine/render/Material.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
	// Static meshes are plain objects here: their exclusion word and
	// materials, and the instance records' source counts, are the link's.
	struct FPostLoadMeshes : FMeshLink
	{
		std::map<UObject*, DWORD> Exclusion;
		std::map<UObject*, UObject*> FirstMaterial;
		std::map<void*, INT> SourceCounts;
		DWORD GetCacheExclusion(UObject* Mesh) override { return Exclusion.count(Mesh) ? Exclusion[Mesh] : 0; }
		INT GetMaterialCount(UObject* Mesh) override { return FirstMaterial.count(Mesh) ? 1 : 0; }
		UObject* GetMaterial(UObject* Mesh, INT Index) override { return Index == 0 && FirstMaterial.count(Mesh) ? FirstMaterial[Mesh] : nullptr; }
		INT GetInstanceSourceCount(void* Instance) override { return SourceCounts.count(Instance) ? SourceCounts[Instance] : 0; }
	};
	// A cache whose references are one word per source entry, 100, 101 ...
	struct FPostLoadCache : FCachedDisplayLists
	{
		FPostLoadMeshes* Meshes = nullptr;
		FArchive* Reader = nullptr;
		FArchive* Writer = nullptr;
		std::vector<std::string> Calls;
		FArchive* GetStreamReader() override { return Reader; }
		FArchive* GetStreamWriter() override { return Writer; }
		void RecordStaticMeshInstance(AActor* Actor, void*, const BYTE Ambient[4]) override
		{
			Calls.push_back(std::string("record ") + Actor->GetName() + " " + std::to_string(Ambient[3]));
		}
		void ReadStaticMeshInstanceCacheRefs(FArchive& Ar, void* Instance) override
		{
			std::string Call = "read";
			for (INT i = 0; i < Meshes->SourceCounts[Instance]; i++)
			{
				INT Ref = 0;
				Ar << Ref;
				Call += " " + std::to_string(Ref);
			}
			Calls.push_back(Call);
		}
		void WriteStaticMeshInstanceCacheRefs(FArchive& Ar, void* Instance) override
		{
			for (INT i = 0; i < Meshes->SourceCounts[Instance]; i++)
			{
				INT Ref = 100 + i;
				Ar << Ref;
			}
			Calls.push_back("write");
		}
	};

	struct ActorPostLoad : public testing::Test
	{
		UPackage* Map = nullptr;
		FPostLoadMeshes Meshes;
		FPostLoadCache Cache;
		// Stand-ins for instances.
		UObject* Records[3] = {};
		const UBOOL SavedReplay = LinearLoadReplay;
		const UBOOL SavedRecord = LinearLoadRecord;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Map = UObject::CreatePackage(nullptr, "LoadMap");
			for (INT i = 0; i < 3; i++)
				Records[i] = UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName(*FString::Printf("Instance%d", i), FNAME_Add), 0);
			Cache.Meshes = &Meshes;
			SetMeshLink(&Meshes);
			SetCachedDisplayLists(&Cache);
		}
		void TearDown() override
		{
			SetMeshLink(nullptr);
			SetCachedDisplayLists(nullptr);
			LinearLoadReplay = SavedReplay;
			LinearLoadRecord = SavedRecord;
			StopPackageSystem();
		}
		AActor* NewActor(const TCHAR* Name)
		{
			return (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Map, FName(Name, FNAME_Add), 0);
		}
		// Any primitive stands for a static mesh.
		UStaticMesh* NewMesh(const TCHAR* Name)
		{
			return (UStaticMesh*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName(Name, FNAME_Add), 0);
		}
		UMaterial* NewMaterial(const TCHAR* Name, BYTE Tag)
		{
			UMaterial* M = (UMaterial*)UObject::ConstructObject(UConstantColor::GetClassObject(), Map, FName(Name, FNAME_Add), 0);
			M->SurfaceKind = Tag;
			return M;
		}
		// A static-mesh actor whose instance record has Count source
		// entries, cached or not.
		AActor* MeshActor(const TCHAR* Name, INT Record, INT Count, bool bCached)
		{
			AActor* A = NewActor(Name);
			A->StaticMesh = NewMesh((std::string(Name) + "Mesh").c_str());
			A->DrawType = 8;
			A->CachedDisplayList = Records[Record];
			Meshes.SourceCounts[Records[Record]] = Count;
			if (bCached)
				A->ActorFlags3 |= AActor::bCacheStaticMesh;
			return A;
		}
	};
}

TEST_F(ActorPostLoad, TheAttachedListKeepsOnlyActorsBasedHereInOrder)
{
	AActor* Holder = NewActor("Holder");
	AActor* A = NewActor("A");
	AActor* Elsewhere = NewActor("Elsewhere");
	AActor* C = NewActor("C");
	A->Base = C->Base = Holder;
	Elsewhere->Base = A;
	for (AActor* Entry : {A, (AActor*)nullptr, Elsewhere, C, (AActor*)nullptr})
		Holder->Attached.AddItem(Entry);
	Holder->PostLoad();
	ASSERT_EQ(Holder->Attached.Num, 2);
	EXPECT_EQ(Holder->Attached[0], A);
	EXPECT_EQ(Holder->Attached[1], C);

	// A brush's model and its polygon list are marked.
	UModel* Model = (UModel*)UObject::ConstructObject(UModel::GetClassObject(), Map, FName("BrushModel"), 0);
	Model->PolyList = (UPolys*)UObject::ConstructObject(UPolys::GetClassObject(), Map, FName("BrushPolys"), 0);
	AActor* Brushed = NewActor("Brushed");
	Brushed->Brush = Model;
	Brushed->PostLoad();
	EXPECT_TRUE(Model->Flags & OF_ActorMark);
	EXPECT_TRUE(Model->PolyList->Flags & OF_ActorMark);
}

TEST_F(ActorPostLoad, ABrushOrAttachedEntryOfAnotherClassIsNotReadAsOne)
{
	// A package can store any object in these references. Each stand-in
	// holds, where a model keeps its polygon list or an actor its base,
	// what would be acted on if it were read as one.
	AActor* Holder = NewActor("Holder");
	UModel* Probe = (UModel*)UObject::ConstructObject(UModel::GetClassObject(), Map, FName("Probe"), 0);
	const size_t PolyListAt = (BYTE*)&Probe->PolyList - (BYTE*)Probe;
	const size_t BaseAt = (BYTE*)&Holder->Base - (BYTE*)Holder;
	UPolys* Marker = (UPolys*)UObject::ConstructObject(UPolys::GetClassObject(), Map, FName("Marker"), 0);

	AActor* NotAModel = NewActor("NotAModel");
	ASSERT_LT(PolyListAt + sizeof(void*), sizeof(AActor));
	void** PlantedPolys = (void**)((BYTE*)NotAModel + PolyListAt);
	void* const SavedPolys = *PlantedPolys;
	*PlantedPolys = Marker;
	Holder->Brush = (UModel*)(UObject*)NotAModel;

	// The attached stand-in is a model, when one reaches as far as an
	// actor's base.
	UObject* NotAnActor = BaseAt + sizeof(void*) <= sizeof(UModel) ? (UObject*)Probe : nullptr;
	void** PlantedBase = NotAnActor ? (void**)((BYTE*)NotAnActor + BaseAt) : nullptr;
	void* const SavedBase = PlantedBase ? *PlantedBase : nullptr;
	if (PlantedBase)
		*PlantedBase = Holder;
	AActor* Based = NewActor("Based");
	Based->Base = Holder;
	Holder->Attached.AddItem(Based);
	if (NotAnActor)
		Holder->Attached.AddItem((AActor*)NotAnActor);

	Holder->PostLoad();
	// The stand-ins get their own values back before they are released.
	*PlantedPolys = SavedPolys;
	if (PlantedBase)
		*PlantedBase = SavedBase;
	Holder->Brush = nullptr;
	EXPECT_FALSE(Marker->Flags & OF_ActorMark);
	ASSERT_EQ(Holder->Attached.Num, 1);
	EXPECT_EQ(Holder->Attached[0], Based);
}

TEST_F(ActorPostLoad, TheMaterialTagComesFromTheSkinTheMeshOrTheDefaultMaterial)
{
	UMaterial* Skin = NewMaterial("Skin", 11);
	UMaterial* MeshMaterial = NewMaterial("MeshMaterial", 22);
	UMaterial* Default = NewMaterial("Default", 33);
	((UMaterial*)UMaterial::GetClassObject()->GetDefaultObject())->DefaultMaterial = Default;
	const struct
	{
		const TCHAR* Case;
		bool bTake;
		BYTE DrawType;
		bool bSkin;
		bool bMeshMaterial;
		DWORD Exclusion;
		BYTE Expected;
	} Rows[] = {
		{"skin first", true, 8, true, true, 0, 11},
		{"then the mesh's material", true, 8, false, true, 0, 22},
		{"then the default material", true, 8, false, false, 0, 33},
		{"only when asked", false, 8, true, true, 0, 99},
		{"only for static meshes", true, 2, true, true, 0, 99},
		{"not for a mesh kept out of the cache", true, 8, true, true, 1, 99},
	};
	for (const auto& Row : Rows)
	{
		SCOPED_TRACE(Row.Case);
		AActor* A = NewActor("Tagged");
		A->StaticMesh = NewMesh("TaggedMesh");
		A->DrawType = Row.DrawType;
		A->MaterialTag = 99;
		if (Row.bTake)
			A->ActorFlags1 |= AActor::bTakeMaterialTag;
		if (Row.bSkin)
			A->Skins.AddItem(Skin);
		Meshes.FirstMaterial.clear();
		if (Row.bMeshMaterial)
			Meshes.FirstMaterial[(UObject*)A->StaticMesh] = MeshMaterial;
		Meshes.Exclusion[(UObject*)A->StaticMesh] = Row.Exclusion;
		A->PostLoad();
		EXPECT_EQ(A->MaterialTag, Row.Expected);
	}
}

TEST_F(ActorPostLoad, RecordingWritesTheCountsThatReplayingReadsBack)
{
	TArray<BYTE> Stream;
	FBufferWriter Writer(Stream);
	Cache.Writer = &Writer;
	LinearLoadRecord = 1;
	LinearLoadReplay = 0;
	AActor* Big = MeshActor("Big", 0, 3, true);
	AActor* Empty = MeshActor("Empty", 1, 0, true);
	AActor* Plain = MeshActor("Plain", 2, 2, false);
	for (AActor* A : {Big, Empty, Plain})
		A->PostLoad();
	// The uncached actor is neither recorded nor written; the empty one
	// writes its count of 0 and nothing after it.
	EXPECT_EQ(Cache.Calls, (std::vector<std::string>{"record Big 255", "write"}));
	EXPECT_EQ(Stream.Num, 4 + 3 * 4 + 4);
	ASSERT_NE(Big->RenderInfo, nullptr) << "the record is made current for the cache";
	EXPECT_FALSE(Big->RenderInfo->IsStale());

	// Replaying: the same actors read back what was written, in order.
	Cache.Calls.clear();
	Cache.Writer = nullptr;
	FBufferReader Reader(Stream.begin(), Stream.Num);
	Cache.Reader = &Reader;
	LinearLoadRecord = 0;
	LinearLoadReplay = 1;
	for (AActor* A : {MeshActor("Big2", 0, 3, true), MeshActor("Empty2", 1, 0, true), MeshActor("Plain2", 2, 2, false)})
		A->PostLoad();
	EXPECT_EQ(Cache.Calls, (std::vector<std::string>{"read 100 101 102"})) << "nothing is recorded while replaying";
	EXPECT_EQ(Reader.Tell(), Stream.Num);
	EXPECT_FALSE(Reader.IsError);

	// A plain load records but writes nothing.
	Cache.Calls.clear();
	Cache.Reader = nullptr;
	LinearLoadReplay = 0;
	MeshActor("Big3", 0, 3, true)->PostLoad();
	EXPECT_EQ(Cache.Calls, (std::vector<std::string>{"record Big3 255"}));
}

TEST_F(ActorPostLoad, AStoredCountTheStreamCannotHoldStopsTheStream)
{
	LinearLoadReplay = 1;
	LinearLoadRecord = 0;
	for (INT Stored : {0x7fffffff, -1, 3})
	{
		SCOPED_TRACE(Stored);
		// The count, then room for two references only.
		TArray<BYTE> Stream;
		FBufferWriter Writer(Stream);
		INT Words[3] = {Stored, 100, 101};
		for (INT& W : Words)
			Writer << W;
		FBufferReader Reader(Stream.begin(), Stream.Num);
		Cache.Reader = &Reader;
		Cache.Calls.clear();
		MeshActor("Damaged", 0, 3, true)->PostLoad();
		EXPECT_TRUE(Cache.Calls.empty()) << "no reference is read";
		EXPECT_TRUE(Reader.IsError);
		// Later actors read nothing from the stopped stream.
		const INT At = Reader.Tell();
		MeshActor("Later", 1, 1, true)->PostLoad();
		EXPECT_TRUE(Cache.Calls.empty());
		EXPECT_EQ(Reader.Tell(), At);
	}
}
