#pragma once
#include "core/base/Types.h"
#include "core/math/Vector.h"

class AActor;

// A weapon's accuracy record: the spreads of its shots in rotation units
// (the least, and the most by posture and movement) for standalone play,
// network play and the alternate table, and the scales an aimed shot
// applies to standalone and network spreads.
struct FWeaponAccuracy
{
	INT SpreadMin = 0, NetSpreadMin = 0, AltSpreadMin = 0;
	INT SpreadStillCrouched = 0, SpreadStill = 0, SpreadMoving = 0;
	INT NetSpreadStillCrouched = 0, NetSpreadStill = 0, NetSpreadMoving = 0;
	INT AltSpreadStillCrouched = 0, AltSpreadStill = 0, AltSpreadMovingCrouched = 0, AltSpreadMoving = 0;
	INT AltAimedSpreadMin = 0, AltAimedSpreadMax = 0;
	FLOAT AimedScale = 0.f, NetAimedScale = 0.f;
};

// What the engine reads of the weapon classes before they exist: a
// weapon's range, the aim length of a cursor aim, and what a fire mode
// reads and changes of its weapon during a shot. The weapon classes
// install their own link; until then every range is 0, no weapon has
// ammunition, needs a reload or may reload, every flag, byte and amount
// is 0, the fire rate is unscaled, no weapon has a fire mode, swaps its
// modes or stays put, and what is set or asked of a weapon is dropped.
class FWeaponLink
{
public:
	// The weapon's flag bits that the fire modes read and change.
	static constexpr DWORD WF_FirePending = 0x2;
	static constexpr DWORD WF_KeepOnSwitch = 0x4;
	static constexpr DWORD WF_SwitchLocked = 0x8;
	static constexpr DWORD WF_ResetOnRefusal = 0x10;
	static constexpr DWORD WF_WeaponFiring = 0x40;
	static constexpr DWORD WF_IgnoreReload = 0x1000;
	static constexpr DWORD WF_AlternateSoundSlots = 0x4000;
	// The weapon state in which a reload is refused.
	static constexpr BYTE WS_RefusesReload = 5;

	virtual ~FWeaponLink() = default;
	virtual FLOAT GetRange(AActor* Weapon)
	{
		(void)Weapon;
		return 0.f;
	}

	// The weapon's flag word (the WF_ bits).
	virtual DWORD GetFireFlags(AActor* Weapon)
	{
		(void)Weapon;
		return 0;
	}
	virtual void SetFireFlags(AActor* Weapon, DWORD Flags)
	{
		(void)Weapon;
		(void)Flags;
	}
	// The weapon's own questions: whether it has ammunition, whether its
	// clip needs a reload and whether it may reload now.
	virtual bool HasAmmo(AActor* Weapon)
	{
		(void)Weapon;
		return false;
	}
	virtual bool NeedsToReload(AActor* Weapon)
	{
		(void)Weapon;
		return false;
	}
	virtual bool CanReloadNow(AActor* Weapon)
	{
		(void)Weapon;
		return false;
	}
	// Stops the weapon's fire (Mode is the fire mode's index).
	virtual void StopFire(AActor* Weapon, INT Mode)
	{
		(void)Weapon;
		(void)Mode;
	}
	// Starts the weapon's fire of mode Mode the way a fire request does
	// (on a network client it is also sent to the server).
	virtual void ServerStartFire(AActor* Weapon, INT Mode)
	{
		(void)Weapon;
		(void)Mode;
	}
	// Whether the weapon reads the controller's wishes for modes 0 and 1
	// exchanged.
	virtual bool SwapsFireModes(AActor* Weapon)
	{
		(void)Weapon;
		return false;
	}
	// Whether the weapon stays where it is instead of following its
	// holder through the world.
	virtual bool StaysPut(AActor* Weapon)
	{
		(void)Weapon;
		return false;
	}
	// The weapon's state byte.
	virtual BYTE GetWeaponState(AActor* Weapon)
	{
		(void)Weapon;
		return 0;
	}
	// The sound slot its fire sounds play in.
	virtual BYTE GetFireSoundSlot(AActor* Weapon)
	{
		(void)Weapon;
		return 0;
	}
	virtual void SetFireSoundSlot(AActor* Weapon, BYTE Slot)
	{
		(void)Weapon;
		(void)Slot;
	}
	// The factor on every fire mode's time between shots.
	virtual FLOAT GetFireRateFactor(AActor* Weapon)
	{
		(void)Weapon;
		return 1.f;
	}
	// The clip value, and the amount of the ammunition object of fire
	// mode Mode (0 without one).
	virtual INT GetClipAmount(AActor* Weapon)
	{
		(void)Weapon;
		return 0;
	}
	virtual INT GetAmmoAmount(AActor* Weapon, INT Mode)
	{
		(void)Weapon;
		(void)Mode;
		return 0;
	}
	// The weapon's fire mode Mode (0 the first), or null.
	virtual AActor* GetFireMode(AActor* Weapon, INT Mode)
	{
		(void)Weapon;
		(void)Mode;
		return nullptr;
	}
	// The value a refused shot sets (-1).
	virtual void SetRefusal(AActor* Weapon, INT Value)
	{
		(void)Weapon;
		(void)Value;
	}
	// The weapon's accuracy record (Weapon is a weapon); until the weapon
	// classes come every spread and scale is 0.
	virtual void GetAccuracy(AActor* Weapon, FWeaponAccuracy& Out)
	{
		(void)Weapon;
		Out = FWeaponAccuracy();
	}
	// The extra eye offset of a game pawn's posture (Pawn is a pawn with
	// the game-pawn marker), added to its first-person weapon; zero until
	// the game's pawns come.
	virtual FVector GetPostureEyeOffset(AActor* Pawn)
	{
		(void)Pawn;
		return FVector(0.f, 0.f, 0.f);
	}
	// The weapon's view offset, which a network client copies from the
	// server's view of a watched pawn.
	virtual void SetViewOffset(AActor* Weapon, const FVector& Offset)
	{
		(void)Weapon;
		(void)Offset;
	}
};

// The weapon classes as the engine reaches them; never null.
extern FWeaponLink* WeaponLink;
// Installs a link; null puts the do-nothing base back.
void SetWeaponLink(FWeaponLink* Link);
// Whether the do-nothing base is installed.
bool HasDefaultWeaponLink();
