#pragma once
// Emitters as a package gives them: the engine classes with the script
// parts devkit writes, an emitter actor at the origin, and emitters of the
// script class made with their defaults and initialized by the actor's
// tick or by hand.
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleEmitter.h"
#include "platform/VectorUnit.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

struct ParticleTest : public testing::Test
{
	UPackage* Map = nullptr;
	AEmitter* Actor = nullptr;

	void SetUp() override
	{
		ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
		PlatformVfpuSeed(7);
		ResetFastRandomSeed();
		Map = UObject::CreatePackage(nullptr, "ParticleMap");
		Actor = (AEmitter*)UObject::ConstructObject(AEmitter::GetClassObject(), Map, FName("Emitter0"), 0);
	}
	void TearDown() override { StopPackageSystem(); }

	// An emitter of Actor with Slots slots that lives one second, spawns
	// nothing by rate and starts at the owner.
	template<class T = UParticleEmitter> T* NewEmitter(INT Slots, AEmitter* Owner = nullptr)
	{
		Owner = Owner ? Owner : Actor;
		T* E = (T*)UObject::ConstructObject(T::GetClassObject(), Map, FName(), 0);
		E->MaxParticles = Slots;
		E->LifetimeRange = {1.f, 1.f};
		E->CollisionSpawnEmitter = E->LocationSourceEmitter = E->VelocitySourceEmitter = -1;
		E->Opacity = 1.f;
		E->ColorMultiplierRange = {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}};
		E->Initialize(Slots);
		E->Owner = Owner;
		Owner->Emitters.AddItem(E);
		return E;
	}
};

inline FRangeVector Fixed(const FVector& V)
{
	return {{V.X, V.X}, {V.Y, V.Y}, {V.Z, V.Z}};
}
