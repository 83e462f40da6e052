// The player controller's menu native by mission kind, the end of a story
// mission (title card, end movie, audio restart), client travel, the
// clipboard and the network addresses.
#include "engine/framework/HUD.h"
#include "engine/framework/MenuManagerLink.h"
#include "tests/support/RecordingAudio.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/game_engine/MissionEndLink.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/PlayerMenus.h"
#include "platform/FileDevices.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
	// Drives the controller's natives from small assembled scripts and checks what reaches the
	// links around it. The fixture registers link objects whose methods answer from plain fields
	// or append a line to the shared Calls list, and the audio recorder writes to that list too,
	// so one comparison covers both content and order across subsystems. A test sets the fields,
	// runs a native through its bound number, then compares Calls, the pause global and the HUD
	// flag. Script events arrive separately in Heard. Title card tests add a real temporary folder
	// mapped as a device. Links and globals outlive a single test, so set-up and tear-down must
	// reset them.
	constexpr INT NATIVE_AOpenMenu = 3340;
	constexpr INT NATIVE_ClientTravel = 3341;
	constexpr INT NATIVE_CopyToClipboard = 3342;
	constexpr INT NATIVE_PasteFromClipboard = 3343;
	constexpr INT NATIVE_GetPlayerNetworkAddress = 3344;
	constexpr INT NATIVE_GetServerNetworkAddress = 3345;

	// Every call the seams receive, in order, in one log.
	std::vector<std::string> Calls;

	// A case picks its mission by writing these fields before it runs the native. Opening, popping
	// and marking a failed continue are logged, while the queries leave no trace in Calls, so
	// expected lists hold actions only.
	struct FMenus : FMenuManagerLink
	{
		INT Kind = FMenuManagerLink::MISSION_Story;
		bool LostPartner = false;
		bool PartnerFailed = false;
		bool Barred = false;
		AActor* Local = nullptr;
		void OpenPage(const TCHAR* Name) override { Calls.push_back(std::string("open ") + Name); }
		void PopPage() override { Calls.push_back("pop"); }
		AActor* GetViewportActor() override { return Local; }
		INT GetMissionKind() override { return Kind; }
		bool HasLostPartner() override { return LostPartner; }
		bool ReportsPartnerFailure() override { return PartnerFailed; }
		bool BarsContinueFailed() override { return Barred; }
		void SetContinueFailed() override { Calls.push_back("continue-failed"); }
		// Category 13 has a non-zero level so that its restoration after the movie can be seen:
		// level 3 here is expected back as "SetCategoryVolume 13 60".
		INT GetCategoryVolumeLevel(INT Category) override { return Category == 13 ? 3 : 0; }
	};

	// Time here is Clock, which moves only when a card is drawn, so fades run without waiting and
	// give the same greys on each run. Card draws go to Greys and not to Calls, which keeps the
	// positions in Calls the same with or without a card.
	struct FMissionEnd : FMissionEndLink
	{
		INT Mode = 0;
		std::string Front, End;
		DOUBLE Clock = 100.0;
		std::vector<INT> Greys;
		INT CardSize = 0;
		INT GetMovieMode() override { return Mode; }
		const TCHAR* GetFrontMoviePath() override { return Front.c_str(); }
		const TCHAR* GetEndMoviePath() override { return End.c_str(); }
		INT GetLanguage() override { return 2; }
		void FinishFrame() override { Calls.push_back("finish frame"); }
		DOUBLE Seconds() override { return Clock; }
		void DrawTitleCard(const BYTE*, INT Size, INT Grey) override
		{
			CardSize = Size;
			Greys.push_back(Grey);
			// One second passes per draw. Without this step Seconds() would return the same value
			// for the whole card and the fade could not advance.
			Clock += 1.0;
		}
		void PlayMovie(const TCHAR* Path) override { Calls.push_back(std::string("movie ") + Path); }
		void RestoreDrawing() override { Calls.push_back("restore drawing"); }
		void CycleVolatileMemory() override { Calls.push_back("volatile memory"); }
	};


	struct FMenuTravelEngine : FGameEngineLink
	{
		void SetClientTravel(UObject*, UObject* Player, const TCHAR* URL, UBOOL bItems, BYTE TravelType) override
		{
			// Player is dereferenced for its name, so it must not be null here. The BYTE goes
			// through to_string as an integer, so type 2 is logged as "2" and not as a character.
			Calls.push_back(std::string("travel ") + Player->GetName() + " " + URL + " " + std::to_string(bItems) + " " + std::to_string(TravelType));
		}
	};

	struct FAddresses : FNetDriverLink
	{
		UObject* Server = nullptr;
		UObject* Connection = nullptr;
		UObject* GetServerConnection(UObject*) override { return Server; }
		// The null test comes first because Connection starts null: without it a null player would
		// equal a null connection and count as one.
		bool IsNetConnection(UObject* Player) override { return Player && Player == Connection; }
		void GetRemoteAddress(UObject* Of, FString& Out) override { Out = Of == Server ? "10.0.0.1" : "10.0.0.2"; }
	};

	struct PlayerMenuNatives : ControllerWorld
	{
		FMenus Menus;
		FMissionEnd MissionEnd;
		FRecordingAudioLink Audio;
		FMenuTravelEngine Engine;
		APlayerController* PC = nullptr;
		AHUD* HUD = nullptr;

		void SetUp() override
		{
			ControllerWorld::SetUp();
			const struct
			{
				INT Number;
				const TCHAR* Name;
			} Natives[] = {
				{NATIVE_AOpenMenu, "intAPlayerControllerexecAOpenMenu"},
				{NATIVE_ClientTravel, "intAPlayerControllerexecClientTravel"},
				{NATIVE_CopyToClipboard, "intAPlayerControllerexecCopyToClipboard"},
				{NATIVE_PasteFromClipboard, "intAPlayerControllerexecPasteFromClipboard"},
				{NATIVE_GetPlayerNetworkAddress, "intAPlayerControllerexecGetPlayerNetworkAddress"},
				{NATIVE_GetServerNetworkAddress, "intAPlayerControllerexecGetServerNetworkAddress"},
			};
			for (const auto& N : Natives)
				ASSERT_TRUE(BindEngineNative(N.Number, N.Name)) << N.Name;
			// Calls is shared by the tests in this process, so lines left by an earlier one would
			// otherwise lead the next one's list.
			Calls.clear();
			GPausedByMenu = 0;
			SetMenuManagerLink(&Menus);
			SetMissionEndLink(&MissionEnd);
			// The level belongs to an engine whose audio subsystem records
			// into the same list.
			Level->Engine = Level->GetOuter();
			Audio.Audio = NewRecordingAudio();
			// Sharing the sink with the links is what lets a test see the audio stop and restart
			// in their places around the movie.
			URecordingAudio::Sink = &Calls;
			SetEngineAudioLink(&Audio);
			SetGameEngineLink(&Engine);
			// The subclass records PreClientTravel, which shows up in Heard as the object's name
			// followed by the event's, "Player PreClientTravel".
			UClass* Class = RecordingClass("TravellingPlayer", APlayerController::GetClassObject(), {{"PreClientTravel", nullptr}});
			PC = (APlayerController*)SpawnOf(Class, "Player");
			HUD = Spawn<AHUD>("HUD");
			ASSERT_TRUE(PC && HUD);
			PC->HUD = HUD;
		}
		void TearDown() override
		{
			// The links point at members of this fixture, so they are unregistered before the
			// fixture goes away.
			SetMenuManagerLink(nullptr);
			SetMissionEndLink(nullptr);
			SetEngineAudioLink(nullptr);
			URecordingAudio::Sink = nullptr;
			SetGameEngineLink(nullptr);
			SetNetDriverLink(nullptr);
			GPausedByMenu = 0;
			ControllerWorld::TearDown();
		}
		// Goes through the script call path and the number bound in SetUp, so the decoding of the
		// parameter is tested along with the menu choice.
		void OpenMenu(INT Code)
		{
			FScriptAssembler Script;
			Script.Native(NATIVE_AOpenMenu).IntConst(Code).EndParms();
			RunScriptStatements(PC, Map, Script);
		}
		bool HUDFlagSet() const { return (HUD->HUDFlags & AHUD::bMenuClosed) != 0; }
	};

	TEST_F(PlayerMenuNatives, PagesFollowTheMissionKindAndTheCode)
	{
		// Code 0 for a story mission is left out because it takes the mission end path, which has
		// its own tests below. An empty Want means that no page is opened or popped.
		const struct
		{
			INT Kind;
			bool LostPartner;
			bool PartnerFailed;
			bool Barred;
			INT Code;
			std::vector<std::string> Want;
			INT Paused;
		} Cases[] = {
			{FMenuManagerLink::MISSION_Story, false, false, false, 1, {"open P_Failed"}, 0},
			{FMenuManagerLink::MISSION_Story, false, false, false, 2, {"open P_Pause"}, 1},
			{FMenuManagerLink::MISSION_Story, false, false, false, 3, {"pop"}, 0},
			{FMenuManagerLink::MISSION_Story, false, false, false, -1, {"pop"}, 0},
			{FMenuManagerLink::MISSION_Skirmish, false, false, false, 0, {"open P_Completed"}, 0},
			{FMenuManagerLink::MISSION_Skirmish, false, false, false, 2, {"open P_SkrPause"}, 1},
			{FMenuManagerLink::MISSION_Skirmish, false, false, false, 4, {"pop"}, 0},
			{FMenuManagerLink::MISSION_Skirmish, true, false, false, 4, {"open P_Observe"}, 0},
			{FMenuManagerLink::MISSION_NetworkSkirmish, false, false, false, 1, {"open P_Failed"}, 0},
			{FMenuManagerLink::MISSION_NetworkSkirmish, false, true, false, 1, {"continue-failed", "open P_CntFailed"}, 0},
			{FMenuManagerLink::MISSION_NetworkSkirmish, false, false, false, 2, {"open P_SkrCoopPause"}, 1},
			{FMenuManagerLink::MISSION_NetworkSkirmish, false, false, false, 3, {"open P_CntFailed"}, 0},
			{FMenuManagerLink::MISSION_NetworkSkirmish, false, false, true, 3, {}, 0},
			{FMenuManagerLink::MISSION_NetworkSkirmish, false, false, false, 5, {"pop"}, 0},
			{FMenuManagerLink::MISSION_MenuMap, false, false, false, 2, {}, 0},
		};
		for (const auto& C : Cases)
		{
			Calls.clear();
			HUD->HUDFlags = 0;
			Menus.Kind = C.Kind;
			Menus.LostPartner = C.LostPartner;
			Menus.PartnerFailed = C.PartnerFailed;
			Menus.Barred = C.Barred;
			OpenMenu(C.Code);
			EXPECT_EQ(Calls, C.Want) << C.Kind << " " << C.Code;
			EXPECT_EQ(GPausedByMenu, C.Paused) << C.Kind << " " << C.Code;
			// The flag is expected whenever the game is not paused, even if no page was touched: a
			// barred network skirmish with code 3 logs nothing and still sets it.
			EXPECT_EQ(HUDFlagSet(), C.Paused == 0) << C.Kind << " " << C.Code;
			// A pause case leaves 1 here. Clearing it makes the next case start from 0, whatever
			// its own code does to the global.
			GPausedByMenu = 0;
		}
	}

	TEST_F(PlayerMenuNatives, ClosingGivesTheLocalPlayerItsActionsAndInputBack)
	{
		// Local is a different controller from PC, which runs the script, so the test shows that
		// the focus is cleared on the viewport's actor.
		APlayerController* Local = Spawn<APlayerController>("Local");
		Menus.Local = Local;
		Local->MenuInputFocus = 1;
		OpenMenu(2);
		EXPECT_EQ(GPausedByMenu, 1);
		EXPECT_FALSE(HUDFlagSet()) << "a pause page stays up";
		OpenMenu(-1);
		EXPECT_EQ(GPausedByMenu, 0);
		EXPECT_EQ(Local->MenuInputFocus, 0);
		EXPECT_TRUE(HUDFlagSet());
	}

	TEST_F(PlayerMenuNatives, ACompletedStoryWithoutAnEndMovieOpensItsPageAtOnce)
	{
		for (INT Mode : {0, 1})
		{
			Calls.clear();
			MissionEnd.Mode = Mode;
			// The path is filled in for both modes, so it is the mode and not a missing path that
			// keeps the movie from playing.
			MissionEnd.End = "host0:END";
			OpenMenu(0);
			EXPECT_EQ(Calls, std::vector<std::string>{"open P_Completed"}) << Mode;
		}
	}

	TEST_F(PlayerMenuNatives, TheEndMoviePlaysBetweenTheAudioStopAndRestart)
	{
		MissionEnd.Mode = 2;
		MissionEnd.End = "host0:END";
		OpenMenu(0);
		// The order matters: audio is destroyed before the movie and initialised again after
		// drawing is restored, and the category volume follows Init. The page opens last.
		const std::vector<std::string> Want = {"finish frame", "Destroy", "movie host0:END", "restore drawing", "Init", "SetLevel None",
			"SetCategoryVolume 13 60", "volatile memory", "open P_Completed"};
		EXPECT_EQ(Calls, Want);
		EXPECT_TRUE(MissionEnd.Greys.empty()) << "no front movie, no title card";
	}

	struct PlayerTitleCard : PlayerMenuNatives
	{
		std::filesystem::path Folder;
		void SetUp() override
		{
			PlayerMenuNatives::SetUp();
			// The process id keeps test processes that run at the same time from writing into, or
			// removing, each other's folder.
			Folder = std::filesystem::temp_directory_path() / ("qor_titlecard_" + std::to_string(::getpid()));
			std::filesystem::create_directories(Folder / "movies");
			PlatformSetDeviceFolder(FILE_DEVICE_HOST0, Folder.string().c_str());
		}
		void TearDown() override
		{
			PlatformIoReset();
			PlatformSetDeviceFolder(FILE_DEVICE_HOST0, nullptr);
			std::filesystem::remove_all(Folder);
			PlayerMenuNatives::TearDown();
		}
		// Byte i holds the low eight bits of i, so an offset can be checked by its value: byte 63
		// is 63, and byte 256 is 0 again. The folder part of Name must already exist.
		void WriteFile(const char* Name, INT Size)
		{
			std::ofstream Out(Folder / Name, std::ios::binary);
			for (INT i = 0; i < Size; i++)
				Out.put((char)i);
		}
	};

	TEST_F(PlayerTitleCard, TheCardFadesInHoldsAndFadesOutBeforeTheMovie)
	{
		WriteFile("movies/END.TI2", 300);
		MissionEnd.Mode = 3;
		MissionEnd.Front = "host0:movies/FRONT";
		MissionEnd.End = "host0:movies/END";
		OpenMenu(0);
		// With one second per draw the greys are fifths of 128, cut to whole numbers: 25.6 gives
		// 25, 51.2 gives 51, 76.8 gives 76 and 102.4 gives 102. Full grey shows on four draws
		// before the same steps run back to 0.
		const std::vector<INT> Want = {0, 25, 51, 76, 102, 128, 128, 128, 128, 102, 76, 51, 25, 0};
		EXPECT_EQ(MissionEnd.Greys, Want);
		EXPECT_EQ(MissionEnd.CardSize, 300) << "the whole file, no more";
		// Guards the index below. The movie is third because "finish frame" and "Destroy" come
		// before it.
		ASSERT_GE(Calls.size(), 3u);
		EXPECT_EQ(Calls[2], "movie host0:movies/END");
	}

	TEST_F(PlayerTitleCard, OnlyAWholeFileOnADeviceIsRead)
	{
		WriteFile("CARD.TI1", 64);
		TArray<BYTE> Card;
		EXPECT_TRUE(ReadTitleCard("host0:CARD.TI1", Card));
		EXPECT_EQ(Card.Num, 64);
		EXPECT_EQ(Card[63], 63);
		// In turn: no device, a parent step without and with a device, a folder, a missing file
		// and an unknown device. Card still holds 64 bytes at the first one, so the count of 0
		// shows that a refusal empties the array.
		const TCHAR* Refused[] = {"CARD.TI1", "movies/../CARD.TI1", "host0:../CARD.TI1", "host0:movies", "host0:MISSING.TI1", "nodev:CARD.TI1"};
		for (const TCHAR* Path : Refused)
		{
			EXPECT_FALSE(ReadTitleCard(Path, Card)) << Path;
			EXPECT_EQ(Card.Num, 0) << Path;
		}
		WriteFile("EMPTY.TI1", 0);
		EXPECT_FALSE(ReadTitleCard("host0:EMPTY.TI1", Card));
		EXPECT_EQ(PlatformIoOpenCount(), 0) << "every file is closed";

		// A missing card is skipped and the movie still plays.
		MissionEnd.Mode = 2;
		MissionEnd.Front = "host0:FRONT";
		MissionEnd.End = "host0:NOCARD";
		OpenMenu(0);
		EXPECT_TRUE(MissionEnd.Greys.empty());
		EXPECT_NE(std::find(Calls.begin(), Calls.end(), "movie host0:NOCARD"), Calls.end());
	}

	TEST_F(PlayerMenuNatives, ClientTravelNeedsAPlayerAndWarnsTheScriptFirst)
	{
		auto Travel = [&] {
			FScriptAssembler Script;
			// The script passes the travel type before the items flag, while the link takes them
			// the other way round, hence the "1 2" at the end of the expected line.
			Script.Native(NATIVE_ClientTravel).StringConst("Map2?Team=1").ByteConst(2).Token(Tok::True).EndParms();
			RunScriptStatements(PC, Map, Script);
		};
		Travel();
		EXPECT_TRUE(Calls.empty());
		EXPECT_TRUE(Heard.empty()) << "not even the script event";

		// The link needs just an object with a name, so the map serves as the player and appears
		// in the log as "ControllerMap".
		PC->Player = Map;
		Travel();
		EXPECT_EQ(Heard, std::vector<std::string>{"Player PreClientTravel"});
		EXPECT_EQ(Calls, std::vector<std::string>{"travel ControllerMap Map2?Team=1 1 2"});
	}

	TEST_F(PlayerMenuNatives, ClipboardKeepsACopyOfTheText)
	{
		FScriptAssembler Copy;
		Copy.Native(NATIVE_CopyToClipboard).StringConst("orders").EndParms();
		RunScriptStatements(PC, Map, Copy);
		FScriptAssembler Paste;
		Paste.Native(NATIVE_PasteFromClipboard).EndParms();
		EXPECT_EQ(RunForString(PC, Paste), "orders");
	}

	TEST_F(PlayerMenuNatives, AddressesComeFromTheConnectionsOnlineOnly)
	{
		FAddresses Net;
		SetNetDriverLink(&Net);
		auto Address = [&](INT Native) {
			FScriptAssembler Script;
			Script.Native(Native).EndParms();
			return RunForString(PC, Script);
		};
		PC->Player = Map;
		EXPECT_EQ(Address(NATIVE_GetPlayerNetworkAddress), "") << "a local player";
		EXPECT_EQ(Address(NATIVE_GetServerNetworkAddress), "") << "no net driver";

		Net.Connection = Map;
		// The server connection must be a different object from the player's, since
		// GetRemoteAddress tells the two apart by pointer.
		Net.Server = Info;
		Level->NetDriver = Info;
		EXPECT_EQ(Address(NATIVE_GetPlayerNetworkAddress), "10.0.0.2");
		EXPECT_EQ(Address(NATIVE_GetServerNetworkAddress), "10.0.0.1");

		// The connections and the driver stay in place, so the empty results come from the build
		// setting alone.
		BuildConfig = BUILD_Offline;
		EXPECT_EQ(Address(NATIVE_GetPlayerNetworkAddress), "");
		EXPECT_EQ(Address(NATIVE_GetServerNetworkAddress), "");
		Level->NetDriver = nullptr;
	}
}
