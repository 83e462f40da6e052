// A held weapon's frame: its fire modes' frames, the starts and stops the
// server owes, and the modes the holder's fire wishes start and stop.
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/WeaponLink.h"
#include "engine/pawn/PawnLink.h"

#include <utility>

namespace
{
	constexpr INT FireModeCount = 3;

	FLOAT LevelTime(const AActor* A)
	{
		return A->Level ? A->Level->TimeSeconds : 0.f;
	}

	bool IsGone(const AActor* A)
	{
		return !A || (A->ActorFlags2 & AActor::bDeleted);
	}

	// The holder and its controller, both still there.
	bool HolderStands(const AWeapon* Weapon)
	{
		AActor* Holder = PawnActor(Weapon->Instigator);
		return !IsGone(Holder) && !IsGone(PawnLink->GetController(Holder));
	}
}

void AWeaponFire::TickFireMode(FLOAT DeltaSeconds)
{
	CheckStopFiring();
	const FLOAT Now = LevelTime(this);
	// A mode timed from its shots collects hold time while its trigger is
	// held, any other while it is released.
	const bool Firing = (WeaponFireFlags & bInBurst) != 0;
	const bool Timed = (WeaponFireFlags & bRestartTimerOnFire) != 0;
	const bool WithinHold = TriggerHoldLimit <= 0.f || TriggerHeldTime <= TriggerHoldLimit;
	if (Firing == Timed && WithinHold)
	{
		if ((WeaponFireFlags & bFireOnRelease) && Now >= NextShotTime)
		{
			WeaponFireFlags &= ~bFireDone;
			if (TriggerHeldTime == 0.f)
				SendFireEvent(this, "ModeHoldFire", nullptr, 0);
		}
		TriggerHeldTime += DeltaSeconds;
		return;
	}
	if (Now >= NextShotTime && !(WeaponFireFlags & bFireDone))
	{
		ModeDoFire();
		if (WeaponFireFlags & bFireOnRelease)
			WeaponFireFlags |= bFireDone;
	}
}

UBOOL AWeapon::TickAuthoritative(FLOAT DeltaSeconds)
{
	AInventory::TickAuthoritative(DeltaSeconds);
	if (IsPendingDelete() || !HolderStands(this) || PawnLink->GetWeapon(PawnActor(Instigator)) != this)
		return 1;

	for (INT i = 0; i < FireModeCount; i++)
	{
		AWeaponFire* Mode = Cast<AWeaponFire>(WeaponLink->GetFireMode(this, i));
		if (!Mode)
			continue;
		Mode->TickFireMode(DeltaSeconds);
		if (!HolderStands(this) || IsPendingDelete())
			return 1;
		if (Role != ROLE_Authority)
			continue;
		if ((Mode->WeaponFireFlags & AWeaponFire::bServerStartPending) && Mode->NextShotTime <= LevelTime(this) + Mode->PreFireTime)
		{
			Mode->WeaponFireFlags &= ~AWeaponFire::bServerStartPending;
			struct
			{
				BYTE Mode;
			} Parms = {(BYTE)i};
			AWeaponFire::SendFireEvent(this, "ServerStartFire", &Parms, sizeof(Parms));
		}
		else if (Mode->WeaponFireFlags & AWeaponFire::bServerStopPending)
		{
			Mode->WeaponFireFlags &= ~AWeaponFire::bServerStopPending;
			WeaponLink->StopFire(this, i);
		}
	}

	// On the holder's own machine its controller's wishes start and stop
	// the modes.
	const BYTE State = WeaponLink->GetWeaponState(this);
	if ((State != WS_Ready && State != WS_UsingItem && State != WS_Striking) || !HolderStands(this) || !PawnActor(Instigator)->IsLocallyControlled())
		return 1;
	const DWORD Wishes = PawnLink->GetFireWishes(PawnLink->GetController(PawnActor(Instigator)));
	bool Wants[FireModeCount] = {(Wishes & 1u) != 0, (Wishes & 2u) != 0, (Wishes & 4u) != 0};
	if (WeaponLink->SwapsFireModes(this))
		std::swap(Wants[0], Wants[1]);
	for (INT i = 0; i < FireModeCount; i++)
	{
		// A stop or start may end the weapon, its modes or its holder.
		if (IsPendingDelete() || !HolderStands(this))
			return 1;
		AWeaponFire* Mode = Cast<AWeaponFire>(WeaponLink->GetFireMode(this, i));
		if (!Mode)
			continue;
		const bool Firing = (Mode->WeaponFireFlags & AWeaponFire::bInBurst) != 0;
		if (Firing && !Wants[i])
		{
			struct
			{
				INT Mode;
			} Parms = {i};
			AWeaponFire::SendFireEvent(this, "ClientStopFire", &Parms, sizeof(Parms));
		}
		else if (!Firing && Wants[i])
		{
			WeaponLink->ServerStartFire(this, i);
		}
	}
	return 1;
}
