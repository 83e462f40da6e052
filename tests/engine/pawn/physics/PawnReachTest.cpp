// Pawn reachability: the walk test over steps and ledges (with and
// without jumping), the fly and swim tests, the point test's range, the
// reached test's height tolerances (on a slope too), the jump and fall
// velocities, and that every test puts the pawn back.
#include "engine/actor/Volumes.h"
#include "engine/level/CollisionHash.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/ReachEdges.h"
#include "tests/engine/pawn/physics/PawnWalkRoom.h"

#include <cmath>
#include <string>


namespace
{
	// Room A (x 0 to 512, floor 0) and room B beyond it (x 512 to 1024)
	// with its floor at FloorB.
	std::vector<FBspRoom> ReachTwoFloors(FLOAT FloorB)
	{
		return {MakeBoxRoom(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, 256.f), 1),
			MakeBoxRoom(FVector(512.f, 0.f, FloorB), FVector(1024.f, 512.f, 256.f), 1)};
	}

	void TuneForReach(APawn* P, bool bCanJump)
	{
		P->PawnFlags1 |= APawn::bCanWalk;
		if (bCanJump)
			P->PawnFlags1 |= APawn::bCanJump;
		P->JumpZ = 420.f;
		P->MaxFallSpeed = 2000.f;
	}
}

// The walk test's moves are swept 2 units above the floor, so its
// 35-unit step up clears a step of 37; a step of 40 needs the jump-up
// step (61 up, along, 96 down).
struct ReachCase
{
	const char* Name;
	FLOAT FloorB;
	bool bCanJump;
	INT Flags;
};

struct PawnReachFloors : public PawnWalkRoom, public testing::WithParamInterface<ReachCase>
{
	std::vector<FBspRoom> Rooms() const override { return ReachTwoFloors(GetParam().FloorB); }
};

TEST_P(PawnReachFloors, WalkTestAnswersTheFlagsAndPutsThePawnBack)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 400.f, 256.f);
	TuneForReach(P, GetParam().bCanJump);
	P->Velocity = FVector(12.f, 3.f, 0.f);
	const FVector Start = P->Location;
	const FVector Target(700.f, 256.f, GetParam().FloorB + PawnWalkRoom::Height + 2.f);
	EXPECT_EQ(P->PointReachable(Target, 0), GetParam().Flags);
	EXPECT_EQ(P->Location, Start);
	EXPECT_EQ(P->Velocity, FVector(12.f, 3.f, 0.f));
	EXPECT_EQ(P->Physics, PM_Walking);
	EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level));
}

INSTANTIATE_TEST_SUITE_P(Floors, PawnReachFloors,
	testing::Values(ReachCase{"Step33", 33.f, false, APawn::REACH_Walk}, ReachCase{"Step40", 40.f, false, 0},
		ReachCase{"Step40Jumping", 40.f, true, APawn::REACH_Walk | APawn::REACH_Jump},
		ReachCase{"Level", 0.f, false, APawn::REACH_Walk}, ReachCase{"Ledge", -200.f, false, 0},
		ReachCase{"LedgeJumping", -200.f, true, APawn::REACH_Walk | APawn::REACH_Jump}),
	[](const testing::TestParamInfo<ReachCase>& Info) { return std::string(Info.param.Name); });

using PawnReach = PawnWalkRoom;

TEST_F(PawnReach, PointsBeyond1500HorizontallyAreNeverReachable)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 256.f, 256.f);
	TuneForReach(P, true);
	const FVector Start = P->Location;
	for (FLOAT Dz : {-500.f, 0.f, 500.f})
	{
		EXPECT_EQ(P->PointReachable(Start + FVector(1500.5f, 0.f, Dz), 1), 0) << Dz;
		EXPECT_EQ(P->PointReachable(Start + FVector(1060.f, 1061.f, Dz), 1), 0) << Dz;
	}
	EXPECT_EQ(P->Location, Start);
}

TEST_F(PawnReach, PointInsideTheRoomIsReachableAndOneBeyondItsWallIsNot)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 256.f, 256.f);
	TuneForReach(P, false);
	EXPECT_EQ(P->PointReachable(P->Location + FVector(100.f, 0.f, 0.f), 0), APawn::REACH_Walk);
	EXPECT_EQ(P->PointReachable(FVector(700.f, 256.f, P->Location.Z), 0), 0) << "beyond the room's wall: the walk is blocked";
}

TEST_F(PawnReach, ReachedDestinationHeightTolerancesWithoutGoal)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 256.f, 256.f);
	// Standing height H0 is the class default's; a crouched pawn (H 25)
	// reaches 2 x H0 - H above and H below.
	((APawn*)P->GetClass()->GetDefaultObject())->CollisionHeight = PawnWalkRoom::Height;
	const struct
	{
		FLOAT Height;
		FVector Offset;
		bool Reached;
	} Cases[] = {
		{40.f, FVector(20.f, 0.f, 0.f), true},
		{40.f, FVector(20.1f, 0.f, 0.f), false},
		{40.f, FVector(0.f, 0.f, 40.f), true},
		{40.f, FVector(0.f, 0.f, 40.1f), false},
		{40.f, FVector(0.f, 0.f, -40.f), true},
		{40.f, FVector(0.f, 0.f, -40.1f), false},
		{25.f, FVector(0.f, 0.f, 55.f), true},
		{25.f, FVector(0.f, 0.f, -25.f), true},
		{25.f, FVector(0.f, 0.f, -26.f), false},
	};
	for (const auto& C : Cases)
	{
		P->CollisionHeight = C.Height;
		EXPECT_EQ(P->ReachedDestination(C.Offset, nullptr) != 0, C.Reached) << C.Height << " " << C.Offset.X << " " << C.Offset.Z;
	}
	P->CollisionHeight = PawnWalkRoom::Height;
}

TEST_F(PawnReach, JumpVelocityStraightUpAndTowardTheTarget)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 256.f, 256.f);
	TuneForReach(P, true);
	EXPECT_EQ(P->SuggestJumpVelocity(P->Location + FVector(0.f, 0.f, 50.f), 300.f, 100.f), FVector(0.f, 0.f, 420.f));
	EXPECT_EQ(P->SuggestJumpVelocity(P->Location + FVector(0.f, 0.f, 50.f), 300.f, 500.f), FVector(0.f, 0.f, 500.f));
	// Level ground 300 away: needs 0.5 * 950 = 475 up, more than half a
	// jump, so a whole jump; the flight then caps the speed at GroundSpeed.
	const FVector V = P->SuggestJumpVelocity(P->Location + FVector(300.f, 0.f, 0.f), 300.f, 0.f);
	EXPECT_FLOAT_EQ(V.Z, 420.f);
	EXPECT_GT(V.X, 0.f);
	EXPECT_LE(V.X, 300.f);
	EXPECT_EQ(V.Y, 0.f);
}

// A tall room (1024 high): a falling goal counts by the floor under it,
// which must lie within 400. Line checks without extent skip the BSP
// model, so a slab 10 high flagged as world geometry stands for the floor
// under the goal.
struct PawnReachTall : public PawnWalkRoom
{
	std::vector<FBspRoom> Rooms() const override { return {MakeBoxRoom(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, 1024.f), 1)}; }
};

TEST_F(PawnReachTall, FallingGoalCountsOnlyWithAFloorWithin400BelowIt)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	TuneForReach(P, true);
	Place("Slab", FVector(300.f, 256.f, 5.f), ProbeBlocking, 60.f, 5.f)->ActorFlags2 |= AActor::bWorldGeometry;
	const FVector Start = P->Location;
	const struct
	{
		FLOAT GoalZ;
		INT Flags;
	} Cases[] = {{300.f, APawn::REACH_Walk}, {409.f, APawn::REACH_Walk}, {411.f, 0}, {700.f, 0}};
	for (const auto& C : Cases)
	{
		APhysicsProbe* Goal = Place("Goal", FVector(300.f, 256.f, C.GoalZ), 0, 10.f, 10.f);
		Goal->Physics = PM_Falling;
		EXPECT_EQ(P->ActorReachable(Goal, 1, 1), C.Flags) << C.GoalZ;
		EXPECT_EQ(P->Location, Start);
	}
}

TEST(PawnFallVelocity, SuggestsALaunchForTheGap)
{
	const FVector Start(0.f, 0.f, 0.f);
	// No distance across, or no speed: straight up at the larger speed.
	EXPECT_EQ(APawn::SuggestFallVelocity(nullptr, FVector(0.f, 0.f, 100.f), Start, 300.f, 100.f, 420.f, 600.f), FVector(0.f, 0.f, 420.f));
	EXPECT_EQ(APawn::SuggestFallVelocity(nullptr, FVector(100.f, 0.f, 0.f), Start, 0.f, 500.f, 420.f, 600.f), FVector(0.f, 0.f, 500.f));
	// Without gravity: straight across at the full speed.
	EXPECT_EQ(APawn::SuggestFallVelocity(nullptr, FVector(0.f, 200.f, 50.f), Start, 300.f, 0.f, 420.f, 600.f), FVector(0.f, 300.f, 0.f));
}

TEST_F(PawnReach, NavigationPointWhoseCoverFlanksTheApproachMustBeReachedClosely)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 256.f, 256.f);
	auto* Point = (ANavigationPoint*)UObject::ConstructObject(ANavigationPoint::GetClassObject(), Map, FName("Point"), 0);
	Point->CollisionRadius = 40.f;
	Point->CollisionHeight = 40.f;
	// The pawn lies 10 units west of the point (direction from the point
	// to the pawn: yaw 32768, sector 4), moving east toward it.
	const FVector Offset(10.f, 0.f, 0.f);
	const struct
	{
		const char* What;
		FVector Velocity;
		BYTE Cover;
		FLOAT Distance;
		bool Reached;
	} Cases[] = {
		{"no cover", FVector(100.f, 0.f, 0.f), 0, 10.f, true},
		{"cover in sector 3", FVector(100.f, 0.f, 0.f), 1 << 3, 10.f, false},
		{"cover in sector 5", FVector(100.f, 0.f, 0.f), 1 << 5, 10.f, false},
		{"cover in sector 3, close", FVector(100.f, 0.f, 0.f), 1 << 3, 4.f, true},
		{"cover in its own sector only", FVector(100.f, 0.f, 0.f), 1 << 4, 10.f, true},
		{"cover, moving away", FVector(-100.f, 0.f, 0.f), 1 << 3, 10.f, true},
	};
	for (const auto& C : Cases)
	{
		P->Velocity = C.Velocity;
		Point->CoverBits[1] = C.Cover;
		EXPECT_EQ(P->ReachedDestination(Offset * (C.Distance / 10.f), Point) != 0, C.Reached) << C.What;
	}
	// Sector 0 (the pawn east of the point) counts sector 7 as its
	// neighbour.
	P->Velocity = FVector(-100.f, 0.f, 0.f);
	Point->CoverBits[1] = 1 << 7;
	EXPECT_FALSE(P->ReachedDestination(FVector(-10.f, 0.f, 0.f), Point));
	Point->CoverBits[1] = 1 << 1;
	EXPECT_FALSE(P->ReachedDestination(FVector(-10.f, 0.f, 0.f), Point));
	Point->CoverBits[1] = 1 << 2;
	EXPECT_TRUE(P->ReachedDestination(FVector(-10.f, 0.f, 0.f), Point));
}

TEST_F(PawnReach, FromAValidAnchorTheRouteEdgeAnswers)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	TuneForReach(P, false);
	P->MaxFallSpeed = 1000.f;
	auto* From = (ANavigationPoint*)UObject::ConstructObject(ANavigationPoint::GetClassObject(), Map, FName("From"), 0);
	auto* To = (ANavigationPoint*)UObject::ConstructObject(ANavigationPoint::GetClassObject(), Map, FName("To"), 0);
	To->Location = P->Location + FVector(300.f, 0.f, 0.f);
	To->CollisionRadius = 40.f;
	To->CollisionHeight = 40.f;
	P->Anchor = From;
	P->bAnchorValid = 1;
	EXPECT_EQ(P->ActorReachable(To, 1, 0), 0) << "no edge";
	auto* Edge = (UReachSpec*)UObject::ConstructObject(UReachSpec::GetClassObject(), Map, FName("Edge"), 0);
	Edge->Start = From;
	Edge->End = To;
	From->Paths.AddItem(Edge);
	const struct
	{
		const char* What;
		INT Radius, Height, Flags, Landing;
		INT Reach;
	} Cases[] = {
		{"fits", 20, 40, 1, 1000, 1},
		{"too narrow", 19, 40, 1, 1000, 0},
		{"too low", 20, 39, 1, 1000, 0},
		{"needs flying", 20, 40, 2, 1000, 0},
		{"two-way flag ignored", 20, 40, 1 | UReachSpec::R_TwoWay, 1000, 1},
		{"landing too hard", 20, 40, 1, 1001, 0},
	};
	for (const auto& C : Cases)
	{
		Edge->CollisionRadius = C.Radius;
		Edge->CollisionHeight = C.Height;
		Edge->ReachFlags = C.Flags;
		Edge->LandingSpeed = C.Landing;
		EXPECT_EQ(P->ActorReachable(To, 1, 0), C.Reach) << C.What;
	}
	EXPECT_EQ(P->Anchor, From);
}

// Under weaker gravity than the default's, a drop far below the start
// leaves no flight time across: the whole jump at the full speed across
// (no division by a zero or negative time). On level ground the flight
// time of the launch speed is 0, so the speed across is the distance over
// the shortest flight (0.05 s), capped by the second maximum.
TEST_F(PawnReach, FallVelocityWithoutFlightTime)
{
	((APhysicsVolume*)APhysicsVolume::GetClassObject()->GetDefaultObject())->Gravity = FVector(0.f, 0.f, -950.f);
	APhysicsProbe* A = Place("Jumper", FVector(256.f, 256.f, 100.f), 0);
	A->PhysicsVolume->Gravity = FVector(0.f, 0.f, -100.f);
	const FVector Start = A->Location;
	// 100 across at 300: a third of a second; 1000 down at half of 100:
	// sqrt(20) seconds to fall.
	const FVector V = APawn::SuggestFallVelocity(A, Start + FVector(100.f, 0.f, -1000.f), Start, 300.f, 50.f, 420.f, 600.f);
	EXPECT_EQ(V, FVector(300.f, 0.f, 470.f));
	A->PhysicsVolume->Gravity = FVector(0.f, 0.f, -950.f);
	// Level ground 20 across with a base speed of 700 (more than the
	// 20 / (1/15) + 475 / 15 needed): 20 / 0.05 = 400, under 600.
	const FVector Level = APawn::SuggestFallVelocity(A, Start + FVector(20.f, 0.f, 0.f), Start, 300.f, 700.f, 420.f, 600.f);
	EXPECT_EQ(Level, FVector(400.f, 0.f, 700.f));
	for (const FVector& Dest : {Start + FVector(100.f, 50.f, -3000.f), Start + FVector(1.f, 0.f, 1000.f), Start + FVector(500.f, 0.f, 0.f)})
	{
		const FVector W = APawn::SuggestFallVelocity(A, Dest, Start, 300.f, 900.f, 420.f, 600.f);
		EXPECT_TRUE(std::isfinite(W.X) && std::isfinite(W.Y) && std::isfinite(W.Z)) << Dest.X << " " << Dest.Z;
	}
}

// The slope rule of the reached test: on a 30-degree ramp (floor normal Z
// about 0.87, tangent 0.577) a destination below the pawn counts within
// H0 + R x 0.577 (51.5); any destination within twice the tolerance
// counts below H0 + (W + 15 - R) x 0.577 for the navigation points'
// default radius W when W is above R (40: 60.2).
struct PawnReachRamp : public PawnWalkRoom
{
	std::vector<FBspRoom> Rooms() const override { return {MakeRampRoom(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, 800.f), 512.f * 0.57735f, 1)}; }
};

TEST_F(PawnReachRamp, OnASlopeTheHeightToleranceGrows)
{
	// The box's uphill edge rests on the ramp: its centre stands R x tan
	// above the floor below it.
	const FLOAT FloorZ = 256.f * 0.57735f + PawnWalkRoom::Radius * 0.57735f;
	APhysicsTestPawn* P = PlaceWalker("OnRamp", 256.f, 256.f, FloorZ, 2.f);
	((APawn*)P->GetClass()->GetDefaultObject())->CollisionHeight = PawnWalkRoom::Height;
	AActor* PointDefaults = (AActor*)ANavigationPoint::GetClassObject()->GetDefaultObject();
	const struct
	{
		FLOAT PointRadius;
		FLOAT Z;
		bool Reached;
	} Cases[] = {
		{10.f, -40.f, true},
		{10.f, -51.f, true},
		{10.f, -52.f, false},
		{10.f, 40.f, true},
		{10.f, 41.f, false},
		{40.f, -52.f, true},
		{40.f, 60.f, true},
		{40.f, 61.f, false},
	};
	for (const auto& C : Cases)
	{
		PointDefaults->CollisionRadius = C.PointRadius;
		EXPECT_EQ(P->ReachedDestination(FVector(0.f, 0.f, C.Z), nullptr) != 0, C.Reached) << C.PointRadius << " " << C.Z;
	}
}

// Flying: across the room in steps of up to 200 (flag 2); not through a
// wall; into water, a swimmer goes on swimming (flags 2 and 4).
TEST_F(PawnReachTall, FlyingReachesAcrossTheRoomButNotThroughAWall)
{
	APhysicsVolume* Water = PlaceWater(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, 200.f));
	(void)Water;
	APhysicsTestPawn* P = PlaceWalker("Flyer", 100.f, 256.f, 500.f);
	P->Physics = PM_Flying;
	P->PawnFlags1 |= APawn::bCanFly;
	const FVector Start = P->Location;
	EXPECT_EQ(P->PointReachable(FVector(400.f, 300.f, 700.f), 1), APawn::REACH_Fly);
	EXPECT_EQ(P->PointReachable(FVector(700.f, 256.f, 600.f), 1), 0) << "beyond the wall";
	EXPECT_EQ(P->PointReachable(FVector(400.f, 256.f, 100.f), 1), 0) << "into water without swimming";
	P->PawnFlags1 |= APawn::bCanSwim;
	EXPECT_EQ(P->PointReachable(FVector(400.f, 256.f, 100.f), 1), APawn::REACH_Fly | APawn::REACH_Swim);
	EXPECT_EQ(P->Location, Start);
	EXPECT_EQ(P->Physics, PM_Flying);
}

// Swimming: across the water (flag 4); out of it, a walker climbs out
// onto a point less than 125 above where it left the water (the answer
// is then exactly walking), not onto one higher.
TEST_F(PawnReachTall, SwimmingReachesWithinTheWaterAndClimbsOutOnlyALittle)
{
	PlaceWater(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, 200.f));
	APhysicsTestPawn* P = PlaceWalker("Swimmer", 100.f, 256.f, 50.f);
	P->Physics = PM_Swimming;
	P->PawnFlags1 |= APawn::bCanSwim | APawn::bCanWalk;
	const FVector Start = P->Location;
	ASSERT_TRUE(P->PhysicsVolume && (P->PhysicsVolume->PhysicsVolumeFlags & APhysicsVolume::bWaterVolume));
	EXPECT_EQ(P->PointReachable(FVector(400.f, 300.f, 100.f), 1), APawn::REACH_Swim);
	EXPECT_EQ(P->PointReachable(FVector(100.f, 256.f, 280.f), 1), APawn::REACH_Walk);
	EXPECT_EQ(P->PointReachable(FVector(100.f, 256.f, 340.f), 1), 0);
	EXPECT_EQ(P->Location, Start);
}

// A light record as the goal: a navigation point read through its record
// fields alone (it has no volume, physics or touching list). Reached at
// once, it becomes the anchor; from a valid light anchor its edge
// answers; otherwise the walk test decides, within 1060 units.
TEST_F(PawnReach, ALightRecordGoalIsANavigationPoint)
{
	APhysicsTestPawn* P = PlaceWalker("Walker", 100.f, 256.f);
	TuneForReach(P, false);
	const auto Record = [&](const TCHAR* Name, const FVector& Location) {
		auto* R = (UNavigationPointLite*)UObject::ConstructObject(UPathNodeLite::GetClassObject(), Map, FName(Name), 0);
		R->LiteFlags |= UActorLite::bLiteRecord;
		R->Location = Location;
		R->CollisionRadius = 40.f;
		R->CollisionHeight = 40.f;
		return R;
	};
	UNavigationPointLite* Here = Record("Here", P->Location + FVector(10.f, 0.f, 0.f));
	UNavigationPointLite* There = Record("There", P->Location + FVector(300.f, 0.f, 0.f));
	UNavigationPointLite* Far = Record("Far", P->Location + FVector(1100.f, 0.f, 0.f));
	EXPECT_EQ(P->ActorReachable((AActor*)Here, 1, 0), 1);
	EXPECT_EQ(P->Anchor, (AActor*)Here);
	EXPECT_EQ(P->ActorReachable((AActor*)There, 1, 0), APawn::REACH_Walk);
	EXPECT_EQ(P->ActorReachable((AActor*)Far, 1, 0), 0);

	P->bAnchorValid = 1;
	EXPECT_EQ(P->ActorReachable((AActor*)There, 1, 0), 0) << "no edge from the anchor";
	auto* Edge = (UReachSpec*)UObject::ConstructObject(UReachSpec::GetClassObject(), Map, FName("Edge"), 0);
	Edge->Start = Here;
	Edge->End = There;
	Edge->CollisionRadius = 20;
	Edge->CollisionHeight = 40;
	Edge->ReachFlags = APawn::REACH_Walk;
	Here->Paths.AddItem(Edge);
	EXPECT_EQ(P->ActorReachable((AActor*)There, 1, 0), 1);
	Edge->CollisionRadius = 19;
	EXPECT_EQ(P->ActorReachable((AActor*)There, 1, 0), 0) << "too narrow";
}
