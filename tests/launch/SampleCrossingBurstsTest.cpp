// The crossing's own answers to the tank guns' events as qoroff loads and
// runs the map: the Sherman's commander clear to fire while his hatch is
// shut, the bullets of "FireCoaxGun" and "FireBowGun" (damage to the
// target, the next shot's time moved on) and "ResetTurret" bringing the
// turret to rest.
#include "tests/launch/SampleRunFixture.h"
#include "devkit/game/SampleCrossingBursts.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/Level.h"
#include "game/ai/AIEvents.h"
#include "game/vehicles/TankCommander.h"
#include "game/vehicles/TankGunTickRules.h"
#include "game/vehicles/TankGuns.h"

#include <gtest/gtest.h>

namespace
{
	constexpr INT BurstChecksFrame = 60;

	class FSampleCrossingBurstsTest : public FSampleRunTest
	{
	protected:
		// The sample's gun controller of class TGun on Tank.
		template<class TGun> static TGun* SampleGunOf(UGameEngine* Engine, ATank* Tank)
		{
			for (INT i = 0; i < Engine->CurrentLevel->Actors.Num; i++)
				if (auto* G = Cast<TGun>(Engine->CurrentLevel->Actors[i]); G && G->GunTank == Tank)
					return G;
			return nullptr;
		}
		static UBOOL& HatchClosed(APawn* Commander)
		{
			static UBOOL Dummy = 0;
			UProperty* P = FindScriptMember(Commander->GetClass(), "bHatchClosed");
			EXPECT_NE(P, nullptr);
			return P ? *(UBOOL*)((BYTE*)Commander + P->Offset) : Dummy;
		}
	};
}

TEST_F(FSampleCrossingBurstsTest, TheCrossingsCommanderBulletsAndTurretResetAnswerTheGuns)
{
	UseSampleDiscWithoutDrawing();
	ATankSherman* Sherman = nullptr;
	INT Ran = 0;
	const FFrameChecks Checks = {
		{BurstChecksFrame,
			[&](UGameEngine* Engine) {
				Sherman = Cast<ATankSherman>(FindActor(Engine->CurrentLevel, "Sherman0"));
				auto* Panzer = Cast<ATankPanzerIV>(FindActor(Engine->CurrentLevel, "PanzerIV0"));
				auto* German = Cast<APawn>(FindActor(Engine->CurrentLevel, "GermanOnRise0"));
				ASSERT_TRUE(Sherman && Panzer && German);
				const FLOAT Now = Engine->CurrentLevel->GetLevelInfo()->TimeSeconds;
				Ran++;

				// The hatch is shut from the start: the living commander lets
				// the gun fire. Opened, his next tick holds it (the frame after).
				ASSERT_NE(Sherman->CommanderPawn, nullptr);
				EXPECT_GT(Sherman->CommanderPawn->Health, 0);
				EXPECT_TRUE(TankCommanderAllowsFire(Sherman));
				HatchClosed(Sherman->CommanderPawn) = 0;

				// One bullet of each burst event: the target takes the fire
				// mode's damage, the tank's instigation; the tank's next shot
				// moves on by the spacing.
				auto* Main = SampleGunOf<ATankShermanMainGunController>(Engine, Sherman);
				auto* Bow = SampleGunOf<ATankShermanBowGunController>(Engine, Sherman);
				ASSERT_TRUE(Main && Bow);
				const struct
				{
					ATankGunController* Gun;
					const FName& Event;
					FLOAT& NextShot;
				} Shots[] = {{Main, AIEVENT_FireCoaxGun, Sherman->NextCoaxFireTime}, {Bow, AIEVENT_FireBowGun, Sherman->NextBowGunFireTime}};
				for (const auto& S : Shots)
				{
					AActor* Saved = S.Gun->CurrentTarget;
					S.Gun->CurrentTarget = German;
					const INT Health = German->Health;
					RaiseTankGunFire(S.Gun, S.Event);
					EXPECT_LE(German->Health, Health - (INT)SampleBulletDamageMin) << S.Event.GetText();
					EXPECT_GE(German->Health, Health - (INT)SampleBulletDamageMax) << S.Event.GetText();
					EXPECT_FLOAT_EQ(S.NextShot, Now + SampleBulletSpacing) << S.Event.GetText();
					// Without a target nothing is fired; the time still moves on.
					S.Gun->CurrentTarget = nullptr;
					S.NextShot = 0.f;
					const INT After = German->Health;
					RaiseTankGunFire(S.Gun, S.Event);
					EXPECT_EQ(German->Health, After);
					EXPECT_FLOAT_EQ(S.NextShot, Now + SampleBulletSpacing);
					German->Health = Health;
					S.Gun->CurrentTarget = Saved;
				}

				// The reset turns a turned turret and a raised gun back step by
				// step, answering true, and at rest sets both square and answers
				// false; on both models' main guns.
				auto* PanzerMain = SampleGunOf<ATankPanzerIVMainGunController>(Engine, Panzer);
				ASSERT_NE(PanzerMain, nullptr);
				for (auto [Gun, Tank] : {std::pair{(ATankGunController*)Main, (ATank*)Sherman}, std::pair{(ATankGunController*)PanzerMain, (ATank*)Panzer}})
				{
					const INT Yaw = Tank->TurretYaw, Pitch = Tank->GunPitch;
					Tank->TurretYaw = 12000;
					Tank->GunPitch = 900;
					EXPECT_TRUE(RaiseResetTurret(Gun, 0.1f)) << Tank->GetName();
					EXPECT_NE(Tank->TurretYaw, 12000);
					INT Steps = 1;
					while (RaiseResetTurret(Gun, 0.1f) && Steps < 200)
						Steps++;
					EXPECT_LT(Steps, 200) << Tank->GetName();
					EXPECT_GT(Steps, 5) << "a turning turret, not a jump";
					EXPECT_EQ(Tank->TurretYaw, 0);
					EXPECT_EQ(Tank->GunPitch, 0);
					EXPECT_FALSE(RaiseResetTurret(Gun, 0.1f)) << "at rest";
					Tank->TurretYaw = Yaw;
					Tank->GunPitch = Pitch;
				}
			}},
		{BurstChecksFrame + 1,
			[&](UGameEngine*) {
				ASSERT_TRUE(Sherman && Sherman->CommanderPawn);
				EXPECT_FALSE(TankCommanderAllowsFire(Sherman)) << "the hatch open";
				HatchClosed(Sherman->CommanderPawn) = 1;
			}},
		{BurstChecksFrame + 2,
			[&](UGameEngine*) {
				ASSERT_TRUE(Sherman && Sherman->CommanderPawn);
				EXPECT_TRUE(TankCommanderAllowsFire(Sherman));
				Ran++;
			}},
	};
	RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", Idle(BurstChecksFrame + 2), BurstChecksFrame + 2, Checks);
	EXPECT_EQ(Ran, 2);
}
