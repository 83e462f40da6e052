// The tank's claims on the navigation points around it, on a Sherman of the
// offline build's loaded mission over a navigation list of the test's own:
// the near points blocked and claimed and released at 500 units, the far
// ones claimed in the cone ahead (never while reversing), the hand-over from
// an AI soldier with its two events in order, the holders it leaves alone,
// the footprint's strict edges and the corner points taken out of the
// formation caches once per call.
#include "game/ai/mind/Mind.h"
#include "game/ai/sight/CornerPoint.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "tests/game/vehicles/TankAIFixture.h"

namespace
{
	using FTankClaims = FTankAITest;
}

TEST_F(FTankClaims, NearPointsAreBlockedAndClaimedUpTo500AndReleasedBeyond)
{
	// Beside the tank (outside its cone): only the near rule claims them.
	UActorLite* AtLimit = Near(FVector(0.f, 500.f, 0.f));
	UActorLite* Beyond = Near(FVector(0.f, -500.01f, 0.f), true, true);
	UActorLite* Under = Near(FVector(30.f, 0.f, 0.f));
	Tank->ClaimUnClaimNavPoints();
	EXPECT_EQ(ClaimerOf(AtLimit), Tank) << "500 units is near";
	EXPECT_EQ(ClaimerOf(Beyond), nullptr) << "500.01 is far, and beside the tank";
	EXPECT_EQ(ClaimerOf(Under), Tank);
	ASSERT_EQ(Tank->BlockedNavPoints.Num, 1);
	EXPECT_EQ(Tank->BlockedNavPoints[0], Under);
	EXPECT_TRUE(BlockedByTank(Under));
	EXPECT_EQ(Tank->ClaimedNavPoints.Num, 2);
	// The same update again changes nothing.
	Tank->ClaimUnClaimNavPoints();
	EXPECT_EQ(Tank->ClaimedNavPoints.Num, 2);
	EXPECT_EQ(Tank->BlockedNavPoints.Num, 1);

	// Moved so that both lie 500.01 away: both released, their flags
	// cleared, the arrays' storage trimmed.
	Tank->Location = Under->Location + FVector(0.f, 500.01f, 0.f);
	AtLimit->Location = Tank->Location + FVector(0.f, 5000.f, 0.f);
	Tank->ClaimUnClaimNavPoints();
	EXPECT_EQ(ClaimerOf(Under), nullptr);
	EXPECT_FALSE(BlockedByTank(Under));
	EXPECT_EQ(ClaimerOf(AtLimit), nullptr);
	EXPECT_EQ(Tank->BlockedNavPoints.Num, 0);
	EXPECT_EQ(Tank->BlockedNavPoints.Max, 0);
	EXPECT_EQ(Tank->ClaimedNavPoints.Max, Tank->ClaimedNavPoints.Num);
}

TEST_F(FTankClaims, FarPointsAreClaimedStrictlyInsideTheConeAndNeverInReverse)
{
	// ClaimConeCos 0.5: 60 degrees either side of the facing.
	UActorLite* Ahead = Near(FVector(1000.f, 0.f, 0.f));
	UActorLite* OnTheCone = Near(FVector(600.f, 1000.f, 0.f));
	UActorLite* OutOfRange = Near(FVector(1600.f, 0.f, 0.f));
	UActorLite* Behind = Near(FVector(-1000.f, 0.f, 0.f));
	// The cone's edge runs through OnTheCone.
	Tank->ClaimConeCos = (OnTheCone->Location - Tank->Location).NormalOrZero() | FVector(1.f, 0.f, 0.f);
	Tank->TankDriveFlags |= ATank::bReversing;
	UActorLite* NearInReverse = Near(FVector(-300.f, 0.f, 0.f));
	Tank->ClaimUnClaimNavPoints();
	EXPECT_EQ(ClaimerOf(Ahead), nullptr) << "no far claims in reverse";
	EXPECT_EQ(ClaimerOf(NearInReverse), Tank) << "near ones still";
	Tank->TankDriveFlags &= ~ATank::bReversing;
	Tank->ClaimUnClaimNavPoints();
	EXPECT_EQ(ClaimerOf(Ahead), Tank);
	EXPECT_EQ(ClaimerOf(OnTheCone), nullptr) << "the cone is strict";
	EXPECT_EQ(ClaimerOf(OutOfRange), nullptr);
	EXPECT_EQ(ClaimerOf(Behind), nullptr);
	// A far claim lasts one update: released, then taken again.
	Tank->ClaimUnClaimNavPoints();
	EXPECT_EQ(ClaimerOf(Ahead), Tank);
	EXPECT_EQ(Tank->ClaimedNavPoints.FindItem(Ahead), Tank->ClaimedNavPoints.Num - 1);
}

TEST_F(FTankClaims, AnotherTanksBlockedPointIsClaimedButNotListed)
{
	UActorLite* Marked = Near(FVector(0.f, 20.f, 0.f), true, true);
	((ANavigationPoint*)Marked)->NavFlags |= ANavigationPoint::bBlockedByTank;
	Tank->ClaimUnClaimNavPoints();
	EXPECT_EQ(Tank->BlockedNavPoints.Num, 0);
	EXPECT_EQ(ClaimerOf(Marked), Tank);
	EXPECT_TRUE(BlockedByTank(Marked)) << "the other tank's mark stays";
}

TEST_F(FTankClaims, AnAISoldiersPointChangesHandsWithTheTwoEventsInOrder)
{
	// The AI soldier's point: "PawnUnClaimNavPoint" (the soldier), the
	// claim, "ControllerCoverPointStolen" (his mind, the point).
	AjexPawn* Soldier = Pawn("ClaimSoldier", Tank->Location + FVector(150.f, 150.f, 0.f), 1);
	AMind* Mind = Control<AMind>(Soldier);
	UActorLite* Held = Near(FVector(200.f, 0.f, 0.f));
	ClaimerOf(Held) = Soldier;
	// The player's point, a pawn without a controller's and another actor's
	// stay theirs.
	AjexPawn* Player = Pawn("ClaimPlayer", Tank->Location + FVector(-150.f, 150.f, 0.f), 1);
	Control<APlayerController>(Player);
	AjexPawn* Loose = Pawn("ClaimLoose", Tank->Location + FVector(-150.f, -150.f, 0.f), 1);
	UActorLite* Players = Near(FVector(0.f, 200.f, 0.f), true, true);
	UActorLite* Loner = Near(FVector(0.f, -200.f, 0.f));
	UActorLite* Actors = Near(FVector(-200.f, 0.f, 0.f));
	ClaimerOf(Players) = Player;
	ClaimerOf(Loner) = Loose;
	ClaimerOf(Actors) = Mind;
	Tank->ClaimUnClaimNavPoints();
	EXPECT_EQ(ClaimerOf(Held), Tank);
	EXPECT_EQ(TankProbes::IntOf(Tank, "UnClaimAt"), 1);
	EXPECT_EQ(TankProbes::IntOf(Tank, "StolenAt"), 2);
	EXPECT_EQ(TankProbes::ObjectOf(Tank, "Loser"), Soldier);
	EXPECT_EQ(TankProbes::ObjectOf(Tank, "StolenBy"), Mind);
	EXPECT_EQ(TankProbes::ObjectOf(Tank, "StolenPoint"), Held);
	EXPECT_EQ(ClaimerOf(Players), Player);
	EXPECT_EQ(ClaimerOf(Loner), Loose);
	EXPECT_EQ(ClaimerOf(Actors), Mind);
	EXPECT_EQ(TankProbes::IntOf(Tank, "Seq"), 2) << "no event for the holders kept";
	// All four are in the claimed list: the kept ones are retried only
	// after they leave it.
	EXPECT_EQ(Tank->ClaimedNavPoints.Num, 4);
	Tank->ClaimUnClaimNavPoints();
	EXPECT_EQ(TankProbes::IntOf(Tank, "Seq"), 2);
}

TEST_F(FTankClaims, TheFootprintTestIsStrictWithItsMarginAndTakesTheYawAlone)
{
	// Footprint 110 x 65 grown by 50 each side: |X| < 160, |Y| < 115.
	Tank->Rotation = FRotator(3000, 16384, 2000);
	const struct
	{
		const char* What;
		FVector Offset;
		bool bIn;
	} Cases[] = {
		{"inside", FVector(0.f, 159.f, 0.f), true},
		{"on the length's edge", FVector(0.f, 160.f, 0.f), false},
		{"across, inside", FVector(-114.f, 0.f, 0.f), true},
		{"on the width's edge", FVector(115.f, 0.f, 0.f), false},
		{"high above: the yaw's frame only", FVector(0.f, 100.f, 500.f), true},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		EXPECT_EQ(Tank->IsNavPointInFootprint(Near(C.Offset)) != 0, C.bIn);
	}
	EXPECT_FALSE(Tank->IsNavPointInFootprint(nullptr));
}

TEST_F(FTankClaims, ACornerPointTwiceInOneCacheIsRemovedOncePerCall)
{
	static INT Serial = 0;
	const std::string Suffix = std::to_string(Serial++);
	auto* Corner = (ATankCornerPoint*)UObject::ConstructObject(ATankCornerPoint::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	auto* Other = (ATankCornerPoint*)UObject::ConstructObject(ATankCornerPoint::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	Tank->CornerPoints[0] = Corner;
	Tank->CornerPoints[3] = Other;
	AUnit* Unit = Make<AUnit>(("ClaimUnit" + Suffix).c_str());
	AUnitController* Controller = Make<AUnitController>(("ClaimUnitCtrl" + Suffix).c_str());
	Unit->UnitController = Controller;
	UActorLite* Plain = Near(FVector(0.f, 0.f, 0.f));
	for (UActorLite* P : {(UActorLite*)Corner, Plain, (UActorLite*)Corner, (UActorLite*)Other})
		Controller->FormationNavPointCache.AddItem(FFormationNavPoint{P, 0.f, 0});
	// The unit lists itself as it begins play.
	ASSERT_TRUE(World.Info->Units.ContainsItem(Unit));
	Tank->RemoveCornerPointsFromNavPointCaches();
	ASSERT_EQ(Controller->FormationNavPointCache.Num, 2);
	EXPECT_EQ(Controller->FormationNavPointCache[0].NavPoint, (UActorLite*)Corner) << "the last one goes";
	EXPECT_EQ(Controller->FormationNavPointCache[1].NavPoint, Plain);
	Tank->RemoveCornerPointsFromNavPointCaches();
	ASSERT_EQ(Controller->FormationNavPointCache.Num, 1);
	EXPECT_EQ(Controller->FormationNavPointCache[0].NavPoint, Plain);
	Controller->FormationNavPointCache.Empty();
	Unit->UnitController = nullptr;
	Tank->CornerPoints[0] = Tank->CornerPoints[3] = nullptr;
}
