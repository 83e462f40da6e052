// The player controller's natives that reach past it: the network speed,
// the viewports, the current URL, the entry level, the main menu and the
// level's player chain. Each does nothing without the object it needs.
#include "core/config/ConfigCache.h"
#include "devkit/files/MemoryFileManager.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/PawnLink.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <map>

namespace
{
	// Tests assemble script code that calls a native by its number, and SetUp binds that number to
	// the native's registered name. A new native therefore needs both a constant here and a row in
	// that table.
	constexpr INT NATIVE_SetNetSpeed = 3451;
	constexpr INT NATIVE_IsSharingScreen = 3452;
	constexpr INT NATIVE_AddPlayerController = 3453;
	constexpr INT NATIVE_RemovePlayerController = 3454;
	constexpr INT NATIVE_UpdateURL = 3455;
	constexpr INT NATIVE_GetEntryLevel = 3456;
	constexpr INT NATIVE_QuitToMainMenu = 3457;
	constexpr INT NATIVE_SetViewportTacticalViewFlag = 3458;
	constexpr INT NATIVE_GetDefaultURL = 3459;

	struct FSpeedPawns : FPawnLink
	{
		// Keyed by object, so a second speed for the same object overwrites the first and the map
		// shows who was told, not how often.
		std::map<UObject*, INT> Speeds;
		void SetPlayerNetSpeed(UObject* Player, INT Speed) override { Speeds[Player] = Speed; }
	};
	struct FSpeedNet : FNetDriverLink
	{
		UObject* Server = nullptr;
		INT MaxRate = 5000;
		// The argument is ignored: whatever object stands in the level's NetDriver, the answers
		// come from these fields.
		UObject* GetServerConnection(UObject*) override { return Server; }
		INT GetMaxClientRate(UObject*) override { return MaxRate; }
	};
	// Viewports are any objects; each has a sharing word and a tactical
	// view value.
	struct FScreenClient : FClientLink
	{
		std::vector<UObject*> Viewports;
		// Read through operator[], so a viewport that a test did not list answers 0.
		std::map<UObject*, INT> Sharing;
		// Written only by the setter below, so an empty map proves that no viewport was touched.
		std::map<UObject*, INT> Tactical;
		bool HasClient() override { return true; }
		INT GetViewportCount() override { return (INT)Viewports.size(); }
		// The index is not checked; callers must stay below GetViewportCount.
		UObject* GetViewport(INT Index) override { return Viewports[Index]; }
		INT GetViewportSharing(UObject* Viewport) override { return Sharing[Viewport]; }
		void SetViewportTacticalView(UObject* Viewport, INT Value) override { Tactical[Viewport] = Value; }
	};
	struct FViewTravelEngine : FGameEngineLink
	{
		FURL Current;
		bool HasURL = true;
		ULevel* Entry = nullptr;
		INT Mode = StartStoryMission;
		std::vector<std::vector<INT>> Missions;
		// Hands out the address of Current, so what UpdateURL changes is what a test reads back
		// from the field.
		FURL* GetCurrentURL() override { return HasURL ? &Current : nullptr; }
		// Succeeds even when Entry is null, which keeps "no entry level" apart from a failed
		// lookup.
		bool GetGameLevels(UObject*, ULevel*& CurrentLevel, ULevel*& EntryLevel) override
		{
			CurrentLevel = nullptr;
			EntryLevel = Entry;
			return true;
		}
		INT GetStartMode() override { return Mode; }
		// The parameters Entry and Mode hide the members of the same names, so the row records
		// what the caller passed, not the fixture's settings.
		void StartMission(INT Entry, INT Kind, INT Role, INT Difficulty, INT Mode) override
		{
			Missions.push_back({Entry, Kind, Role, Difficulty, Mode});
		}
	};

	struct PlayerViewNatives : ControllerWorld
	{
		FSpeedPawns Pawns;
		FSpeedNet Net;
		FScreenClient Client;
		FViewTravelEngine Engine;
		APlayerController* C = nullptr;

		void SetUp() override
		{
			ControllerWorld::SetUp();
			const std::pair<INT, const TCHAR*> Natives[] = {
				{NATIVE_SetNetSpeed, "intAPlayerControllerexecSetNetSpeed"},
				{NATIVE_IsSharingScreen, "intAPlayerControllerexecIsSharingScreen"},
				{NATIVE_AddPlayerController, "intAPlayerControllerexecAddPlayerController"},
				{NATIVE_RemovePlayerController, "intAPlayerControllerexecRemovePlayerController"},
				{NATIVE_UpdateURL, "intAPlayerControllerexecUpdateURL"},
				{NATIVE_GetEntryLevel, "intAPlayerControllerexecGetEntryLevel"},
				{NATIVE_QuitToMainMenu, "intAPlayerControllerexecQuitToMainMenu"},
				{NATIVE_SetViewportTacticalViewFlag, "intAPlayerControllerexecSetViewportTacticalViewFlag"},
				{NATIVE_GetDefaultURL, "intAPlayerControllerexecGetDefaultURL"},
			};
			// A failed ASSERT returns from SetUp before the links are set. The test body is then
			// skipped, but TearDown still runs, so it must cope with a null C and unset links.
			for (const auto& N : Natives)
				ASSERT_TRUE(BindEngineNative(N.first, N.second)) << N.second;
			SetPawnLink(&Pawns);
			SetNetDriverLink(&Net);
			SetClientLink(&Client);
			SetGameEngineLink(&Engine);
			C = Spawn<APlayerController>("Player");
		}
		void TearDown() override
		{
			// Tests put plain objects such as Info and Map in these two slots. They are emptied
			// before the base class takes the world down, and the links are dropped because they
			// point into this fixture, which is about to be destroyed.
			Level->NetDriver = nullptr;
			Level->Engine = nullptr;
			SetPawnLink(nullptr);
			SetNetDriverLink(nullptr);
			SetClientLink(nullptr);
			SetGameEngineLink(nullptr);
			ControllerWorld::TearDown();
		}
		void RunWithInt(INT Number, INT Value)
		{
			FScriptAssembler Code;
			Code.Native(Number).IntConst(Value).EndParms();
			RunScriptStatements(C, Map, Code);
		}
		INT RunForInt(INT Number)
		{
			FScriptAssembler Code;
			Code.Native(Number).EndParms();
			// Starts at -1 so that an expected 0 cannot be met by a buffer the native never wrote.
			INT Answer = -1;
			RunScriptStatements(C, Map, Code, 1, &Answer, sizeof(Answer));
			return Answer;
		}
	};
}

TEST_F(PlayerViewNatives, NetSpeedGoesToTheServerConnectionAndThePlayerCapped)
{
	// The level info stands for the server connection, the package for
	// the player.
	const struct
	{
		const char* What;
		bool Offline, WithPlayer, WithDriver, WithServer;
		// With a driver rate of 5000, a speed of 20000 becomes 5000 and 3000 stays 3000, while
		// 1800 is refused outright rather than raised. A rate of 0 sets nothing instead of lifting
		// the cap.
		INT MaxRate, Speed, Expected; // 0: nothing set
	} Cases[] = {
		{"at the floor", false, true, true, true, 5000, 1800, 0},
		{"capped by the driver", false, true, true, true, 5000, 20000, 5000},
		{"below the cap", false, true, true, true, 5000, 3000, 3000},
		{"driver without a rate", false, true, true, true, 0, 20000, 0},
		{"no player", false, false, true, true, 5000, 3000, 0},
		{"no driver", false, true, false, true, 5000, 3000, 0},
		{"no server connection", false, true, true, false, 5000, 3000, 0},
		{"offline build", true, true, true, true, 5000, 3000, 0},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		// The fixture lives through all rows, so without this a speed from an earlier row would
		// spoil the rows that expect none.
		Pawns.Speeds.clear();
		BuildConfig = Case.Offline ? BUILD_Offline : BUILD_Online;
		C->Player = Case.WithPlayer ? Map : nullptr;
		Level->NetDriver = Case.WithDriver ? Info : nullptr;
		Net.Server = Case.WithServer ? Info : nullptr;
		Net.MaxRate = Case.MaxRate;
		RunWithInt(NATIVE_SetNetSpeed, Case.Speed);
		if (!Case.Expected)
			EXPECT_TRUE(Pawns.Speeds.empty());
		else
			EXPECT_EQ(Pawns.Speeds, (std::map<UObject*, INT>{{Info, Case.Expected}, {Map, Case.Expected}}));
	}
	// The last row is the offline one, so the setting would otherwise stay at BUILD_Offline.
	BuildConfig = BUILD_Online;
}

TEST_F(PlayerViewNatives, ScreenIsSharedUnlessExactlyOneViewportShowsOnItsOwn)
{
	UObject* First = Info;
	UObject* Second = Map;
	const struct
	{
		const char* What;
		bool WithEngine;
		INT Viewports;
		INT SecondSharing;
		INT Expected;
	} Cases[] = {
		{"two on their own", true, 2, 0, 1},
		{"one", true, 1, 0, 0},
		{"one on its own, one sharing", true, 2, 1, 0},
		{"no engine", false, 2, 0, 0},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		Level->Engine = Case.WithEngine ? Map : nullptr;
		Client.Viewports.assign({First, Second});
		// Shrinks the pair to the row's count: 1 drops Second. A count above 2 would pad the list
		// with null viewports.
		Client.Viewports.resize(Case.Viewports);
		// Only a word of 0 counts as showing on its own. Two zeros answer 1; a 0 beside a 1 leaves
		// a single such viewport and answers 0, the same as one viewport alone.
		Client.Sharing = {{First, 0}, {Second, Case.SecondSharing}};
		EXPECT_EQ(RunForInt(NATIVE_IsSharingScreen), Case.Expected);
	}
}

TEST_F(PlayerViewNatives, TacticalViewIsSetOnTheFirstViewportInStoryAndSkirmishPlay)
{
	Client.Viewports = {Info, Map};
	const INT Modes[] = {FGameEngineLink::StartStoryMission, FGameEngineLink::StartSkirmish, FGameEngineLink::StartNetworkGame};
	for (INT Mode : Modes)
	{
		Client.Tactical.clear();
		Engine.Mode = Mode;
		// 7 rather than 1 shows that the value is passed on whole and not reduced to a yes or no.
		RunWithInt(NATIVE_SetViewportTacticalViewFlag, 7);
		if (Mode == FGameEngineLink::StartNetworkGame)
			EXPECT_TRUE(Client.Tactical.empty());
		else
			EXPECT_EQ(Client.Tactical, (std::map<UObject*, INT>{{Info, 7}}));
	}
}

TEST_F(PlayerViewNatives, UpdateURLReplacesOrAddsTheOptionOfTheCurrentURL)
{
	// The last argument says whether to save the option as a default as well; False keeps these
	// updates to the current URL.
	auto Update = [&](const TCHAR* Option, const TCHAR* Value) {
		FScriptAssembler Code;
		Code.Native(NATIVE_UpdateURL).StringConst(Option).StringConst(Value).Token(Tok::False).EndParms();
		RunScriptStatements(C, Map, Code);
	};
	Engine.Current.Options.Empty();
	Engine.Current.AddOption("Name=Ann");
	Update("Team", "1");
	// Differs from "Name" only in case and must still replace it: Ann's option changes and Team is
	// added, giving two options, not three.
	Update("name", "Bob");
	ASSERT_EQ(Engine.Current.Options.Num, 2);
	EXPECT_STREQ(Engine.Current.GetOption("Name=", ""), "Bob");
	EXPECT_STREQ(Engine.Current.GetOption("Team=", ""), "1");

	// Text that would split the URL into further options or a portal is
	// refused.
	Update("Team", "3?Listen");
	// A '#' would begin a portal, a '=' would shift where name and value part, and an empty name
	// could never be looked up.
	Update("Team#", "3");
	Update("Te=am", "3");
	Update("", "3");
	EXPECT_EQ(Engine.Current.Options.Num, 2);
	EXPECT_STREQ(Engine.Current.GetOption("Team=", ""), "1");

	// Without a game engine's URL nothing changes.
	Engine.HasURL = false;
	// Current still holds its options; only the link stops handing it out, so the old value can be
	// checked directly.
	Update("Team", "2");
	EXPECT_STREQ(Engine.Current.GetOption("Team=", ""), "1");
}

TEST_F(PlayerViewNatives, EntryLevelIsTheFirstActorOfTheEnginesEntryLevel)
{
	auto EntryInfo = [&]() {
		FScriptAssembler Code;
		Code.Native(NATIVE_GetEntryLevel).EndParms();
		// Starts as a non-null object, so a null result must have been written by the native.
		UObject* Answer = Map;
		RunScriptStatements(C, Map, Code, 1, &Answer, sizeof(Answer));
		return Answer;
	};
	ULevel* Entry = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Entry"), 0);
	AActor* First = Entry->SpawnActor(ALevelInfo::GetClassObject(), FName("EntryInfo"), FVector(0.f, 0.f, 0.f), FRotator());
	ASSERT_NE(First, nullptr);
	// Set before the first check, so the missing Level->Engine is the only reason left for the
	// null answer.
	Engine.Entry = Entry;
	// The level belongs to no engine: none.
	EXPECT_EQ(EntryInfo(), nullptr);
	Level->Engine = Map;
	EXPECT_EQ(EntryInfo(), First);
	Engine.Entry = nullptr;
	EXPECT_EQ(EntryInfo(), nullptr);
}

TEST_F(PlayerViewNatives, QuitToMainMenuStartsTheMainMenuEntry)
{
	FScriptAssembler Code;
	Code.Native(NATIVE_QuitToMainMenu).EndParms();
	RunScriptStatements(C, Map, Code);
	// The row reads entry, kind, role, difficulty, mode. Comparing the whole list also proves that
	// the mission was started exactly once.
	EXPECT_EQ(Engine.Missions, (std::vector<std::vector<INT>>{{0, 1, 0, 1, 0}}));
}

TEST_F(PlayerViewNatives, PlayerChainTakesAControllerOnceAndLetsItGo)
{
	APlayerController* Other = Spawn<APlayerController>("Other");
	FScriptAssembler Add;
	Add.Native(NATIVE_AddPlayerController).EndParms();
	// Run on Other first, then twice on C. New controllers go to the front, so the chain is C,
	// Other, null; a second linking of C would make it point at itself and lose Other.
	RunScriptStatements(Other, Map, Add);
	RunForInt(NATIVE_AddPlayerController);
	RunForInt(NATIVE_AddPlayerController);
	EXPECT_EQ(Info->FirstPlayerController, C);
	EXPECT_EQ(C->NextPlayerControllerLink, Other);
	EXPECT_EQ(Other->NextPlayerControllerLink, nullptr);

	RunForInt(NATIVE_RemovePlayerController);
	EXPECT_EQ(Info->FirstPlayerController, Other);
	// Other is now the only one in the chain, and adding it again must not make it its own
	// successor.
	RunScriptStatements(Other, Map, Add);
	EXPECT_EQ(Info->FirstPlayerController, Other);
	EXPECT_EQ(Other->NextPlayerControllerLink, nullptr);
}

TEST_F(PlayerViewNatives, DefaultURLOptionsComeFromTheUserIniAndUpdatesMaySaveThere)
{
	FMemoryFileManager Files;
	FConfigCacheIni Cache;
	FFileManager* SavedPlatform = PlatformFileManager;
	FFileManager* SavedGlobal = GlobalFileManager;
	FConfigCache* SavedCache = GlobalConfigCache;
	// Must come before Init, so that the cache works on the memory files and not on the real disk.
	PlatformFileManager = GlobalFileManager = &Files;
	Cache.Init("pspgamenw.ini", "pspuser.ini", 0);
	GlobalConfigCache = &Cache;

	auto Default = [&](const TCHAR* Option) {
		FScriptAssembler Code;
		Code.Native(NATIVE_GetDefaultURL).StringConst(Option).EndParms();
		// Raw zeroed storage for the returned string. No destructor runs for a byte array, so the
		// text is copied out and the FString then destroyed by hand.
		alignas(FString) BYTE Answer[sizeof(FString)] = {};
		RunScriptStatements(C, Map, Code, 1, Answer, sizeof(Answer));
		FString* Text = (FString*)Answer;
		const std::string Got = **Text;
		Text->~FString();
		return Got;
	};
	Cache.SetString("DefaultPlayer", "Name", "Ann", "User");
	EXPECT_EQ(Default("Name"), "Ann");
	EXPECT_EQ(Default("name"), "Ann");
	EXPECT_EQ(Default("Team"), "");

	// An update saved as the default is read back from there.
	FScriptAssembler Code;
	// True asks for saving too, so the option must turn up both in the current URL and in the user
	// ini's defaults.
	Code.Native(NATIVE_UpdateURL).StringConst("Team").StringConst("2").Token(Tok::True).EndParms();
	RunScriptStatements(C, Map, Code);
	EXPECT_STREQ(Engine.Current.GetOption("Team=", ""), "2");
	EXPECT_EQ(Default("Team"), "2");

	// Files and Cache are locals, so the globals must stop pointing at them before the test
	// returns. The checks above are EXPECTs because a failing ASSERT would return early and skip
	// this.
	PlatformFileManager = SavedPlatform;
	GlobalFileManager = SavedGlobal;
	GlobalConfigCache = SavedCache;
}
