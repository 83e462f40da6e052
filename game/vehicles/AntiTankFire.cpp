// The anti-tank guns' fire modes: each shot's effects, the gun's crew
// calls and the muzzle effect.
#include "engine/level/Level.h"
#include "game/rules/FireOrigins.h"
#include "game/vehicles/AntiTankGuns.h"

namespace
{
	// The instant fire's effects, the mode's shot animation once on the
	// gun, the gun's own post-shot calls (a package may give the mode
	// another gun: those it skips), then the mode's muzzle effect at
	// Muzzle, turned to the gun's fire rotation, with no owner.
	template<class TGun, class TMuzzle> void PlayAntiTankShot(AInstantFire* Mode, TMuzzle Muzzle)
	{
		Mode->AInstantFire::PlayFiring();
		AWeapon* Gun = Mode->Weapon;
		if (!Gun)
			return;
		Gun->PlayAnim(0, Mode->ShotAnim, 0, 0, 0, Mode->ShotAnimRate, Mode->ShotAnimTween);
		if (auto* Own = Cast<TGun>(Gun))
			Own->GunFired();
		// GunFired's script calls may take the weapon away.
		Gun = Mode->Weapon;
		if (!Gun || !Mode->MuzzleEffectClass || !Gun->OwningLevel)
			return;
		const FVector At = Muzzle(Gun);
		Gun->OwningLevel->SpawnActor(Mode->MuzzleEffectClass, FName(), At, GetTurretFireRotation(Gun));
	}
}

void AFireDEPak36_::PlayFiring()
{
	PlayAntiTankShot<AWeapDEPak36_>(this, [](AWeapon* Gun) {
		FVector Muzzle = Gun->Location;
		GetMuzzleLocationWorld(Gun, Muzzle);
		return Muzzle;
	});
}

void AFireDEPAK88_::PlayFiring()
{
	// A mesh without the barrel's bone leaves the effect at the gun.
	PlayAntiTankShot<AWeapDEPAK88_>(this, [](AWeapon* Gun) {
		FCoords Barrel;
		Barrel.Origin = Gun->Location;
		FindActorBoneCoords(Gun, FName("Barrel_01", FNAME_Add), Barrel);
		return Barrel.Origin;
	});
}
