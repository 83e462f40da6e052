// A driven vehicle under an AI controller: the steering and throttle it
// chooses, the stuck test, the driving step toward a goal (arrival, the
// rise over obstacles and heights, the cut across a route edge), the turn
// toward the focus, the move timer, the eye and the notices of replicated
// changes.
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/PawnKinds.h"
#include "engine/pawn/ReachEdges.h"
#include "tests/engine/pawn/PawnMoveRoom.h"

#include <cmath>
#include <string>
#include <vector>

// A vehicle of the room: a cylinder that records the events it hears
// ("SetWheelsScale" with its value).
class AVehicleTestCar : public AVehicle
{
	// Declares the car's class with AVehicle as its parent; IMPLEMENT_CLASS below is the matching
	// half, and SetUp derives the script class "Car" from it through GetClassObject.
	DECLARE_CLASS(AVehicleTestCar, AVehicle, UObject)
public:
	// What GetPrimitive answers, for the normal and the alternate query alike. It stays null until
	// PlaceCar hands over the room's Cylinder, so a car made in another way has no shape.
	UPrimitive* Shape = nullptr;
	// The list CallEvent writes to; null turns the recording off. PlaceCar points it at the
	// fixture's CarHeard, so several cars placed in one test share one list and their events are
	// not told apart.
	std::vector<std::string>* Heard = nullptr;
	AVehicleTestCar() {}
	UPrimitive* GetPrimitive(UBOOL bAlternate) override
	{
		(void)bAlternate;
		return Shape;
	}
	void CallEvent(UFunction* Function, void* Parms) override
	{
		if (Heard)
		{
			// The event is written down before the base class gets it, so the list shows what the
			// engine asked for, whatever the script then does. Parms is read as a FLOAT for
			// "SetWheelsScale" alone. std::to_string gives six decimals, so an expected line has
			// to be built with the same call to match.
			std::string Line = Function->GetName();
			if (Line == "SetWheelsScale")
				Line += " " + std::to_string(*(FLOAT*)Parms);
			Heard->push_back(Line);
		}
		AVehicle::CallEvent(Function, Parms);
	}
};

IMPLEMENT_CLASS(AVehicleTestCar, "EngineTest", "VehicleTestCar", 0)

namespace
{
	constexpr FLOAT VehicleNow = 100.f;
	// The Z a car's centre is put at: the cylinder's Height of 40 plus a gap of 2, which makes 42.
	constexpr FLOAT VehicleFloorZ = PawnWalkRoom::Height + 2.f;

	// A level offset from the car: 0 degrees lies along +X, the way a placed car faces, and 90
	// along +Y. For example 170 degrees and 300 give about (-295.4, 52.1, 0), behind and slightly
	// toward +Y.
	FVector VehicleHeading(FLOAT Degrees, FLOAT Length)
	{
		const FLOAT A = Degrees * 3.14159265f / 180.f;
		return FVector(std::cos(A) * Length, std::sin(A) * Length, 0.f);
	}
}

struct VehicleDriving : public PawnMoveRoom
{
	UClass* CarClass = nullptr;
	std::vector<std::string> CarHeard;

	void SetUp() override
	{
		PawnMoveRoom::SetUp();
		CarClass = MakeScriptClass(Map, "Car", AVehicleTestCar::GetClassObject());
		FinishScriptClass(CarClass);
		// The standing size the reach tests measure heights by.
		AVehicle* Defaults = (AVehicle*)CarClass->GetDefaultObject();
		Defaults->CollisionRadius = Radius;
		Defaults->CollisionHeight = Height;
		// The level's clock stands still at 100 unless a test moves it. The car's time stamps are
		// judged against it, so "a second ago" is written as VehicleNow - 1.
		Info->TimeSeconds = VehicleNow;
	}
	// A vehicle in driving mode facing +X, moving lately (not stuck), its
	// probes and stuck answers long past; with Bits it collides.
	AVehicleTestCar* PlaceCar(const TCHAR* Name, FLOAT X, FLOAT Y, FLOAT Z = VehicleFloorZ, DWORD Bits = 0)
	{
		auto* V = (AVehicleTestCar*)UObject::ConstructObject(CarClass, Map, FName(Name), 0);
		V->Shape = Cylinder;
		V->Heard = &CarHeard;
		Settle(V, FVector(X, Y, Z), Bits, Radius, Height);
		V->ActorFlags1 |= AActor::bIsPawn;
		V->GroundSpeed = 300.f;
		V->Physics = AVehicle::PM_Driving;
		// The stamps decide which rules apply in a test. LastMovingTime at the present means no
		// slow time has built up, and LastStuckTime at -100 means no stuck answer is still being
		// held. LastRiseProbeTime at -100 leaves the next probe free to run, and LastSteerTime at
		// the present counts as a move made in this tick, without which a target straight ahead
		// gets no throttle.
		V->LastMovingTime = VehicleNow;
		V->LastStuckTime = -100.f;
		V->LastRiseProbeTime = -100.f;
		V->LastSteerTime = VehicleNow;
		return V;
	}
	// A driven car at (100, 256).
	AVehicleTestCar* DrivenCar(AAIController** Mind = nullptr)
	{
		AVehicleTestCar* V = PlaceCar("Car", 100.f, 256.f);
		// Drive gives the car its AI controller. The caller receives it through Mind only on
		// request, as many tests need nothing but the car.
		AAIController* C = Drive(V);
		if (Mind)
			*Mind = C;
		return V;
	}
};

// SteerToward takes an offset from the car, not a place in the world, and answers through
// ThrottleInput, SteerInput and RiseInput. Going forward, a target toward +Y gives a steer of -1;
// in reverse the sign turns round, so the same side gives +1. LastThrottle carries the direction
// from one update to the next: at 80 degrees a car that was reversing goes on reversing and one
// going forward goes on forward, while at 70 degrees both go forward.
TEST_F(VehicleDriving, SteeringAndThrottleByWhereTheTargetLies)
{
	AVehicleTestCar* V = DrivenCar();
	constexpr DWORD Pivot = AVehicle::bPivotSteering, Direct = AVehicle::bDirectSteering, Brake = AVehicle::bBrakeInTurns,
					Rise = AVehicle::bCanRise;
	// The target at an angle from the facing (+ toward +Y) and a distance.
	// Stuck: slower than 10 for seconds; Fast: 500 forward.
	const struct
	{
		const char* What;
		FLOAT Degrees, Length;
		DWORD Flags;
		FLOAT LastThrottle;
		bool bSteeredNow, bStuck, bFast;
		FLOAT Throttle, Steer, Rise;
		INT StuckCount;
	} Cases[] = {
		{"ahead", 0.f, 300.f, 0, 1.f, true, false, false, 1.f, 0.f, 0.f, 0},
		{"ahead without a move this tick: no throttle", 0.f, 300.f, 0, 1.f, false, false, false, 0.f, 0.f, 0.f, 0},
		{"nearly abeam toward +Y", 85.f, 300.f, 0, 1.f, true, false, false, 1.f, -1.f, 0.f, 0},
		{"nearly abeam toward -Y", -85.f, 300.f, 0, 1.f, true, false, false, 1.f, 1.f, 0.f, 0},
		{"close behind: reverses at once", 170.f, 300.f, 0, 1.f, true, false, false, -1.f, 1.f, 0.f, 0},
		{"close behind, stuck: no stuck reaction", 170.f, 300.f, 0, 1.f, true, true, false, -1.f, 1.f, 0.f, 0},
		{"close behind, fast: no braking", 170.f, 300.f, Brake, 1.f, true, false, true, -1.f, 1.f, 0.f, 0},
		{"behind at 600: reverses by the turn rule", 170.f, 600.f, 0, 1.f, true, false, false, -1.f, 1.f, 0.f, 0},
		{"behind at 600, stuck: inputs turned round", 170.f, 600.f, 0, 1.f, true, true, false, 1.f, -1.f, 0.f, 1},
		{"behind at 600, fast: brakes and coasts", 170.f, 600.f, Brake, 1.f, true, false, true, 0.f, 1.f, -1.f, 0},
		{"at 80 degrees after reversing: keeps reversing", 80.f, 300.f, 0, -1.f, true, false, false, -1.f, 1.f, 0.f, 0},
		{"at 80 degrees going forward: forward", 80.f, 300.f, 0, 1.f, true, false, false, 1.f, -1.f, 0.f, 0},
		{"at 70 degrees after reversing: forward again", 70.f, 300.f, 0, -1.f, true, false, false, 1.f, -1.f, 0.f, 0},
		{"pivoting at 60 degrees: stops and steers", 60.f, 300.f, Pivot, 1.f, true, false, false, 0.f, -1.f, 0.f, 0},
		{"pivoting, target behind: backs away", 175.f, 300.f, Pivot, 1.f, true, false, false, -1.f, -1.f, 0.f, 0},
		{"pivoting, target behind within half the radius", 175.f, 5.f, Pivot, 1.f, true, false, false, 0.f, -1.f, 0.f, 0},
		{"direct: throttle and steering by the angle", 60.f, 300.f, Direct, 1.f, true, false, false, 0.5f, -0.866025f, 0.f, 0},
		{"stuck with a rise: rises, inputs kept", 85.f, 300.f, Rise, 1.f, true, true, false, 1.f, -1.f, 1.f, 1},
		{"a turn of 30 degrees, fast: brakes only", 30.f, 300.f, Brake, 1.f, true, false, true, 1.f, -1.f, -1.f, 0},
		{"a turn of 20 degrees, fast: no braking", 20.f, 300.f, Brake, 1.f, true, false, true, 1.f, -1.f, 0.f, 0},
	};
	for (const auto& Case : Cases)
	{
		V->VehicleFlags = Case.Flags;
		V->LastThrottle = Case.LastThrottle;
		// A stamp one second old stands for a tick without a move. With the target straight ahead
		// the throttle is then 0 rather than 1.
		V->LastSteerTime = Case.bSteeredNow ? VehicleNow : VehicleNow - 1.f;
		// Five slow seconds are well past the one second IsStuck waits for, and the stuck cases
		// also have a velocity of 0.
		V->LastMovingTime = Case.bStuck ? VehicleNow - 5.f : VehicleNow;
		// IsStuck holds its answer for a second and counts its verdicts. Without this reset the
		// stuck case at 600 would leave a stamp of 100, and the fast case after it would be taken
		// for stuck too.
		V->LastStuckTime = -100.f;
		V->StuckCount = 0;
		V->Velocity = Case.bFast ? FVector(500.f, 0.f, 0.f) : FVector(0.f, 0.f, 0.f);
		V->RiseInput = 0.f;
		// The added height of 77 must not count. The direct case shows it: 300 at 60 degrees gives
		// a throttle of 150 / 300 = 0.5, whereas with the height in the length it would be 150 /
		// 309.7, about 0.484.
		V->SteerToward(VehicleHeading(Case.Degrees, Case.Length) + FVector(0.f, 0.f, 77.f));
		EXPECT_NEAR(V->ThrottleInput, Case.Throttle, 1e-4f) << Case.What;
		EXPECT_NEAR(V->SteerInput, Case.Steer, 1e-4f) << Case.What;
		EXPECT_EQ(V->RiseInput, Case.Rise) << Case.What;
		EXPECT_EQ(V->StuckCount, Case.StuckCount) << Case.What;
	}
	// The turn rule keeps the throttle for the next update; reversing
	// straight onto a target close behind does not.
	V->VehicleFlags = 0;
	V->LastMovingTime = VehicleNow;
	// The order of the two calls matters. The one at 300 must leave the 1 set here, and the one at
	// 600 then turns it to -1, the value from which the 80 degree case goes on reversing.
	V->LastThrottle = 1.f;
	V->SteerToward(VehicleHeading(170.f, 300.f));
	EXPECT_EQ(V->LastThrottle, 1.f);
	V->SteerToward(VehicleHeading(170.f, 600.f));
	EXPECT_EQ(V->LastThrottle, -1.f);
	// Facing the target keeps the desired yaw at the facing.
	V->Rotation = FRotator(0, 1000, 0);
	// A desired yaw left over from some earlier turn. The target lies at yaw 1000, about 5.5
	// degrees at 65536 units a turn, which is just where the car faces, so the desired yaw has to
	// come back from 9000 to 1000.
	V->DesiredRotation = FRotator(0, 9000, 0);
	V->SteerToward(VehicleHeading(1000.f * 360.f / 65536.f, 300.f));
	EXPECT_EQ(V->DesiredRotation.Yaw, 1000);
}

TEST_F(VehicleDriving, DirectSteeringLeansAgainstDrift)
{
	AVehicleTestCar* V = DrivenCar();
	V->VehicleFlags = AVehicle::bDirectSteering;
	// The expected inputs are a unit vector toward the offset after the sideways velocity is taken
	// off it. Offset (300, 0) and drift (0, -150) give (300, 150), whose length is 335.4: throttle
	// 0.894 and steer -0.447. Near the target a drift of 500 gives (300, 500) / 583.1. Far from it
	// the correction is one whole unit across, (1, 1) normalised, hence 0.707 twice. A drift of 90
	// is below the limit and changes nothing.
	const struct
	{
		const char* What;
		FVector Offset, Velocity;
		bool bSteeredNow;
		FLOAT Throttle, Steer;
	} Cases[] = {
		{"a slow drift is left alone", FVector(300.f, 0.f, 0.f), FVector(0.f, -90.f, 0.f), true, 1.f, 0.f},
		{"a drift is taken off the way", FVector(300.f, 0.f, 0.f), FVector(0.f, -150.f, 0.f), true, 0.894427f, -0.447214f},
		{"a fast drift far from the target: a whole step across", FVector(1000.f, 0.f, 0.f), FVector(0.f, -500.f, 0.f), true, 0.707107f,
			-0.707107f},
		{"a fast drift near the target: taken off", FVector(300.f, 0.f, 0.f), FVector(0.f, -500.f, 0.f), true, 0.514496f, -0.857493f},
		{"only in the tick of a move", FVector(300.f, 0.f, 0.f), FVector(0.f, -150.f, 0.f), false, 0.f, 0.f},
	};
	for (const auto& Case : Cases)
	{
		V->LastSteerTime = Case.bSteeredNow ? VehicleNow : VehicleNow - 1.f;
		V->Velocity = Case.Velocity;
		V->SteerToward(Case.Offset);
		EXPECT_NEAR(V->ThrottleInput, Case.Throttle, 1e-4f) << Case.What;
		EXPECT_NEAR(V->SteerInput, Case.Steer, 1e-4f) << Case.What;
	}
}

TEST_F(VehicleDriving, StuckAfterASlowSecondAndForTheSecondAfter)
{
	AVehicleTestCar* V = DrivenCar();
	V->LastMovingTime = 99.5f;
	const struct
	{
		FLOAT Time, Speed;
		bool bStuck;
		INT Count;
	} Steps[] = {
		{100.f, 0.f, false, 0},   // slow for half a second
		{100.5f, 5.f, true, 1},   // a full second: stuck
		{101.2f, 300.f, true, 1}, // moving again, but within the second
		{101.5f, 0.f, true, 2},   // slow still, past the second: stuck again
		{102.6f, 300.f, false, 0},
	};
	for (const auto& Step : Steps)
	{
		Info->TimeSeconds = Step.Time;
		V->Velocity = FVector(Step.Speed, 0.f, 0.f);
		// IsStuck changes the count as it answers, so it is asked once per step and before the
		// count is read.
		EXPECT_EQ(V->IsStuck() != 0, Step.bStuck) << Step.Time;
		EXPECT_EQ(V->StuckCount, Step.Count) << Step.Time;
	}
	// The stamp moves with a fresh verdict, not with an answer that is merely held: the last one
	// fell at 101.5.
	EXPECT_EQ(V->LastStuckTime, 101.5f);
}

TEST_F(VehicleDriving, DrivingTowardAPointSlowsNearItAndArrives)
{
	AAIController* C = nullptr;
	AVehicleTestCar* V = DrivenCar(&C);
	const FVector Ahead = V->Location + FVector(300.f, 0.f, 0.f);
	// An old stamp, so that the new one can be seen. MoveTowardGoal marks the tick as one with a
	// move before it steers; otherwise the target ahead would get a throttle of 0.
	V->LastSteerTime = 0.f;
	EXPECT_FALSE(V->MoveTowardGoal(Ahead, nullptr));
	EXPECT_EQ(V->LastSteerTime, VehicleNow);
	EXPECT_EQ(V->ThrottleInput, 1.f);
	EXPECT_EQ(V->SteerInput, 0.f);
	// Twice the distance over the speed: 600 / 1000.
	V->Velocity = FVector(1000.f, 0.f, 0.f);
	EXPECT_FALSE(V->MoveTowardGoal(Ahead, nullptr));
	EXPECT_FLOAT_EQ(V->ThrottleInput, 0.6f);

	// Arrival stops the throttle; a navigation goal becomes the anchor.
	ANavigationPoint* Point = PlacePoint("Stop", 110.f, 256.f);
	// The point is 10 away, inside the reach. It is passed as the goal as well as by its location,
	// because it is the goal that becomes Anchor and LastAnchor.
	EXPECT_TRUE(V->MoveTowardGoal(Point->Location, Point));
	EXPECT_EQ(V->ThrottleInput, 0.f);
	EXPECT_EQ(V->Anchor, Point);
	EXPECT_EQ(V->LastAnchor, Point);
	// An enemy reached is landed on by a vehicle that rises.
	APhysicsTestPawn* Foe = PlaceWalker("Foe", 110.f, 256.f);
	// Landing depends on the reached goal being the controller's Enemy and on bCanRise. The first
	// call has the enemy without the flag and leaves the rise input at 0; the second has both and
	// pushes down with -1.
	C->Enemy = Foe;
	V->RiseInput = 0.f;
	EXPECT_TRUE(V->MoveTowardGoal(Foe->Location, Foe));
	EXPECT_EQ(V->RiseInput, 0.f);
	V->VehicleFlags |= AVehicle::bCanRise;
	EXPECT_TRUE(V->MoveTowardGoal(Foe->Location, Foe));
	EXPECT_EQ(V->RiseInput, -1.f);

	// Without a controller nothing moves.
	V->Controller = nullptr;
	// A throttle of 0.5 that must come through untouched: without a controller the call returns
	// false before it writes any input.
	V->ThrottleInput = 0.5f;
	EXPECT_FALSE(V->MoveTowardGoal(Ahead, nullptr));
	EXPECT_EQ(V->ThrottleInput, 0.5f);
}

TEST_F(VehicleDriving, APawnGoalIsReachedWithinBothRadiiAndTheReachBonus)
{
	AAIController* C = nullptr;
	AVehicleTestCar* V = DrivenCar(&C);
	V->PawnReachBonus = 100.f;
	// The pawn's own test reaches it within 20 + min(30, 100) + 20 = 70;
	// the vehicle's within 20 + 20 + 80 = 120.
	for (const auto& Case : {std::make_pair(100.f, true), std::make_pair(130.f, false)})
	{
		APhysicsTestPawn* Target = PlaceWalker(Case.second ? "Near" : "Far", 100.f + Case.first, 256.f);
		// The target is the controller's MoveGoal as well as the argument, as it would be during a
		// real move.
		C->MoveGoal = Target;
		// The pawn's own test fails at both distances, since 100 and 130 are beyond 70. The
		// arrival at 100 on the next line can therefore come only from the vehicle's wider test.
		EXPECT_FALSE(V->ReachedDestination(Target->Location - V->Location, Target));
		EXPECT_EQ(V->MoveTowardGoal(Target->Location, Target) != 0, Case.second) << Case.first;
	}
}

TEST_F(VehicleDriving, AStuckVehicleEndsItsMove)
{
	AAIController* C = nullptr;
	AVehicleTestCar* V = DrivenCar(&C);
	C->MoveTimeLeft = 5.f;
	V->ThrottleInput = 1.f;
	// Two slow seconds, past the one that IsStuck allows. The move ends by its timer being set to
	// -1, not by a return of true, which would mean arrival; the caller has to look at
	// MoveTimeLeft to tell.
	V->LastMovingTime = VehicleNow - 2.f;
	EXPECT_FALSE(V->MoveTowardGoal(V->Location + FVector(300.f, 0.f, 0.f), nullptr));
	EXPECT_EQ(C->MoveTimeLeft, -1.f);
	EXPECT_EQ(V->StuckCount, 1);
}

// True here means the car counts as having arrived over the place. With no goal a point straight
// above is enough; with a goal high above, the space between decides.
TEST_F(VehicleDriving, OverTheGoalItGoesOnOnlyWhenTheWayDownIsClear)
{
	AVehicleTestCar* V = DrivenCar();
	ANavigationPoint* High = PlacePoint("High", 100.f, 256.f, 200.f);
	ANavigationPoint* Low = PlacePoint("Low", 100.f, 256.f, 100.f);
	EXPECT_TRUE(V->MoveTowardGoal(High->Location, nullptr)) << "a point straight above, no goal: over";
	EXPECT_FALSE(V->MoveTowardGoal(High->Location, High)) << "nothing between: drives on";
	// Placed only now, because the check before it needs the way to be clear. It stays in place
	// for the last check, so the false for Low shows that the short height is decided without
	// looking at what lies between.
	Place("Lid", FVector(100.f, 256.f, 120.f), ProbeBlocking, 30.f, 10.f)->ActorFlags2 |= AActor::bWorldGeometry;
	EXPECT_TRUE(V->MoveTowardGoal(High->Location, High)) << "something between: over";
	EXPECT_FALSE(V->MoveTowardGoal(Low->Location, Low)) << "not far above: drives on without a look";
}

// The bands follow from the cylinder's height of 40. At -60 the car sinks when 300 away, as that
// is nearer than 400, but is left alone at 500. At -500 the drop is past 240 and it sinks in any
// case. At -35, between -28 and -40, it holds its height: falling at 200 is answered with 1,
// climbing at 900 with -1, and climbing at 800 is let be.
TEST_F(VehicleDriving, AFlyingVehicleRisesAndSinksTowardItsDestination)
{
	AVehicleTestCar* V = DrivenCar();
	V->PawnFlags1 |= APawn::bCanFly;
	// Height 40: up above -28, down below -240, down below -40 when
	// nearer than the drop or 400, else by the vertical speed.
	const struct
	{
		FLOAT Dz, Across, SpeedZ, Rise;
	} Cases[] = {
		{0.f, 300.f, 0.f, 1.f},
		{-20.f, 300.f, 0.f, 1.f},
		{-300.f, 300.f, 0.f, -1.f},
		{-60.f, 300.f, 0.f, -1.f},
		{-60.f, 500.f, 0.f, 0.5f},
		{-500.f, 450.f, 0.f, -1.f},
		{-35.f, 300.f, -200.f, 1.f},
		{-35.f, 300.f, 0.f, 0.f},
		{-35.f, 300.f, 800.f, 0.f},
		{-35.f, 300.f, 900.f, -1.f},
	};
	for (const auto& Case : Cases)
	{
		// A value that the rise rules do not write themselves, so finding 0.5 afterwards means the
		// input was left alone, as at -60 and 500 across.
		V->RiseInput = 0.5f;
		V->Velocity = FVector(0.f, 0.f, Case.SpeedZ);
		V->MoveTowardGoal(V->Location + FVector(Case.Across, 0.f, Case.Dz), nullptr);
		EXPECT_EQ(V->RiseInput, Case.Rise) << Case.Dz << " " << Case.Across << " " << Case.SpeedZ;
	}
	// Without flying or rising the rise input is off.
	V->PawnFlags1 &= ~APawn::bCanFly;
	// The last case left the rise input at -1, so the 0 afterwards was really written by this call
	// and is not a leftover.
	V->MoveTowardGoal(V->Location + FVector(300.f, 0.f, 0.f), nullptr);
	EXPECT_EQ(V->RiseInput, 0.f);
}

TEST_F(VehicleDriving, ARisingVehicleRisesOverWhatStandsAhead)
{
	AVehicleTestCar* V = DrivenCar();
	V->VehicleFlags |= AVehicle::bCanRise;
	// Lanes along the room, each with its obstacle 200 ahead; the probe
	// (500 ahead) stops short of the far wall.
	Place("Block", FVector(205.f, 100.f, VehicleFloorZ), ProbeBlocking)->ActorFlags2 |= AActor::bWorldGeometry;
	// Each lane lies at least 50 from the next, more than the 40 that two radii of 20 make, so a
	// car in one lane does not touch what stands in another.
	PlaceCar("OtherCar", 205.f, 200.f, VehicleFloorZ, ProbeBlocking);
	PlaceWalker("Walker", 205.f, 300.f);
	APhysicsTestPawn* Mate = PlaceWalker("Mate", 205.f, 350.f);
	auto* Team = (ATeamInfo*)UObject::ConstructObject(ATeamInfo::GetClassObject(), Map, FName("Blue"), 0);
	auto* Own = (APlayerReplicationInfo*)UObject::ConstructObject(APlayerReplicationInfo::GetClassObject(), Map, FName("OwnInfo"), 0);
	auto* Theirs = (APlayerReplicationInfo*)UObject::ConstructObject(APlayerReplicationInfo::GetClassObject(), Map, FName("MateInfo"), 0);
	// The same team means that the two pawns' replication infos name the same ATeamInfo. Walker is
	// given no info at all, which makes it the pawn of no team, and the car does not rise over it.
	Own->Team = Team;
	Theirs->Team = Team;
	V->PlayerReplicationInfo = Own;
	Mate->PlayerReplicationInfo = Theirs;
	const struct
	{
		const char* What;
		FLOAT Lane, Across, SinceProbe, Rise;
	} Cases[] = {
		{"world geometry, far from the goal", 100.f, 400.f, 1.f, 1.f},
		{"world geometry near the goal", 100.f, 250.f, 1.f, 0.f},
		{"another vehicle", 200.f, 250.f, 1.f, 1.f},
		{"a pawn of no team", 300.f, 400.f, 1.f, 0.f},
		{"a pawn of the same team", 350.f, 400.f, 1.f, 1.f},
		{"nothing ahead", 450.f, 400.f, 1.f, 0.f},
		{"probed a moment ago", 100.f, 400.f, 0.1f, 0.f},
	};
	// Two things hold the rise back. World geometry counts with the goal 400 away but not at 250,
	// while another vehicle still counts at 250. A probe made 0.1 seconds ago also stops a new
	// one, and the block in the same lane then goes unnoticed.
	for (const auto& Case : Cases)
	{
		V->Location = FVector(5.f, Case.Lane, VehicleFloorZ);
		V->LastRiseProbeTime = VehicleNow - Case.SinceProbe;
		V->RiseInput = 0.f;
		V->MoveTowardGoal(V->Location + FVector(Case.Across, 0.f, 0.f), nullptr);
		EXPECT_EQ(V->RiseInput, Case.Rise) << Case.What;
		// The stamp is renewed by a probe that finds nothing or something it does not rise over,
		// so those wait for the next probe just as a hit does. When the probe is skipped, the old
		// stamp has to stay or the wait would never end.
		EXPECT_EQ(V->LastRiseProbeTime, Case.SinceProbe < 0.2f ? VehicleNow - Case.SinceProbe : VehicleNow) << Case.What;
	}
}

// A cut replaces the controller's goal with the far end of the edge, so the car need not drive to
// the edge's start first. Being 24 to the side (y 280 against 256) is within the edge's 60, while
// 84 (y 340) is not. The car must also lie between the two ends. High above the edge the way down
// has to be probed, so a recent probe prevents the cut there.
TEST_F(VehicleDriving, CutsAcrossToTheFarEndOfItsRouteEdge)
{
	AAIController* C = nullptr;
	AVehicleTestCar* V = DrivenCar(&C);
	// The edge from S to E at height 60, 60 wide; the route goes on to Far.
	ANavigationPoint* S = PlacePoint("EdgeStart", 100.f, 256.f, 20.f);
	ANavigationPoint* E = PlacePoint("EdgeEnd", 400.f, 256.f, 20.f);
	ANavigationPoint* Far = PlacePoint("Far", 450.f, 450.f, 20.f);
	ANavigationPoint* Other = PlacePoint("Other", 50.f, 50.f);
	auto* Edge = (UReachSpec*)UObject::ConstructObject(UReachSpec::GetClassObject(), Map, FName("CutEdge"), 0);
	auto* Before = (UReachSpec*)UObject::ConstructObject(UReachSpec::GetClassObject(), Map, FName("EdgeBefore"), 0);
	Edge->Start = S;
	Edge->End = E;
	Edge->CollisionRadius = 60;
	// The height of the edge for a car on it: the points' 20 plus the cylinder's Height of 40.
	const FLOAT EdgeZ = 20.f + Height;
	const struct
	{
		const char* What;
		FVector At;
		bool bTwoWay, bFromEnd, bLastEdge, bGoal, bFocusOnGoal;
		FLOAT SinceProbe;
		ANavigationPoint* NewGoal; // null: no cut
	} Cases[] = {
		{"beside the edge", FVector(200.f, 280.f, EdgeZ + 2.f), false, false, true, true, true, 1.f, E},
		{"beside it, the focus elsewhere", FVector(200.f, 280.f, EdgeZ + 2.f), false, false, true, true, false, 1.f, E},
		{"too far from it", FVector(200.f, 340.f, EdgeZ + 2.f), false, false, true, true, true, 1.f, nullptr},
		{"before its start", FVector(80.f, 256.f, EdgeZ + 2.f), false, false, true, true, true, 1.f, nullptr},
		{"past its end", FVector(420.f, 256.f, EdgeZ + 2.f), false, false, true, true, true, 1.f, nullptr},
		{"without a last edge", FVector(200.f, 280.f, EdgeZ + 2.f), false, false, false, true, true, 1.f, nullptr},
		{"without a goal", FVector(200.f, 280.f, EdgeZ + 2.f), false, false, true, false, true, 1.f, nullptr},
		{"above it, the way down clear", FVector(200.f, 266.f, EdgeZ + 110.f), false, false, true, true, true, 1.f, E},
		{"above it, probed a moment ago", FVector(200.f, 266.f, EdgeZ + 110.f), false, false, true, true, true, 0.1f, nullptr},
		// Mend: a two-way edge driven from its end is cut toward its start.
		{"a two-way edge driven from its end", FVector(200.f, 280.f, EdgeZ + 2.f), true, true, true, true, true, 1.f, S},
		{"a two-way edge driven from its start", FVector(200.f, 280.f, EdgeZ + 2.f), true, false, true, true, true, 1.f, E},
	};
	for (const auto& Case : Cases)
	{
		// A cut rewrites MoveGoal, Focus, LastPath and CurrentPathSpec, so each case sets all of
		// them again. Otherwise the case after a cut would start without an edge and could not cut
		// at all.
		V->Location = Case.At;
		V->LastRiseProbeTime = VehicleNow - Case.SinceProbe;
		Edge->ReachFlags = Case.bTwoWay ? UReachSpec::R_TwoWay : 0;
		C->CurrentPathSpec = Edge;
		// This tells which way the edge is driven. On a two-way edge a start at E makes S the far
		// end, and so the new goal.
		C->CurrentPathStart = Case.bFromEnd ? (UActorLite*)E : (UActorLite*)S;
		C->LastPath = Case.bLastEdge ? Before : nullptr;
		C->MoveGoal = Far;
		C->Focus = Case.bFocusOnGoal ? (AActor*)Far : (AActor*)Other;
		V->MoveTowardGoal(Far->Location, Case.bGoal ? Far : nullptr);
		if (!Case.NewGoal)
		{
			EXPECT_EQ(C->MoveGoal, Far) << Case.What;
			EXPECT_EQ(C->CurrentPathSpec, Edge) << Case.What;
			continue;
		}
		EXPECT_EQ(C->MoveGoal, Case.NewGoal) << Case.What;
		// The focus follows the goal only if it was on the old goal; a focus set elsewhere is
		// kept.
		EXPECT_EQ(C->Focus, Case.bFocusOnGoal ? (AActor*)Case.NewGoal : (AActor*)Other) << Case.What;
		EXPECT_EQ(C->LastPath, Edge) << Case.What;
		// The used edge moves to LastPath and the current one is cleared, so the same edge cannot
		// be cut a second time.
		EXPECT_EQ(C->CurrentPathSpec, nullptr) << Case.What;
	}
	// The cut goal is driven to: straight toward E from beside the edge.
	V->Location = FVector(200.f, 256.f, EdgeZ + 2.f);
	V->LastSteerTime = 0.f;
	C->CurrentPathSpec = Edge;
	C->CurrentPathStart = S;
	C->LastPath = Before;
	C->MoveGoal = Far;
	Edge->ReachFlags = 0;
	EXPECT_FALSE(V->MoveTowardGoal(Far->Location, Far));
	EXPECT_EQ(V->SteerInput, 0.f);
	EXPECT_EQ(V->ThrottleInput, 1.f);
}

TEST_F(VehicleDriving, OutsideDrivingTheVehicleMovesAndTurnsAsAPawn)
{
	AAIController* C = nullptr;
	AVehicleTestCar* V = DrivenCar(&C);
	V->Physics = PM_Walking;
	V->AccelRate = 1000.f;
	// The inputs of 0.25 and the stamp of 0 are markers. In walking mode the move goes into
	// Acceleration and the turn into DesiredRotation, a quarter turn being 16384 units, and none
	// of the markers may change.
	V->ThrottleInput = 0.25f;
	V->SteerInput = 0.25f;
	V->LastSteerTime = 0.f;
	EXPECT_FALSE(V->MoveTowardGoal(V->Location + FVector(300.f, 0.f, 0.f), nullptr));
	EXPECT_EQ(V->Acceleration, FVector(1000.f, 0.f, 0.f));
	EXPECT_EQ(V->LastSteerTime, 0.f);
	V->RotateTowardFocus(nullptr, V->Location + FVector(0.f, 300.f, 0.f));
	EXPECT_NEAR(V->DesiredRotation.Yaw, 16384, 1);
	EXPECT_EQ(V->ThrottleInput, 0.25f);
	EXPECT_EQ(V->SteerInput, 0.25f);
}

TEST_F(VehicleDriving, TurningTowardTheFocus)
{
	AAIController* C = nullptr;
	AVehicleTestCar* V = DrivenCar(&C);
	ANavigationPoint* Side = PlacePoint("Side", 100.f, 450.f);
	ANavigationPoint* Ahead = PlacePoint("Ahead", 400.f, 256.f);
	// No move in this tick. The turn to the side below gets a throttle of 1 all the same, while a
	// target straight ahead gets 0: the wait for a move applies only once the car faces its
	// target.
	V->LastSteerTime = VehicleNow - 1.f;

	// Driving: the focus becomes the focal point and the vehicle steers to it.
	V->RotateTowardFocus(Side, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(C->FocalPoint, Side->Location);
	EXPECT_EQ(V->SteerInput, -1.f);
	EXPECT_EQ(V->ThrottleInput, 1.f);
	// Facing the move goal instead: straight on, and no throttle without a
	// move this tick.
	V->VehicleFlags2 |= AVehicle::bFaceMoveTarget;
	C->MoveGoal = Ahead;
	V->RotateTowardFocus(Side, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(V->SteerInput, 0.f);
	EXPECT_EQ(V->ThrottleInput, 0.f);
	V->VehicleFlags2 = 0;

	// A pivoting flyer without a move this tick stops and holds its height.
	V->VehicleFlags = AVehicle::bPivotSteering;
	V->PawnFlags1 |= APawn::bCanFly;
	// The target is at the car's own height, so sinking at 200 is what calls for the rise of 1.
	V->Velocity = FVector(0.f, 0.f, -200.f);
	V->RotateTowardFocus(nullptr, V->Location + FVector(300.f, 300.f, 0.f));
	EXPECT_EQ(V->ThrottleInput, 0.f);
	EXPECT_EQ(V->RiseInput, 1.f);
	V->PawnFlags1 &= ~APawn::bCanFly;

	// Direct steering aims the controller, and drives on without a move
	// this tick unless it pivots.
	const struct
	{
		DWORD Flags;
		FLOAT SinceSteer, Throttle;
	} Direct[] = {
		{AVehicle::bDirectSteering, 1.f, 1.f},
		{AVehicle::bDirectSteering | AVehicle::bPivotSteering, 1.f, 0.f},
		{AVehicle::bDirectSteering, 0.f, 0.25f},
	};
	for (const auto& Case : Direct)
	{
		V->VehicleFlags = Case.Flags;
		// In the last case the stamp is the present, so a move has already chosen the throttle and
		// its 0.25 is kept. With an older stamp RotateTowardFocus chooses it: 1, or 0 when
		// pivoting.
		V->LastSteerTime = VehicleNow - Case.SinceSteer;
		V->ThrottleInput = 0.25f;
		// Direct steering is handled outside driving mode too: the aim goes to the controller's
		// rotation and the car's desired rotation copies it.
		V->Physics = PM_Walking;
		V->RotateTowardFocus(nullptr, V->Location + FVector(0.f, 300.f, V->BaseEyeHeight));
		EXPECT_NEAR(C->Rotation.Yaw, 16384, 1);
		EXPECT_EQ(V->DesiredRotation, C->Rotation);
		EXPECT_EQ(V->ThrottleInput, Case.Throttle) << Case.Flags << " " << Case.SinceSteer;
	}

	// Without a controller nothing turns.
	V->Controller = nullptr;
	// A marker stamp: without a controller the call has to return before it updates any of the
	// car's state.
	V->LastMovingTime = 1.f;
	V->RotateTowardFocus(Side, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(V->LastMovingTime, 1.f);
}

TEST_F(VehicleDriving, TheMoveTimerAllowsMoreForAVehicleAndMoreStillBehind)
{
	AAIController* C = nullptr;
	AVehicleTestCar* V = DrivenCar(&C);
	// The pawn's: 2 x 600 / (0.6 x 300) + 0.5.
	const FLOAT PawnTimer = 2.f * 600.f / 180.f + 0.5f;
	V->SetVehicleMoveTimer(FVector(600.f, 0.f, 0.f));
	EXPECT_FLOAT_EQ(C->MoveTimeLeft, PawnTimer + 2.f);
	V->SetVehicleMoveTimer(FVector(-600.f, 0.f, 0.f));
	EXPECT_FLOAT_EQ(C->MoveTimeLeft, PawnTimer + 4.f);
	V->Controller = nullptr;
	C->MoveTimeLeft = 1.f;
	V->SetVehicleMoveTimer(FVector(600.f, 0.f, 0.f));
	EXPECT_EQ(C->MoveTimeLeft, 1.f);
}

TEST_F(VehicleDriving, TheEyeRestsUnlessAPlayerViewsTheVehicle)
{
	AVehicleTestCar* V = DrivenCar();
	V->BaseEyeHeight = 30.f;
	V->EyeHeight = 10.f;
	V->PawnFlags1 |= APawn::bEyeHeightUpdates;
	V->Controller->AddController();
	auto* Viewer = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Map, FName("Viewer"), 0);
	Viewer->Level = Info;
	Viewer->OwningLevel = Level;
	Viewer->AddController();
	// While a listed player controller has the car as its ViewTarget, UpdateEyeHeight leaves the
	// eye at 10 and the flag set. Once the view is gone, the eye goes straight to BaseEyeHeight
	// and the flag is cleared. The car's own AI controller is listed as well but does not count as
	// a viewer.
	Viewer->ViewTarget = V;
	V->UpdateEyeHeight(Frame);
	EXPECT_EQ(V->EyeHeight, 10.f);
	EXPECT_TRUE(V->PawnFlags1 & APawn::bEyeHeightUpdates);
	Viewer->ViewTarget = nullptr;
	V->UpdateEyeHeight(Frame);
	EXPECT_EQ(V->EyeHeight, 30.f);
	EXPECT_FALSE(V->PawnFlags1 & APawn::bEyeHeightUpdates);
}

TEST_F(VehicleDriving, ReplicatedChangesAreToldToTheScript)
{
	AVehicleTestCar* V = DrivenCar();
	V->WheelsScale = 1.f;
	// The state is saved before the new values are written, as a net update would do it;
	// ApplyNetUpdate then finds what differs and tells the script in a fixed order.
	V->SaveStateBeforeNetUpdate();
	V->Team = 2;
	V->VehicleFlags |= AVehicle::bDriving;
	V->WheelsScale = 1.5f;
	V->ApplyNetUpdate();
	EXPECT_EQ(CarHeard, (std::vector<std::string>{"TeamChanged", "DrivingStatusChanged", "SetWheelsScale " + std::to_string(1.5f)}));
	// The old copies are brought up to date by ApplyNetUpdate itself. This is what makes the next
	// update, with equal values, silent.
	EXPECT_EQ(V->OldVehicleTeam, 2);
	EXPECT_TRUE(V->VehicleFlags & AVehicle::bOldDriving);
	// Nothing new: nothing told.
	CarHeard.clear();
	V->SaveStateBeforeNetUpdate();
	V->ApplyNetUpdate();
	EXPECT_TRUE(CarHeard.empty());
	// Stopping driving is a change too; with scripting off the copies
	// still follow.
	V->VehicleFlags &= ~AVehicle::bDriving;
	V->ApplyNetUpdate();
	EXPECT_EQ(CarHeard, std::vector<std::string>{"DrivingStatusChanged"});
	EXPECT_FALSE(V->VehicleFlags & AVehicle::bOldDriving);
	// A global switch, not part of the car. It has to be set back to 1 at the end, or later tests
	// would run without scripts; the checks in between are EXPECTs, so a failure does not skip
	// that.
	ScriptingEnabled = 0;
	V->Team = 3;
	V->ApplyNetUpdate();
	EXPECT_EQ(V->OldVehicleTeam, 3);
	ScriptingEnabled = 1;
}
