// Actors whose own physics events destroy them: the physics step that
// sent the event moves, turns, lands or steps them no further.
#include "engine/level/CheckResult.h"
#include "engine/level/CollisionHash.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

#include <cmath>

namespace
{
	using DestroyedInEvent = PhysicsRoom;

	bool IsDestroyed(const AActor* A) { return HasBits(A->ActorFlags2, AActor::bDeleted); }
}

TEST_F(DestroyedInEvent, BouncingFlightsEndAtTheDestroyingHit)
{
	// A bouncing shell whose "HitWall" mirrors it off the wall and then
	// destroys it: the rest of the step would carry it back from the wall.
	const BYTE Modes[] = {PM_Falling, PM_Projectile};
	INT Index = 0;
	for (BYTE Mode : Modes)
	{
		APhysicsProbe* Shell = Place(*FString::Printf("Shell%d", Index), FVector(470.f, 128.f + 128.f * Index, 100.f), ProbeBlocking);
		Index++;
		Shell->SetPhysics(Mode, nullptr, FVector(0.f, 0.f, 1.f));
		Shell->ActorFlags4 |= AActor::bBounce;
		Shell->bStopOnHitWall = 0;
		Shell->bMirrorsOffWalls = 1;
		Shell->DestroyOn = NAME_HitWall;
		Shell->Velocity = FVector(1000.f, 0.f, 0.f);
		ProbeEvents.clear();
		Shell->PerformPhysics(0.1f);
		ASSERT_TRUE(IsDestroyed(Shell)) << (INT)Mode;
		EXPECT_EQ(ProbeEventNames(), "HitWall") << (INT)Mode;
		EXPECT_EQ(Shell->Location, Shell->DestroyedAt) << (INT)Mode;
		EXPECT_EQ(Shell->Physics, Mode);
	}
	EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level));
}

TEST_F(DestroyedInEvent, AFallingActorDoesNotSlideOnAfterItsWallDestroysIt)
{
	// Falling sideways into the wall at x 512: the slide down along it is
	// for living actors only.
	APhysicsProbe* Faller = Place("Faller", FVector(470.f, 256.f, 200.f), ProbeBlocking);
	Faller->SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
	Faller->bStopOnHitWall = 0;
	Faller->DestroyOn = NAME_HitWall;
	Faller->Velocity = FVector(1000.f, 0.f, -600.f);
	Faller->PerformPhysics(0.05f);
	ASSERT_TRUE(IsDestroyed(Faller));
	EXPECT_EQ(Faller->Location, Faller->DestroyedAt);
}

TEST_F(DestroyedInEvent, ALandingThatDestroysNeitherSettlesNorTurnsTheActor)
{
	// Through the physics step: a falling, spinning actor (or mover)
	// destroyed by its "Landed" keeps its mode and turns no more in that
	// step.
	for (UBOOL Mover : {0, 1})
	{
		APhysicsProbe* Spinner = Place(Mover ? "MoverSpinner" : "Spinner", FVector(64.f + 128.f * Mover, 256.f, 25.f), ProbeBlocking);
		Spinner->bActsAsMover = Mover;
		Spinner->SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
		Spinner->Velocity = FVector(0.f, 0.f, -200.f);
		Spinner->ActorFlags4 |= AActor::bFixedRotationDir;
		Spinner->RotationRate = FRotator(0, 20000, 0);
		Spinner->DestroyOn = NAME_Landed;
		ProbeEvents.clear();
		Spinner->PerformPhysics(0.05f);
		ASSERT_TRUE(IsDestroyed(Spinner)) << Mover;
		EXPECT_EQ(ProbeEventNames(), "Landed") << Mover;
		EXPECT_EQ(Spinner->Physics, PM_Falling) << Mover;
		EXPECT_EQ(Spinner->Rotation, FRotator(0, 0, 0)) << Mover;
	}

	// Landing on a slope with bAlignToFloor: not laid on it either.
	APhysicsProbe* Leaner = Place("Leaner", FVector(384.f, 256.f, 22.f), ProbeBlocking);
	Leaner->SetPhysics(PM_Falling, nullptr, FVector(0.f, 0.f, 1.f));
	Leaner->ActorFlags2 |= AActor::bAlignToFloor;
	Leaner->DestroyOn = NAME_Landed;
	const FLOAT S = sqrtf(0.5f);
	Leaner->ProcessLanded(FVector(-S, 0.f, S), Info, 0.f, 1);
	ASSERT_TRUE(IsDestroyed(Leaner));
	EXPECT_EQ(Leaner->Physics, PM_Falling);
	EXPECT_EQ(Leaner->Rotation, FRotator(0, 0, 0));
}

TEST_F(DestroyedInEvent, SmoothMovesAndStepUpsStopAtTheDestroyingWall)
{
	// Down onto the floor, along it into the corner: the wall's "HitWall"
	// destroys the mover before the turn along the second wall.
	APhysicsProbe* Slider = Place("Slider", FVector(480.f, 480.f, 100.f), ProbeBlocking);
	Slider->bStopOnHitWall = 0;
	Slider->DestroyOn = NAME_HitWall;
	Slider->MoveSmooth(FVector(40.f, 40.f, -200.f));
	ASSERT_TRUE(IsDestroyed(Slider));
	EXPECT_EQ(Slider->Location, Slider->DestroyedAt);

	// Stepped up against a tall column, which it cannot pass: destroyed
	// there, it does not step back down.
	APhysicsProbe* Walker = Place("Walker", FVector(100.f, 128.f, 22.f), ProbeBlocking);
	APhysicsProbe* Column = Place("Column", FVector(200.f, 128.f, 100.f), ProbeBlocking, 20.f, 100.f);
	(void)Column;
	Walker->bStopOnHitWall = 0;
	Walker->DestroyOn = NAME_HitWall;
	ProbeEvents.clear();
	Walker->MoveSmooth(FVector(200.f, 0.f, 0.f));
	ASSERT_TRUE(IsDestroyed(Walker));
	EXPECT_EQ(ProbeEventNames(), "HitWall");
	EXPECT_NEAR(Walker->DestroyedAt.Z, 22.f + 35.f, 0.01f) << "destroyed on the step";
	EXPECT_EQ(Walker->Location, Walker->DestroyedAt);
	EXPECT_TRUE(Level->Hash->VerifyActorPlacement(Level));
}
