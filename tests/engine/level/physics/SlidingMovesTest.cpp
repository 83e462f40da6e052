// Smooth moves: stepping up over what blocks a walk, sliding along floors
// and walls, the two-wall turn, and step-ups that keep finding new walls.
#include "engine/level/CheckResult.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

#include <cmath>

namespace
{
	using SlidingMoves = PhysicsRoom;
}

TEST_F(SlidingMoves, WalkingIntoALowBlockerStepsOverIt)
{
	APhysicsProbe* Walker = Place("Walker", FVector(100.f, 256.f, 22.f), ProbeBlocking);
	APhysicsProbe* Kerb = Place("Kerb", FVector(200.f, 256.f, 15.f), ProbeBlocking, 20.f, 15.f);
	(void)Kerb;
	EXPECT_EQ(Walker->MoveSmooth(FVector(200.f, 0.f, 0.f)), 1);
	// Up 35, over the kerb, and back down to the floor.
	EXPECT_NEAR(Walker->Location.X, 300.f, 0.01f);
	EXPECT_NEAR(Walker->Location.Z, 22.f, 0.01f);
}

TEST_F(SlidingMoves, MovingDownOntoTheFloorSlidesAlongIt)
{
	APhysicsProbe* Walker = Place("Walker", FVector(200.f, 256.f, 72.f), ProbeBlocking);
	EXPECT_EQ(Walker->MoveSmooth(FVector(100.f, 0.f, -100.f)), 1);
	// The floor stops the diagonal 2 units short along it.
	EXPECT_NEAR(Walker->Location.X, 300.f, 2.5f);
	EXPECT_NEAR(Walker->Location.Z, 20.f + 2.f * sqrtf(0.5f), 0.01f);
	EXPECT_EQ(ProbeEventNames(), "");
	// Into a corner: along the first wall, then stopped by the second,
	// which is told.
	APhysicsProbe* Corner = Place("Corner", FVector(480.f, 480.f, 100.f), ProbeBlocking);
	Corner->bStopOnHitWall = 0;
	Corner->MoveSmooth(FVector(40.f, 40.f, -200.f));
	for (FLOAT Along : {Corner->Location.X, Corner->Location.Y})
	{
		EXPECT_GE(Along, 512.f - 22.f);
		EXPECT_LT(Along, 512.f - 20.f);
	}
	EXPECT_NE(ProbeEventNames().find("HitWall"), std::string::npos);
}

TEST_F(SlidingMoves, TwoWallsTurnTheDelta)
{
	APhysicsProbe* P = Place("Probe", FVector(256.f, 256.f, 100.f), 0);
	struct
	{
		FVector Desired, Delta, Normal, OldNormal;
		FLOAT Time;
		FVector Result;
	} const Cases[] = {
		// A right-angled corner: along the crease, the way the move wanted.
		{FVector(1.f, 0.f, 0.f), FVector(10.f, 5.f, 0.f), FVector(0.f, -1.f, 0.f), FVector(-1.f, 0.f, 0.f), 0.5f, FVector(0.f, 0.f, 0.f)},
		{FVector(0.f, 0.f, 1.f), FVector(0.f, 0.f, 10.f), FVector(0.f, -1.f, 0.f), FVector(-1.f, 0.f, 0.f), 0.5f, FVector(0.f, 0.f, 5.f)},
		{FVector(0.f, 0.f, 1.f), FVector(0.f, 0.f, -10.f), FVector(0.f, -1.f, 0.f), FVector(-1.f, 0.f, 0.f), 0.f, FVector(0.f, 0.f, 10.f)},
		// An open corner: slide along the new wall, or stop when that
		// turns back.
		{FVector(1.f, 0.f, 0.f), FVector(10.f, 10.f, 0.f), FVector(0.f, -1.f, 0.f), FVector(0.f, -0.6f, 0.8f), 0.5f, FVector(5.f, 0.f, 0.f)},
		{FVector(0.f, 1.f, 0.f), FVector(10.f, 10.f, 0.f), FVector(0.f, -1.f, 0.f), FVector(0.f, -0.6f, 0.8f), 0.5f, FVector(0.f, 0.f, 0.f)},
	};
	for (const auto& C : Cases)
	{
		FVector Delta = C.Delta;
		P->AdjustForTwoWalls(C.Desired, Delta, C.Normal, C.OldNormal, C.Time);
		EXPECT_NEAR(Delta.X, C.Result.X, 1e-4f) << C.Delta.X << " " << C.Delta.Z;
		EXPECT_NEAR(Delta.Y, C.Result.Y, 1e-4f) << C.Delta.X << " " << C.Delta.Z;
		EXPECT_NEAR(Delta.Z, C.Result.Z, 1e-4f) << C.Delta.X << " " << C.Delta.Z;
	}
}

TEST_F(SlidingMoves, StepUpsAgainstARetreatingWallAreBounded)
{
	// A tall blocker that runs ahead whenever it is bumped: each step up
	// finds it again a little further on and would step up once more.
	APhysicsProbe* Walker = Place("Walker", FVector(40.f, 256.f, 22.f), ProbeBlocking, 10.f, 20.f);
	APhysicsProbe* Runner = Place("Runner", FVector(80.f, 256.f, 100.f), ProbeBlocking, 10.f, 100.f);
	Runner->bFleesBumps = 1;
	Walker->bStopOnHitWall = 0;
	Walker->MoveSmooth(FVector(2000.f, 0.f, 0.f));
	EXPECT_GE(Walker->MaxStepUpDepth, 2) << "the blocker was found again";
	EXPECT_LE(Walker->MaxStepUpDepth, 5);
	EXPECT_LT(Walker->Location.X, Runner->Location.X);
	EXPECT_NEAR(Walker->Location.Z, 22.f, 0.01f) << "back down after the last step";
}

TEST_F(SlidingMoves, AReStepGoesOnWithWhatItsStepDownLeft)
{
	// Over a kerb and on into a tall column: far enough along to step up
	// again, the walker steps back down first, and the rest of the move is
	// what that step down left of it. Down 35 from the raised height meets
	// no floor (it lies 37 below), so nothing is left: no further wall hit.
	APhysicsProbe* Walker = Place("Walker", FVector(40.f, 256.f, 22.f), ProbeBlocking);
	APhysicsProbe* Kerb = Place("Kerb", FVector(100.f, 256.f, 10.f), ProbeBlocking, 10.f, 10.f);
	APhysicsProbe* Column = Place("Column", FVector(240.f, 256.f, 100.f), ProbeBlocking, 20.f, 100.f);
	(void)Kerb;
	(void)Column;
	Walker->bStopOnHitWall = 0;
	Walker->MoveSmooth(FVector(300.f, 0.f, 0.f));
	EXPECT_EQ(Walker->MaxStepUpDepth, 2);
	EXPECT_EQ(ProbeEventNames(), "");
	EXPECT_NEAR(Walker->Location.X, 240.f - 40.f - 2.f, 0.5f);
	EXPECT_NEAR(Walker->Location.Z, 22.f, 0.01f);
}
