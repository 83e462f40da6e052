// The controller's latent moves in a room: MoveTo and MoveToward walk the
// pawn to its target and end, the move timer gives up on a blocked move,
// a goal that goes away ends the move, and MoveToward's set-up (timer,
// tolerance, the route edge and the side-step along it).
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/ReachEdges.h"
#include "core/script/ScriptTokens.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/pawn/PawnMoveRoom.h"

#include <cmath>

namespace
{
	FLOAT Across(const FVector& A, const FVector& B) { return std::sqrt((A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y)); }

	// A light record placed at Location, with its outgoing edges.
	UNavigationPointLite* PlaceRecord(UPackage* Map, const TCHAR* Name, const FVector& Location)
	{
		auto* Record = (UNavigationPointLite*)UObject::ConstructObject(UPathNodeLite::GetClassObject(), Map, FName(Name), 0);
		Record->LiteFlags |= UActorLite::bLiteRecord;
		Record->Location = Location;
		Record->CollisionRadius = 40.f;
		Record->CollisionHeight = 40.f;
		return Record;
	}

	UReachSpec* LinkOfRadius(UPackage* Map, UActorLite* From, UActorLite* To, INT Radius)
	{
		auto* Edge = (UReachSpec*)UObject::ConstructObject(UReachSpec::GetClassObject(), Map, NAME_None, 0);
		Edge->Start = From;
		Edge->End = To;
		Edge->CollisionRadius = Radius;
		Edge->CollisionHeight = 100;
		Edge->ReachFlags = APawn::REACH_Walk;
		From->Paths.AddItem(Edge);
		return Edge;
	}
}

using ControllerMove = PawnMoveRoom;

// 300 units at ground speed 300 with acceleration 1000: 0.3 s to reach
// full speed, then about 0.85 s, arriving within the pawn's radius.
TEST_F(ControllerMove, MoveToWalksThePawnThereAndEnds)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	AAIController* C = Drive(P);
	const FVector Target(400.f, 256.f, P->Location.Z);
	MoveTo(C, Target);
	EXPECT_EQ(LatentAction(C), AController::LATENT_MoveTo);
	EXPECT_FLOAT_EQ(C->MoveTimeLeft, 2.f * 300.f / (0.6f * 300.f) + 0.5f);
	EXPECT_EQ(C->FocalPoint, Target) << "without a view focus the pawn faces the destination";
	EXPECT_GT(P->Acceleration.X, 0.f) << "the first step is taken by the native";
	const INT Ticks = RunMove(C, 200);
	EXPECT_GE(Ticks, 30);
	EXPECT_LE(Ticks, 40);
	EXPECT_LE(Across(P->Location, Target), PawnWalkRoom::Radius);
	EXPECT_EQ(P->Acceleration, FVector(0.f, 0.f, 0.f));
}

TEST_F(ControllerMove, MoveTowardANavigationPointArrivesAndAnchorsThere)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	AAIController* C = Drive(P);
	ANavigationPoint* Point = PlacePoint("Point", 400.f, 256.f);
	MoveToward(C, Point);
	EXPECT_EQ(LatentAction(C), AController::LATENT_MoveToward);
	EXPECT_EQ(C->MoveGoal, Point);
	EXPECT_EQ(C->Focus, Point) << "the view focus defaults to the target";
	// The point's radius (40) counts as arrived.
	const INT Ticks = RunMove(C, 200);
	EXPECT_GE(Ticks, 28);
	EXPECT_LE(Ticks, 40);
	EXPECT_LE(Across(P->Location, Point->Location), 40.f);
	EXPECT_EQ(P->Anchor, Point);
	EXPECT_EQ(P->LastAnchor, Point);
}

// The destination lies beyond the room's wall (x 512): the pawn walks into
// the wall and the move ends once its timer (2 x 300 / 180 + 0.5 s) runs
// out, the physics running it down each tick.
TEST_F(ControllerMove, TheTimerGivesUpABlockedMove)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 300.f, 256.f);
	AAIController* C = Drive(P);
	MoveTo(C, FVector(600.f, 256.f, P->Location.Z));
	const FLOAT Seconds = C->MoveTimeLeft;
	const INT Ticks = RunMove(C, 400);
	EXPECT_NEAR(Ticks, Seconds / PawnWalkRoom::Frame, 2.f);
	EXPECT_LT(P->Location.X, 512.f);
	EXPECT_EQ(LatentAction(C), 0);
}

TEST_F(ControllerMove, AGoalThatGoesAwayEndsTheMove)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	AAIController* C = Drive(P);
	APhysicsProbe* Goal = Place("Goal", FVector(450.f, 256.f, 20.f), 0);
	MoveToward(C, Goal);
	for (INT i = 0; i < 5; ++i)
		Tick(C);
	ASSERT_EQ(LatentAction(C), AController::LATENT_MoveToward);
	Level->DestroyActor(Goal, 0);
	Level->CleanupDestroyed(1);
	EXPECT_EQ(C->MoveGoal, nullptr);
	Tick(C);
	EXPECT_EQ(LatentAction(C), 0);
}

// A falling pawn keeps its move whatever the timer says; once it walks
// again the spent timer ends the move at the next poll. While a move is
// being prepared the poll neither steers nor ends it, unless the timer
// has run out.
TEST_F(ControllerMove, TheTimerWaitsForALandingAndEndsAPreparedMove)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	AAIController* C = Drive(P);
	ANavigationPoint* Point = PlacePoint("Point", 400.f, 256.f);
	MoveToward(C, Point);
	C->MoveTimeLeft = -0.1f;
	P->Physics = PM_Falling;
	FLOAT Step = Frame;
	AController::MoveTowardPoll(C, *C->StateFrame, &Step);
	EXPECT_EQ(LatentAction(C), AController::LATENT_MoveToward);
	P->Physics = PM_Walking;
	AController::MoveTowardPoll(C, *C->StateFrame, &Step);
	EXPECT_EQ(LatentAction(C), 0);

	MoveToward(C, Point);
	C->ControllerFlags |= AController::bMovePrepared;
	C->MoveTimeLeft = 1.f;
	P->Acceleration = FVector(0.f, 0.f, 0.f);
	AController::MoveTowardPoll(C, *C->StateFrame, &Step);
	EXPECT_EQ(LatentAction(C), AController::LATENT_MoveToward);
	EXPECT_EQ(P->Acceleration, FVector(0.f, 0.f, 0.f)) << "no steering while prepared";
	C->MoveTimeLeft = -0.1f;
	AController::MoveTowardPoll(C, *C->StateFrame, &Step);
	EXPECT_EQ(LatentAction(C), 0);
}

// Standing over a goal 200 below: a floor in between (a world-geometry
// slab: line checks without extent see only such actors) ends the move;
// with nothing between the timer runs down by the smoothed step.
TEST_F(ControllerMove, AFloorBetweenThePawnAndAGoalBelowEndsTheMove)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 256.f, 256.f);
	AAIController* C = Drive(P);
	APhysicsProbe* Goal = Place("Goal", P->Location - FVector(0.f, 0.f, 200.f), 0, 10.f, 10.f);
	MoveToward(C, Goal);
	C->MoveTimeLeft = 5.f;
	P->SmoothedDeltaTime = 0.05f;
	FLOAT Step = Frame;
	AController::MoveTowardPoll(C, *C->StateFrame, &Step);
	EXPECT_EQ(LatentAction(C), AController::LATENT_MoveToward);
	EXPECT_FLOAT_EQ(C->MoveTimeLeft, 4.95f);
	Place("Slab", P->Location - FVector(0.f, 0.f, 100.f), ProbeBlocking, 60.f, 5.f)->ActorFlags2 |= AActor::bWorldGeometry;
	AController::MoveTowardPoll(C, *C->StateFrame, &Step);
	EXPECT_EQ(LatentAction(C), 0);
}

TEST_F(ControllerMove, MoveTowardSetsItsTimerAndTolerance)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	AAIController* C = Drive(P);
	// A pawn goal is looked at again every 1.2 s, however far.
	APhysicsTestPawn* Other = PlaceWalker("Other", 450.f, 256.f);
	Other->Controller = nullptr;
	MoveToward(C, Other);
	EXPECT_FLOAT_EQ(C->MoveTimeLeft, 1.2f);

	ANavigationPoint* Point = PlacePoint("Point", 400.f, 256.f);
	constexpr DWORD NoStrafeApproach = 1u << 9, NoSideStepApproach = 1u << 11;
	const struct
	{
		const char* What;
		bool bRouteTarget;
		DWORD NavFlags;
		FLOAT GoalOffset;
		FLOAT Min, Max;
	} Cases[] = {
		{"route target", true, 0, 0.f, 0.f, 0.f},
		{"goal offset", true, 0, 0.5f, 0.5f, 0.5f},
		{"slack: 0.7 to 1 of the slack beyond the radius", false, 0, 0.f, 0.7f * 80.f, 80.f},
		{"no strafe approach", false, NoStrafeApproach, 0.f, 0.f, 0.f},
		{"no side-step approach", false, NoSideStepApproach, 0.f, 0.f, 0.f},
		{"no side-step approach, goal offset", false, NoSideStepApproach, 0.5f, 0.5f, 0.5f},
	};
	for (const auto& Case : Cases)
	{
		C->RouteTarget = Case.bRouteTarget ? Point : nullptr;
		Point->NavFlags = Case.NavFlags;
		P->GoalSlackRadius = 100.f;
		MoveToward(C, Point, Case.GoalOffset);
		EXPECT_GE(P->DestinationTolerance, Case.Min) << Case.What;
		EXPECT_LE(P->DestinationTolerance, Case.Max) << Case.What;
		EXPECT_EQ(P->GoalSlackRadius, 0.f) << Case.What;
		EXPECT_NEAR(C->MoveTimeLeft, 2.f * 300.f / 180.f + 0.5f, 1e-3f) << Case.What;
	}
}

// From a valid light-record anchor along an edge 200 wide: the edge, its
// ends and direction, the next edge of the route, and the side-step set
// up across it (room min(180, 80) = 80, times 0.5 to 1.5, times 1 - d^4
// for the pawn's heading d along the edge, put off for 0.8 s while it
// heads back against it).
TEST_F(ControllerMove, MoveTowardAlongARouteEdgeSetsUpTheSideStep)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	AAIController* C = Drive(P);
	UNavigationPointLite* From = PlaceRecord(Map, "From", P->Location);
	UNavigationPointLite* To = PlaceRecord(Map, "To", FVector(400.f, 256.f, P->Location.Z));
	UNavigationPointLite* After = PlaceRecord(Map, "After", FVector(400.f, 400.f, P->Location.Z));
	UReachSpec* Edge = LinkOfRadius(Map, From, To, 200);
	UReachSpec* Next = LinkOfRadius(Map, To, After, 200);
	P->Anchor = (AActor*)From;
	P->bAnchorValid = 1;
	C->RouteTarget = (AActor*)After;
	C->RoutePath[0] = (AActor*)To;
	C->RoutePath[1] = (AActor*)After;
	const struct
	{
		const char* What;
		FVector Velocity;
		FLOAT MinDistance, MaxDistance, Timer;
	} Cases[] = {
		{"heading along", FVector(100.f, 0.f, 0.f), 0.f, 0.f, 0.f},
		{"heading across", FVector(0.f, 100.f, 0.f), 40.f, 120.f, 0.f},
		{"heading back", FVector(-100.f, 0.f, 0.f), 40.f, 120.f, 0.8f},
	};
	for (const auto& Case : Cases)
	{
		P->Velocity = Case.Velocity;
		MoveToward(C, (AActor*)To);
		EXPECT_EQ(C->CurrentPathSpec, Edge) << Case.What;
		EXPECT_EQ(C->NextPathSpec, Next) << Case.What;
		EXPECT_EQ(C->CurrentPathStart, From) << Case.What;
		EXPECT_EQ(C->CurrentPathEnd, To) << Case.What;
		EXPECT_EQ(C->CurrentPathDir, FVector(1.f, 0.f, 0.f)) << Case.What;
		EXPECT_GE(P->SideStepDistance, Case.MinDistance) << Case.What;
		EXPECT_LE(P->SideStepDistance, Case.MaxDistance) << Case.What;
		EXPECT_FLOAT_EQ(P->SideStepTimer, Case.Timer) << Case.What;
	}
	// A plain MoveTo clears the route edge again.
	MoveTo(C, FVector(200.f, 256.f, P->Location.Z));
	EXPECT_EQ(C->CurrentPathSpec, nullptr);
	EXPECT_EQ(C->CurrentPathEnd, nullptr);
	EXPECT_EQ(C->NextPathSpec, nullptr);
	EXPECT_FLOAT_EQ(P->SideStepTimer, APawn::SideStepIdle);
}

// Strafing is granted in standalone play only to a pawn drawn within the
// last 5 seconds, or with bAlwaysStrafe.
TEST_F(ControllerMove, StrafingNeedsARecentDrawingInStandalonePlay)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	AAIController* C = Drive(P);
	ANavigationPoint* Point = PlacePoint("Point", 400.f, 256.f);
	Info->TimeSeconds = 100.f;
	const auto MoveStrafing = [&] {
		FScriptAssembler Code;
		Code.Native(NATIVE_TestMoveToward).ObjectConst(Point).Byte(EX_Nothing).Byte(EX_Nothing).IntConst(1).Byte(EX_Nothing).EndParms();
		RunScriptStatements(C, Map, Code);
		return (C->ControllerFlags & AController::bStrafeMove) != 0;
	};
	P->LastRenderedTime = 95.f;
	EXPECT_FALSE(MoveStrafing());
	P->LastRenderedTime = 95.5f;
	EXPECT_TRUE(MoveStrafing());
	P->LastRenderedTime = 0.f;
	C->ControllerFlags |= AController::bAlwaysStrafe;
	EXPECT_TRUE(MoveStrafing());
}

TEST_F(ControllerMove, ShouldJumpToGoal)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	AAIController* C = Drive(P);
	EXPECT_EQ(C->ShouldJumpToGoal(), 1) << "a walker that cannot jump obstacles";
	P->PawnFlags1 |= APawn::bCanFly;
	EXPECT_EQ(C->ShouldJumpToGoal(), 0) << "a flyer";
	P->PawnFlags1 &= ~APawn::bCanFly;
	// Moving toward a goal near by on level ground: no jump is needed
	// (the fall velocity asks less than JumpZ up).
	P->PawnFlags1 |= APawn::bCanJumpObstacles;
	P->JumpZ = 420.f;
	ANavigationPoint* Point = PlacePoint("Point", 200.f, 256.f);
	MoveToward(C, Point);
	EXPECT_EQ(C->ShouldJumpToGoal(), 0);
}

// The doorway map: a walker sent with MoveToward from point to point (room
// A, the doorway, room B) passes the doorway and arrives in about the time
// its ground speed gives for the 700 units; with the doorway blocked the
// move toward room B gives up on its timer, still in room A.
struct ControllerMoveDoorway : public PawnMoveRoom
{
	std::vector<FBspRoom> Rooms() const override { return DoorwayRooms(); }
};

TEST_F(ControllerMoveDoorway, MoveTowardAlongPointsPassesTheDoorway)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	AAIController* C = Drive(P);
	ANavigationPoint* Route[] = {PlacePoint("InA", 300.f, 256.f), PlacePoint("Door", 544.f, 256.f), PlacePoint("InB", 800.f, 256.f)};
	INT Ticks = 0;
	for (ANavigationPoint* Point : Route)
	{
		MoveToward(C, Point);
		Ticks += RunMove(C, 300);
		EXPECT_EQ(P->Anchor, Point) << Point->GetName();
	}
	// 700 units at 300 a second less the last point's radius, after 0.3 s
	// of speeding up: about 2.3 s.
	EXPECT_GE(Ticks, 2.0f / PawnWalkRoom::Frame);
	EXPECT_LE(Ticks, 2.6f / PawnWalkRoom::Frame);
	EXPECT_GT(P->Location.X, DoorMaxX);
}

TEST_F(ControllerMoveDoorway, ABlockedDoorwayStopsTheMoveOnItsTimer)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 300.f, 256.f);
	AAIController* C = Drive(P);
	BlockDoorway();
	ANavigationPoint* InB = PlacePoint("InB", 800.f, 256.f);
	MoveToward(C, InB);
	const FLOAT Seconds = C->MoveTimeLeft;
	const INT Ticks = RunMove(C, 600);
	EXPECT_NEAR(Ticks, Seconds / PawnWalkRoom::Frame, 2.f);
	EXPECT_LT(P->Location.X, DoorMinX);
	EXPECT_NE(P->Anchor, InB);
}

// An edge that does not take the pawn as it is (too narrow, a reach it
// lacks, a landing too hard) has the controller prepare the move; a
// forced edge waives the landing speed.
TEST_F(ControllerMove, AnEdgeThatDoesNotTakeThePawnAsksForPreparation)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	AAIController* C = Drive(P);
	P->PawnFlags1 |= APawn::bCanWalk;
	P->MaxFallSpeed = 1000.f;
	UNavigationPointLite* From = PlaceRecord(Map, "From", P->Location);
	UNavigationPointLite* To = PlaceRecord(Map, "To", FVector(400.f, 256.f, P->Location.Z));
	UReachSpec* Edge = LinkOfRadius(Map, From, To, 200);
	P->Anchor = (AActor*)From;
	P->bAnchorValid = 1;
	const struct
	{
		const char* What;
		INT Radius, Flags, Landing;
		bool bForced;
		bool bPrepares;
	} Cases[] = {
		{"fits", 200, APawn::REACH_Walk, 0, false, false},
		{"two-way flag aside", 200, APawn::REACH_Walk | UReachSpec::R_TwoWay, 0, false, false},
		{"too narrow", 19, APawn::REACH_Walk, 0, false, true},
		{"needs flying", 200, APawn::REACH_Fly, 0, false, true},
		{"landing too hard", 200, APawn::REACH_Walk, 1001, false, true},
		{"landing too hard on a forced edge", 200, APawn::REACH_Walk, 1001, true, false},
	};
	const std::string Expected = std::string(C->GetName()) + " PrepareForMove";
	for (const auto& Case : Cases)
	{
		Edge->CollisionRadius = Case.Radius;
		Edge->ReachFlags = Case.Flags;
		Edge->LandingSpeed = Case.Landing;
		Edge->ReachSpecFlags = Case.bForced ? UReachSpec::bForcedSpec : 0;
		Heard.clear();
		MoveToward(C, (AActor*)To);
		EXPECT_EQ(Heard.size() == 1 && Heard[0] == Expected, Case.bPrepares) << Case.What;
		EXPECT_EQ(C->CurrentPathSpec, Edge) << Case.What;
	}
}
