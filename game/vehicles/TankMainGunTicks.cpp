// The four main guns' per-frame tick jobs: the current target turned into
// the tank controller's gun targets, the hull facing, the turret's aim,
// the main-gun shot and (Sherman, Stuart) the coaxial bursts, and the
// turret turned back once nothing is left to shoot.
#include "core/base/Random.h"
#include "core/script/NativeOperands.h"
#include "engine/mesh/MeshLink.h"
#include "game/ai/AIEvents.h"
#include "game/pawns/Infantry.h"
#include "game/vehicles/JexVehicle.h"
#include "game/vehicles/TankGunTickRules.h"
#include "game/vehicles/TankGuns.h"
#include "game/vehicles/TankTopGuns.h"

namespace
{
	// An infantry target this near (squared) is aimed at directly by the
	// Panzer IV.
	constexpr FLOAT NearInfantrySq = 250000.f;
	// The M10 shoots a target closer than this many of its collision radii
	// as soon as the turret is on it.
	constexpr FLOAT CloseShotRadii = 3.f;

	void SetBit(DWORD& Word, DWORD Bit, bool bOn) { Word = bOn ? (Word | Bit) : (Word & ~Bit); }

	bool IsZeroVector(const FVector& V) { return V.X == 0.f && V.Y == 0.f && V.Z == 0.f; }

	// The tank controller faces (or stops facing) Target with the hull.
	void FaceWithHull(ATankController* C, AActor* Target)
	{
		SetBit(C->TankFlags, ATankController::bFaceTarget, Target != nullptr);
		C->FaceTarget = Target;
	}

	// Hull facing while a face target is set: the sight test for the
	// main-gun target (none with bScripted: the face target's place), then
	// the turn when the tank stands.
	void FaceHull(ATankGunController* Gun, ATankController* C, AActor* MainGunTarget)
	{
		if (!(C->TankFlags & ATankController::bFaceTarget) || !C->FaceTarget)
			return;
		bool bPassed = true;
		if (C->TankFlags & ATankController::bScripted)
			Gun->AimPoint = C->FaceTarget->Location;
		else
			bPassed = TankGunSees(Gun, MainGunTarget);
		if (bPassed && !IsZeroVector(Gun->AimPoint) && !(C->TankFlags & ATankController::bMoving))
			C->RotateTowardTarget();
	}

	// The sight for an engagement: passed with bScripted, AimPoint then the
	// target's place.
	bool EngagementSight(ATankGunController* Gun, ATankController* C, AActor* Target)
	{
		if (!(C->TankFlags & ATankController::bScripted))
			return TankGunSees(Gun, Target);
		Gun->AimPoint = Target->Location;
		return true;
	}

	// AimPoint lowered by Drop, or the fallback place when it is zero.
	FVector LoweredAim(ATankGunController* Gun, AActor* Target, FLOAT Drop)
	{
		if (IsZeroVector(Gun->AimPoint))
			return TankGunAimOrFallback(Gun, Target);
		return Gun->AimPoint - FVector(0.f, 0.f, Drop);
	}

	// The main gun fires: the next shot after the reload and up to 2 s.
	void FireMainGun(ATankGunController* Gun, ATank* Tank, FLOAT Now)
	{
		Tank->NextMainGunFireTime = Now + Tank->MainGunReloadTime + RandomFloat() * 2.f;
		RaiseTankGunFire(Gun, AIEVENT_FireMainGun);
	}

	// The tank's top machine gun (the models that have one).
	AActor* TopGunOf(ATank* Tank)
	{
		if (auto* Sherman = Cast<ATankSherman>(Tank))
			return Sherman->TopMachineGun;
		if (auto* Stuart = Cast<ATankStuart>(Tank))
			return Stuart->TopMachineGun;
		if (auto* M10 = Cast<ATankM10_>(Tank))
			return M10->TopMachineGun;
		return nullptr;
	}

	// Nothing to shoot: the turret turns back once TurretResetDelay has
	// passed since the targets were lost, unless it is at rest, scripted or
	// held (bMayStart false); "ResetTurret" runs while the reset lasts.
	template<class TGun> void TurretReset(TGun* Gun, ATank* Tank, bool bScripted, bool bMayStart, FLOAT DeltaTime, FLOAT Now)
	{
		if (!(Gun->GunFlags & TGun::bResettingTurret) && bMayStart && !bScripted && Tank && Gun->TargetLostTime + Gun->TurretResetDelay < Now &&
			(Tank->TurretYaw != 0 || Tank->GunPitch != 0))
			Gun->GunFlags |= TGun::bResettingTurret;
		if (!(Gun->GunFlags & TGun::bResettingTurret))
			return;
		SetBit(Gun->GunFlags, TGun::bResettingTurret, RaiseResetTurret(Gun, DeltaTime));
		// The turret at rest again: a top gun's script waiting for it goes on
		// (its wait's end moved on by the wait), and so does the tank's
		// animation that the wait paused.
		if (!(Gun->GunFlags & TGun::bResettingTurret) && Tank && ReleaseTankTopGunWait(TopGunOf(Tank), Now) && Tank->Mesh)
			MeshLink->ResumeAnim(Tank->GetMeshInstance());
	}

	// Rider mode: started (with the turret's reset) when someone mans the
	// tank's top gun; while it lasts the target dropped unless scripted
	// (the M10 keeps it), kept while the local player stands on the tank
	// (the M10: also while its top gun is manned).
	template<class TGun, class TTank> void KeepRiderMode(TGun* Gun, TTank* Tank, bool bScripted, bool bM10)
	{
		const bool bManned = Tank && TankTopGunUser(Tank->TopMachineGun);
		if (bManned && !(Gun->GunFlags & TGun::bRiderMode))
			Gun->GunFlags |= TGun::bRiderMode | TGun::bResettingTurret;
		if (!(Gun->GunFlags & TGun::bRiderMode))
			return;
		if (!bM10 && !bScripted)
			Gun->CurrentTarget = nullptr;
		SetBit(Gun->GunFlags, TGun::bRiderMode, Tank && ((bM10 && bManned) || Tank->IsLocalPlayerOnTop()));
	}

	// The Sherman's and the Stuart's frame.
	template<class TGun> void CoaxMainGunTick(TGun* Gun, FLOAT DeltaTime)
	{
		auto* C = Gun->GunTankController;
		if (!C)
			return;
		auto* Tank = Gun->GunTank;
		const FLOAT Now = Gun->LevelTime();
		const bool bScripted = (C->TankFlags & ATankController::bScripted) != 0;
		KeepRiderMode(Gun, Tank, bScripted, false);

		// The gun targets.
		AActor* T = Gun->CurrentTarget;
		if (!T)
		{
			if (C->MainGunTarget || C->SecondaryGunTarget)
			{
				Gun->TargetLostTime = Now;
				C->MainGunTarget = C->SecondaryGunTarget = nullptr;
				FaceWithHull(C, nullptr);
			}
		}
		else if (!bScripted && IsTankMainGunTarget(Gun, T))
		{
			if (!(Gun->TargetAcquiredTime >= 0.f && C->MainGunTarget == T))
			{
				TakeUpTankGunTarget(Gun, Gun->TargetAcquiredTime, Now);
				C->MainGunTarget = T;
				C->SecondaryGunTarget = nullptr;
				FaceWithHull(C, (T->ActorFlags1 & AActor::bArmourTarget) || TankEngagesTargetsUnit(Gun, T) ? T : nullptr);
			}
		}
		else if (!bScripted && !(Gun->TargetAcquiredTime >= 0.f && C->SecondaryGunTarget == T))
		{
			TakeUpTankGunTarget(Gun, Gun->TargetAcquiredTime, Now);
			Gun->NextSecondaryShotTime = Gun->ReadyToFireTime + Gun->SecondaryShotInterval + RandomFloat() * 2.f;
			C->SecondaryGunTarget = T;
			C->MainGunTarget = nullptr;
			C->TankFlags &= ~ATankController::bFaceTarget;
			C->FaceTarget = T;
		}

		FaceHull(Gun, C, C->MainGunTarget);

		// The engagement.
		if (AActor* Main = C->MainGunTarget)
		{
			Gun->GunFlags &= ~TGun::bResettingTurret;
			if (Gun->ReadyToFireTime < Now && Tank && EngagementSight(Gun, C, Main))
			{
				const FLOAT Drop = Main->IsA(AInfantry::GetClassObject()) ? Main->CollisionHeight : 0.f;
				Gun->TrackMainGunTarget(DeltaTime, LoweredAim(Gun, Main, Drop), 0);
				if (!bScripted && (Gun->GunControllerFlags & ATankGunController::bOnTarget) && TankCommanderAllowsFire(Tank) && Tank->NextMainGunFireTime < Now)
					FireMainGun(Gun, Tank, Now);
			}
		}
		else if (AActor* Second = C->SecondaryGunTarget)
		{
			Gun->GunFlags &= ~TGun::bResettingTurret;
			if (Gun->ReadyToFireTime < Now && Tank && TankGunSees(Gun, Second))
			{
				Gun->TrackMainGunTarget(DeltaTime, TankGunAimOrFallback(Gun, Second), 1);
				if ((Gun->GunControllerFlags & ATankGunController::bOnTarget) && !(Gun->GunFlags & TGun::bBursting) && Gun->NextBurstTime < Now)
				{
					if (Gun->NextSecondaryShotTime < Now)
					{
						if (TankCommanderAllowsFire(Tank) && Tank->NextMainGunFireTime < Now)
						{
							FireMainGun(Gun, Tank, Now);
							Gun->NextSecondaryShotTime = Now + Gun->SecondaryShotInterval + RandomFloat() * 2.f;
							Gun->NextBurstTime = Now + Gun->BurstPauseMin + RandomFloat();
						}
					}
					else
						StartApprovedTankBurst(Gun, Tank, TankBoneOrigin(Tank, Tank->CoaxMuzzleBoneName), Tank->CoaxFireSound, Tank->CoaxSoundHandle, Now);
				}
			}
		}
		else
		{
			Gun->GunControllerFlags &= ~ATankGunController::bOnTarget;
			Gun->TargetAcquiredTime = -1.f;
			TurretReset(Gun, Tank, bScripted, true, DeltaTime, Now);
		}

		// The coaxial burst plays to its end.
		if (!(Gun->GunFlags & TGun::bBursting) || !Tank)
			return;
		if (TankGunSees(Gun, C->SecondaryGunTarget))
			Gun->TrackMainGunTarget(DeltaTime, TankGunAimOrFallback(Gun, C->SecondaryGunTarget), 1);
		if (Gun->BurstEndTime < Now)
		{
			Gun->GunFlags &= ~TGun::bBursting;
			StopTankBurstSound(Tank, Tank->CoaxSoundHandle);
		}
		else if (Tank->NextCoaxFireTime < Now)
			RaiseTankGunFire(Gun, AIEVENT_FireCoaxGun);
	}

	// The M10's and the Panzer IV's gun targets: every current target is a
	// main-gun target; bFacesHull says which ones the hull faces. Answers
	// whether a target was taken up.
	template<class TGun> bool TakeUpMainGunTarget(TGun* Gun, ATankController* C, AActor*& MainGunTarget, bool bScripted, bool bFacesHull, FLOAT Now)
	{
		AActor* T = Gun->CurrentTarget;
		if (!T)
		{
			if (MainGunTarget)
			{
				Gun->TargetLostTime = Now;
				MainGunTarget = nullptr;
				FaceWithHull(C, nullptr);
			}
			return false;
		}
		if (bScripted || (Gun->TargetAcquiredTime >= 0.f && MainGunTarget == T))
			return false;
		TakeUpTankGunTarget(Gun, Gun->TargetAcquiredTime, Now);
		MainGunTarget = T;
		FaceWithHull(C, bFacesHull || TankEngagesTargetsUnit(Gun, T) ? T : nullptr);
		return true;
	}
}

void ATankShermanMainGunController::TankShermanMainGunTickJob(FLOAT DeltaTime)
{
	CoaxMainGunTick(this, DeltaTime);
}

void ATankStuartMainGunController::TankStuartMainGunTickJob(FLOAT DeltaTime)
{
	CoaxMainGunTick(this, DeltaTime);
}

void ATankM10MainGunController::TankM10_MainGunTickJob(FLOAT DeltaTime)
{
	auto* C = GunTankController;
	if (!C)
		return;
	auto* Tank = GunTank;
	const FLOAT Now = LevelTime();
	const bool bScripted = (C->TankFlags & ATankController::bScripted) != 0;
	KeepRiderMode(this, Tank, bScripted, true);

	const bool bRider = (GunFlags & bRiderMode) != 0;
	AActor* T = CurrentTarget;
	const bool bRiderFaces = bRider && T && !(C->TankFlags & ATankController::bMoving);
	// A rider's tank stands facing whatever it takes up, its target actor
	// turned on it too.
	if (TakeUpMainGunTarget(this, C, C->MainGunTarget, bScripted, T && ((T->ActorFlags1 & AActor::bArmourTarget) || bRiderFaces), Now) && bRiderFaces)
		C->Enemy = T->IsPawn() ? (APawn*)T : nullptr;
	FaceHull(this, C, C->MainGunTarget);

	AActor* Main = bRider ? nullptr : C->MainGunTarget;
	if (Main)
	{
		GunFlags &= ~bResettingTurret;
		if (ReadyToFireTime < Now && Tank && EngagementSight(this, C, Main))
		{
			const FLOAT Drop = Main->IsA(AInfantry::GetClassObject()) ? Main->CollisionHeight : Main->CollisionHeight * 0.5f;
			TrackMainGunTarget(DeltaTime, LoweredAim(this, Main, Drop));
			const bool bClose = (GunFlags & bTraverseOnTarget) && (Main->Location - Tank->Location).Size() < CloseShotRadii * Tank->CollisionRadius;
			if (!bScripted && Tank->NextMainGunFireTime < Now && ((GunControllerFlags & bOnTarget) || bClose))
				FireMainGun(this, Tank, Now);
		}
		return;
	}
	GunControllerFlags &= ~bOnTarget;
	TargetAcquiredTime = -1.f;
	FireAtTime = -1.f;
	TurretReset(this, Tank, bScripted, true, DeltaTime, Now);
}

void ATankPanzerIVMainGunController::TankPanzerIVMainGunTickJob(FLOAT DeltaTime)
{
	auto* C = GunTankController;
	if (!C)
		return;
	auto* Tank = GunTank;
	const FLOAT Now = LevelTime();
	const bool bScripted = (C->TankFlags & ATankController::bScripted) != 0;
	AActor* T = CurrentTarget;
	TakeUpMainGunTarget(this, C, C->MainGunTarget, bScripted, T && T->IsA(AjexSVehicle::GetClassObject()), Now);
	FaceHull(this, C, C->MainGunTarget);

	const bool bHold = TankControllerHoldsFire(C);
	if (AActor* Main = C->MainGunTarget)
	{
		GunFlags &= ~bResettingTurret;
		if (ReadyToFireTime >= Now || bHold || !Tank)
			return;
		if (EngagementSight(this, C, Main))
		{
			FLOAT Drop = 0.f;
			if (Main->IsA(AInfantry::GetClassObject()) && (Main->Location - Tank->Location).SizeSquared() > NearInfantrySq)
				Drop = Main->CollisionHeight;
			TrackMainGunTarget(DeltaTime, LoweredAim(this, Main, Drop));
			if ((GunControllerFlags & bOnTarget) && Tank->NextMainGunFireTime < Now && FireAtTime < 0.f)
				FireAtTime = Now + SettleDelay;
		}
		else
			FireAtTime = -1.f;
		if (!bScripted && TankCommanderAllowsFire(Tank) && FireAtTime > 0.f && FireAtTime < Now)
		{
			FireMainGun(this, Tank, Now);
			FireAtTime = -1.f;
		}
		return;
	}
	GunControllerFlags &= ~bOnTarget;
	TargetAcquiredTime = -1.f;
	FireAtTime = -1.f;
	TurretReset(this, Tank, bScripted, !bHold, DeltaTime, Now);
}

#define TANK_TICK_NATIVE(TClass, TName) \
	DWORD TClass::exec##TName(UObject* Context, FFrame& Stack, void* Result) \
	{ \
		(void)Result; \
		return TankTickJobNative<TClass, &TClass::TName>(Context, Stack); \
	}
TANK_TICK_NATIVE(ATankM10MainGunController, TankM10_MainGunTickJob)
TANK_TICK_NATIVE(ATankPanzerIVMainGunController, TankPanzerIVMainGunTickJob)
TANK_TICK_NATIVE(ATankShermanMainGunController, TankShermanMainGunTickJob)
TANK_TICK_NATIVE(ATankStuartMainGunController, TankStuartMainGunTickJob)
#undef TANK_TICK_NATIVE
