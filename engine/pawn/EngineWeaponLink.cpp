/*
 * Turns weapon questions and orders from callers holding a plain AActor into reads, writes and
 * calls on AWeapon. The calls go through AsWeapon first, and a failed cast gives a neutral answer
 * or changes nothing on the actor. Fire flags are translated through the FlagPairs table in both
 * directions; most other calls touch one member or forward to the weapon. GetEngineWeaponLink
 * hands out the single EngineWeapons object.
 */
#include "engine/pawn/EngineWeaponLink.h"
#include "engine/actor/InventoryActors.h"

namespace
{
	// The link's flag bits and the weapon's own, pair by pair.
	struct FFlagPair
	{
		DWORD Link;
		DWORD Weapon;
	};
	// Names on the two sides differ, so this table alone says which bits belong together.
	// GetFireFlags and SetFireFlags both walk it, so a new row works for reading and writing at
	// once.
	constexpr FFlagPair FlagPairs[] = {
		{FWeaponLink::WF_FirePending, AWeapon::bLastRound},
		{FWeaponLink::WF_KeepOnSwitch, AWeapon::bKeepOnSwitch},
		{FWeaponLink::WF_SwitchLocked, AWeapon::bSwitchLocked},
		{FWeaponLink::WF_ResetOnRefusal, AWeapon::bCancelBurstOnRefusal},
		{FWeaponLink::WF_WeaponFiring, AWeapon::bWaitingToFire},
		{FWeaponLink::WF_IgnoreReload, AWeapon::bSkipReloadCheck},
		{FWeaponLink::WF_AlternateSoundSlots, AWeapon::bRapidFire},
	};

	FEngineWeaponLink EngineWeapons;
}

FWeaponLink* GetEngineWeaponLink()
{
	return &EngineWeapons;
}

AWeapon* FEngineWeaponLink::AsWeapon(AActor* Weapon)
{
	return Cast<AWeapon>(Weapon);
}

DWORD FEngineWeaponLink::GetFireFlags(AActor* Weapon)
{
	AWeapon* W = AsWeapon(Weapon);
	DWORD Flags = 0;
	for (const FFlagPair& P : FlagPairs)
		if (W && (W->WeaponFlags & P.Weapon))
			Flags |= P.Link;
	return Flags;
}

// Replaces all the paired flags instead of adding to them: passing only WF_KeepOnSwitch sets
// bKeepOnSwitch and clears the other six. To change one flag, start from GetFireFlags. Weapon bits
// outside the table stay as they were.
void FEngineWeaponLink::SetFireFlags(AActor* Weapon, DWORD Flags)
{
	if (AWeapon* W = AsWeapon(Weapon))
		for (const FFlagPair& P : FlagPairs)
			W->WeaponFlags = (Flags & P.Link) ? (W->WeaponFlags | P.Weapon) : (W->WeaponFlags & ~P.Weapon);
}

bool FEngineWeaponLink::HasAmmo(AActor* Weapon)
{
	AWeapon* W = AsWeapon(Weapon);
	return W && W->HasAmmo();
}

bool FEngineWeaponLink::NeedsToReload(AActor* Weapon)
{
	AWeapon* W = AsWeapon(Weapon);
	return W && W->NeedsToReload();
}

bool FEngineWeaponLink::CanReloadNow(AActor* Weapon)
{
	AWeapon* W = AsWeapon(Weapon);
	return W && W->IgnoresEmptyClip();
}

void FEngineWeaponLink::StopFire(AActor* Weapon, INT Mode)
{
	if (AWeapon* W = AsWeapon(Weapon))
		W->StopFire(Mode);
}

void FEngineWeaponLink::ServerStartFire(AActor* Weapon, INT Mode)
{
	if (AWeapon* W = AsWeapon(Weapon))
		W->ServerStartFire(Mode);
}

bool FEngineWeaponLink::SwapsFireModes(AActor* Weapon)
{
	AWeapon* W = AsWeapon(Weapon);
	return W && W->bSwapFireModes != 0;
}

BYTE FEngineWeaponLink::GetWeaponState(AActor* Weapon)
{
	AWeapon* W = AsWeapon(Weapon);
	return W ? W->ClientState : 0;
}

BYTE FEngineWeaponLink::GetFireSoundSlot(AActor* Weapon)
{
	AWeapon* W = AsWeapon(Weapon);
	return W ? W->FireSoundSlot : 0;
}

void FEngineWeaponLink::SetFireSoundSlot(AActor* Weapon, BYTE Slot)
{
	if (AWeapon* W = AsWeapon(Weapon))
		W->FireSoundSlot = Slot;
}

FLOAT FEngineWeaponLink::GetFireRateFactor(AActor* Weapon)
{
	AWeapon* W = AsWeapon(Weapon);
	// The default is 1, not 0, so a caller that multiplies by it keeps its rate.
	return W ? W->FireRateAtten : 1.f;
}

INT FEngineWeaponLink::GetClipAmount(AActor* Weapon)
{
	AWeapon* W = AsWeapon(Weapon);
	return W ? W->ClipAmt : 0;
}

// Mode is the fire mode's ammunition index: one outside 0..2 has no
// ammunition.
INT FEngineWeaponLink::GetAmmoAmount(AActor* Weapon, INT Mode)
{
	AWeapon* W = AsWeapon(Weapon);
	// Either the weapon or the mode's ammunition can be absent; both cases count as 0.
	AAmmunition* A = W ? W->GetAmmo(Mode) : nullptr;
	return A ? A->AmmoAmount : 0;
}

AActor* FEngineWeaponLink::GetFireMode(AActor* Weapon, INT Mode)
{
	AWeapon* W = AsWeapon(Weapon);
	return W ? W->GetFireMode(Mode) : nullptr;
}

void FEngineWeaponLink::SetRefusal(AActor* Weapon, INT Value)
{
	// The value is kept in the weapon's BurstCount, so it overwrites the count that was there.
	if (AWeapon* W = AsWeapon(Weapon))
		W->BurstCount = Value;
}

void FEngineWeaponLink::GetAccuracy(AActor* Weapon, FWeaponAccuracy& Out)
{
	// Reset before the checks, so a missing weapon or first fire mode leaves default values and
	// not the caller's old ones.
	Out = FWeaponAccuracy();
	AWeapon* W = AsWeapon(Weapon);
	AWeaponFire* F = W ? W->FireModes[0] : nullptr;
	if (!F)
		return;
	Out.SpreadMin = F->AimSpreadMin;
	Out.SpreadStillCrouched = F->AimSpreadCrouched;
	Out.SpreadStill = F->AimSpreadStanding;
	Out.SpreadMoving = F->AimSpreadMoving;
	Out.NetSpreadMin = F->NetAimSpreadMin;
	Out.NetSpreadStillCrouched = F->NetAimSpreadCrouched;
	Out.NetSpreadStill = F->NetAimSpreadStanding;
	Out.NetSpreadMoving = F->NetAimSpreadMoving;
	Out.AimedScale = F->KindSpreadScale;
	Out.NetAimedScale = F->NetKindSpreadScale;
}

void FEngineWeaponLink::SetViewOffset(AActor* Weapon, const FVector& Offset)
{
	if (AWeapon* W = AsWeapon(Weapon))
		W->PlayerViewOffset = Offset;
}
