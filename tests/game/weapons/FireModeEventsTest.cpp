// The fire modes' events in order on game pawns of the running sample
// mission: the single-loading rifle's last round, the sub-machine gun's
// single shot and its stop held while its sound plays, and a zoomed local
// player's strike and item use leaving the zoomed view first.
#include "engine/audio/Sound.h"
#include "engine/game_engine/ClientLink.h"
#include "game/weapons/OfflineInfantryWeapons.h"
#include "tests/game/weapons/WeaponClassRig.h"

#include <initializer_list>

using namespace WeaponClassRig;

namespace
{
	// The events a recording script class writes down.
	const TCHAR* const RecordedEvents[] = {"ChangeView", "PushDelayedAction", "PlayFiring", "Prepare", "StartFiring", "StopFiring"};

	// The log the recording classes write into: Count, the sequence number
	// of the last event, At<Event> the number of Event's last raise, N<Event>
	// how often it came, and Action the last delayed action.
	UObject* FireEventLog()
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "WeaponClassesTest");
		// The log is found again by name, so there is one object for all recording classes. Their
		// compiled scripts hold it as a constant, and a second log would leave older classes
		// writing where the helpers below no longer read.
		if (UObject* Found = FindObject<UObject>(Package, "TheFireEventLog"))
			return Found;
		UClass* Class = MakeScriptClass(Package, "FireEventLog", UObject::GetClassObject());
		AddScriptProperty(Class, UIntProperty::GetClassObject(), "Count");
		AddScriptProperty(Class, UByteProperty::GetClassObject(), "Action");
		// Each event gets its two counters by name, and RecordingClass and the helpers build the
		// same "At" and "N" names again. An event must therefore stand in RecordedEvents before a
		// class can record it.
		for (const TCHAR* Event : RecordedEvents)
		{
			AddScriptProperty(Class, UIntProperty::GetClassObject(), *FString::Printf("At%s", Event));
			AddScriptProperty(Class, UIntProperty::GetClassObject(), *FString::Printf("N%s", Event));
		}
		FinishScriptClass(Class);
		UObject* Log = UObject::ConstructObject(Class, Package, FName("TheFireEventLog", FNAME_Add));
		// The log must outlive the test that first makes it, since later tests and the compiled
		// scripts go on using it. Rooting keeps garbage collection from taking it.
		UObject::AddToRoot(Log);
		return Log;
	}

	// Gives a reference into the log's own storage, so the same call reads a counter and clears
	// it. It fits the INT fields only; Action is a byte and is reached through ScriptValue<BYTE>.
	INT& LogValue(const TCHAR* Name)
	{
		return ScriptValue<INT>(FireEventLog(), Name);
	}
	// Zero means the event was not raised since the last clear: the scripts raise Count before
	// copying it, so the first event is number 1.
	INT At(const TCHAR* Event)
	{
		return LogValue(*FString::Printf("At%s", Event));
	}
	INT Heard(const TCHAR* Event)
	{
		return LogValue(*FString::Printf("N%s", Event));
	}
	BYTE DelayedAction()
	{
		return ScriptValue<BYTE>(FireEventLog(), "Action");
	}
	// Resetting Count together with the counters makes the numbering start at 1 again, which lets
	// each pass of a test expect absolute positions.
	void ClearFireEventLog()
	{
		LogValue("Count") = 0;
		ScriptValue<BYTE>(FireEventLog(), "Action") = 0;
		for (const TCHAR* Event : RecordedEvents)
			LogValue(*FString::Printf("At%s", Event)) = LogValue(*FString::Printf("N%s", Event)) = 0;
	}

	// Class over Super whose script writes each of Events into the log when
	// it is raised: Log.Count += 1; Log.At<E> = Log.Count; Log.N<E> += 1
	// (and Log.Action = Action for the delayed action).
	UClass* RecordingClass(const TCHAR* Name, UClass* Super, std::initializer_list<const TCHAR*> Events)
	{
		// A class already made under this name is returned as it is, with Super and Events
		// ignored. One name must therefore stand for one pair of base class and event list.
		UPackage* Package = UObject::CreatePackage(nullptr, "WeaponClassesTest");
		if (UClass* Found = FindObject<UClass>(Package, Name))
			return Found;
		UObject* Log = FireEventLog();
		UClass* LogClass = Log->GetClass();
		auto Member = [&](const FString& Field) { return FindField<UProperty>(LogClass, *Field); };
		// Yields a callable that emits the log as the object whose member follows. It holds Code
		// by reference, so it may be used only while this event's assembler lives.
		auto LogObject = [&](FScriptAssembler& Code) { return [&Code, Log] { Code.ObjectConst(Log); }; };
		UClass* Class = MakeScriptClass(Package, Name, Super);
		for (const TCHAR* Event : Events)
		{
			UFunction* F = MakeFunction(Class, Event, FF_Event);
			const FString E(Event);
			UProperty* Action = nullptr;
			// Parameters have to be added before LinkFunction lays the function out. The script
			// never reads the two named Zero; only the delayed action's byte is kept, through the
			// Action pointer.
			if (E == "ChangeView")
				AddGameParm(F, IntKind(), "Zero");
			if (E == "PushDelayedAction")
			{
				Action = AddGameParm(F, UByteProperty::GetClassObject(), "Action");
				AddGameParm(F, IntKind(), "Zero");
			}
			LinkFunction(F);
			FScriptAssembler Code;
			// Emits Counter = Counter + 1. The member is written twice, once as the target of the
			// assignment and once as the first operand of the native addition, whose argument list
			// EndParms closes.
			auto Add = [&](UProperty* Counter) {
				Code.Token(Tok::Let);
				EmitMemberOf(Code, LogObject(Code), Counter);
				Code.Native(GameNative::AddIntInt);
				EmitMemberOf(Code, LogObject(Code), Counter);
				Code.Token(Tok::IntOne).EndParms();
			};
			// Count has to go up before At copies it. From a cleared log, ChangeView followed by
			// PushDelayedAction leaves AtChangeView 1, AtPushDelayedAction 2 and Count 2.
			Add(Member("Count"));
			Code.Token(Tok::Let);
			EmitMemberOf(Code, LogObject(Code), Member("At" + E));
			EmitMemberOf(Code, LogObject(Code), Member("Count"));
			Add(Member("N" + E));
			if (Action)
			{
				Code.Token(Tok::Let);
				EmitMemberOf(Code, LogObject(Code), Member("Action"));
				Code.Local(Action);
			}
			FinishGameScript(Code, F);
		}
		FinishScriptClass(Class);
		return Class;
	}

	// The one viewport of the test while it lives: the player object it
	// names is seen on the screen here.
	struct FFireEventViewport : FClientLink
	{
		UObject* Viewport = nullptr;
		// Member initializers run before the constructor's body, so this holds the earlier link
		// and not the object itself. The destructor puts it back, also when a failed ASSERT leaves
		// the test early.
		FClientLink* Before = ClientLink;
		explicit FFireEventViewport(UObject* Screen) : Viewport(Screen) { SetClientLink(this); }
		~FFireEventViewport() override { SetClientLink(Before); }
		// The null check comes first so that a null player is no viewport even when Viewport is
		// null too.
		bool IsViewport(UObject* Player) override { return Player && Player == Viewport; }
	};
}

TEST_F(WeaponClasses, ASingleLoadingRiflePlaysItsLastRoundOnlyAtClipZeroWithTheAnimationPresent)
{
	UPackage* Package = UObject::CreatePackage(nullptr, "WeaponClassesTest");
	UClass* Class = FindObject<UClass>(Package, "LastRoundRifleFire");
	if (!Class)
	{
		Class = MakeScriptClass(Package, "LastRoundRifleFire", ASingleBulletReloadFire::GetClassObject());
		FinishScriptClass(Class);
		auto* Defaults = (ASingleBulletReloadFire*)Class->GetDefaultObject();
		// The two animation names go on the class defaults, set once when the class is made. The
		// loop below spoils only the armed mode's own ShotAnim.
		Defaults->LastRoundFireAnim = FName("LastShot", FNAME_Add);
		Defaults->ShotAnim = FName("Shoot", FNAME_Add);
	}
	auto [Gun, Mode] = Arm<AWeapUSSpringfield, ASingleBulletReloadFire>(AWeapUSSpringfield::GetClassObject(), Class);
	const TCHAR* WithLast[] = {"Shoot", "LastShot"};
	const TCHAR* WithoutLast[] = {"Shoot", "Idle"};
	USkeletalMesh* Full = BuildSkeletalMesh(Package, "LastRoundMesh", 2, 1, 8);
	Full->DefaultAnim = BuildMeshAnimation(Package, "LastRoundAnims", 2, 2, 3, WithLast);
	// This mesh differs from the first in its second sequence alone: Idle stands where LastShot
	// would be, so an empty clip finds no last-round animation on it.
	USkeletalMesh* Plain = BuildSkeletalMesh(Package, "NoLastRoundMesh", 2, 1, 8);
	Plain->DefaultAnim = BuildMeshAnimation(Package, "NoLastRoundAnims", 2, 2, 3, WithoutLast);

	// The first row is repeated at the end to show that the last-round choice comes back after the
	// mode fell back to Shoot for a mesh without the sequence and for no mesh.
	struct FCase
	{
		INT Clip;
		UMesh* Mesh;
		const TCHAR* Anim;
	} Cases[] = {{0, Full, "LastShot"}, {3, Full, "Shoot"}, {1, Full, "Shoot"}, {0, Plain, "Shoot"}, {0, nullptr, "Shoot"}, {0, Full, "LastShot"}};
	for (const FCase& C : Cases)
	{
		Gun->ClipAmt = C.Clip;
		Gun->Mesh = C.Mesh;
		// No row expects this name, so a PlayFiring that left ShotAnim alone would fail every row
		// instead of passing on the previous row's value.
		Mode->ShotAnim = FName("Stale", FNAME_Add);
		Mode->PlayFiring();
		EXPECT_EQ(Mode->ShotAnim, FName(C.Anim, FNAME_Add)) << "clip " << C.Clip << " mesh " << (C.Mesh ? C.Mesh->GetName() : "none");
	}
}

TEST_F(WeaponClasses, ASingleShotSubMachineGunFiresOnceSilentlyAndItsStopWaitsForItsSound)
{
	// The recording bodies only write the log and do not call the event they override. A
	// StopFiring heard here therefore does not run the script's own stop.
	UClass* ModeClass = RecordingClass("RecordingSmg", AgreeingClass("AgreeingSmg", AFireSubMachineGun::GetClassObject()), {"PlayFiring", "StartFiring", "StopFiring"});
	UClass* M1 = AgreeingAISoldier("SingleShotSoldier");
	ASSERT_NE(M1, nullptr);
	auto [Gun, Mode] = Arm<AWeapUSM1_, AFireSubMachineGun>(M1, ModeClass);
	Mode->FireSound = (USound*)UObject::ConstructObject(USound::GetClassObject(), UObject::GetTransientPackage(), FName("SmgBurstProbe", FNAME_Add));
	ASSERT_NE(Mode->FireSound, nullptr);

	// An automatic shot starts its sequence's sound and re-arms; a single
	// shot does neither, and the held sound's value stays.
	for (bool bSingle : {false, true})
	{
		ClearFireEventLog();
		// Cleared on each pass, because the automatic pass leaves it nonzero and the single pass
		// must show that it started no sound of its own.
		Mode->FireLoopSoundStarted = 0;
		Mode->SmgFlags = bSingle ? AFireSubMachineGun::bSingleShot : 0;
		const INT Clip = Gun->ClipAmt;
		Mode->ModeDoFire();
		EXPECT_EQ(Gun->ClipAmt, Clip - 1) << "single " << bSingle;
		EXPECT_EQ(Mode->FireLoopSoundStarted != 0, !bSingle) << "single " << bSingle;
		EXPECT_EQ(Heard("StartFiring"), bSingle ? 0 : 1);
		EXPECT_EQ(Heard("PlayFiring"), 1) << "a locally controlled holder's effects either way";
	}

	// Before the sound's end (and at it) nothing stops, whatever holds;
	// after it each stop condition stops.
	World.Info->TimeSeconds = 20.f;
	Mode->FireSoundEndTime = 21.f;
	// The sound ends at 21, so the rows at 20 and 21 stop nothing and those at 21.5 are decided by
	// the other fields. A firing mode stops for an empty clip or for being put down; a single-shot
	// mode stops once it no longer fires. An automatic mode that is not firing does not stop, even
	// with clip 0.
	struct FCase
	{
		FLOAT Now;
		bool bFiring;
		bool bSingle;
		INT Clip;
		bool bPutDown;
		bool bStops;
	} Cases[] = {{20.f, true, false, 0, true, false}, {21.f, false, true, 0, true, false}, {21.5f, true, false, 0, false, true},
		{21.5f, false, true, 3, false, true}, {21.5f, true, false, 3, true, true}, {21.5f, true, false, 3, false, false},
		{21.5f, false, false, 0, false, false}, {21.5f, true, true, 3, false, false}};
	for (const FCase& C : Cases)
	{
		ClearFireEventLog();
		World.Info->TimeSeconds = C.Now;
		Mode->WeaponFireFlags = C.bFiring ? AWeaponFire::bInBurst : 0;
		Mode->SmgFlags = (C.bSingle ? AFireSubMachineGun::bSingleShot : 0) | (C.bPutDown ? AFireSubMachineGun::bWeaponPutDown : 0);
		Gun->ClipAmt = C.Clip;
		Mode->CheckStopFiring();
		EXPECT_EQ(Heard("StopFiring"), C.bStops ? 1 : 0) << "at " << C.Now << " firing " << C.bFiring << " single " << C.bSingle << " clip " << C.Clip
														 << " put down " << C.bPutDown;
	}
}

TEST_F(WeaponClasses, AZoomedLocalPlayerLeavesTheZoomBeforeItsStrikeAndItsItemUse)
{
	// The holder is the screen's player, seen in first person.
	Holder = Pawn("ZoomedStriker", 2);
	UClass* PlayerClass = RecordingClass("RecordingPlayer", APlayerController::GetClassObject(), {"ChangeView", "PushDelayedAction"});
	// The player is possessed with a recording class so that its view change and delayed action
	// land in the same log as the weapon's events. That shared count is what makes the order
	// between different objects visible.
	Player = (APlayerController*)World.Possess(Holder, PlayerClass);
	Made.push_back(Player);
	UObject* Screen = UObject::CreatePackage(nullptr, "ZoomedStrikerScreen");
	// The viewport link compares by identity, so any object will do as the screen as long as the
	// player and the link name the same one.
	Player->Player = Screen;
	FFireEventViewport Viewport(Screen);

	auto [Gun, Strike] = Arm<AWeapUSM1_, AFireMelee>(
		AWeapUSM1_::GetClassObject(), RecordingClass("RecordingMelee", AgreeingClass("AgreeingMelee", AFireMelee::GetClassObject()), {"PlayFiring"}));
	auto* Throw = (AFireSecondaryItem*)World.Level->SpawnActor(
		RecordingClass("RecordingItemUse", AgreeingClass("AgreeingItemUse", AFireSecondaryItem::GetClassObject()), {"PlayFiring"}),
		FName("ZoomedThrow", FNAME_Add), Holder->Location, FRotator());
	ASSERT_NE(Throw, nullptr);
	Made.push_back(Throw);
	// This mode is spawned directly and not through Arm, so its weapon, its holder and its place
	// in the gun's third slot are set by hand.
	Throw->Weapon = Gun;
	Throw->Instigator = Holder;
	Gun->FireModes[2] = Throw;
	auto* Item = (AjexUsableItem*)World.Level->SpawnActor(
		RecordingClass("RecordingItem", AjexUsableItem::GetClassObject(), {"Prepare"}), FName("ZoomedGrenades", FNAME_Add), Holder->Location, FRotator());
	ASSERT_NE(Item, nullptr);
	Made.push_back(Item);
	Item->HeldModel = Make<AActor>("ZoomedGrenadeModel");
	Holder->SecondaryItem = Item;
	// Checked before the loop because the zoomed rows expect view events from a local first-person
	// holder; without that view their numbers would say nothing.
	ASSERT_TRUE(Holder->IsFirstPersonLocalView());

	for (bool bZoomed : {true, false})
	{
		Player->DefaultFOV = 85.f;
		// A current field of view of 40 against the default 85 is the zoomed case; with both at 85
		// the player is not zoomed.
		Player->CurrentFOV = bZoomed ? 40.f : 85.f;

		ClearFireEventLog();
		// Zeroed so that the first pass's strike cannot hold off the second one.
		Strike->NextShotTime = 0.f;
		Strike->ModeDoFire();
		// Zoomed, the order is ChangeView 1, PushDelayedAction 2, PlayFiring 3. Unzoomed, the
		// first two are not raised and PlayFiring is 1.
		EXPECT_EQ(At("PlayFiring"), bZoomed ? 3 : 1) << "zoomed " << bZoomed;
		EXPECT_EQ(At("ChangeView"), bZoomed ? 1 : 0);
		EXPECT_EQ(At("PushDelayedAction"), bZoomed ? 2 : 0);
		EXPECT_EQ(DelayedAction(), bZoomed ? 6 : 0) << "the strike waits for the view";

		ClearFireEventLog();
		Throw->ModeDoFire();
		// The item is prepared first in both passes. Zoomed, the view change, the delayed action
		// and the firing follow as 2, 3 and 4; unzoomed, the firing is 2.
		EXPECT_EQ(At("Prepare"), 1) << "zoomed " << bZoomed;
		EXPECT_EQ(At("ChangeView"), bZoomed ? 2 : 0);
		EXPECT_EQ(At("PushDelayedAction"), bZoomed ? 3 : 0);
		EXPECT_EQ(DelayedAction(), bZoomed ? 5 : 0) << "the throw waits for the view";
		EXPECT_EQ(At("PlayFiring"), bZoomed ? 4 : 2);
	}
	Player->Player = nullptr;
	Holder->SecondaryItem = nullptr;
}

TEST_F(WeaponClasses, TheScriptEventPlayFiringRunsTheModesFiringEffects)
{
	// The disc's inventory package declares the event native on each
	// fire-mode base, so a shot's raise reaches the mode's effects.
	for (UClass* Class : {AInstantFire::GetClassObject(), AFireMelee::GetClassObject(), AFireSecondaryItem::GetClassObject(), AFireDEMortar::GetClassObject()})
	{
		// The search looks for a function whose outer is the class itself, so an event merely
		// inherited from a parent would not be found here.
		UFunction* Event = FindObject<UFunction>(Class, "PlayFiring");
		ASSERT_TRUE(Event && (Event->FunctionFlags & FF_Native) && (Event->FunctionFlags & FF_Event)) << Class->GetName();
	}
	UClass* M1 = FindObject<UClass>(UObject::CreatePackage(nullptr, "jexInventory"), "WeapUSM1_");
	ASSERT_NE(M1, nullptr);
	auto [Gun, Shot] = Arm<AWeapUSM1_, AFireUSM1_>(M1, AFireUSM1_::GetClassObject());
	World.Info->TimeSeconds = 8.f;
	// Both flags are cleared first, so a flag set afterwards can only come from the event raised
	// next.
	Gun->JexWeaponFlags &= ~(AjexWeapon::bJustFired | AjexWeapon::bJustFiredHud);
	AWeaponFire::SendFireEvent(Shot, "PlayFiring", nullptr, 0);
	EXPECT_TRUE(Gun->JexWeaponFlags & AjexWeapon::bJustFiredHud);
	EXPECT_EQ(Gun->LastAmmoChangeTime, 8.f);

	auto* Strike = Make<AFireMelee>("EventStrike");
	Strike->Weapon = Gun;
	Strike->Instigator = Holder;
	AWeaponFire::SendFireEvent(Strike, "PlayFiring", nullptr, 0);
	// The strike shares the rifle's Gun, and its effects show on that weapon's client state.
	EXPECT_EQ(Gun->ClientState, AWeapon::WS_Striking);
}

TEST_F(WeaponClasses, TheSampleRiflesStrikeLandsOnASoldierWithinReachOnly)
{
	// A German armed as the mission's story rules arm German0: the sample's
	// M1, its strike the second mode.
	AActor* Game = World.Info->Game;
	ASSERT_NE(Game, nullptr);
	UFunction* Give = Game->FindScriptFunction(FName("GiveSampleRifle", FNAME_Add));
	ASSERT_NE(Give, nullptr);
	AjexPawn* German = Pawn("StrikingGerman", 2);
	// CallEvent takes the parameters as a raw block, so this struct must match the script
	// function's parameter layout: a single pawn pointer.
	struct
	{
		APawn* Holder;
	} Parms = {German};
	Game->CallEvent(Give, &Parms);
	AWeapon* Gun = Cast<AWeapon>(German->Weapon);
	ASSERT_NE(Gun, nullptr);
	// The rifle, its modes, its ammunition and its attachment came from the mission's script and
	// not from this test's helpers, so each is added to Made by hand.
	Made.push_back(Gun);
	auto* Strike = Cast<AFireMelee>(Gun->FireModes[1]);
	ASSERT_NE(Strike, nullptr);
	EXPECT_EQ(Strike->Instigator, German);
	for (AActor* Part : std::initializer_list<AActor*>{Gun->FireModes[0], Strike, Gun->Ammo[0], (AActor*)Gun->ThirdPersonActor})
		Made.push_back(Part);

	// One rifleman stands 60 units away along X, the other 160 along Y. Both have the same team
	// number, unlike the striker's, so only their places tell them apart.
	AjexPawn* Near = Pawn("StruckRifleman", German->Location + FVector(60.f, 0.f, 0.f), 1);
	AjexPawn* Far = Pawn("UnstruckRifleman", German->Location + FVector(0.f, 160.f, 0.f), 1);
	const INT Health = German->Health;
	World.Info->TimeSeconds = 50.f;
	Strike->ModeDoFire();
	EXPECT_EQ(Near->Health, 100 - 40) << "struck once";
	EXPECT_EQ(Far->Health, 100) << "beyond the strike's reach";
	EXPECT_EQ(German->Health, Health) << "never the holder";
	EXPECT_EQ(Strike->LastStrikeTime, 50.f);
	// The strike at 50 moves the next shot of the other fire mode to 50.8, a wait of 0.8 seconds.
	EXPECT_EQ(Gun->FireModes[0]->NextShotTime, 50.8f) << "the rifle waits for the strike";
	EXPECT_EQ(Gun->ClipAmt, Gun->ClipSize) << "no ammunition";
}

TEST_F(WeaponClasses, ASubMachineGunsStopEndsItsSequencesSoundSoTheNextBurstIsHeard)
{
	const auto* Defaults = (const AFireSubMachineGun*)AFireSubMachineGun::GetClassObject()->GetDefaultObject();
	EXPECT_EQ(Defaults->DamageRange.Max, 10.f) << "the disc's tuning";
	EXPECT_GT(Defaults->ShotInterval, 0.f);

	UClass* M1 = AgreeingAISoldier("BurstSoldier");
	ASSERT_NE(M1, nullptr);
	// This mode is built on the agreeing class without recording, so that the StopFiring raised
	// below runs the script's own body, which a recording class would replace.
	auto [Gun, Mode] = Arm<AWeapUSM1_, AFireSubMachineGun>(M1, AgreeingClass("AgreeingSmg", AFireSubMachineGun::GetClassObject()));
	Mode->FireSound = (USound*)UObject::ConstructObject(USound::GetClassObject(), UObject::GetTransientPackage(), FName("SmgSequenceProbe", FNAME_Add));
	Mode->FireLoopSoundStarted = 0;
	Mode->ModeDoFire();
	const INT First = Mode->FireLoopSoundStarted;
	EXPECT_NE(First, 0);
	Mode->ModeDoFire();
	EXPECT_EQ(Mode->FireLoopSoundStarted, First) << "one sound a sequence";
	// The event is raised directly, so neither the sound's end time nor the stop conditions of
	// CheckStopFiring play a part.
	AWeaponFire::SendFireEvent(Mode, "StopFiring", nullptr, 0);
	EXPECT_EQ(Mode->FireLoopSoundStarted, 0) << "the script ends the sequence";
	Mode->ModeDoFire();
	EXPECT_NE(Mode->FireLoopSoundStarted, 0);
	// Being nonzero is not enough: the value must also differ from the first sequence's.
	EXPECT_NE(Mode->FireLoopSoundStarted, First) << "the next sequence's own sound";
}

namespace
{
	// The offline build's own fire modes, in its running sample mission.
	struct OfflineFireModeEvents : public WeaponClasses
	{
		// Runs once before the first test of this fixture, which forms a suite of its own, and
		// starts the shared world on the offline build.
		static void SetUpTestSuite() { ASSERT_TRUE(World.Start(BUILD_Offline)); }
	};
}

TEST_F(OfflineFireModeEvents, TheScopedFG42FiresOnceAPullWhenSemiAutomaticAndSpacesItsShotsByTheRateFactor)
{
	UClass* ModeClass =
		RecordingClass("RecordingFG42Sniper", AgreeingClass("AgreeingFG42Sniper", AFireDEFG42Sniper::GetClassObject()), {"PlayFiring", "StartFiring", "StopFiring"});
	UClass* M1 = AgreeingAISoldier("FG42SniperSoldier");
	ASSERT_NE(M1, nullptr);
	auto [Gun, Mode] = Arm<AWeapUSM1_, AFireDEFG42Sniper>(M1, ModeClass);
	// A factor other than 1 makes the scaling visible: the next shot is expected at 30 plus twice
	// ShotSpacing. The script's interval of 5 would give 35, or 40 with the factor.
	Gun->FireRateAtten = 2.f;
	// The script's intervals play no part, nor does the AI's jitter here.
	Mode->ShotInterval = Mode->IrregularShotInterval = 5.f;
	Mode->ShotIntervalJitter = 0.f;
	for (bool bSemi : {false, true})
	{
		SCOPED_TRACE(bSemi ? "semi-automatic" : "automatic");
		ClearFireEventLog();
		Mode->FG42SniperFlags = bSemi ? AFireDEFG42Sniper::bSemiAuto : 0;
		World.Info->TimeSeconds = 30.f;
		Mode->NextShotTime = 30.f;
		const INT Clip = Gun->ClipAmt;
		Mode->ModeDoFire();
		EXPECT_EQ(Mode->LastShotTime, 30.f);
		EXPECT_EQ(Gun->ClipAmt, Clip - 1) << "an AI's rounds are taken too";
		EXPECT_FLOAT_EQ(Mode->NextShotTime, 30.f + AFireDEFG42Sniper::ShotSpacing * 2.f);
		EXPECT_EQ(Mode->ShotInterval, 5.f) << "put back";
		EXPECT_EQ(Heard("StartFiring"), bSemi ? 0 : 1);
		EXPECT_EQ(Heard("PlayFiring"), 1);
	}

	// The stop test: a semi-automatic mode that no longer fires stops; a
	// firing one stops only for a reload.
	const struct
	{
		// The second and last rows separate the two rules: an automatic mode that is not firing
		// does not stop with 3 rounds left, while a firing one with an empty clip does.
		bool bSemi, bFiring;
		INT Clip;
		bool bStops;
	} Cases[] = {{true, false, 3, true}, {false, false, 3, false}, {true, true, 3, false}, {false, true, 3, false}, {false, true, 0, true}};
	for (const auto& Case : Cases)
	{
		ClearFireEventLog();
		Mode->FG42SniperFlags = Case.bSemi ? AFireDEFG42Sniper::bSemiAuto : 0;
		Mode->WeaponFireFlags = Case.bFiring ? AWeaponFire::bInBurst : 0;
		Gun->ClipAmt = Case.Clip;
		Mode->CheckStopFiring();
		EXPECT_EQ(Heard("StopFiring"), Case.bStops ? 1 : 0) << "semi " << Case.bSemi << " firing " << Case.bFiring << " clip " << Case.Clip;
	}

	// With no weapon the shot still stamps its time.
	Mode->Weapon = nullptr;
	// A time other than the 30 of the shots above, so the stamp checked here must be a new one.
	World.Info->TimeSeconds = 33.f;
	Mode->ModeDoFire();
	EXPECT_EQ(Mode->LastShotTime, 33.f);
	Mode->Weapon = Gun;
}
