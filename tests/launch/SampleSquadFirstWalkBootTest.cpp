// The squad's walk before the mission's first objective, as qoroff boots
// the mission and plays the stored walk (undrawn, in this process): the
// mission's script sends Rifleman0 from his start to the doorway's node
// and Rifleman1 off his way, the objective "ReachBunker" opens only once
// Rifleman0 stands at the doorway, all while the player stands at his
// start; then Rifleman0 makes way, and the player walks through the
// doorway as before.
#include "tests/launch/SampleRunFixture.h"
#include "devkit/game/SampleGameActors.h"
#include "devkit/game/SampleGameProps.h"
#include "devkit/game/SampleMissionScript.h"
#include "devkit/game/SampleMissionStory.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/units/UnitControllerAI.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
	struct FFirstWalkLook
	{
		FVector Player = FVector(0.f, 0.f, 0.f);
		FVector Rifleman[2];
		bool bOnHisWay[2] = {};
		UActorLite* Claimed[2] = {};
		INT Objective = 0;
		// The riflemen's unit's destination.
		UActorLite* Destination = nullptr;
	};

	FLOAT FlatDistance(const FVector& A, const FVector& B) { return (FVector(A.X, A.Y, 0.f) - FVector(B.X, B.Y, 0.f)).Size(); }

	class FSampleSquadFirstWalkBootTest : public FSampleRunTest
	{
	protected:
		struct FFirstWalkWatch : FRunFrameWatch
		{
			std::vector<FFirstWalkLook> Frames;
			void AfterFrame(INT) override
			{
				ULevel* Level = GameEngineObject ? GameEngineObject->CurrentLevel : nullptr;
				UClient* Client = GameEngineObject ? GameEngineObject->Client : nullptr;
				if (!Level || !Client || Client->Viewports.Num == 0 || !Client->Viewports[0]->Actor || !Client->Viewports[0]->Actor->Pawn)
					return;
				FFirstWalkLook& Look = Frames.emplace_back();
				Look.Player = Client->Viewports[0]->Actor->Pawn->Location;
				for (INT i = 0; i < 2; i++)
					if (auto* Soldier = Cast<APawn>(FindActor(Level, SampleSquadFirstWalk[i].Soldier)))
					{
						Look.Rifleman[i] = Soldier->Location;
						Look.bOnHisWay[i] = IsSoldierOnHisWay(Soldier);
						if (auto* Own = Cast<AjexPawn>(Soldier))
						{
							Look.Claimed[i] = Own->ClaimedNavPoint;
							if (Own->Unit)
								Look.Destination = Own->Unit->Destination;
						}
					}
				// No record yet counts as not open.
				Look.Objective = std::max(RecordOf(GameEngineObject, SampleBunkerObjectiveName), 0);
			}
		};
	};
}

TEST_F(FSampleSquadFirstWalkBootTest, RiflemanZeroWalksToTheDoorwayBeforeTheFirstObjectiveAndThenMakesWay)
{
	// The stored walk to the player's entry into room B.
	constexpr INT Frames = 330;
	ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
	FFirstWalkWatch Watch;
	SetRunFrameWatch(&Watch);
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", std::string(QOR_REPLAY_DIR) + "/M01_BEACH.input", Frames);
	SetRunFrameWatch(nullptr);
	ASSERT_NE(Engine, nullptr) << LastOutput;
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	ASSERT_GT(Watch.Frames.size(), 300u);
	AActor* Doorway = FindActor(Level, SampleSquadFirstWalk[0].Goal);
	AActor* MadeWay = FindActor(Level, SampleSquadMakeWay.Goal);
	ASSERT_NE(Doorway, nullptr);
	ASSERT_NE(MadeWay, nullptr);
	// Rifleman0 starts beside the player start, far from the doorway.
	EXPECT_LT(FlatDistance(Watch.Frames.front().Rifleman[0], SampleRifleman0At), 2.f);
	const FVector PlayerStart = Watch.Frames.front().Player;

	// Both riflemen set off at once (Rifleman1 stood on Rifleman0's way).
	EXPECT_TRUE(Watch.Frames[2].bOnHisWay[0]);
	EXPECT_TRUE(Watch.Frames[2].bOnHisWay[1]);

	// The objective opens once, after Rifleman0 has reached the doorway's
	// node, and the player has not moved until then.
	size_t Opened = 0;
	while (Opened < Watch.Frames.size() && Watch.Frames[Opened].Objective == 0)
		Opened++;
	ASSERT_LT(Opened, Watch.Frames.size()) << "objective 1 opens";
	EXPECT_EQ(Watch.Frames[Opened].Objective, 1);
	EXPECT_GT(Opened, 30u) << "not at the start: the squad walks first";
	FLOAT Nearest = 1e9f;
	for (size_t f = 0; f <= Opened; f++)
	{
		const FFirstWalkLook& Look = Watch.Frames[f];
		EXPECT_LT(FlatDistance(Look.Player, PlayerStart), 1.f) << "the player stands, frame " << f;
		Nearest = std::min(Nearest, FlatDistance(Look.Rifleman[0], Doorway->Location));
		if (f < Opened)
		{
			EXPECT_EQ(Look.Objective, 0) << f;
		}
	}
	EXPECT_LT(Nearest, Doorway->CollisionRadius + 34.f) << "Rifleman0 reached the doorway before objective 1";

	// Then he makes way: by the time the player reaches the doorway he
	// stands on his new node, no longer walking, and the player passes.
	const FFirstWalkLook& Last = Watch.Frames.back();
	EXPECT_LT(FlatDistance(Last.Rifleman[0], MadeWay->Location), MadeWay->CollisionRadius + 34.f);
	EXPECT_FALSE(Last.bOnHisWay[0]);
	EXPECT_FALSE(Last.bOnHisWay[1]) << "Rifleman1 arrived too";
	EXPECT_GT(Last.Player.X, Doorway->Location.X + 50.f) << "the player walked through the doorway";
}

// The squad goes on into room B behind the player: its controller holds
// PathNodeB1 back until the player reaches the bunker's trigger, and then
// each rifleman claims his place of the formation around it, walks there
// through the doorway and stands on it, each on his own.
TEST_F(FSampleSquadFirstWalkBootTest, TheSquadGoesOnIntoRoomBOnceThePlayerReachesTheBunkerAndEachRiflemanWalksToHisPlace)
{
	constexpr INT Frames = 600;
	ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
	FFirstWalkWatch Watch;
	SetRunFrameWatch(&Watch);
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", std::string(QOR_REPLAY_DIR) + "/M01_BEACH.input", Frames);
	SetRunFrameWatch(nullptr);
	ASSERT_NE(Engine, nullptr) << LastOutput;
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	ASSERT_EQ(Watch.Frames.size(), (size_t)Frames) << "the player lives through the walk";
	AActor* Doorway = FindActor(Level, SampleSquadFirstWalk[0].Goal);
	AActor* RoomB = FindActor(Level, "PathNodeB1");
	AActor* Bunker = FindActor(Level, "BunkerTrigger0");
	ASSERT_TRUE(Doorway && RoomB && Bunker);

	// The unit passes the doorway's node and takes PathNodeB1 only once the
	// player touches the bunker's trigger.
	size_t AtDoorway = 0, OnIntoB = 0;
	while (AtDoorway < Watch.Frames.size() && Watch.Frames[AtDoorway].Destination != Doorway)
		AtDoorway++;
	ASSERT_LT(AtDoorway, Watch.Frames.size()) << "the unit is bound for the doorway";
	OnIntoB = AtDoorway;
	while (OnIntoB < Watch.Frames.size() && Watch.Frames[OnIntoB].Destination != RoomB)
		OnIntoB++;
	ASSERT_LT(OnIntoB, Watch.Frames.size()) << "the unit goes on to PathNodeB1";
	const FVector& PlayerThen = Watch.Frames[OnIntoB].Player;
	EXPECT_LE(FlatDistance(PlayerThen, Bunker->Location), Bunker->CollisionRadius + 2.f * 34.f) << "the player at the bunker's trigger";
	for (size_t f = OnIntoB; f < Watch.Frames.size(); f++)
		EXPECT_EQ(Watch.Frames[f].Destination, RoomB) << f;
	for (INT i = 0; i < 2; i++)
		EXPECT_LT(Watch.Frames[OnIntoB].Rifleman[i].X, SampleDoorwayX) << SampleSquadFirstWalk[i].Soldier << " waits in room A";

	// Each rifleman claims a place of the unit's formation cache in room B,
	// his own, walks there and stands on it (within the final approach's
	// two radii) by the walk's end.
	auto* Leader = Cast<AjexPawn>(FindActor(Level, SampleSquadFirstWalk[0].Soldier));
	ASSERT_TRUE(Leader && Leader->Unit);
	auto* UnitController = Cast<AUnitControllerAI>(Leader->Unit->UnitController);
	ASSERT_NE(UnitController, nullptr);
	const FFirstWalkLook& Last = Watch.Frames.back();
	for (INT i = 0; i < 2; i++)
	{
		SCOPED_TRACE(SampleSquadFirstWalk[i].Soldier);
		UActorLite* Place = Last.Claimed[i];
		ASSERT_NE(Place, nullptr);
		bool bCached = false;
		for (const FFormationNavPoint& Entry : UnitController->FormationNavPointCache)
			bCached = bCached || Entry.NavPoint == Place;
		EXPECT_TRUE(bCached) << Place->GetName();
		EXPECT_GT(Place->Location.X, SampleDoorwayX + 64.f) << Place->GetName() << " in room B";
		EXPECT_LE(FlatDistance(Last.Rifleman[i], Place->Location), 2.f * 34.f) << Place->GetName();
		EXPECT_FALSE(Last.bOnHisWay[i]);
		for (size_t f = OnIntoB + 30; f < Watch.Frames.size(); f++)
			EXPECT_EQ(Watch.Frames[f].Claimed[i], Place) << "one claim, frame " << f;
	}
	EXPECT_NE(Last.Claimed[0], Last.Claimed[1]);
}
