// The sample mission keeps its friendly squad off the enemy's cover behind
// the bunker until the bunker is reached: its script blocks the points the
// map tags "BunkerInside" (the crate stack's two corners in room B) at its
// start and unblocks them once the player's pawn reaches the bunker's
// trigger. A navigation point's blocked flag holds for every search, so
// the tag leaves out the Germans' own cover (behind the ramp and the low
// wall), which their unit's search keeps.
#include "core/script/Script.h"
#include "engine/actor/Triggers.h"
#include "engine/pawn/RouteRecords.h"
#include "game/scripts/TriggeredScript.h"
#include "tests/game/scripts/MissionScriptStart.h"
#include "tests/game/ai/mind/DestinationFixture.h"

#include <set>

namespace
{
	class BunkerInsideBlockTest : public FDestinationTest
	{
	protected:
		ATriggeredScript* Script = nullptr;
		ATrigger* Trigger = nullptr;
		AUnitControllerAI* Germans = nullptr;
		FName WaitingTag, SavedTag;
		INT RecordsBefore = 0;
		void SetUp() override
		{
			FDestinationTest::SetUp();
			Script = Cast<ATriggeredScript>(World.Find("MissionScript0"));
			Trigger = Cast<ATrigger>(World.Find("BunkerTrigger0"));
			Germans = Cast<AUnitControllerAI>(World.Find("UnitCtrlGerman0"));
			ASSERT_TRUE(Script && Trigger && Germans);
			WaitingTag = Script->Tag;
			SavedTag = Script->SavedTag;
			RecordsBefore = World.Info->BlockedNavPoints.Num;
		}
		void TearDown() override
		{
			Script->Tag = WaitingTag;
			Script->SavedTag = SavedTag;
			FDestinationTest::TearDown();
		}
		std::set<UActorLite*> Tagged()
		{
			std::set<UActorLite*> Points;
			for (const TCHAR* Name : {"CornerB0", "CornerB1", "CornerB2", "CornerB3"})
				if (World.Point(Name)->Tag == FName("BunkerInside", FNAME_Find))
					Points.insert(World.Point(Name));
			return Points;
		}
		// The probe soldier's search, of Team, over Cache, against a threat
		// from the doorway.
		UActorLite* SearchOver(BYTE Team, const TArray<FFormationNavPoint>& Cache)
		{
			Soldier->PawnTeam = Team;
			Controller->FormationNavPointCache = Cache;
			return Search(Threats({FVector(576.f, 256.f, 46.f)})).Best;
		}
		void Touch(AActor* Other)
		{
			struct
			{
				AActor* Other;
			} Parms = {Other};
			EXPECT_TRUE(CallEventWith(Trigger, FName("Touch", FNAME_Find), &Parms, (INT)sizeof(Parms)));
		}
	};
}

TEST_F(BunkerInsideBlockTest, TheScriptBlocksTheCoverBehindTheBunkerForTheSquadUntilTheBunkerIsReached)
{
	const std::set<UActorLite*> Inside = Tagged();
	ASSERT_EQ(Inside.size(), 2u) << "the crate stack's corners";
	EXPECT_FALSE(Inside.count(World.Point("CornerB0")) || Inside.count(World.Point("CornerB3"))) << "the Germans' cover";
	TArray<FFormationNavPoint> InsideOnly;
	for (UActorLite* P : Inside)
	{
		EXPECT_FALSE(FRouteRecord::Of(P).IsBlocked()) << "before the script runs";
		InsideOnly.AddItem({P, 0.f, 0});
	}
	const TArray<FFormationNavPoint> GermanCache = Germans->FormationNavPointCache;
	ASSERT_GT(GermanCache.Num, (INT)Inside.size());

	// The script's state code runs to the bunker's wait, the block at its
	// start, the squad's walk after it.
	TickMissionScriptPastTheSquadsWalk(World, Script);
	ASSERT_NE(Script->StateFrame, nullptr);
	ASSERT_EQ(Script->StateFrame->LatentAction, LATENT_ScriptWaitForEvent);
	ASSERT_EQ(World.Info->BlockedNavPoints.Num, RecordsBefore + 2);
	for (INT i = RecordsBefore; i < World.Info->BlockedNavPoints.Num; i++)
	{
		EXPECT_TRUE(Inside.count(World.Info->BlockedNavPoints[i].Point));
		EXPECT_EQ(World.Info->BlockedNavPoints[i].BlockFlags, 1u);
	}

	AjexPawn* Player = FGamePawnTest::Pawn("BunkerInsidePlayer", FVector(700.f, 150.f, 46.f), 1, AjexPawn::GetClassObject());
	ASSERT_NE(Control<APlayerController>(Player), nullptr);
	struct FCase
	{
		const char* What;
		BYTE Team;
		const TArray<FFormationNavPoint>* Cache;
		bool bInsideTaken;
	};
	const FCase Blocked[] = {
		{"an American's search over the bunker's cover", 1, &InsideOnly, false},
		{"a German's search over his unit's cache keeps his cover", 2, &GermanCache, false},
	};
	const FCase Reached[] = {
		{"an American's search over the bunker's cover", 1, &InsideOnly, true},
		{"a German's search over his unit's cache", 2, &GermanCache, false},
	};
	for (const FCase& C : Blocked)
	{
		SCOPED_TRACE(C.What);
		UActorLite* Best = SearchOver(C.Team, *C.Cache);
		EXPECT_EQ(Best && Inside.count(Best), C.bInsideTaken);
		if (C.Team == 2)
		{
			EXPECT_NE(Best, nullptr) << "a German finds cover";
		}
		for (UActorLite* P : Inside)
			EXPECT_TRUE(FRouteRecord::Of(P).IsBlocked());
	}

	// The player's pawn at the bunker: the script's wait ends at its next
	// tick and the points are free for everyone again.
	Touch(Player);
	Script->Tick(0, 0.02f);
	EXPECT_NE(Script->StateFrame->LatentAction, LATENT_ScriptWaitForEvent);
	for (UActorLite* P : Inside)
		EXPECT_FALSE(FRouteRecord::Of(P).IsBlocked());
	for (INT i = RecordsBefore; i < World.Info->BlockedNavPoints.Num; i++)
		EXPECT_EQ(World.Info->BlockedNavPoints[i].BlockFlags, 0u) << "the record's blocked bit";
	for (const FCase& C : Reached)
	{
		SCOPED_TRACE(C.What);
		UActorLite* Best = SearchOver(C.Team, *C.Cache);
		EXPECT_EQ(Best && Inside.count(Best), C.bInsideTaken);
	}
	World.Info->BlockedNavPoints.Remove(RecordsBefore, World.Info->BlockedNavPoints.Num - RecordsBefore);
}
