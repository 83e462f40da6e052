// The sample soldiers' moves as qoroff boots the mission and plays the
// stored walk (undrawn, in this process): each AI soldier's begin play gives
// his mind a navigation controller wired to the mind and his pawn; at his
// first contact German1 claims one corner point of room B from his unit's
// cache, runs to it and crouches there, covered from the doorway, within
// 5 s of the player's entry into the doorway and on to the walk's end;
// German0, room A's sentry (and the unit's leader), keeps his post by his
// static mind, and German2 stays on his MG42.
#include "tests/launch/SampleRunFixture.h"
#include "devkit/game/SampleGameActors.h"
#include "devkit/game/SampleGameProps.h"
#include "devkit/game/SampleMountedGuns.h"
#include "devkit/level/MissionMap.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/render/CameraEffects.h"
#include "engine/pawn/Controllers.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/sight/CornerPoint.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	const char* const Germans[3] = {"German0", "German1", "German2"};

	AActor* NavigationActorNamed(ULevel* Level, const char* Name)
	{
		for (INT i = 0; i < Level->Actors.Num; i++)
			if (Level->Actors[i] && std::string(Level->Actors[i]->GetName()) == Name)
				return Level->Actors[i];
		return nullptr;
	}

	struct FSoldierLook
	{
		FVector Location = FVector(0.f, 0.f, 0.f);
		UActorLite* Claimed = nullptr;
		bool bCrouched = false;
	};
	struct FFrameLook
	{
		FLOAT Time = 0.f;
		FLOAT PlayerX = 0.f;
		FSoldierLook German[3];
	};

	// Each German's claims (a "CoverFound" comes with each, after the
	// pawn's "ClaimNavPoint"), and the state after every frame.
	struct FNavigationWatch : FRunFrameWatch
	{
		std::vector<FFrameLook> Frames;
		INT Claims[3] = {};
		UActorLite* LastClaim[3] = {};
		void AfterFrame(INT) override
		{
			ULevel* Level = GameEngineObject ? GameEngineObject->CurrentLevel : nullptr;
			UClient* Client = GameEngineObject ? GameEngineObject->Client : nullptr;
			if (!Level || !Client || Client->Viewports.Num == 0 || !Client->Viewports[0]->Actor || !Client->Viewports[0]->Actor->Pawn)
				return;
			FFrameLook& Look = Frames.emplace_back();
			Look.Time = Level->GetLevelInfo()->TimeSeconds;
			Look.PlayerX = Client->Viewports[0]->Actor->Pawn->Location.X;
			for (INT i = 0; i < 3; i++)
				if (auto* German = Cast<AjexPawn>(NavigationActorNamed(Level, Germans[i])))
				{
					FSoldierLook& S = Look.German[i];
					S.Location = German->Location;
					S.Claimed = German->ClaimedNavPoint;
					S.bCrouched = (German->PawnFlags1 & APawn::bIsCrouched) != 0;
					if (S.Claimed && S.Claimed != LastClaim[i])
						Claims[i]++;
					LastClaim[i] = S.Claimed;
				}
		}
	};

	class FSampleNavigationBootTest : public FSampleRunTest
	{};
}

TEST_F(FSampleNavigationBootTest, AGermanTakesCoverAtHisFirstContactAndTheSentryAndTheGunnerHoldTheirPosts)
{
	// The stored walk (10 s; the player steps into the doorway at about
	// 4.9 s) and 2 s more, the player standing.
	constexpr INT Frames = 720;
	const std::string Stored = std::string(QOR_REPLAY_DIR) + "/M01_BEACH.input";
	ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
	FNavigationWatch Watch;
	SetRunFrameWatch(&Watch);
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", Stored, Frames);
	SetRunFrameWatch(nullptr);
	ASSERT_NE(Engine, nullptr) << LastOutput;
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);

	// Every soldier's mind has a navigation controller wired to it and to
	// his pawn while he lives; a soldier killed on the walk (the riflemen
	// walk off into the Germans' view and exchange fire with them) has a
	// navigation controller that let his pawn go with his mind.
	INT Living = 0;
	for (const char* Name : {"German0", "German1", "German2", "Rifleman0", "Rifleman1"})
	{
		auto* Soldier = Cast<AjexPawn>(NavigationActorNamed(Level, Name));
		ASSERT_NE(Soldier, nullptr) << Name;
		AMind* Mind = Cast<AMind>(Soldier->Controller);
		ASSERT_NE(Mind, nullptr) << Name;
		ANavigationController* Navigation = Mind->NavigationController;
		ASSERT_NE(Navigation, nullptr) << Name;
		EXPECT_EQ(Navigation->Mind, Mind) << Name;
		EXPECT_EQ(Navigation->Controller, Mind) << Name;
		const bool bLives = Soldier->Health > 0 && Mind->Pawn == Soldier;
		Living += bLives;
		EXPECT_EQ(Navigation->Pawn, bLives ? Soldier : nullptr) << Name << " health " << Soldier->Health;
	}
	EXPECT_GE(Living, 4) << "the Germans and a rifleman at least";

	size_t Entry = 0;
	while (Entry < Watch.Frames.size() && Watch.Frames[Entry].PlayerX < SampleDoorwayX)
		Entry++;
	ASSERT_LT(Entry, Watch.Frames.size()) << "the walk reaches the doorway";
	const FLOAT EntryTime = Watch.Frames[Entry].Time;
	const FVector Doorway(SampleDoorwayX, 256.f, 45.f);

	// From 5 s after the player's entry on, German1 stands crouched on the
	// corner point he claimed (within the final approach's two radii),
	// which covers him from the doorway crouched; one claim (one
	// "CoverFound").
	{
		const INT i = 1;
		EXPECT_EQ(Watch.Claims[i], 1) << Germans[i];
		auto* Point = Cast<ACornerPoint>(Watch.Frames.back().German[i].Claimed);
		ASSERT_NE(Point, nullptr) << Germans[i] << " holds a corner point";
		EXPECT_TRUE(Point->ProvidesCoverFrom(Doorway, AjexPawn::POSTURE_Crouched)) << Point->GetName();
		auto* German = Cast<AjexPawn>(NavigationActorNamed(Level, Germans[i]));
		EXPECT_EQ(German->CoverPoint, Point);
		EXPECT_EQ(Point->ClaimedBy, German);
		for (size_t f = Entry; f < Watch.Frames.size(); f++)
		{
			const FFrameLook& Look = Watch.Frames[f];
			if (Look.Time < EntryTime + 5.f)
				continue;
			const FSoldierLook& S = Look.German[i];
			const FVector Gap = S.Location - Point->Location;
			EXPECT_LE(FVector(Gap.X, Gap.Y, 0.f).Size(), 2.f * German->CollisionRadius) << Germans[i] << " at " << Look.Time;
			EXPECT_TRUE(S.bCrouched) << Germans[i] << " at " << Look.Time;
			if (HasFailure())
				break;
		}
		EXPECT_GT(Watch.Frames.back().Time, EntryTime + 5.f) << "the walk runs past the 5 s";
	}
	// The sentry keeps his post, his mind the static one, and the MG42's
	// gunner his gun: no claim, no step from where the map placed them, on
	// any frame of the walk.
	auto* Sentry = Cast<AjexPawn>(NavigationActorNamed(Level, Germans[0]));
	ASSERT_NE(Sentry, nullptr);
	ASSERT_NE(Sentry->Controller, nullptr);
	EXPECT_EQ(Sentry->Controller->GetClass(), AStaticMind::GetClassObject());
	EXPECT_TRUE(Sentry->Controller->IsA(AStaticMind::GetClassObject()));
	EXPECT_EQ(Sentry->Unit ? Sentry->Unit->Leader : nullptr, Sentry) << "he still leads his unit";
	const FVector Posts[3] = {SampleSentryAt, SampleGerman1At, SampleGerman2At};
	for (INT i : {0, 2})
	{
		EXPECT_EQ(Watch.Claims[i], 0) << Germans[i];
		for (const FFrameLook& Look : Watch.Frames)
		{
			const FVector Moved = Look.German[i].Location - Posts[i];
			EXPECT_LT(FVector(Moved.X, Moved.Y, 0.f).Size(), 4.f) << Germans[i] << " at " << Look.Time;
			if (HasFailure())
				break;
		}
	}
	EXPECT_STREQ(SampleMountedGunner(0), Germans[2]);
}

// The doorway's trigger gives the local player's view its effect when the
// player's pawn touches it, not when a soldier walking through (or any
// other actor) does.
TEST_F(FSampleNavigationBootTest, TheDoorwaysTriggerAnswersOnlyThePlayersPawn)
{
	ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", Idle(30), 30);
	ASSERT_NE(Engine, nullptr) << LastOutput;
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	ASSERT_GT(Engine->Client->Viewports.Num, 0);
	APlayerController* Player = Engine->Client->Viewports[0]->Actor;
	AActor* Trigger = NavigationActorNamed(Level, "EffectTrigger0");
	AActor* Rifleman = NavigationActorNamed(Level, "Rifleman0");
	AActor* Crate = NavigationActorNamed(Level, "Crate0");
	ASSERT_TRUE(Player && Player->Pawn && Trigger && Rifleman && Crate);
	ASSERT_EQ(Player->CameraEffect, nullptr);
	for (AActor* Other : {Rifleman, Crate})
	{
		Trigger->SendObjectEvent(FName("Touch", FNAME_Add), Other);
		EXPECT_EQ(Player->CameraEffect, nullptr) << Other->GetName();
		EXPECT_EQ(Trigger->TimerInterval, 0.f) << Other->GetName();
	}
	Trigger->SendObjectEvent(FName("Touch", FNAME_Add), Player->Pawn);
	ASSERT_NE(Player->CameraEffect, nullptr);
	EXPECT_STREQ(Player->CameraEffect->GetName(), "DoorwayEffect");
	EXPECT_GT(Trigger->TimerInterval, 0.f);
}
