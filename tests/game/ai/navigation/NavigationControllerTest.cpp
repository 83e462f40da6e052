// The navigation controller's manoeuvre requests, their end and the
// controller's lifecycle, on soldiers of the loaded mission (the map's
// navigation points as goals).
#include "core/object/Object.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/pawns/JexPawn.h"
#include "tests/game/ai/navigation/NavigationFixture.h"

using namespace NavigationProbes;

namespace
{
	// Drives a navigation controller directly through its manoeuvre requests, its finish, its
	// destruction and its tick, then reads back the fields each call leaves behind. Each soldier
	// comes from the fixture as a pawn, a mind and a controller wired to each other, and the
	// controller's script class counts its completion and failure events, which the tests read by
	// property name. Goals are actors of the loaded mission shared between tests, so claims and
	// flags written on them by hand are undone at the end. Most cases plant a state first, make
	// one call and check both what changed and what had to stay.
	class NavigationRequests : public FNavigationTest
	{
	};
}

// Fills the controller, pawn and mind with leftovers of a route under way, then issues a request
// with cover and a plain one without a goal. Each planted value differs from what a fresh request
// should leave, so a reset that is skipped shows up.
TEST_F(NavigationRequests, ASecondManeuverReplacesTheFirstSilentlyAndForcesANewPlan)
{
	FSoldier S = Soldier("NavReplaceSoldier", FVector(760.f, 250.f, 46.f));
	ASSERT_NE(S.Navigation, nullptr);
	ANavigationController* N = S.Navigation;
	ANavigationPoint* First = World.Point("PathNodeB1");
	ANavigationPoint* Second = World.Point("PathNodeB2");
	ASSERT_TRUE(First && Second);
	ASSERT_TRUE(N->ManeuverToActor(First, 1, 1));
	EXPECT_TRUE(N->IsManeuvering());
	EXPECT_TRUE(S.Mind->IsManeuvering()) << "the mind asks its controller";
	// The first manoeuvre got on with its route.
	N->NavigationFlags |= ANavigationController::bRoutePlanned | ANavigationController::bJumpPending;
	// The same point goes into both lists because they are treated differently: the new request
	// empties the blocked points but keeps the one-shot ones.
	N->BlockedPoints.AddItem(World.Point("PathNodeB3"));
	N->OneShotBlockedPoints.AddItem(World.Point("PathNodeB3"));
	N->IgnoredObstacle = S.Pawn;
	N->StuckTime = 1.5f;
	N->InitialRouteDistance = 300.f;
	S.Pawn->Anchor = First;
	S.Mind->RouteTarget = First;

	// The weight 0.4 differs from the class default of 0.7, so the later check proves that the
	// argument was stored and not merely left at its default.
	ASSERT_TRUE(N->ManeuverToActorWithCover(Second, FVector(100.f, 200.f, 50.f), 0, 0.4f));
	EXPECT_EQ(N->Goal, Second);
	EXPECT_EQ(N->BlockedPoints.Num, 0);
	EXPECT_EQ(N->OneShotBlockedPoints.Num, 1) << "one-shot points wait for the next plan";
	// The mask test passes only if all three flags are clear.
	EXPECT_FALSE(N->NavigationFlags & (ANavigationController::bRoutePlanned | ANavigationController::bJumpPending | ANavigationController::bStayInUnitArea));
	EXPECT_TRUE(N->NavigationFlags & ANavigationController::bManeuverHint) << "only the plain request sets the hint";
	EXPECT_EQ(N->IgnoredObstacle, nullptr);
	EXPECT_EQ(N->StuckTime, 1.5f) << "the timers keep their values";
	EXPECT_EQ(N->InitialRouteDistance, 0.f);
	EXPECT_EQ(S.Pawn->Anchor, nullptr);
	EXPECT_EQ(S.Mind->RouteTarget, nullptr);
	EXPECT_TRUE(S.Pawn->CoverFlags & AjexPawn::bCoverManeuver);
	EXPECT_EQ(N->NumThreats, 1);
	EXPECT_EQ(N->ThreatLocations[0], FVector(100.f, 200.f, 50.f));
	EXPECT_FLOAT_EQ(N->ExposureWeight, 0.4f);
	// Neither counter goes below zero, so a sum of 0 means that neither event was raised.
	EXPECT_EQ(IntOf(N, "Completed") + IntOf(N, "Failed"), 0) << "the first manoeuvre ends without an event";

	// A null goal is a valid request. Being plain with zero arguments, it also has to take back
	// the cover flag and the hint that the two earlier requests left set.
	ASSERT_TRUE(N->ManeuverToActor(nullptr, 0, 0));
	EXPECT_EQ(N->Goal, nullptr) << "no goal: GoalLocation";
	EXPECT_FALSE(S.Pawn->CoverFlags & AjexPawn::bCoverManeuver);
	EXPECT_FALSE(N->NavigationFlags & ANavigationController::bManeuverHint);
}

// Runs each row through both kinds of request, since both must apply the same refusal rules. A
// refused request has to leave the goal and the threat count as they were.
TEST_F(NavigationRequests, ClaimsOutOfActionAndTheDyingStateRefuseAManeuverAndChangeNothing)
{
	FSoldier S = Soldier("NavClaimSoldier", FVector(760.f, 250.f, 46.f));
	FSoldier Other = Soldier("NavClaimOther", FVector(860.f, 250.f, 46.f));
	ASSERT_TRUE(S.Navigation && Other.Pawn);
	ANavigationController* N = S.Navigation;
	ANavigationPoint* Point = World.Point("CornerB0");
	AActor* Crate = World.Find("K98Pickup0");
	ASSERT_TRUE(Point && Crate);
	// The claim is always written to the navigation point, even in the row whose goal is the
	// crate; there it shows that another actor's claim does not hinder the request.
	const struct
	{
		const char* Case;
		UObject* Claimer;
		AActor* Goal;
		bool bOutOfAction;
		bool bDying;
		bool bStarts;
	} Cases[] = {
		{"unclaimed point", nullptr, Point, false, false, true},
		{"claimed by the own pawn", S.Pawn, Point, false, false, true},
		{"claimed by another pawn", Other.Pawn, Point, false, false, false},
		{"an actor that is no navigation point", Other.Pawn, Crate, false, false, true},
		{"the pawn out of action", nullptr, Point, true, false, false},
		{"waiting for destruction", nullptr, Point, false, true, false},
	};
	const FName Dying("WaitingForDestruction", FNAME_Add);
	for (const auto& Case : Cases)
	{
		for (bool bCover : {false, true})
		{
			SCOPED_TRACE(std::string(Case.Case) + (bCover ? ", with cover" : ", plain"));
			// Controller state is cleared before each request, as a manoeuvre started by the
			// previous row would otherwise make a refusal look like a start.
			N->NavigationFlags = 0;
			N->Goal = nullptr;
			N->NumThreats = 0;
			Point->ClaimedBy = Case.Claimer;
			// The flag is set or cleared explicitly, so the out of action row does not spill over
			// into the row after it.
			S.Pawn->PawnMoveFlags = Case.bOutOfAction ? S.Pawn->PawnMoveFlags | APawn::bOutOfAction : S.Pawn->PawnMoveFlags & ~APawn::bOutOfAction;
			// An empty name takes the controller out of the dying state for the other rows.
			N->GotoState(Case.bDying ? Dying : FName());
			const UBOOL Started = bCover ? N->ManeuverToActorWithCover(Case.Goal, FVector(0.f, 0.f, 0.f), 0, 0.7f) : N->ManeuverToActor(Case.Goal, 0, 0);
			EXPECT_EQ(Started != 0, Case.bStarts);
			EXPECT_EQ(N->IsManeuvering() != 0, Case.bStarts);
			EXPECT_EQ(N->Goal, Case.bStarts ? Case.Goal : nullptr);
			// A request with cover that starts records its one threat location; a plain or refused
			// one leaves the 0 set above.
			EXPECT_EQ(N->NumThreats, Case.bStarts && bCover ? 1 : 0);
			EXPECT_EQ(Point->ClaimedBy, Case.Claimer) << "a request claims nothing";
		}
	}
	Point->ClaimedBy = nullptr;
	S.Pawn->PawnMoveFlags &= ~APawn::bOutOfAction;
	N->GotoState(FName());
}

// Ends three manoeuvres on one controller: by failure, by success and by destruction. The event
// counters run on through all three, so each later check also shows that no earlier event was
// repeated.
TEST_F(NavigationRequests, EndAndDestroyReleaseTheReservedPointsAndOnlyTheEndTellsAnyone)
{
	FSoldier S = Soldier("NavEndSoldier", FVector(760.f, 250.f, 46.f));
	ASSERT_NE(S.Navigation, nullptr);
	ANavigationController* N = S.Navigation;
	ANavigationPoint* Goal = World.Point("CornerB1");
	ANavigationPoint* Reserved[] = {World.Point("PathNodeB2"), World.Point("PathNodeB3")};
	// Sets up a reservation by hand in both places that record it, the point's blocked flag and
	// the controller's list.
	auto Reserve = [&] {
		for (ANavigationPoint* P : Reserved)
		{
			P->NavFlags |= ANavigationPoint::bBlocked;
			N->ReservedPoints.AddItem(P);
		}
	};
	// Both records must be undone: a flag left on would keep the point blocked after the list had
	// forgotten it.
	auto Released = [&] { return !(Reserved[0]->NavFlags & ANavigationPoint::bBlocked) && !(Reserved[1]->NavFlags & ANavigationPoint::bBlocked) && N->ReservedPoints.Num == 0; };

	// A failure and a success: each releases the points and tells the
	// controller once.
	ASSERT_TRUE(N->ManeuverToActor(Goal, 0, 0));
	Reserve();
	// Starts from 0 so that the 1 expected after the finish can only have been written by it.
	S.Pawn->ManeuverEndValue = 0.f;
	S.Pawn->Velocity = FVector(100.f, 0.f, 0.f);
	N->FinishManeuver(0, 1);
	EXPECT_TRUE(Released());
	EXPECT_EQ(IntOf(N, "Failed"), 1);
	EXPECT_EQ(S.Pawn->ManeuverEndValue, 1.f);
	EXPECT_EQ(S.Pawn->Velocity, FVector(100.f, 0.f, 0.f)) << "a failed arrival keeps the velocity";
	EXPECT_FALSE(N->IsManeuvering());
	// The failed finish ended the manoeuvre, so the success case needs a new request and new
	// reservations.
	ASSERT_TRUE(N->ManeuverToActor(Goal, 0, 0));
	Reserve();
	N->FacingPolicy = 1;
	// A yaw of 16384 is a quarter of the 65536 units in a full turn, which points along +Y. The
	// focal point 200 units ahead therefore keeps the pawn's X and adds 200 to its Y.
	S.Pawn->Rotation = FRotator(0, 16384, 0);
	N->FinishManeuver(1);
	EXPECT_TRUE(Released());
	EXPECT_EQ(IntOf(N, "Completed"), 1);
	EXPECT_EQ(S.Pawn->Velocity, FVector(0.f, 0.f, 0.f));
	EXPECT_NEAR(S.Mind->FocalPoint.X, S.Pawn->Location.X, 0.01f) << "facing ahead: 200 along the pawn's yaw";
	EXPECT_NEAR(S.Mind->FocalPoint.Y, S.Pawn->Location.Y + 200.f, 0.01f);

	// Destroyed during a manoeuvre to a point its pawn holds.
	ASSERT_TRUE(N->ManeuverToActor(Goal, 0, 0));
	Goal->ClaimedBy = S.Pawn;
	Reserve();
	// Both searches are marked as pending too, so that destruction has more than the manoeuvre
	// itself to cancel.
	N->NavigationFlags |= ANavigationController::bSeekCover | ANavigationController::bSeekVantage;
	N->Destroy();
	EXPECT_TRUE(Released());
	EXPECT_EQ(Goal->ClaimedBy, nullptr);
	EXPECT_FALSE(N->NavigationFlags & (ANavigationController::bManeuvering | ANavigationController::bSeekCover | ANavigationController::bSeekVantage));
	EXPECT_EQ(IntOf(N, "Completed"), 1);
	EXPECT_EQ(IntOf(N, "Failed"), 1) << "no event for a destroyed controller";
	// The test's teardown destroys it through the level.
	N->NavigationFlags = 0;
}

// The low four bits of the interlaced tick hold the divider and the high four the phase. The
// controller takes the pawn's phase modulo its own divider: phase 3 with divider 2 gives 1, phase
// 2 gives 0. Dividers 0 and 1 leave the phase bits at zero.
TEST_F(NavigationRequests, TheControllerTicksInPhaseWithItsPawn)
{
	FSoldier S = Soldier("NavPhaseSoldier", FVector(760.f, 250.f, 46.f));
	ASSERT_NE(S.Navigation, nullptr);
	ANavigationController* N = S.Navigation;
	const struct
	{
		const char* Case;
		BYTE PawnTick, OwnDivider;
		BYTE Expected;
	} Cases[] = {
		{"the pawn's divider 4, phase 3; its own 2", (BYTE)(4 | (3 << 4)), 2, (BYTE)(2 | (1 << 4))},
		{"the pawn's divider 4, phase 2; its own 2", (BYTE)(4 | (2 << 4)), 2, (BYTE)(2 | (0 << 4))},
		{"its own divider 1 keeps no phase", (BYTE)(4 | (3 << 4)), 1, 1},
		{"its own divider 0 neither", (BYTE)(4 | (3 << 4)), 0, 0},
	};
	for (const auto& Case : Cases)
	{
		S.Pawn->InterlacedTick = Case.PawnTick;
		// Marking the pawn's phase as set makes the controller use the planted one, while clearing
		// its own mark below makes it work out its phase anew for each row.
		S.Pawn->InterlacedTickFlags |= AActor::bInterlacedPhaseSet;
		N->InterlacedTick = Case.OwnDivider;
		N->InterlacedTickFlags &= ~AActor::bInterlacedPhaseSet;
		N->ConfigureInterlacedTick();
		EXPECT_EQ(N->InterlacedTick, Case.Expected) << Case.Case;
	}
	// A pawn not configured yet is configured first.
	S.Pawn->InterlacedTick = 4;
	S.Pawn->InterlacedTickFlags &= ~AActor::bInterlacedPhaseSet;
	N->InterlacedTick = 2;
	N->ConfigureInterlacedTick();
	EXPECT_TRUE(S.Pawn->InterlacedTickFlags & AActor::bInterlacedPhaseSet);
	// The pawn picks its own phase here, so the check compares the relation between the two phases
	// and not a fixed number.
	EXPECT_EQ(N->InterlacedTick >> 4, (S.Pawn->InterlacedTick >> 4) % 2);
	EXPECT_TRUE(N->IsInfantryOrMind());
}

// Uses the pending cover search as a probe: a tick that gets as far as searching clears the flag.
// The return value tells the cases apart, 0 when the controller or its pawn is gone and 1 when the
// pawn is merely out of action.
TEST_F(NavigationRequests, ATickWithoutItsSoldierDoesNothing)
{
	FSoldier S = Soldier("NavTickSoldier", FVector(760.f, 250.f, 46.f));
	ASSERT_NE(S.Navigation, nullptr);
	ANavigationController* N = S.Navigation;
	N->NavigationFlags |= ANavigationController::bSeekCover;
	N->Controller = nullptr;
	EXPECT_EQ(N->Tick(0, 0.1f), 0);
	N->Controller = S.Mind;
	S.Pawn->PawnMoveFlags |= APawn::bOutOfAction;
	EXPECT_EQ(N->Tick(0, 0.1f), 1);
	EXPECT_TRUE(N->NavigationFlags & ANavigationController::bSeekCover) << "out of action: no search";
	S.Pawn->PawnMoveFlags &= ~APawn::bOutOfAction;
	// The soldier's controller lost its pawn: the navigation forgets it.
	S.Mind->Pawn = nullptr;
	EXPECT_EQ(N->Tick(0, 0.1f), 0);
	EXPECT_EQ(N->Pawn, nullptr);
	EXPECT_TRUE(N->NavigationFlags & ANavigationController::bSeekCover);
	// Gives the mind its pawn back before teardown, and drops the pending search with the flags.
	S.Mind->Pawn = S.Pawn;
	N->NavigationFlags = 0;
}

// A soldier is on his way while his controller manoeuvres or a script
// walks him; no soldier and a dead one never are, whatever flags the dead
// one was left with (the unit wait and the state line count on it).
TEST_F(NavigationRequests, OnlyALivingSoldierIsOnHisWay)
{
	EXPECT_FALSE(IsSoldierOnHisWay(nullptr));
	FSoldier S = Soldier("NavWaySoldier", FVector(760.f, 250.f, 46.f));
	ASSERT_NE(S.Navigation, nullptr);
	const INT Health = S.Pawn->Health;
	// The last two rows set a movement flag together with a health of 0 and of -5, so health has
	// to overrule the flags and values below zero count as dead.
	struct FCase
	{
		bool bManeuvering, bScripted;
		INT Health;
		bool bOnHisWay;
	} const Cases[] = {
		{false, false, 100, false},
		{true, false, 100, true},
		{false, true, 100, true},
		{true, true, 0, false},
		{false, true, -5, false},
	};
	for (const FCase& C : Cases)
	{
		S.Navigation->NavigationFlags = C.bManeuvering ? ANavigationController::bManeuvering : 0;
		S.Pawn->PawnMoveFlags = C.bScripted ? (S.Pawn->PawnMoveFlags | APawn::bScriptedPath) : (S.Pawn->PawnMoveFlags & ~APawn::bScriptedPath);
		S.Pawn->Health = C.Health;
		EXPECT_EQ(IsSoldierOnHisWay(S.Pawn), C.bOnHisWay) << C.bManeuvering << C.bScripted << " health " << C.Health;
	}
	// Puts back the flags and the saved health, since the rows end with the pawn at -5.
	S.Navigation->NavigationFlags = 0;
	S.Pawn->PawnMoveFlags &= ~APawn::bScriptedPath;
	S.Pawn->Health = Health;
}

// Reads the class default object, so no soldier is spawned and the values are those a new
// controller starts with.
TEST_F(NavigationRequests, TheSampleScriptTunesTheController)
{
	const auto* Defaults = (const ANavigationController*)ANavigationController::GetClassObject()->GetDefaultObject();
	EXPECT_EQ(Defaults->MaxPlainRouteDistance, 1500.f);
	EXPECT_EQ(Defaults->CoverSearchRadius, 1200.f);
	// The vantage radius is kept squared: 1500 * 1500 = 2250000.
	EXPECT_EQ(Defaults->VantageSearchRadiusSq, 2250000.f);
	// Postures index the cover bytes, 0 for prone, 1 for crouched and 2 for standing, so the
	// default lowest posture is crouched.
	EXPECT_EQ(Defaults->LowestCoverPosture, 1);
	EXPECT_FLOAT_EQ(Defaults->ExposureWeight, 0.7f);
	EXPECT_EQ(Defaults->NavigationFlags, 0u);
}
