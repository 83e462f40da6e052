// Checkpoints and a damaged map in a fresh process of this test program,
// booted on a copy of the sample disc as the executables boot it: a
// checkpoint saved into the memory image, a second one too large for the
// image's bound, the first loaded back, and again through the story pause's
// RELOAD; then a travel to a map whose file was cut short, which leaves the
// mission running. And the sample mission lost by its recorded input (the
// mission's script saves its checkpoint once the squad is ordered), then
// its checkpoint loaded as the failed page's RELOAD loads it.
#include "tests/launch/LaunchFixture.h"
#include "launch/EngineStart.h"
#include "launch/ModuleEntry.h"
#include "core/base/CoreGlobals.h"
#include "core/files/PSPMSFileManager.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/LevelDigest.h"
#include "engine/game_engine/MissionListLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/mesh/Mesh.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "core/base/HeapAllocator.h"
#include "platform/Clock.h"
#include "platform/InputRecording.h"
#include "platform/MemoryMap.h"
#include "game/rules/MissionManager.h"
#include "game/scripts/TriggeredScript.h"
#include "game/squads/Unit.h"
#include "tests/support/FreshProcess.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/pages/PausePage.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Runtime.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
	const char CheckpointChildSetting[] = "QOR_CHECKPOINT_CHILD";
	const char LostMissionChildSetting[] = "QOR_LOST_MISSION_CHILD";
	const char CutMapFile[] = "CUTBEACH.JEXMAP";

	// A story mission is in play: the checkpoint commands are taken.
	struct FCheckpointMissions : public FMissionListLink
	{
		bool CheckpointsAllowed() override { return true; }
	};
	FCheckpointMissions CheckpointMissions;

	void TickFrames(UGameEngine* Engine, INT Count)
	{
		for (INT i = 0; i < Count; i++)
			Engine->Tick(1.f / 60.f);
	}

	// A checkpoint command as the game's script sends it, carried out by
	// the ticks that follow: a save at the end of the third, a load at the
	// end of the second.
	void RunCheckpoint(UGameEngine* Engine, const TCHAR* Command)
	{
		EXPECT_TRUE(Engine->Exec(Command, *GlobalLog));
		const bool Save = Engine->CheckpointSaveRequested != 0;
		TickFrames(Engine, Save ? 3 : 2);
		EXPECT_FALSE(Engine->CheckpointSaveRequested || Engine->CheckpointLoadRequested) << Command;
	}
}

TEST(CheckpointProcess, AFailedCheckpointAndADamagedMapLeaveTheMissionPlaying)
{
	const std::filesystem::path Dir =
		std::filesystem::temp_directory_path() / ("qor_checkpoint_" + std::to_string(getpid()));
	std::filesystem::remove_all(Dir);
	std::filesystem::create_directories(Dir);
	const std::filesystem::path Disc = Dir / "disc0";
	std::filesystem::copy(QOR_SAMPLE_DISC0, Disc, std::filesystem::copy_options::recursive);
	const std::filesystem::path Maps = Disc / "PSP_GAME/USRDIR/MAPS";
	const std::string Beach = ReadWholeFile(Maps / "M01_BEACH.JEXMAP");
	ASSERT_GT(Beach.size(), 1000u);
	WriteWholeFile(Maps / CutMapFile, Beach.substr(0, Beach.size() * 2 / 3));

	// The child makes a level title larger than the memory image's bound
	// in one block: an engine heap with room for that beside the mission.
	const int Status = RunThisTestProgram("CheckpointProcess.ChildPlaysTheMission", Dir.string(),
		{std::string(CheckpointChildSetting) + "=1", "QOR_DISC0=" + Disc.string(), "QOR_EDRAM_FD=", "QOR_TEST_ENGINE_HEAP_MB=20"});
	const std::string Log = ReadWholeFile(Dir / "child.log");
	std::filesystem::remove_all(Dir);
	EXPECT_EQ(Status, 0) << Log;
	EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
}

// The fresh process's half of the test above, in each module.
TEST(CheckpointProcess, ChildPlaysTheMission)
{
	if (!getenv(CheckpointChildSetting))
		GTEST_SKIP() << "run by AFailedCheckpointAndADamagedMapLeaveTheMissionPlaying in a fresh process";
	SetMissionListLink(&CheckpointMissions);
	for (EBuildConfig Config : {BUILD_Online, BUILD_Offline})
	{
		const bool Online = Config == BUILD_Online;
		SCOPED_TRACE(Online ? "qoron" : "qoroff");
		BuildConfig = Config;
		// The engine heap the module's entry gives it from the user
		// partition (the test program keeps a smaller one): the oversized
		// checkpoint below needs a free block of 2 MiB.
		EngineHeapSize = ComputeModuleMemory((INT)PlatformUserMemorySize(), !Online).EngineHeapBytes;
		const TCHAR* Args[] = {Online ? "qoron" : "qoroff", "M01_BEACH.jexmap", "-nosound", "-autoexit"};
		ASSERT_EQ(RunUserMain(4, Args, &LaunchMain), 0);
		UGameEngine* Engine = GameEngineObject;
		ASSERT_NE(Engine, nullptr);
		ULevel* Level = Engine->CurrentLevel;
		ASSERT_NE(Level, nullptr);
		ASSERT_STREQ(Level->GetOutermost()->GetName(), "M01_BEACH");
		ALevelInfo* Info = Level->GetLevelInfo();
		UViewport* Viewport = FirstViewportOf(Engine->Client);
		ASSERT_TRUE(Viewport && Viewport->Actor);
		AActor* Player = Viewport->Actor;
		TickFrames(Engine, 5);
		TCHAR State[1024];

		// What the engine prints, with any failure below, is shown when
		// the test fails.
		testing::internal::CaptureStdout();
		RunCheckpoint(Engine, "CHECKPOINT_SAVE_KVO");
		// The map's objects are back on a loader of its file.
		EXPECT_NE(Level->Loader, nullptr);
		const QWORD AtSave = DigestLevelState(Level);
		const FString TitleAtSave = Info->Title;
		const INT ImageBytes = PSPMSFileManager::Get()->Used;
		EXPECT_GT(ImageBytes, 0);

		// The mission goes on; then a checkpoint larger than the memory
		// image's bound fails and says so.
		Player->Location.X += 123.f;
		TickFrames(Engine, 10);
		EXPECT_NE(DigestLevelState(Level), AtSave);
		Info->Title = std::string((size_t)MS_IMAGE_LIMIT + 4096, 'x').c_str();
		RunCheckpoint(Engine, "CHECKPOINT_SAVE_KVO");
		EXPECT_EQ(PSPMSFileManager::Get()->Used, ImageBytes);

		// The first checkpoint loads with the state it was saved with (the
		// state line's digest; the title is a saved property the failed
		// save had changed).
		RunCheckpoint(Engine, "CHECKPOINT_LOAD_KVO");
		EXPECT_EQ(DigestLevelState(Level), AtSave);
		EXPECT_STREQ(*Info->Title, *TitleAtSave);

		// The story pause's RELOAD (offered now that a checkpoint was saved
		// in this boot) goes back to it through the loading page, which
		// closes the menus when the load is done.
		Player->Location.X += 55.f;
		TickFrames(Engine, 2);
		ASSERT_NE(dynamic_cast<FPausePage*>(GMenuManager->OpenPage("P_Pause", false, false)), nullptr);
		TickFrames(Engine, 30);
		OrvelPage* Pause = GetRuntime()->PageStack.GetEntry(0).Page;
		Pause->SetFocus(FindPageInstance(Pause, "Reload"));
		ASSERT_EQ(Pause->GetFocus(), FindPageInstance(Pause, "Reload")) << "not skipped";
		for (INT Answer = 0; Answer < 2; Answer++)
		{
			GMenuManager->HandleInput(&MenuKeyCross, true, 0.f);
			GMenuManager->HandleInput(&MenuKeyCross, false, 0.f);
			TickFrames(Engine, Answer == 0 ? 30 : 1);
		}
		DescribeGameState(State, sizeof(State));
		EXPECT_NE(std::string(State).find("; menu P_LOAD"), std::string::npos) << State;
		// The load is asked on the page's seventh tick and done at the end
		// of the next; the page closes on the tick after.
		bool bLoadAsked = false;
		for (INT i = 0; i < 10 && !(bLoadAsked && !Engine->CheckpointLoadRequested); i++)
		{
			TickFrames(Engine, 1);
			bLoadAsked = bLoadAsked || Engine->CheckpointLoadRequested;
		}
		EXPECT_TRUE(bLoadAsked);
		EXPECT_EQ(DigestLevelState(Level), AtSave);
		TickFrames(Engine, 1);
		EXPECT_EQ(GetRuntime()->PageStack.GetEntryCount(), 0);

		// A map cut short, named in travel: the running level stays and
		// plays on.
		EXPECT_TRUE(Engine->Exec("OPEN CutBeach.jexmap", *GlobalLog));
		TickFrames(Engine, 3);
		EXPECT_EQ(Engine->CurrentLevel, Level);
		EXPECT_EQ(Viewport->Actor, Player);
		EXPECT_FALSE(Player->IsPendingDelete());
		DescribeGameState(State, sizeof(State));
		EXPECT_NE(std::string(State).find("level M01_BEACH, "), std::string::npos) << State;
		const std::string Out = testing::internal::GetCapturedStdout();
		EXPECT_NE(Out.find("does not fit the memory image"), std::string::npos);
		EXPECT_NE(Out.find("Saving the checkpoint failed: the last checkpoint is kept"), std::string::npos);
		EXPECT_NE(Out.find("CutBeach.jexmap is damaged"), std::string::npos);
		// The good map is never called damaged by the checkpoints.
		EXPECT_EQ(Out.find("M01_BEACH.jexmap is damaged"), std::string::npos);
		EXPECT_NE(Out.find("the running level is kept"), std::string::npos);
		if (testing::Test::HasFailure())
			fprintf(stderr, "%s\n", Out.c_str());
	}
	SetMissionListLink(nullptr);
}

namespace
{
	AActor* FindActorNamed(ULevel* Level, const char* Name)
	{
		for (INT i = 0; i < Level->Actors.Num; i++)
			if (Level->Actors[i] && std::string(Level->Actors[i]->GetName()) == Name)
				return Level->Actors[i];
		return nullptr;
	}

	// The mission manager's records as the state line shows them.
	std::string MissionRecords(ULevel* Level)
	{
		std::string Out;
		for (INT i = 0; i < Level->Actors.Num; i++)
			if (auto* Manager = Cast<AjexMissionMan>(Level->Actors[i]))
				for (INT r = 0; r < Manager->Records.Num; r++)
					Out += std::string(" ") + *Manager->Records[r].Name + " " + std::to_string(Manager->Records[r].Value);
		return Out;
	}

	// The frames of the lost mission's input played: the player dies in
	// the Germans' fire, and the failed end follows two seconds later.
	constexpr INT LostMissionFrames = 1560;
}

TEST(CheckpointProcess, TheLostMissionsCheckpointGoesBackToTheStart)
{
	// Its checks read the game's state, never a picture: the two modules'
	// 1560 frames are not drawn.
	FRemovedFolder QuietDisc;
	QuietDisc.Path = CopySampleDiscWithoutDrawing("qor_lost_mission_disc");
	ASSERT_FALSE(QuietDisc.Path.empty());
	const std::filesystem::path Dir =
		std::filesystem::temp_directory_path() / ("qor_lost_mission_" + std::to_string(getpid()));
	std::filesystem::remove_all(Dir);
	std::filesystem::create_directories(Dir);
	const int Status = RunThisTestProgram("CheckpointProcess.ChildLosesTheMissionAndReloads", Dir.string(),
		{std::string(LostMissionChildSetting) + "=1", "QOR_DISC0=" + QuietDisc.Path.string(), "QOR_EDRAM_FD=", "QOR_TEST_ENGINE_HEAP_MB=20"});
	const std::string Log = ReadWholeFile(Dir / "child.log");
	std::filesystem::remove_all(Dir);
	EXPECT_EQ(Status, 0) << Log;
	EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
}

// The fresh process's half of the test above, in each module: the lose
// input played as QOR_INPUT plays it, then "CHECKPOINT_LOAD_KVO".
TEST(CheckpointProcess, ChildLosesTheMissionAndReloads)
{
	if (!getenv(LostMissionChildSetting))
		GTEST_SKIP() << "run by TheLostMissionsCheckpointGoesBackToTheStart in a fresh process";
	SetMissionListLink(&CheckpointMissions);
	for (EBuildConfig Config : {BUILD_Online, BUILD_Offline})
	{
		const bool Online = Config == BUILD_Online;
		SCOPED_TRACE(Online ? "qoron" : "qoroff");
		BuildConfig = Config;
		EngineHeapSize = ComputeModuleMemory((INT)PlatformUserMemorySize(), !Online).EngineHeapBytes;
		setenv("QOR_RUN_FRAMES", std::to_string(LostMissionFrames).c_str(), 1);
		std::string Why;
		ASSERT_TRUE(PlatformInputStartReplay(QOR_REPLAY_DIR "/M01_BEACH_lose.input", Why)) << Why;
		PlatformSetManualClock(true, 1000000);
		PlatformSetManualDelays(true);
		const TCHAR* Args[] = {Online ? "qoron" : "qoroff", "M01_BEACH.jexmap", "-nosound"};
		testing::internal::CaptureStdout();
		const int Result = RunUserMain(3, Args, &LaunchMain);
		const std::string Out = testing::internal::GetCapturedStdout();
		PlatformSetManualDelays(false);
		PlatformSetManualClock(false);
		PlatformInputStop();
		unsetenv("QOR_RUN_FRAMES");
		ASSERT_EQ(Result, 0) << Out;
		UGameEngine* Engine = GameEngineObject;
		ASSERT_TRUE(Engine && Engine->CurrentLevel) << Out;
		ULevel* Level = Engine->CurrentLevel;
		ALevelInfo* Info = Level->GetLevelInfo();
		auto* Script = Cast<ATriggeredScript>(FindActorNamed(Level, "MissionScript0"));
		auto* Squad = Cast<AUnit>(FindActorNamed(Level, "UnitGerman0"));
		ASSERT_TRUE(Script && Squad && Script->StateFrame);

		// Lost: the player fell in the Germans' fire while the squad was the
		// open objective, and the failed end came after the fade.
		EXPECT_TRUE(Info->LevelFlags & ALevelInfo::bPlayerDead);
		EXPECT_TRUE(Script->IsInState(FName("PlayerIsDead", FNAME_Find)));
		EXPECT_EQ(MissionRecords(Level), " ReachBunker 2 TakeSquad 3 Mission 3") << Out;
		EXPECT_EQ(Info->ScreenFadeState, 3) << "faded to black";
		EXPECT_LT(Squad->CountLivingMembers(false), 3) << "the sentry fell on the way";

		// The failed page's RELOAD: the checkpoint the script saved once the
		// squad was ordered, the player still at the start.
		UViewport* Viewport = FirstViewportOf(Engine->Client);
		ASSERT_TRUE(Viewport && Viewport->Actor);
		testing::internal::CaptureStdout();
		RunCheckpoint(Engine, "CHECKPOINT_LOAD_KVO");
		const std::string LoadOut = testing::internal::GetCapturedStdout();
		Level = Engine->CurrentLevel;
		Info = Level->GetLevelInfo();
		Script = Cast<ATriggeredScript>(FindActorNamed(Level, "MissionScript0"));
		Squad = Cast<AUnit>(FindActorNamed(Level, "UnitGerman0"));
		APlayerController* Player = FirstViewportOf(Engine->Client)->Actor;
		ASSERT_TRUE(Script && Squad && Script->StateFrame && Player && Player->Pawn) << LoadOut;
		EXPECT_FALSE(Info->LevelFlags & ALevelInfo::bPlayerDead);
		EXPECT_EQ(Squad->CountLivingMembers(false), 3) << "the three Germans alive";
		// Each soldier is drawn and animated through an instance of his own.
		for (const char* Name : {"German0", "German1", "German2"})
			if (AActor* German = FindActorNamed(Level, Name); German && German->MeshInstance)
			{
				EXPECT_EQ(German->MeshInstance->GetActor(), German) << Name;
			}
		EXPECT_LT((Player->Pawn->Location - FVector(96.f, 96.f, 45.f)).Size(), 8.f) << "the player at the start";
		EXPECT_TRUE(Script->IsInState(FName("Mission", FNAME_Find))) << "the mission's state code";
		EXPECT_EQ(Script->StateFrame->LatentAction, LATENT_ScriptWaitForEvent) << "waiting for the bunker";
		EXPECT_EQ(MissionRecords(Level), " ReachBunker 1");
		EXPECT_EQ(Info->ScreenFadeState, 0);
		EXPECT_TRUE(Info->Pauser == nullptr) << "the checkpoint's pause was lifted before the save";
		// The mission plays on: its time runs.
		const FLOAT Before = Info->TimeSeconds;
		TickFrames(Engine, 30);
		EXPECT_GT(Info->TimeSeconds, Before + 0.4f);
		if (testing::Test::HasFailure())
			fprintf(stderr, "%s\n%s\n", Out.c_str(), LoadOut.c_str());
	}
	SetMissionListLink(nullptr);
}
