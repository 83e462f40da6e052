// Map loading into a game engine object: map packages written by the
// package saver, loaded through UGameEngine::LoadMap.
#include "core/files/LinearLoad.h"
#include "core/object/Class.h"
#include "core/object/ObjectLoading.h"
#include "core/serialize/MemoryArchive.h"
#include "devkit/level/MissionMap.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/GameplayActors.h"
#include "engine/game_engine/SaveFileNames.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/actor/Decoration.h"
#include "engine/actor/Lights.h"
#include "engine/actor/Mover.h"
#include "engine/level/Level.h"
#include "engine/pawn/NavigationPoints.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/game_engine/GameEngineFixture.h"
#include "tests/support/PackageFixture.h"

#include <string>

namespace
{
	class MapLoadingTest : public GameEngineFixture
	{
	protected:
		// A map with one extra actor, "Crate0".
		static std::pair<std::string, std::string> CrateMap(const TCHAR* File)
		{
			return {File, WriteGameEngineMap(File, [](UObject* Map, ULevel* Level, ALevelInfo*) {
						AddGameMapActor(Map, Level, AActor::GetClassObject(), "Crate0");
					})};
		}
		ULevel* Load(const FURL& URL, FString* ErrorOut = nullptr)
		{
			FString Error("untouched");
			ULevel* Level = Engine->LoadMap(URL, nullptr, nullptr, Error);
			if (ErrorOut)
				*ErrorOut = Error;
			return Level;
		}
	};

	// Game classes of the fall-back order's cases, in memory.
	UClass* MakeMapLoadingGameClass(const TCHAR* Name)
	{
		UPackage* Games = UObject::CreatePackage(nullptr, "MapLoadingGames");
		UClass* Class = MakeScriptClass(Games, Name, AGameInfo::GetClassObject());
		FinishScriptClass(Class);
		UObject::AddToRoot(Class);
		return Class;
	}
}

TEST_F(MapLoadingTest, LoadsTheMapAndStartsPlayInIt)
{
	ASSERT_NO_FATAL_FAILURE(StartGameEngine({CrateMap("Harbour.jexmap"), CrateMap("Beach.jexmap")}));
	Config->SetInt("LevelLoadingData", "Harbour.jexmap", 7);

	FString Error;
	ULevel* Level = Load(MapURL("Harbour.jexmap", {"Name=Ann"}), &Error);
	ASSERT_NE(Level, nullptr);
	EXPECT_EQ(Error, FString(""));
	EXPECT_EQ(Engine->CurrentLevel, Level);
	EXPECT_STREQ(Level->GetOuter()->GetName(), "Harbour");
	EXPECT_EQ(Level->Engine, Engine);
	EXPECT_EQ(Engine->LoadingStepTotal, 7);
	EXPECT_EQ(Engine->LoadingStepCount, 0);
	EXPECT_STREQ(*Engine->LastTravelURL.Map, "Harbour.jexmap");
	EXPECT_STREQ(*Level->URL.Map, "Harbour.jexmap");
	EXPECT_TRUE(Engine->HasLevel());

	ALevelInfo* Info = Level->GetLevelInfo();
	ASSERT_NE(Info, nullptr);
	EXPECT_TRUE(Info->LevelFlags & ALevelInfo::bBegunPlay);
	EXPECT_FALSE(Info->LevelFlags & ALevelInfo::bStartingPlay);
	EXPECT_STREQ(*Info->ComputerName, "Computer");
	EXPECT_STREQ(*Info->EngineVersionText, "2226");
	EXPECT_STREQ(*Info->MinNetVersionText, "2000");
	EXPECT_EQ(Info->HubDepth, 0);
	ASSERT_NE(Info->Game, nullptr);
	EXPECT_EQ(Info->Game->GetClass(), AGameInfo::GetClassObject()) << "nothing names a game: the plain game info";
	EXPECT_NE(FindObject<AActor>(Level->GetOuter(), "Crate0"), nullptr);
	ULevel* Current = nullptr;
	ULevel* Entry = nullptr;
	EXPECT_TRUE(GameEngineLink->GetGameLevels(Engine, Current, Entry));
	EXPECT_EQ(Current, Level);

	// A map the loading data does not list has no loading frames.
	ASSERT_NE(Load(MapURL("Beach.jexmap")), nullptr);
	EXPECT_EQ(Engine->LoadingStepTotal, -1);
}

// A URL naming a map that is not there (or a path out of the device
// folders), or a map whose package is damaged, fails before anything of
// the running level is undone; with no running level (at boot) it fails
// the same way.
TEST_F(MapLoadingTest, AMissingOrDamagedMapFailsWithTheRunningLevelIntact)
{
	const std::pair<std::string, std::string> Harbour = CrateMap("Harbour.jexmap");
	const std::string& Good = Harbour.second;
	ASSERT_GT(Good.size(), 200u);
	std::string Noise(Good.size(), '\0');
	for (size_t i = 0; i < Noise.size(); i++)
		Noise[i] = (char)(i * 131 + 7);
	std::string OldVersion = Good;
	OldVersion[4] = 60;
	OldVersion[5] = 0;
	ASSERT_NO_FATAL_FAILURE(StartGameEngine({Harbour, {"Cut.jexmap", Good.substr(0, Good.size() * 2 / 3)},
		{"Summary.jexmap", Good.substr(0, 12)}, {"Noise.jexmap", Noise}, {"Empty.jexmap", ""}, {"Old.jexmap", OldVersion},
		{"NoLevel.jexmap", EngineScriptPackageBytes()}}));

	const TCHAR* const Damaged[] = {"Cut.jexmap", "Summary.jexmap", "Noise.jexmap", "Empty.jexmap", "Old.jexmap", "NoLevel.jexmap"};
	for (const TCHAR* Map : Damaged)
	{
		SCOPED_TRACE(Map);
		FString Error;
		EXPECT_EQ(Load(MapURL(Map), &Error), nullptr);
		EXPECT_NE(Error.InStr(Map), -1) << *Error;
		EXPECT_EQ(Engine->CurrentLevel, nullptr);
	}
	for (INT i = 0; i < PackageLoaders.Num; i++)
		EXPECT_STRNE(PackageLoaders[i]->LinkerRoot->GetName(), "NoLevel") << "no loader of a refused map stays";

	ULevel* Level = Load(MapURL("Harbour.jexmap"));
	ASSERT_NE(Level, nullptr);
	AActor* Crate = FindObject<AActor>(Level->GetOuter(), "Crate0");
	ASSERT_NE(Crate, nullptr);
	const INT ActorCount = Level->Actors.Num;
	for (const TCHAR* Map : {"Nowhere.jexmap", "../Harbour.jexmap", "/tmp/Harbour.jexmap", "", "Cut.jexmap", "Summary.jexmap",
			 "Noise.jexmap", "Empty.jexmap", "Old.jexmap", "NoLevel.jexmap"})
	{
		SCOPED_TRACE(Map);
		FString Error;
		EXPECT_EQ(Load(MapURL(Map, {"push"}), &Error), nullptr);
		EXPECT_FALSE(Error.IsEmpty()) << "the failure is reported";
		EXPECT_EQ(Engine->CurrentLevel, Level);
		EXPECT_EQ(Level->Actors.Num, ActorCount);
		EXPECT_FALSE(Crate->IsPendingDelete());
		EXPECT_STREQ(*Engine->LastTravelURL.Map, "Harbour.jexmap");
	}
	FURL Missing = MapURL("Nowhere.jexmap");
	FString Error;
	EXPECT_FALSE(Engine->Browse(Missing, nullptr, Error));
	EXPECT_FALSE(Error.IsEmpty());
	EXPECT_EQ(Engine->CurrentLevel, Level);
	EXPECT_NE(Load(MapURL("Harbour.jexmap")), nullptr) << "the map itself still loads";
}

// "push" saves the old level as a hub file at its depth and goes one
// deeper; "pop" goes one up but not below 0; "peer" stays; anything else
// starts at 0.
TEST_F(MapLoadingTest, HubDepthFollowsThePushPopAndPeerOptions)
{
	ASSERT_NO_FATAL_FAILURE(StartGameEngine({CrateMap("Harbour.jexmap"), CrateMap("Beach.jexmap"), CrateMap("Cliff.jexmap")}));
	ULevel* Level = Load(MapURL("Harbour.jexmap"));
	ASSERT_NE(Level, nullptr);
	Level->GetLevelInfo()->HubDepth = 2;

	Level = Load(MapURL("Beach.jexmap", {"push"}));
	ASSERT_NE(Level, nullptr);
	EXPECT_EQ(Level->GetLevelInfo()->HubDepth, 3);
	const FString HubFile = HubFileName(2);
	EXPECT_FALSE(PackageFiles().GetFile(*HubFile).empty()) << *HubFile;

	const struct
	{
		const TCHAR* Map;
		const TCHAR* Option;
		INT Before;
		INT After;
	} Cases[] = {
		{"Cliff.jexmap", "peer", 3, 3},
		{"Beach.jexmap", "pop", 3, 2},
		{"Cliff.jexmap", "pop", 0, 0},
		{"Beach.jexmap", "Name=Ann", 5, 0},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Option);
		Engine->CurrentLevel->GetLevelInfo()->HubDepth = C.Before;
		Level = Load(MapURL(C.Map, {C.Option}));
		ASSERT_NE(Level, nullptr);
		EXPECT_EQ(Level->GetLevelInfo()->HubDepth, C.After);
	}
}

// The game class: the URL's "GAME=", the map's default game class, the
// plain game info on the entry map, the configured default, the plain game
// info. A name that does not give a game class falls through, never
// stopping the program.
TEST_F(MapLoadingTest, GameClassFallsBackInItsOrder)
{
	const std::pair<std::string, std::string> Plain = CrateMap("Plain.jexmap");
	const std::pair<std::string, std::string> Defaults = {"Defaults.jexmap", WriteGameEngineMap("Defaults.jexmap", [](UObject*, ULevel*, ALevelInfo* Info) {
															  Info->DefaultGameClass = "MapLoadingGames.GameB";
														  })};
	const std::pair<std::string, std::string> Entry = {"Entry.jexmap", WriteGameEngineMap("Entry.jexmap", [](UObject*, ULevel*, ALevelInfo* Info) {
														   Info->DefaultGameClass = "Missing.NoGame";
													   })};
	const struct
	{
		const TCHAR* Map;
		const TCHAR* Game;
		const TCHAR* Expected;
	} Cases[] = {
		{"Plain.jexmap", "GAME=MapLoadingGames.GameA", "GameA"},
		{"Defaults.jexmap", "GAME=MapLoadingGames.GameA", "GameA"},
		{"Defaults.jexmap", "GAME=Missing.NoGame", "GameB"},
		{"Entry.jexmap", "GAME=Missing.NoGame", "GameInfo"},
		{"Plain.jexmap", "GAME=Missing.NoGame", "GameInfo"},
		{"Plain.jexmap", "GAME=Engine.Actor", "GameInfo"},
		{"Plain.jexmap", "GAME=GameA", "GameA"},
		{"Plain.jexmap", "GAME=NoSuchClass", "GameInfo"},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(std::string(C.Map) + " " + C.Game);
		ASSERT_NO_FATAL_FAILURE(StartGameEngine({Plain, Defaults, Entry}));
		MakeMapLoadingGameClass("GameA");
		MakeMapLoadingGameClass("GameB");
		ULevel* Level = Load(MapURL(C.Map, {"Name=Ann", C.Game}));
		ASSERT_NE(Level, nullptr);
		AActor* Game = Level->GetLevelInfo()->Game;
		ASSERT_NE(Game, nullptr);
		EXPECT_STREQ(Game->GetClass()->GetName(), C.Expected);
		TearDown();
	}
}

// Listening (always without a client): the network kind from the options,
// the last present winning; the role from the boot's switches.
TEST_F(MapLoadingTest, NetworkKindAndRoleOfTheLoadedLevel)
{
	ASSERT_NO_FATAL_FAILURE(StartGameEngine({CrateMap("Harbour.jexmap"), CrateMap("Beach.jexmap")}));
	const struct
	{
		std::initializer_list<const TCHAR*> Options;
		UBOOL Listen;
		UBOOL Joined;
		BYTE Kind;
		BYTE NetMode;
		bool NetworkGame;
	} Cases[] = {
		{{"Listen", "SystemLink", "Live"}, 1, 0, 2, ALevelInfo::NM_ListenServer, true},
		{{"SystemLink"}, 0, 0, 1, ALevelInfo::NM_Standalone, false},
		{{"Name=Ann"}, 0, 1, 0, ALevelInfo::NM_Client, true},
	};
	const TCHAR* Maps[] = {"Harbour.jexmap", "Beach.jexmap"};
	INT Turn = 0;
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(Turn);
		ListenSwitch = C.Listen;
		JoinedSwitch = C.Joined;
		ULevel* Level = Load(MapURL(Maps[Turn++ % 2], C.Options));
		ASSERT_NE(Level, nullptr);
		ALevelInfo* Info = Level->GetLevelInfo();
		EXPECT_EQ(Info->NetworkKind, C.Kind);
		EXPECT_EQ(Info->NetMode, C.NetMode);
		EXPECT_EQ((Info->LevelFlags & ALevelInfo::bNetworkGame) != 0, C.NetworkGame);
	}
}

// Hops between zones: 0 to itself, 1 to a neighbour, 2 through a third
// zone, 255 to a zone that never connects.
TEST(ZoneHopTable, CountsConnectionsBetweenZones)
{
	QWORD Connectivity[64] = {};
	Connectivity[0] = 0x3; // zones 0 and 1
	Connectivity[1] = 0x7; // zones 0, 1 and 2
	Connectivity[2] = 0x6; // zones 1 and 2
	Connectivity[3] = 0x8; // alone
	BYTE Distance[64][64];
	BuildZoneHopTable(Connectivity, Distance);
	for (INT i = 0; i < 64; i++)
		EXPECT_EQ(Distance[i][i], 0) << i;
	EXPECT_EQ(Distance[0][1], 1);
	EXPECT_EQ(Distance[1][2], 1);
	EXPECT_EQ(Distance[0][2], 2);
	EXPECT_EQ(Distance[2][0], 2);
	EXPECT_EQ(Distance[0][3], 255);
	EXPECT_EQ(Distance[3][0], 255);
	EXPECT_EQ(Distance[4][5], 255);
}

// The sample disc's mission map loads into the game engine and play starts
// in it with the map's own actors in the tick's order.
TEST_F(MapLoadingTest, TheSampleMissionMapLoadsAndStarts)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	ASSERT_TRUE(WriteSampleMissionMap(SampleMissionFile));
	const std::string Bytes = PackageFiles().GetFile(SampleMissionFile);
	ASSERT_NO_FATAL_FAILURE(StartGameEngine({{SampleMissionFile, Bytes}}));

	ULevel* Level = Load(MapURL(SampleMissionFile));
	ASSERT_NE(Level, nullptr);
	EXPECT_STREQ(Level->GetOuter()->GetName(), SampleMissionName);
	ALevelInfo* Info = Level->GetLevelInfo();
	ASSERT_NE(Info, nullptr);
	EXPECT_TRUE(Info->LevelFlags & ALevelInfo::bBegunPlay);
	EXPECT_NE(Info->Game, nullptr);
	EXPECT_NE(FindObject<APlayerStart>(Level->GetOuter(), "PlayerStart0"), nullptr);
	const struct
	{
		const TCHAR* Name;
		UClass* Class;
	} Placed[] = {{"Light0", ALight::GetClassObject()}, {"Light1", ALight::GetClassObject()},
		{"Crate0", ADecoration::GetClassObject()}, {"Crate1", ADecoration::GetClassObject()}, {"Door0", AMover::GetClassObject()}};
	for (const auto& P : Placed)
	{
		AActor* Found = FindObject<AActor>(Level->GetOuter(), P.Name);
		ASSERT_NE(Found, nullptr) << P.Name;
		EXPECT_EQ(Found->GetClass(), P.Class) << P.Name;
		EXPECT_EQ(Found->OwningLevel, Level) << P.Name;
	}
	for (INT i = 2; i < Level->Actors.Num; i++)
	{
		AActor* A = Level->Actors[i];
		ASSERT_NE(A, nullptr) << i;
		EXPECT_EQ((A->ActorFlags2 & AActor::bStatic) != 0, i < Level->FirstDynamicActor) << A->GetName();
	}
	if (Level->Model)
	{
		EXPECT_EQ(Level->ZoneDistance[0][0], 0);
	}
}

// The map's static geometry goes to the display-list cache actor by
// actor; a recording load ("sle") also appends each actor's values to the
// load stream.
TEST_F(MapLoadingTest, StaticGeometryIsRecordedAndItsValuesStreamed)
{
	struct FGeometryRecorder : public FCachedDisplayLists
	{
		std::string Log;
		void RecordActorGeometry(AActor* Actor) override { Log += std::string("record ") + Actor->GetName() + ";"; }
		void WriteActorGeometry(FArchive&, AActor* Actor) override { Log += std::string("write ") + Actor->GetName() + ";"; }
		void ReadActorGeometry(FArchive&, AActor* Actor) override { Log += std::string("read ") + Actor->GetName() + ";"; }
	} Recorder;
	const std::pair<std::string, std::string> Map = {"Groups.jexmap", WriteGameEngineMap("Groups.jexmap", [](UObject* Map, ULevel* Level, ALevelInfo*) {
														 AddGameMapActor(Map, Level, AActor::GetClassObject(), "Group0")->ActorFlags5 |= AActor::bStaticMeshGroup;
														 AddGameMapActor(Map, Level, AActor::GetClassObject(), "Plain0");
														 AddGameMapActor(Map, Level, AActor::GetClassObject(), "Group1")->ActorFlags5 |= AActor::bStaticMeshGroup;
													 })};
	for (const bool Recording : {false, true})
	{
		SCOPED_TRACE(Recording);
		ASSERT_NO_FATAL_FAILURE(StartGameEngine({Map}));
		SetCachedDisplayLists(&Recorder);
		Recorder.Log.clear();
		TArray<BYTE> Stream;
		FBufferWriter Writer(Stream);
		LinearLoadRecord = Recording;
		RecordStream = Recording ? &Writer : nullptr;
		ULevel* Level = Load(MapURL("Groups.jexmap"));
		LinearLoadRecord = 0;
		RecordStream = nullptr;
		SetCachedDisplayLists(nullptr);
		ASSERT_NE(Level, nullptr);
		EXPECT_EQ(Recorder.Log, Recording ? "record Group0;write Group0;record Group1;write Group1;" : "record Group0;record Group1;");
		TearDown();
	}
}
