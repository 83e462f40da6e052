#include "tests/support/TankMaps.h"
#include "tests/support/TestMapActors.h"
#include "engine/render/TexModifiers.h"
#include "game/vehicles/Tank.h"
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
			const FVector Offset((i / 2) % 2 ? -30.f : 30.f, (i & 1) ? 20.f : -20.f, -30.f);
			const INT W = T->Wheels.Add();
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
		const long long N = (long long)T->TrackWheelCount[0] + T->TrackWheelCount[1];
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
		if (!bFits && T->Location != Before)
			return "a tank whose wheel counts do not fit its records moved";
	}
	return nullptr;
}
