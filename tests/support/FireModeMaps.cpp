/*
 * Builds a map package of held weapons whose fire modes carry extreme values, and drives the fire
 * modes of a level through their calls. A gun is placed before its modes, because a mode copies
 * its location and Instigator from the gun. ExerciseFireModes finds the modes through the level's
 * Actors list alone.
 */
#include "tests/support/FireModeMaps.h"
#include "tests/support/TestMapActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/pawn/Controllers.h"
#include "game/pawns/JexPawn.h"
#include "game/props/SmallActors.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/WeaponClasses.h"
#include "tests/support/PackageFixture.h"

#include <cmath>

namespace
{
	// A weapon of the holder's with a clip of 4 and Rounds rounds.
	template<class T> T* PlaceHeldWeapon(FTestMap& Map, const char* Name, AjexPawn* Holder, const char* RoundsName)
	{
		T* Gun = Map.Place<T>(Name, Holder->Location);
		Gun->Instigator = Holder;
		Gun->Owner = Holder;
		Gun->ClientState = AWeapon::WS_Ready;
		Gun->ClipSize = Gun->ClipAmt = 4;
		Gun->FireRateAtten = 1.f;
		auto* Rounds = Map.Place<AAmmunition>(RoundsName, Holder->Location);
		Rounds->AmmoAmount = 30;
		Gun->Ammo[0] = Rounds;
		return Gun;
	}

	// Mode as Gun's mode Index.
	template<class T> T* PlaceMode(FTestMap& Map, const char* Name, AWeapon* Gun, INT Index)
	{
		T* Mode = Map.Place<T>(Name, Gun->Location);
		Mode->Weapon = Gun;
		Mode->Instigator = Gun->Instigator;
		Mode->AmmoPerShot = 1;
		// Index is used as it comes, so callers keep it within FireModes; those here pass 0 to 2.
		Gun->FireModes[Index] = Mode;
		return Mode;
	}
}

std::string WriteFireModeMap(const char* Filename)
{
	FTestMap Map("FireModeMap");

	auto* Holder = Map.Place<AjexPawn>("ModeHolder", FVector(200.f, 200.f, 45.f));
	Holder->Health = 100;
	auto* Controller = Map.Place<APlayerController>("ModeHolderController", Holder->Location);
	Controller->Pawn = Holder;
	Holder->Controller = Controller;
	auto* Item = Map.Place<AjexUsableItem>("ModelessItem", Holder->Location);
	Item->ItemCount = 3;
	Holder->SecondaryItem = Item;

	auto* Rifle = PlaceHeldWeapon<AWeapUSM1_>(Map, "ModeRifle", Holder, "ModeRifleRounds");
	// Only this rifle becomes the holder's current weapon; the other two guns merely name the
	// holder as Owner and Instigator.
	Holder->Weapon = Rifle;
	auto* Shot = PlaceMode<AFireUSM1_>(Map, "ZeroIntervalShot", Rifle, 0);
	Shot->ShotInterval = 0.f;
	// Still a finite float, but twice this value overflows to infinity, from which later
	// arithmetic can reach NaN.
	Shot->BurstJitter = 3e38f;
	Rifle->BurstCount = 3;
	PlaceMode<AFireMelee>(Map, "NegativeIntervalStrike", Rifle, 1)->ShotInterval = -5.f;
	PlaceMode<AFireSecondaryItem>(Map, "ModelessThrow", Rifle, 2);

	auto* Borrowed = PlaceHeldWeapon<AWeapUSM1_>(Map, "BorrowedRifle", Holder, "BorrowedRounds");
	PlaceMode<AFireDEFlakvierling>(Map, "BorrowedFlakFire", Borrowed, 0);
	PlaceMode<AFireDEMortar>(Map, "BorrowedMortarFire", Borrowed, 1);

	auto* Smg = PlaceHeldWeapon<AWeapUSThompson>(Map, "OddSmg", Holder, "OddSmgRounds");
	auto* Burst = PlaceMode<AFireSubMachineGun>(Map, "FarAmmoBurst", Smg, 0);
	// The mode sits in slot 0 yet calls itself 9, while PlaceHeldWeapon fills only ammunition
	// entry 0.
	Burst->ModeIndex = 9;
	Burst->ShotInterval = -1.f;
	return SavePackageToFile(Map.Package, Filename);
}

const char* ExerciseFireModes(ULevel* Level)
{
	// Num is read again at each step, so actors appended by a shot are visited too. A null Level
	// ends the loop at once and counts as no fault.
	for (INT i = 0; Level && i < Level->Actors.Num; i++)
	{
		AWeaponFire* Mode = Cast<AWeaponFire>(Level->Actors[i]);
		for (INT Round = 0; Mode && Round < 3 && !Mode->IsPendingDelete(); Round++)
		{
			Mode->ModeDoFire();
			// A shot can destroy its own mode, so the effects and the stop check are skipped for
			// one marked for deletion.
			if (Mode->IsPendingDelete())
				break;
			Mode->PlayFiring();
			Mode->CheckStopFiring();
			Mode->ResetFireDefaults();
			if (!Mode->IsPendingDelete())
				Mode->Tick(0, 0.1f);
			// Only NaN is a fault here; an infinite time passes.
			if (std::isnan(Mode->NextShotTime))
				return "a fire mode's next shot time is no number";
		}
	}
	return nullptr;
}
