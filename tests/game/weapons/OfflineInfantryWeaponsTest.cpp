// The offline build's own infantry weapons on the running sample mission
// of qoroff: the scoped K98's and the MP40's view models, the launchers'
// hold, the stamped shots and the K98's restored timing, and the Bazooka's
// effects and shot.
#include "game/weapons/OfflineInfantryWeapons.h"
#include "tests/game/weapons/WeaponClassRig.h"

using namespace WeaponClassRig;

namespace
{
	struct OfflineInfantryWeapons : public WeaponClasses
	{
		// This hides the base fixture's static set-up, so the world these tests share is started
		// once, as the offline build, before the first of them.
		static void SetUpTestSuite() { ASSERT_TRUE(World.Start(BUILD_Offline)); }
	};
}

TEST_F(OfflineInfantryWeapons, TheScopedK98AndTheMP40WearTheirViewModelsOnlyForALocalTeamTwoHolder)
{
	UObject* K98 = UObject::DynamicLoadObject("t_view_model_de.View_weapons.view_k98", UTexture::GetClassObject(), 1);
	UObject* Hand = UObject::DynamicLoadObject("t_view_model_de.View_weapons.view_hand", UTexture::GetClassObject(), 1);
	// Without this check a texture that failed to load would be null and could match an empty skin
	// slot below.
	ASSERT_TRUE(K98 && Hand);
	// A soldier of the computer's, locally controlled.
	ASSERT_NE(AgreeingAISoldier("ScopedK98Holder"), nullptr);
	auto [Sniper, SniperMode] = Arm<AWeapDEK98Sniper, AFireDEK98Sniper>(AWeapDEK98Sniper::GetClassObject(), AFireDEK98Sniper::GetClassObject());
	Sniper->Skins.Empty(1);
	// Empty(1) leaves no elements but room for one. The count is then raised by hand, so the slot
	// has to be written before anything reads it.
	Sniper->Skins.Num = 1;
	Sniper->Skins[0] = nullptr;
	Holder->PawnTeam = 1;
	Sniper->ChangeSkinZoomOut();
	EXPECT_EQ(Sniper->Skins.Num, 1) << "team 1 keeps its package's skins";
	// The unchanged room shows that the array was left alone, not emptied and filled again.
	EXPECT_EQ(Sniper->Skins.Max, 1);
	Holder->PawnTeam = 2;
	Sniper->ChangeSkinZoomOut();
	ASSERT_EQ(Sniper->Skins.Num, 4);
	for (INT i = 0; i < 3; i++)
		EXPECT_EQ((UObject*)Sniper->Skins[i], K98) << i;
	EXPECT_EQ((UObject*)Sniper->Skins[3], Hand);

	// The MP40: two skins in room for four, the hand second.
	auto [MP40, MP40Mode] = Arm<AWeapDEMP40_, AFireSubMachineGun>(AWeapDEMP40_::GetClassObject(), AFireSubMachineGun::GetClassObject());
	// Room for one only, so the gun has to make the room for four itself.
	MP40->Skins.Empty(1);
	MP40->ChangeSkinZoomOut();
	ASSERT_EQ(MP40->Skins.Num, 2);
	EXPECT_EQ(MP40->Skins.Max, 4);
	EXPECT_EQ((UObject*)MP40->Skins[1], Hand);
}

TEST_F(OfflineInfantryWeapons, TheLaunchersAreHeldTurnedTheOtherWayAndTheRiflesHoldTheBases)
{
	const struct
	{
		UClass* Class;
		// A full turn is 65536 units, so 16384 is a quarter turn and the launchers' -16384 is the
		// same quarter the other way.
		FRotator Hold;
	} Cases[] = {{AWeapDEPanzerfaust::GetClassObject(), FRotator(0, -16384, 0)}, {AWeapUSBazooka::GetClassObject(), FRotator(0, -16384, 0)},
		{AWeapDEK98Sniper::GetClassObject(), FRotator(0, 16384, 0)}};
	for (const auto& Case : Cases)
	{
		// Every case gets the same mode, as only the gun's class should decide the hold.
		auto [Gun, Mode] = Arm<AWeapon, AFireDEPanzerfaust>(Case.Class, AFireDEPanzerfaust::GetClassObject());
		EXPECT_EQ(Gun->GetFixedRotation(), Case.Hold) << Case.Class->GetName();
	}
}

TEST_F(OfflineInfantryWeapons, ThePistolsAndTheScopedK98StampTheirShotsAndTheK98PutsBackTheAIsTiming)
{
	for (UClass* ModeClass : {AFireDEK98Sniper::GetClassObject(), AFireDEP38_::GetClassObject(), AFireUSColt1911_::GetClassObject()})
	{
		// No AllowFire in their scripts: refused, and stamped all the same.
		auto [Gun, Mode] = Arm<AWeapDEK98Sniper, AWeaponFire>(AWeapDEK98Sniper::GetClassObject(), ModeClass);
		// 17.25 has an exact binary form, so the stamp can be compared for equality.
		World.Info->TimeSeconds = 17.25f;
		Mode->ModeDoFire();
		EXPECT_EQ(ScriptValue<FLOAT>(Mode, "LastShotTime"), 17.25f) << ModeClass->GetName();
		// A refused shot is stamped but takes no round from the clip.
		EXPECT_EQ(Gun->ClipAmt, 5);
	}
	auto [Gun, Mode] = Arm<AWeapDEK98Sniper, AFireDEK98Sniper>(AWeapDEK98Sniper::GetClassObject(), AFireDEK98Sniper::GetClassObject());
	const auto* Defaults = (const AFireDEK98Sniper*)AFireDEK98Sniper::GetClassObject()->GetDefaultObject();
	// Each value is moved off its default by a different amount, so a field that was not restored,
	// or was restored from another, shows up.
	Mode->IrregularShotInterval = Defaults->IrregularShotInterval + 2.f;
	Mode->ShotAnimRate = Defaults->ShotAnimRate + 3.f;
	Mode->ShotIntervalJitter = Defaults->ShotIntervalJitter + 4.f;
	Mode->ResetFireDefaults();
	EXPECT_EQ(Mode->IrregularShotInterval, Defaults->IrregularShotInterval);
	EXPECT_EQ(Mode->ShotAnimRate, Defaults->ShotAnimRate);
	EXPECT_EQ(Mode->ShotIntervalJitter, Defaults->ShotIntervalJitter + 4.f) << "its jitter is its own";
}

TEST_F(OfflineInfantryWeapons, ABazookaShotThatEmptiesTheClipStartsTheNoticeAndNeverDelaysABurst)
{
	auto [Gun, Mode] = Arm<AWeapUSBazooka, AFireUSBazooka>(AWeapUSBazooka::GetClassObject(), AFireUSBazooka::GetClassObject());
	World.Info->TimeSeconds = 8.f;
	const struct
	{
		INT Clip;
		bool bNotice;
	} Cases[] = {{0, true}, {1, false}};
	for (const auto& Case : Cases)
	{
		Gun->ClipAmt = Case.Clip;
		// A burst count above 0 and a next shot time far past the present 8 would expose a burst
		// delay, which would move the 20.
		Gun->BurstCount = 3;
		// -1 differs from the present time, so the start equals 8 only if this call set it: with
		// clip 0 it does, with clip 1 it does not.
		Gun->EmptyClipNoticeStart = -1.f;
		Gun->LastAmmoChangeTime = 0.f;
		Mode->NextShotTime = 20.f;
		Mode->PlayFiring();
		EXPECT_EQ(Gun->EmptyClipNoticeStart == 8.f, Case.bNotice) << "clip " << Case.Clip;
		EXPECT_EQ(Gun->LastAmmoChangeTime, 8.f);
		EXPECT_EQ(Mode->NextShotTime, 20.f) << "no burst delay";
		EXPECT_TRUE((Gun->JexWeaponFlags & AjexWeapon::bJustFired) && (Gun->JexWeaponFlags & AjexWeapon::bJustFiredHud));
	}
	EXPECT_EQ(Gun->EmptyClipNoticeLength, 3.f);

	// The shot of a zoomed launcher that cancels its burst on a refusal is
	// not counted as done.
	UClass* M1 = AgreeingAISoldier("BazookaSoldier");
	ASSERT_NE(M1, nullptr);
	auto [Launcher, Shot] = Arm<AjexWeapon, AFireUSBazooka>(M1, AgreeingClass("AgreeingBazooka", AFireUSBazooka::GetClassObject()));
	for (bool bZoomed : {false, true})
	{
		// Set in both rounds, so the zoom is the only difference between them.
		Launcher->WeaponFlags |= AWeapon::bCancelBurstOnRefusal;
		Launcher->JexWeaponFlags = bZoomed ? AjexWeapon::bZoomed : 0;
		// Cleared each round, or the flag left by the first shot would make the zoomed one look
		// done.
		Shot->WeaponFireFlags &= ~AWeaponFire::bShotDone;
		// A next shot time of 0 lies before the present 8, so the shot is not held back by its
		// timing.
		Shot->NextShotTime = 0.f;
		Shot->ModeDoFire();
		EXPECT_EQ((Shot->WeaponFireFlags & AWeaponFire::bShotDone) != 0, !bZoomed) << "zoomed " << bZoomed;
	}
}
