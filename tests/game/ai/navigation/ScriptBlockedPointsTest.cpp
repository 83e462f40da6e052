// A soldier's own route-search blocks on the loaded mission meet the
// points its script blocked ("BunkerInside", the crate stack's corners
// that "MissionScript0" blocks at its start): a plan frees the points it
// marked and the mount points it reserved, but a point the script holds
// blocked stays blocked until the script itself frees it.
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Triggers.h"
#include "engine/pawn/RouteRecords.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/scripts/TriggeredScript.h"
#include "tests/game/ai/navigation/NavigationFixture.h"
#include "tests/game/scripts/MissionScriptStart.h"

#include <vector>

namespace
{
	class ScriptBlockedPoints : public FNavigationTest
	{
	protected:
		ATriggeredScript* Script = nullptr;
		ATrigger* Trigger = nullptr;
		std::vector<UActorLite*> Inside;
		INT RecordsBefore = 0;
		void SetUp() override
		{
			FNavigationTest::SetUp();
			Script = Cast<ATriggeredScript>(World.Find("MissionScript0"));
			Trigger = Cast<ATrigger>(World.Find("BunkerTrigger0"));
			ASSERT_TRUE(Script && Trigger);
			const FName Tag("BunkerInside", FNAME_Find);
			for (const TCHAR* Name : {"CornerB0", "CornerB1", "CornerB2", "CornerB3"})
				if (World.Point(Name)->Tag == Tag)
					Inside.push_back(World.Point(Name));
			RecordsBefore = World.Info->BlockedNavPoints.Num;
		}
		void TearDown() override
		{
			World.Info->BlockedNavPoints.Remove(RecordsBefore, World.Info->BlockedNavPoints.Num - RecordsBefore);
			FNavigationTest::TearDown();
		}
		static bool Blocked(UActorLite* P) { return FRouteRecord::Of(P).IsBlocked(); }
		// The soldier's lists hold both tagged points and a free one, and
		// its plan runs.
		void PlanOver(ANavigationController* N, UActorLite* Free)
		{
			N->BlockedPoints.Empty();
			N->BlockedPoints.AddItem(Inside[0]);
			N->BlockedPoints.AddItem(Free);
			N->OneShotBlockedPoints.AddItem(Inside[1]);
			N->ReservedPoints.AddItem(Inside[0]);
			N->PlanRoute();
		}
	};
}

TEST_F(ScriptBlockedPoints, APlanKeepsTheScriptsBlockAndFreesItsOwnMarks)
{
	ASSERT_EQ(Inside.size(), 2u);
	FSoldier S = Soldier("ScriptBlockedSoldier", FVector(760.f, 250.f, 46.f));
	ASSERT_NE(S.Navigation, nullptr);
	ANavigationController* N = S.Navigation;
	ASSERT_TRUE(N->ManeuverToActor(World.Point("PathNodeA3"), 0, 0));
	UActorLite* Free = World.Point("PathNodeB3");
	ASSERT_FALSE(Blocked(Free));

	// The script's first tick blocks the bunker's cover; it runs on past
	// the squad's walk into the bunker's wait.
	TickMissionScriptPastTheSquadsWalk(World, Script);
	ASSERT_NE(Script->StateFrame, nullptr);
	ASSERT_EQ(Script->StateFrame->LatentAction, LATENT_ScriptWaitForEvent);
	ASSERT_EQ(World.Info->BlockedNavPoints.Num, RecordsBefore + 2);
	for (UActorLite* P : Inside)
		ASSERT_TRUE(Blocked(P));

	PlanOver(N, Free);
	EXPECT_NE(N->FirstMoveTarget, nullptr);
	EXPECT_EQ(N->OneShotBlockedPoints.Num, 0);
	for (UActorLite* P : Inside)
		EXPECT_TRUE(Blocked(P)) << "the script's block outlasts the soldier's plan";
	EXPECT_FALSE(Blocked(Free)) << "the plan frees its own mark";
	N->EndManeuver(1);
	for (UActorLite* P : Inside)
		EXPECT_TRUE(Blocked(P)) << "and the end of the manoeuvre";

	// The player's pawn at the bunker: the script frees the points, and
	// the soldier's next plan leaves them free.
	AjexPawn* Player = FGamePawnTest::Pawn("ScriptBlockedPlayer", FVector(700.f, 150.f, 46.f), 1, AjexPawn::GetClassObject());
	ASSERT_NE(Control<APlayerController>(Player), nullptr);
	struct
	{
		AActor* Other;
	} Touched = {Player};
	ASSERT_TRUE(CallEventWith(Trigger, FName("Touch", FNAME_Find), &Touched, (INT)sizeof(Touched)));
	Script->Tick(0, 0.02f);
	for (UActorLite* P : Inside)
		ASSERT_FALSE(Blocked(P));
	ASSERT_TRUE(N->ManeuverToActor(World.Point("PathNodeA3"), 0, 0));
	PlanOver(N, Free);
	for (UActorLite* P : Inside)
		EXPECT_FALSE(Blocked(P)) << "the soldier's own marks, freed";
}
