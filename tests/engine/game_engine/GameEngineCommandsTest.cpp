// The game engine's commands: each command line to what it asks of travel,
// the network, the menus, saved games and checkpoints, and what it writes;
// the texts that go on to the level, the game info and the engine base; the
// words the other console sends.
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/config/Localize.h"
#include "core/files/LinearLoad.h"
#include "core/object/Class.h"
#include "core/object/CoreStartup.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/GameEngineCommands.h"
#include "engine/game_engine/MissionListLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Controllers.h"
#include "tests/engine/game_engine/GameEngineFixture.h"

#include <cstring>
#include <string>
#include <vector>

// What the commands asked of the engine and its links, in order (outside
// the objects: the object system frees objects without their destructors).
static std::vector<std::string> CommandsCalls;

// A game engine that records travel, browsing, saved games, progress and
// cancellation instead of doing them.
class UCommandsTestEngine : public UGameEngine
{
	DECLARE_CLASS(UCommandsTestEngine, UGameEngine, UObject)
public:
	static inline std::string BrowseError;
	static inline bool SlotExists = false;
	// A command run from inside SetProgress (as the progress code might).
	static inline const TCHAR* ProgressCommand = nullptr;
	UCommandsTestEngine() {}
	void SetClientTravel(UObject* Viewport, const TCHAR* URL, UBOOL bItems, INT TravelType) override
	{
		CommandsCalls.push_back(std::string("travel ") + Viewport->GetName() + " " + URL + " " + std::to_string(bItems) + " " + std::to_string(TravelType));
	}
	UBOOL Browse(FURL& URL, TMap<FString, FString>*, FString& Error) override
	{
		CommandsCalls.push_back(std::string("browse ") + *URL.ToString(0));
		Error = BrowseError.c_str();
		return BrowseError.empty();
	}
	UBOOL SaveGame(INT Slot) override
	{
		CommandsCalls.push_back("save " + std::to_string(Slot));
		return 1;
	}
	void DeleteSaveGame(INT Slot) override { CommandsCalls.push_back("delete " + std::to_string(Slot)); }
	UBOOL SaveGameExists(INT Slot) override
	{
		CommandsCalls.push_back("exists " + std::to_string(Slot));
		return SlotExists;
	}
	FLOAT GetMaxTickRate() override { return 25.f; }
	void SetProgress(const TCHAR* Message, const TCHAR* Title, FLOAT Seconds) override
	{
		CommandsCalls.push_back(std::string("progress ") + Message + "|" + Title + "|" + std::to_string((INT)Seconds));
		if (ProgressCommand)
		{
			FStringOutputDevice Inner;
			CommandsCalls.push_back("inner " + std::to_string(Exec(ProgressCommand, Inner)));
		}
	}
	void CancelPending() override
	{
		CommandsCalls.push_back("cancel pending");
		PendingLevel = nullptr;
	}
};
IMPLEMENT_CLASS(UCommandsTestEngine, "EngineTest", "CommandsTestEngine", 0)

// An audio subsystem that listens through the viewport it is given.
class UCommandsTestAudio : public UAudioSubsystem
{
	DECLARE_CLASS(UCommandsTestAudio, UAudioSubsystem, UObject)
public:
	static inline INT Made = 0;
	UViewport* Listener = nullptr;
	UCommandsTestAudio() { Made++; }
	UBOOL SetViewport(UViewport* Viewport) override
	{
		Listener = Viewport;
		return 1;
	}
	UViewport* GetViewport() override { return Listener; }
};
IMPLEMENT_CLASS(UCommandsTestAudio, "EngineTest", "CommandsTestAudio", 0)


namespace
{
	constexpr INT NATIVE_CommandsRecordCloseAll = 4020;

	DWORD execCommandsRecordCloseAll(UObject*, FFrame& Stack, void*)
	{
		const UBOOL Value = Stack.ReadBoolParm();
		Stack.SkipEndOfParms();
		CommandsCalls.push_back("CloseAll " + std::to_string(Value));
		return NR_NoValue;
	}

	// A client with up to one viewport and its GUI controller; its own
	// commands are recorded (and taken).
	struct FCommandsClientLink : public FClientLink
	{
		UObject* Viewport = nullptr;
		UObject* Controller = nullptr;
		bool HasClient() override { return true; }
		INT GetViewportCount() override { return Viewport ? 1 : 0; }
		UObject* GetViewport(INT Index) override { return Index == 0 ? Viewport : nullptr; }
		UObject* GetViewportGUIController(UObject* InViewport) override { return InViewport && InViewport == Viewport ? Controller : nullptr; }
		bool IsViewport(UObject* Player) override { return Player && Player == Viewport; }
		UBOOL ExecClient(const TCHAR* Cmd, FOutputDevice&) override
		{
			CommandsCalls.push_back(std::string("client ") + Cmd);
			return 1;
		}
	};

	// Networking whose drivers are objects: the driver named "ClientDriver"
	// has the server connection Server, any other has the client
	// connections Clients. Every connection has its control channel.
	struct FCommandsNetLink : public FNetDriverLink
	{
		UObject* ClientDriver = nullptr;
		UObject* Server = nullptr;
		std::vector<UObject*> Clients;
		bool CanSkip = false;
		UObject* GetServerConnection(UObject* Driver) override { return Driver && Driver == ClientDriver ? Server : nullptr; }
		INT GetClientConnectionCount(UObject* Driver) override { return Driver && Driver != ClientDriver ? (INT)Clients.size() : 0; }
		UObject* GetClientConnection(UObject* Driver, INT Index) override { return Index < GetClientConnectionCount(Driver) ? Clients[Index] : nullptr; }
		bool HasControlChannel(UObject*) override { return true; }
		void CloseControlChannel(UObject* Connection) override { CommandsCalls.push_back(std::string("close ") + Connection->GetName()); }
		void FlushConnection(UObject* Connection) override { CommandsCalls.push_back(std::string("flush ") + Connection->GetName()); }
		void SendConnectionText(UObject* Connection, const TCHAR* Text) override
		{
			CommandsCalls.push_back(std::string("send ") + Connection->GetName() + " " + Text);
		}
		bool SkipPendingFile(ULevelBase*) override
		{
			CommandsCalls.push_back("skip");
			return CanSkip;
		}
	};

	struct FCommandsMenuLink : public FMenuManagerLink
	{
		void SetPeerNotice(INT Notice) override { CommandsCalls.push_back("notice " + std::to_string(Notice)); }
	};

	// The mission in play, as far as the checkpoint commands ask.
	struct FCommandsMissionList : public FMissionListLink
	{
		bool Allowed = false;
		bool CheckpointsAllowed() override { return Allowed; }
	};

	class GameEngineCommandsTest : public GameEngineFixture
	{
	protected:
		FCommandsMissionList Missions;
		FCommandsClientLink Client;
		FCommandsNetLink Net;
		FCommandsMenuLink Menu;
		UObject* Viewport = nullptr;
		UObject* HostDriver = nullptr;
		UObject* PendingDriver = nullptr;
		ULevelBase* Pending = nullptr;

		UCommandsTestEngine* CmdEngine() { return (UCommandsTestEngine*)Engine; }
		ALevelInfo* Info() { return Engine->CurrentLevel->GetLevelInfo(); }
		UObject* NewCommandsObject(const TCHAR* Name)
		{
			return UObject::CreatePackage(nullptr, Name);
		}

		// The engine playing "Harbour", with the links installed, a
		// viewport object and the network's objects at hand (not yet in
		// use).
		void StartCommands()
		{
			CommandsCalls.clear();
			UCommandsTestEngine::BrowseError.clear();
			UCommandsTestEngine::SlotExists = false;
			UCommandsTestEngine::ProgressCommand = nullptr;
			ASSERT_NO_FATAL_FAILURE(StartGameEngine({{"Harbour.jexmap", WriteGameEngineMap("Harbour.jexmap")}}, &UCommandsTestEngine::GetClassObject));
			FURL::Defaults.MapExt = "jexmap";
			FString Error;
			ASSERT_NE(Engine->LoadMap(MapURL("Harbour.jexmap"), nullptr, nullptr, Error), nullptr) << *Error;
			Viewport = NewCommandsObject("Viewport0");
			Net.ClientDriver = NewCommandsObject("ClientDriver");
			Net.Server = NewCommandsObject("Server");
			Net.Clients = {NewCommandsObject("ClientA"), NewCommandsObject("ClientB")};
			HostDriver = NewCommandsObject("HostDriver");
			PendingDriver = NewCommandsObject("PendingDriver");
			Pending = (ULevelBase*)UObject::ConstructObject(UGameEngineTestPendingLevel::GetClassObject(), UObject::GetTransientPackage(), FName("Pending", FNAME_Add), 0);
			SetClientLink(&Client);
			SetNetDriverLink(&Net);
			SetMenuManagerLink(&Menu);
			SetMissionListLink(&Missions);
		}
		void TearDown() override
		{
			SetClientLink(nullptr);
			SetNetDriverLink(nullptr);
			SetMenuManagerLink(nullptr);
			SetMissionListLink(nullptr);
			BuildConfig = BUILD_Online;
			EngineIsClient = 1;
			EngineIsServer = 0;
			LinearLoadSuspended = 0;
			ReloadFromMenu = HealRecoverCount = SoundFadeValue = CancelInProgress = 0;
			GameEngineFixture::TearDown();
		}

		// The result of Cmd, with what it wrote into Output.
		UBOOL Run(const TCHAR* Cmd, std::string& Output)
		{
			FStringOutputDevice Ar;
			const UBOOL Result = Engine->Exec(Cmd, Ar);
			Output = *Ar;
			return Result;
		}
		UBOOL Run(const TCHAR* Cmd)
		{
			std::string Output;
			return Run(Cmd, Output);
		}
	};

	std::string CommandsJoin(const std::vector<std::string>& Calls)
	{
		std::string Text;
		for (const std::string& Call : Calls)
			Text += (Text.empty() ? "" : "; ") + Call;
		return Text;
	}
}

// Each command line, in the set-up it names, to its result, the calls it
// makes and what it writes.
TEST_F(GameEngineCommandsTest, CommandLinesToTheirEffects)
{
	enum ERole
	{
		Alone,
		NetClient, // the current level's driver has a server connection
		NetHost,   // the current level's driver has two clients
	};
	const struct
	{
		const TCHAR* Cmd;
		bool HasViewport;
		ERole Role;
		bool Offline;
		bool PendingLevel; // a pending level whose driver is a client's
		const char* BrowseError;
		UBOOL Result;
		const char* Calls;
		const char* Output;
	} Cases[] = {
		// Travel through the viewport, or a browse at once.
		{"OPEN Beach.jexmap?Name=Ann", true, Alone, false, false, "", 1, "travel Viewport0 Beach.jexmap?Name=Ann 0 1", ""},
		{"open Beach.jexmap", false, Alone, false, false, "", 1, "browse Beach.jexmap", ""},
		{"OPEN Nowhere.jexmap", false, Alone, false, false, "no map", 1, "browse Nowhere.jexmap", "Open failed: no map"},
		{"START Beach.jexmap", true, Alone, false, false, "", 1, "travel Viewport0 Beach.jexmap 0 0", ""},
		{"START Nowhere.jexmap", false, Alone, false, false, "no map", 1, "browse Nowhere.jexmap", "Start failed: no map"},
		{"OPENED Beach.jexmap", true, Alone, false, false, "", 1, "client OPENED Beach.jexmap", ""},
		{"RECONNECT", true, Alone, false, false, "", 1, "travel Viewport0 Harbour.jexmap 0 0", ""},
		{"RECONNECT", false, Alone, false, false, "gone", 1, "browse Harbour.jexmap", "Reconnect failed: gone"},
		// A browse that fails without a text writes nothing.
		{"RECONNECT", false, Alone, false, false, "", 1, "browse Harbour.jexmap", ""},
		// Commands of a server without a player: never on the console.
		{"SERVERTRAVEL Beach.jexmap", true, NetHost, false, false, "", 0, "", ""},
		{"SAY hello", true, NetHost, false, false, "", 0, "", ""},
		// Disconnecting.
		{"DISCONNECT", true, NetClient, false, true, "", 1,
			"close Server; flush Server; close Server; flush Server; client XLIVE DISCONNECT; "
			"travel Viewport0 menu_onl_ps2.jexmap?Menu=GUI.ps2_WaitReturnLobby 0 0",
			""},
		{"DISCONNECT", true, NetClient, true, true, "", 1, "client XLIVE DISCONNECT; travel Viewport0 Menumap01_ps2.jexmap?Menu=GUI.jex_MenuMain 0 0", ""},
		// "?failed" keeps nothing of the last URL but the player's options.
		{"DISCONNECT", false, Alone, false, false, "down", 1, "browse ?failed", "Disconnect failed: down"},
		// The peer notices.
		{"HOSTQUIT", true, NetClient, false, false, "", 0, "", ""},
		{"CLIENTQUIT", true, NetHost, false, false, "", 0, "", ""},
		{"ISHOSTQUIT", true, Alone, false, false, "", 0, "", ""},
		{"ISHOSTQUIT", true, NetClient, false, false, "", 1, "notice 0", ""},
		{"ISHOSTRESTART", true, NetClient, false, false, "", 1, "notice 1", ""},
		{"ISHOSTRESTART", true, NetHost, false, false, "", 1, "send ClientA ISHOSTRESTART; flush ClientA; send ClientB ISHOSTRESTART; flush ClientB", ""},
		{"ISHOSTQUIT", true, NetHost, true, false, "", 0, "", ""},
		{"ISCLIENTQUIT", true, NetClient, false, false, "", 1, "send Server ISCLIENTQUIT; flush Server", ""},
		{"ISCLIENTQUIT", true, NetHost, false, false, "", 1, "notice 2", ""},
		{"ISCLIENTRESTART", true, NetHost, false, false, "", 1, "notice 3", ""},
		{"ISCLIENTRESTART", true, Alone, false, false, "", 0, "", ""},
		// Quitting tells the other console, and the engine goes on.
		{"QUIT", true, NetClient, false, true, "", 1,
			"send Server CLIENTQUIT; flush Server; close Server; flush Server; send Server CLIENTQUIT; close Server; flush Server",
			"Closing by request"},
		// A host's notice leaves at once: the game ends before another tick.
		{"EXIT", true, NetHost, false, false, "", 1, "send ClientA HOSTQUIT; flush ClientA; send ClientB HOSTQUIT; flush ClientB", "Closing by request"},
		{"EXIT", true, NetClient, true, true, "", 1, "", "Closing by request"},
		// Queries.
		{"GETCURRENTTICKRATE", true, Alone, false, false, "", 1, "", "30.000000"},
		{"GETMAXTICKRATE", true, Alone, false, false, "", 1, "", "25.000000"},
		{"GSPYLITE", true, Alone, false, false, "", 1, "", ""},
		// Saved games take the slot's decimal value; without a digit the
		// command does nothing.
		{"SAVEGAME 3", true, Alone, false, false, "", 1, "save 3", ""},
		{"SAVEGAME", true, Alone, false, false, "", 1, "", ""},
		{"SAVEGAME x3", true, Alone, false, false, "", 1, "", ""},
		{"SAVEGAMEDELETE 12", true, Alone, false, false, "", 1, "delete 12", ""},
		{"SAVEGAMEEXISTS 3", true, Alone, false, false, "", 1, "exists 3", "FALSE"},
		{"SAVEGAMEEXISTS a", true, Alone, false, false, "", 1, "", ""},
		{"SAVEGAME 99999999999999", true, Alone, false, false, "", 1, "save 2147483647", ""},
		// Movies and the sound commands.
		{"PLAYCredit", true, Alone, false, false, "", 1, "", ""},
		{"PLAYQortutorial", true, Alone, false, false, "", 0, "", ""},
		{"PLAYMOVIE intro", true, Alone, false, false, "", 0, "", ""},
		{"SOUND_REBOOT", true, Alone, false, false, "", 1, "", ""},
		// Everything else goes on to the engine base, whose client takes
		// it here.
		{"FLUSH", false, Alone, false, false, "", 1, "client FLUSH", ""},
		{"NOSUCHCOMMAND 1", true, Alone, false, false, "", 1, "client NOSUCHCOMMAND 1", ""},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Cmd);
		ASSERT_NO_FATAL_FAILURE(StartCommands());
		Engine->LastTravelURL = MapURL("Harbour.jexmap");
		Engine->UEngine::MeasuredTickRate = 30.f;
		Client.Viewport = C.HasViewport ? Viewport : nullptr;
		BuildConfig = C.Offline ? BUILD_Offline : BUILD_Online;
		Engine->CurrentLevel->NetDriver = C.Role == NetClient ? Net.ClientDriver : C.Role == NetHost ? HostDriver
																									 : nullptr;
		if (C.PendingLevel)
		{
			Pending->NetDriver = Net.ClientDriver;
			Engine->PendingLevel = Pending;
		}
		UCommandsTestEngine::BrowseError = C.BrowseError;

		std::string Output;
		EXPECT_EQ(Run(C.Cmd, Output), C.Result);
		EXPECT_EQ(CommandsJoin(CommandsCalls), C.Calls);
		EXPECT_EQ(Output, C.Output);
		Engine->PendingLevel = nullptr;
		TearDown();
	}
}

TEST_F(GameEngineCommandsTest, SaveGameExistsWritesExactlyTrueOrFalse)
{
	ASSERT_NO_FATAL_FAILURE(StartCommands());
	for (bool Exists : {true, false})
	{
		UCommandsTestEngine::SlotExists = Exists;
		std::string Output;
		EXPECT_TRUE(Run("SAVEGAMEEXISTS 3", Output));
		EXPECT_EQ(Output, Exists ? "TRUE" : "FALSE");
	}
}

// The checkpoint commands only ask: they set the requests the tick carries
// out, show the activity and count the reloads made from the menu.
TEST_F(GameEngineCommandsTest, CheckpointsSetTheRequestsAndCountMenuReloads)
{
	ASSERT_NO_FATAL_FAILURE(StartCommands());
	// A GUI controller whose "CloseAll" is recorded.
	RegisterNative(NATIVE_CommandsRecordCloseAll, &execCommandsRecordCloseAll);
	UPackage* Package = UObject::CreatePackage(nullptr, "CommandsGUI");
	UClass* GUIClass = MakeScriptClass(Package, "CommandsGUIController", UObject::GetClassObject());
	UFunction* CloseAll = MakeFunction(GUIClass, "CloseAll");
	UProperty* Value = AddParm<UBoolProperty>(CloseAll, "bValue");
	FScriptAssembler Code;
	Code.Native(NATIVE_CommandsRecordCloseAll).Local(Value).EndParms();
	Code.ReturnNothing();
	Code.Byte(0x53);
	LinkFunction(CloseAll);
	Code.InstallInto(CloseAll);
	FinishScriptClass(GUIClass);
	Client.Viewport = Viewport;
	Client.Controller = UObject::ConstructObject(GUIClass, Package, FName("GUI0"), 0);
	// The local player's controller.
	APlayerController* Player = (APlayerController*)AddGameMapActor(Engine->CurrentLevel->GetOuter(), Engine->CurrentLevel, APlayerController::GetClassObject(), "Player0");
	Info()->LocalPlayerController = Player;

	// Without checkpoints in the mission nothing happens.
	EXPECT_TRUE(Run("CHECKPOINT_SAVE_KVO"));
	EXPECT_TRUE(Run("CHECKPOINT_LOAD_KVO"));
	EXPECT_EQ(Engine->CheckpointSaveRequested | Engine->CheckpointLoadRequested | Engine->CheckpointDelay, 0u);
	EXPECT_EQ(Info()->EngineStatus, 0);
	EXPECT_TRUE(CommandsCalls.empty());

	Missions.Allowed = true;
	EXPECT_TRUE(Run("CHECKPOINT_SAVE_KVO"));
	EXPECT_EQ(Engine->CheckpointSaveRequested, 1u);
	EXPECT_EQ(Engine->CheckpointDelay, 1u);
	EXPECT_EQ(Info()->EngineStatus, 2);
	EXPECT_EQ(Player->MenuInputFocus, 1);
	Engine->CheckpointSaveRequested = Engine->CheckpointDelay = 0;

	EXPECT_TRUE(Run("CHECKPOINT_LOAD_KVO"));
	EXPECT_EQ(Engine->CheckpointLoadRequested, 1u);
	EXPECT_EQ(Engine->CheckpointDelay, 1u);
	EXPECT_EQ(Info()->EngineStatus, 1);
	EXPECT_EQ(CommandsCalls, std::vector<std::string>({"CloseAll 0"}));

	// Three loads from the menu without a save between them.
	std::string Output;
	ReloadFromMenu = 1;
	for (INT Load = 1; Load <= 3; Load++)
	{
		EXPECT_TRUE(Run("GETHEALRECOVER", Output));
		EXPECT_EQ(Output, "FALSE") << Load;
		Run("CHECKPOINT_LOAD_KVO");
	}
	EXPECT_TRUE(Run("GETHEALRECOVER", Output));
	EXPECT_EQ(Output, "TRUE");
	Run("CHECKPOINT_SAVE_KVO");
	EXPECT_TRUE(Run("GETHEALRECOVER", Output));
	EXPECT_EQ(Output, "FALSE");
	// Loads that are not from the menu are not counted.
	ReloadFromMenu = 0;
	for (INT Load = 0; Load < 3; Load++)
		Run("CHECKPOINT_LOAD_KVO");
	EXPECT_EQ(HealRecoverCount, 0);
}

// Without a level the checkpoint commands still ask the tick, and touch no
// level info.
TEST_F(GameEngineCommandsTest, CheckpointsWithoutALevel)
{
	ASSERT_NO_FATAL_FAILURE(StartCommands());
	Engine->CurrentLevel = nullptr;
	Missions.Allowed = true;
	EXPECT_TRUE(Run("CHECKPOINT_SAVE_KVO"));
	EXPECT_TRUE(Run("CHECKPOINT_LOAD_KVO"));
	EXPECT_EQ(Engine->CheckpointSaveRequested, 1u);
	EXPECT_EQ(Engine->CheckpointLoadRequested, 1u);
}

// "CANCEL" skips the file a pending level receives when it can, otherwise
// cancels the pending level; one issued inside another returns at once.
TEST_F(GameEngineCommandsTest, CancelSkipsOrCancelsAndDoesNotRunInsideItself)
{
	ASSERT_NO_FATAL_FAILURE(StartCommands());
	const struct
	{
		const char* Name;
		bool HasPending;
		bool CanSkip;
		const TCHAR* Inner;
		const char* Calls;
	} Cases[] = {
		{"no pending level", false, false, nullptr, "progress ||0; cancel pending"},
		{"a file it can skip", true, true, nullptr, "skip"},
		{"cancelled", true, false, nullptr, "skip; progress CancelledConnect||2; cancel pending"},
		{"inside itself", true, false, "CANCEL", "skip; progress CancelledConnect||2; inner 1; cancel pending"},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		CommandsCalls.clear();
		Engine->PendingLevel = C.HasPending ? Pending : nullptr;
		Net.CanSkip = C.CanSkip;
		UCommandsTestEngine::ProgressCommand = C.Inner;
		EXPECT_TRUE(Run("CANCEL"));
		std::string Expected = C.Calls;
		if (size_t At = Expected.find("CancelledConnect"); At != std::string::npos)
			Expected.replace(At, strlen("CancelledConnect"), LocalizeProgress("CancelledConnect", "Engine"));
		EXPECT_EQ(CommandsJoin(CommandsCalls), Expected);
		EXPECT_EQ(CancelInProgress, 0);
	}
}

TEST_F(GameEngineCommandsTest, SoundFadeKeepsItsValue)
{
	ASSERT_NO_FATAL_FAILURE(StartCommands());
	std::string Output;
	const struct
	{
		const TCHAR* Cmd;
		const char* Reported;
	} Steps[] = {
		{"SoundFade VALUE=7", "7"},
		{"soundfade", "7"},
		{"SoundFade VALUE=-3", "-3"},
	};
	for (const auto& S : Steps)
	{
		EXPECT_TRUE(Run(S.Cmd)) << S.Cmd;
		EXPECT_TRUE(Run("IsSoundFade", Output));
		EXPECT_EQ(Output, S.Reported) << S.Cmd;
	}
}

// "SOUND_REBOOT" makes a new audio subsystem on the old one's viewport,
// only while the load stream is passed by.
TEST_F(GameEngineCommandsTest, SoundRebootRemakesTheAudioWhileTheStreamIsPassedBy)
{
	ASSERT_NO_FATAL_FAILURE(StartCommands());
	UCommandsTestAudio::GetClassObject();
	// The system ini names the audio class.
	struct FCommandsIniGuard
	{
		UBOOL Started = CoreStarted;
		std::string Name = CoreStartupState.SystemIniName;
		~FCommandsIniGuard()
		{
			CoreStarted = Started;
			strcpy(CoreStartupState.SystemIniName, Name.c_str());
		}
	} IniGuard;
	CoreStarted = 1;
	strcpy(CoreStartupState.SystemIniName, "game.ini");
	Config->SetString("Engine.Engine", "AudioDevice", "EngineTest.CommandsTestAudio", "game.ini");
	Engine->EngineFlags |= UEngine::SoundAllowed;
	Engine->CreateAudioSubsystem();
	ASSERT_NE(Engine->Audio, nullptr);
	Engine->Audio->SetViewport((UViewport*)Viewport);
	const INT Made = UCommandsTestAudio::Made;

	EXPECT_TRUE(Run("SOUND_REBOOT"));
	EXPECT_EQ(UCommandsTestAudio::Made, Made) << "not while the stream is read";

	LinearLoadSuspended = 1;
	EXPECT_TRUE(Run("SOUND_REBOOT"));
	EXPECT_EQ(UCommandsTestAudio::Made, Made + 1);
	ASSERT_NE(Engine->Audio, nullptr);
	EXPECT_EQ(Engine->Audio->GetViewport(), Viewport);
	EXPECT_EQ(LinearLoadSuspended, 0);

	// Without an audio subsystem only the flag goes.
	Engine->Audio = nullptr;
	LinearLoadSuspended = 1;
	EXPECT_TRUE(Run("SOUND_REBOOT"));
	EXPECT_EQ(Engine->Audio, nullptr);
	EXPECT_EQ(LinearLoadSuspended, 0);
}

// On a network client "SET" may not change a property of an actor class
// that is not configurable; a game info's, or a configurable one, goes on
// to the engine base.
TEST_F(GameEngineCommandsTest, NetworkClientRefusesSetOnActorProperties)
{
	ASSERT_NO_FATAL_FAILURE(StartCommands());
	UPackage* Package = UObject::CreatePackage(nullptr, "CommandsSet");
	UClass* Crate = MakeScriptClass(Package, "CommandsCrate", AActor::GetClassObject());
	AddProperty<UIntProperty>(Crate, "Health");
	AddProperty<UIntProperty>(Crate, "Volume", PF_Config);
	AddProperty<UIntProperty>(Crate, "Shared", PF_GlobalConfig);
	FinishScriptClass(Crate);
	UClass* Rules = MakeScriptClass(Package, "CommandsRules", AGameInfo::GetClassObject());
	AddProperty<UIntProperty>(Rules, "Limit");
	FinishScriptClass(Rules);
	UClass* Plain = MakeScriptClass(Package, "CommandsPlain", UObject::GetClassObject());
	AddProperty<UIntProperty>(Plain, "Count");
	FinishScriptClass(Plain);

	const struct
	{
		const TCHAR* Cmd;
		bool Refused;
	} Cases[] = {
		{"SET CommandsCrate Health 5", true},
		{"set commandscrate health 5", true},
		{"SET CommandsCrate Volume 5", false},
		{"SET CommandsCrate Shared 5", false},
		{"SET CommandsRules Limit 5", false},
		{"SET CommandsPlain Count 5", false},
		{"SET CommandsCrate Missing 5", false},
		{"SET NoSuchClass Health 5", false},
		{"SETTING CommandsCrate Health 5", false},
	};
	for (BYTE Mode : {ALevelInfo::NM_Client, ALevelInfo::NM_Standalone})
		for (const auto& C : Cases)
		{
			SCOPED_TRACE(C.Cmd);
			CommandsCalls.clear();
			Info()->NetMode = Mode;
			const bool Refused = C.Refused && Mode == ALevelInfo::NM_Client;
			EXPECT_EQ(Run(C.Cmd), Refused ? 0 : 1);
			EXPECT_EQ(CommandsCalls.size(), Refused ? 0u : 1u) << "the engine base's client sees it";
		}
}

// The other console's words run only when they are the protocol's, alone
// on their line.
TEST_F(GameEngineCommandsTest, PeerWordsRunOnlyTheProtocolsCommands)
{
	ASSERT_NO_FATAL_FAILURE(StartCommands());
	Client.Viewport = Viewport;
	Engine->CurrentLevel->NetDriver = Net.ClientDriver;
	const struct
	{
		const TCHAR* Word;
		UBOOL Result;
		const char* Calls;
	} Cases[] = {
		{"ISHOSTQUIT", 1, "notice 0"},
		{"ishostrestart\r\n", 1, "notice 1"},
		{"HOSTQUIT", 0, ""},
		{"ISHOSTQUIT now", 0, ""},
		{"QUIT", 0, ""},
		{"OPEN Beach.jexmap", 0, ""},
		{"FLUSH", 0, ""},
		{"SAVEGAME 1", 0, ""},
		{"", 0, ""},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Word);
		CommandsCalls.clear();
		FStringOutputDevice Ar;
		EXPECT_EQ(GameEngineLink->ExecPeerWord(C.Word, Ar), C.Result);
		EXPECT_EQ(CommandsJoin(CommandsCalls), C.Calls);
		EXPECT_STREQ(*Ar, "");
	}
	FStringOutputDevice Ar;
	EXPECT_EQ(GameEngineLink->ExecPeerWord(nullptr, Ar), 0);
}

// "SERVERTRAVEL" and "SAY" act only for a server without a local player,
// and only with the level info and game info they speak to.
TEST_F(GameEngineCommandsTest, ServerCommandsNeedAServerWithoutAPlayer)
{
	ASSERT_NO_FATAL_FAILURE(StartCommands());
	const struct
	{
		UBOOL Server;
		UBOOL Client;
		bool Level;
		UBOOL Result;
	} Cases[] = {
		{1, 0, true, 1},
		{1, 1, true, 0},
		{0, 0, true, 0},
		{1, 0, false, 0},
	};
	ULevel* Level = Engine->CurrentLevel;
	for (const auto& C : Cases)
	{
		EngineIsServer = C.Server;
		EngineIsClient = C.Client;
		Engine->CurrentLevel = C.Level ? Level : nullptr;
		EXPECT_EQ(Run("SERVERTRAVEL Beach.jexmap"), C.Result) << C.Server << C.Client << C.Level;
		EXPECT_EQ(Run("SAY hello"), C.Result) << C.Server << C.Client << C.Level;
	}
	Engine->CurrentLevel = Level;
	Level->GetLevelInfo()->Game = nullptr;
	EXPECT_EQ(Run("SAY hello"), 0) << "no game info to broadcast";
	EXPECT_TRUE(CommandsCalls.empty());
}
