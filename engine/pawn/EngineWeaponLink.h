#pragma once
#include "engine/actor/WeaponLink.h"

class AWeapon;

// The weapon link answered from the engine weapon's own members: its
// flags, state, clip, ammunition and fire modes, its ammunition questions,
// its stops and starts, the accuracy of its first fire mode's spread
// table, and its first-person view offset. Anything that is not an AWeapon gets the do-nothing answers. The
// engine knows no weapon range: the game's link adds it.
class FEngineWeaponLink : public FWeaponLink
{
public:
	DWORD GetFireFlags(AActor* Weapon) override;
	void SetFireFlags(AActor* Weapon, DWORD Flags) override;
	bool HasAmmo(AActor* Weapon) override;
	bool NeedsToReload(AActor* Weapon) override;
	bool CanReloadNow(AActor* Weapon) override;
	void StopFire(AActor* Weapon, INT Mode) override;
	void ServerStartFire(AActor* Weapon, INT Mode) override;
	bool SwapsFireModes(AActor* Weapon) override;
	BYTE GetWeaponState(AActor* Weapon) override;
	BYTE GetFireSoundSlot(AActor* Weapon) override;
	void SetFireSoundSlot(AActor* Weapon, BYTE Slot) override;
	FLOAT GetFireRateFactor(AActor* Weapon) override;
	INT GetClipAmount(AActor* Weapon) override;
	INT GetAmmoAmount(AActor* Weapon, INT Mode) override;
	AActor* GetFireMode(AActor* Weapon, INT Mode) override;
	void SetRefusal(AActor* Weapon, INT Value) override;
	void GetAccuracy(AActor* Weapon, FWeaponAccuracy& Out) override;
	void SetViewOffset(AActor* Weapon, const FVector& Offset) override;

protected:
	static AWeapon* AsWeapon(AActor* Weapon);
};

// The engine's own link (one for the program).
FWeaponLink* GetEngineWeaponLink();
