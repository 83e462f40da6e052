// The game's soldiers of the sample mission as the executables boot and run
// it: the game base package and the AI package load with every native
// function of their classes bound, the level's pawn list lists the sentry,
// over the stored replay the sentry looks at the player's pawn while it is
// in view (the player starts in front of it) and no longer once the walk
// has taken the player into the second room, and the second room's corner
// points answer the cover question from the path nodes as their measured
// bytes and the rule of the octant behind them say.
#include "tests/launch/SampleRunFixture.h"
#include "devkit/level/MissionMap.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "devkit/game/SampleCornerPoints.h"
#include "engine/pawn/ReachEdges.h"
#include "game/ai/AIPackage.h"
#include "game/ai/sight/CornerPoint.h"
#include "game/glue/GamePackages.h"
#include "game/pawns/JexPawn.h"
#include "game/pawns/JexPawnList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
	class FSampleGamePawnsBootTest : public FSampleRunTest
	{};

	// The native functions Class itself declares, each bound.
	INT CountBoundNatives(UClass* Class)
	{
		INT Natives = 0;
		for (UField* F = Class->FirstChild; F && F->Outer == Class; F = F->Next)
			if (UFunction* Function = Cast<UFunction>(F); Function && (Function->FunctionFlags & FF_Native))
			{
				EXPECT_NE(Function->NativeEntry, nullptr) << Class->GetName() << "." << Function->GetName();
				Natives++;
			}
		return Natives;
	}

	// The yaw octant of the direction from A to B: octant k is centred on
	// yaw k x 8192 (65536 to the turn).
	INT OctantOf(const FVector& A, const FVector& B)
	{
		const double Turn = atan2((double)(B.Y - A.Y), (double)(B.X - A.X)) / (2.0 * 3.14159265358979) * 65536.0;
		return (((INT)std::lround(Turn) + 4096) & 0xffff) / 8192;
	}

	// Each corner point of the second room as the map placed and measured
	// it, and its cover against each path node for posture 1.
	void ExpectCornerPointsCover(ULevel* Level, AActor* (*Find)(ULevel*, const char*))
	{
		const char* Threats[] = {"PathNodeDoor", "PathNodeA1", "PathNodeA2", "PathNodeB1", "PathNodeB2", "PathNodeB3", "PlayerStart0"};
		for (const FSampleCornerPoint& Placed : SampleCornerPoints)
		{
			SCOPED_TRACE(Placed.Name);
			auto* Corner = Cast<ACornerPoint>(Find(Level, Placed.Name));
			ASSERT_NE(Corner, nullptr);
			EXPECT_EQ(Corner->Location, Placed.Location);
			EXPECT_EQ(Corner->Rotation.Yaw, Placed.Yaw);
			EXPECT_EQ((Corner->CornerPointFlags & ACornerPoint::bLeanRight) != 0, Placed.bLeanRight);
			// Looking out 40 units to the open side, a quarter turn from the
			// facing (+Y for a corner facing +X that leans right).
			EXPECT_NEAR(Corner->PeekLocation.X, Placed.Location.X, 0.01f);
			EXPECT_NEAR(Corner->PeekLocation.Y, Placed.Location.Y + (Placed.bLeanRight ? 40.f : -40.f), 0.01f);
			// Linked to the room's path nodes.
			bool Linked = false;
			for (INT i = 0; i < Corner->Paths.Num; i++)
				Linked = Linked || (Corner->Paths[i]->End && Corner->Paths[i]->End->IsA(APathNode::GetClassObject()));
			EXPECT_TRUE(Linked);
			// The cover at its back, crouched and lower, and nothing at a
			// standing height.
			const INT Back = 4;
			EXPECT_EQ(Corner->BackOctant(), Back);
			EXPECT_TRUE(Corner->CoverBits[0] & (1 << Back)) << (INT)Corner->CoverBits[0];
			EXPECT_TRUE(Corner->CoverBits[1] & (1 << Back)) << (INT)Corner->CoverBits[1];
			EXPECT_EQ(Corner->CoverBits[2], 0);
			const BYTE Crouched = Corner->CoverBits[1];
			for (const char* Name : Threats)
			{
				AActor* Threat = Find(Level, Name);
				ASSERT_NE(Threat, nullptr) << Name;
				const INT Octant = OctantOf(Corner->Location, Threat->Location);
				const bool Marked = (Crouched >> Octant) & 1;
				const bool Flank = ((Crouched >> Back) & 1) && (Octant == ((Back + 1) & 7) || Octant == ((Back + 7) & 7));
				EXPECT_EQ(Corner->ProvidesCoverFrom(Threat->Location, 1) != 0, Marked || Flank) << Name << " in octant " << Octant;
			}
			EXPECT_TRUE(Corner->ProvidesCoverFrom(Find(Level, "PathNodeDoor")->Location, 1)) << "covered from the doorway";
		}
	}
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
		EXPECT_EQ(CountBoundNatives(PawnClass) + CountBoundNatives(AjexPawnList::GetClassObject()), 15);
		EXPECT_EQ(CountBoundNatives(ACornerPoint::GetClassObject()) + CountBoundNatives(ATankCornerPoint::GetClassObject()), 2);
		// The AI package's classes come from JEXAI.U.
		INT AINatives = 0;
		for (INT c = 0; c < JexAIPackage.ClassCount; c++)
			if (UClass* Class = JexAIPackage.Classes[c]())
			{
				EXPECT_NE(Class->Loader, nullptr) << Class->GetName() << " loaded from the AI package";
				AINatives += CountBoundNatives(Class);
			}
		EXPECT_EQ(AINatives, AIPackageNativeCount);
		ExpectCornerPointsCover(Level, &FindActor);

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
