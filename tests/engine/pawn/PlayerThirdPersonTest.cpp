// The third-person camera in the box room (walls at x 0 and 512): it
// backs away from the pawn's location along the view, stops in front of
// a wall, and a lifted camera that would end inside its target keeps the
// last good placement and turns the controller back to it.
#include "tests/engine/pawn/physics/PawnWalkRoom.h"

namespace
{
	struct PlayerThirdPerson : PawnWalkRoom
	{
		APlayerController* Player = nullptr;
		APhysicsTestPawn* Body = nullptr;

		void SetUp() override
		{
			PawnWalkRoom::SetUp();
			// The camera distance counts in the pawn class's radius: 200.
			((AActor*)PawnClass->GetDefaultObject())->CollisionRadius = Radius;
			Body = PlaceWalker("Body", 300.f, 256.f);
			Player = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Map, FName("Player"), 0);
			Settle(Player, FVector(0.f, 0.f, 0.f), 0, 0.f, 0.f);
			Player->Possess(Body);
			Player->ViewTarget = Body;
			Player->ThirdPersonDistance = 10.f;
			Player->PlayerFlags1 |= APlayerController::bThirdPersonView;
		}
		// The camera of one frame.
		FVector View(FRotator* Rotation = nullptr)
		{
			AActor* ViewActor = nullptr;
			FVector Location(0.f, 0.f, 0.f);
			FRotator Turn;
			Player->PlayerCalcView(ViewActor, Location, Turn);
			EXPECT_EQ(ViewActor, Body);
			if (Rotation)
				*Rotation = Turn;
			return Location;
		}
		void MoveBody(FLOAT X)
		{
			FVector At(X, Body->Location.Y, Body->Location.Z);
			ASSERT_TRUE(Level->TeleportActor(Body, At, false, false, false));
		}
	};
}

TEST_F(PlayerThirdPerson, CameraBacksAwayUntilAWallStopsIt)
{
	// Open room behind the pawn: the full distance.
	FRotator Rotation;
	const FVector Open = View(&Rotation);
	EXPECT_NEAR(Open.X, 100.f, 1e-3f);
	EXPECT_NEAR(Open.Z, Body->Location.Z, 1e-3f);
	EXPECT_EQ(Rotation, Player->Rotation);

	// A wall 60 units behind: the camera's box stops against it, in front
	// of the wall by its half size.
	MoveBody(60.f);
	const FVector Near = View();
	EXPECT_GT(Near.X, 9.f);
	EXPECT_LT(Near.X, 11.f);
}

TEST_F(PlayerThirdPerson, LiftedCameraInsideItsTargetKeepsTheSavedCamera)
{
	Player->PlayerFlags2 |= APlayerController::bLiftThirdPersonCamera;
	const FVector Saved = View();
	EXPECT_NEAR(Saved.X, 100.f, 1e-3f);
	EXPECT_NEAR(Saved.Z, Body->Location.Z + 12.f, 1e-3f);
	EXPECT_TRUE(Player->PlayerFlags2 & APlayerController::bSavedCameraValid);

	// Close to the wall, turned a little: the camera would end within the
	// pawn's height plus 10, so the last camera stays and the controller
	// turns back to it.
	MoveBody(45.f);
	Player->Player = nullptr;
	Player->Rotation = FRotator(0, 1000, 0);
	FRotator Rotation;
	const FVector Kept = View(&Rotation);
	EXPECT_NEAR(Kept.X, Saved.X, 1e-3f);
	EXPECT_EQ(Rotation, FRotator(0, 0, 0));
	EXPECT_EQ(Player->Rotation, FRotator(0, 0, 0));
}
