// The wargame player's aim target on the loaded mission: a test player in
// the first room with enemies spawned about his view, each on a unit with
// an icon of the test's, so that the cone search can see them; the traces
// meet the map's own walls and the spawned soldiers.
#include "game/rules/WargamePlayerController.h"
#include "core/base/PoolAllocator.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"
#include "game/icons/UnitIcon.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "tests/game/GamePawnFixture.h"

#include <cmath>

namespace
{
	constexpr FLOAT AimTestPi = 3.14159265f;

	struct AimTargetTest : public FGamePawnTest
	{
		AjexPawn* Body = nullptr;
		AWargamePlayerController* PC = nullptr;
		// The player stands in the first room looking along +Y, the sentry
		// "German0" well to his left.
		const FVector Eye = FVector(380.f, 60.f, 46.f);

		FString Named(const char* What)
		{
			static INT Made = 0;
			return FString::Printf("Aim%s%d", What, Made++);
		}
		void SetUp() override
		{
			FGamePawnTest::SetUp();
			Body = Pawn(*Named("Player"), Eye, 1);
			ASSERT_NE(Body, nullptr);
			PC = Control<AWargamePlayerController>(Body);
			ASSERT_NE(PC, nullptr);
			PC->JexPawn = Body;
			Look(0);
		}
		// The view along +Y, raised by Pitch (rotation units): raised, the
		// traces meet the ceiling and only the cone can choose.
		void Look(INT Pitch, INT YawOffset = 0) { PC->Rotation = FRotator(Pitch, 16384 + YawOffset, 0); }
		// An enemy (or a pawn of Team) Degrees off the view horizontally at
		// Distance, with a controller of its own and, unless NoIcon, a unit
		// whose icon is shown (and culled when Culled).
		AjexPawn* Other(FLOAT Degrees, FLOAT Distance, BYTE Team = 2, bool NoIcon = false, bool Culled = false)
		{
			const FLOAT A = Degrees * AimTestPi / 180.f;
			const FVector At(Eye.X + std::round(std::sin(A) * Distance), Eye.Y + std::round(std::cos(A) * Distance), Eye.Z);
			AjexPawn* P = Pawn(*Named("Enemy"), At, Team);
			EXPECT_NE(P, nullptr);
			if (!P)
				return nullptr;
			// In the level's controller chain, as the controller's script
			// puts it when it begins play.
			Control<AAIController>(P)->AddController();
			if (!NoIcon)
			{
				AUnit* Unit = Make<AUnit>(*Named("Unit"));
				auto* Icon = Make<AInWorldUnitIcon>(*Named("Icon"));
				Icon->IconFlags |= AInWorldIcon::bVisible;
				if (Culled)
					Icon->IconFlags |= AInWorldIcon::bCulled;
				Unit->UnitIcon = Icon;
				P->Unit = Unit;
			}
			return P;
		}
		// One choice, with the scratch stack checked to be back at its
		// mark.
		void Choose()
		{
			FMemStack& Mem = GetScratchMem();
			BYTE* Top = Mem.Top;
			PC->UpdateAimTarget(Eye);
			EXPECT_EQ(Mem.Top, Top);
		}
	};
}

TEST_F(AimTargetTest, TheSampleControllerCarriesTheAssistDefaultsOfItsBase)
{
	EXPECT_EQ(PC->AimTraceRange, 8000.f);
	EXPECT_TRUE(PC->JexFlags & AjexPlayerController::bSoftLockEnabled);
	EXPECT_EQ(PC->WeaponPitchLimit, 8000);
	EXPECT_EQ(PC->LockOnAllowed, 0);
}

TEST_F(AimTargetTest, AnEnemyUnderTheCrosshairWinsOverTheConeAtItsOwnLocation)
{
	AjexPawn* Ahead = Other(0.f, 250.f);
	AjexPawn* Aside = Other(8.f, 400.f);
	ASSERT_TRUE(Ahead && Aside);
	Choose();
	EXPECT_EQ(PC->AimTarget, Ahead);
	EXPECT_EQ(PC->DirectAimTarget, Ahead);
	EXPECT_EQ(PC->AimHitLocation, Ahead->Location);
	EXPECT_FLOAT_EQ(PC->AimTargetDistance, (Ahead->Location - Body->Location).Size());
	// Outside offset mode the offset target copies the direct one.
	PC->JexFlags &= ~AjexPlayerController::bSoftLockEnabled;
	Choose();
	EXPECT_EQ(PC->OffsetAimTarget, Ahead);
}

TEST_F(AimTargetTest, FriendsAndTeamZeroAreNeverChosenByTheTraceOrTheCone)
{
	for (BYTE Team : {1, 0})
	{
		AjexPawn* Ahead = Other(0.f, 250.f, Team);
		AjexPawn* Aside = Other(5.f, 300.f, Team);
		ASSERT_TRUE(Ahead && Aside);
		Choose();
		EXPECT_EQ(PC->AimTarget, nullptr) << (INT)Team;
		EXPECT_EQ(PC->DirectAimTarget, nullptr) << (INT)Team;
		Ahead->Health = Aside->Health = 0;
	}
}

TEST_F(AimTargetTest, TheConeTakesTenDegreesOffWhateverThePitchAndNotTwenty)
{
	Look(8192);
	const struct
	{
		FLOAT Degrees;
		bool Chosen;
	} Cases[] = {{10.f, true}, {-10.f, true}, {20.f, false}, {-20.f, false}};
	for (const auto& Case : Cases)
	{
		AjexPawn* P = Other(Case.Degrees, 300.f);
		ASSERT_NE(P, nullptr);
		Choose();
		EXPECT_EQ(PC->AimTarget == P, Case.Chosen) << Case.Degrees;
		EXPECT_EQ(PC->DirectAimTarget, nullptr);
		if (Case.Chosen)
		{
			EXPECT_FLOAT_EQ(PC->AimTargetDistance, (P->Location - Eye).Size());
		}
		P->Health = 0;
		Choose();
		EXPECT_EQ(PC->AimTarget, nullptr) << Case.Degrees;
	}
}

TEST_F(AimTargetTest, EqualScoresKeepTheChainsOrderAndACulledIconPassesToTheNext)
{
	Look(8192);
	// Mirrored about the view: the same horizontal cosine.
	AjexPawn* Left = Other(-8.f, 300.f);
	AjexPawn* Right = Other(8.f, 300.f);
	ASSERT_TRUE(Left && Right);
	ASSERT_EQ(Left->Location.X - Eye.X, -(Right->Location.X - Eye.X));
	APawn* First = nullptr;
	for (AController* C = World.Info->FirstController; C && !First; C = C->NextControllerLink)
		if (C->Pawn == Left || C->Pawn == Right)
			First = C->Pawn;
	Choose();
	EXPECT_EQ(PC->AimTarget, First);
	// A better candidate whose icon is culled, or which has none, is passed.
	AjexPawn* Culled = Other(1.f, 300.f, 2, false, true);
	AjexPawn* Bare = Other(-1.f, 300.f, 2, true);
	ASSERT_TRUE(Culled && Bare);
	Choose();
	EXPECT_EQ(PC->AimTarget, First);
}

TEST_F(AimTargetTest, LockOnKeepsItsTargetOffTheCrosshairUntilItDies)
{
	PC->PlayerFlags3 |= APlayerController::bAutoTurn;
	PC->LockOnAllowed = 1;
	AjexPawn* Ahead = Other(0.f, 250.f, 2, true);
	ASSERT_NE(Ahead, nullptr);
	Choose();
	EXPECT_EQ(PC->LockedTarget, Ahead);
	EXPECT_EQ(PC->AimTarget, Ahead);
	Look(0, 12000);
	Choose();
	EXPECT_EQ(PC->AimTarget, Ahead);
	EXPECT_EQ(PC->DirectAimTarget, nullptr);
	EXPECT_EQ(PC->OffsetAimTarget, nullptr);
	Ahead->Health = 0;
	Choose();
	EXPECT_EQ(PC->LockedTarget, nullptr);
	EXPECT_EQ(PC->AimTarget, nullptr);
	// Lock-on no longer wanted lets the locked target go.
	Ahead->Health = 100;
	Look(0);
	Choose();
	EXPECT_EQ(PC->LockedTarget, Ahead);
	PC->LockOnAllowed = 0;
	Choose();
	EXPECT_EQ(PC->LockedTarget, nullptr);
	EXPECT_EQ(PC->AimTarget, Ahead);
}
