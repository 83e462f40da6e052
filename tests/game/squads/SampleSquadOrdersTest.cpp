// The sample's squad orders on the loaded mission: Square's command on the
// player's controller orders his squad "UnitUSA0" to the path node nearest
// the place he looks at, the unit takes it as its destination, the order
// marker stands there and the second order icon rides on the unit's icon;
// on a listening host the order is also the client's shared command.
#include "devkit/game/SampleSquadOrders.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/icons/OrderIcons.h"
#include "game/icons/UnitIcon.h"
#include "game/rules/WargamePlayerController.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "tests/game/GamePawnFixture.h"

namespace
{
	class SampleSquadOrders : public FGamePawnTest
	{
	protected:
		AUnit* Squad = nullptr;
		AInWorldUnitIcon* SquadIcon = nullptr;
		UActorLite* DestinationBefore = nullptr;
		TArray<UActorLite*> RouteBefore;

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			Squad = Cast<AUnit>(World.Find("UnitUSA0"));
			ASSERT_TRUE(Squad && Squad->UnitController);
			SquadIcon = Cast<AInWorldUnitIcon>(Squad->UnitIcon);
			ASSERT_NE(SquadIcon, nullptr);
			DestinationBefore = Squad->Destination;
			RouteBefore = Squad->UnitController->WaypointQueue;
		}
		void TearDown() override
		{
			// The order icons the orders spawned go with the test.
			for (const TCHAR* Tag : {SampleOrderMarkerTag, SampleOrderRiderTag})
				if (AInWorldOrderIconBase* Icon = Tagged(Tag))
					World.Destroy(Icon);
			if (SquadIcon)
			{
				SquadIcon->AttachedIcons.Empty();
				SquadIcon->SetOrderMode(false);
			}
			if (Squad)
			{
				Squad->Destination = DestinationBefore;
				Squad->UnitController->WaypointQueue = RouteBefore;
			}
			FGamePawnTest::TearDown();
		}
		// The player's soldier of the squad at At looking along Yaw, and his
		// controller.
		AWargamePlayerController* Player(const TCHAR* Name, const FVector& At, INT Yaw)
		{
			AjexPawn* Body = Pawn(Name, At, 1);
			Body->Unit = Squad;
			auto* PC = Control<AWargamePlayerController>(Body);
			PC->Rotation = FRotator(0, Yaw, 0);
			return PC;
		}
		// The order icon of the level tagged Tag, or null.
		static AInWorldOrderIconBase* Tagged(const TCHAR* Tag)
		{
			for (INT i = 0; i < World.Level->Actors.Num; i++)
				if (auto* Icon = Cast<AInWorldOrderIconBase>(World.Level->Actors[i]); Icon && Icon->Tag == FName(Tag, FNAME_Find))
					return Icon;
			return nullptr;
		}
		static void Press(APlayerController* PC)
		{
			UFunction* Key = PC->FindFunction(FName("CommandPressd", FNAME_Find));
			ASSERT_NE(Key, nullptr);
			PC->CallEvent(Key, nullptr);
		}
	};
}

TEST_F(SampleSquadOrders, SquaresCommandSendsTheSquadToTheNodeAheadAndShowsTheOrder)
{
	// In room A looking along +X: 600 ahead of (96, 256) is (696, 256),
	// nearest to PathNodeB1 (736, 256).
	AWargamePlayerController* PC = Player("OrderingPlayer", FVector(96.f, 256.f, 46.f), 0);
	Press(PC);
	ASSERT_NE(Squad->Destination, nullptr);
	EXPECT_STREQ(Squad->Destination->GetName(), "PathNodeB1");
	EXPECT_EQ(Squad->UnitController->WaypointQueue.Num, 0) << "the order takes the place of the queued route";
	AInWorldOrderIconBase* Marker = Tagged(SampleOrderMarkerTag);
	AInWorldOrderIconBase* Rider = Tagged(SampleOrderRiderTag);
	ASSERT_TRUE(Marker && Rider);
	EXPECT_EQ(Marker->OwnerController, PC);
	EXPECT_TRUE(Marker->OrderFlags & AInWorldOrderIconBase::bOrderShown);
	EXPECT_EQ(Marker->TargetParent, nullptr);
	EXPECT_FLOAT_EQ(Marker->Location.X, 736.f);
	EXPECT_EQ(Rider->OwnerController, PC);
	EXPECT_EQ(Rider->ParentIcon, SquadIcon) << "riding on the squad's icon";
	EXPECT_TRUE(SquadIcon->HasAttachedIcon());
	EXPECT_TRUE(SquadIcon->UnitIconFlags & AInWorldUnitIcon::bOrderMode);
	AGameReplicationInfo* Game = PC->GameReplicationInfo;
	if (Game)
	{
		EXPECT_EQ(Game->SharedCmdForClient.Kind, 0) << "no shared command outside a network game";
	}
}

// On a listening host, an order of a client's controller (not the host's
// local player) is the host player's shared command, a place to reach; the
// client's word that its own command is fulfilled marks the client's
// record done.
TEST_F(SampleSquadOrders, OnAListeningHostAClientsOrderIsTheHostsSharedCommand)
{
	AWargamePlayerController* PC = Player("OrderingClient", FVector(96.f, 256.f, 46.f), 16384);
	auto* Game = Make<AGameReplicationInfo>("OrdersGameState");
	ASSERT_NE(Game, nullptr);
	PC->GameReplicationInfo = Game;
	ASSERT_NE(World.Info->GetLocalPlayerController(), PC);
	const BYTE NetModeBefore = World.Info->NetMode;
	World.Info->NetMode = ALevelInfo::NM_ListenServer;
	Press(PC);
	World.Info->NetMode = NetModeBefore;
	ASSERT_NE(Squad->Destination, nullptr);
	EXPECT_STREQ(Squad->Destination->GetName(), "PathNodeA3");
	EXPECT_EQ(Game->SharedCmdForServer.Kind, 1);
	EXPECT_EQ(Game->SharedCmdForServer.State, 1);
	EXPECT_EQ(Game->SharedCmdForServer.Location, Squad->Destination->Location);
	EXPECT_EQ(Game->SharedCmdForServer.Target, nullptr);
	EXPECT_EQ(Game->SharedCmdForClient.Kind, 0) << "the host's own player's record is left alone";

	Game->SharedCmdForClient = FSharedCommand{1, 1, FVector(0.f, 0.f, 0.f), nullptr};
	PC->CallEvent(PC->FindFunction(FName("ServerSharedCmdCompleted", FNAME_Find)), nullptr);
	EXPECT_EQ(Game->SharedCmdForClient.State, 3);
	EXPECT_EQ(Game->SharedCmdForServer.State, 1);
}
