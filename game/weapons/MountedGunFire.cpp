// The manned guns' start and stop of fire: the crew member's leave, the
// request carried to the server, and the MG42's bursts with their loop
// sound and muzzle flash.
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/MountedGuns.h"
#include "game/weapons/WeaponClasses.h"

namespace
{
	// The slot of the MG42's loop and stop sounds.
	constexpr BYTE MountedMG42SoundSlot = 7;

	// The mode's script agrees to a shot ("AllowFire"; no answer is no).
	bool ModeAllowsFire(AWeaponFire* Mode)
	{
		struct
		{
			UBOOL bAnswer;
		} Parms = {0};
		return AWeaponFire::SendFireEvent(Mode, "AllowFire", &Parms, sizeof(Parms)) && Parms.bAnswer;
	}

	void PlayOnce(AActor* Gun, const TCHAR* Anim, bool bLoop)
	{
		Gun->PlayAnim(0, FName(Anim, FNAME_Add), bLoop ? 1 : 0, 0, 0, 1.f, 0.f);
	}
}

bool StartMountedGunFire(AWeapon* Gun, APawn* Crew, INT Mode)
{
	if (!Crew || !Crew->Controller || !Crew->Controller->AllowsFiring())
		return false;
	if (Gun->Role >= AActor::ROLE_Authority)
		return Gun->StartFire(Mode);
	if (!Gun->StartFire(Mode))
		return false;
	struct
	{
		BYTE Mode;
	} Parms = {(BYTE)Mode};
	AWeaponFire::SendFireEvent(Gun, "ServerStartFire", &Parms, sizeof(Parms));
	return true;
}

bool AWeapDEMG42_::StartCrewFire(INT Mode)
{
	return StartMountedGunFire(this, FiringCrew(), Mode);
}

void AWeapDEMG42_::ServerStartFire(INT Mode)
{
	StartCrewFire(Mode);
}

bool AWeapDEMortar::StartCrewFire(INT Mode)
{
	return StartMountedGunFire(this, Gunner, Mode);
}

void AWeapDEMortar::ServerStartFire(INT Mode)
{
	StartCrewFire(Mode);
}

AFireDEMG42_* AWeapDEMG42_::OwnFlashMode() const
{
	AWeaponFire* First = FireModes[0];
	return First && First->IsA(AFireDEMG42_::GetClassObject()) ? (AFireDEMG42_*)First : nullptr;
}

void AWeapDEMG42_::EndLoopSound()
{
	if (!FireLoopSoundHandle)
		return;
	StopSoundsOfActor(FireLoopSoundHandle, 0.f);
	FireLoopSoundHandle = 0;
	RaisePlaySoundEvt(this, FireStopSound, MountedMG42SoundSlot, SoundVolumeScale);
}

bool AWeapDEMG42_::TryStartFire()
{
	AFireDEMG42_* Mode = OwnFlashMode();
	if (Mode && !ModeAllowsFire(Mode))
		return false;
	if (MG42Flags & bBurstRunning)
		return false;
	FireLoopSoundHandle = RaisePlaySoundEvt(this, FireLoopSound, MountedMG42SoundSlot, SoundVolumeScale);
	if (Mode)
		Mode->StartMuzzleFlash();
	if (ActorFlags1 & bFireIdleAnims)
		PlayOnce(this, "Fire", true);
	const bool Started = ATurretWeapon::TryStartFire();
	MG42Flags |= bBurstRunning;
	return Started;
}

void AWeapDEMG42_::ResetFireState()
{
	// Without a burst only the flash is held; with one the flash is held by
	// the StopFire that the game weapon's reset below runs.
	if (!(MG42Flags & bBurstRunning))
	{
		if (AFireDEMG42_* Mode = OwnFlashMode())
			Mode->StopMuzzleFlash();
		return;
	}
	EndLoopSound();
	if (ActorFlags1 & bFireIdleAnims)
		PlayOnce(this, "Idle", false);
	// Cleared first: that StopFire then finds no burst, so its own reset
	// only holds the flash.
	MG42Flags &= ~bBurstRunning;
	AjexWeapon::ResetFireState();
}

void AWeapDEMG42_::StopFire(INT Mode)
{
	EndLoopSound();
	MG42Flags &= ~bBurstRunning;
	// With the burst over, the reset only holds the flash.
	ResetFireState();
	AjexWeapon::StopFire(Mode);
}

void AWeapUSUsableMachineGun::ServerStartFire(INT Mode)
{
	if (!User || !User->Controller || !User->Controller->AllowsFiring())
		return;
	if (TurretFlags & bAimFrozen)
		return;
	if ((JexWeaponFlags & bAimingAtReactor) && Cast<AjexPawn>(Instigator))
		JexWeaponFlags |= bFiredAtReactor;
	StartMountedGunFire(this, User, Mode);
}

void AWeapDEFlakvierling::ResetFireState()
{
	ResetTurretAskingReload(this);
}
