// The three bow guns' per-frame tick jobs: the bow target kept in the
// tank controller, the gun following it within its arc, a burst started
// when it is on target and the shot approved, and the burst played to its
// end one "FireBowGun" at a time.
#include "core/script/NativeOperands.h"
#include "game/ai/AIEvents.h"
#include "game/vehicles/TankGunTickRules.h"
#include "game/vehicles/TankGuns.h"

namespace
{
	bool IsZeroVector(const FVector& V) { return V.X == 0.f && V.Y == 0.f && V.Z == 0.f; }

	// Whether the tank's main gun is in rider mode (the Sherman's and the
	// Stuart's main guns have one).
	bool MainGunRides(ATankGunController* Main)
	{
		if (auto* Sherman = Cast<ATankShermanMainGunController>(Main))
			return (Sherman->GunFlags & ATankShermanMainGunController::bRiderMode) != 0;
		if (auto* Stuart = Cast<ATankStuartMainGunController>(Main))
			return (Stuart->GunFlags & ATankStuartMainGunController::bRiderMode) != 0;
		return false;
	}

	// How a model differs: whether the tank controller's state may hold
	// fire (the Panzer IV), whether the bow gun takes over the hull facing
	// in rider mode (the Sherman, the Stuart), and whether the muzzle is a
	// bone rather than a mesh tag (the Stuart).
	struct FBowRules
	{
		bool bStateHoldsFire;
		bool bRiderFacing;
		bool bMuzzleBone;
	};

	template<class TGun> void BowGunTick(TGun* Gun, FLOAT DeltaTime, const FBowRules& Rules)
	{
		auto* C = Gun->GunTankController;
		if (!C)
			return;
		auto* Tank = Gun->GunTank;
		const FLOAT Now = Gun->LevelTime();

		// The bow target.
		if (!Gun->CurrentTarget)
		{
			if (C->BowGunTarget)
			{
				Gun->TargetLostTime = Now;
				C->BowGunTarget = nullptr;
			}
		}
		else if (Gun->TargetAcquiredTime < 0.f || C->BowGunTarget != Gun->CurrentTarget)
		{
			TakeUpTankGunTarget(Gun, Gun->TargetAcquiredTime, Now);
			C->BowGunTarget = Gun->CurrentTarget;
		}

		if (AActor* Bow = C->BowGunTarget)
		{
			const bool bHold = Rules.bStateHoldsFire && TankControllerHoldsFire(C);
			if (Gun->ReadyToFireTime < Now && !bHold && Tank && TankGunSees(Gun, Bow))
			{
				AActor* AimActor = IsZeroVector(Gun->AimPoint) ? nullptr : Bow;
				const FVector P = TankGunAimOrFallback(Gun, Bow);
				// The Panzer IV's tank controller keeps no main gun controller.
				if constexpr (requires { C->MainGunController; })
					if (Rules.bRiderFacing && MainGunRides(C->MainGunController) && !(Gun->SightController->TankFlags & ATankController::bMoving))
					{
						AActor* Facing = C->FaceTarget;
						C->Enemy = Facing && Facing->IsPawn() ? (APawn*)Facing : nullptr;
						C->FaceTarget = Bow;
						C->TankFlags |= ATankController::bFaceTarget;
						C->RotateTowardTarget();
					}
				Gun->TrackBowGunTarget(DeltaTime, P, AimActor);
				if ((Gun->GunControllerFlags & ATankGunController::bOnTarget) && !(Gun->GunFlags & TGun::bBursting) && Gun->NextBurstTime < Now)
				{
					const FVector Muzzle = Rules.bMuzzleBone ? TankBoneOrigin(Tank, Tank->BowGunMuzzleTag) : TankTagOrigin(Tank, Tank->BowGunMuzzleTag);
					StartApprovedTankBurst(Gun, Tank, Muzzle, Tank->BowGunFireSound, Tank->BowGunSoundHandle, Now);
				}
			}
		}
		else
		{
			Gun->GunControllerFlags &= ~ATankGunController::bOnTarget;
			Gun->TargetAcquiredTime = -1.f;
		}

		// A running burst plays to its end, target or not.
		if (!(Gun->GunFlags & TGun::bBursting) || !Tank)
			return;
		if (Gun->BurstEndTime < Now)
		{
			Gun->GunFlags &= ~TGun::bBursting;
			StopTankBurstSound(Tank, Tank->BowGunSoundHandle);
		}
		else if (Tank->NextBowGunFireTime < Now)
			RaiseTankGunFire(Gun, AIEVENT_FireBowGun);
	}
}

void ATankPanzerIVBowGunController::TankPanzerIVBowGunTickJob(FLOAT DeltaTime)
{
	BowGunTick(this, DeltaTime, FBowRules{true, false, false});
}

void ATankShermanBowGunController::TankShermanBowGunTickJob(FLOAT DeltaTime)
{
	BowGunTick(this, DeltaTime, FBowRules{false, true, false});
}

void ATankStuartBowGunController::TankStuartBowGunTickJob(FLOAT DeltaTime)
{
	BowGunTick(this, DeltaTime, FBowRules{false, true, true});
}

#define TANK_TICK_NATIVE(TClass, TName) \
	DWORD TClass::exec##TName(UObject* Context, FFrame& Stack, void* Result) \
	{ \
		(void)Result; \
		return TankTickJobNative<TClass, &TClass::TName>(Context, Stack); \
	}
TANK_TICK_NATIVE(ATankPanzerIVBowGunController, TankPanzerIVBowGunTickJob)
TANK_TICK_NATIVE(ATankShermanBowGunController, TankShermanBowGunTickJob)
TANK_TICK_NATIVE(ATankStuartBowGunController, TankStuartBowGunTickJob)
#undef TANK_TICK_NATIVE
