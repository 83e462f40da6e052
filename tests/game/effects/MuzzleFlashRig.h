#pragma once
// The muzzle-flash tests' flashes: a flash of a class with emitters that
// each grant three spawns a trigger, and the spawns each emitter has
// pending (-1 for an empty entry).
#include "engine/effects/ParticleEmitter.h"
#include "game/effects/MuzzleFlash.h"

#include <vector>

namespace MuzzleFlashRig
{
	inline AjexMuzzleFlash* MakeFlash(UClass* Class, INT Emitters)
	{
		auto* A = (AjexMuzzleFlash*)UObject::ConstructObject(Class, UObject::GetTransientPackage(), FName(), 0);
		for (INT i = 0; i < Emitters; i++)
		{
			auto* E = (UParticleEmitter*)UObject::ConstructObject(UParticleEmitter::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			E->TriggerSpawnRange = {3.f, 3.f};
			A->Emitters.AddItem(E);
		}
		return A;
	}

	inline std::vector<INT> PendingSpawns(const AEmitter* A)
	{
		std::vector<INT> Out;
		for (INT i = 0; i < A->Emitters.Num; i++)
			Out.push_back(A->Emitters[i] ? A->Emitters[i]->PendingTriggerSpawns : -1);
		return Out;
	}

	inline bool SteadyPartHeld(const AEmitter* A) { return (A->Emitters[0]->EmitterFlags & UParticleEmitter::bSpawningSuspended) != 0; }
}
