// The anti-tank crews' rules on the tank map as qoroff loads and runs it:
// the Sherman between the friendly soldier and his target does not block
// his shot (another soldier there does), a launcher soldier's controller
// may not fire at a ready time equal to the level's time and may at 0, and
// a Pak36 spawned into the running level without a loader refills after
// its shot.
#include "tests/launch/SampleRunFixture.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/Level.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/pawns/JexPawn.h"
#include "game/pawns/JexPawnList.h"
#include "game/vehicles/AntiTankGuns.h"
#include "game/vehicles/Tank.h"

#include <gtest/gtest.h>

namespace
{
	constexpr INT AntiTankChecksFrame = 30;

	class FSampleCrossingAntiTankTest : public FSampleRunTest
	{
	protected:
		template<class T> static T* SpawnIn(ULevel* Level, const FVector& At)
		{
			auto* A = (T*)Level->SpawnActor(T::GetClassObject(), FName(), At, FRotator(), nullptr, 1);
			EXPECT_NE(A, nullptr);
			return A;
		}
	};
}

TEST_F(FSampleCrossingAntiTankTest, TheCrossingsTankNeverBlocksItsSoldiersAndAnUncrewedPak36Refills)
{
	UseSampleDiscWithoutDrawing();
	INT Ran = 0;
	const FFrameChecks Checks = {
		{AntiTankChecksFrame,
			[&](UGameEngine* Engine) {
				ULevel* Level = Engine->CurrentLevel;
				auto* Sherman = Cast<ATank>(FindActor(Level, "Sherman0"));
				auto* Friend = Cast<AjexPawn>(FindActor(Level, "Friend0"));
				auto* Other = Cast<AjexPawn>(FindActor(Level, "Cover0"));
				auto* German = Cast<AjexPawn>(FindActor(Level, "GermanOnRise0"));
				ASSERT_TRUE(Sherman && Friend && Other && German);
				Ran++;

				// The friend aims past the Sherman at the German; his comrade
				// stands well behind him.
				auto* Firing = SpawnIn<AFiringControllerInfantry>(Level, Friend->Location);
				ASSERT_NE(Firing, nullptr);
				Firing->Pawn = Friend;
				Firing->InfantryPawn = Friend;
				Firing->Target = German;
				Firing->FriendlyConeDot = 0.97f;
				Firing->FriendlyNearDistance = 200.f;
				Firing->FriendlyBeyondDistance = 300.f;
				const FVector From = Friend->Location;
				FVector Along = Sherman->Location - From;
				Along.Z = 0.f;
				Along = Along * (1.f / Along.Size());
				Firing->TargetLocation = Sherman->Location + Along * 300.f;
				// The friend's side as his walk over his teammates reads it:
				// himself, the Sherman and his comrade.
				AjexPawnList* List = nullptr;
				for (INT i = 0; i < Level->Actors.Num && !List; i++)
					List = Cast<AjexPawnList>(Level->Actors[i]);
				ASSERT_NE(List, nullptr);
				const TArray<APawn*> SideWas = List->AmericanPawns;
				const BYTE TeamWas = Friend->PawnTeam;
				AUnit* UnitWas = Friend->Unit;
				Friend->PawnTeam = AjexPawnList::TEAM_American;
				Friend->Unit = nullptr;
				List->AmericanPawns.Empty();
				for (APawn* P : {(APawn*)Friend, (APawn*)Sherman, (APawn*)Other})
					List->AmericanPawns.AddItem(P);
				const FVector OtherWas = Other->Location;
				Other->Location = From - Along * 1000.f;
				APawn* Friendly = German;
				EXPECT_FALSE(Firing->FriendlyInTheWayFromLocation(From, Friendly)) << "the Sherman is in the line";
				EXPECT_EQ(Friendly, nullptr);
				Other->Location = From + Along * 100.f;
				EXPECT_TRUE(Firing->FriendlyInTheWayFromLocation(From, Friendly)) << "a soldier in the line blocks";
				EXPECT_EQ(Friendly, Other);
				Other->Location = OtherWas;
				List->AmericanPawns = SideWas;
				Friend->PawnTeam = TeamWas;
				Friend->Unit = UnitWas;
				Level->DestroyActor(Firing, 0);

				// The launcher's ready time against the running level's clock;
				// the friend holds a ready weapon for it.
				auto* Launcher = SpawnIn<AFiringControllerPanzerfaust>(Level, Friend->Location);
				auto* Held = SpawnIn<AWeapDEPak36_>(Level, Friend->Location);
				auto* Mode = SpawnIn<AFireDEPak36_>(Level, Friend->Location);
				auto* Rounds = SpawnIn<AAmmunition>(Level, Friend->Location);
				ASSERT_TRUE(Launcher && Held && Mode && Rounds);
				Held->Ammo[0] = Rounds;
				Held->FireModes[0] = Mode;
				Mode->Weapon = Held;
				Rounds->AmmoAmount = 6;
				Held->ClipSize = 1;
				Held->ClipAmt = 1;
				Held->ClientState = AjexPawn::WEAPON_ReadyToFire;
				AActor* WeaponWas = Friend->Weapon;
				Friend->Weapon = Held;
				Launcher->InfantryPawn = Friend;
				const FLOAT Now = Level->GetLevelInfo()->TimeSeconds;
				ASSERT_GT(Now, 0.f);
				Launcher->PanzerfaustReadyTime = Now;
				EXPECT_FALSE(Launcher->CanFireWeapon()) << "ready only after now";
				Launcher->PanzerfaustReadyTime = 0.f;
				EXPECT_TRUE(Launcher->CanFireWeapon());
				Friend->Weapon = WeaponWas;

				// The Pak36 without a crew: its shot refills it at once.
				Held->ClipAmt = 0;
				Mode->PlayFiring();
				EXPECT_EQ(Held->ClipAmt, 1);
				for (AActor* A : {(AActor*)Launcher, (AActor*)Mode, (AActor*)Rounds, (AActor*)Held})
					Level->DestroyActor(A, 0);
			}},
	};
	RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", Idle(AntiTankChecksFrame), AntiTankChecksFrame, Checks);
	EXPECT_EQ(Ran, 1);
}
