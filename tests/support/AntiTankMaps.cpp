/*
 * Places anti-tank guns and firing controllers with missing or odd links into a test map, then
 * drives such actors in a level. Placement gives each gun a fire mode and ammunition in slot 0;
 * the exercise casts each live actor to the kinds it knows and returns the first fault text, or
 * null.
 */
#include "tests/support/AntiTankMaps.h"
#include "engine/level/Level.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/vehicles/AntiTankGuns.h"
#include "tests/support/TestMapActors.h"

namespace
{
	template<class TGun, class TMode> TGun* PlaceAntiTankGun(FTestMap& Map, const char* Name, const FVector& At)
	{
		auto* Gun = Map.Place<TGun>(Name, At);
		auto* Mode = Map.Place<TMode>(*FString::Printf("%sFire", Name), At);
		auto* Rounds = Map.Place<AAmmunition>(*FString::Printf("%sRounds", Name), At);
		Mode->Weapon = Gun;
		Gun->FireModes[0] = Mode;
		// The negative amount puts the refill to the test: ExerciseAntiTankGun reports a fault if
		// the clip ends up below 0.
		Rounds->AmmoAmount = -7;
		Gun->Ammo[0] = Rounds;
		Gun->ClipSize = 3;
		Gun->PitchDownLimit = 1000;
		Gun->PitchUpLimit = 2000;
		return Gun;
	}

	// Whether Angle lies within Limit of Own, the short way round.
	bool WithinTurn(INT Angle, INT Own, INT Limit)
	{
		// An output of TurretAngleDelta that is not needed here; only the size of the turn counts.
		bool bAhead = true;
		return TurretAngleDelta(Angle, Own, bAhead) <= Limit;
	}

	template<class TGun> const char* ExerciseAntiTankGun(TGun* Gun)
	{
		// Nine yaws, from -70000 to 70000, pass a full turn of 65536 both ways; the pitch runs
		// along at a third, to about 23333 either way, far outside the limits of 1000 and 2000.
		for (INT Yaw = -70000; Yaw <= 70000; Yaw += 17500)
			Gun->SetAimRotation(FRotator(Yaw / 3, Yaw, 0));
		if (AWeaponFire* Mode = Gun->FireModes[0]; Mode && !Gun->IsPendingDelete())
			Mode->PlayFiring();
		// Firing may have destroyed the gun, which ends the exercise without a fault.
		if (Gun->IsPendingDelete())
			return nullptr;
		Gun->GunFired();
		Gun->FinishReload();
		if (Gun->ClipAmt < 0)
			return "an anti-tank gun's refill left its clip below empty";
		Gun->ResetFireState();
		return nullptr;
	}
}

void PlaceAntiTankRecords(FTestMap& Map)
{
	auto* Pak36 = PlaceAntiTankGun<AWeapDEPak36_, AFireDEPak36_>(Map, "UncrewedPak36", FVector(560.f, 80.f, 60.f));
	Pak36->YawLimit = 6000;
	Pak36->PitchOffset = -300;
	PlaceAntiTankGun<AWeapDEPAK88_, AFireDEPAK88_>(Map, "NoOperatorPAK88", FVector(560.f, 250.f, 60.f));
	Map.Place<AFiringControllerPak36_>("UnboundPak36Crew", FVector(560.f, 400.f, 60.f));
	auto* Launcher = Map.Place<AFiringControllerPanzerfaust>("NegativeReadyLauncher", FVector(560.f, 400.f, 60.f));
	Launcher->PanzerfaustReadyTime = -5.f;
}

const char* ExerciseAntiTankGuns(ULevel* Level)
{
	for (INT i = 0; Level && i < Level->Actors.Num; i++)
	{
		AActor* A = Level->Actors[i];
		if (!A || A->IsPendingDelete())
			continue;
		const char* Fault = nullptr;
		if (auto* Pak36 = Cast<AWeapDEPak36_>(A))
		{
			Fault = ExerciseAntiTankGun(Pak36);
			// The mask brings the yaw into 0 to 65535, so -17500 becomes 48036. A negative
			// YawLimit skips the check.
			const INT Yaw = (Pak36->AimRotation.Yaw) & 0xFFFF;
			if (!Fault && Pak36->YawLimit >= 0 && !WithinTurn(Yaw, Pak36->Rotation.Yaw, Pak36->YawLimit))
				Fault = "a Pak36's aim left its yaw limits";
		}
		else if (auto* PAK88 = Cast<AWeapDEPAK88_>(A))
			Fault = ExerciseAntiTankGun(PAK88);
		else if (auto* Crew = Cast<AFiringControllerInfantry>(A); Crew && (Crew->IsA(AFiringControllerPak36_::GetClassObject()) || Crew->IsA(AFiringControllerPAK88_::GetClassObject()) || Crew->IsA(AFiringControllerPanzerfaust::GetClassObject())))
		{
			// The results are not looked at; the calls only have to return for a controller that
			// has no soldier.
			Crew->TickJob();
			Crew->CanFireWeapon();
		}
		if (Fault)
			return Fault;
	}
	return nullptr;
}
