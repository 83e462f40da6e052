// The vehicles' muzzle flashes on their emitters: which emitters each
// class's shot triggers (an emitter the list lacks, or an empty entry,
// skipped), the steady part's hold and release on the machine guns'
// flashes (a release's two toggles leave a toggling emitter as it was but
// add two spawn counts), and the PAK 88's shot, which lets emitter 0 spawn
// again touching nothing else of it.
#include "engine/effects/ParticleEmitter.h"
#include "game/vehicles/VehicleMuzzleFlashes.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/effects/MuzzleFlashRig.h"

#include <vector>

namespace
{
	struct VehicleMuzzleFlashes : public FGamePawnTest
	{
		static AjexMuzzleFlash* Flash(UClass* Class, INT Emitters) { return MuzzleFlashRig::MakeFlash(Class, Emitters); }
		static std::vector<INT> Pending(const AEmitter* A) { return MuzzleFlashRig::PendingSpawns(A); }
		static bool Suspended(const AEmitter* A) { return MuzzleFlashRig::SteadyPartHeld(A); }
	};

	struct FFlashCase
	{
		UClass* (*Class)();
		// The pending spawns of five emitters after one shot.
		std::vector<INT> AfterShot;
		// Whether the class has a steady part (hold and release act).
		bool bSteady;
	};
}

TEST_F(VehicleMuzzleFlashes, EachClassFiresItsOwnEmitters)
{
	const FFlashCase Cases[] = {
		{&AMuzzleFlash30cal::GetClassObject, {0, 3, 0, 0, 0}, true},
		{&AMuzzleFlash50cal::GetClassObject, {0, 3, 0, 0, 0}, true},
		{&AMuzzleFlashPak88_::GetClassObject, {0, 3, 3, 3, 0}, false},
		{&AMuzzleFlashShermanTankBowGun::GetClassObject, {0, 3, 3, 3, 3}, true},
		{&AMuzzleFlashShermanTankCoaxGun::GetClassObject, {0, 3, 3, 3, 3}, true},
		{&AMuzzleFlashStuartTankBowGun::GetClassObject, {0, 3, 3, 3, 3}, true},
		{&AMuzzleFlashStuartTankCoaxGun::GetClassObject, {0, 3, 3, 3, 3}, true},
	};
	for (const FFlashCase& Case : Cases)
	{
		UClass* Class = Case.Class();
		SCOPED_TRACE(*Class->GetName());
		EXPECT_EQ(Class->ClassFlags & CF_Transient, (DWORD)CF_Transient);
		auto* A = Flash(Class, 5);
		A->TriggerFlash();
		EXPECT_EQ(Pending(A), Case.AfterShot);
		A->HoldFlash();
		EXPECT_EQ(Suspended(A), Case.bSteady);
		A->ReleaseFlash();
		EXPECT_FALSE(Suspended(A));
		EXPECT_EQ(Pending(A)[0], Case.bSteady ? 6 : 0) << "a release triggers the steady part twice";

		// Fewer emitters than the operations name, and an empty entry: what
		// is missing is skipped.
		auto* Short = Flash(Class, 1);
		Short->Emitters.AddItem(nullptr);
		Short->TriggerFlash();
		Short->HoldFlash();
		Short->ReleaseFlash();
		EXPECT_EQ(Pending(Short)[1], -1);
		auto* Empty = Flash(Class, 0);
		Empty->TriggerFlash();
		Empty->HoldFlash();
		Empty->ReleaseFlash();
		EXPECT_TRUE(Pending(Empty).empty());
	}
}

TEST_F(VehicleMuzzleFlashes, ASingleEmitterBowFlashTriggersNothingOnAShot)
{
	auto* Bow = Flash(AMuzzleFlashShermanTankBowGun::GetClassObject(), 1);
	Bow->TriggerFlash();
	EXPECT_EQ(Pending(Bow), (std::vector<INT>{0}));
}

TEST_F(VehicleMuzzleFlashes, AReleaseTogglesATogglingEmitterTwice)
{
	auto* A = Flash(AMuzzleFlash50cal::GetClassObject(), 2);
	UParticleEmitter* Steady = A->Emitters[0];
	Steady->EmitterState |= UParticleEmitter::bTriggerToggles;
	for (const bool bDisabled : {false, true})
	{
		if (bDisabled)
			Steady->EmitterFlags |= UParticleEmitter::bDisabled;
		const INT Before = Steady->PendingTriggerSpawns;
		A->ReleaseFlash();
		EXPECT_EQ((Steady->EmitterFlags & UParticleEmitter::bDisabled) != 0, bDisabled) << "two toggles leave it as it was";
		EXPECT_EQ(Steady->PendingTriggerSpawns, Before + 6);
	}
}

TEST_F(VehicleMuzzleFlashes, HoldThenShotOnA30calStillFlashesTheShotEmitter)
{
	auto* A = Flash(AMuzzleFlash30cal::GetClassObject(), 2);
	A->HoldFlash();
	A->TriggerFlash();
	EXPECT_TRUE(Suspended(A));
	EXPECT_EQ(Pending(A), (std::vector<INT>{0, 3}));
}

TEST_F(VehicleMuzzleFlashes, ThePak88ShotResumesItsFirstEmitterAndNothingElse)
{
	auto* A = Flash(AMuzzleFlashPak88_::GetClassObject(), 4);
	UParticleEmitter* Steady = A->Emitters[0];
	Steady->EmitterFlags |= UParticleEmitter::bSpawningSuspended;
	Steady->SourceParticleCounter = 7;
	const DWORD OtherFlags = Steady->EmitterFlags & ~UParticleEmitter::bSpawningSuspended;
	A->TriggerFlash();
	EXPECT_FALSE(Suspended(A));
	EXPECT_EQ(Steady->EmitterFlags, OtherFlags);
	EXPECT_EQ(Steady->SourceParticleCounter, 7);
	EXPECT_EQ(Pending(A), (std::vector<INT>{0, 3, 3, 3}));
}
