// The model's stored form: a round trip through a map package, the bytes
// that depend on the versions, the sections a replayed load skips, and
// damaged models refused.
#include "core/files/LinearLoad.h"
#include "core/object/ObjectLoading.h"
#include "core/package/LinkerLoad.h"
#include "core/serialize/MemoryArchive.h"
#include "devkit/bsp/MapWriter.h"
#include "engine/level/Level.h"
#include "engine/level/Polys.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/level/ModelRooms.h"

#include <cstring>
#include <functional>
#include <string>

namespace
{
	// Every stored member of a model as bytes, object references by their
	// path names, so that models of two object systems compare.
	class FModelPrint : public FArchive
	{
	public:
		std::string Bytes;
		FModelPrint() { IsSaving = 1; }
		void Serialize(void* Data, INT Length) override { Bytes.append((const char*)Data, (size_t)Length); }
		FArchive& SerializeName(FName& Name) override
		{
			Bytes += Name.GetText();
			return *this;
		}
		FArchive& SerializeObjectRef(UObject*& Object) override
		{
			Bytes += Object ? Object->GetPathName() : "null";
			Bytes += '|';
			return *this;
		}
	};

	std::string PrintModel(UModel& Model)
	{
		FModelPrint Print;
		Model.Serialize(Print);
		return Print.Bytes;
	}

	// Saves a model in memory with the given versions.
	TArray<BYTE> SaveModel(UModel& Model, INT Ver = 138, INT LicVer = 24)
	{
		TArray<BYTE> Bytes;
		FBufferWriter Writer(Bytes);
		Writer.Ver = Ver;
		Writer.LicenseeVer = LicVer;
		Model.Serialize(Writer);
		return Bytes;
	}

	// Loads the bytes into the model; answers whether the archive stayed
	// without error and was read to its end.
	bool LoadModel(UModel& Model, const TArray<BYTE>& Bytes, INT Ver = 138, INT LicVer = 24)
	{
		FBufferReader Reader(Bytes.GetData(), Bytes.Num);
		Reader.Ver = Ver;
		Reader.LicenseeVer = LicVer;
		Model.Serialize(Reader);
		return !Reader.IsError && Reader.Tell() == Bytes.Num;
	}

	// A light map and a light map texture, as an older tool left them.
	void AddLightMaps(UModel& Model)
	{
		FSurfaceLightMap* Map = new (Model.LightMapList.AddNew()) FSurfaceLightMap();
		Map->OffsetX = 3;
		Map->LightRecords.AddItem(FModelLightRecord());
		Map->LightRecords[0].ByteData.AddItem(7);
		FLightMapTexture* Texture = new (Model.LightMapTextureList.AddNew()) FLightMapTexture();
		Texture->LightMaps.AddItem(0);
		Texture->Pixels.Width = 2;
		Texture->Pixels.Height = 1;
		Texture->Pixels.Bytes.AddItem(1);
		Texture->Pixels.Bytes.AddItem(2);
		Model.NodeList[0].LightMapIndex = 0;
	}

	struct ModelFormatTest : public ModelRoomsTest
	{
		UModel* Fresh() { return (UModel*)UObject::ConstructObject(UModel::GetClassObject(), Map, FName(), 0); }
	};
}

TEST_F(ModelRoomsTest, ModelRoundTripsThroughAMapPackage)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	// The map restores its own model, so saved games leave models out; the
	// rule outlives the load that rebuilds the class object.
	EXPECT_EQ(UModel::GetClassObject()->SavedGameRule, SAVEDGAME_Skip);
	UPackage* RoomMap = UObject::CreatePackage(nullptr, "RoomMap");
	ULevel* Level = MakeRoomsLevel(RoomMap, TwoRoomsFixture());
	UModel* Model = (UModel*)Level->Model;
	// Members that no code reads still come back as they were.
	Model->AuxFlag = 77;
	Model->SharedSideCount = 9;
	Model->ZoneTable[2].ZoneInfoActor = Level;
	Model->ZoneTable[2].ZoneValue = -5;
	Model->NodeList[1].SphereA[2] = 1.5f;
	Model->NodeList[1].BoundIndex = 4;
	Model->NodeList[1].ZoneBits = 0x8000000000000001ull;
	Model->LeafList[0].LeafValue1 = 12;
	Model->LeafList[0].LeafMask = 0x123456789ull;
	Model->SurfaceList[0].SurfScale = 2.f;
	Model->SurfaceList[0].BrushActor = Level;
	Model->SurfaceList[0].SurfaceFlags = 0x2400180;
	Model->BoundList.AddItem(FBox(FVector(1.f, 2.f, 3.f), FVector(4.f, 5.f, 6.f)));
	Model->ActorRefs.AddItem(Level);
	Model->ActorRefs.AddItem(nullptr);
	Model->BuildRenderData();
	ASSERT_GT(Model->SectionList.Num, 0);
	AddLightMaps(*Model);
	const INT Sections = Model->SectionList.Num;
	ASSERT_TRUE(WriteRoomsMap("Unused", "Unused.jexmap", {})) << "an empty map saves";
	const std::string File = SavePackageToFile(RoomMap, "RoomMap.jexmap");
	ASSERT_FALSE(File.empty());
	// Loading drops the light maps and the sections' vertices.
	for (FModelSection& Section : Model->SectionList)
		Section.Stream.Vertices.Empty();
	Model->LightMapList.Empty();
	Model->LightMapTextureList.Empty();
	Model->NodeList[0].LightMapIndex = INDEX_NONE;
	const std::string Before = PrintModel(*Model);

	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	PackageFiles().SetFile("RoomMap.jexmap", File);
	const QWORD Counter = RenderResourceCacheCounterValue();
	UObject::BeginLoad();
	UObject* Loaded = UObject::LoadPackage(nullptr, "RoomMap.jexmap", 0);
	UObject::EndLoad();
	ASSERT_NE(Loaded, nullptr);
	ULevel* LoadedLevel = FindObject<ULevel>(Loaded, "MyLevel");
	ASSERT_NE(LoadedLevel, nullptr);
	UModel* Back = Cast<UModel>(LoadedLevel->Model);
	ASSERT_NE(Back, nullptr);
	// The light maps were read as render resources (each section's stream
	// and the atlas's two ids) and given up again: the loader keeps none
	// of their pixels.
	EXPECT_EQ(RenderResourceCacheCounterValue() - Counter, (QWORD)Sections + 2);
	ASSERT_NE(Back->Loader, nullptr);
	EXPECT_EQ(Back->Loader->LazyLoaders.Num, 0);
	EXPECT_EQ(PrintModel(*Back), Before);
	EXPECT_EQ(Back->ZoneTable[2].ZoneInfoActor, LoadedLevel);
	ASSERT_EQ(Back->SectionList.Num, Sections);
	EXPECT_EQ(Back->LightMapList.Num, 0);
	EXPECT_EQ(Back->LightMapTextureList.Num, 0);
	EXPECT_EQ(Back->NodeList[0].LightMapIndex, INDEX_NONE);
	// The surfaces' node lists are rebuilt.
	for (INT i = 0; i < Back->NodeList.Num; i++)
		EXPECT_TRUE(Back->SurfaceList[Back->NodeList[i].SurfaceIndex].NodeIndices.ContainsItem(i));
	// The loaded model answers checks as the built one did.
	FCheckResult Hit;
	EXPECT_EQ(Back->LineCheck(Hit, nullptr, FVector(900.f, 256.f, 64.f), FVector(256.f, 256.f, 64.f), FVector(16.f, 16.f, 16.f), 0, 0), 1);
	EXPECT_EQ(Back->LineCheck(Hit, nullptr, FVector(600.f, 256.f, 180.f), FVector(256.f, 256.f, 180.f), FVector(), 0, 0), 0);
	EXPECT_NEAR(Hit.Location.X, 512.f, 0.01f);
}

TEST_F(ModelFormatTest, VersionDependentBytesAreReadAndDropped)
{
	UModel* Model = NewModel(BoxRoomFixture());
	Model->BuildRenderData();
	const INT Leaves = Model->LeafList.Num, Sections = Model->SectionList.Num;
	ASSERT_GT(Leaves, 0);
	ASSERT_GT(Sections, 0);
	Model->NodeList[2].NodeBits = 0x1F;
	auto SizeAt = [&](INT Ver, INT LicVer) {
		if (!Model->LightMapList.Num)
			AddLightMaps(*Model);
		const TArray<BYTE> Bytes = SaveModel(*Model, Ver, LicVer);
		EXPECT_EQ(Model->LightMapList.Num, 1) << "a save keeps the light maps";
		UModel* Back = Fresh();
		EXPECT_TRUE(LoadModel(*Back, Bytes, Ver, LicVer)) << Ver << " " << LicVer;
		EXPECT_EQ(Back->NodeList.Num, Model->NodeList.Num);
		EXPECT_EQ(Back->LeafList.Num, Leaves);
		EXPECT_EQ(Back->LightMapList.Num, 0);
		EXPECT_EQ(Back->LightMapTextureList.Num, 0);
		EXPECT_EQ(Back->SectionList.Num, Sections);
		for (const FModelNode& Node : Back->NodeList)
			EXPECT_EQ(Node.LightMapIndex, INDEX_NONE);
		for (const FModelSection& Section : Back->SectionList)
			EXPECT_EQ(Section.LightMapTextureIndex, INDEX_NONE);
		return Bytes.Num;
	};
	// One more compact index per leaf below licensee version 27.
	EXPECT_EQ(SizeAt(138, 26) - SizeAt(138, 27), Leaves);
	// The palette from package version 130.
	EXPECT_EQ(SizeAt(130, 24) - SizeAt(129, 24), 1024);
	// Below licensee version 9: four bytes per section and light map,
	// sixteen per light map texture.
	EXPECT_EQ(SizeAt(138, 8) - SizeAt(138, 9), 4 * Sections + 4 + 16);
	// Below 5 a second lazy array: its end position and an empty count.
	EXPECT_EQ(SizeAt(138, 4) - SizeAt(138, 5), 4 + 1);

	// Flag bits 0x20, 0x40 and 0x80 never load.
	Model->NodeList[2].NodeBits = 0xFF;
	UModel* Back = Fresh();
	ASSERT_TRUE(LoadModel(*Back, SaveModel(*Model)));
	EXPECT_EQ(Back->NodeList[2].NodeBits, 0x1F);
	// Loaded polygon lists hold no polygons, but are read past.
	UPolys* Polys = (UPolys*)UObject::ConstructObject(UPolys::GetClassObject(), Map, FName(), 0);
	FPoly* Poly = new (Polys->Element.AddNew()) FPoly();
	Poly->VertexCount = 3;
	TArray<BYTE> PolyBytes;
	FBufferWriter PolyWriter(PolyBytes);
	Polys->Serialize(PolyWriter);
	// The object part stores nothing here: the count comes twice first.
	INT Stored[2];
	ASSERT_GE(PolyBytes.Num, 8);
	memcpy(Stored, PolyBytes.GetData(), sizeof(Stored));
	EXPECT_EQ(Stored[0], 1);
	EXPECT_EQ(Stored[1], 1);
	UPolys* Read = (UPolys*)UObject::ConstructObject(UPolys::GetClassObject(), Map, FName(), 0);
	FBufferReader PolyReader(PolyBytes.GetData(), PolyBytes.Num);
	Read->Serialize(PolyReader);
	EXPECT_FALSE(PolyReader.IsError);
	EXPECT_EQ(PolyReader.Tell(), PolyBytes.Num);
	EXPECT_EQ(Read->Element.Num, 0);
}

TEST_F(ModelFormatTest, ReplayedLoadsSkipTheSections)
{
	UModel* Model = NewModel(BoxRoomFixture());
	Model->BuildRenderData();
	const TArray<BYTE> Bytes = SaveModel(*Model);

	// A recording load leaves the sections' bytes out of the stream.
	FMemoryFileManager Disc;
	Disc.SetFile("Model.bin", std::string((const char*)Bytes.GetData(), (size_t)Bytes.Num));
	TArray<BYTE> Recorded;
	FBufferWriter Stream(Recorded);
	{
		LinearLoadFileManager Manager(&Disc, "LinearLoad");
		LinearLoadRecord = LinearLoadRecordGiven = 1;
		RecordStream = &Stream;
		FArchive* Reader = Manager.CreateFileReader("Model.bin");
		ASSERT_NE(Reader, nullptr);
		Reader->LicenseeVer = 24;
		Fresh()->Serialize(*Reader);
		EXPECT_FALSE(Reader->IsError);
		delete Reader;
		RecordStream = nullptr;
		LinearLoadRecord = LinearLoadRecordGiven = 0;
	}
	EXPECT_FALSE(LinearLoadRecordSuppressed);

	// The replayed load reads the stream as it was recorded: no sections.
	LinearLoadReplay = 1;
	UModel* Replayed = Fresh();
	EXPECT_TRUE(LoadModel(*Replayed, Recorded));
	LinearLoadReplay = 0;
	EXPECT_EQ(Replayed->SectionList.Num, 0);
	EXPECT_EQ(Replayed->NodeList.Num, Model->NodeList.Num);
	EXPECT_LT(Recorded.Num, Bytes.Num);
}

// A map package recorded and replayed through the package loader: the
// replay takes every read from the stream in the order the recording made
// them, without the sections.
TEST_F(ModelRoomsTest, MapPackagesReplayWhatTheirLoadRecorded)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UPackage* RoomMap = UObject::CreatePackage(nullptr, "ReplayMap");
	UModel* Built = (UModel*)MakeRoomsLevel(RoomMap, TwoRoomsFixture())->Model;
	Built->BuildRenderData();
	ASSERT_GT(Built->SectionList.Num, 0);
	const INT Nodes = Built->NodeList.Num;
	const std::string File = SavePackageToFile(RoomMap, "ReplayMap.jexmap");
	ASSERT_FALSE(File.empty());

	// Kept off the engine heap, which each fresh object system starts again.
	std::string Stream;
	auto LoadThrough = [&](UBOOL Replay) -> UModel* {
		EXPECT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
		PackageFiles().SetFile("ReplayMap.jexmap", File);
		FFileManager* Plain = GlobalFileManager;
		LinearLoadFileManager Manager(Plain, "LinearLoad");
		TArray<BYTE> Recorded;
		FBufferWriter Writer(Recorded);
		FBufferReader Reader((const BYTE*)Stream.data(), (INT)Stream.size());
		GlobalFileManager = &Manager;
		(Replay ? LinearLoadReplay : LinearLoadRecord) = 1;
		RecordStream = Replay ? nullptr : &Writer;
		ReplayStream = Replay ? &Reader : nullptr;
		UObject::BeginLoad();
		UObject* Loaded = UObject::LoadPackage(nullptr, "ReplayMap.jexmap", 0);
		UObject::EndLoad();
		ULevel* Level = Loaded ? FindObject<ULevel>(Loaded, "MyLevel") : nullptr;
		UModel* Model = Level ? Cast<UModel>(Level->Model) : nullptr;
		if (Replay)
		{
			EXPECT_FALSE(Reader.IsError);
			EXPECT_EQ(Reader.Tell(), (INT)Stream.size()) << "the replay reads the whole stream";
		}
		else
			Stream.assign((const char*)Recorded.GetData(), (size_t)Recorded.Num);
		LinearLoadRecord = LinearLoadReplay = 0;
		RecordStream = ReplayStream = nullptr;
		GlobalFileManager = Plain;
		EXPECT_FALSE(LinearLoadRecordSuppressed);
		return Model;
	};
	UModel* First = LoadThrough(0);
	ASSERT_NE(First, nullptr);
	EXPECT_GT(First->SectionList.Num, 0);
	ASSERT_FALSE(Stream.empty());
	UModel* Replayed = LoadThrough(1);
	ASSERT_NE(Replayed, nullptr);
	EXPECT_EQ(Replayed->NodeList.Num, Nodes);
	EXPECT_EQ(Replayed->SectionList.Num, 0);
}

TEST_F(ModelFormatTest, DamagedModelsAreRefused)
{
	const std::pair<const char*, std::function<void(UModel&)>> Damages[] = {
		{"child past the nodes", [](UModel& M) { M.NodeList[1].FrontChild = M.NodeList.Num; }},
		{"child loops to the root", [](UModel& M) { M.NodeList.Last().FrontChild = 0; }},
		{"two parents", [](UModel& M) { M.NodeList.Last().CoplanarNext = 1; }},
		{"node loops to itself", [](UModel& M) { M.NodeList[2].CoplanarNext = 2; }},
		{"surface index", [](UModel& M) { M.NodeList[0].SurfaceIndex = M.SurfaceList.Num; }},
		{"vertex run past the references", [](UModel& M) { M.NodeList.Last().FirstVertexRef = M.VertexRefs.Num - 1; }},
		{"negative first vertex", [](UModel& M) { M.NodeList[0].FirstVertexRef = -1; }},
		{"point index", [](UModel& M) { M.VertexRefs[0].PointIndex = M.PointList.Num; }},
		{"surface normal index", [](UModel& M) { M.SurfaceList[0].NormalIndex = -2; }},
		{"leaf index", [](UModel& M) { M.NodeList.Last().SideLeaf[1] = M.LeafList.Num; }},
		{"side zone past the zone count", [](UModel& M) { M.NodeList[0].SideZone[1] = (BYTE)M.ZoneCount; }},
		{"zone count", [](UModel& M) { M.ZoneCount = 65; }},
		{"hull without its end", [](UModel& M) { M.HullData.Remove(M.HullData.Num - 7, 7); }},
		{"hull without its box", [](UModel& M) { M.HullData.Remove(M.HullData.Num - 3, 3); }},
		{"hull plane past the nodes", [](UModel& M) { M.HullData[M.NodeList.Last().HullStart] = M.NodeList.Num; }},
		{"hull start past the data", [](UModel& M) { M.NodeList[0].HullStart = M.HullData.Num + 5; }},
	};
	UModel* Model = NewModel(BoxRoomFixture());
	const TArray<BYTE> Good = SaveModel(*Model);
	ASSERT_TRUE(LoadModel(*Fresh(), Good));
	for (const auto& [Case, Damage] : Damages)
	{
		UModel* Broken = NewModel(BoxRoomFixture());
		Damage(*Broken);
		const TArray<BYTE> Bytes = SaveModel(*Broken);
		UModel* Back = Fresh();
		EXPECT_FALSE(LoadModel(*Back, Bytes)) << Case;
		EXPECT_EQ(Back->NodeList.Num, 0) << Case;
		FCheckResult Hit;
		EXPECT_EQ(Back->LineCheck(Hit, nullptr, FVector(900.f, 0.f, 0.f), FVector(), FVector(), 0, 0), Back->OutsideAtRoot) << Case;
	}
	// Counts the rest of the archive cannot hold, and the file cut at every
	// byte: whatever was read before the cut is dropped as well.
	UModel* Back = Fresh();
	for (INT Cut = 0; Cut < Good.Num; Cut++)
	{
		TArray<BYTE> Short = Good;
		Short.Remove(Cut, Short.Num - Cut);
		ASSERT_FALSE(LoadModel(*Back, Short)) << Cut;
		ASSERT_EQ(Back->NodeList.Num + Back->VertexRefs.Num + Back->SurfaceList.Num + Back->PointList.Num + Back->HullData.Num, 0)
			<< Cut;
	}
	// A polygon of more than 32 vertices.
	TArray<BYTE> PolyBytes;
	FBufferWriter PolyWriter(PolyBytes);
	INT Count = 1, VertexCount = 33;
	PolyWriter << Count << Count << AR_INDEX(VertexCount);
	PolyBytes.Add(2000);
	UPolys* Polys = (UPolys*)UObject::ConstructObject(UPolys::GetClassObject(), Map, FName(), 0);
	FBufferReader PolyReader(PolyBytes.GetData(), PolyBytes.Num);
	Polys->Serialize(PolyReader);
	EXPECT_TRUE(PolyReader.IsError);
}

TEST_F(ModelFormatTest, EmptyingBoundsAndShrinking)
{
	UModel* Model = NewModel(TwoRoomsFixture());
	Model->ZoneTable[5].ZoneInfoActor = Map;
	Model->ZoneTable[5].ConnectMask = 0;
	Model->SharedSideCount = 2;
	Model->BuildRenderData();
	Model->EmptyModel(0, 1);
	EXPECT_EQ(Model->NodeList.Num, 0);
	EXPECT_EQ(Model->HullData.Num, 0);
	EXPECT_EQ(Model->SectionList.Num, 0);
	EXPECT_GT(Model->PointList.Num, 0) << "the surface data stays";
	EXPECT_GT(Model->SurfaceList.Num, 0);
	EXPECT_EQ(Model->ZoneCount, 0);
	EXPECT_EQ(Model->SharedSideCount, 4);
	EXPECT_EQ(Model->ZoneTable[5].ZoneInfoActor, nullptr);
	EXPECT_EQ(Model->ZoneTable[5].ConnectMask, 1ull << 5);
	EXPECT_EQ(Model->ZoneTable[63].VisibleMask, ~0ull);
	ASSERT_NE(Model->PolyList, nullptr);
	EXPECT_EQ(Model->PolyList->GetOuter(), Map);

	// Bounds come from the polygon list; without polygons the box is
	// zero and invalid and the sphere stays.
	Model->BoundingSphere = FSphere(FVector(1.f, 1.f, 1.f), 3.f);
	Model->BuildBound();
	EXPECT_FALSE(Model->BoundingBox.IsValid);
	EXPECT_EQ(Model->BoundingBox.Max, FVector());
	EXPECT_EQ(Model->BoundingSphere.W, 3.f);
	FPoly* Poly = new (Model->PolyList->Element.AddNew()) FPoly();
	Poly->VertexCount = 3;
	Poly->Vertices[0] = FVector(-1.f, 0.f, 0.f);
	Poly->Vertices[1] = FVector(3.f, 2.f, 0.f);
	Poly->Vertices[2] = FVector(0.f, 0.f, 5.f);
	Model->BuildBound();
	EXPECT_TRUE(Model->BoundingBox.IsValid);
	EXPECT_EQ(Model->BoundingBox.Min, FVector(-1.f, 0.f, 0.f));
	EXPECT_EQ(Model->BoundingBox.Max, FVector(3.f, 2.f, 5.f));

	Model->EmptyModel(1, 0);
	EXPECT_EQ(Model->PointList.Num, 0);
	UModel* Shrunk = NewModel(BoxRoomFixture());
	Shrunk->ShrinkModel();
	EXPECT_EQ(Shrunk->NodeList.Max, Shrunk->NodeList.Num);
	EXPECT_EQ(Shrunk->PointList.Max, Shrunk->PointList.Num);
	EXPECT_EQ(Shrunk->HullData.Max, Shrunk->HullData.Num);
	FCheckResult Hit;
	EXPECT_EQ(Shrunk->LineCheck(Hit, nullptr, FVector(600.f, 256.f, 128.f), FVector(256.f, 256.f, 128.f), FVector(), 0, 0), 0);
}
