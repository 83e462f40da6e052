// The game's weapon and fire mode classes on game pawns of the running
// sample mission: the K98's bolt, the static MG42's burst with its loop
// and stop sounds, the shots that stamp their time and the timing put
// back, the instant fire's stamps on a game weapon, the strike and the
// secondary item sharing their weapon's next shot.
#include "engine/audio/Sound.h"
#include "tests/game/weapons/WeaponClassRig.h"

using namespace WeaponClassRig;

// The bolt counts as working while the "Fire" sequence plays on the gun; no animation at all, or
// any other one, leaves the K98 ready. HasAttachment follows that state, except that an empty clip
// still due for a reload answers true even with the bolt moving.
TEST_F(WeaponClasses, AK98WorkingItsBoltIsNotReadyAndZoomsOnlyWhenItMustReload)
{
	auto [Gun, Mode] = Arm<AWeapDEK98_, AFireDEK98_>(AWeapDEK98_::GetClassObject(), AFireDEK98_::GetClassObject());
	const TCHAR* Names[] = {"Fire", "Idle"};
	UObject* Package = UObject::CreatePackage(nullptr, "WeaponClassesTest");
	// The gun gets a mesh built here because PlayAnim finds its sequences by name in the mesh's
	// default animation, and the checks below need both "Fire" and "Idle" there.
	USkeletalMesh* Mesh = BuildSkeletalMesh(Package, "K98Mesh", 2, 1, 8);
	Mesh->DefaultAnim = BuildMeshAnimation(Package, "K98Anims", 2, 2, 3, Names);
	Gun->Mesh = Mesh;
	EXPECT_TRUE(Gun->IsReadyForAction());
	EXPECT_TRUE(Gun->HasAttachment()) << "a still bolt zooms";

	// This has to be an assert: if the sequence did not start, the bolt would read as still and
	// every check after it would fail for the wrong reason.
	ASSERT_TRUE(Gun->PlayAnim(0, FName("Fire", FNAME_Add), 0, 0, 0, 1.f, 0.f));
	EXPECT_FALSE(Gun->IsReadyForAction());
	EXPECT_FALSE(Gun->HasAttachment()) << "a loaded clip while the bolt works";
	// "Fire" is still playing, so the changed answer can only come from the clip going from Arm's
	// 5 to 0.
	Gun->ClipAmt = 0;
	EXPECT_TRUE(Gun->HasAttachment()) << "an empty clip that needs its reload";
	// The clip stays at 0 here; the flag alone takes the exception for an empty clip away again.
	Gun->WeaponFlags |= AWeapon::bSkipReloadCheck;
	EXPECT_FALSE(Gun->HasAttachment());
	Gun->WeaponFlags &= ~AWeapon::bSkipReloadCheck;

	Gun->PlayAnim(0, FName("Idle", FNAME_Add), 0, 0, 0, 1.f, 0.f);
	EXPECT_TRUE(Gun->IsReadyForAction()) << "any other animation";
}

// The gun's script counts every PlaySoundEvt call in Plays, so the running totals 0, 1, 1, 2, 2
// show exactly which calls made a sound. bBurstRunning is what separates a first start from a
// repeated one, and a real stop from an idle one.
TEST_F(WeaponClasses, AStaticMG42BurstStartsItsLoopOnceAndItsStopPlaysTheStopSoundOnce)
{
	auto [Gun, Mode] = Arm<AWeapDEMG42Static, AFireDEMG42_>(CountingMG42Class(), AFireDEMG42_::GetClassObject());
	// Both sounds are empty objects; the test only compares their addresses with the LastSound the
	// script kept.
	auto* Loop = (USound*)UObject::ConstructObject(USound::GetClassObject(), UObject::GetTransientPackage(), FName("MG42LoopProbe", FNAME_Add));
	auto* Stop = (USound*)UObject::ConstructObject(USound::GetClassObject(), UObject::GetTransientPackage(), FName("MG42StopProbe", FNAME_Add));
	ASSERT_TRUE(Loop && Stop);
	Gun->FireLoopSound = Loop;
	Gun->FireStopSound = Stop;
	// These are references into the gun's own memory at the script properties' offsets, so they
	// show each new value without being fetched again, and hold only as long as the gun exists.
	INT& Plays = ScriptValue<INT>(Gun, "Plays");
	UObject*& Last = ScriptValue<UObject*>(Gun, "LastSound");

	// A reset without a burst plays nothing.
	Gun->ResetFireState();
	EXPECT_EQ(Plays, 0);

	// The counting script returns 7 from PlaySoundEvt, and that return value is what ends up in
	// FireLoopSoundHandle.
	Gun->TryStartFire();
	EXPECT_EQ(Plays, 1);
	EXPECT_EQ(Last, (UObject*)Loop);
	EXPECT_EQ(Gun->FireLoopSoundHandle, 7) << "the script's handle kept";
	EXPECT_TRUE(Gun->StaticMGFlags & AWeapDEMG42Static::bBurstRunning);
	EXPECT_FALSE(Gun->TryStartFire()) << "a second start during the burst";
	EXPECT_EQ(Plays, 1);

	// One loop and one stop make 2. StopFire also runs the reset, which must find the burst
	// already ended, or the stop sound would be played a second time.
	Gun->StopFire(0);
	EXPECT_EQ(Plays, 2) << "the stop sound once, the reset inside adding none";
	EXPECT_EQ(Last, (UObject*)Stop);
	EXPECT_EQ(Gun->FireLoopSoundHandle, 0);
	EXPECT_FALSE(Gun->StaticMGFlags & AWeapDEMG42Static::bBurstRunning);
	Gun->ResetFireState();
	Gun->StopFire(0);
	EXPECT_EQ(Plays, 2) << "nothing left to stop";
}

// Two rules of the rifle modes: LastShotTime is written even when the shot is refused, and
// ResetFireDefaults copies only some timing fields back from the class defaults, which ones
// depending on the mode's class.
TEST_F(WeaponClasses, ARefusedRifleShotStillStampsItsTimeAndTheAIsTimingIsPutBack)
{
	// The class defaults hold the script's timing.
	auto [Gun, Mode] = Arm<AWeapDEK98_, AFireUSM1_>(AWeapDEK98_::GetClassObject(), AFireUSM1_::GetClassObject());
	World.Info->TimeSeconds = 41.5f;
	// The mode is spawned from the plain class and not through AgreeingClass, so nothing answers
	// true for it: the shot is refused and the clip keeps its 5 rounds.
	Mode->ModeDoFire();
	EXPECT_EQ(Mode->LastShotTime, 41.5f) << "no AllowFire in its script: refused, stamped";
	EXPECT_EQ(Gun->ClipAmt, 5);

	const auto* Defaults = (const AFireUSM1_*)AFireUSM1_::GetClassObject()->GetDefaultObject();
	// Each field is first moved off its default, so one that the reset leaves alone cannot pass
	// for one that was put back.
	Mode->IrregularShotInterval = Defaults->IrregularShotInterval + 2.f;
	Mode->ShotAnimRate = Defaults->ShotAnimRate + 3.f;
	Mode->ShotIntervalJitter = Defaults->ShotIntervalJitter + 4.f;
	Mode->ShotInterval = Defaults->ShotInterval + 5.f;
	Mode->ResetFireDefaults();
	EXPECT_EQ(Mode->IrregularShotInterval, Defaults->IrregularShotInterval);
	EXPECT_EQ(Mode->ShotAnimRate, Defaults->ShotAnimRate);
	EXPECT_EQ(Mode->ShotIntervalJitter, Defaults->ShotIntervalJitter);
	EXPECT_EQ(Mode->ShotInterval, Defaults->ShotInterval + 5.f) << "the player's interval is not the AI's";

	// The K98 keeps its jitter; the base mode keeps everything.
	auto [K98, Bolt] = Arm<AWeapDEK98_, AFireDEK98_>(AWeapDEK98_::GetClassObject(), AFireDEK98_::GetClassObject());
	Bolt->ShotIntervalJitter += 4.f;
	Bolt->IrregularShotInterval += 2.f;
	// The jitter is saved after the 4 were added, so finding it equal after the reset means that
	// the raised value survived.
	const FLOAT Jitter = Bolt->ShotIntervalJitter;
	Bolt->ResetFireDefaults();
	EXPECT_EQ(Bolt->ShotIntervalJitter, Jitter);
	EXPECT_NE(Bolt->IrregularShotInterval, Jitter);
}

// PlayFiring is called directly, without ModeDoFire, so the clip and burst counts set for each
// case are the ones it sees. It reaches the gun through the holder's current weapon and stamps it
// there.
TEST_F(WeaponClasses, TheInstantFiresEffectsStampTheGameWeaponAndDelayOnlyABurst)
{
	auto [Gun, Mode] = Arm<AWeapUSM1_, AFireUSM1_>(AWeapUSM1_::GetClassObject(), AFireUSM1_::GetClassObject());
	Mode->BurstJitter = 1.f;
	World.Info->TimeSeconds = 12.f;
	// A burst count of 0 or -1 means no burst and no delay, while 2 delays the next shot. Only the
	// case with clip 0 starts the empty clip notice.
	struct FCase
	{
		INT Clip;
		INT Burst;
		bool bNotice;
		bool bDelay;
	} Cases[] = {{3, 0, false, false}, {3, -1, false, false}, {0, 0, true, false}, {2, 2, false, true}};
	for (const FCase& C : Cases)
	{
		Gun->ClipAmt = C.Clip;
		Gun->BurstCount = C.Burst;
		Gun->EmptyClipNoticeStart = -1.f;
		Gun->JexWeaponFlags &= ~(AjexWeapon::bJustFired | AjexWeapon::bJustFiredHud);
		bool Delayed = false;
		// The first try that moves NextShotTime ends the loop; a case without a burst has to leave
		// it at 20 through all 20 tries.
		for (INT i = 0; i < 20 && !Delayed; i++)
		{
			// Set anew for each try so that delays cannot add up: with a BurstJitter of 1 the
			// result has to stay from 20 up to, but not including, 21.
			Mode->NextShotTime = 20.f;
			Mode->PlayFiring();
			Delayed = Mode->NextShotTime != 20.f;
			EXPECT_GE(Mode->NextShotTime, 20.f);
			EXPECT_LT(Mode->NextShotTime, 21.f);
		}
		EXPECT_EQ(Delayed, C.bDelay) << "clip " << C.Clip << " burst " << C.Burst;
		EXPECT_EQ(Gun->EmptyClipNoticeStart == 12.f, C.bNotice) << "clip " << C.Clip;
		EXPECT_EQ(Gun->LastAmmoChangeTime, 12.f);
		EXPECT_TRUE((Gun->JexWeaponFlags & AjexWeapon::bJustFired) && (Gun->JexWeaponFlags & AjexWeapon::bJustFiredHud));
	}
	EXPECT_EQ(Gun->EmptyClipNoticeLength, 3.f);

	// Without a current weapon of the holder's nothing is stamped.
	Holder->Weapon = nullptr;
	// Mode->Weapon still points at the gun, so a stamp appearing now would mean that PlayFiring
	// had used that pointer and not the holder's. The 12 left from the cases is cleared to make it
	// visible.
	Gun->LastAmmoChangeTime = 0.f;
	Mode->PlayFiring();
	EXPECT_EQ(Gun->LastAmmoChangeTime, 0.f);
}

// A strike and an item use each set the next shot time of the mode in slot 0 along with their own,
// so the gun cannot fire during either, but they leave each other's time alone.
TEST_F(WeaponClasses, AStrikeAndAnItemUseShareTheirNextShotAndTheItemCountsDownToUnlimited)
{
	auto [Gun, Strike] = Arm<AWeapUSM1_, AFireMelee>(AWeapUSM1_::GetClassObject(), AgreeingClass("AgreeingMelee", AFireMelee::GetClassObject()));
	auto* Shot = Make<AFireUSM1_>("SharedShot");
	auto* Throw = (AFireSecondaryItem*)World.Level->SpawnActor(
		AgreeingClass("AgreeingItemUse", AFireSecondaryItem::GetClassObject()), FName("SharedThrow", FNAME_Add), Holder->Location, FRotator());
	ASSERT_NE(Throw, nullptr);
	Made.push_back(Throw);
	// Arm links only the one mode it spawns, so this one needs its weapon and holder set by hand
	// before it can fire.
	Throw->Weapon = Gun;
	Throw->Instigator = Holder;
	// This replaces the strike that Arm put in slot 0, as the shot whose time is shared is looked
	// for there.
	Gun->FireModes[0] = Shot;
	Gun->FireModes[1] = Strike;
	Gun->FireModes[2] = Throw;
	Strike->ShotInterval = 0.5f;
	Throw->ShotInterval = 1.5f;
	// The clock stays at 30 to the end of the test, so each expected time is 30 plus an interval:
	// 30.5 after the strike, 31.5 after the throw.
	World.Info->TimeSeconds = 30.f;

	Gun->JexWeaponFlags |= AjexWeapon::bReadyForAction;
	Strike->ModeDoFire();
	EXPECT_EQ(Strike->LastStrikeTime, 30.f);
	EXPECT_EQ(Shot->NextShotTime, 30.5f);
	EXPECT_EQ(Strike->NextShotTime, 30.5f);
	EXPECT_FALSE(Gun->JexWeaponFlags & AjexWeapon::bReadyForAction);
	EXPECT_TRUE(Gun->JexWeaponFlags & AjexWeapon::bMeleeStruck);
	EXPECT_EQ(Gun->ClipAmt, 5) << "no ammunition";
	// ModeDoFire does the timing and the flags; the gun's client state changes only in PlayFiring.
	Strike->PlayFiring();
	EXPECT_EQ(Gun->ClientState, AWeapon::WS_Striking);

	// No secondary item (or one without a model to hold): nothing.
	Throw->ModeDoFire();
	EXPECT_EQ(Throw->LastThrowTime, 0.f);
	auto* Item = Make<AjexUsableItem>("SharedGrenades");
	Holder->SecondaryItem = Item;
	// The item exists now but has no HeldModel, which stops the throw just as a missing item does,
	// so LastThrowTime stays 0 and the state is not WS_UsingItem.
	Throw->ModeDoFire();
	Throw->PlayFiring();
	EXPECT_EQ(Throw->LastThrowTime, 0.f);
	EXPECT_NE(Gun->ClientState, AWeapon::WS_UsingItem);

	Item->HeldModel = Make<AActor>("SharedGrenadeModel");
	std::vector<INT> Counts;
	// A start of -1 is unlimited and stays -1 through three throws. A start of 2 gives 1, 0, -1,
	// so a throw at 0 still goes and leaves the count unlimited. All six run at time 30, which
	// shows that ModeDoFire itself does not wait for NextShotTime.
	for (INT Start : {-1, 2})
	{
		Item->ItemCount = Start;
		for (INT i = 0; i < 3; i++)
		{
			Throw->ModeDoFire();
			Counts.push_back(Item->ItemCount);
		}
	}
	EXPECT_EQ(Counts, (std::vector<INT>{-1, -1, -1, 1, 0, -1}));
	EXPECT_EQ(Throw->LastThrowTime, 30.f);
	EXPECT_EQ(Shot->NextShotTime, 31.5f);
	EXPECT_EQ(Throw->NextShotTime, 31.5f);
	EXPECT_EQ(Strike->NextShotTime, 30.5f) << "the strike keeps its own";
	Throw->PlayFiring();
	EXPECT_EQ(Gun->ClientState, AWeapon::WS_UsingItem);
	Holder->SecondaryItem = nullptr;
}

// Each native is called from assembled script code, and the place where reading stopped tells
// whether it took its whole parameter list.
TEST_F(WeaponClasses, TheMountedGunsNativesAreBoundAndTakeTheirOperandsFromScript)
{
	struct FCase
	{
		UClass* Class;
		const TCHAR* Function;
		bool bRotator;
	} Cases[] = {{AWeapDEMG42_::GetClassObject(), "FaceRotation", true}, {AWeapDEMG42_::GetClassObject(), "SetFirstPersonZoom", false},
		{AWeapDEFlakvierling::GetClassObject(), "FaceRotation", true}, {AWeapUSUsableMachineGun::GetClassObject(), "SetFirstPersonZoom", false}};
	for (const FCase& C : Cases)
	{
		UFunction* F = FindObject<UFunction>(C.Class, C.Function);
		ASSERT_TRUE(F && F->NativeEntry) << C.Class->GetName() << "." << C.Function;
		// The name joins class and function because AWeapDEMG42_ appears in two cases and would
		// otherwise give two actors one name.
		AActor* Gun = World.Level->SpawnActor(C.Class, FName(*FString::Printf("Native%s%s", C.Class->GetName(), C.Function), FNAME_Add), FVector(), FRotator());
		ASSERT_NE(Gun, nullptr);
		Made.push_back(Gun);
		FScriptAssembler Code;
		Code.FinalCall(F);
		// The operand has to match the native's parameter: a rotator for FaceRotation, a bool for
		// SetFirstPersonZoom.
		if (C.bRotator)
			Code.RotationConst(100, 200, 300);
		else
			Code.Token(Tok::True);
		Code.EndParms();
		const BYTE* End = nullptr;
		// Inside the loop this struct hides the fixture's Holder pawn; it only gives the assembled
		// code a place to live.
		UStruct* Holder = MakeStruct(UObject::GetTransientPackage(), "MountedNativeCall");
		LinkStruct(Holder);
		RunScriptCall<INT>(Gun, Holder, Code, nullptr, &End);
		// A native that left an operand or the end of the parameters unread would leave End short
		// of the closing Nothing token.
		EXPECT_EQ(*End, Tok::Nothing) << C.Function << ": every operand read";
	}
}

TEST_F(WeaponClasses, ViewModelSkinsGoOnlyToALocalTeamTwoHolderLoadedOncePerClass)
{
	// The view-model textures of the disc's texture packages, as the
	// weapons load them.
	auto Texture = [](const TCHAR* Path) {
		UObject* Found = UObject::DynamicLoadObject(Path, UTexture::GetClassObject(), 1);
		// An ASSERT cannot stand in a lambda that returns a value, since it returns nothing on
		// failure, so the null check that ends the test follows after all four loads.
		EXPECT_NE(Found, nullptr) << Path;
		return Found;
	};
	UObject* M1 = Texture("T_View_model_us.View_weapons.view_m1");
	UObject* Hand = Texture("T_View_model_de.View_weapons.view_hand");
	UObject* Carbine = Texture("T_View_model_us.View_weapons.view_m1_carbine");
	UObject* Sight = Texture("T_View_model_de.View_weapons.view_m1_carbine_sight");
	ASSERT_TRUE(M1 && Hand && Carbine && Sight);

	auto [Gun, Mode] = Arm<AWeapUSM1_, AFireUSM1_>(AWeapUSM1_::GetClassObject(), AFireUSM1_::GetClassObject());
	// One empty skin in room for exactly one: any growth by ChangeSkinZoomOut then shows in Max as
	// well as in Num.
	auto Reset = [](AWeapon* W) {
		W->Skins.Empty(1);
		W->Skins.Num = 1;
		W->Skins[0] = nullptr;
	};
	// Team 1, and a client's soldier without a controller, keep their
	// skins and their room.
	Reset(Gun);
	Holder->PawnTeam = 1;
	Gun->ChangeSkinZoomOut();
	EXPECT_EQ(Gun->Skins.Num, 1);
	EXPECT_EQ(Gun->Skins.Max, 1);
	Holder->PawnTeam = 2;
	// The holder is on team 2 by now, so only the missing controller on a client can keep the
	// skins unchanged. Controller and net mode are both put back, as the next call needs a locally
	// controlled holder.
	AController* Controller = Holder->Controller;
	Holder->Controller = nullptr;
	World.Info->NetMode = ALevelInfo::NM_Client;
	Gun->ChangeSkinZoomOut();
	World.Info->NetMode = ALevelInfo::NM_Standalone;
	Holder->Controller = Controller;
	EXPECT_EQ(Gun->Skins.Num, 1) << "not locally controlled";

	Gun->ChangeSkinZoomOut();
	ASSERT_EQ(Gun->Skins.Num, 2);
	EXPECT_EQ(Gun->Skins.Max, 4);
	EXPECT_EQ((UObject*)Gun->Skins[0], M1);
	EXPECT_EQ((UObject*)Gun->Skins[1], Hand);

	// A second M1 shares the class's textures.
	auto [Second, SecondMode] = Arm<AWeapUSM1_, AFireUSM1_>(AWeapUSM1_::GetClassObject(), AFireUSM1_::GetClassObject());
	Second->ChangeSkinZoomOut();
	ASSERT_EQ(Second->Skins.Num, 2);
	EXPECT_EQ((UObject*)Second->Skins[0], M1);

	// The carbine: its own texture twice, the sight in skin 2, no hands.
	auto [Carbine1, CarbineMode] = Arm<AWeapUSM1Carbine, AFireUSM1Carbine>(AWeapUSM1Carbine::GetClassObject(), AFireUSM1Carbine::GetClassObject());
	// Arm keeps an existing holder, so the carbine is still held by the team 2 soldier and gets
	// its skins without further setup.
	Carbine1->ChangeSkinZoomOut();
	ASSERT_EQ(Carbine1->Skins.Num, 3);
	EXPECT_EQ((UObject*)Carbine1->Skins[0], Carbine);
	EXPECT_EQ((UObject*)Carbine1->Skins[1], Carbine);
	EXPECT_EQ((UObject*)Carbine1->Skins[2], Sight);
}

TEST_F(WeaponClasses, AnAISubMachineGunTakesItsRoundsOutsideAMissionAndStartsNoSoundWhileOneIsHeld)
{
	// The sample's M1 takes a shot's rounds from its clip; the test world is
	// no story mission, where the engine's shot spares an AI's rounds.
	UClass* M1 = AgreeingAISoldier("SmgSoldier");
	// AgreeingAISoldier has to run before Arm, which makes a player's soldier only when no holder
	// is set yet.
	ASSERT_NE(M1, nullptr);
	auto [Gun, Mode] = Arm<AWeapUSM1_, AFireSubMachineGun>(M1, AgreeingClass("AgreeingSmg", AFireSubMachineGun::GetClassObject()));
	// Any value other than 0 stands for a loop already held; a newly started sound would overwrite
	// the 9.
	Mode->FireLoopSoundStarted = 9;
	Mode->ModeDoFire();
	// One shot at AmmoPerShot 1 takes a round from both counts, the clip from 5 to 4 and the
	// ammunition from 40 to 39.
	EXPECT_EQ(Gun->ClipAmt, 4);
	EXPECT_EQ(Gun->Ammo[0]->AmmoAmount, 39);
	EXPECT_TRUE(Mode->WeaponFireFlags & AWeaponFire::bShotDone);
	EXPECT_EQ(Mode->FireLoopSoundStarted, 9) << "the held sound is kept";

	// A package's index past the ammunition: the shot goes, the amount reads 0.
	Mode->ModeIndex = 9;
	Mode->ModeDoFire();
	EXPECT_EQ(Gun->ClipAmt, 3);

	// Until the local player's sound has played out the fire never stops;
	// a put-down weapon's fire stops after it.
	World.Info->TimeSeconds = 5.f;
	// Time 5 lies before the sound's end at 6 and time 7 after it, so the two calls fall on either
	// side of it.
	Mode->FireSoundEndTime = 6.f;
	Mode->SmgFlags |= AFireSubMachineGun::bWeaponPutDown;
	Mode->CheckStopFiring();
	World.Info->TimeSeconds = 7.f;
	Mode->CheckStopFiring();

	// A refusal (a holder's controller whose script has no AllowFire)
	// cancels the burst.
	Holder = Pawn("SmgRefused", 2);
	World.Possess(Holder, RefusingControllerClass());
	Made.push_back(Holder->Controller);
	auto [Refused, Plain] = Arm<AWeapUSM1_, AFireSubMachineGun>(M1, AFireSubMachineGun::GetClassObject());
	Refused->WeaponFlags |= AWeapon::bCancelBurstOnRefusal | AWeapon::bWaitingToFire;
	// The gun starts in the middle of a burst with 3 to go, so the refusal has something to
	// cancel; the clip must still hold all 5 rounds afterwards.
	Refused->BurstCount = 3;
	Plain->ModeDoFire();
	EXPECT_LE(Refused->BurstCount, 0) << "cancelled, then ended by the stop";
	EXPECT_FALSE(Plain->WeaponFireFlags & AWeaponFire::bInBurst);
	EXPECT_FALSE(Refused->WeaponFlags & AWeapon::bWaitingToFire);
	EXPECT_EQ(Refused->ClipAmt, 5);
}
