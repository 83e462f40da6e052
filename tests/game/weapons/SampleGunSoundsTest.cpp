// The sample guns' sounds in the loaded mission: German2's MG42 plays its
// loop through its script's PlaySoundEvt, which answers the play's number
// for the gun to stop it by, and its stop at the burst's reset; Rifleman1's
// Thompson fires with the Thompson's own burst sound, which no other
// sub-machine gun of the sample takes.
#include "devkit/game/SampleGunSounds.h"
#include "devkit/game/SampleMountedGuns.h"
#include "engine/actor/InventoryActors.h"
#include "engine/audio/Sound.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/MountedGuns.h"
#include "tests/game/GamePawnFixture.h"

#include <cstring>

namespace
{
	using SampleGunSounds = FGamePawnTest;

	const char* GunSoundName(USound* Sound) { return Sound ? Sound->GetName() : "none"; }
}

TEST_F(SampleGunSounds, TheMG42sBurstHoldsItsLoopUntilTheReset)
{
	auto* Gunner = Cast<APawn>(World.Find(SampleMG42GunnerName));
	ASSERT_NE(Gunner, nullptr);
	auto* Gun = Cast<AWeapDEMG42_>(Gunner->Weapon);
	ASSERT_NE(Gun, nullptr);
	EXPECT_STREQ(GunSoundName(Gun->FireLoopSound), "MG42Loop");
	EXPECT_STREQ(GunSoundName(Gun->FireStopSound), "MG42Stop");
	Gun->ResetFireState();
	ASSERT_EQ(Gun->FireLoopSoundHandle, 0);
	Gun->TryStartFire();
	ASSERT_TRUE(Gun->MG42Flags & AWeapDEMG42_::bBurstRunning);
	EXPECT_GT(Gun->FireLoopSoundHandle, 0) << "the loop's play number";
	Gun->ResetFireState();
	EXPECT_FALSE(Gun->MG42Flags & AWeapDEMG42_::bBurstRunning);
	EXPECT_EQ(Gun->FireLoopSoundHandle, 0);
}

// The story rules arm the soldiers with these modes (the soldiers' boot
// test sees Rifleman1's); here the classes' defaults.
TEST_F(SampleGunSounds, OnlyTheThompsonFiresWithTheThompsonsBurst)
{
	UObject* Inventory = FindObject<UPackage>(nullptr, "jexInventory");
	ASSERT_NE(Inventory, nullptr);
	auto* Thompson = FindObject<UClass>(Inventory, SampleThompsonFireName);
	ASSERT_NE(Thompson, nullptr);
	ASSERT_TRUE(Thompson->IsChildOf(AFireSubMachineGun::GetClassObject()));
	EXPECT_STREQ(GunSoundName(((AFireSubMachineGun*)Thompson->GetDefaultObject())->FireSound), "ThompsonBurst");
	EXPECT_EQ(((AFireSubMachineGun*)AFireSubMachineGun::GetClassObject()->GetDefaultObject())->FireSound, nullptr)
		<< "the StG44's and the usable gun's mode";
}
