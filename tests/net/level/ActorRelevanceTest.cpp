// The server's relevancy tests of actors, pawns and player controllers
// against the viewers of one connection, on a map of the listening world
// without world geometry (every line is clear; ad hoc instance 74).
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationViewers.h"
#include "engine/audio/Sound.h"
#include "engine/pawn/Pawn.h"
#include "tests/net/level/ListeningLevelFixture.h"

namespace
{
	class ActorRelevanceTest : public ListeningLevelTest
	{
	protected:
		APlayerController* Viewer = nullptr;
		FReplicationViewers Viewers;

		void SetUp() override
		{
			ASSERT_NO_FATAL_FAILURE(StartWorld("74"));
			Viewer = (APlayerController*)Level->SpawnActor(APlayerController::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator(),
				nullptr, 1);
			ASSERT_NE(Viewer, nullptr);
			Viewers.Num = 1;
			Viewers.Viewers[0].Controller = Viewer;
			Viewers.Viewers[0].ViewActor = Viewer;
		}
		AActor* Spawn(UClass* Class, const FVector& Location)
		{
			return Level->SpawnActor(Class, FName(), Location, FRotator(), nullptr, 1);
		}
		void ViewFrom(const FVector& Where)
		{
			Viewer->Location = Where;
			Viewers.Viewers[0].ViewLocation = Where;
		}
	};
}

TEST_F(ActorRelevanceTest, SightAZonesDistanceAndAmbientSoundsDecide)
{
	AActor* A = SpawnProbe(FVector(0.f, 0.f, 0.f));
	AZoneInfo* Zone = (AZoneInfo*)Spawn(AZoneInfo::GetClassObject(), FVector(0.f, 0.f, 0.f));
	ASSERT_TRUE(A && Zone);
	ViewFrom(FVector(500.f, 0.f, 0.f));
	EXPECT_TRUE(A->IsRelevantToViewers(&Viewers)) << "a clear line";

	// Within a zone's ZoneDistance sight alone does not reach.
	Zone->ZoneDistance = 1000.f;
	A->Region.Zone = Zone;
	EXPECT_FALSE(A->IsRelevantToViewers(&Viewers));
	ViewFrom(FVector(1500.f, 0.f, 0.f));
	EXPECT_TRUE(A->IsRelevantToViewers(&Viewers));

	// An ambient sound carries 100 times its radius from the view target.
	Zone->ZoneDistance = 5000.f;
	USound* Sound = (USound*)UObject::ConstructObject(USound::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	A->AmbientSound = Sound;
	A->SoundRadius = 10.f;
	ViewFrom(FVector(999.f, 0.f, 0.f));
	EXPECT_TRUE(A->IsRelevantToViewers(&Viewers));
	ViewFrom(FVector(1001.f, 0.f, 0.f));
	EXPECT_FALSE(A->IsRelevantToViewers(&Viewers));
	A->AmbientSound = nullptr;

	// Hidden, it is seen only through its ties to the viewer.
	A->Region.Zone = nullptr;
	A->ActorFlags2 |= AActor::bHidden;
	EXPECT_FALSE(A->IsRelevantToViewers(&Viewers));
	A->Owner = Viewer;
	EXPECT_TRUE(A->IsRelevantToViewers(&Viewers)) << "owned by the viewer";
	A->Owner = nullptr;
	A->ActorFlags2 |= AActor::bScaleNetPriority;
	EXPECT_TRUE(A->IsRelevantToViewers(&Viewers)) << "always relevant";
}

TEST_F(ActorRelevanceTest, APlayerControllerIsRelevantToItsOwnConnectionOnly)
{
	APlayerController* Other =
		(APlayerController*)Spawn(APlayerController::GetClassObject(), FVector(10.f, 0.f, 0.f));
	ASSERT_NE(Other, nullptr);
	ViewFrom(FVector(0.f, 0.f, 0.f));
	EXPECT_TRUE(Viewer->IsRelevantToViewers(&Viewers));
	EXPECT_FALSE(Other->IsRelevantToViewers(&Viewers));
}

TEST_F(ActorRelevanceTest, APawnAnswersFromItsCacheForOneViewerAtOneTime)
{
	APawn* Pawn = (APawn*)Spawn(APawn::GetClassObject(), FVector(100.f, 0.f, 0.f));
	ASSERT_NE(Pawn, nullptr);
	ViewFrom(FVector(0.f, 0.f, 0.f));
	ASSERT_TRUE(Pawn->IsRelevantToViewers(&Viewers));
	// Asked again at the same level time by the same viewer, the cached
	// answer stands.
	Pawn->ActorFlags2 |= AActor::bHidden;
	Pawn->ActorFlags4 &= ~AActor::bBlockPlayers;
	EXPECT_TRUE(Pawn->IsRelevantToViewers(&Viewers));
	// A later time asks again.
	Level->TimeSeconds += 1.f;
	EXPECT_FALSE(Pawn->IsRelevantToViewers(&Viewers));
	EXPECT_FALSE(Pawn->bLastRelevant);
	// Two viewers are never answered from the cache.
	Pawn->ActorFlags2 &= ~AActor::bHidden;
	Viewers.Num = 2;
	Viewers.Viewers[1] = Viewers.Viewers[0];
	EXPECT_TRUE(Pawn->IsRelevantToViewers(&Viewers));
}
