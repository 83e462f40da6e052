/*
 * Builds a map of mounted guns with extreme crew indices, limits and pose ranges, and drives such
 * guns through a set of aims to see that their numbers stay finite. The writer places each gun
 * with its crew and saves the package. The exerciser takes a level, finds the guns by class and
 * answers the first broken rule.
 */
#include "tests/support/MountedGunMaps.h"
#include "tests/support/TestMapActors.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/pawn/Controllers.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/MountedGuns.h"
#include "tests/support/PackageFixture.h"

#include <cmath>

namespace
{
	AjexPawn* PlaceCrew(FTestMap& Map, const char* Name, const FVector& At, bool bPlayer)
	{
		auto* Crew = Map.Place<AjexPawn>(Name, At);
		Crew->Health = 100;
		const std::string ControllerName = std::string(Name) + "Controller";
		AController* Controller = bPlayer ? (AController*)Map.Place<APlayerController>(ControllerName.c_str(), At)
										  : (AController*)Map.Place<AAIController>(ControllerName.c_str(), At);
		// Pawn and controller are linked in both directions, as each is reached from the other.
		Controller->Pawn = Crew;
		Crew->Controller = Controller;
		return Crew;
	}

	AWeapDEMG42_* PlaceMannedMG42(FTestMap& Map, const char* Name, const FVector& At)
	{
		auto* Gun = Map.Place<AWeapDEMG42_>(Name, At);
		// Names are built from the gun's, so each gun needs its own: "FarCrewMG42" gives
		// "FarCrewMG42Mount", "FarCrewMG42Gunner" and, through PlaceCrew,
		// "FarCrewMG42GunnerController".
		const std::string Mount = std::string(Name) + "Mount", Crew = std::string(Name) + "Gunner";
		Gun->Factory = Map.Place<AMG42Factory>(Mount.c_str(), At);
		Gun->Factory->GunPivot = At;
		Gun->Gunner = PlaceCrew(Map, Crew.c_str(), At - FVector(40.f, 0.f, 0.f), false);
		Gun->YawLimit = 8000;
		Gun->PitchLimit = 2000;
		Gun->YawPoseRange = Gun->PitchPoseRange = 0.5f;
		Gun->ClientState = AWeapon::WS_Ready;
		return Gun;
	}

	bool IsFinitePlace(const AActor* A)
	{
		return std::isfinite(A->Location.X) && std::isfinite(A->Location.Y) && std::isfinite(A->Location.Z);
	}

	bool HasFinitePose(const AActor* Gun, const AActor* Mount, FLOAT YawRange, FLOAT PitchRange)
	{
		// The gun's forward axis is judged against the mount's side and up axes, so the weights
		// follow the aim relative to the mount and not to the world.
		const FCoords Frame = GlobalMath.UnitCoords / Mount->Rotation;
		const FMountedGunPose Pose = MountedGunPose((GlobalMath.UnitCoords / Gun->Rotation).XAxis, Frame.YAxis, Frame.ZAxis, YawRange, PitchRange);
		return std::isfinite(Pose.EdgeWeight) && std::isfinite(Pose.CornerWeight);
	}
}

std::string WriteMountedGunMap(const char* Filename)
{
	FTestMap Map("MountedGunMap");
	PlaceMannedMG42(Map, "FarCrewMG42", FVector(100.f, 100.f, 45.f))->GunnerIndex = 5;
	PlaceMannedMG42(Map, "NegativeCrewMG42", FVector(100.f, 300.f, 45.f))->GunnerIndex = -1;
	auto* Quarter = PlaceMannedMG42(Map, "QuarterPitchMG42", FVector(300.f, 100.f, 45.f));
	// Replaces the 0.5 that PlaceMannedMG42 gave, so the pose weights are worked out with no range
	// at all.
	Quarter->YawPoseRange = Quarter->PitchPoseRange = 0.f;
	// A full turn is 65536 units, so 16384 is a quarter turn.
	Quarter->PitchLimit = 16384;

	auto* Usable = Map.Place<AWeapUSUsableMachineGun>("ZeroRangeUsableGun", FVector(300.f, 300.f, 45.f));
	Usable->User = PlaceCrew(Map, "UsableGunUser", FVector(260.f, 300.f, 45.f), true);
	Usable->GunMount = PlaceCrew(Map, "UsableGunMount", Usable->Location, false);
	Usable->YawLimit = 8000;
	Usable->PitchLimit = 16384;
	Usable->MaxAimStep = 1000.f;
	return SavePackageToFile(Map.Package, Filename);
}

const char* ExerciseMountedGuns(ULevel* Level)
{
	// Pitch, yaw and roll: level, a quarter turn up, half a turn round, and three quarters of
	// pitch, which points straight down, with a quarter turn of yaw.
	const FRotator Aims[] = {FRotator(0, 0, 0), FRotator(16384, 0, 0), FRotator(0, 32768, 0), FRotator(49152, 16384, 0)};
	// A null level runs no pass and answers null. The actor count is read again on each pass, so
	// actors added by a tick are visited too.
	for (INT i = 0; Level && i < Level->Actors.Num; i++)
	{
		if (auto* Gun = Cast<AWeapDEMG42_>(Level->Actors[i]))
		{
			// Index 0 ends the test before the call, so StartCrewFire runs here only for guns with
			// another index, and for those a start is the fault.
			if (Gun->GunnerIndex != 0 && Gun->StartCrewFire(0))
				return "an MG42 crew index other than 0 started fire";
			for (const FRotator& Aim : Aims)
			{
				// Asked before each aim because a tick may have marked the gun for deletion. The
				// break leaves this gun alone and the actor loop goes on.
				if (Gun->IsPendingDelete())
					break;
				Gun->SetAimRotation(Aim);
				Gun->Tick(0, 0.05f);
				if (!IsFinitePlace(Gun))
					return "an MG42 stands at no finite place";
				if (Gun->Factory && !HasFinitePose(Gun, Gun->Factory, Gun->YawPoseRange, Gun->PitchPoseRange))
					return "an MG42's aim pose weights are no finite numbers";
			}
		}
		else if (auto* Usable = Cast<AWeapUSUsableMachineGun>(Level->Actors[i]))
		{
			for (const FRotator& Aim : Aims)
			{
				if (Usable->IsPendingDelete())
					break;
				Usable->SetAimRotation(Aim);
				Usable->Tick(0, 0.05f);
				// A gun without a mount has no frame to measure the pose in, so the check is left
				// out for it.
				if (Usable->GunMount && !HasFinitePose(Usable, Usable->GunMount, Usable->YawPoseRange, Usable->PitchPoseRange))
					return "a usable gun's aim pose weights are no finite numbers";
			}
		}
	}
	return nullptr;
}
