// A weapon fire mode's shot, step by step, through a stand-in weapon that
// records what the mode asks of it, and the attachment's view location
// run from script.
#include "core/script/NativeOperands.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/WeaponLink.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/mesh/MeshLink.h"
#include "engine/render/SceneViewLink.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <cmath>

namespace
{
	constexpr INT NATIVE_GetFOVLocation = 3290;
	constexpr INT NATIVE_RecordInt = 3291;
	constexpr INT NATIVE_DropFromMode = 3292;

	// The event that takes the weapon (or the shooter) from the mode
	// under test, as a script may: its class and name.
	struct FDrop
	{
		// Filled in after Arm has spawned the mode; while it is null the drop native does nothing.
		AWeaponFire* Mode = nullptr;
		// Read by EventClass while it assembles the bodies, so both must be set before Arm, and
		// after SetUp, which resets them.
		std::string Class, Event;
		bool Shooter = false;
	} Drop;

	// Clears just one of the mode's two pointers, the shooter or the weapon, while ModeDoFire is
	// still on the stack. The mode has to look at both again after each event it calls.
	DWORD execDropFromMode(UObject*, FFrame& Stack, void*)
	{
		Stack.SkipEndOfParms();
		if (Drop.Mode && Drop.Shooter)
			Drop.Mode->Instigator = nullptr;
		else if (Drop.Mode)
			Drop.Mode->Weapon = nullptr;
		return NR_NoValue;
	}

	void Note(const std::string& Text)
	{
		ControllerWorld::Heard.push_back(Text);
	}

	// Adds an int argument to the last event heard.
	DWORD execRecordInt(UObject*, FFrame& Stack, void*)
	{
		// The operand comes before the end marker in the bytecode, so it has to be read first.
		const INT Value = Stack.ReadIntParm();
		Stack.SkipEndOfParms();
		// Extends the line that the event's name has just opened: "Gun ConsumeAmmo" becomes "Gun
		// ConsumeAmmo 1" and then "Gun ConsumeAmmo 1 3". The check is needed because back() on an
		// empty vector is undefined.
		if (!ControllerWorld::Heard.empty())
			ControllerWorld::Heard.back() += " " + std::to_string(Value);
		return NR_NoValue;
	}

	// The weapon as the fire mode reaches it; every change it is told of
	// is heard in order with the script events.
	struct FStandInWeapon : FWeaponLink
	{
		// The mode reads and writes these through the link, so a test can both set them and see
		// which ones a shot cleared.
		DWORD Flags = 0;
		bool Ammo = true;
		bool Reload = false;
		bool MayReload = false;
		BYTE State = 0;
		BYTE Slot = 0;
		FLOAT RateFactor = 1.f;
		AActor* FirstMode = nullptr;
		AActor* SecondMode = nullptr;
		bool Swap = false;

		DWORD GetFireFlags(AActor*) override { return Flags; }
		void SetFireFlags(AActor*, DWORD F) override { Flags = F; }
		bool HasAmmo(AActor*) override { return Ammo; }
		bool NeedsToReload(AActor*) override { return Reload; }
		bool CanReloadNow(AActor*) override { return MayReload; }
		void StopFire(AActor*, INT Mode) override { Note("StopFire " + std::to_string(Mode)); }
		BYTE GetWeaponState(AActor*) override { return State; }
		BYTE GetFireSoundSlot(AActor*) override { return Slot; }
		// Stores the slot before noting it, so the next shot reads the new value and alternation
		// can be followed over several shots.
		void SetFireSoundSlot(AActor*, BYTE S) override
		{
			Slot = S;
			Note("Slot " + std::to_string(S));
		}
		FLOAT GetFireRateFactor(AActor*) override { return RateFactor; }
		INT GetClipAmount(AActor*) override { return 30; }
		// Depends on the mode so that the index asked for shows: mode 1 gives 101, the last number
		// in "ClientSetClipAmt 30 1 101".
		INT GetAmmoAmount(AActor*, INT Mode) override { return 100 + Mode; }
		// Indexes other than 0 and 1 give null. Arm fills in only the first mode, so a tick finds
		// one mode to run.
		AActor* GetFireMode(AActor*, INT Mode) override { return Mode == 0 ? FirstMode : Mode == 1 ? SecondMode
																								   : nullptr; }
		void ServerStartFire(AActor*, INT Mode) override { Note("ServerStartFire " + std::to_string(Mode)); }
		bool SwapsFireModes(AActor*) override { return Swap; }
		void SetRefusal(AActor*, INT Value) override { Note("Refusal " + std::to_string(Value)); }
	};

	struct FStartMode : FGameEngineLink
	{
		// The default is a start in which computer shooters use up ammunition too; only the menu
		// map test changes it.
		INT Mode = StartStoryMission;
		INT GetStartMode() override { return Mode; }
	};

	// Only the object given is a local viewport.
	struct FOneViewport : FClientLink
	{
		UObject* Viewport = nullptr;
		// Without the null check, a null player would equal an unset Viewport and count as local.
		bool IsViewport(UObject* Player) override { return Player && Player == Viewport; }
	};

	struct FRecordingAnims : FMeshLink
	{
		bool HasBurst = false;
		// Answers only for "Burst", so the fallback to the shot animation can be tested by turning
		// HasBurst off.
		bool HasAnim(UObject*, FName Sequence) override { return HasBurst && Sequence == FName("Burst", FNAME_Add); }
		void PlayAnim(UObject*, INT Channel, FName Sequence, FLOAT Rate, FLOAT Tween, bool bLoop, INT) override
		{
			char Text[120];
			// %g prints six significant digits, so 0.1f reads as 0.1 and the expected text needs
			// no float noise. The last argument is not recorded.
			snprintf(Text, sizeof(Text), "Anim %s channel %d rate %g tween %g loop %d", Sequence.ToText(), Channel, Rate, Tween, bLoop ? 1 : 0);
			Note(Text);
		}
	};

	// A shooter whose local control the test sets and whose broadcast
	// sounds are heard.
	class AListenedPawn : public APawn
	{
		DECLARE_CLASS(AListenedPawn, APawn, UObject)
	public:
		bool Local = true;
		AListenedPawn() {}
		UBOOL IsLocallyControlled() override { return Local; }
		// Writes down the arguments as they arrive, the three words unread, so a change in what
		// the mode sends shows up as a text difference. A null sound prints as "none".
		INT BroadcastSound(USound* Sound, BYTE Slot, DWORD WordA, DWORD WordB, DWORD WordC, FLOAT Volume, FLOAT Radius, FLOAT Pitch) override
		{
			char Text[160];
			snprintf(Text, sizeof(Text), "Sound %s slot %d words %u %u %u volume %g radius %g pitch %g",
				Sound ? ((UObject*)Sound)->GetName() : "none", Slot, WordA, WordB, WordC, Volume, Radius, Pitch);
			Note(Text);
			return 0;
		}
	};

	// One event for EventClass to generate. Arm fills these by position, so the order of the
	// fields matters: {"PutDown", 0, true, true, false} has no ints, an out bool answered true,
	// and no object.
	struct FEventSpec
	{
		const TCHAR* Name;
		INT IntParms;
		// An out bool, and whether the script answers true to it; or an
		// object parameter.
		bool OutBool;
		// Counts only together with OutBool. When false, the body contains no assignment, so the
		// out value stays as the caller passed it.
		bool Answer;
		// Declared so that the function takes the argument its caller passes; the body neither
		// reads nor records it.
		bool ObjectParm;
	};
}

IMPLEMENT_CLASS(AListenedPawn, "EngineTest", "ListenedPawn", 0)

struct WeaponFireWorld : public ControllerWorld
{
	FStandInWeapon StandIn;
	FStartMode Start;
	FOneViewport Viewports;
	FRecordingAnims Anims;
	AWeaponFire* Mode = nullptr;
	AWeapon* Gun = nullptr;
	APawn* Shooter = nullptr;
	AController* Mind = nullptr;

	void SetUp() override
	{
		ControllerWorld::SetUp();
		// The engine's routine is looked up by name and registered under a test number, because
		// the assembled bytecode calls natives by number. The assertion stops SetUp before a null
		// row is read.
		FNativeRow* Row = FindEngineNative("intAInventoryAttachmentexecGetFOVLocation");
		ASSERT_NE(Row, nullptr);
		RegisterNative(NATIVE_GetFOVLocation, Row->Routine);
		RegisterNative(NATIVE_RecordInt, &execRecordInt);
		RegisterNative(NATIVE_DropFromMode, &execDropFromMode);
		// Drop is shared by the whole file, so a class and event left from an earlier case would
		// otherwise be built into the next one's scripts.
		Drop = FDrop();
		SetWeaponLink(&StandIn);
		SetGameEngineLink(&Start);
		SetClientLink(&Viewports);
		SetMeshLink(&Anims);
	}
	void TearDown() override
	{
		// The links point at members of this fixture, so they are taken back before it goes;
		// otherwise they would be left pointing at destroyed objects.
		SetWeaponLink(nullptr);
		SetGameEngineLink(nullptr);
		SetClientLink(nullptr);
		SetMeshLink(nullptr);
		ControllerWorld::TearDown();
	}

	// Makes a script class whose listed events report themselves. Each body records the event's
	// name, then each int argument, then drops the weapon or shooter if this is the chosen event,
	// and last answers the out bool. An event with three ints is thus heard as one line, such as
	// "Gun ClientSetClipAmt 30 1 101".
	UClass* EventClass(const TCHAR* Name, UClass* Super, const std::vector<FEventSpec>& Events)
	{
		UClass* Class = MakeScriptClass(Map, Name, Super);
		for (const FEventSpec& E : Events)
		{
			UFunction* F = MakeFunction(Class, E.Name, FF_Event);
			std::vector<UProperty*> Ints;
			// Parameters are declared as ints, then the out bool, then the object. This order must
			// match the order in which the engine passes them.
			for (INT i = 0; i < E.IntParms; i++)
				Ints.push_back(AddParm<UIntProperty>(F, ("Parm" + std::to_string(i)).c_str()));
			UProperty* Out = E.OutBool ? AddParm<UBoolProperty>(F, "bOut", PF_OutParm) : nullptr;
			if (E.ObjectParm)
				AddParm<UObjectProperty>(F, "Other");
			// Linked once the last parameter is in place and before the body is assembled, since
			// the body refers to the parameters.
			LinkFunction(F);
			FScriptAssembler Code;
			// The name has to go first: execRecordInt adds to the last line heard, so an int
			// recorded earlier would land on the previous event.
			Code.Native(NATIVE_RecordEvent).NameConst(E.Name).EndParms();
			for (UProperty* P : Ints)
				Code.Native(NATIVE_RecordInt).Local(P).EndParms();
			// Placed after the recording, so the event that takes the weapon or shooter is still
			// heard itself.
			if (Drop.Class == Name && Drop.Event == E.Name)
				Code.Native(NATIVE_DropFromMode).EndParms();
			if (Out && E.Answer)
				Code.Token(Tok::LetBool).BoolLocal(Out).Token(Tok::True);
			Code.ReturnNothing();
			Code.Byte(0x53);
			Code.InstallInto(F);
		}
		FinishScriptClass(Class);
		return Class;
	}

	// A pawn driven by a controller of class Super (a player controller
	// when Player) that allows or refuses fire, holding a weapon whose
	// mode fires.
	void Arm(bool Player, bool ControllerAllows = true, bool ModeAllows = true)
	{
		// The name passed here is also what Drop.Class is compared with, so a drop at
		// "FiringPlayer" takes effect only with Arm(true).
		UClass* MindClass = EventClass(Player ? "FiringPlayer" : "FiringMind",
			Player ? APlayerController::GetClassObject() : AAIController::GetClassObject(),
			{{"AllowFire", 0, true, ControllerAllows, false}});
		UClass* ModeClass = EventClass("RecordingFire", AWeaponFire::GetClassObject(),
			{{"AllowFire", 0, true, ModeAllows, false}, {"PlayDryFire", 0, false, false, false},
				{"PlayReloading", 0, false, false, false}, {"DoFireEffect", 0, false, false, false},
				{"ClientDoFireEffect", 0, false, false, false}, {"ShakeView", 0, false, false, false},
				{"PlayFiring", 0, false, false, false}, {"HandleBulletShellSound", 0, false, false, true},
				{"ModeHoldFire", 0, false, false, false}});
		// PutDown answers true, so a weapon switch is accepted whenever the shot asks for one.
		UClass* GunClass = EventClass("RecordingGun", AWeapon::GetClassObject(),
			{{"ClientStopFire", 1, false, false, false}, {"ConsumeAmmo", 2, false, false, false},
				{"ClientSetClipAmt", 3, false, false, false}, {"IncrementFlashCount", 1, false, false, false},
				{"PutDown", 0, true, true, false}, {"ServerStartFire", 0, false, false, false}});
		// The actor names given here begin the expected lines, as in "Mind AllowFire" and "Gun
		// ConsumeAmmo 1 3".
		Mind = (AController*)SpawnOf(MindClass, "Mind");
		Shooter = Spawn<APawn>("Shooter");
		Gun = (AWeapon*)SpawnOf(GunClass, "Gun");
		Mode = (AWeaponFire*)SpawnOf(ModeClass, "Mode");
		ASSERT_TRUE(Mind && Shooter && Gun && Mode);
		Mind->Possess(Shooter);
		Gun->Instigator = Shooter;
		Mode->Instigator = Shooter;
		Mode->Owner = Gun;
		Mode->Weapon = Gun;
		// Index 1, flash count mode 2 and three rounds a shot all differ, so a mixed-up argument
		// shows: ConsumeAmmo must hear "1 3" and IncrementFlashCount "2".
		Mode->ModeIndex = 1;
		Mode->FlashCountMode = 2;
		Mode->AmmoPerShot = 3;
		// The base of the times expected later: a shot due at 10 puts the next one at 10.2.
		Mode->ShotInterval = 0.2f;
		// The weapon hands this mode out as number 0 although its own ModeIndex is 1. Start and
		// stop requests are therefore heard with 0, ammunition events with 1.
		StandIn.FirstMode = Mode;
		// Comes last, so that whatever spawning and possession caused to be heard stays out of a
		// test's list.
		Heard.clear();
	}
};

TEST_F(WeaponFireWorld, ShotRunsItsStepsInOrder)
{
	Arm(true);
	AActor* Other = Spawn<AWeapon>("Other");
	// The shooter's weapon is no longer the mode's gun, and that is what makes the shot end with
	// "Gun PutDown". Tests that leave this unset hear IncrementFlashCount last.
	Shooter->Weapon = Other;
	StandIn.Flags = FWeaponLink::WF_AlternateSoundSlots;
	// Held for 3 against a limit of 1, so the reset to 0 checked below cannot be a starting value.
	Mode->TriggerHoldLimit = 1.f;
	Mode->TriggerHeldTime = 3.f;
	Mode->WeaponFireFlags = AWeaponFire::bInBurst;
	Mode->ModeDoFire();
	const std::vector<std::string> Expected = {"Mind AllowFire", "Mode AllowFire", "Gun ConsumeAmmo 1 3", "Gun ClientSetClipAmt 30 1 101",
		"Mode DoFireEffect", "Mode ShakeView", "Mode PlayFiring", "Mode HandleBulletShellSound", "Slot 7", "Gun IncrementFlashCount 2",
		"Gun PutDown"};
	// Comparing whole lists checks the order and also that no further event ran.
	EXPECT_EQ(Heard, Expected);
	EXPECT_EQ(Mode->AmmoThisShot, 3);
	EXPECT_EQ(Mode->TriggerHeldTime, 0.f);
	// The weapon switch was accepted: the burst ends; the shot is done.
	EXPECT_EQ(Mode->WeaponFireFlags, AWeaponFire::bShotDone);
}

TEST_F(WeaponFireWorld, RefusedShotStopsTheWeapon)
{
	// When the controller refuses, the mode's own AllowFire is not asked. StopFire follows each
	// refusal, but "Refusal -1" is heard only when the reset flag is set.
	struct Case
	{
		bool ControllerAllows, ModeAllows, Reset;
		std::vector<std::string> Heard;
	} Cases[] = {
		{false, true, true, {"Mind AllowFire", "Refusal -1", "StopFire 0"}},
		{true, false, true, {"Mind AllowFire", "Mode AllowFire", "Refusal -1", "StopFire 0"}},
		{false, true, false, {"Mind AllowFire", "StopFire 0"}},
	};
	for (const Case& C : Cases)
	{
		// The framework has already run SetUp once, so each case starts by undoing the previous
		// one; the framework's own TearDown closes the last case.
		TearDown();
		SetUp();
		Arm(false, C.ControllerAllows, C.ModeAllows);
		StandIn.Flags = FWeaponLink::WF_WeaponFiring | (C.Reset ? FWeaponLink::WF_ResetOnRefusal : 0);
		Mode->WeaponFireFlags = AWeaponFire::bInBurst;
		Mode->NextShotTime = 4.f;
		Mode->ModeDoFire();
		EXPECT_EQ(Heard, C.Heard);
		// A refusal with the reset flag ends both the firing flag and the burst. Without it both
		// survive, although the weapon is still told to stop.
		EXPECT_EQ((StandIn.Flags & FWeaponLink::WF_WeaponFiring) != 0, !C.Reset);
		EXPECT_EQ(Mode->WeaponFireFlags, C.Reset ? 0u : AWeaponFire::bInBurst);
		// A refused shot must not push back the time of the next one.
		EXPECT_EQ(Mode->NextShotTime, 4.f);
	}
}

TEST_F(WeaponFireWorld, AmmunitionAndReloadDecideTheShot)
{
	// Last is the final event heard, which tells how far the shot got. The two state 5 rows differ
	// only in the sound slot flag: with it the client is stopped, without it the shot goes off
	// although a reload was due. A pending fire or the ignore flag skips the reload check as well.
	struct Case
	{
		const char* What;
		bool Ammo, Reload, MayReload;
		BYTE State;
		DWORD Flags;
		INT StopOnDryFire;
		const char* Last;
	} Cases[] = {
		{"no ammunition", false, false, false, 0, 0, 0, "Mode AllowFire"},
		{"dry fire", true, true, false, 0, 0, 0, "Mode PlayDryFire"},
		{"reload", true, true, true, 0, 0, 0, "Mode PlayReloading"},
		{"refused reload stops the client", true, true, true, 5, FWeaponLink::WF_AlternateSoundSlots, 1, "Gun ClientStopFire 0"},
		{"refused reload fires", true, true, true, 5, 0, 1, "Gun IncrementFlashCount 2"},
		{"pending fire ignores the reload", true, true, false, 0, FWeaponLink::WF_FirePending, 0, "Gun IncrementFlashCount 2"},
		{"weapon ignores the reload", true, true, false, 0, FWeaponLink::WF_IgnoreReload, 0, "Gun IncrementFlashCount 2"},
	};
	for (const Case& C : Cases)
	{
		TearDown();
		SetUp();
		Arm(false);
		StandIn.Ammo = C.Ammo;
		StandIn.Reload = C.Reload;
		StandIn.MayReload = C.MayReload;
		StandIn.State = C.State;
		StandIn.Flags = C.Flags;
		Mode->StopOnDryFire = C.StopOnDryFire;
		Mode->NextShotTime = 4.f;
		Mode->ModeDoFire();
		ASSERT_FALSE(Heard.empty()) << C.What;
		EXPECT_EQ(Heard.back(), C.Last) << C.What;
		// IncrementFlashCount is the last event of a completed shot here, because the shooter has
		// no other weapon to switch to.
		const bool Fired = Heard.back() == "Gun IncrementFlashCount 2";
		// The next shot time and bShotDone change together, and only for a shot that went off.
		EXPECT_EQ(Mode->NextShotTime != 4.f, Fired) << C.What;
		EXPECT_EQ((Mode->WeaponFireFlags & AWeaponFire::bShotDone) != 0, Fired) << C.What;
	}
}

TEST_F(WeaponFireWorld, ShotEndsWhereAnEventTakesItsWeaponOrShooter)
{
	const std::vector<std::string> Full = {"Mind AllowFire", "Mode AllowFire", "Gun ConsumeAmmo 1 3", "Gun ClientSetClipAmt 30 1 101",
		"Mode DoFireEffect", "Mode ShakeView", "Mode PlayFiring", "Mode HandleBulletShellSound", "Gun IncrementFlashCount 2"};
	// Heard counts the steps of Full that still run, the dropping event included. With the weapon
	// taken at ConsumeAmmo the count is 3, so ClientSetClipAmt is not reached.
	struct Case
	{
		const TCHAR* Class;
		const TCHAR* Event;
		bool Shooter;
		size_t Heard;
	} Cases[] = {
		{"FiringPlayer", "AllowFire", false, 1},
		{"FiringPlayer", "AllowFire", true, 1},
		{"RecordingFire", "AllowFire", false, 2},
		{"RecordingFire", "AllowFire", true, 2},
		{"RecordingGun", "ConsumeAmmo", false, 3},
		{"RecordingFire", "DoFireEffect", true, 5},
		{"RecordingFire", "HandleBulletShellSound", true, 8},
		{"RecordingGun", "IncrementFlashCount", true, 9},
	};
	for (const Case& C : Cases)
	{
		TearDown();
		SetUp();
		Drop.Class = C.Class;
		Drop.Event = C.Event;
		Drop.Shooter = C.Shooter;
		Arm(true);
		// Possible only now that Arm has made the mode; the dropping bytecode is already built in
		// and starts to work from here.
		Drop.Mode = Mode;
		Mode->NextShotTime = 4.f;
		Mode->ModeDoFire();
		const std::vector<std::string> Expected(Full.begin(), Full.begin() + C.Heard);
		EXPECT_EQ(Heard, Expected) << C.Class << " " << C.Event << " " << C.Shooter;
		// Even the last row, which hears all nine events, leaves the time at 4 and bShotDone
		// unset: both are written only after the flash count event returns with weapon and shooter
		// still there.
		EXPECT_EQ(Mode->NextShotTime, 4.f) << C.Event;
		EXPECT_EQ(Mode->WeaponFireFlags & AWeaponFire::bShotDone, 0u) << C.Event;
	}
}

TEST_F(WeaponFireWorld, ComputerShooterInTheMenuMapTakesNoAmmunition)
{
	// Only a computer shooter in the menu map is spared. A player there, or a computer shooter in
	// a story or network game, uses ammunition as usual.
	struct Case
	{
		bool Player;
		INT StartMode;
		bool Consumes;
	} Cases[] = {{false, FGameEngineLink::StartMenuMap, false}, {true, FGameEngineLink::StartMenuMap, true},
		{false, FGameEngineLink::StartStoryMission, true}, {false, FGameEngineLink::StartNetworkGame, true}};
	for (const Case& C : Cases)
	{
		TearDown();
		SetUp();
		Start.Mode = C.StartMode;
		Arm(C.Player);
		Mode->ModeDoFire();
		const bool Consumed = std::find(Heard.begin(), Heard.end(), "Gun ConsumeAmmo 1 3") != Heard.end();
		EXPECT_EQ(Consumed, C.Consumes) << C.StartMode << " " << C.Player;
		// The shot itself still takes place when its ammunition is free.
		EXPECT_NE(std::find(Heard.begin(), Heard.end(), "Mode DoFireEffect"), Heard.end());
	}
}

TEST_F(WeaponFireWorld, ClientShotRunsTheClientEffect)
{
	Arm(false);
	// One step below authority makes this a client's gun. No ammunition events are expected, and
	// ClientDoFireEffect runs in place of DoFireEffect.
	Gun->Role = AActor::ROLE_Authority - 1;
	StandIn.Flags = FWeaponLink::WF_FirePending;
	Mode->ModeDoFire();
	const std::vector<std::string> Expected = {"Mind AllowFire", "Mode AllowFire", "Mode ClientDoFireEffect", "Mode ShakeView", "Mode PlayFiring",
		"Mode HandleBulletShellSound", "Gun IncrementFlashCount 2"};
	EXPECT_EQ(Heard, Expected);
	// The shot used up the pending fire it started with.
	EXPECT_EQ(StandIn.Flags, 0u);
}

TEST_F(WeaponFireWorld, SoundSlotsAlternateFromTheFirstShot)
{
	Arm(false);
	StandIn.Flags = FWeaponLink::WF_AlternateSoundSlots;
	// Slot 3 is outside the alternating pair, so the first shot has to go to 7; after that it
	// switches between 8 and 7.
	StandIn.Slot = 3;
	std::vector<INT> Slots;
	for (INT i = 0; i < 3; i++)
	{
		Mode->ModeDoFire();
		Slots.push_back(StandIn.Slot);
	}
	EXPECT_EQ(Slots, (std::vector<INT>{7, 8, 7}));
	// Without the flag the slot stays.
	StandIn.Flags = 0;
	Mode->ModeDoFire();
	EXPECT_EQ(StandIn.Slot, 7);
}

TEST_F(WeaponFireWorld, NextShotTime)
{
	// With an interval of 0.2 the rows work out as 10 + 0.5 + 0.2 = 10.7 in a restarting burst, 20
	// + 0.2 = 20.2 when restarting from now, and 10 + 0.2 = 10.2 on time. A late shot would give
	// 1.2, which is raised to the current 50. A rate factor of 2 gives 10 + 0.4, and the irregular
	// interval is scaled too: 10 + 0.5 * 2 = 11.
	struct Case
	{
		const char* What;
		DWORD Flags;
		FLOAT HoldLimit, Next, Now, Factor;
		bool Irregular;
		FLOAT Expected;
	} Cases[] = {
		{"in a restarting burst the hold limit counts too", AWeaponFire::bRestartTimerOnFire | AWeaponFire::bInBurst, 0.5f, 10.f, 3.f, 1.f,
			false, 10.7f},
		{"restarting counts from now", AWeaponFire::bRestartTimerOnFire, 0.5f, 10.f, 20.f, 1.f, false, 20.2f},
		{"on time", 0, 0.f, 10.f, 5.f, 1.f, false, 10.2f},
		{"late shots are not banked", 0, 0.f, 1.f, 50.f, 1.f, false, 50.f},
		{"the weapon's rate factor", 0, 0.f, 10.f, 0.f, 2.f, false, 10.4f},
		{"irregular shooters use their own interval", 0, 0.f, 10.f, 0.f, 2.f, true, 11.f},
	};
	for (const Case& C : Cases)
	{
		TearDown();
		SetUp();
		Arm(false);
		Mode->WeaponFireFlags = C.Flags;
		Mode->TriggerHoldLimit = C.HoldLimit;
		Mode->NextShotTime = C.Next;
		Mode->IrregularShotInterval = 0.5f;
		Info->TimeSeconds = C.Now;
		StandIn.RateFactor = C.Factor;
		// The flag sits on the controller, not on the pawn or the mode, so it can be set only
		// after Arm.
		if (C.Irregular)
			Mind->ActorFlags5 |= AActor::bIrregularFire;
		Mode->ModeDoFire();
		EXPECT_NEAR(Mode->NextShotTime, C.Expected, 1e-5f) << C.What;
	}
}

TEST_F(WeaponFireWorld, IrregularJitterStaysWithinItsWidth)
{
	Arm(false);
	// No width must give exactly 0, so that regular shot times stay exact.
	Mode->ShotIntervalJitter = 0.f;
	for (INT i = 0; i < 50; i++)
		EXPECT_EQ(Mode->RandomFireRateJitter(), 0.f);
	Mode->ShotIntervalJitter = 0.1f;
	bool Varies = false;
	const FLOAT First = Mode->RandomFireRateJitter();
	for (INT i = 0; i < 200; i++)
	{
		const FLOAT J = Mode->RandomFireRateJitter();
		// The range is open below and closed above: -0.1 itself must not come up, 0.1 may.
		EXPECT_GT(J, -0.1f);
		EXPECT_LE(J, 0.1f);
		// A constant would pass the range checks, so at least one draw has to differ from the
		// first.
		Varies |= J != First;
	}
	EXPECT_TRUE(Varies);
}

TEST_F(WeaponFireWorld, PlayFiringAnimatesOnlyAFirstPersonView)
{
	// BurstShots counts the shots already fired. At 0 the shot animation plays; from 1 on the
	// burst animation plays if the mesh has it, otherwise the shot animation again. A computer
	// shooter gets no view shake and no animation.
	struct Case
	{
		const char* What;
		bool Player;
		INT BurstShots;
		bool HasBurst;
		std::vector<std::string> Heard;
	} Cases[] = {
		{"first shot", true, 0, true, {"Mode ShakeView", "Anim Shot channel 0 rate 1.5 tween 0.1 loop 0"}},
		{"burst shot", true, 1, true, {"Mode ShakeView", "Anim Burst channel 0 rate 2 tween 0 loop 0"}},
		{"burst without its animation", true, 2, false, {"Mode ShakeView", "Anim Shot channel 0 rate 1.5 tween 0.1 loop 0"}},
		{"computer shooter", false, 0, true, {}},
	};
	for (const Case& C : Cases)
	{
		TearDown();
		SetUp();
		Arm(C.Player);
		if (C.Player)
		{
			((APlayerController*)Mind)->Player = Map;
			// The map stands in for the viewport. The controller's Player and the link must hold
			// the same object, or the view would not count as local.
			Viewports.Viewport = Map;
		}
		Anims.HasBurst = C.HasBurst;
		Gun->Mesh = (UMesh*)(UObject*)Map;
		Mode->ShotAnim = FName("Shot", FNAME_Add);
		Mode->BurstAnim = FName("Burst", FNAME_Add);
		Mode->ShotAnimRate = 1.5f;
		Mode->ShotAnimTween = 0.1f;
		Mode->BurstAnimRate = 2.f;
		Mode->BurstShots = C.BurstShots;
		Mode->PlayFiring();
		EXPECT_EQ(Heard, C.Heard) << C.What;
		// The count goes up in each case, including the one that plays nothing.
		EXPECT_EQ(Mode->BurstShots, C.BurstShots + 1) << C.What;
	}
}

TEST_F(WeaponFireWorld, AHeldWeaponsModeShootsAtItsTimeOrCollectsHoldTime)
{
	// Short names for the part each flag plays in the table: bInBurst acts as the held trigger,
	// and bFireDone marks a press that has already had its shot.
	const DWORD Held = AWeaponFire::bInBurst, Timed = AWeaponFire::bRestartTimerOnFire, OncePerPress = AWeaponFire::bFireOnRelease,
				Done = AWeaponFire::bFireDone;
	// The clock stands at 10, so a Next of 5 is due and 20 is not. The tick lasts 0.1 and the hold
	// limit is 0.5: a timed mode held for 0.2 goes to 0.3 and waits, while one held for 0.6 is
	// past the limit, shoots and starts again from 0. A plain held mode that is not yet due
	// collects nothing.
	struct Case
	{
		const char* What;
		DWORD Flags;
		FLOAT Next, HeldTime;
		bool Shoots, HoldEvent;
		DWORD FlagsAfter;
		FLOAT HeldAfter;
	} Cases[] = {
		{"released: collects hold time", 0, 5.f, 0.f, false, false, 0, 0.1f},
		{"held and due: shoots", Held, 5.f, 0.f, true, false, Held | AWeaponFire::bShotDone, 0.f},
		{"held before its time", Held, 20.f, 0.f, false, false, Held, 0.f},
		{"timed, held within its limit: collects", Timed | Held, 5.f, 0.2f, false, false, Timed | Held, 0.3f},
		{"timed, held past its limit: shoots", Timed | Held, 5.f, 0.6f, true, false, Timed | Held | AWeaponFire::bShotDone, 0.f},
		{"timed, released: shoots", Timed, 5.f, 0.3f, true, false, Timed | AWeaponFire::bShotDone, 0.f},
		{"once a press, held: shoots and marks it", OncePerPress | Held, 5.f, 0.f, true, false,
			OncePerPress | Held | Done | AWeaponFire::bShotDone, 0.f},
		{"once a press, still held: no second shot", OncePerPress | Held | Done, 5.f, 0.f, false, false, OncePerPress | Held | Done, 0.f},
		{"once a press, released when due: re-armed", OncePerPress | Done, 5.f, 0.f, false, true, OncePerPress, 0.1f},
		{"once a press, released early: still marked", OncePerPress | Done, 20.f, 0.f, false, false, OncePerPress | Done, 0.1f},
	};
	for (const Case& C : Cases)
	{
		TearDown();
		SetUp();
		Arm(false);
		// The mode's frame runs only while its gun is the shooter's current weapon.
		Shooter->Weapon = Gun;
		Info->TimeSeconds = 10.f;
		Mode->WeaponFireFlags = C.Flags;
		Mode->NextShotTime = C.Next;
		Mode->TriggerHoldLimit = 0.5f;
		Mode->TriggerHeldTime = C.HeldTime;
		Gun->Tick(2, 0.1f);
		const bool Shot = std::find(Heard.begin(), Heard.end(), "Gun IncrementFlashCount 2") != Heard.end();
		EXPECT_EQ(Shot, C.Shoots) << C.What;
		EXPECT_EQ(std::find(Heard.begin(), Heard.end(), "Mode ModeHoldFire") != Heard.end(), C.HoldEvent) << C.What;
		EXPECT_EQ(Mode->WeaponFireFlags, C.FlagsAfter) << C.What;
		EXPECT_NEAR(Mode->TriggerHeldTime, C.HeldAfter, 1e-5f) << C.What;
	}
}

TEST_F(WeaponFireWorld, TheServerStartsAndStopsWhatItsModesAreOwed)
{
	// The clock is at 10 and the shot is due at 10.3. A pre-fire time of 0.5 reaches it (10.5), so
	// the owed start is sent and its flag cleared; 0.2 reaches only 10.2, and the start stays
	// owed. An owed stop does not wait for the shot's time.
	struct Case
	{
		const char* What;
		DWORD Flags;
		FLOAT PreFire;
		BYTE Role;
		std::vector<std::string> Heard;
		DWORD FlagsAfter;
	} Cases[] = {
		{"a start owed once the pre-fire time reaches the shot", AWeaponFire::bServerStartPending, 0.5f, AActor::ROLE_Authority,
			{"Gun ServerStartFire"}, 0},
		{"a start owed too early", AWeaponFire::bServerStartPending, 0.2f, AActor::ROLE_Authority, {}, AWeaponFire::bServerStartPending},
		{"a stop owed", AWeaponFire::bServerStopPending, 0.f, AActor::ROLE_Authority, {"StopFire 0"}, 0},
		{"a client owes nothing", AWeaponFire::bServerStartPending | AWeaponFire::bServerStopPending, 0.5f, AActor::ROLE_Authority - 1, {},
			AWeaponFire::bServerStartPending | AWeaponFire::bServerStopPending},
	};
	for (const Case& C : Cases)
	{
		TearDown();
		SetUp();
		Arm(false);
		Shooter->Weapon = Gun;
		// Set after Arm, since the new gun would otherwise keep its default role; below authority,
		// both owed flags must stay untouched.
		Gun->Role = C.Role;
		Info->TimeSeconds = 10.f;
		// Released, with its next shot a little ahead.
		Mode->WeaponFireFlags = C.Flags;
		Mode->NextShotTime = 10.3f;
		Mode->PreFireTime = C.PreFire;
		Gun->Tick(2, 0.1f);
		EXPECT_EQ(Heard, C.Heard) << C.What;
		EXPECT_EQ(Mode->WeaponFireFlags, C.FlagsAfter) << C.What;
	}
}

TEST_F(WeaponFireWorld, TheHoldersFireWishesStartAndStopTheModes)
{
	// Starts go through the link and are heard as "ServerStartFire 0", while stops go to the gun's
	// own script event, "Gun ClientStopFire 0". With swapped modes, the holder's second wish
	// drives mode 0.
	struct Case
	{
		const char* What;
		BYTE State;
		bool Swap, Wish0, Wish1, FirstFiring, Current;
		std::vector<std::string> Heard;
	} Cases[] = {
		{"a wished mode that is not firing starts", AWeapon::WS_Ready, false, true, false, false, true, {"ServerStartFire 0"}},
		{"a firing mode no longer wished stops", AWeapon::WS_UsingItem, false, false, false, true, true, {"Gun ClientStopFire 0"}},
		{"wished and firing: nothing to do", AWeapon::WS_Striking, false, true, false, true, true, {}},
		{"swapped modes: the second wish starts the first", AWeapon::WS_Ready, true, false, true, false, true, {"ServerStartFire 0"}},
		{"a weapon in another state", 5, false, true, false, false, true, {}},
		{"a weapon its holder does not hold", AWeapon::WS_Ready, false, true, false, false, false, {}},
	};
	for (const Case& C : Cases)
	{
		TearDown();
		SetUp();
		Arm(false);
		Shooter->Weapon = C.Current ? (AActor*)Gun : Spawn<AWeapon>("Other");
		StandIn.State = C.State;
		StandIn.Swap = C.Swap;
		Mind->bWantsFireMode0 = C.Wish0;
		Mind->bWantsFireMode1 = C.Wish1;
		Info->TimeSeconds = 10.f;
		Mode->WeaponFireFlags = C.FirstFiring ? AWeaponFire::bInBurst : 0;
		// Far past the clock's 10, so a mode marked as firing does not shoot during the tick and
		// only start and stop requests can be heard.
		Mode->NextShotTime = 20.f;
		// Cleared again because a case may have spawned another weapon since Arm.
		Heard.clear();
		Gun->Tick(2, 0.1f);
		// An idle mode collects the tick's 0.1 as hold time, so a value other than 0 shows that
		// its frame ran. A firing mode collects none here.
		EXPECT_EQ(Heard, C.Heard) << C.What;
		// The mode's own frame runs only for the held weapon.
		EXPECT_EQ(Mode->TriggerHeldTime != 0.f, C.Current && !C.FirstFiring) << C.What;
	}
}

TEST_F(WeaponFireWorld, GetFOVLocationScalesTheAngleOffTheView)
{
	Arm(true);
	AWeaponAttachment* Attachment = Spawn<AWeaponAttachment>("Attachment");
	ASSERT_NE(Attachment, nullptr);
	Attachment->Instigator = Shooter;
	((APlayerController*)Mind)->Player = Map;
	Viewports.Viewport = Map;
	Shooter->Location = FVector(0.f, 0.f, 0.f);
	// Puts the eye at (0, 0, 50), so points with Z 50 lie level with it.
	Shooter->EyeHeight = 50.f;
	// The player's own field of view, as the view link reads it.
	Mind->CurrentFOV = 90.f;
	// The angle off the view axis is multiplied by the player's field of view over the one given,
	// and the distance from the eye is kept. (100, 100) lies at 45 degrees and 141.42 away; 90 /
	// 45 doubles the angle to 90 degrees, giving (0, 141.42). With 90 / 180, a point at 90 degrees
	// comes back to 45.
	struct Case
	{
		const char* What;
		INT Pitch, Yaw;
		FVector Point;
		FLOAT FOV;
		FVector Expected;
	} Cases[] = {
		{"the player's own field of view", 0, 0, FVector(100.f, 100.f, 50.f), 90.f, FVector(100.f, 100.f, 50.f)},
		{"half the field of view doubles the angle", 0, 0, FVector(100.f, 100.f, 50.f), 45.f, FVector(0.f, 141.42136f, 50.f)},
		{"twice the field of view halves it", 0, 0, FVector(0.f, 100.f, 50.f), 180.f, FVector(70.710678f, 70.710678f, 50.f)},
		{"straight ahead", 0, 0, FVector(300.f, 0.f, 50.f), 30.f, FVector(300.f, 0.f, 50.f)},
		{"straight ahead, turned", 0, 8192, FVector(100.f, 100.f, 50.f), 30.f, FVector(100.f, 100.f, 50.f)},
		{"straight ahead, turned the other way", 0, 40000, FVector(-76.9103f, -63.9124f, 50.f), 10.f, FVector(-76.9103f, -63.9124f, 50.f)},
		// The view axis and the unit direction to this point have a dot
		// product one rounding step above 1.
		{"straight ahead, rounding past 1", 1000, 2, FVector(99.5407639f, 0.0190867018f, 59.5727005f), 45.f,
			FVector(99.5407639f, 0.0190867018f, 59.5727005f)},
		{"the eye itself", 0, 0, FVector(0.f, 0.f, 50.f), 45.f, FVector(0.f, 0.f, 50.f)},
		{"no field of view leaves the point", 0, 0, FVector(100.f, 100.f, 50.f), 0.f, FVector(100.f, 100.f, 50.f)},
	};
	for (const Case& C : Cases)
	{
		// The view's direction comes from the controller's rotation; a yaw of 8192 is an eighth of
		// a turn, along (1, 1).
		Mind->Rotation = FRotator(C.Pitch, C.Yaw, 0);
		FScriptAssembler Code;
		Code.Native(NATIVE_GetFOVLocation).VectorConst(C.Point.X, C.Point.Y, C.Point.Z).FloatConst(C.FOV).EndParms();
		FLOAT Result[3] = {};
		RunScriptStatements(Attachment, Map, Code, 1, Result, sizeof(Result));
		for (INT i = 0; i < 3; i++)
		{
			// A dot product above 1 has no arc cosine, and the eye itself has no direction to
			// normalise, so those rows are the ones that could turn out not finite.
			EXPECT_TRUE(std::isfinite(Result[i])) << C.What;
			// The turned straight-ahead points only lie on the view axis
			// as far as the rotation table's precision goes.
			EXPECT_NEAR(Result[i], (&C.Expected.X)[i], C.Yaw == 40000 ? 0.5f : 1e-3f) << C.What << " " << i;
		}
	}
}

TEST_F(WeaponFireWorld, GetFOVLocationLeavesOtherViewsAlone)
{
	// Both halves of the test for a local view are tried alone: a viewport without a player
	// controller, then a player whose viewport is not local. A field of view of 45 would move the
	// point if either were enough.
	struct Case
	{
		const char* What;
		bool Player;
		bool Viewport;
	} Cases[] = {{"computer shooter", false, true}, {"player without a local viewport", true, false}};
	for (const Case& C : Cases)
	{
		TearDown();
		SetUp();
		Arm(C.Player);
		AWeaponAttachment* Attachment = Spawn<AWeaponAttachment>("Attachment");
		ASSERT_NE(Attachment, nullptr);
		Attachment->Instigator = Shooter;
		if (C.Player)
			((APlayerController*)Mind)->Player = Map;
		Viewports.Viewport = C.Viewport ? Map : nullptr;
		FScriptAssembler Code;
		Code.Native(NATIVE_GetFOVLocation).VectorConst(100.f, 100.f, 0.f).FloatConst(45.f).EndParms();
		FLOAT Result[3] = {};
		RunScriptStatements(Attachment, Map, Code, 1, Result, sizeof(Result));
		// Compared exactly, because the point must come back untouched, not turned by a zero angle
		// and rounded.
		EXPECT_EQ(Result[0], 100.f) << C.What;
		EXPECT_EQ(Result[1], 100.f) << C.What;
		EXPECT_EQ(Result[2], 0.f) << C.What;
	}
	// No instigator at all.
	AWeaponAttachment* Loose = Spawn<AWeaponAttachment>("Loose");
	// Called directly, with no script run, to show that a missing shooter also returns the point
	// as given.
	EXPECT_EQ(Loose->GetFOVLocation(FVector(1.f, 2.f, 3.f), 45.f).Y, 2.f);
}

TEST_F(WeaponFireWorld, ShotSoundFollowsWhoFires)
{
	// The loud flag doubles the radius from 300 to 600 only for the local player's own sound; a
	// computer or remote shooter stays at 300 even with the flag set. A shooter that is not
	// locally controlled skips the shake, animation and shell events and only sends the shot
	// sound, or nothing if there is none.
	struct Case
	{
		const char* What;
		bool Local, LocalPlayer, LocalSound, ShotSound, Loud;
		std::vector<std::string> Heard;
	} Cases[] = {
		{"the local player hears its own sound", true, true, true, true, true,
			{"Mode ShakeView", "Mode PlayFiring", "Mode HandleBulletShellSound",
				"Sound LocalShot slot 7 words 0 1 0 volume 200 radius 600 pitch 1"}},
		{"a quiet mode", true, true, true, true, false,
			{"Mode ShakeView", "Mode PlayFiring", "Mode HandleBulletShellSound",
				"Sound LocalShot slot 7 words 0 1 0 volume 200 radius 300 pitch 1"}},
		{"a local computer shooter", true, false, true, true, true,
			{"Mode ShakeView", "Mode PlayFiring", "Mode HandleBulletShellSound",
				"Sound Shot slot 7 words 0 1 0 volume 200 radius 300 pitch 1"}},
		{"a remote shooter", false, true, true, true, true, {"Sound Shot slot 7 words 0 1 0 volume 200 radius 300 pitch 1"}},
		{"a remote shooter without a sound", false, true, true, false, true, {}},
	};
	for (const Case& C : Cases)
	{
		TearDown();
		SetUp();
		Arm(C.LocalPlayer);
		auto* Pawn = (AListenedPawn*)UObject::ConstructObject(AListenedPawn::GetClassObject(), Map, FName("Listened"), 0);
		Pawn->Local = C.Local;
		// Only the pawn's side is set, without Possess, which is enough for the mode to find the
		// controller through its new shooter.
		Pawn->Controller = Mind;
		Mode->Instigator = Pawn;
		if (C.LocalPlayer)
		{
			((APlayerController*)Mind)->Player = Map;
			Viewports.Viewport = Map;
		}
		Mode->SoundVolume = 200;
		// Any object stands in for a sound: only its name is heard.
		Mode->ShotSound = C.ShotSound ? (USound*)UObject::CreatePackage(nullptr, "Shot") : nullptr;
		Mode->LocalShotSound = C.LocalSound ? (USound*)UObject::CreatePackage(nullptr, "LocalShot") : nullptr;
		if (C.Loud)
			Mode->ActorFlags5 |= AActor::bLoudFire;
		// The alternating flag is not set in this test, so the slot stays at 7 and appears
		// unchanged in the sound's text.
		StandIn.Slot = 7;
		Mode->ModeDoFire();
		std::vector<std::string> Sounds;
		// Keeps the lines that begin with one of these prefixes, as rfind with position 0 matches
		// only at the start. The permission, ammunition and flash events are left out because
		// other tests cover them.
		for (const std::string& H : Heard)
			if (H.rfind("Mode ShakeView", 0) == 0 || H.rfind("Mode PlayFiring", 0) == 0 || H.rfind("Mode Handle", 0) == 0 || H.rfind("Sound", 0) == 0)
				Sounds.push_back(H);
		EXPECT_EQ(Sounds, C.Heard) << C.What;
	}
}
