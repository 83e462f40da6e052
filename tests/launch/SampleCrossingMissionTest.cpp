// The tank map's mission as qoroff boots and runs it (drawing nothing):
// its objective opens with the level; over the stored walk the Panzer
// falls, the objective is done and the mission complete page opens four
// seconds later; a player killed while the Panzer stands fails the open
// objective, the screen fades and the mission failed page opens.
#include "tests/launch/SampleRunFixture.h"
#include "devkit/game/SampleBunkerBeacon.h"
#include "devkit/game/SampleCrossingMission.h"
#include "devkit/game/SampleMissionStory.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "frontend/menu/MenuManager.h"
#include "game/rules/MissionManager.h"
#include "game/vehicles/Tank.h"
#include "ui/base/NameHash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	class FSampleCrossingMissionTest : public FSampleRunTest
	{};

	// The steps below count 60 frames to a second, so this is 18 seconds of play. It is both the
	// length of the run and the last frame checked.
	constexpr INT CrossingWalkFrames = 1080;
}

TEST_F(FSampleCrossingMissionTest, TheFallenPanzerCompletesTheObjectiveAndOpensTheCompletePage)
{
	UseSampleDiscWithoutDrawing();
	// The checks capture these by reference and run inside RunChecking, so they must outlive that
	// call. A count of 0 means "not seen yet", which no checked frame can be mistaken for.
	ATank* Panzer = nullptr;
	INT Fallen = 0, Done = 0, Won = 0;
	FFrameChecks Checks;
	Checks.push_back({2, [&](UGameEngine* Engine) {
						  Panzer = Cast<ATank>(FindActor(Engine->CurrentLevel, "PanzerIV0"));
						  ASSERT_NE(Panzer, nullptr);
						  EXPECT_EQ(RecordOf(Engine, SampleCrossingObjectiveName), 1) << "open with the level";
						  // -1 is what the mission's record reads while the mission is neither won
						  // nor lost.
						  EXPECT_EQ(RecordOf(Engine, SampleMissionRecordName), -1);
					  }});
	// Frame is captured by value because the loop variable is gone by the time the checks run.
	for (INT Frame = 3; Frame <= CrossingWalkFrames; Frame++)
		Checks.push_back({Frame, [&, Frame](UGameEngine* Engine) {
							  // A failed ASSERT in the frame 2 check leaves only that lambda, so
							  // later frames still run and must not use a null Panzer.
							  if (!Panzer)
								  return;
							  if (!Fallen && Panzer->Health <= 0)
								  Fallen = Frame;
							  if (!Done && RecordOf(Engine, SampleCrossingObjectiveName) == 2)
								  Done = Frame;
							  if (!Won && RecordOf(Engine, SampleMissionRecordName) == SampleMissionWon)
							  {
								  Won = Frame;
								  EXPECT_EQ(TopPageId(), NameHash("P_Completed")) << "the page opens as the record is written";
							  }
							  // Fallen may have been set just above, so the frame of the fall
							  // itself is exempt: the objective may already be done there.
							  if (!Fallen)
							  {
								  EXPECT_EQ(RecordOf(Engine, SampleCrossingObjectiveName), 1) << Frame;
							  }
						  }});
	RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", std::string(QOR_REPLAY_DIR) + "/M02_CROSSING.input", CrossingWalkFrames, Checks);
	ASSERT_GT(Fallen, 0) << "the Bazooka and the Sherman bring the Panzer down";
	ASSERT_GT(Done, 0);
	// With a look every quarter second this allows 0.25 * 60 + 1 = 16 frames. A Done before Fallen
	// would pass here, but the per-frame check above catches it.
	EXPECT_LE(Done - Fallen, (INT)(SampleCrossingWatchSeconds * 60.f) + 1) << "looked at four times a second";
	ASSERT_GT(Won, 0);
	EXPECT_NEAR(Won - Done, SampleObjectivePanelSeconds * 60.f, 2.f) << "the done objective's panel first";
	EXPECT_EQ(TopPageId(), NameHash("P_Completed"));
}

TEST_F(FSampleCrossingMissionTest, APlayerKilledWhileThePanzerStandsFailsTheObjectiveAndOpensTheFailedPage)
{
	UseSampleDiscWithoutDrawing();
	constexpr INT HitFrame = 60;
	INT Failed = 0, Lost = 0;
	FFrameChecks Checks;
	// The player's pawn takes a hit far beyond its health, as a shell's
	// would raise it.
	Checks.push_back({HitFrame, [&](UGameEngine* Engine) {
						  auto* Player = Cast<APlayerController>(Engine->CurrentLevel->GetLevelInfo()->GetLocalPlayerController());
						  ASSERT_TRUE(Player && Player->Pawn);
						  APawn* Soldier = Player->Pawn;
						  UFunction* Damage = Soldier->FindScriptFunction(FName("TakeDamage", FNAME_Find));
						  ASSERT_NE(Damage, nullptr);
						  // Zeroed so that every parameter but the first reaches the script as 0
						  // or null. The damage is written at offset 0, which relies on it being
						  // the first parameter and an INT.
						  std::vector<BYTE> Parms(Damage->ParamsSize + 16, 0);
						  *(INT*)Parms.data() = 1000;
						  Soldier->CallEvent(Damage, Parms.data());
						  EXPECT_LE(Soldier->Health, 0);
						  EXPECT_TRUE(Engine->CurrentLevel->GetLevelInfo()->LevelFlags & ALevelInfo::bPlayerDead) << "the crossing's game marks the death";
					  }});
	// Frames 61 to 300, four seconds, which have to hold both the failed objective and the whole
	// fade after it.
	for (INT Frame = HitFrame + 1; Frame <= HitFrame + 240; Frame++)
		Checks.push_back({Frame, [&, Frame](UGameEngine* Engine) {
							  if (!Failed && RecordOf(Engine, SampleCrossingObjectiveName) == 3)
							  {
								  Failed = Frame;
								  // Looked at only on the frame the failure is first seen, so the
								  // fade has to start by then.
								  EXPECT_EQ(Engine->CurrentLevel->GetLevelInfo()->ScreenFadeState, 1) << "the screen fades";
							  }
							  if (!Lost && RecordOf(Engine, SampleMissionRecordName) == SampleMissionLost)
							  {
								  Lost = Frame;
								  EXPECT_EQ(TopPageId(), NameHash("P_Failed"));
							  }
						  }});
	RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", Idle(HitFrame + 240), HitFrame + 240, Checks);
	ASSERT_GT(Failed, HitFrame);
	// Together with the line above, this leaves 61 as the only frame that passes.
	EXPECT_LE(Failed - HitFrame, 1) << "the triggered script's next tick";
	ASSERT_GT(Lost, Failed);
	EXPECT_NEAR(Lost - Failed, SampleDeathFadeSeconds * 60.f, 2.f) << "the fade first";
	EXPECT_EQ(TopPageId(), NameHash("P_Failed"));
}
