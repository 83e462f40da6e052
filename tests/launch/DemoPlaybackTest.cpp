// A demo of the sample mission, recorded and played back as the online
// executable runs them: the module boots the mission, "DEMOREC" records
// 300 frames of it to the memory stick and "STOPDEMO" ends the file; a
// new boot pass on the menu map (the stick's files kept) then "DEMOPLAY"s
// it, and the demo's pending level reads the recorded welcome: the
// recorder's packages, the mission's map first, every one present (the
// sentry, German0, walks the length of room A to the doorway meanwhile, as
// the mission script's scripted move sends him). The
// menu map is no place to play it: the engine's join of the demo fails
// there and the menu map stays. A boot pass on the mission map, loaded
// afresh from its file, plays it through the engine's own tick: the
// replayed actors stand where the recording had them at every frame (a
// pawn at every frame that carries its movement), the walking sentry too:
// the wire's whole units, his lift, the step his own physics takes after
// an update and the smoothing of a correction apart, he does not drift off
// the recorded walk.
#include "tests/launch/LaunchFixture.h"
#include "launch/EngineStart.h"
#include "launch/ModuleEntry.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/level/PendingLevel.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Pawn.h"
#include "game/scripts/TriggeredScript.h"
#include "net/demo/DemoPlayPendingLevel.h"
#include "net/adhoc/AdhocSession.h"
#include "net/channel/ActorChannel.h"
#include "net/demo/DemoRecDriver.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "platform/InputRecording.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FreshProcess.h"
#include "platform/HostProcess.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
	constexpr FLOAT FrameSeconds = 1.f / 60.f;
	constexpr INT RecordedFrames = 300;
	// The recorder's frames (its tick rate is 30).
	constexpr FLOAT RecordedFrameSeconds = 2.f * FrameSeconds;
	// The wire carries a location in whole units.
	constexpr FLOAT DemoLocationTolerance = 1.f;
	// How far above the received place a moving simulated pawn is put.
	constexpr FLOAT PawnNetLift = 2.f;
	// A correction of a moving simulated pawn larger than this is smoothed:
	// the pawn goes back toward where it was by half of it, at most its
	// radius (APawn's ApplyNetLocation).
	constexpr FLOAT PawnSmoothingThreshold = 4.f;

	// Where the actors of a connection's actor channels stand, by channel:
	// those whose every move the channel sends (a dumb proxy's, or a
	// simulated one's that updates its position); a simulated proxy's
	// other moves stay on the recording side.
	constexpr BYTE DumbProxyRole = 1;
	struct FDemoPlace
	{
		FVector Location;
		// Moving under its own physics (not at rest), at this speed (an
		// item its holder carries goes at the holder's).
		bool Moving = false;
		FLOAT Speed = 0.f;
		// At rest after it moved in an earlier frame.
		bool CameToRest = false;
		// A pawn: its movement went out with this frame (see MovementSent).
		bool Pawn = false;
		bool Sent = true;
	};
	using FChannelPlaces = std::map<INT, FDemoPlace>;
	// A pawn that the connection does not own sends its movement with its
	// full updates (every APawn::FullUpdateInterval of level time), or
	// each frame as a pawn position; in the frames between, the played
	// proxy goes on from the last update it had. Another actor is sent in
	// each frame whose channel is ready (a busy one, at the recording's
	// start, skips a frame: its played actor stays a frame behind).
	bool MovementSent(const UActorChannel* Channel, const AActor* Actor)
	{
		const APawn* Pawn = Cast<APawn>(const_cast<AActor*>(Actor));
		if (!Pawn)
			return Channel->Connection && Channel->Connection->Driver && Channel->LastUpdateTime == Channel->Connection->Driver->ElapsedTime;
		return (Pawn->PawnFlags3 & APawn::bSentAsPawnPosition) || (Pawn->Level && Channel->LastFullUpdateTime == Pawn->Level->TimeSeconds);
	}
	FLOAT CarriedSpeed(const AActor* Actor)
	{
		const AActor* Holder = Actor->Owner;
		const FLOAT Own = Actor->Velocity.Size();
		return Holder && Holder->IsA(APawn::GetClassObject()) ? std::max(Own, Holder->Velocity.Size()) : Own;
	}
	FChannelPlaces ChannelPlaces(const UNetConnection* Connection)
	{
		FChannelPlaces Places;
		for (INT i = 0; Connection && i < MaxChannels; i++)
			if (const UActorChannel* Channel = Cast<UActorChannel>(Connection->ChannelTable[i]))
				if (const AActor* Actor = Channel->Actor)
					if (Actor->RemoteRole == DumbProxyRole || (Actor->ActorFlags2 & AActor::bUpdateSimulatedPosition))
						Places[i] = {Actor->Location, Actor->Physics != 0, CarriedSpeed(Actor), false, Actor->IsA(APawn::GetClassObject()) != 0,
							MovementSent(Channel, Actor)};
		return Places;
	}

	// The console's lines.
	class FDemoTestConsole : public FFeedbackContext
	{
	public:
		UBOOL YesNo(const TCHAR* Question) override
		{
			(void)Question;
			return 0;
		}
		std::vector<std::string> Lines;
		void Serialize(const TCHAR* Text, EName Event) override
		{
			(void)Event;
			Lines.push_back(Text);
		}
		std::string Last() const { return Lines.empty() ? std::string() : Lines.back(); }
	};

	class FDemoPlaybackTest : public FLaunchTest
	{
	protected:
		std::string IdleInput;
		void SetUp() override
		{
			FLaunchTest::SetUp();
			PlatformSetDeviceFolder(FILE_DEVICE_DISC0, QOR_SAMPLE_DISC0);
			IdleInput = (std::filesystem::temp_directory_path() / ("qor-demo-idle-" + std::to_string(getpid()) + ".input")).string();
		}
		void TearDown() override
		{
			unsetenv("QOR_RUN_FRAMES");
			std::remove(IdleInput.c_str());
			// The ad hoc session of a mission boot ends with its process.
			AdhocSession& Session = AdhocSession::Get();
			if (Session.GetSocket() >= 0)
				Session.CloseLobbySocket();
			Session.ShutdownIfActive();
			AdhocSession::UnloadNetModules();
			PlatformSetManualClock(false);
			SetGameEngineLink(nullptr);
			ForgetEngineMemory();
			StartEngineMemory();
			PlatformDisplayReset();
			PlatformGfxInit();
			FLaunchTest::TearDown();
		}
		// The online module booted on Map for one idle frame; the engine it
		// leaves.
		UGameEngine* Boot(const char* Map)
		{
			{
				std::ofstream Out(IdleInput, std::ios::trunc);
				Out << "qor-input 1\n0 0.0166666675 0x00000000 0 128 128\n";
			}
			BuildConfig = BUILD_Online;
			setenv("QOR_RUN_FRAMES", "1", 1);
			std::string Why;
			EXPECT_TRUE(PlatformInputStartReplay(IdleInput.c_str(), Why)) << Why;
			PlatformSetManualClock(true, 1000000);
			PlatformSetManualDelays(true);
			const TCHAR* Args[] = {"qoron", Map};
			testing::internal::CaptureStdout();
			EXPECT_EQ(RunUserMain(2, Args, &LaunchMain), 0);
			testing::internal::GetCapturedStdout();
			PlatformSetManualDelays(false);
			PlatformInputStop();
			return GameEngineObject;
		}
		// The memory stick's files, to be written back after a new boot
		// pass: the demo is read from the stick as in a fresh process.
		std::vector<std::pair<std::filesystem::path, std::string>> KeepStick()
		{
			std::vector<std::pair<std::filesystem::path, std::string>> Stick;
			for (const auto& Entry : std::filesystem::recursive_directory_iterator(MsDir))
				if (Entry.is_regular_file())
				{
					Stick.emplace_back(std::filesystem::relative(Entry.path(), MsDir), ReadWholeFile(Entry.path()));
				}
			return Stick;
		}
		void NewBootPass(const std::vector<std::pair<std::filesystem::path, std::string>>& Stick)
		{
			TearDown();
			SetUp();
			for (const auto& [Path, Bytes] : Stick)
			{
				std::filesystem::create_directories((std::filesystem::path(MsDir) / Path).parent_path());
				std::ofstream Out(std::filesystem::path(MsDir) / Path, std::ios::binary);
				Out << Bytes;
			}
		}
		// One frame of the engine's tick, on the test's clock.
		static void Frame(UGameEngine* Engine)
		{
			PlatformAdvanceManualClock(16667);
			Engine->Tick(FrameSeconds);
		}
	};
}

TEST_F(FDemoPlaybackTest, ADemoOfTheSampleMissionPlaysBackAsRecorded)
{
	UGameEngine* Engine = Boot("M01_BEACH.jexmap");
	ASSERT_NE(Engine, nullptr);
	ASSERT_NE(Engine->CurrentLevel, nullptr);
	ULevel* Recorded = Engine->CurrentLevel;
	FDemoTestConsole Console;
	// A name that climbs out of the data folder is refused, and the line
	// says why.
	ASSERT_TRUE(Recorded->Exec("DEMOREC ../../../../../../../../escape", Console));
	EXPECT_NE(Console.Last().find("escape.dem for writing (its name leads out of the save folder)"), std::string::npos) << Console.Last();
	EXPECT_EQ(Recorded->DemoRecDriver, nullptr);
	// So are names from the host's root, and names the travel URL would
	// take for another map when played.
	const struct
	{
		const char* Command;
		const char* Said;
	} Refusals[] = {
		{"DEMOREC /tmp/escape", "Demo recording failed: Couldn't open demo file /tmp/escape.dem for writing (its name is refused: it begins at the root"},
		{"DEMOPLAY /tmp/escape", "Demo playback failed: Couldn't open demo file /tmp/escape for reading (its name is refused: it begins at the root"},
		{"DEMOPLAY ms0:beach", "Demo playback failed: Couldn't open demo file ms0:beach for reading (its name is refused: a demo plays from a file of the save folder"},
		{"DEMOREC host0:escape", "Demo recording failed: Couldn't open demo file host0:escape.dem for writing (the device is read-only)"},
	};
	for (const auto& R : Refusals)
	{
		ASSERT_TRUE(Recorded->Exec(R.Command, Console));
		EXPECT_EQ(Console.Last().rfind(R.Said, 0), 0u) << R.Command << ": " << Console.Last();
		EXPECT_EQ(Recorded->DemoRecDriver, nullptr);
		EXPECT_EQ(Engine->PendingLevel, nullptr);
	}
	ASSERT_TRUE(Recorded->Exec("DEMOREC beach", Console));
	ASSERT_EQ(Console.Last(), "Demo recording started to beach.dem");
	// The sentry sent to the doorway as the mission script's
	// ACTION_MoveToward sends a pawn.
	APawn* Sentry = nullptr;
	ATriggeredScript* Script = nullptr;
	AActor* Door = nullptr;
	for (AActor* A : Recorded->Actors)
		if (A)
		{
			if (A->Tag == FName("German0", FNAME_Find) && A->IsA(APawn::GetClassObject()))
				Sentry = (APawn*)A;
			if (!strcmp(A->GetName(), "MissionScript0"))
				Script = Cast<ATriggeredScript>(A);
			if (!strcmp(A->GetName(), "PathNodeDoor"))
				Door = A;
		}
	ASSERT_TRUE(Sentry && Script && Door);
	const FVector SentryStart = Sentry->Location;
	const INT MovesBefore = Script->ScriptedMoves.Num;
	Script->MoveToward(Sentry, Door, nullptr);
	ASSERT_EQ(Script->ScriptedMoves.Num, MovesBefore + 1);
	UDemoRecDriver* Recorder = Cast<UDemoRecDriver>(Recorded->DemoRecDriver);
	ASSERT_NE(Recorder, nullptr);
	std::vector<std::string> RecordedPackages;
	for (const FPackageInfo& Info : Recorder->MasterMap->List)
		RecordedPackages.push_back(Info.Parent ? Info.Parent->GetName() : "");
	ASSERT_FALSE(RecordedPackages.empty());

	// At 60 frames a second the recorder takes every second one (its tick
	// rate is 30). The actors' places are taken in the frame that sends
	// them: by the next one an actor has moved on, under its own physics
	// or carried by its holder (a soldier's weapon goes where he goes
	// without moving itself).
	std::map<INT, FChannelPlaces> RecordedPlaces;
	// The channels whose actors moved under their own physics so far.
	std::set<INT> Moved;
	for (INT i = 0, SentFrame = Recorder->FrameNum; i < RecordedFrames; i++)
	{
		Frame(Engine);
		if (!Recorder->ClientConnections.Num || Recorder->FrameNum == SentFrame)
			continue;
		SentFrame = Recorder->FrameNum;
		FChannelPlaces& Places = RecordedPlaces[Recorder->FrameNum];
		for (auto [Index, Place] : ChannelPlaces(Recorder->ClientConnections[0]))
		{
			Place.CameToRest = !Place.Moving && Moved.count(Index);
			if (Place.Moving)
				Moved.insert(Index);
			Places[Index] = Place;
		}
	}
	ASSERT_FALSE(RecordedPlaces.empty());
	ASSERT_FALSE(RecordedPlaces.rbegin()->second.empty());
	INT SentryChannel = INDEX_NONE;
	for (INT i = 0; i < MaxChannels; i++)
		if (const UActorChannel* Channel = Cast<UActorChannel>(Recorder->ClientConnections[0]->ChannelTable[i]))
			if (Channel->Actor == Sentry)
				SentryChannel = i;
	ASSERT_NE(SentryChannel, INDEX_NONE);
	EXPECT_LT((Sentry->Location - Door->Location).Size(), (SentryStart - Door->Location).Size() - 200.f) << "the sentry walked to the doorway";
	EXPECT_NEAR(Recorder->FrameNum, RecordedFrames / 2, 2);
	// The recorded frames are in the file before the stop: a recording
	// that a kill ends still holds them.
	std::uintmax_t Written = 0;
	for (const auto& Entry : std::filesystem::recursive_directory_iterator(MsDir))
		if (Entry.is_regular_file() && strcasecmp(Entry.path().filename().c_str(), "beach.dem") == 0)
			Written = Entry.file_size();
	EXPECT_GT(Written, 1000u);
	ASSERT_TRUE(Recorded->Exec("STOPDEMO", Console));
	EXPECT_EQ(Recorded->DemoRecDriver, nullptr);

	// A new boot pass on the menu map, with the memory stick's files kept:
	// the demo is read from the stick as in a fresh process.
	const auto Stick = KeepStick();
	NewBootPass(Stick);
	Engine = Boot("Menumap0.jexmap");
	ASSERT_NE(Engine, nullptr);
	Recorded = Engine->CurrentLevel;
	ASSERT_NE(Recorded, nullptr);
	ASSERT_TRUE(Recorded->Exec("DEMOPLAY beach?timedemo", Console));
	UDemoPlayPendingLevel* Pending = Cast<UDemoPlayPendingLevel>(Engine->PendingLevel);
	ASSERT_NE(Pending, nullptr) << Console.Last();
	UDemoRecDriver* Player = Pending->GetDriver();
	ASSERT_NE(Player, nullptr);
	EXPECT_TRUE(Player->bTimeDemo);
	// The pending level plays a record a frame until the recorded welcome,
	// which names the recorded packages, the map first.
	for (INT i = 0; i < 50 && !Pending->Welcomed; i++)
		NetDriverLink->TickPendingLevel(Pending, FrameSeconds);
	ASSERT_TRUE(Pending->Welcomed) << *Pending->ErrorText;
	EXPECT_TRUE(Pending->ErrorText.IsEmpty());
	EXPECT_EQ(Pending->MissingPackageWarnings, 0);
	EXPECT_EQ(std::string(*Pending->URL.Map), "M01_BEACH");
	UPackageMap* Map = Player->ServerConnection->PackageMap;
	ASSERT_NE(Map, nullptr);
	std::vector<std::string> Played;
	for (const FPackageInfo& Info : Map->List)
		Played.push_back(Info.Parent ? Info.Parent->GetName() : "");
	EXPECT_EQ(Played, RecordedPackages);
	EXPECT_EQ(Played.front(), "M01_BEACH");
	EXPECT_TRUE(NetDriverLink->IsReadyToJoin(Pending));

	// The menu map's boot pass holds no copy of the mission: the engine's
	// join of the demo fails and the menu map stays.
	ULevel* Menu = Engine->CurrentLevel;
	Frame(Engine);
	EXPECT_EQ(Engine->PendingLevel, nullptr);
	EXPECT_EQ(Engine->CurrentLevel, Menu);
	EXPECT_EQ(Menu->DemoRecDriver, nullptr);

	// A boot pass on the mission map, loaded from its file: the engine's
	// tick joins the demo there and plays it frame by frame.
	NewBootPass(Stick);
	Engine = Boot("M01_BEACH.jexmap");
	ASSERT_NE(Engine, nullptr);
	ULevel* Fresh = Engine->CurrentLevel;
	ASSERT_NE(Fresh, nullptr);
	ASSERT_TRUE(Fresh->Exec("DEMOPLAY beach?timedemo", Console));
	ASSERT_NE(Cast<UDemoPlayPendingLevel>(Engine->PendingLevel), nullptr) << Console.Last();
	for (INT i = 0; i < 50 && Engine->PendingLevel; i++)
		Frame(Engine);
	ASSERT_EQ(Engine->PendingLevel, nullptr);
	ASSERT_EQ(Engine->CurrentLevel, Fresh);
	ASSERT_EQ(std::string(Fresh->GetOuter()->GetName()), "M01_BEACH");
	Player = Cast<UDemoRecDriver>(Fresh->DemoRecDriver);
	ASSERT_NE(Player, nullptr);
	INT Compared = 0, LastCompared = 0, WalkingPawnsCompared = 0, SentryWalkCompared = 0;
	for (INT i = 0; i < RecordedFrames && Player == Fresh->DemoRecDriver && Player->ServerConnection &&
		 Player->ServerConnection->State == USOCK_Open;
		 i++)
	{
		// Where the played actors stood before the frame's update.
		std::map<INT, FVector> Before;
		for (INT c = 0; c < MaxChannels; c++)
			if (const UActorChannel* Channel = Cast<UActorChannel>(Player->ServerConnection->ChannelTable[c]))
				if (Channel->Actor)
					Before[c] = Channel->Actor->Location;
		Frame(Engine);
		const auto Want = RecordedPlaces.find(Player->FrameNum);
		if (Want == RecordedPlaces.end())
			continue;
		// The played actor stands where the frame put it, moved on by
		// its own physics for the recorded frame after the update (in the
		// first frame compared, right after the pending level loaded the
		// recorded packages, for up to two: where that frame falls in the
		// recording depends on how many packages the map names).
		// An actor that came to rest is sent no more; the played one,
		// spawned from its class, comes to rest by the class's collision
		// settings, not the map's, and is left out from there. A pawn is
		// compared in the frames that carried its movement; a moving one
		// is placed a little above the received place (APawn's
		// ApplyNetLocation), so that its walk does not start in the floor,
		// and when it stood more than a few units off that place it goes
		// back toward where it stood by half the difference, at most its
		// radius (the smoothing over the next updates).
		const FLOAT StepSeconds = (Compared == 0 ? 2.f : 1.f) * RecordedFrameSeconds;
		for (const auto& [Index, Place] : Want->second)
		{
			if (Place.CameToRest || !Place.Sent)
				continue;
			const UActorChannel* Channel = Cast<UActorChannel>(Player->ServerConnection->ChannelTable[Index]);
			ASSERT_TRUE(Channel && Channel->Actor) << "channel " << Index << " at frame " << Player->FrameNum;
			const AActor* Actor = Channel->Actor;
			const FLOAT Speed = std::max(Place.Speed, CarriedSpeed(Actor));
			const FLOAT Lift = Place.Pawn && Speed > 0.f ? PawnNetLift : 0.f;
			FLOAT Smoothing = 0.f;
			const auto Stood = Before.find(Index);
			if (Lift > 0.f && Stood != Before.end())
			{
				const FLOAT Correction = (Stood->second - Place.Location).Size() + DemoLocationTolerance + Lift;
				if (Correction > PawnSmoothingThreshold)
					Smoothing = std::min(0.5f * Correction, Actor->CollisionRadius);
			}
			const FLOAT Tolerance = DemoLocationTolerance + Lift + Speed * StepSeconds + Smoothing;
			const FVector Offset = Actor->Location - Place.Location;
			EXPECT_LE(Offset.Size(), Tolerance) << Actor->GetName() << " (channel " << Index << ") at frame " << Player->FrameNum << ": played ("
												<< Actor->Location.X << ", " << Actor->Location.Y << ", " << Actor->Location.Z << "), recorded ("
												<< Place.Location.X << ", " << Place.Location.Y << ", " << Place.Location.Z << ")";
			Compared++;
			if (Place.Pawn && Place.Speed > 0.f)
				WalkingPawnsCompared++;
			if (Index == SentryChannel && Place.Speed > 0.f)
				SentryWalkCompared++;
		}
		LastCompared = Player->FrameNum;
	}
	EXPECT_GT(Compared, 0);
	// German1 runs for cover from the player in the recorded frames, and
	// the sentry walks for about a second and a half (a full update every
	// third recorded frame).
	EXPECT_GT(WalkingPawnsCompared, 0);
	EXPECT_GE(SentryWalkCompared, 10);
	// Every recorded frame up to the last one played.
	EXPECT_EQ(LastCompared, RecordedPlaces.rbegin()->first);
}

// A save of the running mission, and a load of it, let the map's loader
// go; the map's objects are linked to a loader of its file again, so a
// demo recorded after them names the map first and plays in the same boot
// pass.
TEST_F(FDemoPlaybackTest, ADemoRecordedAfterASavePlays)
{
	UGameEngine* Engine = Boot("M01_BEACH.jexmap");
	ASSERT_NE(Engine, nullptr);
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	FDemoTestConsole Console;
	ASSERT_TRUE(Engine->Exec("SAVEGAME 1", *GlobalLog));
	EXPECT_NE(Level->Loader, nullptr) << "the level is linked to its map file again";
	// So is it after a load of that save into the running level.
	ASSERT_TRUE(Engine->LoadGame(1));
	ASSERT_EQ(Engine->CurrentLevel, Level);
	EXPECT_NE(Level->Loader, nullptr);
	ASSERT_TRUE(Level->Exec("DEMOREC saved", Console));
	UDemoRecDriver* Recorder = Cast<UDemoRecDriver>(Level->DemoRecDriver);
	ASSERT_NE(Recorder, nullptr) << Console.Last();
	ASSERT_GT(Recorder->MasterMap->List.Num, 0);
	EXPECT_STREQ(Recorder->MasterMap->List[0].Parent->GetName(), "M01_BEACH");
	for (INT i = 0; i < 60; i++)
		Frame(Engine);
	ASSERT_TRUE(Level->Exec("STOPDEMO", Console));
	ASSERT_TRUE(Level->Exec("DEMOPLAY saved", Console));
	ASSERT_NE(Engine->PendingLevel, nullptr) << Console.Last();
	for (INT i = 0; i < 50 && Engine->PendingLevel; i++)
		Frame(Engine);
	EXPECT_EQ(Engine->PendingLevel, nullptr);
	EXPECT_EQ(Engine->CurrentLevel, Level);
	UDemoRecDriver* Player = Cast<UDemoRecDriver>(Level->DemoRecDriver);
	ASSERT_NE(Player, nullptr) << "the demo plays";
	const INT Start = Player->FrameNum;
	for (INT i = 0; i < 20; i++)
		Frame(Engine);
	EXPECT_GT(Player->FrameNum, Start);
}

// The recording half of the next test, in a process of its own: the
// mission boots with its memory stick in the folder the parent names,
// "DEMOREC killed" records, and frames run until the parent kills it.
TEST_F(FDemoPlaybackTest, KilledRecorderChild)
{
	const char* Stick = getenv("QOR_TEST_DEMO_KILL_STICK");
	if (!Stick)
		GTEST_SKIP() << "run by KilledRecordingPlaysItsFrames";
	MsDir = Stick;
	PlatformSetDeviceFolder(FILE_DEVICE_MS0, Stick);
	UGameEngine* Engine = Boot("M01_BEACH.jexmap");
	ASSERT_NE(Engine, nullptr);
	FDemoTestConsole Console;
	ASSERT_TRUE(Engine->CurrentLevel->Exec("DEMOREC killed", Console));
	UDemoRecDriver* Recorder = Cast<UDemoRecDriver>(Engine->CurrentLevel->DemoRecDriver);
	ASSERT_NE(Recorder, nullptr) << Console.Last();
	for (;;)
	{
		Frame(Engine);
		printf("recorded frame %d\n", Recorder->FrameNum);
		fflush(stdout);
	}
}

// A recording killed at a random moment (SIGKILL: nothing of the engine
// runs after it) plays every frame its file holds, up to about the one
// the kill stopped.
TEST_F(FDemoPlaybackTest, KilledRecordingPlaysItsFrames)
{
	const std::filesystem::path KillStick = std::filesystem::path(MsDir).parent_path() / ("killstick-" + std::to_string(getpid()));
	std::filesystem::create_directories(KillStick);
	char Self[4096];
	ASSERT_GT(PlatformExecutablePath(Self, sizeof(Self)), 0);
	const std::string Log = (KillStick.parent_path() / ("killstick-" + std::to_string(getpid()) + ".log")).string();
	const int Pid = SpawnWithSettings(Self, {"--gtest_filter=FDemoPlaybackTest.KilledRecorderChild"}, {"QOR_TEST_DEMO_KILL_STICK=" + KillStick.string()}, Log);
	ASSERT_GT(Pid, 0);
	std::random_device Seed;
	const INT KillAt = 10 + (INT)(Seed() % 40);
	const std::string Needle = "recorded frame " + std::to_string(KillAt) + "\n";
	bool Reached = false;
	for (INT i = 0; i < 6000 && !Reached; i++)
	{
		Reached = ReadWholeFile(Log).find(Needle) != std::string::npos;
		if (!Reached)
			usleep(10000);
	}
	kill(Pid, SIGKILL);
	waitpid(Pid, nullptr, 0);
	ASSERT_TRUE(Reached) << ReadWholeFile(Log);

	std::vector<std::pair<std::filesystem::path, std::string>> Stick;
	for (const auto& Entry : std::filesystem::recursive_directory_iterator(KillStick))
		if (Entry.is_regular_file() && strcasecmp(Entry.path().filename().c_str(), "killed.dem") == 0)
			Stick.emplace_back(std::filesystem::relative(Entry.path(), KillStick), ReadWholeFile(Entry.path()));
	std::filesystem::remove_all(KillStick);
	std::remove(Log.c_str());
	ASSERT_EQ(Stick.size(), 1u);
	NewBootPass(Stick);
	UGameEngine* Engine = Boot("M01_BEACH.jexmap");
	ASSERT_NE(Engine, nullptr);
	ULevel* Level = Engine->CurrentLevel;
	FDemoTestConsole Console;
	ASSERT_TRUE(Level->Exec("DEMOPLAY killed?timedemo", Console));
	for (INT i = 0; i < 50 && Engine->PendingLevel; i++)
		Frame(Engine);
	UDemoRecDriver* Player = Cast<UDemoRecDriver>(Level->DemoRecDriver);
	ASSERT_NE(Player, nullptr) << Console.Last();
	INT Played = 0;
	for (INT i = 0; i < 200 && Level->DemoRecDriver == Player && Player->ServerConnection && Player->ServerConnection->State == USOCK_Open; i++)
	{
		Played = Player->FrameNum;
		Frame(Engine);
	}
	// The kill may cut the frame being written: the one before it plays.
	EXPECT_GE(Played, KillAt - 2) << "killed at recorded frame " << KillAt;
}
