// The tank map's triggered script as qoroff boots and runs it over the
// stored input (drawing nothing): its move wait holds while the Sherman's
// AI drives to its goal, its path then takes the tank through the three
// tagged nodes in turn, the move wait on the last node ends within 600
// units of it, and the rotate wait ends once the tank, stopped at the end,
// faces the Panzer; the script's code runs on past it.
#include "tests/launch/SampleRunFixture.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/script/Script.h"
#include "devkit/game/SampleCrossingScript.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/GameEngine.h"
#include "game/scripts/TriggeredScript.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
	constexpr INT CrossingScriptFrames = 1080;

	class FSampleCrossingScriptTest : public FSampleRunTest
	{
	};

	FLOAT FlatDistance(const FVector& A, const FVector& B) { return std::hypot(A.X - B.X, A.Y - B.Y); }

	INT LatentOf(ATriggeredScript* Script) { return Script && Script->StateFrame ? Script->StateFrame->LatentAction : -1; }
}

TEST_F(FSampleCrossingScriptTest, TheShermanFollowsItsThreeTaggedNodesThenTheWaitsEndAsItArrivesAndFacesThePanzer)
{
	UseSampleDiscWithoutDrawing();
	ATank* Sherman = nullptr;
	ATank* Panzer = nullptr;
	ATriggeredScript* Script = nullptr;
	AActor* Nodes[SampleCrossingPathNodes] = {};
	// The nearest the tank came to each node, and the frame it did.
	FLOAT Nearest[SampleCrossingPathNodes] = {1e9f, 1e9f, 1e9f};
	INT NearestAt[SampleCrossingPathNodes] = {};
	INT MoveWaitEnded = 0;
	bool bRanToTheEnd = false;
	auto Find = [&](UGameEngine* Engine) {
		ULevel* Level = Engine->CurrentLevel;
		Sherman = Cast<ATank>(FindActor(Level, "Sherman0"));
		Panzer = Cast<ATank>(FindActor(Level, "PanzerIV0"));
		Script = Cast<ATriggeredScript>(FindActor(Level, "CrossingScript0"));
		for (int i = 0; i < SampleCrossingPathNodes; i++)
			Nodes[i] = FindActor(Level, SampleCrossingPathNodeName(i));
	};
	FFrameChecks Checks;
	Checks.push_back({1, [&](UGameEngine* Engine) {
						  Find(Engine);
						  ASSERT_TRUE(Sherman && Panzer && Script);
						  for (int i = 0; i < SampleCrossingPathNodes; i++)
						  {
							  ASSERT_NE(Nodes[i], nullptr);
							  EXPECT_EQ(Nodes[i]->Tag, FName(SampleCrossingPathTag(i)));
						  }
						  // The AI drives; the script waits for it, no path yet.
						  EXPECT_EQ(LatentOf(Script), LATENT_ScriptWaitForTankMoveTo);
						  EXPECT_EQ(Script->WaitPawn, Sherman);
						  EXPECT_EQ(Engine->CurrentLevel->GetLevelInfo()->VehiclePaths.Num, 0);
					  }});
	for (INT Frame = 5; Frame <= CrossingScriptFrames; Frame += 5)
		Checks.push_back({Frame, [&, Frame](UGameEngine*) {
							  if (!Sherman || !Script)
								  return;
							  for (int i = 0; i < SampleCrossingPathNodes; i++)
								  if (const FLOAT D = FlatDistance(Sherman->Location, Nodes[i]->Location); D < Nearest[i])
								  {
									  Nearest[i] = D;
									  NearestAt[i] = Frame;
								  }
							  if (!MoveWaitEnded && LatentOf(Script) == LATENT_ScriptWaitForTankRotateToward)
							  {
								  MoveWaitEnded = Frame;
								  // The second move wait ended within 600 of the last node,
								  // the path still running.
								  EXPECT_LE(FlatDistance(Sherman->Location, Nodes[SampleCrossingPathNodes - 1]->Location), 600.f);
								  EXPECT_GT(FlatDistance(Sherman->Location, Nodes[SampleCrossingPathNodes - 1]->Location), 300.f);
							  }
						  }});
	Checks.push_back({420, [&](UGameEngine* Engine) {
						  // The AI's drive is over, the script's path runs toward the first
						  // node, the script waits on the last.
						  ASSERT_TRUE(Sherman && Script);
						  EXPECT_FALSE(Cast<ATankController>(Sherman->Controller)->TankFlags & ATankController::bMoving);
						  const TArray<FVehiclePath>& Paths = Engine->CurrentLevel->GetLevelInfo()->VehiclePaths;
						  ASSERT_EQ(Paths.Num, 1);
						  EXPECT_EQ(Paths[0].CurrentNode, Nodes[0]);
						  EXPECT_EQ(Paths[0].LastNode, Nodes[SampleCrossingPathNodes - 1]);
						  EXPECT_FALSE(Paths[0].bDone);
						  EXPECT_EQ(LatentOf(Script), LATENT_ScriptWaitForTankMoveTo);
						  EXPECT_EQ(Script->WaitDestination, Nodes[SampleCrossingPathNodes - 1]);
					  }});
	Checks.push_back({CrossingScriptFrames, [&](UGameEngine* Engine) {
						  ASSERT_TRUE(Sherman && Panzer && Script);
						  bRanToTheEnd = true;
						  // The nodes were met in their order, each within the tank's reach.
						  for (int i = 0; i < SampleCrossingPathNodes; i++)
						  {
							  SCOPED_TRACE(SampleCrossingPathNodeName(i));
							  EXPECT_LT(Nearest[i], 2.f * Sherman->CollisionRadius);
							  if (i > 0)
							  {
								  EXPECT_GT(NearestAt[i], NearestAt[i - 1]);
							  }
						  }
						  EXPECT_GT(MoveWaitEnded, NearestAt[1]);
						  // The path finished at the last node, the tank stopped there.
						  const TArray<FVehiclePath>& Paths = Engine->CurrentLevel->GetLevelInfo()->VehiclePaths;
						  ASSERT_EQ(Paths.Num, 1);
						  EXPECT_TRUE(Paths[0].bDone);
						  EXPECT_EQ(Paths[0].CurrentNode, Nodes[SampleCrossingPathNodes - 1]);
						  EXPECT_EQ(Sherman->Throttle, 0.f);
						  EXPECT_EQ(Sherman->Steering, 0.f);
						  EXPECT_LT(FlatDistance(Sherman->Location, Nodes[SampleCrossingPathNodes - 1]->Location), 300.f);
						  // The rotate wait ended facing the Panzer (its controller's focal
						  // point), and the script's code ran to its end.
						  EXPECT_EQ(LatentOf(Script), 0);
						  // (The Panzer's hull has settled a little on the slope as it
						  // turned since.)
						  EXPECT_LT((Sherman->Controller->FocalPoint - Panzer->Location).Size(), 1.f);
						  FVector Toward = Panzer->Location - Sherman->Location;
						  Toward.Z = 0.f;
						  EXPECT_GE((GlobalMath.UnitCoords / Sherman->Rotation).XAxis | Toward.NormalOrZero(), 0.999f);
					  }});
	RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", std::string(QOR_REPLAY_DIR) + "/M02_CROSSING.input", CrossingScriptFrames, Checks);
	EXPECT_TRUE(bRanToTheEnd) << LastOutput;
}
