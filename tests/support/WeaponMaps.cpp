#include "tests/support/WeaponMaps.h"
#include "tests/support/TestMapActors.h"
#include "devkit/bsp/BspRoom.h"
#include "devkit/bsp/MapWriter.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/WeaponLink.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/InstantFire.h"
#include "game/weapons/WargameWeapon.h"
#include "tests/support/PackageFixture.h"

#include <cmath>


std::string WriteWeaponMap(const char* Filename)
{
	FTestMap Map("WeaponMap");

	auto* Holder = Map.Place<AjexPawn>("Holder", FVector(200.f, 200.f, 45.f));
	Holder->Health = 100;
	auto* Controller = Map.Place<APlayerController>("HolderController", Holder->Location);
	Controller->Pawn = Holder;
	Holder->Controller = Controller;
	Controller->bWantsFireMode0 = Controller->bWantsFireMode1 = Controller->bWantsFireMode2 = 1;
	auto* Gun = Map.Place<AWeapon>("OddGun", Holder->Location);
	Gun->Instigator = Holder;
	Gun->Owner = Holder;
	Holder->Weapon = Gun;
	Gun->CurrentFireMode = -3;
	Gun->ClientState = AWeapon::WS_Ready;
	Gun->ClipSize = 2;
	Gun->ClipAmt = 9;
	const INT Indices[3] = {200, -7, 3};
	for (INT i = 0; i < 3; i++)
	{
		const char* Names[3] = {"OddMode0", "OddMode1", "OddMode2"};
		AWeaponFire* Mode = i < 2 ? Map.Place<AWeaponFire>(Names[i], Holder->Location)
								  : Map.Place<AInstantFire>(Names[i], Holder->Location);
		Mode->Weapon = Gun;
		Mode->Instigator = Holder;
		Mode->ModeIndex = Indices[i];
		Mode->AmmoPerShot = 1;
		Mode->WeaponFireFlags |= AWeaponFire::bInBurst;
		Gun->FireModes[i] = Mode;
	}
	auto* Rounds = Map.Place<AAmmunition>("OddRounds", Holder->Location);
	Rounds->AmmoAmount = -5;
	Gun->Ammo[0] = Rounds;

	auto* Loose = Map.Place<AInstantFire>("LooseFire", FVector(300.f, 300.f, 45.f));
	Loose->TraceDistance = -1.f;
	Loose->DamageRange = {-1e30f, 1e30f};
	Loose->NetDamageRange = {1e30f, -1e30f};
	Loose->DamageScale = 1e30f;
	Loose->ImpactChance = -2147483647 - 1;

	auto* Rifle = Map.Place<AWargameWeapon>("OddRifle", Holder->Location);
	Rifle->Instigator = Holder;
	Rifle->Owner = Holder;
	Rifle->JexWeaponFlags |= AjexWeapon::bZoomed;
	Rifle->SwayPeriod = 0.f;
	Rifle->SwayAccel = -30.f;
	Rifle->SwayScale = 1e30f;
	Rifle->DisplayFOV = 3e38f;
	Rifle->SwayRotation = FRotator(0, 70000, -70000);
	return SavePackageToFile(Map.Package, Filename);
}

namespace
{
	// A few frames of the sway at amplitudes a script may give, zoomed and
	// not; false when a speed is no finite number or a rate no number.
	bool SwayStaysFinite(AWargameWeapon* Rifle)
	{
		for (INT Frame = 0; Frame < 12 && !Rifle->IsPendingDelete(); Frame++)
		{
			if (Frame == 6)
				Rifle->JexWeaponFlags ^= AjexWeapon::bZoomed;
			Rifle->AdjustWeaponAngle(Frame % 3 == 0 ? 400 : (Frame % 3 == 1 ? 0 : -7));
			// A zero period plans an infinite rate, but never one that is no
			// number, and the speeds stay finite.
			if (std::isnan(Rifle->SwayYawRate) || std::isnan(Rifle->SwayRollRate) || !std::isfinite(Rifle->SwayYawSpeed) ||
				!std::isfinite(Rifle->SwayRollSpeed))
				return false;
		}
		return true;
	}
}

const char* ExerciseWeapons(ULevel* Level)
{
	for (INT i = 0; Level && i < Level->Actors.Num; i++)
	{
		AActor* Actor = Level->Actors[i];
		if (!Actor || Actor->IsPendingDelete())
			continue;
		if (AWeapon* Gun = Cast<AWeapon>(Actor))
		{
			for (INT Mode = -1; Mode <= 7; Mode++)
			{
				Gun->StartFire(Mode);
				Gun->ServerStartFire(Mode);
				Gun->StopFire(Mode);
				WeaponLink->GetAmmoAmount(Gun, Mode);
				WeaponLink->GetFireMode(Gun, Mode);
			}
			Gun->NeedsToReload();
			Gun->HasAmmo();
			WeaponLink->GetRange(Gun);
			FWeaponAccuracy Accuracy;
			WeaponLink->GetAccuracy(Gun, Accuracy);
			for (INT Tick = 0; Tick < 3 && !Gun->IsPendingDelete(); Tick++)
				Gun->Tick(0, 0.1f);
			// The HUD's first-person draw (its pull-back and aim checks for a
			// game weapon), on no canvas.
			if (!Gun->IsPendingDelete())
				Gun->DrawOverlay(nullptr);
			if (AWargameWeapon* Rifle = Cast<AWargameWeapon>(Gun); Rifle && !SwayStaysFinite(Rifle))
				return "a wargame weapon's sway is no finite number";
		}
		else if (AInstantFire* Fire = Cast<AInstantFire>(Actor))
			Fire->DoTrace(Fire->Location, FRotator(-16384, 0, 0));
	}
	return nullptr;
}
