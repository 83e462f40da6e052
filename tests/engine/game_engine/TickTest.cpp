// The game engine's tick over a map loaded by map loading: what one frame
// does for each situation (no viewport, the HOME exit, travel requests and
// reboots, drawing), the server travel countdown, the checkpoint delays,
// the levels' clocks and frame-rate bits, and the front end's requests.
#include "core/base/CoreGlobals.h"
#include "core/base/PlatformTime.h"
#include "core/object/Class.h"
#include "platform/SystemEvents.h"
#include "core/object/CoreStartup.h"
#include "core/containers/TextParse.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "engine/game_engine/GameEngineInit.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "core/config/Localize.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "platform/SystemEvents.h"
#include "tests/engine/game_engine/GameEngineFixture.h"

#include <functional>
#include <string>
#include <vector>

// One log of what a frame did, in order, kept outside the objects (the
// object system frees objects without their destructors).
struct FTickTestLog
{
	// One list is shared by the engine, client, audio, network, menu and host doubles, so a test
	// can compare the order of calls across all of them and not just within one.
	static inline std::vector<std::string> Calls;
	static void Add(const std::string& Call) { Calls.push_back(Call); }
};

// A game engine whose travel, saved games, commands and progress texts are
// only noted.
class UTickTestEngine : public UGameEngine
{
	DECLARE_CLASS(UTickTestEngine, UGameEngine, UObject)
public:
	UTickTestEngine() {}
	// Notes the map and one " item:" entry for each travelling pair, then reports success without
	// loading anything. CurrentLevel therefore stays the same after a travel, and a test can go on
	// ticking the same map.
	UBOOL Browse(FURL& URL, TMap<FString, FString>* TravelInfo, FString& Error) override
	{
		(void)Error;
		std::string Call = std::string("browse ") + *URL.Map;
		for (INT i = 0; TravelInfo && i < TravelInfo->Pairs.Num; i++)
			Call += std::string(" item:") + *TravelInfo->Pairs[i].Key;
		// The suffix shows up only if the level's travel URL is still set at the moment of
		// browsing. An expected entry without it therefore checks that the tick emptied the URL
		// first.
		ALevelInfo* Info = CurrentLevel ? CurrentLevel->GetLevelInfo() : nullptr;
		if (Info && !Info->ServerTravelURL.IsEmpty())
			Call += " server-travel-still-set";
		FTickTestLog::Add(Call);
		return 1;
	}
	// The lock count that "locked" is measured against. The join test sets it just before its
	// tick, because locks already held would otherwise count as the join's own.
	static inline INT PowerLocksBefore = 0;
	ULevel* LoadMap(const FURL& URL, ULevelBase* Pending, const TMap<FString, FString>* TravelInfo, FString& Error) override
	{
		// Only loads made for a pending level are noted. The plain loads that tests do themselves
		// pass null and leave no entry. The real loading runs in both cases.
		if (Pending)
			FTickTestLog::Add(std::string("join map ") + *URL.Map + " phase " + std::to_string(MapLoadPhase) +
				(PlatformPowerLockCount() > PowerLocksBefore ? " locked" : ""));
		return UGameEngine::LoadMap(URL, Pending, TravelInfo, Error);
	}
	// What the saved games answer: a save that succeeds or fails, and a
	// load that succeeds or goes to the engine's own (which refuses a
	// missing save).
	static inline UBOOL SaveSucceeds = 1;
	// Like SaveSucceeds, this is static and outlives the engine of one test, so TearDown puts both
	// back.
	static inline bool RealLoad = false;
	UBOOL SaveGame(INT SaveNumber) override
	{
		// The " saving" suffix is taken from the global flag while the call runs, so the log shows
		// that the tick had raised the flag by then. LoadGame does the same with " loading".
		FTickTestLog::Add("save " + std::to_string(SaveNumber) + (SavingGameMode ? " saving" : ""));
		return SaveSucceeds;
	}
	UBOOL LoadGame(INT SaveNumber) override
	{
		FTickTestLog::Add("load " + std::to_string(SaveNumber) + (LoadingGameMode ? " loading" : ""));
		return RealLoad ? UGameEngine::LoadGame(SaveNumber) : 1;
	}
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override
	{
		(void)Ar;
		// Commands are noted and reported as handled but never carried out, so "QUIT" can be
		// expected in a log without ending the test run.
		FTickTestLog::Add(std::string("exec ") + Cmd);
		return 1;
	}
	void SetProgress(const TCHAR* Message, const TCHAR* Title, FLOAT Seconds) override
	{
		// The time is cut to whole seconds, so 4.0 is logged as "4".
		FTickTestLog::Add(std::string("progress ") + Message + "|" + Title + "|" + std::to_string((INT)Seconds));
	}
};
IMPLEMENT_CLASS(UTickTestEngine, "EngineTest", "TickTestEngine", 0)

// A client whose frame is only noted.
class UTickTestClient : public UClient
{
	DECLARE_CLASS(UTickTestClient, UClient, UObject)
public:
	UTickTestClient() {}
	// One "draw" entry stands for one Repaint of the client, so a frame that repaints twice logs
	// it twice.
	void Repaint() override { FTickTestLog::Add("draw"); }
};
IMPLEMENT_CLASS(UTickTestClient, "EngineTest", "TickTestClient", 0)

class UTickTestViewport : public UViewport
{
	DECLARE_CLASS(UTickTestViewport, UViewport, UClient)
public:
	// Adds nothing to UViewport; it gives StartTick a class of its own to construct inside the
	// client.
	UTickTestViewport() {}
};
IMPLEMENT_CLASS(UTickTestViewport, "EngineTest", "TickTestViewport", 0)

// An audio subsystem that counts what the checkpoints ask of it.
class UTickTestAudio : public UAudioSubsystem
{
	DECLARE_CLASS(UTickTestAudio, UAudioSubsystem, UObject)
public:
	// The counters are static and TearDown does not reset them, so a test that reads them must set
	// them to zero first.
	static inline INT FadeUpdates = 0, Updates = 0, ChannelFades = 0;
	UTickTestAudio() {}
	void UpdateFades(ALevelInfo* LevelInfo, FLOAT DeltaSeconds) override
	{
		(void)LevelInfo;
		(void)DeltaSeconds;
		FadeUpdates++;
	}
	void Update(FSceneNode* SceneNode) override
	{
		(void)SceneNode;
		Updates++;
	}
	void FadeSound(INT Percent, INT Channel, FLOAT Seconds) override
	{
		// Counts only an immediate fade to silence on channels 1 to 19. A gradual fade, or one on
		// channel 0, is ignored.
		if (Percent == 0 && Seconds == 0.f && Channel >= 1 && Channel <= 19)
			ChannelFades++;
	}
	void SaveFadeValue() override { FTickTestLog::Add("audio keep fades"); }
	// to_string writes six decimals, so 0.5 becomes "0.500000" and the first three characters give
	// "0.5".
	void RestoreFadeValue(FLOAT Seconds) override { FTickTestLog::Add("audio restore fades " + std::to_string(Seconds).substr(0, 3)); }
	void ResumeSavedFades() override { FTickTestLog::Add("audio resume saved fades"); }
	void RefreshZoneSounds() override { FTickTestLog::Add("audio refresh zone sounds"); }
};
IMPLEMENT_CLASS(UTickTestAudio, "EngineTest", "TickTestAudio", 0)


namespace
{
	// Networking whose pending level fails with Error or, without one, is
	// ready to join.
	struct FTickTestNet : public FNetDriverLink
	{
		// While this is empty the pending level has not failed, and since IsReadyToJoin answers
		// true, the next tick goes straight on to the join.
		FString Error;
		bool Lone = false;
		void TickPendingLevel(ULevelBase*, FLOAT Delta) override { FTickTestLog::Add("pending tick " + std::to_string(Delta).substr(0, 3)); }
		void GetPendingLevelError(ULevelBase*, FString& Out) override { Out = Error; }
		bool IsReadyToJoin(ULevelBase*) override { return true; }
		bool IsLonePlayer(UObject*) override { return Lone; }
		void SendJoin(ULevelBase*) override { FTickTestLog::Add("join"); }
	};

	struct FTickTestMenus : public FMenuManagerLink
	{
		INT Kind = 0;
		// Counted rather than logged, because these calls come with ordinary frames and would
		// otherwise appear in every expected list.
		INT PreTicks = 0, Ticks = 0;
		INT GetMissionKind() override { return Kind; }
		void PreTick() override { PreTicks++; }
		void Tick(FLOAT) override { Ticks++; }
		void SwitchToPage(const TCHAR* Page) override { FTickTestLog::Add(std::string("page ") + Page); }
		void LoadDocument(const TCHAR* Name, INT Slot) override
		{
			FTickTestLog::Add(std::string("document ") + Name + " " + std::to_string(Slot));
		}
		void SaveStateToVram() override { FTickTestLog::Add("menu options saved"); }
		void DestroyManager() override { FTickTestLog::Add("menu destroyed"); }
		void CreateManager() override { FTickTestLog::Add("menu created"); }
		void SetConnectionFailed() override { FTickTestLog::Add("menu connection failed"); }
	};

	struct FTickTestHost : public FGameEngineHostLink
	{
		UBOOL Exit = 0;
		// Starts at 1 because an online build draws only with the cache; with 0 the plain frame
		// would log no "draw".
		UBOOL Cache = 1;
		UBOOL ExitRequested() override { return Exit; }
		void ExitGame() override { FTickTestLog::Add("exit game"); }
		void SwitchModule(const TCHAR* URL, INT Type) override
		{
			FTickTestLog::Add(std::string("switch ") + URL + " " + std::to_string(Type));
		}
		UBOOL HasDisplayListCache() override { return Cache; }
		void SuppressSwaps() override { FTickTestLog::Add("swaps suppressed"); }
		void MarkCheckpointSaved() override { FTickTestLog::Add("checkpoint saved"); }
	};

	class TickTest : public GameEngineFixture
	{
	public:
		// Menus and Host are handed to the engine by address. They live as long as the fixture,
		// and TearDown must unlink them before they go.
		FTickTestMenus Menus;
		FTickTestHost Host;
		UTickTestClient* Client = nullptr;
		UTickTestViewport* Viewport = nullptr;
		// Read when the fixture is constructed, before a test can change BuildConfig, so TearDown
		// restores the value the test began with.
		EBuildConfig SavedBuild = BuildConfig;

		// The engine playing "Beach.jexmap" (and "Harbour.jexmap" on
		// disc), with a client of Viewports viewports unless WithClient is
		// false; the log starts empty.
		void StartTick(bool WithClient = true, INT Viewports = 1)
		{
			// The class function passed here makes the fixture build a UTickTestEngine, whose
			// overrides fill the log.
			ASSERT_NO_FATAL_FAILURE(StartGameEngine({{"Beach.jexmap", WriteGameEngineMap("Beach.jexmap")}, {"Harbour.jexmap", WriteGameEngineMap("Harbour.jexmap")}},
				&UTickTestEngine::GetClassObject));
			FString Error;
			ASSERT_NE(Engine->LoadMap(MapURL("Beach.jexmap"), nullptr, nullptr, Error), nullptr) << *Error;
			FURL::Defaults.MapExt = "jexmap";
			SetMenuManagerLink(&Menus);
			SetGameEngineHostLink(&Host);
			if (WithClient)
			{
				// The viewport makes its canvas and input object from the
				// system ini's classes.
				UseViewportClassesFromIni();
				Client = (UTickTestClient*)AttachClient(UTickTestClient::GetClassObject(), "TickClient");
				for (INT i = 0; i < Viewports; i++)
					Viewport = (UTickTestViewport*)UObject::ConstructObject(UTickTestViewport::GetClassObject(), Client, FName());
				// The loop leaves Viewport at the last one made, but the tests work through the
				// client's first, so it is fetched again. With no viewports the pointer stays
				// null.
				if (Viewports > 0)
					Viewport = (UTickTestViewport*)Client->Viewports[0];
			}
			// Whatever was noted during setup is dropped, so that the log begins with the test's
			// own calls.
			FTickTestLog::Calls.clear();
		}
		// The links go first, since they point into this fixture. The globals and static switches
		// follow, because they are shared by all tests in the process, and the base fixture is
		// torn down last.
		void TearDown() override
		{
			SetMenuManagerLink(nullptr);
			SetGameEngineHostLink(nullptr);
			SetClientLink(nullptr);
			CurrentClient = nullptr;
			ExitRequested = 0;
			BuildConfig = SavedBuild;
			// Set again rather than cleared: opening the memory card page uses the request up, and
			// a later test needs it pending.
			MemoryCardRequestPending = 1;
			CheckpointSaveLatch = 0;
			SkirmishHostStarted = 0;
			SavingGameMode = LoadingGameMode = 0;
			UTickTestEngine::SaveSucceeds = 1;
			UTickTestEngine::RealLoad = false;
			GameEngineFixture::TearDown();
		}

		// Looked up through CurrentLevel at each call, so it follows a map change. A test that
		// needs the info of an earlier level must keep its own pointer.
		ALevelInfo* Info() { return Engine->CurrentLevel->GetLevelInfo(); }
		// Clears the log, runs one frame and returns a copy of what was noted, so each result
		// covers exactly one tick and stays valid after the next.
		std::vector<std::string> Tick(FLOAT Delta = 0.1f)
		{
			FTickTestLog::Calls.clear();
			Engine->Tick(Delta);
			return FTickTestLog::Calls;
		}
		// A player controller (with a pawn when asked) in the current
		// level, viewed through the first viewport.
		APlayerController* ViewThroughPlayer(bool WithPawn)
		{
			// Player and pawn are constructed in the package that holds the level, then wired by
			// hand instead of being spawned. They are not added to the level's Actors; a test that
			// needs that adds them itself.
			UObject* Map = Engine->CurrentLevel->GetOuter();
			APlayerController* Player = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Map, FName());
			Player->OwningLevel = Engine->CurrentLevel;
			Player->Level = Info();
			Player->Player = Viewport;
			if (WithPawn)
			{
				Player->Pawn = (APawn*)UObject::ConstructObject(APawn::GetClassObject(), Map, FName());
				Player->Pawn->OwningLevel = Engine->CurrentLevel;
			}
			// Closes the link in both directions: the controller already names the viewport as its
			// Player, and the viewport now names the controller as its Actor.
			Viewport->Actor = Player;
			return Player;
		}
	};

	typedef std::vector<std::string> FTickCalls;
}

TEST_F(TickTest, EachSituationEndsTheFrameWhereItShould)
{
	struct FCase
	{
		const char* Name;
		std::function<void(TickTest&)> Set;
		FTickCalls Calls;
		// The value ExitRequested must have after the frame: 1 when no viewport is left or the
		// module is switched, otherwise 0.
		UBOOL ExitAfter;
	};
	// Makes the setter for a travel row. It captures only the text pointer, which is fine for the
	// string literals passed here because they last for the whole program.
	auto Travel = [](const TCHAR* URL) {
		return [URL](TickTest& T) {
			T.Viewport->PendingTravelURL = URL;
		};
	};
	// An ordinary travel browses, rebuilds the menu and ends without a draw. With ?REBOOT the
	// module is switched instead, with type 2 for the menu map and 3 for anything else. The menu
	// map's name is matched in either case, but only from the start of a word: "menumap01_8bit"
	// gives 2 and "XMenumap0" gives 3. The REBOOT marker itself must be in upper case.
	const FCase Cases[] = {
		{"plain frame", [](TickTest&) {}, {"draw"}, 0},
		{"no viewport left", [](TickTest& T) { T.Client->Viewports.Empty(); }, {}, 1},
		{"HOME exit", [](TickTest& T) { T.Host.Exit = 1; }, {"exec QUIT", "exit game", "draw"}, 0},
		{"travel pending", Travel("Harbour.jexmap"), {"browse Harbour.jexmap", "menu destroyed", "menu created", "document QOR_INGAME.mgb -1"}, 0},
		{"travel to the menu map", Travel("Menumap01.jexmap"),
			{"browse Menumap01.jexmap", "menu destroyed", "menu created", "document QOR_Menu.mgb 0", "page P_ChaptersB"}, 0},
		{"skirmish host travel", Travel("SKR_Farm.jexmap?Listen"),
			{"browse SKR_Farm.jexmap", "menu destroyed", "menu created", "document QOR_INGAME.mgb -1", "page P_SkirmishStart"}, 0},
		{"skirmish travel without listening", Travel("SKR_Farm.jexmap"),
			{"browse SKR_Farm.jexmap", "menu destroyed", "menu created", "document QOR_INGAME.mgb -1"}, 0},
		{"reboot to the menu map", Travel("Menumap0.jexmap?REBOOT?QTP=1"), {"menu options saved", "switch Menumap0.jexmap?REBOOT?QTP=1 2"}, 1},
		{"reboot to a mission", Travel("M02_JUNGLE.jexmap?REBOOT"), {"menu options saved", "switch M02_JUNGLE.jexmap?REBOOT 3"}, 1},
		{"the menu map's word may go on", Travel("menumap01_8bit.jexmap?REBOOT"), {"menu options saved", "switch menumap01_8bit.jexmap?REBOOT 2"}, 1},
		{"but must start a word", Travel("XMenumap0.jexmap?REBOOT"), {"menu options saved", "switch XMenumap0.jexmap?REBOOT 3"}, 1},
		{"the marker in lower case is no reboot", Travel("Harbour.jexmap?reboot"),
			{"browse Harbour.jexmap", "menu destroyed", "menu created", "document QOR_INGAME.mgb -1"}, 0},
	};
	ASSERT_NO_FATAL_FAILURE(StartTick());
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// All rows run on one engine, so the state an earlier row may have left is cleared before
		// the next is set up.
		ExitRequested = 0;
		SkirmishHostStarted = 0;
		// Assigning a fresh host resets its switches but keeps its address, so the link registered
		// in StartTick still holds.
		Host = FTickTestHost();
		Viewport->PendingTravelURL = "";
		Case.Set(*this);
		EXPECT_EQ(Tick(), Case.Calls);
		EXPECT_EQ(ExitRequested.load(), Case.ExitAfter);
		// The row without viewports emptied the client's array, so the viewport is put back for
		// the rows after it. The check of the travel request is skipped for that row.
		if (Client->Viewports.Num == 0)
			Client->Viewports.AddItem(Viewport);
		else
			EXPECT_EQ(Viewport->PendingTravelURL.IsEmpty(), !Case.ExitAfter) << "a travel takes the request, a reboot leaves it";
		EXPECT_EQ(SkirmishHostStarted, std::string(Case.Name) == "skirmish host travel" ? 1 : 0);
	}
}

TEST_F(TickTest, DrawsOnlineOnlyWithTheDisplayListCacheAndOfflineAlways)
{
	ASSERT_NO_FATAL_FAILURE(StartTick());
	struct
	{
		EBuildConfig Build;
		UBOOL Cache;
		bool Draws;
	} Cases[] = {{BUILD_Online, 1, true}, {BUILD_Online, 0, false}, {BUILD_Offline, 0, true}, {BUILD_Offline, 1, true}};
	for (const auto& Case : Cases)
	{
		BuildConfig = Case.Build;
		Host.Cache = Case.Cache;
		// Online the cache decides whether the frame draws; offline both cache values draw. The
		// list must match exactly, so a frame that should not draw must log nothing at all.
		EXPECT_EQ(Tick(), Case.Draws ? FTickCalls{"draw"} : FTickCalls{}) << (INT)Case.Build << " " << Case.Cache;
	}
	// The offline HOME exit runs no "QUIT".
	BuildConfig = BUILD_Offline;
	Host.Exit = 1;
	EXPECT_EQ(Tick(), (FTickCalls{"exit game", "draw"}));
}

TEST_F(TickTest, HomeExitDestroysTheAudioSubsystem)
{
	ASSERT_NO_FATAL_FAILURE(StartTick());
	Engine->Audio = (UAudioSubsystem*)UObject::ConstructObject(UTickTestAudio::GetClassObject(), UObject::GetTransientPackage(), FName());
	Host.Exit = 1;
	Tick();
	// The host double's ExitGame only writes a log entry, so it is the tick that clears the
	// engine's audio pointer.
	EXPECT_EQ(Engine->Audio, nullptr);
}

TEST_F(TickTest, CheckpointSaveRunsTwoTicksLaterAndLoadOneTickLater)
{
	struct
	{
		bool Save;
		FTickCalls Work;
		// Zero-based index of the tick that does the work. With a delay of 1 the load comes in
		// tick 1 and the save in tick 2.
		INT Tick;
	} Cases[] = {
		{true, {"save 0 saving", "checkpoint saved"}, 2},
		{false, {"swaps suppressed", "load 0 loading"}, 1},
	};
	ASSERT_NO_FATAL_FAILURE(StartTick());
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Save ? "save" : "load");
		Info()->EngineStatus = Case.Save ? 2 : 1;
		(Case.Save ? Engine->CheckpointSaveRequested : Engine->CheckpointLoadRequested) = 1;
		Engine->CheckpointDelay = 1;
		// Four ticks go past the latest work at index 2, so the last one also shows that the
		// request is served only once.
		for (INT n = 0; n < 4; n++)
		{
			FTickCalls Expected{"draw"};
			// The checkpoint work follows the frame's draw. For the save the ticks give: draw;
			// draw; draw, save, checkpoint saved; draw.
			if (n == Case.Tick)
				Expected.insert(Expected.end(), Case.Work.begin(), Case.Work.end());
			EXPECT_EQ(Tick(), Expected) << "tick " << n;
		}
		EXPECT_FALSE(Engine->CheckpointSaveRequested || Engine->CheckpointLoadRequested || Engine->CheckpointDelay);
		EXPECT_FALSE(SavingGameMode || LoadingGameMode);
		EXPECT_EQ(Info()->EngineStatus, Case.Save ? 2 : 0) << "a load ends the loading activity; a save leaves it to the script";
	}
}

TEST_F(TickTest, CheckpointWithAudioFadesOutBeforeTheSaveAndBackAfter)
{
	ASSERT_NO_FATAL_FAILURE(StartTick());
	Engine->Audio = (UAudioSubsystem*)UObject::ConstructObject(UTickTestAudio::GetClassObject(), UObject::GetTransientPackage(), FName());
	UTickTestAudio::FadeUpdates = UTickTestAudio::Updates = UTickTestAudio::ChannelFades = 0;
	Engine->CheckpointSaveRequested = 1;
	const INT Locks = PlatformPowerLockCount();
	// No CheckpointDelay is set, so the save runs in the very first frame. The fades are kept
	// before it and brought back over half a second after it.
	EXPECT_EQ(Tick(), (FTickCalls{"draw", "audio keep fades", "save 0 saving", "checkpoint saved", "audio restore fades 0.5"}));
	EXPECT_EQ(UTickTestAudio::ChannelFades, 19);
	EXPECT_EQ(UTickTestAudio::FadeUpdates, 1 + 50) << "the frame's own fade update and the checkpoint's fifty";
	EXPECT_EQ(UTickTestAudio::Updates, 50);
	EXPECT_EQ(PlatformPowerLockCount(), Locks) << "the power lock is given back";

	Engine->CheckpointLoadRequested = 1;
	// A load that succeeds refreshes the zone sounds and does not restore the kept fades, unlike
	// the save above.
	EXPECT_EQ(Tick(), (FTickCalls{"draw", "swaps suppressed", "audio keep fades", "load 0 loading", "audio refresh zone sounds"}));
}

// A save that fails is not reported to the front end as a checkpoint; a
// load of a save that is not there leaves the level as it was and gives
// its sound back instead of refreshing the sound of a loaded level.
TEST_F(TickTest, AFailedCheckpointIsNotReportedAndARefusedLoadGivesTheSoundBack)
{
	ASSERT_NO_FATAL_FAILURE(StartTick());
	Engine->Audio = (UAudioSubsystem*)UObject::ConstructObject(UTickTestAudio::GetClassObject(), UObject::GetTransientPackage(), FName());
	UTickTestEngine::SaveSucceeds = 0;
	Engine->CheckpointSaveRequested = 1;
	// Only "checkpoint saved" is missing compared with a successful save; the sound is restored
	// either way.
	EXPECT_EQ(Tick(), (FTickCalls{"draw", "audio keep fades", "save 0 saving", "audio restore fades 0.5"}));
	EXPECT_FALSE(SavingGameMode);

	// From here the call goes on to the engine's own LoadGame, which finds no save. The double
	// notes the call first, so "load 0 loading" is still in the log.
	UTickTestEngine::RealLoad = true;
	ULevel* Level = Engine->CurrentLevel;
	// The level pointer and the actor count are taken beforehand to show that the refused load
	// neither replaced the level nor changed its number of actors.
	const INT Actors = Level->Actors.Num;
	Info()->EngineStatus = 1;
	Engine->CheckpointLoadRequested = 1;
	EXPECT_EQ(Tick(), (FTickCalls{"draw", "swaps suppressed", "audio keep fades", "load 0 loading", "audio restore fades 0.5"}));
	EXPECT_EQ(Engine->CurrentLevel, Level);
	EXPECT_EQ(Level->Actors.Num, Actors);
	EXPECT_EQ(Info()->EngineStatus, 0) << "the loading activity ends all the same";
	EXPECT_FALSE(LoadingGameMode || Engine->CheckpointLoadRequested);
}

TEST_F(TickTest, WithoutClientTheLevelTicksAndCheckpointsRunButNothingDraws)
{
	// Without a client, Client and Viewport stay null, so this test must not use either of them.
	ASSERT_NO_FATAL_FAILURE(StartTick(false));
	const FLOAT Before = Info()->UndilatedTime;
	Engine->CheckpointLoadRequested = 1;
	Engine->CheckpointDelay = 1;
	EXPECT_EQ(Tick(0.1f), FTickCalls{});
	// The delay of 1 puts the load in the second tick, just as with a client; only the "draw" is
	// gone.
	EXPECT_EQ(Tick(0.1f), (FTickCalls{"swaps suppressed", "load 0 loading"}));
	EXPECT_FLOAT_EQ(Info()->UndilatedTime, Before + 0.2f) << "the level ticked both frames";
	EXPECT_TRUE(Info()->LevelFlags & ALevelInfo::bEngineTickSeen);
	EXPECT_FALSE(Info()->LevelFlags & (ALevelInfo::bSlowFrame | ALevelInfo::bVerySlowFrame)) << "the frame-rate bits need a client";
}

TEST_F(TickTest, ServerTravelCountsDownAndEmptiesTheURLBeforeBrowsing)
{
	ASSERT_NO_FATAL_FAILURE(StartTick());
	Info()->ServerTravelURL = "Harbour.jexmap";
	Info()->ServerTravelDelay = 0.5f;
	EXPECT_EQ(Tick(0.2f), FTickCalls{"draw"});
	EXPECT_EQ(Tick(0.2f), FTickCalls{"draw"});
	// The delay goes from 0.5 to 0.3, then 0.1, then below zero, so the third tick browses. That
	// frame does not draw, and the missing suffix shows that the URL was already empty.
	EXPECT_EQ(Tick(0.2f), FTickCalls{"browse Harbour.jexmap"});
	EXPECT_TRUE(Info()->ServerTravelURL.IsEmpty());
	// The noted Browse loads nothing, so the same level ticks on. A plain draw here shows that the
	// travel does not fire twice.
	EXPECT_EQ(Tick(0.2f), FTickCalls{"draw"});

	// A restart carries the level's own travel information.
	Engine->CurrentLevel->TravelData.Add(FString("Ann"), FString("Pawn"));
	Info()->ServerTravelURL = "?restart";
	Info()->ServerTravelDelay = 0.f;
	// "?restart" browses the map already playing, and the key "Ann" from the level's TravelData
	// goes with it. With a delay of 0 this happens in the first tick.
	EXPECT_EQ(Tick(0.2f), FTickCalls{"browse Beach.jexmap item:Ann"});
}

TEST_F(TickTest, ServerTravelWithItemsTakesTheLocalPlayersTravelRequest)
{
	ASSERT_NO_FATAL_FAILURE(StartTick());
	APlayerController* Player = ViewThroughPlayer(true);
	// ViewThroughPlayer leaves the controller out of the level's actor list, so it is added here
	// for the server travel to find.
	Engine->CurrentLevel->Actors.AddItem(Player);
	Viewport->PendingTravelURL = "Elsewhere.jexmap";
	Info()->ServerTravelURL = "Harbour.jexmap";
	Info()->ServerTravelDelay = 0.f;
	Info()->LevelFlags |= ALevelInfo::bTravelWithItems;
	// Two travels are waiting, but only the server's is browsed. The viewport's own request to
	// "Elsewhere.jexmap" is dropped, not kept for the next frame.
	EXPECT_EQ(Tick(), FTickCalls{"browse Harbour.jexmap item:"});
	EXPECT_TRUE(Viewport->PendingTravelURL.IsEmpty());
}

// A travel that browses gives the sound the fades it kept before it.
TEST_F(TickTest, ATravelResumesTheSavedFades)
{
	ASSERT_NO_FATAL_FAILURE(StartTick());
	Engine->Audio = (UAudioSubsystem*)UObject::ConstructObject(UTickTestAudio::GetClassObject(), UObject::GetTransientPackage(), FName());
	Viewport->PendingTravelURL = "Elsewhere.jexmap";
	const FTickCalls Calls = Tick();
	// Detached before the assertion below, which would leave the test at once if it failed.
	Engine->Audio = nullptr;
	// Stops the test when fewer than two calls were logged, since begin() + 2 would then run past
	// the end of the list.
	ASSERT_GE(Calls.size(), 2u);
	EXPECT_EQ(FTickCalls(Calls.begin(), Calls.begin() + 2), (FTickCalls{"browse Elsewhere.jexmap", "audio resume saved fades"}));
}

TEST_F(TickTest, TravelWithItemsEndsOnAnInventoryChainThatComesBackOnItself)
{
	ASSERT_NO_FATAL_FAILURE(StartTick());
	APlayerController* Player = ViewThroughPlayer(true);
	AInventory* Item = (AInventory*)UObject::ConstructObject(AInventory::GetClassObject(), Engine->CurrentLevel->GetOuter(), FName());
	// The item is its own successor, so a walk that waits for a null link would never end. A
	// regression here shows as a hang, not as a failed comparison.
	Item->Inventory = Item;
	Player->Pawn->Inventory = Item;
	Viewport->PendingTravelURL = "Harbour.jexmap";
	Viewport->TravelWithItems = 1;
	// A single item entry is expected, followed by the menu rebuild of an ordinary travel.
	EXPECT_EQ(Tick(), (FTickCalls{"browse Harbour.jexmap item:", "menu destroyed", "menu created", "document QOR_INGAME.mgb -1"}));
}

TEST_F(TickTest, MemoryCardPageOpensOnceOnTheMenuMap)
{
	ASSERT_NO_FATAL_FAILURE(StartTick());
	Menus.Kind = FMenuManagerLink::MISSION_Story;
	EXPECT_EQ(Tick(), FTickCalls{"draw"});
	// A frame on a story map must leave the request pending, or the page would never open once the
	// menu map is reached.
	EXPECT_EQ(MemoryCardRequestPending, 1);
	Menus.Kind = FMenuManagerLink::MISSION_MenuMap;
	// The page opens before the frame is drawn, and it uses the request up, so the next frame on
	// the same map only draws.
	EXPECT_EQ(Tick(), (FTickCalls{"page P_MemoryCard", "draw"}));
	EXPECT_EQ(Tick(), FTickCalls{"draw"});
	// Three frames were run, so PreTick and Tick must each have come once a frame, whatever kind
	// of map was loaded.
	EXPECT_EQ(Menus.PreTicks, 3);
	EXPECT_EQ(Menus.Ticks, 3);
}

TEST_F(TickTest, FrameRateBitsFollowTheClientsDesiredRate)
{
	ASSERT_NO_FATAL_FAILURE(StartTick());
	struct
	{
		// A frame is slow when it lasts longer than one over the desired rate. At 30 the limit is
		// about 0.033 s, so 0.03 passes and 0.035 is slow. The very slow bit uses a lower rate: at
		// 3 that one is held at 1, and 0.5 s stays under its limit of a second.
		FLOAT Rate, Delta;
		bool Slow, VerySlow;
	} Cases[] = {
		{30.f, 0.03f, false, false},
		{30.f, 0.035f, true, false},
		{30.f, 0.05f, true, true},
		// Below 1 both rates count as 1 frame a second.
		{3.f, 0.5f, true, false},
		{0.f, 0.5f, false, false},
		// Above 100 both count as 100.
		{500.f, 0.011f, true, true},
	};
	for (const auto& Case : Cases)
	{
		Client->MinDesiredFrameRate = Case.Rate;
		Tick(Case.Delta);
		// The bits must also go off again: the row with rate 0 follows one that set the slow bit
		// and expects both to be clear.
		EXPECT_EQ((Info()->LevelFlags & ALevelInfo::bSlowFrame) != 0, Case.Slow) << Case.Rate << " " << Case.Delta;
		EXPECT_EQ((Info()->LevelFlags & ALevelInfo::bVerySlowFrame) != 0, Case.VerySlow) << Case.Rate << " " << Case.Delta;
	}
}

TEST_F(TickTest, EntryLevelClockRunsWithItsTimeScaleAndTheDisplayStaysAwake)
{
	ASSERT_NO_FATAL_FAILURE(StartTick());
	ULevel* Beach = Engine->CurrentLevel;
	FString Error;
	// Beach is made the entry level before Harbour is loaded, so afterwards the entry level and
	// the current level are two different levels.
	Engine->EntryLevel = Beach;
	ASSERT_NE(Engine->LoadMap(MapURL("Harbour.jexmap"), nullptr, nullptr, Error), nullptr) << *Error;
	ASSERT_NE(Engine->CurrentLevel, Beach);
	ALevelInfo* EntryInfo = Beach->GetLevelInfo();
	EntryInfo->TimeDilation = 2.f;
	const FLOAT Before = Beach->TimeSeconds;
	Tick(0.1f);
	// A frame of 0.1 s at a time scale of 2 moves the entry level's clock by 0.2 s. Its level info
	// must show the same time.
	EXPECT_FLOAT_EQ(Beach->TimeSeconds, Before + 0.2f);
	EXPECT_EQ(EntryInfo->TimeSeconds, Beach->TimeSeconds);

	APlayerController* Player = ViewThroughPlayer(false);
	Player->OwningLevel = Engine->CurrentLevel;
	const INT Ticks = PlatformPowerTickCount(6);
	Tick();
	// Without the flag on the viewed controller, the tick leaves this count alone. With it set,
	// the two ticks below add one each.
	EXPECT_EQ(PlatformPowerTickCount(6), Ticks);
	Player->PlayerFlags3 |= APlayerController::bKeepDisplayAwake;
	Tick();
	Tick();
	EXPECT_EQ(PlatformPowerTickCount(6), Ticks + 2);
}

TEST_F(TickTest, PendingLevelReportsItsFailureOrJoinsTheLoadedMap)
{
	ASSERT_NO_FATAL_FAILURE(StartTick());
	FTickTestNet Net;
	SetNetDriverLink(&Net);
	// A joined client's map is the one its boot pass loaded.
	auto NewPending = [this]() {
		ULevelBase* Pending = (ULevelBase*)UObject::ConstructObject(UGameEngineTestPendingLevel::GetClassObject(), UObject::GetTransientPackage(), FName());
		Pending->URL = MapURL("Beach.jexmap");
		// Any object that is not null will do as a driver here; the transient package is used so
		// that the test can see whether the join clears both pointers.
		Pending->NetDriver = Pending->DemoRecDriver = UObject::GetTransientPackage();
		Engine->PendingLevel = Pending;
		return Pending;
	};

	NewPending();
	Net.Error = "no route";
	// Built from the same localized text the engine looks up, so the test does not depend on the
	// wording or the language.
	const std::string Failed = std::string("progress ") + LocalizeError("ConnectionFailed", "Engine") + "|no route|4";
	// A failed connection does not end the frame: the message and the menu's notice come first,
	// then the running level is drawn.
	EXPECT_EQ(Tick(0.1f), (FTickCalls{"pending tick 0.1", Failed, "menu connection failed", "draw"}));
	EXPECT_EQ(Engine->PendingLevel, nullptr);

	// A join of a map other than the loaded one fails as a load error and
	// keeps the running level; nothing is joined.
	ULevel* Loaded = Engine->CurrentLevel;
	NewPending()->URL = MapURL("Harbour.jexmap");
	Net.Error = "";
	const std::string NotLoaded = std::string("progress ") + LocalizeError("ConnectionFailed", "Engine") + "|Harbour.jexmap is not the map this boot loaded (Beach)|4";
	// The map load is tried under the power lock and fails. The player gets a progress message
	// but, unlike a failed connection, no menu notice, and no "join" is sent.
	EXPECT_EQ(Tick(0.1f), (FTickCalls{"pending tick 0.1", "join map Harbour.jexmap phase 2 locked", NotLoaded, "draw"}));
	EXPECT_EQ(Engine->PendingLevel, nullptr);
	EXPECT_EQ(Engine->CurrentLevel, Loaded);

	ULevelBase* Pending = NewPending();
	UTickTestEngine::PowerLocksBefore = PlatformPowerLockCount();
	// The first draw shows the connecting level before the join is sent; the second is the frame's
	// ordinary one.
	EXPECT_EQ(Tick(0.1f), (FTickCalls{"pending tick 0.1", "join map Beach.jexmap phase 2 locked", "draw", "join", "draw"}))
		<< "one frame shows the connecting level";
	EXPECT_EQ(PlatformPowerLockCount(), UTickTestEngine::PowerLocksBefore);
	EXPECT_EQ(Engine->PendingLevel, nullptr);
	EXPECT_EQ(Pending->NetDriver, nullptr) << "the joined level keeps the drivers";
	EXPECT_EQ(Pending->DemoRecDriver, nullptr);
	// The phase was 2 while the map loaded, as the log shows, and is 3 once the join is through.
	EXPECT_EQ(MapLoadPhase, 3);

	// A map that starts listening lets the pending level go inside map
	// loading: the tick neither joins through it nor deletes it again.
	NewPending()->URL = MapURL("Beach.jexmap", {"Listen"});
	// There is no "join" entry and only one draw, because the pending level is already gone when
	// the map load returns.
	EXPECT_EQ(Tick(0.1f), (FTickCalls{"pending tick 0.1", "join map Beach.jexmap phase 2 locked", "draw"}));
	EXPECT_EQ(Engine->PendingLevel, nullptr);

	// Offline there is no network level to drive.
	BuildConfig = BUILD_Offline;
	NewPending();
	EXPECT_EQ(Tick(0.1f), FTickCalls{"draw"});
	EXPECT_NE(Engine->PendingLevel, nullptr);
	// Offline the tick leaves the pending level in place, so the test takes it away itself before
	// the engine is torn down.
	Engine->PendingLevel = nullptr;
	// Net is a local of this test and TearDown does not clear this link, so it must be removed
	// before the function returns.
	SetNetDriverLink(nullptr);
}
