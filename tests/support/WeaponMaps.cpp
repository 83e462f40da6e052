/*
 * Writes a map of weapons, fire modes, grenades and a pickup with values out of range, and puts
 * the weapons of a level through firing, ticking, drawing and throwing. The held items share one
 * pawn as their holder, so the calls have an instigator and a controller to work with. The
 * exerciser picks a routine by class and returns the first fault, or null. Only sway and grenade
 * flight are checked for their numbers; the other calls just have to return.
 */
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
#include "game/weapons/Grenades.h"
#include "game/weapons/InstantFire.h"
#include "game/weapons/WargameWeapon.h"
#include "game/weapons/WeaponClasses.h"
#include "game/weapons/WeaponPickups.h"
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
	// No fire mode has the index -3, and the clip holds 9 rounds where its size allows 2.
	Gun->CurrentFireMode = -3;
	Gun->ClientState = AWeapon::WS_Ready;
	Gun->ClipSize = 2;
	Gun->ClipAmt = 9;
	// None of these indices matches the slot its mode is put in: slot 0 says 200, slot 1 says -7
	// and slot 2 says 3.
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
	// One range spans both signs and the other runs backwards. With a scale of 1e30 the product
	// would be 1e60, far past what a float holds, so it becomes infinite.
	Loose->DamageRange = {-1e30f, 1e30f};
	Loose->NetDamageRange = {1e30f, -1e30f};
	Loose->DamageScale = 1e30f;
	// The lowest INT is written as a difference because 2147483648 itself does not fit an int.
	Loose->ImpactChance = -2147483647 - 1;

	auto* Rifle = Map.Place<AWargameWeapon>("OddRifle", Holder->Location);
	Rifle->Instigator = Holder;
	Rifle->Owner = Holder;
	Rifle->JexWeaponFlags |= AjexWeapon::bZoomed;
	// A period of 0 makes any rate divided by it infinite; SwayStaysFinite allows for that.
	Rifle->SwayPeriod = 0.f;
	Rifle->SwayAccel = -30.f;
	Rifle->SwayScale = 1e30f;
	Rifle->DisplayFOV = 3e38f;
	// Both angles lie beyond a full turn of 65536: 70000 is one turn and 4464 more.
	Rifle->SwayRotation = FRotator(0, 70000, -70000);

	// Grenades in the holder's hand, each with one value no script gives:
	// no gravity scale, no lob distance, no pitch span.
	const struct
	{
		const char* Name;
		FLOAT GravityScale, LobDistance, ThrowPitchRange;
	} Grenades[] = {{"WeightlessGrenade", 0.f, 1500.f, 8192.f}, {"NearGrenade", 1.f, 0.f, 8192.f}, {"SpanlessGrenade", 1.f, 1500.f, 0.f}};
	for (const auto& Odd : Grenades)
	{
		auto* Grenade = Map.Place<AjexGrenade>(Odd.Name, Holder->Location + FVector(0.f, 0.f, 30.f));
		Grenade->Holder = Holder;
		Grenade->Instigator = Holder;
		Grenade->GravityScale = Odd.GravityScale;
		Grenade->LobDistance = Odd.LobDistance;
		Grenade->ThrowPitchRange = Odd.ThrowPitchRange;
		Grenade->LobHeight = 300.f;
		Grenade->MaxThrowSpeed = 1000.f;
		Grenade->MinThrowSpeed = 400.f;
	}
	// A K98 lying beside the holder, whose inventory chain closes into a
	// loop on its gun.
	auto* Pickup = Map.Place<AjexWeaponPickup>("LoopPickup", FVector(260.f, 200.f, 45.f));
	Pickup->InventoryType = AWeapDEK98_::GetClassObject();
	Pickup->DropTime = -5.f;
	Holder->Inventory = Gun;
	// The gun is its own successor, so a walk along the holder's inventory never reaches a null
	// end.
	Gun->Inventory = Gun;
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
			// The zoom flips halfway, so each of the three amplitudes is tried twice in either
			// state.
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
			// The modes run past both ends of the three slots the map fills, so negative and empty
			// ones are asked for as well.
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
		else if (AjexGrenade* Grenade = Cast<AjexGrenade>(Actor))
		{
			FVector Velocity(0.f, 0.f, 0.f);
			FLOAT Time = 0.f;
			// The lob is aimed 500 units ahead and 40 below the grenade; its results start at 0,
			// so they are finite even if the call leaves them unset.
			Grenade->CalculateLobVector(Grenade->Location + FVector(500.f, 0.f, -40.f), Velocity, Time);
			Grenade->ThrowGrenade(FVector(0.f, 0.f, 0.f));
			for (INT Tick = 0; Tick < 3 && !Grenade->IsPendingDelete(); Tick++)
				Grenade->Tick(0, 0.1f);
			const FVector& At = Grenade->Location;
			// An infinity or a NaN in any part carries over into the sum, so one test covers them
			// all.
			if (!std::isfinite(Velocity.X + Velocity.Y + Velocity.Z + Time) || !std::isfinite(At.X + At.Y + At.Z) ||
				!std::isfinite(Grenade->ThrowVelocity.X + Grenade->ThrowVelocity.Y + Grenade->ThrowVelocity.Z))
				return "a thrown grenade's place or velocity is no finite number";
		}
		else if (AjexWeaponPickup* Pickup = Cast<AjexWeaponPickup>(Actor))
		{
			// Each pickup is offered to every pawn, the holder with the looping inventory among
			// them, so the check has to come to an end there too.
			for (INT j = 0; j < Level->Actors.Num; j++)
				if (APawn* Taker = Cast<APawn>(Level->Actors[j]))
					Pickup->CheckIfPickupValid(Taker);
			Pickup->GetPickupPoint();
		}
	}
	return nullptr;
}
