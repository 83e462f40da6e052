#include "tests/support/EmitterMaps.h"
#include "engine/actor/InfoActors.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/MeshEmitter.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/level/Level.h"
#include "tests/support/PackageFixture.h"

#include <cmath>
#include <limits>

namespace
{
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
		Spray->CollisionSpawnEmitter = 1;
		Spray->CollisionSpawnCount = 1;
		Spray->LocationSourceEmitter = Spray->VelocitySourceEmitter = -1;
		Spray->EmitterFlags |= UParticleEmitter::bUseCollisionPlanes | UParticleEmitter::bUseSizeCurve | UParticleEmitter::bFadeOut;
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
		Fountain->Emitters.AddItem(nullptr);

		if (bHostile)
		{
			const FLOAT Huge = 3e38f;
			const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
			UParticleEmitter* Vast = NewInMap<UParticleEmitter>(Map, "Vast");
			Vast->MaxParticles = 2000000000;
			Vast->SpawnRate = Vast->InitialSpawnRate = 1e30f;
			Vast->LifetimeRange = {1.f, 1.f};
			Fountain->Emitters.AddItem(Vast);
			Marks->MaxParticles = -7;
			Spray->WarmupStepsPerSecond = 1e9f;
			Spray->WarmupLifetimes = 1e9f;
			Spray->StartAgeRange = {50.f, Huge};
			Spray->CollisionSpawnCount = 2000000000;
			Spray->CollisionSpawnEmitter = 1 << 30;
			Spray->LocationSourceEmitter = Spray->VelocitySourceEmitter = 0x7fffffff;
			Spray->SpawnRate = Spray->InitialSpawnRate = Huge;
			Spray->TriggerSpawnRange = {NaN, Huge};
			Spray->SpawnSoundMode = 3;
			Spray->SpawnSoundRange = {-Huge, NaN};
			Spray->MeshSpawning = 2;
			Spray->SkeletalMode = 2;
			Spray->CellsU = Spray->CellsV = 0x10000;
			Spray->EmitterState |= UParticleEmitter::bUseCells;
			Spray->EmitterFlags |= UParticleEmitter::bRevolve | UParticleEmitter::bLimitCollisions;
			Spray->RevolutionRateRange = {{Huge, Huge}, {NaN, NaN}, {-Huge, 0.f}};
			Spray->MaxCollisionsRange = {NaN, Huge};
			FParticleColorKey Colour;
			Colour.RelativeTime = NaN;
			Spray->ColorCurve.AddItem(Colour);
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
