// The weapon's fire contract: starting a fire mode (with the empty-clip
// rule), the client-to-server start, the server's acceptance of it, the
// stop with its end effects, and the weapon's own ammunition questions.
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

namespace
{
	// Modes and ammo slots run from 0 to 2. GetFireMode and GetAmmo test an index against this
	// count, so -1 or 3 gets null instead of an array read.
	constexpr INT FireModeCount = 3;
	// The end sound of a mode: its slot and radius.
	constexpr BYTE FireEndSoundSlot = 7;
	constexpr FLOAT FireEndSoundRadius = 300.f;

	FLOAT LevelTime(const AActor* A)
	{
		return A->Level ? A->Level->TimeSeconds : 0.f;
	}

	APawn* PawnOf(AActor* A)
	{
		return A && A->IsPawn() ? (APawn*)A : nullptr;
	}

	struct FModeParms
	{
		INT Mode;
	};
	// Ready is the event's answer, written back into this block by the script. StartFire sends it
	// as 0, so an event that leaves it alone refuses the shot.
	struct FReadyParms
	{
		INT Mode;
		UBOOL Ready;
	};
	struct FByteModeParms
	{
		BYTE Mode;
	};
}

AWeaponFire* AWeapon::GetFireMode(INT Mode) const
{
	return Mode >= 0 && Mode < FireModeCount ? FireModes[Mode] : nullptr;
}

AAmmunition* AWeapon::GetAmmo(INT Index) const
{
	return Index >= 0 && Index < FireModeCount ? Ammo[Index] : nullptr;
}

// True only when a reload can help: the clip is empty and the reserve covers at least one shot.
// With a ClipSize of 8, ClipAmt 0 and 1 per shot, 30 rounds answer true and 0 rounds false. A
// weapon with a ClipSize of 0 has no clip to fill and answers false.
bool AWeapon::NeedsToReload()
{
	return Ammo[0] && FireModes[0] && Ammo[0]->AmmoAmount >= FireModes[0]->AmmoPerShot && ClipSize > 0 && ClipAmt == 0;
}

bool AWeapon::HasAmmo()
{
	if (!FireModes[0])
		return false;
	const INT Cost = FireModes[0]->AmmoPerShot;
	// Both ammo slots are measured against the first mode's cost, each on its own and never
	// summed: at a cost of 2, slots holding 1 and 1 answer false.
	return (Ammo[0] && Ammo[0]->AmmoAmount >= Cost) || (Ammo[1] && Ammo[1]->AmmoAmount >= Cost);
}

bool AWeapon::StartFire(INT Mode)
{
	AWeaponFire* Fire = GetFireMode(Mode);
	if (!Fire)
		return false;
	FReadyParms Ready = {Mode, 0};
	AWeaponFire::SendFireEvent(this, "ReadyToFire", &Ready, sizeof(Ready));
	if (!Ready.Ready)
		return false;
	// A fire request of the first mode on an empty clip is a reload (or a
	// dry fire, for a player who asked for it).
	if (Mode == 0 && !IgnoresEmptyClip() && NeedsToReload() && !(WeaponFlags & (bSkipReloadCheck | m_bIsReloading)))
	{
		APawn* Holder = PawnOf(Instigator);
		AController* Controller = Holder ? Holder->Controller : nullptr;
		// The flag test comes before the cast, since only a player controller has
		// PlayerControllerFlags. A holder without a controller, or with another kind, gets the
		// reload. Either way no shot starts.
		if (Controller && (Controller->ActorFlags3 & bIsPlayerController) &&
			(((APlayerController*)Controller)->PlayerControllerFlags & APlayerController::bDryFireOnEmpty))
			AWeaponFire::SendFireEvent(Fire, "PlayDryFire", nullptr, 0);
		else
			AWeaponFire::SendFireEvent(this, "ClientForceReload", nullptr, 0);
		return false;
	}
	// Script events may have taken the mode away.
	if (Fire != GetFireMode(Mode))
		return false;
	Fire->WeaponFireFlags |= AWeaponFire::bInBurst;
	// The first shot waits out the pre-fire time, and also the other mode's wait when that mode
	// carries bSharedRefire. Starting at 10.0 with a PreFireTime of 0.25 gives 10.25; if the other
	// mode is next due at 10.5, this one moves to 10.5.
	Fire->NextShotTime = LevelTime(this) + Fire->PreFireTime;
	// Mode 0 looks at mode 1; modes 1 and 2 both look at mode 0.
	AWeaponFire* Other = FireModes[Mode == 0 ? 1 : 0];
	if (Other && (Other->WeaponFireFlags & AWeaponFire::bSharedRefire) && Other->NextShotTime > Fire->NextShotTime)
		Fire->NextShotTime = Other->NextShotTime;
	APawn* Holder = PawnOf(Instigator);
	if (Holder && Holder->IsLocallyControlled())
	{
		if (Fire->PreFireTime > 0.f || (Fire->WeaponFireFlags & AWeaponFire::bRestartTimerOnFire))
			AWeaponFire::SendFireEvent(Fire, "PlayPreFire", nullptr, 0);
		Fire->BurstShots = 0;
	}
	return true;
}

void AWeapon::ServerStartFire(INT Mode)
{
	APawn* Holder = PawnOf(Owner);
	if (!Holder || !Holder->Controller || !Holder->Controller->AllowsFiring())
		return;
	// With authority the start is made here and nothing is sent. Otherwise the weapon starts
	// locally first, and only a start that succeeded is passed on to the server.
	if (Role >= ROLE_Authority)
	{
		StartFire(Mode);
		return;
	}
	if (!StartFire(Mode))
		return;
	if (ClipAmt == 1)
		WeaponFlags |= bLastRound;
	else
		WeaponFlags &= ~bLastRound;
	// The cast to a byte loses nothing, because StartFire succeeds only for modes 0 to 2.
	FByteModeParms Parms = {(BYTE)Mode};
	AWeaponFire::SendFireEvent(this, "ServerStartFire", &Parms, sizeof(Parms));
}

void AWeapon::StopFire(INT Mode)
{
	AWeaponFire* Fire = GetFireMode(Mode);
	if (!Fire)
		return;
	// A mode with bRestartTimerOnFire gets neither the end effects nor the attachment update here;
	// it is still taken out of its burst and sent StopFiring.
	const bool OnRelease = (Fire->WeaponFireFlags & AWeaponFire::bRestartTimerOnFire) != 0;
	APawn* Holder = PawnOf(Instigator);
	if (!OnRelease && Holder && Holder->IsLocallyControlled())
		PlayFireEndEffects(Fire);
	// Cleared before the event, so that StopFiring already sees the mode out of its burst.
	Fire->WeaponFireFlags &= ~AWeaponFire::bInBurst;
	AWeaponFire::SendFireEvent(Fire, "StopFiring", nullptr, 0);
	if (!OnRelease)
		UpdateAttachmentFiring(Mode);
}

void AWeapon::PlayFireEndEffects(AWeaponFire* Fire)
{
	AActor* Gun = Fire->Weapon;
	// Without the end animation the end sound is left out too.
	if (!Gun || !Gun->HasAnim(Fire->FireEndAnim))
		return;
	if (Fire->FireEndSound && Fire->Instigator)
		Fire->Instigator->BroadcastSound(Fire->FireEndSound, FireEndSoundSlot, 0, 1, 0, 1.f, FireEndSoundRadius, 1.f);
	Gun->PlayAnim(0, Fire->FireEndAnim, 0, 0, 0, Fire->FireEndAnimRate != 0.f ? Fire->FireEndAnimRate : 1.f, Fire->ShotAnimTween);
}

void AWeapon::UpdateAttachmentFiring(INT Mode)
{
	if (AWeaponAttachment* Attachment = Cast<AWeaponAttachment>(ThirdPersonActor))
	{
		// The fields are set before ThirdPersonEffects is sent, so the event reads the new mode
		// and a flash count of 0.
		Attachment->FiringMode = Mode;
		Attachment->FlashCount = 0;
		Attachment->SetNetDirty();
		AWeaponFire::SendFireEvent(Attachment, "ThirdPersonEffects", nullptr, 0);
	}
	if (ActorFlags1 & bIsGameWeapon)
		BurstCount = 0;
}

DWORD AWeapon::execStartFire(UObject* Context, FFrame& Stack, void* Result)
{
	const INT Mode = Stack.ReadIntParm();
	Stack.SkipEndOfParms();
	return PutBool(Result, ((AWeapon*)Context)->StartFire(Mode));
}

// The server takes a client's start of fire: at once when the mode's next
// shot is due, else held until the server's tick starts it. The mode comes
// from the peer: one the weapon does not have is ignored.
DWORD AWeapon::execNativeServerStartFire(UObject* Context, FFrame& Stack, void*)
{
	const BYTE Mode = Stack.ReadByteParm();
	Stack.SkipEndOfParms();
	AWeapon* Weapon = (AWeapon*)Context;
	AWeaponFire* Fire = Weapon->GetFireMode(Mode);
	if (!Fire)
		return NR_NoValue;
	const FLOAT Now = LevelTime(Weapon);
	// The pre-fire time counts toward the wait. At 10.0 with a PreFireTime of 0.25, a shot due at
	// 10.2 starts now, while one due at 10.5 is marked pending, unless the mode is already in a
	// burst.
	if (Fire->NextShotTime <= Now + Fire->PreFireTime)
	{
		// StartFire runs script events that may replace the mode, so the start time is stamped
		// only if the slot still holds the same one.
		if (Weapon->StartFire(Mode) && Weapon->GetFireMode(Mode) == Fire)
			Fire->ServerStartTime = Now;
	}
	else if (!(Fire->WeaponFireFlags & AWeaponFire::bInBurst))
		Fire->WeaponFireFlags |= AWeaponFire::bServerStartPending;
	return NR_NoValue;
}

DWORD AWeapon::execNeedsToReload(UObject* Context, FFrame& Stack, void* Result)
{
	Stack.SkipEndOfParms();
	return PutBool(Result, ((AWeapon*)Context)->NeedsToReload());
}

UBOOL AWeapon::PlayZoomIn()
{
	const UBOOL Played = PlayAnim(0, ZoomInAnim, 0, 0, 0, 1.f, 0.f);
	// The state changes even when the animation did not play; the result only reports the
	// animation.
	ClientState = ZoomingInState;
	SetNetDirty();
	return Played;
}

UBOOL AWeapon::PlayZoomOut()
{
	const UBOOL Played = PlayAnim(0, ZoomOutAnim, 0, 0, 0, 1.f, 0.f);
	ClientState = ZoomingOutState;
	SetNetDirty();
	return Played;
}

// One shot of the given fire mode at once (a script's own shot); none
// without a mode.
DWORD AWeapon::execWeaponModeDoFire(UObject* Context, FFrame& Stack, void*)
{
	(void)Context;
	AWeaponFire* Mode = Cast<AWeaponFire>(Stack.ReadObjectParm());
	Stack.SkipEndOfParms();
	if (Mode)
		Mode->ModeDoFire();
	return NR_NoValue;
}

DWORD AWeapon::execSetFatigue(UObject* Context, FFrame& Stack, void*)
{
	const FLOAT Fatigue = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	((AWeapon*)Context)->SetFatigue(Fatigue);
	return NR_NoValue;
}

DWORD AWeapon::execChangeSkinZoomOut(UObject* Context, FFrame& Stack, void*)
{
	Stack.SkipEndOfParms();
	((AWeapon*)Context)->ChangeSkinZoomOut();
	return NR_NoValue;
}

DWORD AWeapon::execPlayZoomIn(UObject* Context, FFrame& Stack, void*)
{
	Stack.SkipEndOfParms();
	((AWeapon*)Context)->PlayZoomIn();
	return NR_NoValue;
}

DWORD AWeapon::execPlayZoomOut(UObject* Context, FFrame& Stack, void*)
{
	Stack.SkipEndOfParms();
	((AWeapon*)Context)->PlayZoomOut();
	return NR_NoValue;
}

namespace
{
	// The row of nulls ends the table, so new rows belong above it.
	FNativeRow WeaponContractNatives[] = {
		{"intAWeaponexecStartFire", &AWeapon::execStartFire, nullptr},
		{"intAWeaponexecNativeServerStartFire", &AWeapon::execNativeServerStartFire, nullptr},
		{"intAWeaponexecNeedsToReload", &AWeapon::execNeedsToReload, nullptr},
		{"intAWeaponexecWeaponModeDoFire", &AWeapon::execWeaponModeDoFire, nullptr},
		{"intAWeaponexecSetFatigue", &AWeapon::execSetFatigue, nullptr},
		{"intAWeaponexecChangeSkinZoomOut", &AWeapon::execChangeSkinZoomOut, nullptr},
		{"intAWeaponexecPlayZoomIn", &AWeapon::execPlayZoomIn, nullptr},
		{"intAWeaponexecPlayZoomOut", &AWeapon::execPlayZoomOut, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindWeaponContractNative(const TCHAR* Name)
{
	return FindNativeRow(WeaponContractNatives, Name);
}
