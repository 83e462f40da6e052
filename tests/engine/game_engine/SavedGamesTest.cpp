// Saved games of the running mission: written by UGameEngine::SaveGame,
// read back in place by UGameEngine::LoadGame, in this engine and in a
// fresh one.
#include "core/base/CoreGlobals.h"
#include "core/base/CoreHost.h"
#include "core/files/FileManager.h"
#include "devkit/level/MissionMap.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Mover.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/game_engine/LevelDigest.h"
#include "engine/game_engine/SaveFileNames.h"
#include "engine/level/Level.h"
#include "engine/mesh/LodMesh.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/game_engine/GameEngineFixture.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/PackageExports.h"
#include "tests/support/PackageFixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
	// Writers that stop taking bytes after a budget, as a full memory
	// stick does; a replacing writer keeps its bytes aside and puts them
	// in the file's place only when it closes whole, as the platform's
	// does. Everything else is the in-memory files'.
	class FSavedGamesFullStick : public FFileManager
	{
	public:
		INT Budget = 64;
		bool FailReplacing = false;
		FArchive* CreateFileReader(const TCHAR* Name, DWORD Flags, FOutputDevice* Error) override
		{
			return PackageFiles().CreateFileReader(Name, Flags, Error);
		}
		FArchive* CreateFileWriter(const TCHAR* Name, DWORD Flags, FOutputDevice*) override
		{
			const bool Replacing = (Flags & FILEWRITE_Replace) != 0;
			return new FWriter(Name, Replacing && FailReplacing ? 0 : Budget);
		}
		UBOOL Delete(const TCHAR* Name, UBOOL RequireExists, UBOOL EvenReadOnly) override
		{
			return PackageFiles().Delete(Name, RequireExists, EvenReadOnly);
		}

	private:
		struct FWriter : public FArchive
		{
			std::string Name, Bytes;
			INT Left, Pos = 0;
			FWriter(const TCHAR* InName, INT InBudget) : Name(InName),
														 Left(InBudget)
			{
				IsSaving = 1;
				IsPersistent = 1;
			}
			void Serialize(void* Data, INT Length) override
			{
				if (Length > Left)
				{
					IsError = 1;
					return;
				}
				Left -= Length;
				if (Bytes.size() < (size_t)(Pos + Length))
					Bytes.resize((size_t)(Pos + Length));
				memcpy(&Bytes[(size_t)Pos], Data, (size_t)Length);
				Pos += Length;
			}
			INT Tell() override { return Pos; }
			void Seek(INT InPos) override { Pos = InPos; }
			UBOOL Close() override
			{
				if (IsError)
					return 0;
				PackageFiles().SetFile(Name, Bytes);
				return 1;
			}
		};
	};

	// The checkpoint's memory image, as a file of the fixture's.
	struct FSavedGamesImage : public FCoreHost
	{
		FArchive* CreateSavedGameReader() override { return PackageFiles().CreateFileReader("CheckpointImage"); }
		FArchive* CreateSavedGameWriter() override { return PackageFiles().CreateFileWriter("CheckpointImage"); }
	};
	FSavedGamesImage Image;

	class SavedGamesTest : public GameEngineFixture
	{
	protected:
		ULevel* Level = nullptr;

		// The engine playing the sample mission (with Harbour.jexmap, a map
		// of one crate, beside it on the disc).
		void StartMission()
		{
			ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
			ASSERT_TRUE(WriteSampleMissionMap(SampleMissionFile));
			const std::string Mission = PackageFiles().GetFile(SampleMissionFile);
			const std::string Harbour = WriteGameEngineMap("Harbour.jexmap", [](UObject* Map, ULevel* L, ALevelInfo*) {
				AddGameMapActor(Map, L, AActor::GetClassObject(), "Crate0");
			});
			ASSERT_NO_FATAL_FAILURE(StartGameEngine({{SampleMissionFile, Mission}, {"Harbour.jexmap", Harbour}}));
			Level = Load(SampleMissionFile);
			ASSERT_NE(Level, nullptr);
			ASSERT_NE(Mover(), nullptr);
		}
		ULevel* Load(const TCHAR* Map)
		{
			FString Error;
			return Engine->LoadMap(MapURL(Map), nullptr, nullptr, Error);
		}
		// The actor the tests move: the mission's game info, a dynamic actor
		// the map load spawned.
		AActor* Mover() { return Level->GetLevelInfo()->Game; }
		// Moves the actor and changes saved properties of it.
		void Disturb(FLOAT X)
		{
			AActor* Actor = Mover();
			Actor->Location = FVector(X, 2.f * X, 64.f);
			Actor->Rotation.Yaw = (INT)X * 3;
			Actor->Velocity = FVector(1.f, X, -1.f);
			Actor->DrawScale = X / 100.f;
			Level->GetLevelInfo()->TimeDilation = X / 1000.f;
		}
		// A load as the engine's checkpoint step finishes it.
		UBOOL LoadAsTheTickDoes(INT Save)
		{
			const UBOOL Loaded = Engine->LoadGame(Save);
			Level->GetLevelInfo()->EngineStatus = 0;
			return Loaded;
		}
		void ExpectOrderedActorList()
		{
			bool DynamicSeen = false;
			for (INT i = 0; i < Level->Actors.Num; i++)
			{
				AActor* Actor = Level->Actors[i];
				ASSERT_NE(Actor, nullptr) << i;
				if (i < 2)
					continue;
				const bool Static = (Actor->ActorFlags2 & AActor::bStatic) != 0;
				EXPECT_FALSE(Static && DynamicSeen) << Actor->GetName() << " comes after a dynamic actor";
				DynamicSeen |= !Static;
				EXPECT_EQ(Static, i < Level->FirstDynamicActor) << Actor->GetName();
			}
		}
	};
}

// A save during the mission loads back into the running level: the same
// objects, with what they held at the save.
TEST_F(SavedGamesTest, LoadsBackInPlaceWhatWasSaved)
{
	ASSERT_NO_FATAL_FAILURE(StartMission());
	Disturb(300.f);
	const QWORD AtSave = DigestSavedLevelState(Level);
	AActor* Moved = Mover();
	ALevelInfo* Info = Level->GetLevelInfo();

	ASSERT_TRUE(Engine->SaveGame(0));
	EXPECT_TRUE(PackageFiles().HasFile("Save0.usa"));
	EXPECT_FALSE(PackageFiles().HasFile("Save0.usa.tmp"));
	EXPECT_EQ(Info->EngineStatus, 0);
	EXPECT_EQ(DigestSavedLevelState(Level), AtSave) << "a save leaves the level as it was";

	Disturb(900.f);
	ASSERT_NE(DigestSavedLevelState(Level), AtSave);
	ASSERT_TRUE(LoadAsTheTickDoes(0));
	EXPECT_EQ(DigestSavedLevelState(Level), AtSave);
	EXPECT_EQ(Engine->CurrentLevel, Level);
	EXPECT_EQ(Level->GetLevelInfo(), Info);
	EXPECT_EQ(Mover(), Moved);
	EXPECT_EQ(Moved->Location.X, 300.f);
	EXPECT_EQ(Moved->Rotation.Yaw, 900);
	EXPECT_EQ(Info->TimeDilation, 0.3f);
	EXPECT_TRUE(Info->LevelFlags & ALevelInfo::bBegunPlay);
	EXPECT_EQ(Level->Engine, Engine);
	ExpectOrderedActorList();

	// Loaded twice, the same.
	Disturb(50.f);
	ASSERT_TRUE(LoadAsTheTickDoes(0));
	EXPECT_EQ(DigestSavedLevelState(Level), AtSave);
}

// The save file starts the same mission state in a fresh engine that has
// loaded the map anew.
TEST_F(SavedGamesTest, LoadsIntoAFreshEngineOfTheSameMap)
{
	ASSERT_NO_FATAL_FAILURE(StartMission());
	Disturb(420.f);
	const QWORD AtSave = DigestSavedLevelState(Level);
	ASSERT_TRUE(Engine->SaveGame(3));
	const std::string SaveFile = PackageFiles().GetFile("Save3.usa");
	ASSERT_FALSE(SaveFile.empty());
	TearDown();

	ASSERT_NO_FATAL_FAILURE(StartMission());
	ASSERT_NE(DigestSavedLevelState(Level), AtSave);
	PackageFiles().SetFile("Save3.usa", SaveFile);
	ASSERT_TRUE(Engine->SaveGameExists(3));
	ASSERT_TRUE(LoadAsTheTickDoes(3));
	EXPECT_EQ(DigestSavedLevelState(Level), AtSave);
	EXPECT_EQ(Mover()->Location.Y, 840.f);
	ExpectOrderedActorList();
}

// An actor's mesh instance is never saved: a save of an actor with a LOD
// mesh loads, in place and into a fresh engine, and the mesh hands the
// actor an instance again.
TEST_F(SavedGamesTest, AnActorsMeshInstanceIsNotSavedAndComesBackFromItsMesh)
{
	auto Give = [this] {
		auto* Mesh = (ULodMesh*)UObject::ConstructObject(ULodMesh::GetClassObject(), Level->GetOuter(), FName("Body"), OF_Importable);
		Mover()->Mesh = Mesh;
		UMeshInstance* Instance = Mesh->GetInstance(Mover());
		ASSERT_NE(Instance, nullptr);
		ASSERT_EQ((UObject*)Mover()->MeshInstance, (UObject*)Instance);
	};
	auto ExpectInstance = [this] {
		auto* Mesh = Cast<ULodMesh>(Mover()->GetMeshObject());
		ASSERT_NE(Mesh, nullptr);
		UMeshInstance* Instance = Mesh->GetInstance(Mover());
		ASSERT_NE(Instance, nullptr);
		EXPECT_EQ(Instance->GetMesh(), Mesh);
		EXPECT_EQ(Instance->GetActor(), Mover());
		EXPECT_EQ(Instance->GetClass(), ULodMeshInstance::GetClassObject());
	};
	ASSERT_NO_FATAL_FAILURE(StartMission());
	ASSERT_NO_FATAL_FAILURE(Give());
	Disturb(120.f);
	const QWORD AtSave = DigestSavedLevelState(Level);
	ASSERT_TRUE(Engine->SaveGame(4));
	const std::string SaveFile = PackageFiles().GetFile("Save4.usa");
	Disturb(240.f);
	ASSERT_TRUE(LoadAsTheTickDoes(4));
	EXPECT_EQ(DigestSavedLevelState(Level), AtSave);
	ASSERT_NO_FATAL_FAILURE(ExpectInstance());
	TearDown();

	ASSERT_NO_FATAL_FAILURE(StartMission());
	ASSERT_NO_FATAL_FAILURE(Give());
	PackageFiles().SetFile("Save4.usa", SaveFile);
	ASSERT_TRUE(LoadAsTheTickDoes(4));
	EXPECT_EQ(DigestSavedLevelState(Level), AtSave);
	ASSERT_NO_FATAL_FAILURE(ExpectInstance());
}

// Actors whose mesh lies in a package of its own, as the game's soldiers'
// meshes do: their instances are named after their class alone, so a
// saved reference to one would come back as one instance for all. After a
// load, in either form, each actor is handed an instance of its own.
TEST_F(SavedGamesTest, ActorsSharingAMeshEachGetTheirOwnInstanceAfterALoad)
{
	ASSERT_NO_FATAL_FAILURE(StartMission());
	UObject* Meshes = UObject::CreatePackage(nullptr, "SoldierMeshes");
	auto* Mesh = (ULodMesh*)UObject::ConstructObject(ULodMesh::GetClassObject(), Meshes, FName("Body"), OF_Importable);
	AActor* Crate = Level->SpawnActor(AActor::GetClassObject(), FName("SavedCrate", FNAME_Add), FVector(64.f, 0.f, 0.f), FRotator(0, 0, 0));
	ASSERT_NE(Crate, nullptr);
	const FName CrateName = Crate->GetFName();
	for (const bool Checkpoint : {false, true})
	{
		SCOPED_TRACE(Checkpoint ? "checkpoint" : "saved game");
		AActor* Actors[2] = {Mover(), nullptr};
		for (INT i = 0; i < Level->Actors.Num; i++)
			if (Level->Actors[i] && Level->Actors[i]->GetFName() == CrateName)
				Actors[1] = Level->Actors[i];
		ASSERT_NE(Actors[1], nullptr);
		for (AActor* Actor : Actors)
		{
			Actor->Mesh = Mesh;
			ASSERT_NE(Mesh->GetInstance(Actor), nullptr);
		}
		ASSERT_NE(Actors[0]->MeshInstance, Actors[1]->MeshInstance);
		if (Checkpoint)
			SetCoreHost(&Image);
		SavingGameMode = Checkpoint;
		const UBOOL Saved = Engine->SaveGame(5);
		SavingGameMode = 0;
		EXPECT_TRUE(Saved);
		EXPECT_NE(Actors[0]->MeshInstance, nullptr) << "the save leaves the instances";
		LoadingGameMode = Checkpoint;
		const UBOOL Loaded = LoadAsTheTickDoes(5);
		LoadingGameMode = 0;
		SetCoreHost(nullptr);
		ASSERT_TRUE(Loaded);
		// What the load left in the field is looked at before the mesh is
		// asked: a shared instance is deleted by the first actor that
		// finds it holds another's.
		for (AActor* Actor : Actors)
			if (UMeshInstance* Held = Actor->MeshInstance)
			{
				EXPECT_EQ(Held->GetActor(), Actor) << Actor->GetName() << " holds another actor's instance";
			}
		if (Actors[0]->MeshInstance)
		{
			EXPECT_NE(Actors[0]->MeshInstance, Actors[1]->MeshInstance);
		}
		UMeshInstance* Given[2] = {Mesh->GetInstance(Actors[0]), Mesh->GetInstance(Actors[1])};
		for (INT i = 0; i < 2; i++)
		{
			ASSERT_NE(Given[i], nullptr);
			EXPECT_EQ(Given[i]->GetActor(), Actors[i]);
			EXPECT_EQ(Given[i]->GetMesh(), Mesh);
		}
		EXPECT_NE(Given[0], Given[1]);
	}
}

// A write that fails, whether the folder takes no file or the file stops
// part-way, reports the failure and leaves the last save whole.
TEST_F(SavedGamesTest, AFailedWriteKeepsTheLastSave)
{
	ASSERT_NO_FATAL_FAILURE(StartMission());
	Disturb(10.f);
	const QWORD AtSave = DigestSavedLevelState(Level);
	ASSERT_TRUE(Engine->SaveGame(0));
	const std::string Saved = PackageFiles().GetFile("Save0.usa");

	Disturb(20.f);
	PackageFiles().FailWrites = true;
	EXPECT_FALSE(Engine->SaveGame(0)) << "no writer";
	PackageFiles().FailWrites = false;
	EXPECT_EQ(PackageFiles().GetFile("Save0.usa"), Saved);

	FSavedGamesFullStick FullStick;
	FFileManager* Kept = GlobalFileManager;
	GlobalFileManager = &FullStick;
	EXPECT_FALSE(Engine->SaveGame(0)) << "a write cut short";
	EXPECT_EQ(PackageFiles().GetFile("Save0.usa"), Saved);
	EXPECT_FALSE(PackageFiles().HasFile("Save0.usa.tmp"));
	FullStick.Budget = 1 << 20;
	FullStick.FailReplacing = true;
	EXPECT_FALSE(Engine->SaveGame(0)) << "the whole file written, its move into place cut short";
	EXPECT_EQ(PackageFiles().GetFile("Save0.usa"), Saved);
	EXPECT_FALSE(PackageFiles().HasFile("Save0.usa.tmp"));
	FullStick.FailReplacing = false;
	EXPECT_TRUE(Engine->SaveGame(0)) << "through the same manager with room";
	EXPECT_NE(PackageFiles().GetFile("Save0.usa"), Saved);
	GlobalFileManager = Kept;
	PackageFiles().SetFile("Save0.usa", Saved);
	EXPECT_EQ(Level->GetLevelInfo()->EngineStatus, 0);

	ASSERT_TRUE(LoadAsTheTickDoes(0));
	EXPECT_EQ(DigestSavedLevelState(Level), AtSave);
}

// A missing, damaged or foreign save is refused before anything of the
// level changes.
TEST_F(SavedGamesTest, RefusesAnUnfitSaveWithTheLevelUntouched)
{
	ASSERT_NO_FATAL_FAILURE(StartMission());
	ASSERT_NE(Load("Harbour.jexmap"), nullptr);
	ASSERT_TRUE(Engine->SaveGame(1));
	const std::string Foreign = PackageFiles().GetFile("Save1.usa");
	Level = Load(SampleMissionFile);
	ASSERT_NE(Level, nullptr);
	ASSERT_TRUE(Engine->SaveGame(0));
	const std::string Good = PackageFiles().GetFile("Save0.usa");
	ASSERT_GT(Good.size(), 64u);

	auto WithWord = [&Good](size_t At, DWORD Value) {
		std::string Bytes = Good;
		memcpy(&Bytes[At], &Value, 4);
		return Bytes;
	};
	const struct
	{
		const char* What;
		std::string Bytes;
		bool Present;
	} Cases[] = {
		{"no file", "", false},
		{"an empty file", "", true},
		{"cut to half", Good.substr(0, Good.size() / 2), true},
		{"cut to the summary's first words", Good.substr(0, 12), true},
		{"another tag", WithWord(0, 0x12345678u), true},
		{"an old version", WithWord(4, 60), true},
		{"export table past the end", WithWord(24, 0x7FFFFFF0u), true},
		{"a save of another map", Foreign, true},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		PackageFiles().Delete("Save0.usa");
		if (Case.Present)
			PackageFiles().SetFile("Save0.usa", Case.Bytes);
		Disturb(77.f);
		const QWORD Before = DigestSavedLevelState(Level);
		const INT Actors = Level->Actors.Num;
		EXPECT_FALSE(Engine->LoadGame(0));
		EXPECT_EQ(DigestSavedLevelState(Level), Before);
		EXPECT_EQ(Level->Actors.Num, Actors);
		EXPECT_EQ(Level->GetLevelInfo()->EngineStatus, 0);
	}
	PackageFiles().SetFile("Save0.usa", Good);
	EXPECT_TRUE(LoadAsTheTickDoes(0)) << "the good save still loads";
}

// A save whose tables fit the level but whose object data cannot be read
// is a failed load, not a loaded game.
TEST_F(SavedGamesTest, ASaveWhoseDataCannotBeReadIsAFailedLoad)
{
	ASSERT_NO_FATAL_FAILURE(StartMission());
	ASSERT_TRUE(Engine->SaveGame(0));
	std::string Bytes = PackageFiles().GetFile("Save0.usa");
	ASSERT_GT(Bytes.size(), 256u);
	// The objects' data lies between the tables at the start and the
	// export table at the end.
	for (size_t i = Bytes.size() * 2 / 5; i < Bytes.size() * 3 / 5; i++)
		Bytes[i] = (char)0xFF;
	PackageFiles().SetFile("Save0.usa", Bytes);
	EXPECT_FALSE(Engine->LoadGame(0));
}

// A save whose export table points an object at data that is not its own
// is refused: data that overlaps another object's before anything
// changes, data that does not end where its size says as a failed load.
// The running game goes on either way, and the good save still loads.
TEST_F(SavedGamesTest, RefusesAnObjectPointedAtDataNotItsOwn)
{
	ASSERT_NO_FATAL_FAILURE(StartMission());
	ASSERT_TRUE(Engine->SaveGame(0));
	const std::string Good = PackageFiles().GetFile("Save0.usa");
	const std::vector<FExportBytes> Exports = ReadExportBytes(Good);
	ASSERT_GT(Exports.size(), 4u);
	const size_t Mid = Exports.size() / 2, Last = Exports.size() - 1;
	const FExportBytes &A = Exports[Mid], &B = Exports[Mid + 1];
	const struct
	{
		const char* What;
		std::string Bytes;
		bool RefusedBeforeLoading;
	} Cases[] = {
		{"an object's data moved onto the next one's", WithExportData(Good, Mid, A.Size, B.Offset), true},
		{"an object's data moved a byte into the next one's", WithExportData(Good, Mid, A.Size, A.Offset + 1), true},
		{"an object's data a byte longer, into the next one's", WithExportData(Good, Mid, A.Size + 1, A.Offset), true},
		{"an object's data a byte shorter", WithExportData(Good, Mid, A.Size - 1, A.Offset), false},
		{"the last object's data a byte shorter", WithExportData(Good, Last, Exports[Last].Size - 1, Exports[Last].Offset), false},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		ASSERT_NE(Case.Bytes, Good);
		PackageFiles().SetFile("Save0.usa", Case.Bytes);
		Disturb(55.f);
		const QWORD Before = DigestSavedLevelState(Level);
		EXPECT_FALSE(LoadAsTheTickDoes(0));
		if (Case.RefusedBeforeLoading)
		{
			EXPECT_EQ(DigestSavedLevelState(Level), Before);
		}
		ASSERT_EQ(Engine->CurrentLevel, Level);
		ExpectOrderedActorList();
		Level->Tick(2, 0.05f); // the level plays on
	}
	PackageFiles().SetFile("Save0.usa", Good);
	EXPECT_TRUE(LoadAsTheTickDoes(0)) << "the good save still loads";
}

// Travel's "load=" puts a save through the same checks: an empty, cut or
// damaged save is refused with its reason and the running mission goes
// on; a whole one starts as the map.
TEST_F(SavedGamesTest, TravelToADamagedSaveIsRefusedAndTheGameGoesOn)
{
	ASSERT_NO_FATAL_FAILURE(StartMission());
	ASSERT_TRUE(Engine->SaveGame(0));
	const std::string Good = PackageFiles().GetFile("Save0.usa");
	const std::vector<FExportBytes> Exports = ReadExportBytes(Good);
	ASSERT_GT(Exports.size(), 4u);
	const size_t Mid = Exports.size() / 2;
	std::string DamagedData = Good;
	for (size_t i = DamagedData.size() * 2 / 5; i < DamagedData.size() * 3 / 5; i++)
		DamagedData[i] = (char)0xFF;
	const struct
	{
		const char* What;
		std::string Bytes;
	} Cases[] = {
		{"an empty file", ""},
		{"cut to half", Good.substr(0, Good.size() / 2)},
		{"cut to the summary's first words", Good.substr(0, 12)},
		{"an object's data moved onto the next one's", WithExportData(Good, Mid, Exports[Mid].Size, Exports[Mid + 1].Offset)},
		{"an object's data a byte shorter", WithExportData(Good, Mid, Exports[Mid].Size - 1, Exports[Mid].Offset)},
		{"object data that does not read", DamagedData},
	};
	FURL Load = MapURL(SampleMissionFile, {"load=0"});
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		PackageFiles().SetFile("Save0.usa", Case.Bytes);
		FString Error;
		FURL URL = Load;
		EXPECT_FALSE(Engine->Browse(URL, nullptr, Error));
		ASSERT_NE(Engine->CurrentLevel, nullptr);
		EXPECT_EQ(Engine->CurrentLevel, Level) << "the mission goes on";
		Engine->CurrentLevel->Tick(2, 0.05f);
	}
	PackageFiles().SetFile("Save0.usa", Good);
	FString Error;
	FURL URL = Load;
	EXPECT_TRUE(Engine->Browse(URL, nullptr, Error)) << *Error;
	ASSERT_NE(Engine->CurrentLevel, nullptr);
	EXPECT_STREQ(Engine->CurrentLevel->GetOuter()->GetName(), "Save0");
}

// Exists and delete name the same file as the save: "Save%i.usa" in the
// save folder.
TEST_F(SavedGamesTest, ExistsAndDeleteNameTheSaveFile)
{
	ASSERT_NO_FATAL_FAILURE(StartMission());
	EXPECT_FALSE(Engine->SaveGameExists(12));
	ASSERT_TRUE(Engine->SaveGame(12));
	EXPECT_TRUE(PackageFiles().HasFile(*SaveGameFileName(12)));
	EXPECT_TRUE(Engine->SaveGameExists(12));
	EXPECT_FALSE(Engine->SaveGameExists(1)) << "save 12 is not save 1";
	Engine->DeleteSaveGame(12);
	EXPECT_FALSE(Engine->SaveGameExists(12));
	Engine->DeleteSaveGame(12);
	EXPECT_FALSE(Engine->LoadGame(12));
}

// The checkpoint form: while the saving-game and loading-saved-game flags
// are on, the save goes through the core host's saved-game archives and
// loads back the same.
TEST_F(SavedGamesTest, TheCheckpointFormLoadsBackWhatWasSaved)
{
	ASSERT_NO_FATAL_FAILURE(StartMission());
	SetCoreHost(&Image);
	Disturb(640.f);
	const QWORD AtSave = DigestSavedLevelState(Level);
	SavingGameMode = 1;
	const UBOOL Saved = Engine->SaveGame(0);
	SavingGameMode = 0;
	EXPECT_TRUE(Saved);
	EXPECT_TRUE(PackageFiles().HasFile("CheckpointImage"));

	Disturb(20.f);
	LoadingGameMode = 1;
	const UBOOL Loaded = LoadAsTheTickDoes(0);
	LoadingGameMode = 0;
	SetCoreHost(nullptr);
	EXPECT_TRUE(Loaded);
	EXPECT_EQ(DigestSavedLevelState(Level), AtSave);
	ExpectOrderedActorList();
}

// Writes a saved game of the sample mission into the package fuzz
// target's seed corpus. Run with QOR_WRITE_PACKAGE_CORPUS=1 to refresh it.
TEST_F(SavedGamesTest, WriteSavedGameCorpusSeed)
{
	if (!getenv("QOR_WRITE_PACKAGE_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_PACKAGE_CORPUS to write the corpus";
	ASSERT_NO_FATAL_FAILURE(StartMission());
	Disturb(128.f);
	ASSERT_TRUE(Engine->SaveGame(0));
	const std::string Bytes = PackageFiles().GetFile("Save0.usa");
	const std::filesystem::path Folder = FuzzCorpusFolder("PackageLoad");
	for (const auto& [Name, Cut] : {std::pair<const char*, size_t>{"savedgame-valid", Bytes.size()}, {"savedgame-cut-half", Bytes.size() / 2}})
	{
		std::ofstream Out(Folder / Name, std::ios::binary);
		Out.write(Bytes.data(), (std::streamsize)Cut);
	}
}

// A save marks the movers. The static mesh actors' hidden and collision
// flags come back from the running program's store, by name: a hidden actor that collides and
// blocks stays so, a cleared flag stays clear, and without a save made in
// this run every one is visible, colliding and blocking.
TEST_F(SavedGamesTest, StaticMeshFlagsComeBackFromTheStore)
{
	const std::pair<std::string, std::string> Yard = {"Yard.jexmap", WriteGameEngineMap("Yard.jexmap", [](UObject* Map, ULevel* L, ALevelInfo*) {
														  AActor* Hidden = AddGameMapActor(Map, L, AStaticMeshActor::GetClassObject(), "Hidden0");
														  Hidden->ActorFlags2 |= AActor::bHidden;
														  Hidden->ActorFlags4 |= AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers;
														  AActor* Ghost = AddGameMapActor(Map, L, AStaticMeshActor::GetClassObject(), "Ghost0");
														  Ghost->ActorFlags4 |= AActor::bBlockActors;
														  Ghost->ActorFlags4 &= ~(AActor::bCollideActors | AActor::bBlockPlayers);
													  })};
	const DWORD Collision = AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers;
	ASSERT_NO_FATAL_FAILURE(StartGameEngine({Yard}));
	Level = Load("Yard.jexmap");
	ASSERT_NE(Level, nullptr);
	AActor* Hidden = FindObject<AActor>(Level->GetOuter(), "Hidden0");
	AActor* Ghost = FindObject<AActor>(Level->GetOuter(), "Ghost0");
	ASSERT_NE(Hidden, nullptr);
	ASSERT_NE(Ghost, nullptr);
	AMover* Door = (AMover*)Level->SpawnActor(AMover::GetClassObject(), FName("Door0", FNAME_Add), FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0));
	ASSERT_NE(Door, nullptr);
	ASSERT_TRUE(Engine->SaveGame(0));
	EXPECT_EQ(Door->RefreshLocation.X, -1.f) << "a save marks the movers";
	EXPECT_EQ(Door->RefreshLocation.Z, -1.f);
	ASSERT_NE(SavedGameStore, nullptr);
	const FName HiddenName = Hidden->GetFName(), GhostName = Ghost->GetFName();
	EXPECT_NE(SavedGameStore->Maps[0].Find(HiddenName), nullptr);
	for (INT Map = 1; Map < FSavedGameStore::MAP_COUNT; Map++)
		EXPECT_EQ(SavedGameStore->Maps[Map].Find(HiddenName), nullptr) << Map;
	EXPECT_EQ(SavedGameStore->Maps[0].Find(GhostName), nullptr);
	EXPECT_NE(SavedGameStore->Maps[1].Find(GhostName), nullptr);
	EXPECT_EQ(SavedGameStore->Maps[2].Find(GhostName), nullptr);
	EXPECT_NE(SavedGameStore->Maps[3].Find(GhostName), nullptr);

	ASSERT_TRUE(Engine->LoadGame(0));
	EXPECT_TRUE(Hidden->ActorFlags2 & AActor::bHidden);
	EXPECT_EQ(Hidden->ActorFlags4 & Collision, Collision);
	EXPECT_FALSE(Ghost->ActorFlags2 & AActor::bHidden);
	EXPECT_EQ(Ghost->ActorFlags4 & Collision, (DWORD)AActor::bBlockActors);

	for (TMap<FName, INT>& Map : SavedGameStore->Maps)
		Map.Empty();
	ASSERT_TRUE(Engine->LoadGame(0));
	EXPECT_FALSE(Hidden->ActorFlags2 & AActor::bHidden);
	EXPECT_EQ(Ghost->ActorFlags4 & Collision, Collision);
}

// An actor spawned before the save and destroyed after it comes back with
// the load; one spawned after the save leaves the level's list.
TEST_F(SavedGamesTest, TheLoadBringsBackTheSavedSetOfActors)
{
	ASSERT_NO_FATAL_FAILURE(StartMission());
	AActor* Crate = Level->SpawnActor(AActor::GetClassObject(), FName("SavedCrate", FNAME_Add), FVector(64.f, 0.f, 0.f), FRotator(0, 0, 0));
	ASSERT_NE(Crate, nullptr);
	const QWORD AtSave = DigestSavedLevelState(Level);
	ASSERT_TRUE(Engine->SaveGame(0));

	ASSERT_TRUE(Level->DestroyActor(Crate, 1));
	Level->CleanupDestroyed(1);
	AActor* Late = Level->SpawnActor(AActor::GetClassObject(), FName("LateCrate", FNAME_Add), FVector(0.f, 64.f, 0.f), FRotator(0, 0, 0));
	ASSERT_NE(Late, nullptr);
	ASSERT_TRUE(LoadAsTheTickDoes(0));
	EXPECT_EQ(DigestSavedLevelState(Level), AtSave);
	bool CrateBack = false, LateGone = true;
	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		CrateBack |= Level->Actors[i] && strcmp(Level->Actors[i]->GetName(), "SavedCrate") == 0;
		LateGone &= Level->Actors[i] != Late;
	}
	EXPECT_TRUE(CrateBack);
	EXPECT_TRUE(LateGone);
	ExpectOrderedActorList();
}
