// The wargame player controller's view natives: the weapon toggle, the zoom
// in and out (with the weapon or a mounted gun) and the view's return
// toward its pitch after recoil or a scripted pitch change. Every one stops
// quietly when the pawn, its weapon or what else it needs is missing.
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/pawn/Pawn.h"
#include "game/pawns/JexPawn.h"
#include "game/pawns/WargamePawn.h"
#include "game/rules/GameplayPackage.h"
#include "game/rules/PlayerPawn.h"
#include "game/rules/WargamePlayerController.h"
#include "game/weapons/JexWeapon.h"
#include "game/weapons/TurretWeapon.h"

#include <cmath>

namespace
{
	// The weapon's state while a shot raises no reload.
	constexpr BYTE ShotState = 5;

	// A signed view pitch from a rotation's pitch (65536 units a turn).
	INT SignedPitch(INT Pitch)
	{
		return (INT)(SWORD)(Pitch & 0xffff);
	}

	// A weapon that may not be interrupted now: firing with a fire mode
	// whose fire is not interruptible, or shooting (state 5) while it
	// reloads.
	bool IsBusy(AWeapon* W, bool bModeClassDefault)
	{
		AjexWeapon* Game = Cast<AjexWeapon>(W);
		AWeaponFire* Mode = W->FireModes[0];
		if (Game && Game->IsFiring() && Mode)
		{
			const AWeaponFire* Rules = bModeClassDefault ? (const AWeaponFire*)Mode->GetClass()->GetDefaultObject() : Mode;
			if (!Rules || !(Rules->WeaponFireFlags & AWeaponFire::bInterruptible))
				return true;
		}
		return W->ClientState == ShotState && (W->WeaponFlags & AWeapon::m_bIsReloading);
	}
}

void AWargamePlayerController::SendViewEvent(FName Name, INT Value)
{
	struct
	{
		INT Value;
	} Parms = {Value};
	CallEventWith(this, Name, &Parms, (INT)sizeof(Parms));
}

void AWargamePlayerController::PushDelayedAction(BYTE Kind)
{
	struct
	{
		BYTE Kind;
		INT Value;
	} Parms = {Kind, 0};
	CallEventWith(this, FName("PushDelayedAction", FNAME_Add), &Parms, (INT)sizeof(Parms));
}

void AWargamePlayerController::PlayZoomSound(USound* Sound)
{
	if (!Sound || !Pawn)
		return;
	const FLOAT Radius = (ActorFlags1 & bWideSound) ? ZoomSoundWideRadius : ZoomSoundRadius;
	Pawn->BroadcastSound(Sound, ZoomSoundSlot, 0, 0, 0, (FLOAT)SoundVolume, Radius, 1.f);
}

void AWargamePlayerController::ToggleWeapon()
{
	if (Level && (Level->LevelFlags & ALevelInfo::bIconsAskSubUnit) && ToggleWeaponUnlockTime != 0.f &&
		ToggleWeaponUnlockTime > Level->TimeSeconds)
		return;
	if (!JexPawn || (JexFlags & bToggleWeaponBlocked) || (JexPawn->PawnFlags & AjexPawn::bManningTurret) ||
		IsOracleViewActive() || JexPawn->Turret)
		return;
	if (JexPawn->CountGameWeapons() < 2)
		return;
	// Every weapon of the game allows the toggle.
	if (!JexPawn->Weapon)
		return;
	AjexPlayerPawn* PlayerPawn = Cast<AjexPlayerPawn>(JexPawn);
	if (PlayerPawn && PlayerPawn->WeaponToggleBlock != 0)
		return;

	AController* Holder = JexPawn->Controller;
	if (Holder && (Holder->ActorFlags3 & bIsPlayerController) && IsZoomed() && ActiveViews.Num == 0)
	{
		AWeapon* W = Pawn ? Cast<AWeapon>(Pawn->Weapon) : nullptr;
		if (W && IsBusy(W, true))
			return;
		SendViewEvent(FName("ChangeView", FNAME_Add), 0);
		PushDelayedAction(DelayedToggle);
		return;
	}

	CallEventWith(JexPawn, FName("ToggleWeapon", FNAME_Add), nullptr, 0);
	AjexWeapon* Next = Cast<AjexWeapon>(JexPawn->PendingWeapon);
	if (Next && (Next->WeaponType == 6 || Next->WeaponType == 8) && SignedPitch(Rotation.Pitch) >= WeaponPitchLimit)
		SendViewEvent(FName("RestoreDefaultAngle", FNAME_Add), 1);
}

void AWargamePlayerController::ClientChangeView(INT Mode)
{
	RegisterJexGameplayNames();
	if (PlayerFlags2 & bFreezeControl)
		return;
	AjexWeapon* W = Pawn ? Cast<AjexWeapon>(Pawn->Weapon) : nullptr;
	AWargamePawn* WP = Cast<AWargamePawn>(Pawn);
	if (W && !W->FireModes[0])
	{
		// A weapon without a fire mode cannot be used: it is taken away.
		Pawn->Weapon = nullptr;
		W = nullptr;
	}
	if (!W || !WP)
	{
		if (Level && Level->NetMode != 0)
			CurrentFOV = DefaultFOV;
		return;
	}
	if (!(W->JexWeaponFlags & AjexWeapon::bCanZoom) || (WP->PawnFlags & AjexPawn::bNoViewChange) || HasActiveView(4))
		return;
	if (!HasActiveView(1) && IsBusy(W, false))
		return;
	if (!W->HasAttachment())
	{
		FName Sequence;
		W->GetAnimParams(0, &Sequence, nullptr, nullptr);
		if (Sequence == FName("Fire", FNAME_Add) && Mode == 0)
			PushDelayedAction(DelayedZoomEnd);
		return;
	}

	const FLOAT ZoomFov = DefaultFOV - W->ZoomFovReduction;
	bool bZoomIn;
	if (Mode == 2)
	{
		if (CurrentFOV <= ZoomFov)
		{
			bZoomIn = false;
			WargameFlags &= ~bZoomToggledIn;
		}
		else
		{
			if (Pawn->Physics == AActor::PHYS_Falling)
				return;
			bZoomIn = true;
			WargameFlags |= bZoomToggledIn;
		}
	}
	else
		bZoomIn = Mode != 0;

	if (WP->PawnFlags & AjexPawn::bManningTurret)
	{
		// The mounted gun zooms by its own rules and tells nobody.
		if (!(WP->ActorFlags1 & bCustomInterlace) || !WP->Turret)
			return;
		if (!WP->Turret->IsZoomedView())
		{
			PlayZoomSound(ZoomInSound);
			WP->Turret->PlayZoomIn();
		}
		else
		{
			PlayZoomSound(ZoomOutSound);
			WP->Turret->PlayZoomOut();
		}
		return;
	}
	if (PlayerFlags1 & bThirdPersonView)
	{
		WP->SetWaitingAnimMode(3);
		WP->WaitingModeTime = Level ? Level->TimeSeconds : 0.f;
	}
	else if (bZoomIn)
	{
		SendViewEvent(FName("SetHand", FNAME_Add), 0);
		CurrentFOV = ZoomFov;
		PlayZoomSound(ZoomInSound);
		if (AWeapon* Held = Cast<AWeapon>(Pawn->Weapon))
			Held->PlayZoomIn();
	}
	else
	{
		CurrentFOV = DefaultFOV;
		WP->SetWaitingAnimMode(3);
		WP->WaitingModeTime = Level ? Level->TimeSeconds : 0.f;
		PlayZoomSound(ZoomOutSound);
		if (AWeapon* Held = Cast<AWeapon>(Pawn->Weapon))
			Held->PlayZoomOut();
	}
	struct
	{
		UBOOL bZoomIn;
	} Parms = {bZoomIn ? 1u : 0u};
	CallEventWith(this, GAMEPLAY_ServerChangeView, &Parms, (INT)sizeof(Parms));
}

void AWargamePlayerController::ControllerRestoreView(UObject* RecoilPawn, FLOAT DeltaTime)
{
	if (RestoreViewMode < 2)
		return;
	const bool bFiringNow = bWantsFireMode0 != 0;
	AjexPawn* Recoiling = Cast<AjexPawn>(Pawn);
	if (RestoreViewMode == 2 && Pawn && bFiringNow && Pawn->Weapon)
	{
		AWeapon* W = Cast<AWeapon>(Pawn->Weapon);
		AWeaponFire* Mode = W ? W->FireModes[0] : nullptr;
		if (Mode && Level && Mode->NextShotTime > Level->TimeSeconds)
			return;
	}

	// The ramp is read at the middle of the step. A restore of no length
	// runs at its full rate at once.
	RestoreElapsed += DeltaTime * 0.5f;
	const FLOAT Alpha = (RestoreDuration <= 0.f || RestoreElapsed > RestoreDuration) ? 1.f : RestoreElapsed / RestoreDuration;
	RestoreElapsed += DeltaTime * 0.5f;

	FLOAT Step;
	if (RestoreViewMode == 2)
	{
		AjexPawn* Source = Cast<AjexPawn>(RecoilPawn);
		Step = Source ? std::fabs(Source->RecoilReturnRate.Z * DeltaTime) : 0.f;
	}
	else if (RestoreViewMode == 3)
		Step = DeltaTime * RestoreRate3 * Alpha * 10.f;
	else if (RestoreViewMode < 8)
		Step = DeltaTime * RestoreRateLow * Alpha * 10.f;
	else
		Step = DeltaTime * RestoreRateHigh * Alpha * 10.f;
	if (!(Step >= 1.f))
		Step = 1.f;

	INT P = Rotation.Pitch;
	while (P > 32768)
		P -= 65536;
	while (P < -32767)
		P += 65536;
	const FLOAT T = RestorePitch;
	const bool bKeepMode = RestoreViewMode == 2 && bFiringNow;
	if ((FLOAT)P < T && RestoreViewMode == 8)
	{
		// This mode only ever lowers the view.
		RestoreViewMode = 0;
		return;
	}
	INT N;
	bool bArrived;
	if ((FLOAT)P < T)
	{
		N = (INT)((FLOAT)P + Step);
		bArrived = (FLOAT)N >= T;
	}
	else
	{
		N = (INT)((FLOAT)P - Step);
		if (RestoreViewMode == 2 && Recoiling)
			Recoiling->RecoilOffset.Z = Recoiling->RecoilOffset.Z <= Step ? 0.f : Recoiling->RecoilOffset.Z - Step;
		bArrived = (FLOAT)N <= T;
	}
	if (bArrived)
	{
		// At the pitch: the restore ends (unless recoil is still being
		// fired) and the pawn's recoil is spent.
		N = (INT)T;
		if (!bKeepMode)
		{
			RestoreViewMode = 0;
			if (Recoiling)
				Recoiling->RecoilOffset = FVector(0.f, 0.f, 0.f);
		}
	}
	FRotator NewRotation = Rotation;
	NewRotation.Pitch = N;
	SetRotation(NewRotation);
}

// ToggleWeapon ().
DWORD AWargamePlayerController::execToggleWeapon(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	Stack.SkipEndOfParms();
	((AWargamePlayerController*)Context)->ToggleWeapon();
	return NR_NoValue;
}

// ClientChangeView (int Mode): 0 out, 2 toggle, else in.
DWORD AWargamePlayerController::execClientChangeView(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const INT Mode = Stack.ReadIntParm();
	Stack.SkipEndOfParms();
	((AWargamePlayerController*)Context)->ClientChangeView(Mode);
	return NR_NoValue;
}

// ControllerRestoreView (object RecoilPawn, float DeltaTime).
DWORD AWargamePlayerController::execControllerRestoreView(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UObject* RecoilPawn = Stack.ReadObjectParm();
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	((AWargamePlayerController*)Context)->ControllerRestoreView(RecoilPawn, DeltaTime);
	return NR_NoValue;
}
