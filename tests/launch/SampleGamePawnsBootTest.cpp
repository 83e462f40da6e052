// The game's soldiers of the sample mission as the executables boot and run
// it: the game base package loads with every native function of its
// classes bound, the level's pawn list lists the sentry, and over the
// stored replay the sentry looks at the player's pawn while it is in view
// (the player starts in front of it) and no longer once the walk has taken
// the player into the second room.
#include "tests/launch/SampleRunFixture.h"
#include "devkit/level/MissionMap.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "game/pawns/JexPawn.h"
#include "game/pawns/JexPawnList.h"

#include <gtest/gtest.h>

namespace
{
	class FSampleGamePawnsBootTest : public FSampleRunTest
	{};
}

TEST_F(FSampleGamePawnsBootTest, TheSentryLooksAtThePlayerWhileItIsInView)
{
	// 60 frames: the player stands at its start; 360: the walk has ended in
	// the second room, behind the wall beside the doorway. (An online boot
	// in a process that booted online before goes to the menu map: the
	// ad hoc group stays joined, so the online run comes first.)
	const std::pair<EBuildConfig, INT> Runs[] = {{BUILD_Online, 60}, {BUILD_Offline, 60}, {BUILD_Offline, 360}};
	for (const auto& [Build, Frames] : Runs)
	{
		SCOPED_TRACE(testing::Message() << (Build == BUILD_Online ? "qoron " : "qoroff ") << Frames);
		UGameEngine* Engine = Run(Build, "M01_BEACH.jexmap", QOR_REPLAY_DIR "/M01_BEACH.input", Frames);
		ASSERT_NE(Engine, nullptr) << LastOutput;
		ULevel* Level = Engine->CurrentLevel;
		ASSERT_NE(Level, nullptr);
		APlayerController* Player = Engine->Client->Viewports[0]->Actor;
		ASSERT_TRUE(Player && Player->Pawn);

		UClass* PawnClass = AjexPawn::GetClassObject();
		ASSERT_NE(PawnClass->Loader, nullptr) << "loaded from the game base package";
		INT Natives = 0;
		for (UClass* Class : {PawnClass, AjexPawnList::GetClassObject()})
			for (UField* F = Class->FirstChild; F && F->Outer == Class; F = F->Next)
				if (UFunction* Function = Cast<UFunction>(F); Function && (Function->FunctionFlags & FF_Native))
				{
					EXPECT_NE(Function->NativeEntry, nullptr) << Function->GetName();
					Natives++;
				}
		EXPECT_EQ(Natives, 15);

		auto* Sentry = Cast<AjexPawn>(FindActor(Level, "Sentry0"));
		auto* List = Cast<AjexPawnList>(FindActor(Level, "PawnList0"));
		ASSERT_TRUE(Sentry && List);
		EXPECT_EQ(Level->GetLevelInfo()->PawnList, List);
		ASSERT_EQ(List->AllPawns.Num, 1);
		EXPECT_EQ(List->AllPawns[0], Sentry);
		ASSERT_NE(Sentry->Controller, nullptr);
		EXPECT_TRUE(Sentry->Controller->IsA(AAIController::GetClassObject()));
		// It stands where the map put it, facing the player start: the look
		// turns its head and eyes, not its body.
		EXPECT_EQ(Sentry->Rotation.Yaw, SampleSentryYaw);
		EXPECT_FLOAT_EQ(Sentry->Location.X, SampleSentryAt.X);
		EXPECT_FLOAT_EQ(Sentry->Location.Y, SampleSentryAt.Y);
		if (Frames == 60)
		{
			EXPECT_EQ(Sentry->PointOfInterest, Player->Pawn);
			EXPECT_EQ(Sentry->LookTarget, Player->Pawn);
		}
		else
		{
			EXPECT_GT(Player->Pawn->Location.X, 640.f) << "in the second room";
			EXPECT_EQ(Sentry->PointOfInterest, nullptr);
			EXPECT_EQ(Sentry->LookTarget, nullptr);
		}
		TearDown();
		SetUp();
	}
}
