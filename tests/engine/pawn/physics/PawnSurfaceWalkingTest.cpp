// Surface walkers in the box room: finding a surface in the six axis
// directions, following a wall, staying on a ceiling, climbing onto the
// wall they run into, falling when no surface is near, and the frame a
// controlled walker faces in.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "tests/engine/pawn/physics/PawnProbe.h"

#include <cmath>

namespace
{
	using SurfaceWalking = PawnPhysicsRoom;
	constexpr FLOAT SpiderRadius = 20.f;
	constexpr FLOAT SpiderHeight = 20.f;
	// A walker rests this far from the surface it walks on.
	constexpr FLOAT SurfaceGap = 2.f;

	void ExpectNearSpider(const FVector& A, const FVector& B, FLOAT Tolerance)
	{
		EXPECT_NEAR(A.X, B.X, Tolerance);
		EXPECT_NEAR(A.Y, B.Y, Tolerance);
		EXPECT_NEAR(A.Z, B.Z, Tolerance);
	}
}

TEST_F(SurfaceWalking, WalkerWithoutAFloorFindsTheWallBesideItAndFollowsIt)
{
	// In mid-air, 20 units from the wall at y 0: nothing lies below (the
	// first probe runs down), the second probe (0, 1, 0) runs toward -Y and
	// finds the wall.
	AProbePawn* P = PlacePawn("Spider", FVector(200.f, 40.f, 128.f), PM_Spider, SpiderRadius, SpiderHeight);
	Possess(P);
	P->GroundSpeed = 200.f;
	P->Acceleration = FVector(1000.f, 0.f, 0.f);
	for (INT Step = 0; Step < 10; Step++)
		P->DispatchPhysics(0.05f, 0);
	ExpectNearSpider(P->FloorNormal, FVector(0.f, 1.f, 0.f), 1e-4f);
	EXPECT_EQ(P->Physics, PM_Spider);
	// Pressed against the wall at its resting distance, at the height it
	// started, having walked along +X: 50 units/s more each step, to the
	// speed cap of 200 after four.
	EXPECT_NEAR(P->Location.Y, SpiderRadius + SurfaceGap, 0.05f);
	EXPECT_NEAR(P->Location.Z, 128.f, 0.05f);
	EXPECT_NEAR(P->Location.X - 200.f, (50.f + 100.f + 150.f + 200.f * 7.f) * 0.05f, 0.5f);
	EXPECT_NEAR(P->Velocity.X, 200.f, 0.5f);
	EXPECT_NEAR(P->Velocity.Y, 0.f, 0.05f);
	EXPECT_EQ(ProbeEventNames(), "");
}

TEST_F(SurfaceWalking, WalkerOnTheCeilingKeepsItsVelocityAlongTheCeiling)
{
	const FLOAT CeilingZ = 256.f - SpiderHeight - SurfaceGap;
	AProbePawn* P = PlacePawn("Hanger", FVector(256.f, 256.f, CeilingZ), PM_Spider, SpiderRadius, SpiderHeight);
	Possess(P);
	P->FloorNormal = FVector(0.f, 0.f, -1.f);
	P->Acceleration = FVector(500.f, 0.f, 300.f);
	for (INT Step = 0; Step < 4; Step++)
	{
		P->DispatchPhysics(0.05f, 0);
		EXPECT_NEAR(P->Velocity.Z, 0.f, 0.05f);
		EXPECT_NEAR(P->Location.Z, CeilingZ, 0.05f);
	}
	ExpectNearSpider(P->FloorNormal, FVector(0.f, 0.f, -1.f), 1e-4f);
	EXPECT_GT(P->Location.X, 256.f + 2.f);
}

TEST_F(SurfaceWalking, WalkerRunningIntoAWallClimbsOntoIt)
{
	AProbePawn* P = PlacePawn("Climber", FVector(400.f, 256.f, SpiderHeight + SurfaceGap), PM_Spider, SpiderRadius, SpiderHeight);
	Possess(P);
	P->FloorNormal = FVector(0.f, 0.f, 1.f);
	P->GroundSpeed = 300.f;
	P->PawnMoveFlags |= APawn::bHitWallSkipsController;
	for (INT Step = 0; Step < 40 && P->FloorNormal.Z > 0.5f; Step++)
	{
		P->Acceleration = P->FloorNormal.Z > 0.5f ? FVector(2000.f, 0.f, 0.f) : FVector(0.f, 0.f, 2000.f);
		P->DispatchPhysics(0.05f, 0);
	}
	ExpectNearSpider(P->FloorNormal, FVector(-1.f, 0.f, 0.f), 1e-3f);
	EXPECT_EQ(P->Physics, PM_Spider);
	EXPECT_NEAR(P->Location.X, 512.f - SpiderRadius - SurfaceGap, 0.5f);
	// Then it walks up the wall.
	const FLOAT Z = P->Location.Z;
	P->Acceleration = FVector(0.f, 0.f, 2000.f);
	for (INT Step = 0; Step < 4; Step++)
		P->DispatchPhysics(0.05f, 0);
	EXPECT_GT(P->Location.Z, Z + 10.f);
	EXPECT_NEAR(P->Location.X, 512.f - SpiderRadius - SurfaceGap, 0.5f);
}

TEST_F(SurfaceWalking, WalkerAwayFromEverySurfaceFallsAndOneWithoutControllerStays)
{
	const FVector Middle(256.f, 256.f, 128.f);
	for (const bool Controlled : {true, false})
	{
		SCOPED_TRACE(Controlled ? "controlled" : "uncontrolled");
		ProbeEvents.clear();
		AProbePawn* P = PlacePawn("Drifter", Middle, PM_Spider, SpiderRadius, SpiderHeight);
		if (Controlled)
			Possess(P);
		P->Velocity = FVector(10.f, 0.f, 0.f);
		P->DispatchPhysics(0.1f, 0);
		if (Controlled)
		{
			EXPECT_EQ(ProbeEventNames(), "Falling");
			EXPECT_EQ(P->Physics, PM_Falling);
			// It fell for the whole step: gravity over 0.1 s.
			EXPECT_NEAR(P->Location.Z - Middle.Z, -0.5f * 950.f * 0.1f * 0.1f, 0.01f);
			EXPECT_NEAR(P->Location.X - Middle.X, 1.f, 0.01f);
		}
		else
		{
			EXPECT_EQ(ProbeEventNames(), "");
			EXPECT_EQ(P->Physics, PM_Spider);
			EXPECT_EQ(P->Location, Middle);
			EXPECT_EQ(P->Velocity, FVector(10.f, 0.f, 0.f));
		}
		Level->DestroyActor(P, 0);
	}
}

TEST_F(SurfaceWalking, ControlledWalkerFacesTheFrameOfItsSurfaceAndViewAxis)
{
	AProbePawn* P = PlacePawn("Looker", FVector(256.f, 256.f, 128.f), PM_Spider, SpiderRadius, SpiderHeight);
	AProbeController* C = Possess(P);
	// On the wall at x 0 with the view axis straight up: facing along +Y
	// (up × the wall's normal), feet toward the wall.
	P->FloorNormal = FVector(1.f, 0.f, 0.f);
	C->SurfaceViewAxis = FVector(0.f, 0.f, 1.f);
	const FCoords Frame = GlobalMath.UnitCoords / P->FloorSlopeRotation(FVector(0.f, 0.f, 1.f), FRotator(0, 0, 0));
	ExpectNearSpider(Frame.XAxis, FVector(0.f, 1.f, 0.f), 1e-3f);
	ExpectNearSpider(Frame.YAxis, FVector(0.f, 0.f, 1.f), 1e-3f);
	ExpectNearSpider(Frame.ZAxis, FVector(1.f, 0.f, 0.f), 1e-3f);
	// Walking pawns lie along the floor as any actor does.
	P->Physics = PM_Walking;
	const FVector Slope(0.5f, 0.f, 0.866f);
	EXPECT_EQ(P->FloorSlopeRotation(Slope, FRotator(0, 16384, 0)), P->AActor::FloorSlopeRotation(Slope, FRotator(0, 16384, 0)));
}

TEST_F(SurfaceWalking, StandingWalkerSettlesOnlyWhenOffItsSurfaceDistance)
{
	// Standing still on a slab (its base) whose top is at z 100: the idle
	// probe below the pawn's bottom accepts 4.1 to 4.6 units; further off
	// the floor probe brings it back to the resting distance.
	const struct
	{
		const char* What;
		FLOAT Gap;
		FLOAT EndGap;
	} Cases[] = {
		{"within the idle distance", 4.3f, 4.3f},
		{"too far off", 5.f, SurfaceGap},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		APhysicsProbe* Slab = Place("Slab", FVector(256.f, 256.f, 90.f), ProbeBlocking, 100.f, 10.f);
		// Level geometry: the surface probes ask for nothing else.
		Slab->ActorFlags2 |= AActor::bWorldGeometry;
		AProbePawn* P = PlacePawn("Sitter", FVector(256.f, 256.f, 100.f + SpiderHeight + Case.Gap), PM_Spider, SpiderRadius, SpiderHeight);
		Possess(P);
		P->FloorNormal = FVector(0.f, 0.f, 1.f);
		P->Base = Slab;
		P->DispatchPhysics(0.05f, 0);
		EXPECT_NEAR(P->Location.Z - SpiderHeight - 100.f, Case.EndGap, 0.05f);
		EXPECT_EQ(P->Location.X, 256.f);
		Level->DestroyActor(P, 0);
		Level->DestroyActor(Slab, 0);
	}
}
