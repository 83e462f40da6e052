// The game's player controller's target queries in the sample mission's
// second room: the exposure of a soldier behind the room's low wall (96
// high, 40 in front of him, 300 from the player) by head, body and a
// crouched soldier's standing eyes, and how far from him cover counts;
// and the see-or-suppress queries,
// answered by the level's cache for game pawns only.
#include "devkit/level/MapActors.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/CollisionHash.h"
#include "game/ai/sight/SeeAndSuppressCache.h"
#include "game/ai/sight/SightPawns.h"
#include "game/rules/JexPlayerController.h"
#include "tests/game/ai/sight/SightCacheFixture.h"

#include <cmath>

namespace
{
	struct PlayerTargetQueries : public FSightCacheTest
	{
		AjexPawn* Looker = nullptr;
		AjexPlayerController* PC = nullptr;

		FString Named(const char* What)
		{
			static INT Made = 0;
			return FString::Printf("%s%d", What, Made++);
		}
		void SetUp() override
		{
			FSightCacheTest::SetUp();
			Looker = Pawn(*Named("ExposureLooker"), FVector(700.f, 470.f, 46.f), 1);
			ASSERT_NE(Looker, nullptr);
			PC = Control<AjexPlayerController>(Looker);
			ASSERT_NE(PC, nullptr);
		}
	};
}

TEST_F(PlayerTargetQueries, TheExposureIsTheHeadTheBodyOrACrouchedSoldiersStandingEyesNearCover)
{
	AjexPawn* Low = Pawn(*Named("ExposureBehindWall"), FVector(1040.f, 470.f, 46.f), 2);
	ASSERT_NE(Low, nullptr);
	SetLowWallEyes(Looker, Low);
	for (const FLowWallCase& W : LowWallCases)
	{
		SCOPED_TRACE(W.What);
		PoseBehindLowWall(Low, W);
		EXPECT_EQ(PC->GetTargetExposure(Low), W.Exposure);
		EXPECT_EQ(ComputeTargetExposure(Looker, Low), W.Exposure);
	}
	// In the open room: all of him.
	AjexPawn* Open = Pawn(*Named("ExposureOpen"), FVector(1100.f, 250.f, 46.f), 2);
	AjexPawn* OpenLooker = Pawn(*Named("ExposureOpenLooker"), FVector(700.f, 250.f, 46.f), 1);
	ASSERT_TRUE(Open && OpenLooker);
	EXPECT_EQ(ComputeTargetExposure(OpenLooker, Open), 1.f);
	// No target, or a viewer that is no game pawn: nothing.
	EXPECT_EQ(PC->GetTargetExposure(nullptr), 0.f);
	EXPECT_EQ(ComputeTargetExposure(PC, Open), 0.f);
	// An actor that is no pawn is seen by its location alone: all or
	// nothing.
	AActor* Node = World.Point("PathNodeB2");
	ASSERT_NE(Node, nullptr);
	const FLOAT NodeExposure = PC->GetTargetExposure(Node);
	EXPECT_TRUE(NodeExposure == 1.f || NodeExposure == 0.f) << NodeExposure;
}

TEST_F(PlayerTargetQueries, SeeOrSuppressIsTheCachesAnswerForGamePawnsAndLeavesTheOutputsOfOthers)
{
	AjexPawn* Target = Pawn(*Named("SeeTarget"), FVector(1100.f, 250.f, 46.f), 2);
	AjexPawn* Viewer = Pawn(*Named("SeeViewer"), FVector(700.f, 250.f, 46.f), 1);
	ASSERT_TRUE(Target && Viewer);
	AjexPlayerController* Player = Control<AjexPlayerController>(Viewer);
	FSeeOrSuppressAnswer Out;
	EXPECT_TRUE(Player->CanSeeOrSuppress(Target, Out, AjexPawn::POSTURE_Standing, nullptr));
	FSeeOrSuppressAnswer Direct;
	EXPECT_TRUE(Cache->CanSeeOrSuppress(Viewer, Target, Direct, AjexPawn::POSTURE_Standing));
	EXPECT_EQ(Out.SeePoint, Direct.SeePoint);
	EXPECT_TRUE(Out.bCanSee);
	const FVector From = Viewer->Location;
	EXPECT_TRUE(Player->CanSeeOrSuppress(Target, Out, AjexPawn::POSTURE_Standing, &From));
	// Not a pawn, or no cache: false, the outputs as they were.
	FSeeOrSuppressAnswer Kept;
	Kept.SeePoint = FVector(7.f, 8.f, 9.f);
	EXPECT_FALSE(Player->CanSeeOrSuppress(Player, Kept, -1, nullptr));
	EXPECT_EQ(Kept.SeePoint, FVector(7.f, 8.f, 9.f));
	Game->SeeAndSuppressCache = nullptr;
	EXPECT_FALSE(Player->CanSeeOrSuppress(Target, Kept, -1, nullptr));
	EXPECT_EQ(Kept.SeePoint, FVector(7.f, 8.f, 9.f));
}

// Cover within 1000 units of a crouched target counts, a unit farther it
// does not. A chest-high wall of static mesh stands in room B in front of
// the looker; the target crouches 1000 (then 1001) units beyond the wall's
// blocking point, across the doorway in room A, where his standing eyes
// clear the wall's top by the width of the sight lines' fan.
TEST_F(PlayerTargetQueries, ACrouchedTargetsCoverCountsWithin1000UnitsOfHim)
{
	const FVector CoverMin(1014.f, 216.f, 0.f), CoverMax(1030.f, 296.f, 108.8f);
	// Placed as the map's own walls are, and taken out of the suite's
	// level again however the test ends.
	struct FPlacedCover
	{
		ULevel* Level;
		AStaticMeshActor* Actor;
		~FPlacedCover()
		{
			Level->Hash->RemoveActor(Actor);
			for (INT i = Level->Actors.Num - 1; i >= 0; i--)
				if (Level->Actors[i] == Actor)
					Level->Actors.Remove(i);
		}
	} Placed{World.Level, PlaceMapBox(World.Level->GetOuter(), World.Level, World.Info, *Named("ExposureCover"), CoverMin, CoverMax, nullptr, 64.f)};
	AStaticMeshActor* Cover = Placed.Actor;
	World.Level->Hash->AddActor(Cover);
	AjexPawn* Far = Pawn(*Named("ExposureFarLooker"), FVector(1125.f, 256.f, 46.f), 1);
	AjexPawn* Low = Pawn(*Named("ExposureFarTarget"), FVector(40.f, 256.f, 46.f), 2);
	ASSERT_TRUE(Far && Low);
	SetLowWallEyes(Far, Low);
	PoseBehindLowWall(Low, LowWallCases[1]);
	const FVector Eye = Far->GetEyePointAtPosture(AjexPawn::POSTURE_Standing, Far->Location, 1);
	// Where the line to his head meets the wall, for the target at Reach
	// (1000 less a hundredth, the floats' rounding of the distance)
	// from it (the point moves by a hair with him: measured twice).
	auto Place = [&](FLOAT Reach) {
		for (INT Pass = 0; Pass < 2; Pass++)
		{
			FCheckResult Hit;
			World.Level->LineCheckFirstHit(Hit, Far, Low->Location + FVector(0.f, 0.f, Low->EyeHeight), Eye, NodeSightTraceFlags, FVector(0.f, 0.f, 0.f));
			ASSERT_EQ(Hit.Actor, Cover);
			const FLOAT Rise = Hit.Location.Z - Low->Location.Z;
			const FVector At(Hit.Location.X - std::sqrt(Reach * Reach - Rise * Rise), Low->Location.Y, Low->Location.Z);
			ASSERT_TRUE(World.Level->TeleportActor(Low, At, false, true, false));
		}
	};
	Place(999.99f);
	EXPECT_EQ(ComputeTargetExposure(Far, Low), 0.25f);
	Place(1001.f);
	EXPECT_EQ(ComputeTargetExposure(Far, Low), 0.f);
}
