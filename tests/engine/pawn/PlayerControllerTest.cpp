// Binding a player to a player controller: the controller it drove before
// lets it go, a client's configured network speed goes to its server
// connection, a viewport sets up its input, and a network game tells the
// audio subsystem. The offline build binds and sets up input only.
#include "core/base/CoreGlobals.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "tests/support/RecordingAudio.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/PawnLink.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
	constexpr INT NATIVE_RecordControllerEvent = 3141;
	std::string ControllerLog;

	// Works as the body of the scripted InitInputSystem: reads the name constant from the
	// bytecode, then steps past the end-of-parameters mark so that execution resumes at the next
	// statement. It logs the object as well as the event, which lets a test tell which of two
	// controllers was called.
	DWORD execRecordControllerEvent(UObject* Self, FFrame& Stack, void*)
	{
		const FName Event = Stack.ReadNameParm();
		Stack.SkipEndOfParms();
		ControllerLog += std::string(Self->GetName()) + " " + Event.ToText() + ";";
		return NR_NoValue;
	}

	// The player objects: which controller each drives and its speed.
	struct FBindPawns : FPawnLink
	{
		// GetPlayerActor tests count before indexing, because operator[] would add a null entry
		// for a player that was never bound.
		std::map<UObject*, AActor*> Actors;
		// Holds an entry for a player once a speed has been set on it, so an empty map proves that
		// no speed was applied at all.
		std::map<UObject*, INT> Speeds;
		AActor* GetPlayerActor(UObject* Player) override { return Actors.count(Player) ? Actors[Player] : nullptr; }
		void SetPlayerActor(UObject* Player, AActor* Controller) override { Actors[Player] = Controller; }
		void SetPlayerNetSpeed(UObject* Player, INT Speed) override { Speeds[Player] = Speed; }
	};
	struct FBindClient : FClientLink
	{
		// A prefix match on the object's name: "Viewport0" counts, "Connection0" does not, and
		// null is no viewport.
		bool IsViewport(UObject* Player) override { return Player && std::string(Player->GetName()).rfind("Viewport", 0) == 0; }
	};
	struct FBindNet : FNetDriverLink
	{
		UObject* Server = nullptr;
		INT MaxRate = 5000;
		// Both answers ignore their argument. Server and MaxRate alone decide what the binding
		// sees, so a test changes the fields between calls.
		UObject* GetServerConnection(UObject*) override { return Server; }
		INT GetMaxClientRate(UObject*) override { return MaxRate; }
	};

	// Builds a one-level world with a scripted player class and installs four links that record
	// what SetPlayer does. The links are members of the fixture, so they live exactly as long as
	// one test.
	struct PlayerControllerBinding : public testing::Test
	{
		UPackage* Map = nullptr;
		ULevel* Level = nullptr;
		ALevelInfo* Info = nullptr;
		UClass* PlayerClass = nullptr;
		UObject* Viewport = nullptr;
		UObject* Connection = nullptr;
		UObject* ServerConnection = nullptr;
		FBindPawns Pawns;
		FBindClient Client;
		FBindNet Net;
		FRecordingAudioLink Audio;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			RegisterNative(NATIVE_RecordControllerEvent, &execRecordControllerEvent);
			ScriptingEnabled = 1;
			ControllerLog.clear();
			Map = UObject::CreatePackage(nullptr, "BindMap");
			Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
			Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
			Info->LevelFlags |= ALevelInfo::bBegunPlay;
			Level->Actors.AddItem(Info);
			PlayerClass = MakeScriptClass(Map, "BindPlayer", APlayerController::GetClassObject());
			// Gives the class its own InitInputSystem whose bytecode calls the recording native
			// with the event name. The code has to be installed before FinishScriptClass completes
			// the class.
			UFunction* F = MakeFunction(PlayerClass, "InitInputSystem");
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Native(NATIVE_RecordControllerEvent).NameConst("InitInputSystem").EndParms();
			Code.ReturnNothing();
			Code.Byte(0x53);
			Code.InstallInto(F);
			FinishScriptClass(PlayerClass);
			// Plain packages serve as player objects because the links look at nothing but
			// identity and name. The name decides whether FBindClient takes one for a viewport.
			Viewport = UObject::CreatePackage(Map, "Viewport0");
			Connection = UObject::CreatePackage(Map, "Connection0");
			ServerConnection = UObject::CreatePackage(Map, "ServerConnection");
			SetPawnLink(&Pawns);
			SetClientLink(&Client);
			SetNetDriverLink(&Net);
			// The level belongs to an engine whose audio subsystem records.
			Level->Engine = Map;
			// The call list is static and outlives a test, so it is emptied before the new
			// recorder is installed.
			URecordingAudio::Calls.clear();
			Audio.Audio = NewRecordingAudio();
			SetEngineAudioLink(&Audio);
		}
		void TearDown() override
		{
			// The links point into this fixture and must be taken down before it is destroyed.
			// BuildConfig goes back to online because the offline test changes it for the whole
			// process.
			SetPawnLink(nullptr);
			SetClientLink(nullptr);
			SetNetDriverLink(nullptr);
			SetEngineAudioLink(nullptr);
			ScriptingEnabled = 0;
			BuildConfig = BUILD_Online;
			StopPackageSystem();
		}
		// Makes a controller with the references and authority role set by hand, since it is
		// constructed directly and not spawned by the level.
		APlayerController* NewController(const TCHAR* Name)
		{
			APlayerController* C = (APlayerController*)UObject::ConstructObject(PlayerClass, Map, FName(Name, FNAME_Add), 0);
			C->Level = Info;
			C->OwningLevel = Level;
			C->Role = AActor::ROLE_Authority;
			return C;
		}
	};
}

// The link between player and controller is kept on both sides: the controller's Player and the
// player's actor in the pawn link. Moving Viewport from First to Second has to clear
// First->Player, or two controllers would claim one player.
TEST_F(PlayerControllerBinding, APlayerBoundElsewhereLeavesItsOldController)
{
	APlayerController* First = NewController("First");
	APlayerController* Second = NewController("Second");
	First->SetPlayer(Viewport);
	EXPECT_EQ(First->Player, Viewport);
	EXPECT_EQ(Pawns.Actors[Viewport], First);
	Second->SetPlayer(Viewport);
	EXPECT_EQ(First->Player, nullptr);
	EXPECT_EQ(Second->Player, Viewport);
	EXPECT_EQ(Pawns.Actors[Viewport], Second);
	// Binding again to the same controller keeps it.
	Second->SetPlayer(Viewport);
	EXPECT_EQ(Second->Player, Viewport);
}

TEST_F(PlayerControllerBinding, AConfiguredSpeedAbove1800GoesToTheServerConnectionCappedByTheDriver)
{
	// The limit is exclusive: 1800 is ignored and 1801 applies. Above MaxRate the driver wins, so
	// 9000 becomes 5000, while 4999 passes unchanged. Without a server connection even 9000 does
	// nothing.
	const struct
	{
		INT Configured;
		bool HasServer;
		INT Expected; // 0: not applied
	} Rows[] = {
		{1800, true, 0},
		{1801, true, 1801},
		{4999, true, 4999},
		{9000, true, 5000},
		{9000, false, 0},
		{-5, true, 0},
	};
	Level->NetDriver = Map;
	for (const auto& Row : Rows)
	{
		SCOPED_TRACE(Row.Configured);
		Pawns.Speeds.clear();
		Net.Server = Row.HasServer ? ServerConnection : nullptr;
		APlayerController* C = NewController("Speedy");
		C->ConfiguredNetSpeed = Row.Configured;
		C->SetPlayer(Connection);
		if (Row.Expected)
		{
			EXPECT_EQ(Pawns.Speeds[ServerConnection], Row.Expected);
			// The player's own connection receives the same capped speed as the server connection.
			EXPECT_EQ(Pawns.Speeds[Connection], Row.Expected);
		}
		else
			EXPECT_TRUE(Pawns.Speeds.empty());
	}
	// A level without a net driver sets no speed either.
	Level->NetDriver = nullptr;
	// The server connection is available here, so the missing net driver is the one thing that
	// stops the speed.
	Net.Server = ServerConnection;
	Pawns.Speeds.clear();
	APlayerController* C = NewController("Local");
	C->ConfiguredNetSpeed = 9000;
	C->SetPlayer(Connection);
	EXPECT_TRUE(Pawns.Speeds.empty());
}

// Input setup depends on the kind of player and the audio note on the net mode. The two are
// independent: a connection gets no input system but still causes a note in a network game.
TEST_F(PlayerControllerBinding, AViewportSetsUpInputAndANetworkGameTellsTheAudio)
{
	const struct
	{
		BYTE NetMode;
		INT Notes;
	} Rows[] = {{ALevelInfo::NM_Standalone, 0}, {ALevelInfo::NM_DedicatedServer, 0}, {ALevelInfo::NM_ListenServer, 1}, {ALevelInfo::NM_Client, 1}};
	for (const auto& Row : Rows)
	{
		SCOPED_TRACE(Row.NetMode);
		Info->NetMode = Row.NetMode;
		URecordingAudio::Calls.clear();
		ControllerLog.clear();
		NewController("Viewer")->SetPlayer(Viewport);
		EXPECT_EQ(ControllerLog, "Viewer InitInputSystem;");
		NewController("Remote")->SetPlayer(Connection);
		EXPECT_EQ(ControllerLog, "Viewer InitInputSystem;") << "a connection gets no input system";
		// Two players are bound per row, so a noted mode expects two entries: Notes of 1 gives 2 *
		// 1 = 2, and Notes of 0 gives an empty vector.
		EXPECT_EQ(URecordingAudio::Calls, std::vector<std::string>(2 * Row.Notes, "NotePlayerChange"));
	}
}

// Meets the conditions that elsewhere lead to a speed and an audio note (listen server, net
// driver, server connection, speed of 9000), so their absence comes from the build setting.
TEST_F(PlayerControllerBinding, TheOfflineBuildBindsAndSetsUpInputOnly)
{
	BuildConfig = BUILD_Offline;
	Info->NetMode = ALevelInfo::NM_ListenServer;
	Level->NetDriver = Map;
	Net.Server = ServerConnection;
	APlayerController* Old = NewController("Old");
	APlayerController* C = NewController("Offline");
	Old->SetPlayer(Viewport);
	C->ConfiguredNetSpeed = 9000;
	// Binding Old has already logged its own InitInputSystem, which would otherwise precede the
	// entry expected for C.
	ControllerLog.clear();
	C->SetPlayer(Viewport);
	EXPECT_EQ(Old->Player, nullptr);
	EXPECT_EQ(C->Player, Viewport);
	EXPECT_EQ(ControllerLog, "Offline InitInputSystem;");
	EXPECT_TRUE(Pawns.Speeds.empty());
	EXPECT_TRUE(URecordingAudio::Calls.empty());
}
