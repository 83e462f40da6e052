/*
 * Builds a map package in memory, with a level, its info and one emitter actor, and saves it to a
 * file. Both public functions go through SaveMap, which first sets up the well-behaved map and,
 * for the hostile one, then overwrites chosen fields and adds objects. The emitters refer to each
 * other by position in the actor's list, so the order in which they are added matters.
 */
#include "tests/support/EmitterMaps.h"
#include "engine/actor/InfoActors.h"
#include "engine/effects/BeamEmitter.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/MeshEmitter.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/effects/Projectors.h"
#include "engine/render/Texture.h"
#include "engine/level/Level.h"
#include "tests/support/PackageFixture.h"

#include <cmath>
#include <limits>

namespace
{
	// The class is taken from T itself, so the cast matches the object made. The map package is
	// the outer, which puts the object into the saved file.
	template<class T> T* NewInMap(UObject* Map, const char* Name)
	{
		return (T*)UObject::ConstructObject(T::GetClassObject(), Map, FName(Name, FNAME_Add), OF_Importable);
	}

	std::string SaveMap(const char* Filename, bool bHostile)
	{
		UPackage* Map = UObject::CreatePackage(nullptr, "EmitterMap");
		ULevel* Level = NewInMap<ULevel>(Map, "MyLevel");
		ALevelInfo* Info = NewInMap<ALevelInfo>(Map, "LevelInfo0");
		Level->Actors.AddItem(Info);
		AEmitter* Fountain = NewInMap<AEmitter>(Map, "Fountain");
		Fountain->Level = Info;
		Fountain->Location = FVector(64.f, 64.f, 64.f);
		Level->Actors.AddItem(Fountain);

		UParticleEmitter* Spray = NewInMap<UParticleEmitter>(Map, "Spray");
		Spray->MaxParticles = 12;
		Spray->SpawnRate = Spray->InitialSpawnRate = 10.f;
		Spray->LifetimeRange = {1.f, 2.f};
		Spray->StartVelocityRange = {{-10.f, 10.f}, {-10.f, 10.f}, {50.f, 80.f}};
		Spray->Acceleration = FVector(0.f, 0.f, -400.f);
		Spray->Opacity = 1.f;
		Spray->ColorMultiplierRange = {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}};
		// Index 1 is Marks, the second emitter added to Fountain below; Spray itself is 0.
		Spray->CollisionSpawnEmitter = 1;
		Spray->CollisionSpawnCount = 1;
		// -1 names no entry of the list, so neither source is used.
		Spray->LocationSourceEmitter = Spray->VelocitySourceEmitter = -1;
		Spray->EmitterFlags |= UParticleEmitter::bUseCollisionPlanes | UParticleEmitter::bUseSizeCurve | UParticleEmitter::bFadeOut;
		// The normal has length 2 and not 1, so a distance taken from it without normalising comes
		// out doubled.
		Spray->CollisionPlanes.AddItem(FPlane(0.f, 0.f, 2.f, 100.f));
		FParticleSizeKey Key;
		Key.RelativeTime = 0.5f;
		Key.RelativeSize = 3.f;
		Spray->SizeCurve.AddItem(Key);
		Spray->FadeOutStart = 0.5f;
		Spray->FadeOutFactor = FPlane(1.f, 1.f, 1.f, 1.f);

		UMeshEmitter* Marks = NewInMap<UMeshEmitter>(Map, "Marks");
		Marks->MaxParticles = 5;
		Marks->LifetimeRange = {1.f, 1.f};
		Marks->CollisionExtent = FVector(1.f, 1.f, 2.f);
		Fountain->Emitters.AddItem(Spray);
		Fountain->Emitters.AddItem(Marks);
		// The null entry holds index 2 and Bolt follows at 3, so a walk over the list has to step
		// over a gap and go on.
		Fountain->Emitters.AddItem(nullptr);

		// A beam whose counts the package leaves short: no drawn points,
		// one coarse point.
		UBeamEmitter* Bolt = NewInMap<UBeamEmitter>(Map, "Bolt");
		Bolt->MaxParticles = 3;
		Bolt->SpawnRate = Bolt->InitialSpawnRate = 10.f;
		Bolt->LifetimeRange = {1.f, 1.f};
		Bolt->Opacity = 1.f;
		Bolt->CollisionSpawnEmitter = Bolt->LocationSourceEmitter = Bolt->VelocitySourceEmitter = Bolt->BranchEmitterIndex = -1;
		Bolt->EndPointMode = 2;
		Bolt->SheetCount = 3;
		Bolt->CoarsePointCount = 1;
		Bolt->PointCount = 0;
		FBeamEndPoint End;
		End.Z = {40.f, 60.f};
		End.Weight = 1.f;
		Bolt->EndPoints.AddItem(End);
		Bolt->CoarseNoiseRange = {{-4.f, 4.f}, {-4.f, 4.f}, {0.f, 0.f}};
		Fountain->Emitters.AddItem(Bolt);

		if (bHostile)
		{
			// Still finite, but close to the largest FLOAT of about 3.4e38: doubling it gives
			// infinity.
			const FLOAT Huge = 3e38f;
			const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
			UParticleEmitter* Vast = NewInMap<UParticleEmitter>(Map, "Vast");
			// Fits an INT, whose maximum is 2147483647, but multiplying it by the size of a
			// particle does not. Vast goes in behind Bolt at index 4, so the earlier indices keep
			// their meaning.
			Vast->MaxParticles = 2000000000;
			Vast->SpawnRate = Vast->InitialSpawnRate = 1e30f;
			Vast->LifetimeRange = {1.f, 1.f};
			Fountain->Emitters.AddItem(Vast);
			Marks->MaxParticles = -7;
			// The product of the two is 1e18, far beyond the range of an INT.
			Spray->WarmupStepsPerSecond = 1e9f;
			Spray->WarmupLifetimes = 1e9f;
			// Spray's lifetimes end at 2, so even the lowest start age of 50 lies past them.
			Spray->StartAgeRange = {50.f, Huge};
			Spray->CollisionSpawnCount = 2000000000;
			// 1073741824 is positive and passes a test against negative indices alone; only a
			// check against the list's length of 5 stops it.
			Spray->CollisionSpawnEmitter = 1 << 30;
			// The largest INT: adding 1 to it before comparing would overflow.
			Spray->LocationSourceEmitter = Spray->VelocitySourceEmitter = 0x7fffffff;
			Spray->SpawnRate = Spray->InitialSpawnRate = Huge;
			Spray->TriggerSpawnRange = {NaN, Huge};
			Spray->SpawnSoundMode = 3;
			Spray->SpawnSoundRange = {-Huge, NaN};
			Spray->MeshSpawning = 2;
			Spray->SkeletalMode = 2;
			// 0x10000 times 0x10000 is 2 to the 32nd, which wraps to 0 in 32 bits, so a cell count
			// used as a divisor would be zero.
			Spray->CellsU = Spray->CellsV = 0x10000;
			Spray->EmitterState |= UParticleEmitter::bUseCells;
			Spray->EmitterFlags |= UParticleEmitter::bRevolve | UParticleEmitter::bLimitCollisions;
			Spray->RevolutionRateRange = {{Huge, Huge}, {NaN, NaN}, {-Huge, 0.f}};
			Spray->MaxCollisionsRange = {NaN, Huge};
			FParticleColorKey Colour;
			Colour.RelativeTime = NaN;
			Spray->ColorCurve.AddItem(Colour);
			// A beam of negative counts, a long walk and branches into an
			// index far outside the list, weights and intervals that are
			// not numbers.
			Bolt->SheetCount = -9;
			Bolt->CoarsePointCount = -3;
			Bolt->PointCount = 500;
			Bolt->BranchEmitterIndex = 0x7fffffff;
			Bolt->BeamFlags = UBeamEmitter::bBranching | UBeamEmitter::bTriggerEndPointActor | UBeamEmitter::bUseCoarseScaleCurve;
			Bolt->BranchCountRange = {Huge, Huge};
			Bolt->BranchPoints = {-Huge, Huge};
			Bolt->BranchChance = {1.f, 1.f};
			Bolt->EndPointMode = 3;
			// The end point added above, in its place in the list; with a NaN weight, comparisons
			// against a running sum are false.
			Bolt->EndPoints[0].Weight = NaN;
			Bolt->DynamicNoiseInterval = {NaN, 0.f};
			Bolt->DynamicNoiseRange = {{Huge, Huge}, {NaN, NaN}, {-Huge, Huge}};
			FBeamScaleKey Key;
			Key.RelativePosition = NaN;
			Bolt->CoarseScaleCurve.AddItem(Key);

			// Projectors whose volumes have no finite size or depth.
			UTexture* Spot = NewInMap<UTexture>(Map, "Spot");
			// Times the VSize of 2 this is 2 to the 31st, one more than an INT holds.
			Spot->USize = 0x40000000;
			Spot->VSize = 2;
			// The rows take in a NaN and a huge scale, the lowest and highest INT as depth, and
			// angles whose halves are 90 degrees, where the tangent has no bound, and 180, where
			// it is about 0. The lowest INT is written as a difference because 2147483648 is not
			// an int literal.
			const struct
			{
				FLOAT DrawScale;
				INT FieldOfView;
				INT Depth;
				FVector Location;
			} Projectors[] = {{NaN, 90, -2147483647 - 1, FVector(0.f, 0.f, 0.f)}, {Huge, 0x7fffffff, 0x7fffffff, FVector(Huge, -Huge, NaN)},
				{1.f, 180, 0, FVector(0.f, 0.f, 0.f)}, {1.f, 360, 1000, FVector(64.f, 64.f, 64.f)}};
			INT Index = 0;
			for (const auto& Values : Projectors)
			{
				// One name for each row of the table; a further row needs a further name, or Index
				// runs past the end.
				const char* Names[] = {"Projector0", "Projector1", "Projector2", "Projector3"};
				AProjector* P = NewInMap<AProjector>(Map, Names[Index++]);
				P->Level = Info;
				P->DrawScale = Values.DrawScale;
				P->FieldOfView = Values.FieldOfView;
				P->ProjectionDepth = Values.Depth;
				P->Location = Values.Location;
				P->ProjectedMaterial = Spot;
				P->FalloffTexture = Spot;
				P->ProjectorFlags = AProjector::bFalloff | AProjector::bProjectOnLevel | AProjector::bProjectOnParticles;
				Level->Actors.AddItem(P);
			}
		}
		return SavePackageToFile(Map, Filename);
	}
}

std::string WriteEmitterMap(const char* Filename)
{
	return SaveMap(Filename, false);
}

std::string WriteHostileEmitterMap(const char* Filename)
{
	return SaveMap(Filename, true);
}
