// The manned guns' start and stop of fire on guns armed in the running
// sample mission: the crew member's leave (only the first crew index names
// one), the MG42's burst with its loop and stop sounds and its gunner-view
// animations, and the resets with and without a burst.
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "engine/audio/Sound.h"
#include "tests/game/weapons/MountedGunRig.h"
#include "tests/game/weapons/WeaponClassRig.h"

using namespace WeaponClassRig;

namespace
{
	// The mounted MG42 whose script agrees to every start and counts its
	// sound plays, keeping the last sound (its handles are 7).
	UClass* CountingMountedMG42Class()
	{
		// The layers go on one over the other: the agreeing script class derives from the MG42 and
		// the counting one from that, so one gun has both behaviours. The tests read the script
		// properties Plays and LastSound by name.
		return CountingSoundsClass("CountingMountedMG42", AgreeingClass("AgreeingMountedMG42", AWeapDEMG42_::GetClassObject()));
	}

	// The MG42's mode whose script refuses every shot.
	UClass* RefusingMountedMG42ModeClass() { return RefusingClass("RefusingMountedMG42Mode", AFireDEMG42_::GetClassObject()); }

	// The flak gun whose script agrees to every start and counts its
	// reload requests.
	UClass* CountingReloadFlakClass()
	{
		// CountingEventClass returns a class already made under this name without looking at the
		// other arguments, so a different event or counter needs a name of its own.
		return MountedGunRig::CountingEventClass(
			"CountingReloadFlak", AgreeingClass("AgreeingFlak", AWeapDEFlakvierling::GetClassObject()), "ReloadTurret", "ReloadsAsked");
	}

	FName MountedGunAnimNow(AActor* Gun)
	{
		// Only the sequence name on channel 0 is wanted; the frame and rate are there because the
		// call fills all three.
		FName Sequence;
		FLOAT Frame = 0.f, Rate = 0.f;
		Gun->GetAnimParams(0, &Sequence, &Frame, &Rate);
		return Sequence;
	}
}

TEST_F(WeaponClasses, AMannedGunStartsFireOnlyForItsOneCrewMemberWithAController)
{
	// Both scripts agree to every start, so a refusal below can only come from the gun's own crew
	// checks.
	auto [Gun, Mode] = Arm<AWeapDEMG42_, AFireDEMG42_>(AgreeingClass("AgreeingMountedMG42", AWeapDEMG42_::GetClassObject()),
		AgreeingClass("AgreeingMountedMG42Mode", AFireDEMG42_::GetClassObject()));
	ASSERT_GE(Gun->Role, AActor::ROLE_Authority);
	Gun->Gunner = nullptr;
	EXPECT_FALSE(Gun->StartCrewFire(0)) << "no gunner";
	Gun->Gunner = Pawn("UncontrolledGunner", 2);
	EXPECT_FALSE(Gun->StartCrewFire(0)) << "a gunner without a controller";
	// One index above and one below the valid 0, with a controlled gunner in place, so that the
	// index alone is at fault.
	for (INT Index : {5, -1})
	{
		Gun->Gunner = Holder;
		Gun->GunnerIndex = Index;
		EXPECT_FALSE(Gun->StartCrewFire(0)) << "crew index " << Index << " names no one";
	}
	Gun->GunnerIndex = 0;
	EXPECT_TRUE(Gun->StartCrewFire(0));

	// Holder is cleared before the second Arm, and the pawn found in it afterwards becomes the
	// mortar's gunner.
	Holder = nullptr;
	auto [Mortar, MortarMode] = Arm<AWeapDEMortar, AFireDEMortar>(AgreeingClass("AgreeingMortar", AWeapDEMortar::GetClassObject()),
		AgreeingClass("AgreeingMortarMode", AFireDEMortar::GetClassObject()));
	EXPECT_FALSE(Mortar->StartCrewFire(0)) << "no gunner at the mortar";
	Mortar->Gunner = Holder;
	EXPECT_TRUE(Mortar->StartCrewFire(0));
}

TEST_F(WeaponClasses, AMountedMG42BurstRunsOnceAndOnlyItsResetAfterABurstEndsTheLoop)
{
	// The gun's script agrees but its mode's script refuses, which shows that a refusal by the
	// mode alone leaves the sound, the handle and the burst flag untouched.
	auto [Gun, Mode] = Arm<AWeapDEMG42_, AFireDEMG42_>(CountingMountedMG42Class(), RefusingMountedMG42ModeClass());
	// The two sounds carry no data; they are only told apart by pointer, when LastSound is
	// compared with them.
	auto* Loop = (USound*)UObject::ConstructObject(USound::GetClassObject(), UObject::GetTransientPackage(), FName("MountedLoopProbe", FNAME_Add));
	auto* Stop = (USound*)UObject::ConstructObject(USound::GetClassObject(), UObject::GetTransientPackage(), FName("MountedStopProbe", FNAME_Add));
	ASSERT_TRUE(Loop && Stop);
	Gun->FireLoopSound = Loop;
	Gun->FireStopSound = Stop;
	const TCHAR* Names[] = {"Fire", "Idle"};
	UObject* Package = UObject::CreatePackage(nullptr, "WeaponClassesTest");
	USkeletalMesh* Mesh = BuildSkeletalMesh(Package, "MountedMG42Mesh", 2, 1, 8);
	// The sequence names must match those the gun plays, as the checks below look for Fire during
	// a burst and Idle after it.
	Mesh->DefaultAnim = BuildMeshAnimation(Package, "MountedMG42Anims", 2, 2, 3, Names);
	Gun->Mesh = Mesh;
	// A reference into the gun's own script property, so it shows each new count without being
	// read again.
	INT& Plays = ScriptValue<INT>(Gun, "Plays");

	// The mode's script refuses: nothing changed.
	EXPECT_FALSE(Gun->TryStartFire());
	EXPECT_EQ(Plays, 0);
	EXPECT_FALSE(Gun->MG42Flags & AWeapDEMG42_::bBurstRunning);
	EXPECT_EQ(Gun->FireLoopSoundHandle, 0);

	auto [Agreed, AgreeingMode] = Arm<AWeapDEMG42_, AFireDEMG42_>(CountingMountedMG42Class(), AgreeingClass("AgreeingMountedMG42Mode", AFireDEMG42_::GetClassObject()));
	Agreed->FireLoopSound = Loop;
	Agreed->FireStopSound = Stop;
	Agreed->Mesh = Mesh;
	INT& AgreedPlays = ScriptValue<INT>(Agreed, "Plays");
	UObject*& AgreedLast = ScriptValue<UObject*>(Agreed, "LastSound");
	// The burst flag is still clear here, so the reset must not play the stop sound.
	Agreed->ResetFireState();
	EXPECT_EQ(AgreedPlays, 0) << "a reset without a burst plays nothing";

	Agreed->ActorFlags1 |= AActor::bFireIdleAnims;
	Agreed->TryStartFire();
	EXPECT_EQ(AgreedPlays, 1);
	EXPECT_EQ(AgreedLast, (UObject*)Loop);
	// The script's play returns 7, so this shows that the gun keeps the returned handle for the
	// loop.
	EXPECT_EQ(Agreed->FireLoopSoundHandle, 7);
	EXPECT_TRUE(Agreed->MG42Flags & AWeapDEMG42_::bBurstRunning);
	EXPECT_EQ(MountedGunAnimNow(Agreed), FName("Fire", FNAME_Add)) << "looped in the gunner's view";
	// A start during a burst is refused before any sound is played; the count stays at 1 and no
	// second loop runs.
	EXPECT_FALSE(Agreed->TryStartFire()) << "a second start";
	EXPECT_EQ(AgreedPlays, 1);

	// The reset takes the count from 1 to 2 with the stop sound, then the handle, the flag and the
	// animation must all be back at rest.
	Agreed->ResetFireState();
	EXPECT_EQ(AgreedPlays, 2) << "the stop sound once";
	EXPECT_EQ(AgreedLast, (UObject*)Stop);
	EXPECT_EQ(Agreed->FireLoopSoundHandle, 0);
	EXPECT_FALSE(Agreed->MG42Flags & AWeapDEMG42_::bBurstRunning);
	EXPECT_EQ(MountedGunAnimNow(Agreed), FName("Idle", FNAME_Add));
	Agreed->ResetFireState();
	EXPECT_EQ(AgreedPlays, 2) << "a second reset plays nothing";

	// From a count of 2 the loop makes 3 and the stop sound 4; a stop that played its sound twice
	// would give 5.
	Agreed->TryStartFire();
	Agreed->StopFire(0);
	EXPECT_EQ(AgreedPlays, 4) << "a stop during a burst: the loop, then one stop sound";
	EXPECT_FALSE(Agreed->MG42Flags & AWeapDEMG42_::bBurstRunning);
	(void)Mode;
	(void)AgreeingMode;
}

TEST_F(WeaponClasses, TheUsableGunStartsForItsUserUnlessItsAimIsFrozenAndMarksAShotAtAReactor)
{
	auto [Gun, Mode] = Arm<AWeapUSUsableMachineGun, AFireDEMG42_>(AgreeingClass("AgreeingUsableMG", AWeapUSUsableMachineGun::GetClassObject()),
		AgreeingClass("AgreeingMountedMG42Mode", AFireDEMG42_::GetClassObject()));
	// ServerStartFire's outcome is read from the mode's burst flag, which a refused start leaves
	// clear.
	auto Started = [&] { return (Mode->WeaponFireFlags & AWeaponFire::bInBurst) != 0; };
	Gun->ServerStartFire(0);
	EXPECT_FALSE(Started()) << "no user";
	Gun->User = Holder;
	Gun->TurretFlags |= ATurretWeapon::bAimFrozen;
	// Set together with the frozen aim, so that the refused start also shows it does not mark a
	// shot. It stays set for the start that succeeds below.
	Gun->JexWeaponFlags |= AjexWeapon::bAimingAtReactor;
	Gun->ServerStartFire(0);
	EXPECT_FALSE(Started()) << "a frozen aim";
	EXPECT_FALSE(Gun->JexWeaponFlags & AjexWeapon::bFiredAtReactor);
	Gun->TurretFlags &= ~ATurretWeapon::bAimFrozen;
	// As a client: the start carried to the server, the last round not
	// marked as the engine's start would.
	Gun->ClipAmt = 1;
	const BYTE RoleBefore = Gun->Role;
	// One below authority makes the gun act as a client's. The role is put back before the checks,
	// so nothing later runs with the lowered one.
	Gun->Role = AActor::ROLE_Authority - 1;
	Gun->ServerStartFire(0);
	Gun->Role = RoleBefore;
	EXPECT_TRUE(Started());
	EXPECT_TRUE(Gun->JexWeaponFlags & AjexWeapon::bFiredAtReactor) << "a soldier of the game holds it";
	EXPECT_FALSE(Gun->WeaponFlags & AWeapon::bLastRound) << "never touched";
}

TEST_F(WeaponClasses, TheFlakGunsResetAsksItsScriptForAReloadOnlyWhenItNeedsOne)
{
	auto [Gun, Mode] = Arm<AWeapDEFlakvierling, AFireDEFlakvierling>(CountingReloadFlakClass(), AFireDEFlakvierling::GetClassObject());
	INT& Asked = ScriptValue<INT>(Gun, "ReloadsAsked");
	// The count adds up over the three resets: 0 with rounds in the clip, 1 once the clip is
	// empty, and still 1 when the ammo is gone too.
	Gun->ResetFireState();
	EXPECT_EQ(Asked, 0) << "a loaded clip";
	Gun->ClipAmt = 0;
	Gun->ResetFireState();
	EXPECT_EQ(Asked, 1);
	Gun->Ammo[0]->AmmoAmount = 0;
	Gun->ResetFireState();
	EXPECT_EQ(Asked, 1) << "nothing left to reload with";
	(void)Mode;
}
