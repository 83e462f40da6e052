/*
 * Writes a map of tanks, guns and crews with records at or past their limits, then drives such
 * actors and checks what they turn into. The writer places bare tanks first and binds drivers,
 * guns and a top gun to some of them afterwards. The three exercisers form a chain: tanks, then
 * gun controllers, then top guns, which hands on to the anti-tank guns. The first fault text ends
 * the chain and is returned as it is. Actors may be destroyed by the calls made on them, so the
 * loops test for pending deletion again and again.
 */
#include "tests/support/TankMaps.h"
#include "tests/support/AntiTankMaps.h"
#include "tests/support/TestMapActors.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/render/TexModifiers.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankGuns.h"
#include "game/vehicles/TankTopGuns.h"
#include "game/vehicles/VehicleMuzzleFlashes.h"
#include "tests/support/PackageFixture.h"

#include <cmath>

namespace
{
	// A Sherman walking at At with Count wheel records of size Radius
	// under its corners and the track counts Left and Right.
	ATank* PlaceOddTank(FTestMap& Map, const char* Name, const FVector& At, INT Count, FLOAT Radius, INT Left, INT Right)
	{
		auto* T = Map.Place<ATankSherman>(Name, At);
		T->Physics = 1;
		T->CollisionRadius = 40.f;
		T->CollisionHeight = 30.f;
		for (INT i = 0; i < Count; i++)
		{
			// Bit 0 of i picks the side and the next bit the end: 0 gives (30, -20), 1 gives (30,
			// 20), 2 gives (-30, -20) and 3 gives (-30, 20). Index 4 starts over, so eight wheels
			// stand two to a corner.
			const FVector Offset((i / 2) % 2 ? -30.f : 30.f, (i & 1) ? 20.f : -20.f, -30.f);
			const INT W = T->Wheels.Add();
			// The record keeps the wheel's place in the world as well as its offset from the tank,
			// so both are built from the same Offset and agree at the start.
			T->Wheels[W] = FTankWheel{Radius, At + Offset, FRotator(0, 0, 0), Offset};
		}
		T->TrackWheelCount[0] = Left;
		T->TrackWheelCount[1] = Right;
		T->MaxSpeed = 300.f;
		T->DriveAcceleration = 600.f;
		T->TurnRate = 8000.f;
		T->TreadPanRateDivisor = 50.f;
		T->FootprintHalfLength = 50.f;
		T->FootprintHalfWidth = 30.f;
		T->Steering = 0.5f;
		T->Throttle = 1.f;
		return T;
	}

	// Gun bound to Tank and its Driver, with an empty queue's index and a
	// memory, a range and a weight of its own.
	void BindOddTankGun(ATankGunController* Gun, ATank* Tank, ATankController* Driver)
	{
		Gun->Tank = Tank;
		Gun->SightController = Driver;
		Gun->CurrentTargetIndex = -1;
		Gun->LoneTargetMemory = 10.f;
		Gun->MaxTargetRange = 5000.f;
		Gun->ProximityWeight = 1.f;
	}

	bool IsFinitePlace(const FVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }
}

std::string WriteTankMap(const char* Filename)
{
	FTestMap Map("TankMap");
	PlaceOddTank(Map, "TwoWheels", FVector(80.f, 80.f, 100.f), 2, 20.f, 1, 1);
	PlaceOddTank(Map, "HundredWheels", FVector(200.f, 80.f, 100.f), 8, 20.f, 100, 100);
	PlaceOddTank(Map, "NegativeCounts", FVector(320.f, 80.f, 100.f), 8, 20.f, -2, 6);
	PlaceOddTank(Map, "FlatWheels", FVector(80.f, 250.f, 100.f), 8, 0.f, 4, 4);
	ATank* NoDivisor = PlaceOddTank(Map, "NoDivisor", FVector(200.f, 250.f, 100.f), 8, 20.f, 4, 4);
	NoDivisor->TreadPanRateDivisor = 0.f;
	// Each track gets its own rotator and panner, so that code which moves the treads has objects
	// to work on while the divisor is 0. They are made in the map's package so that they are saved
	// with the tank.
	for (INT Track = 0; Track < 2; Track++)
	{
		NoDivisor->WheelRotatorsOf(Track).AddItem((UVariableTexRotator*)UObject::ConstructObject(UVariableTexRotator::GetClassObject(),
			Map.Package, FName(Track ? "Spin1" : "Spin0", FNAME_Add), OF_Importable));
		NoDivisor->TreadPanners[Track] = (UVariableTexPanner*)UObject::ConstructObject(
			UVariableTexPanner::GetClassObject(), Map.Package, FName(Track ? "Tread1" : "Tread0", FNAME_Add), OF_Importable);
	}
	ATank* NoTopSpeed = PlaceOddTank(Map, "NoTopSpeed", FVector(320.f, 250.f, 100.f), 8, 20.f, 4, 4);
	NoTopSpeed->MaxSpeed = 0.f;
	NoTopSpeed->Steering = 1.f;
	// With no gun controller class registered, the map is saved with the tanks placed so far.
	// Everything below, the WrongBones tank and the anti-tank records included, is then left out.
	if (!ATankGunController::PrivateStaticClass)
		return SavePackageToFile(Map.Package, Filename);
	// The guns: a Sherman's main gun bound to a Panzer IV and its
	// controller; the mesh-less TwoWheels's main and bow guns under its
	// controller; and a main gun of a range of 0 with every weight 0.
	auto* Panzer = Map.Place<ATankPanzerIV>("Panzer", FVector(440.f, 400.f, 100.f));
	// The Panzer gets neither wheel records nor track counts here; it serves as a target, as the
	// wrong model for a gun and as the user of the top gun.
	Panzer->Physics = 0;
	Panzer->CollisionRadius = 40.f;
	Panzer->CollisionHeight = 30.f;
	auto* PanzerDriver = Map.Place<ATankPanzerIVController>("PanzerDriver", Panzer->Location);
	PanzerDriver->Pawn = PanzerDriver->Tank = Panzer;
	// The tank was placed above without keeping its pointer, so it is found again by name; the two
	// names have to stay the same.
	auto* Sherman = Cast<ATankSherman>(FindObject<AActor>(Map.Package, "TwoWheels"));
	auto* ShermanDriver = Map.Place<ATankShermanController>("ShermanDriver", Sherman->Location);
	ShermanDriver->Pawn = ShermanDriver->Tank = Sherman;
	Sherman->TurretTurnRate = Sherman->GunElevationRate = Sherman->BowGunTurnRate = 90.f;
	Sherman->MaxGunElevation = Sherman->BowGunMaxAngle = 30.f;
	auto* Wrong = Map.Place<ATankShermanMainGunController>("WrongModelGun", Panzer->Location);
	Wrong->Tank = Panzer;
	// The cast goes up to the shared base and down again, which lets a Panzer stand in a field
	// typed for a Sherman. ExerciseTankGuns then checks that this gun leaves the Panzer's turret
	// and bow gun yaw alone.
	Wrong->GunTank = (ATankSherman*)(ATank*)Panzer;
	Wrong->SightController = PanzerDriver;
	Wrong->GunTankController = (ATankShermanController*)(ATankController*)PanzerDriver;
	auto* Main = Map.Place<ATankShermanMainGunController>("NoMeshMainGun", Sherman->Location);
	auto* Bow = Map.Place<ATankShermanBowGunController>("NoMeshBowGun", Sherman->Location);
	auto* Zero = Map.Place<ATankShermanMainGunController>("ZeroWeightsGun", Sherman->Location);
	// The casts give the braced list one element type, without which the loop could not deduce it.
	for (ATankGunController* Gun : {(ATankGunController*)Main, (ATankGunController*)Bow, (ATankGunController*)Zero})
		BindOddTankGun(Gun, Sherman, ShermanDriver);
	Main->GunTank = Zero->GunTank = Bow->GunTank = Sherman;
	Main->GunTankController = Zero->GunTankController = Bow->GunTankController = ShermanDriver;
	ShermanDriver->MainGunController = Main;
	// These zeros must follow BindOddTankGun, which gives every gun a range of 5000 and a weight
	// of 1.
	Zero->MaxTargetRange = 0.f;
	Zero->ProximityWeight = 0.f;

	// A Sherman with a mesh whose bones none of its names match, and its
	// main and bow guns under its controller.
	auto* WrongBones = (ATankSherman*)PlaceOddTank(Map, "WrongBones", FVector(440.f, 80.f, 100.f), 8, 20.f, 4, 4);
	WrongBones->Mesh = BuildSkeletalMesh(Map.Package, "WrongBonesMesh", 2, 1, 8);
	// This tank stands still: the zeros replace the full throttle and half steering PlaceOddTank
	// set, while its counts of 4 and 4 do fit its eight records.
	WrongBones->Throttle = WrongBones->Steering = 0.f;
	WrongBones->TurretTurnRate = WrongBones->GunElevationRate = WrongBones->BowGunTurnRate = 90.f;
	WrongBones->MaxGunElevation = WrongBones->BowGunMaxAngle = 30.f;
	// The list holds the addresses of the name fields, so the loop writes into the tank itself and
	// not into copies.
	for (FName* Bone : {&WrongBones->TurretBoneName, &WrongBones->GunBoneName, &WrongBones->BowGunBoneName, &WrongBones->BowGunMuzzleTag,
			 &WrongBones->CoaxAimBoneName, &WrongBones->CoaxMuzzleBoneName})
		*Bone = FName("NoSuchBone", FNAME_Add);
	auto* WrongDriver = Map.Place<ATankShermanController>("WrongBonesDriver", WrongBones->Location);
	WrongDriver->Pawn = WrongDriver->Tank = WrongBones;
	auto* WrongMain = Map.Place<ATankShermanMainGunController>("WrongBonesMainGun", WrongBones->Location);
	auto* WrongBow = Map.Place<ATankShermanBowGunController>("WrongBonesBowGun", WrongBones->Location);
	for (ATankGunController* Gun : {(ATankGunController*)WrongMain, (ATankGunController*)WrongBow})
		BindOddTankGun(Gun, WrongBones, WrongDriver);
	WrongMain->GunTank = WrongBow->GunTank = WrongBones;
	WrongMain->GunTankController = WrongBow->GunTankController = WrongDriver;
	WrongDriver->MainGunController = WrongMain;

	// Its top gun, an M10's of aim ranges 0, manned by the Panzer, with its
	// fire mode (a flash is transient: the map keeps none).
	auto* Top = Map.Place<AWeapUSM10_50cal>("ZeroRangeTopGun", WrongBones->Location);
	Top->GunMount = WrongBones;
	Top->UserPawn = Panzer;
	Top->YawLimit = 8000;
	Top->PitchLimit = 2000;
	Top->AimBlendYawRange = Top->AimBlendPitchRange = 0.f;
	// Tank and top gun point at each other, and so do the gun and its fire mode below; each pair
	// needs both links set.
	WrongBones->TopMachineGun = Top;
	auto* TopMode = Map.Place<AFireUSM10_50cal>("ZeroRangeTopGunFire", WrongBones->Location);
	TopMode->Weapon = Top;
	Top->FireModes[0] = TopMode;
	PlaceAntiTankRecords(Map);
	return SavePackageToFile(Map.Package, Filename);
}

const char* ExerciseTanks(ULevel* Level)
{
	for (INT i = 0; Level && i < Level->Actors.Num; i++)
	{
		ATank* T = Cast<ATank>(Level->Actors[i]);
		if (!T || T->IsPendingDelete())
			continue;
		const FVector Before = T->Location;
		// The sum is taken in 64 bits, since two large counts from a map could overflow an INT.
		const long long N = (long long)T->TrackWheelCount[0] + T->TrackWheelCount[1];
		// Both signs are tested apart from the sum: counts of -2 and 6 add up to 4 and would pass
		// on the sum alone. Counts of 1 and 1 fail as fewer than 4, and 100 and 100 fail as 200
		// over 8 records, while 4 and 4 over 8 fit.
		const bool bFits = T->TrackWheelCount[0] >= 0 && T->TrackWheelCount[1] >= 0 && N >= 4 && N <= T->Wheels.Num;
		for (INT Step = 0; Step < 3 && !T->IsPendingDelete(); Step++)
		{
			T->PhysicsStep(0.05f);
			T->TankTickJob(0.05f);
		}
		if (T->IsPendingDelete())
			continue;
		if (!IsFinitePlace(T->Location))
			return "a tank's place is no finite number";
		if (!std::isfinite(T->TrackSpeed[0]) || !std::isfinite(T->TrackSpeed[1]))
			return "a tank's track speed is no finite number";
		// The comparison is exact, so even a tiny drift or a settling onto the ground counts as a
		// move.
		if (!bFits && T->Location != Before)
			return "a tank whose wheel counts do not fit its records moved";
	}
	return ExerciseTankGuns(Level);
}

const char* ExerciseTankGuns(ULevel* Level)
{
	for (INT i = 0; Level && i < Level->Actors.Num; i++)
	{
		auto* Gun = Cast<ATankGunController>(Level->Actors[i]);
		if (!Gun || Gun->IsPendingDelete())
			continue;
		ATank* Tank = Gun->Tank;
		// The yaws are taken before any aiming, for the model check at the end. The zeros for a
		// gun without a tank are never compared, as such a gun is skipped first.
		const INT TurretBefore = Tank ? Tank->TurretYaw : 0, BowBefore = Tank ? Tank->BowGunYaw : 0;
		// Every tank of the map (the gun's own at distance 0) queued and
		// aimed at, the queue ranked on each beat.
		for (INT j = 0; j < Level->Actors.Num; j++)
			if (auto* T = Cast<ATank>(Level->Actors[j]); T && !T->IsPendingDelete())
			{
				Gun->AddTarget(T);
				// The queue is asked where the tank ended up, and a negative index means it holds
				// no entry for it. The index is used at once, before the timer can rank the queue.
				const INT Index = Gun->FindTargetInQueue(T);
				if (Index >= 0)
				{
					Gun->Targets[Index].AimLocation = T->Location + FVector(0.f, 0.f, 1.f);
					Gun->Targets[Index].SeenTime = Gun->LevelTime();
				}
			}
		for (INT Step = 0; Step < 3 && !Gun->IsPendingDelete(); Step++)
		{
			// The last ranking is put far in the past before each beat, so that the time since
			// then does not hold back the next one.
			Gun->LastPrioritizeTime = -100.f;
			Gun->TankGunControllerTimerNative();
			// With no current target the gun aims at the world's origin, so the aim step is run in
			// that case too.
			const FVector At = Gun->CurrentTarget ? Gun->CurrentTarget->Location : FVector(0.f, 0.f, 0.f);
			if (auto* Main = Cast<ATankShermanMainGunController>(Gun))
			{
				// The last argument alternates over the three steps: 0, 1, 0.
				Main->TrackMainGunTarget(0.5f, At, Step & 1);
				Main->TankShermanMainGunTickJob(0.5f);
			}
			else if (auto* Bow = Cast<ATankShermanBowGunController>(Gun))
			{
				Bow->TrackBowGunTarget(0.5f, At, Gun->CurrentTarget);
				Bow->TankShermanBowGunTickJob(0.5f);
			}
		}
		for (const FTankTarget& R : Gun->Targets)
			if (!std::isfinite(R.Priority) || R.Priority < 0.f || R.Priority > 1.f)
				return "a tank gun's priority is no number within 0..1";
		if (!Tank)
			continue;
		// The two angles are kept in different forms: yaw runs from 0 to 65535, pitch from -32768
		// to 32767. A slight downward pitch of -1 is therefore valid, while a yaw of -1 is a
		// fault.
		if (Tank->TurretYaw < 0 || Tank->TurretYaw > 65535 || Tank->GunPitch < -32768 || Tank->GunPitch > 32767)
			return "a tank's turret angles left their range";
		if (!Tank->IsA(ATankSherman::GetClassObject()) && (Tank->TurretYaw != TurretBefore || Tank->BowGunYaw != BowBefore))
			return "a gun turned a tank of another model";
	}
	return ExerciseTankTopGuns(Level);
}

namespace
{
	// A top gun aimed all round, fired, zoomed and stopped, its mode given
	// each flash class in turn, spawned with no emitters.
	template<class TGun> const char* ExerciseTopGun(TGun* Gun)
	{
		UClass* Flashes[] = {AMuzzleFlash30cal::GetClassObject(), AMuzzleFlash50cal::GetClassObject(), AMuzzleFlashPak88_::GetClassObject(),
			AMuzzleFlashShermanTankBowGun::GetClassObject(), AMuzzleFlashShermanTankCoaxGun::GetClassObject(),
			AMuzzleFlashStuartTankBowGun::GetClassObject(), AMuzzleFlashStuartTankCoaxGun::GetClassObject()};
		for (UClass* Class : Flashes)
		{
			auto* Flash = Gun->OwningLevel ? Cast<AjexMuzzleFlash>(Gun->OwningLevel->SpawnActor(Class, FName(), Gun->Location, FRotator())) : nullptr;
			if (!Flash)
				continue;
			Flash->TriggerFlash();
			if (AWeaponFire* Mode = Gun->FireModes[0])
				Mode->FlashEmitter = Flash;
			Gun->TryStartFire();
			Gun->StopFire(0);
			// The mode lets go of the flash before it is destroyed, so that no later shot reaches
			// a destroyed actor through it.
			if (AWeaponFire* Mode = Gun->FireModes[0])
				Mode->FlashEmitter = nullptr;
			Flash->Destroy();
		}
		// Nine aims a quarter turn apart cover a full turn each way. Pitch goes along at a quarter
		// of the yaw, from -16384 to 16384, so both limits are tried from both sides.
		for (INT Yaw = -65536; Yaw <= 65536 && !Gun->IsPendingDelete(); Yaw += 16384)
		{
			Gun->SetAimRotation(FRotator(Yaw / 4, Yaw, 0));
			// Limiting a yaw that is already within its limits must give the same yaw back, so a
			// difference shows that the aim got past them. A gun without user or mount is not
			// checked.
			if (Gun->UserPawn && Gun->GunMount && LimitTankTopGunAngle(Gun->Rotation.Yaw, Gun->GunMount->Rotation.Yaw, Gun->YawLimit, 32768) != Gun->Rotation.Yaw)
				return "a top gun's aim left its limits";
		}
		// Firing is tried before and after zooming in, and the closing calls stop it and reset the
		// fire state.
		Gun->TryStartFire();
		Gun->PlayZoomIn();
		Gun->TryStartFire();
		Gun->StopFire(0);
		Gun->PlayZoomOut();
		Gun->ResetFireState();
		return nullptr;
	}
}

const char* ExerciseTankTopGuns(ULevel* Level)
{
	for (INT i = 0; Level && i < Level->Actors.Num; i++)
	{
		AActor* A = Level->Actors[i];
		if (!A || A->IsPendingDelete())
			continue;
		const char* Fault = nullptr;
		// The template is instantiated for each class found here; a top gun of a further class
		// needs its own branch to be exercised.
		if (auto* M10 = Cast<AWeapUSM10_50cal>(A))
			Fault = ExerciseTopGun(M10);
		else if (auto* Sherman = Cast<AWeapUSSherman50cal>(A))
			Fault = ExerciseTopGun(Sherman);
		else if (auto* Stuart = Cast<AWeapUSStuart30cal>(A))
			Fault = ExerciseTopGun(Stuart);
		if (Fault)
			return Fault;
	}
	return ExerciseAntiTankGuns(Level);
}
