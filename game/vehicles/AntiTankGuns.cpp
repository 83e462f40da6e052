// The anti-tank guns' classes and member lists, their aim, start of fire,
// crew calls after a shot, reload and reset, and their natives.
#include "game/vehicles/AntiTankGuns.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/pawn/Controllers.h"
#include "game/weapons/MountedGuns.h"
#include "game/weapons/WeaponClasses.h"

#include <algorithm>
#include <cstdlib>

// Turns script aim requests into a limited AimRotation and runs the crew's side of a shot and its
// reload. The FaceRotation natives read a rotator and pass it to SetAimRotation, where
// LimitTurretAngle, built on TurretAngleDelta, holds it near the gun's own rotation. GunFired
// starts the crew's work after a shot, and FinishReload ends it by refilling the clip through
// RefillAntiTankClip. Angles are 16-bit values that wrap, so they are masked before being compared
// and again after arithmetic.
IMPLEMENT_CLASS_ADDING(AWeapDEPak36_, "jexInventory", "WeapDEPak36_", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapDEPAK88_, "jexInventory", "WeapDEPAK88_", CF_Config)
IMPLEMENT_CLASS(AFireDEPak36_, "jexInventory", "FireDEPak36_", CF_Config)
IMPLEMENT_CLASS(AFireDEPAK88_, "jexInventory", "FireDEPAK88_", CF_Config)

#define NATIVE_MEMBER_CLASS AWeapDEPak36_
#define NATIVE_MEMBER_NAME "WeapDEPak36_"
#define NATIVE_MEMBER_FILE "game/vehicles/AntiTankGunPak36Members.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AWeapDEPAK88_
#define NATIVE_MEMBER_NAME "WeapDEPAK88_"
#define NATIVE_MEMBER_FILE "game/vehicles/AntiTankGunPAK88Members.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(AFireDEPak36_, "FireDEPak36_")
NATIVE_EMPTY_MEMBER_LIST(AFireDEPAK88_, "FireDEPAK88_")

INT TurretAngleDelta(INT A, INT B, bool& bAhead)
{
	// Across zero, A 100 and B 65500 differ by -65400, which wraps to a gap of 135 with A ahead. A
	// difference of exactly 32768 also wraps, to 32767 with A behind.
	const INT D = (A & 0xFFFF) - (B & 0xFFFF);
	INT Gap = abs(D);
	const bool bWrapped = Gap >= 32768;
	if (bWrapped)
		Gap = 65535 - Gap;
	bAhead = (D >= 0) != bWrapped;
	return Gap;
}

INT LimitTurretAngle(INT Wanted, INT Own, INT AheadLimit, INT BehindLimit)
{
	bool bAhead = true;
	const INT Gap = TurretAngleDelta(Wanted, Own, bAhead);
	// With Own 65000, AheadLimit 2000 and Wanted 3000 the gap is 3535 ahead, so the result is
	// 67000 reduced to 1464.
	if (bAhead && Gap > AheadLimit)
		return (Own + AheadLimit) & 0xFFFF;
	if (!bAhead && Gap > BehindLimit)
		return (Own - BehindLimit) & 0xFFFF;
	return Wanted;
}

namespace
{
	// The sound slot of the PAK88's shot, and the seconds from a shot to
	// its script's "Timer".
	constexpr BYTE PAK88ShotSoundSlot = 0;
	constexpr FLOAT PAK88ShotTimer = 0.2f;

	void SendToController(APawn* Crew, const TCHAR* Event)
	{
		if (Crew && Crew->Controller)
			AWeaponFire::SendFireEvent(Crew->Controller, Event, nullptr, 0);
	}

	// Anim queued on Crew ("AddAnimToQueueSimple" with 96, 1, 0, 0).
	void QueueCrewAnimSimple(APawn* Crew, const TCHAR* Anim)
	{
		if (!Crew)
			return;
		struct
		{
			// The event is handed these fields as one block of bytes, so their order and types
			// have to match its parameters.
			FName Anim;
			INT Priority;
			INT Count;
			INT ValueA;
			INT ValueB;
		} Parms = {FName(Anim, FNAME_Add), 96, 1, 0, 0};
		AWeaponFire::SendFireEvent(Crew, "AddAnimToQueueSimple", &Parms, sizeof(Parms));
	}

	// The clip refilled from the ammunition (the smaller of the clip size
	// and the amount; a package's negative amount leaves it empty, not
	// below) and the fire mode's reload wait over. Nothing without
	// ammunition or fire mode.
	void RefillAntiTankClip(ATurretWeapon* Gun)
	{
		AWeaponFire* Mode = Gun->FireModes[0];
		if (!Gun->Ammo[0] || !Mode)
			return;
		Gun->ClipAmt = std::max(0, std::min(Gun->ClipSize, Gun->Ammo[0]->AmmoAmount));
		Gun->SetNetDirty();
		// With a fire mode of another class the clip is still refilled; only the flag is skipped.
		if (auto* Instant = Cast<AInstantFire>(Mode))
			Instant->InstantFireFlags &= ~AInstantFire::bReloadWait;
	}

	// The wanted rotation with pitch and yaw reduced to 16 bits.
	FRotator ReducedAim(const FRotator& Rotation)
	{
		return FRotator(Rotation.Pitch & 0xFFFF, Rotation.Yaw & 0xFFFF, Rotation.Roll);
	}

	template<class TGun> DWORD AntiTankFaceRotation(UObject* Context, FFrame& Stack)
	{
		// Reading the operand moves the script stream on, so it happens even when SetAimRotation
		// then ignores the aim.
		const FRotator Aim = ReadRotatorParm(Stack);
		Stack.SkipEndOfParms();
		((TGun*)Context)->SetAimRotation(Aim);
		return NR_NoValue;
	}
}

void AWeapDEPak36_::ServerStartFire(INT Mode)
{
	if (TurretFlags & bAimFrozen)
		return;
	StartMountedGunFire(this, Gunner, Mode);
}

FVector AWeapDEPak36_::GetGunnerTargetPoint(const FVector& Location)
{
	FVector Muzzle = Location;
	GetMuzzleLocationWorld(this, Muzzle);
	return Muzzle;
}

void AWeapDEPak36_::SetAimRotation(const FRotator& Rotation)
{
	if (TurretFlags & bAimFrozen)
		return;
	FRotator R = ReducedAim(Rotation);
	// The limits are taken about the gun's Rotation, not the last AimRotation, so repeated calls
	// do not add up past them. The parameter hides the member, hence this->.
	R.Pitch = LimitTurretAngle(R.Pitch, this->Rotation.Pitch, PitchUpLimit, PitchDownLimit);
	R.Yaw = LimitTurretAngle(R.Yaw, this->Rotation.Yaw, YawLimit, YawLimit);
	// Masked again because the offset can take the pitch below zero: 100 less an offset of 300 is
	// stored as 65336.
	AimRotation = FRotator((R.Pitch - PitchOffset) & 0xFFFF, R.Yaw & 0xFFFF, R.Roll);
}

void AWeapDEPak36_::GunFired()
{
	QueueCrewAnimSimple(Gunner, "pak_gunner_fire");
	if (!Loader)
	{
		FinishReload();
		return;
	}
	// Set before the event: should the controller finish the reload within the call, FinishReload
	// clears the flag and it stays cleared.
	Pak36Flags |= bReloading;
	SendToController(Loader, "ReloadTurret");
}

void AWeapDEPak36_::FinishReload()
{
	RefillAntiTankClip(this);
	if (Loader)
		SendToController(Loader, "NotifyReloadFinished");
	// Cleared last, so the loader's controller still finds the flag set while it handles the
	// event.
	Pak36Flags &= ~bReloading;
}

void AWeapDEPAK88_::ResetFireState()
{
	ResetTurretAskingReload(this);
}

void AWeapDEPAK88_::SetAimRotation(const FRotator& Rotation)
{
	if ((TurretFlags & bAimFrozen) || !Operator)
		return;
	FRotator R = ReducedAim(Rotation);
	R.Pitch = LimitTurretAngle(R.Pitch, this->Rotation.Pitch, PitchUpLimit, PitchDownLimit);
	// Limited first and negated after, so the limits apply to the wanted pitch: 1000 is stored as
	// 64536.
	AimRotation = FRotator((-R.Pitch) & 0xFFFF, R.Yaw & 0xFFFF, R.Roll);
}

void AWeapDEPAK88_::GunFired()
{
	SendToController(Gunner, "NotifyBeginFiring");
	if (Loader && Loader->Controller)
		Loader->Controller->GotoState(FName("Reloading", FNAME_Add));
	RaisePlaySoundEvt(this, FireSound, PAK88ShotSoundSlot, SoundVolumeScale);
	// Zeroing the counter restarts the wait, so a second shot within 0.2 s puts the timer off
	// again.
	TimerInterval = PAK88ShotTimer;
	TimerCounter = 0.f;
	ActorFlags2 &= ~bLoopTimer;
	PAK88Flags |= bGunFired;
}

void AWeapDEPAK88_::FinishReload()
{
	RefillAntiTankClip(this);
	SendToController(Loader, "NotifyReloadFinished");
}

DWORD AWeapDEPak36_::execFaceRotation(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	return AntiTankFaceRotation<AWeapDEPak36_>(Context, Stack);
}

DWORD AWeapDEPAK88_::execFaceRotation(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	return AntiTankFaceRotation<AWeapDEPAK88_>(Context, Stack);
}

namespace
{
	FNativeRow AntiTankGunNatives[] = {
		{"intAWeapDEPak36_execFaceRotation", &AWeapDEPak36_::execFaceRotation, nullptr},
		{"intAWeapDEPAK88_execFaceRotation", &AWeapDEPAK88_::execFaceRotation, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForAntiTankGuns(const TCHAR* Key)
{
	return FindNativeRow(AntiTankGunNatives, Key);
}
