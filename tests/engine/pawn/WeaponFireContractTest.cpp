// The weapon's fire contract on a scripted weapon: the script's readiness,
// the empty-clip rule, shared refire, the server's acceptance of a
// client's start, and modes the weapon does not have.
#include "core/script/NativeOperands.h"
#include "engine/actor/InventoryActors.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/pawn/EngineWeaponLink.h"
#include "tests/engine/pawn/ControllerWorld.h"

namespace
{
	// The number under which the server test registers the native routine; the bytecode built
	// there calls it by the same number, so both have to use this constant.
	constexpr INT NATIVE_ServerStartFireUnderTest = 3293;
}

struct WeaponContractWorld : public ControllerWorld
{
	AWeapon* Gun = nullptr;
	AWeaponFire* First = nullptr;
	AWeaponFire* Second = nullptr;
	AAmmunition* Rounds = nullptr;
	// The answer ReadyToFire gives. Arm compiles it into the script function, so it has to be set
	// before Arm; a later change has no effect on a weapon already made.
	bool Ready = true;

	// Builds a script event that records its name and, if asked, answers true through its out
	// parameter. With Answer false no assignment is compiled, so the caller's value stays. Mode is
	// added before bOut and both before LinkFunction, since that order is how the caller's
	// parameters are read.
	void AddEvent(UClass* Class, const TCHAR* Name, bool IntParm, bool OutBool, bool Answer)
	{
		UFunction* F = MakeFunction(Class, Name, FF_Event);
		if (IntParm)
			AddParm<UIntProperty>(F, "Mode");
		UProperty* Out = OutBool ? AddParm<UBoolProperty>(F, "bOut", PF_OutParm) : nullptr;
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Native(NATIVE_RecordEvent).NameConst(Name).EndParms();
		if (Out && Answer)
			Code.Token(Tok::LetBool).BoolLocal(Out).Token(Tok::True);
		Code.ReturnNothing();
		Code.Byte(0x53);
		Code.InstallInto(F);
	}

	// A weapon with two fire modes and a pocket of 60 rounds, held by a
	// pawn of a player controller.
	void Arm()
	{
		UClass* GunClass = MakeScriptClass(Map, "ContractGun", AWeapon::GetClassObject());
		AddEvent(GunClass, "ReadyToFire", true, true, Ready);
		AddEvent(GunClass, "ClientForceReload", false, false, false);
		FinishScriptClass(GunClass);
		UClass* ModeClass = MakeScriptClass(Map, "ContractMode", AWeaponFire::GetClassObject());
		AddEvent(ModeClass, "PlayDryFire", false, false, false);
		AddEvent(ModeClass, "PlayPreFire", false, false, false);
		FinishScriptClass(ModeClass);
		AController* Player = Spawn<APlayerController>("Player");
		APawn* Holder = Spawn<APawn>("Holder");
		Gun = (AWeapon*)SpawnOf(GunClass, "Gun");
		First = (AWeaponFire*)SpawnOf(ModeClass, "First");
		Second = (AWeaponFire*)SpawnOf(ModeClass, "Second");
		Rounds = Spawn<AAmmunition>("Rounds");
		ASSERT_TRUE(Player && Holder && Gun && First && Second && Rounds);
		Player->Possess(Holder);
		Gun->Instigator = Holder;
		Gun->Owner = Holder;
		// The slots from 2 on stay empty, which is why the tests can use 2 as a mode that is in
		// range but missing.
		Gun->FireModes[0] = First;
		Gun->FireModes[1] = Second;
		Gun->Ammo[0] = Rounds;
		Rounds->AmmoAmount = 60;
		Gun->ClipSize = 30;
		Gun->ClipAmt = 30;
		for (AWeaponFire* M : {First, Second})
		{
			M->Weapon = Gun;
			M->AmmoPerShot = 1;
		}
		// Drops what was recorded while spawning and possessing, so a test's list starts with its
		// own first event.
		Heard.clear();
	}
};

TEST_F(WeaponContractWorld, StartFireFollowsTheScriptAndTheEmptyClipRule)
{
	// A reload is forced only when everything comes together: first mode, clip at 0, a clip size
	// above 0, rounds in the pocket, no reload running and the check not skipped. Each of the
	// cases after the forced one removes a single condition and starts. A missing mode is turned
	// down before the script is asked, so nothing is heard.
	struct FCase
	{
		const char* What;
		INT Mode;
		INT Clip, ClipSize, Pocket;
		DWORD WeaponFlags;
		bool Ready;
		bool Started;
		std::vector<std::string> Heard;
	} Cases[] = {
		{"a ready weapon starts", 0, 30, 30, 60, 0, true, true, {"Gun ReadyToFire", "First PlayPreFire"}},
		{"the script refuses", 0, 30, 30, 60, 0, false, false, {"Gun ReadyToFire"}},
		{"an empty clip forces a reload", 0, 0, 30, 60, 0, true, false, {"Gun ReadyToFire", "Gun ClientForceReload"}},
		{"a reload already running", 0, 0, 30, 60, AWeapon::m_bIsReloading, true, true, {"Gun ReadyToFire", "First PlayPreFire"}},
		{"the reload check skipped", 0, 0, 30, 60, AWeapon::bSkipReloadCheck, true, true, {"Gun ReadyToFire", "First PlayPreFire"}},
		{"a weapon without a clip", 0, 0, 0, 60, 0, true, true, {"Gun ReadyToFire", "First PlayPreFire"}},
		{"an empty pocket", 0, 0, 30, 0, 0, true, true, {"Gun ReadyToFire", "First PlayPreFire"}},
		{"the second mode skips the rule", 1, 0, 30, 60, 0, true, true, {"Gun ReadyToFire", "Second PlayPreFire"}},
		{"a mode the weapon lacks", 2, 30, 30, 60, 0, true, false, {}},
		{"a mode out of range", 7, 30, 30, 60, 0, true, false, {}},
		{"a negative mode", -1, 30, 30, 60, 0, true, false, {}},
	};
	for (const FCase& C : Cases)
	{
		// The fixture is built anew for each case, as Ready is fixed when the class is made and
		// Arm creates its classes and actors under the same names each time.
		TearDown();
		SetUp();
		Ready = C.Ready;
		Arm();
		Level->GetLevelInfo()->TimeSeconds = 10.f;
		Gun->ClipAmt = C.Clip;
		Gun->ClipSize = C.ClipSize;
		Rounds->AmmoAmount = C.Pocket;
		Gun->WeaponFlags = C.WeaponFlags;
		First->PreFireTime = Second->PreFireTime = 0.25f;
		EXPECT_EQ(Gun->StartFire(C.Mode), C.Started) << C.What;
		EXPECT_EQ(Heard, C.Heard) << C.What;
		AWeaponFire* Fire = Gun->GetFireMode(C.Mode);
		// Null for modes 2, 7 and -1, which have no state to check. For the others a start sets
		// the next shot to 10 + 0.25, and a refusal leaves it at 0.
		if (Fire)
		{
			EXPECT_EQ((Fire->WeaponFireFlags & AWeaponFire::bInBurst) != 0, C.Started) << C.What;
			EXPECT_FLOAT_EQ(Fire->NextShotTime, C.Started ? 10.25f : 0.f) << C.What;
		}
	}
}

TEST_F(WeaponContractWorld, SharedRefireWaitsForTheOtherMode)
{
	Arm();
	Level->GetLevelInfo()->TimeSeconds = 10.f;
	// The flag that counts is the one on the other mode. With it, the first mode's shot waits from
	// 10 until 11; without it, the second start sets the time back to 10, although the earlier
	// start had left 11.
	Second->WeaponFireFlags = AWeaponFire::bSharedRefire;
	Second->NextShotTime = 11.f;
	EXPECT_TRUE(Gun->StartFire(0));
	EXPECT_FLOAT_EQ(First->NextShotTime, 11.f);
	Second->WeaponFireFlags = 0;
	EXPECT_TRUE(Gun->StartFire(0));
	EXPECT_FLOAT_EQ(First->NextShotTime, 10.f);
}

// The server's acceptance as the script reaches it, with the mode a peer
// sent.
TEST_F(WeaponContractWorld, TheServerTakesAClientsStartOnlyForItsModes)
{
	FNativeRow* Row = FindEngineNative("intAWeaponexecNativeServerStartFire");
	ASSERT_NE(Row, nullptr);
	RegisterNative(NATIVE_ServerStartFireUnderTest, Row->Routine);
	Arm();
	UFunction* Call = MakeFunction(Gun->GetClass(), "CallServerStart", 0);
	UProperty* ModeParm = AddParm<UByteProperty>(Call, "Mode");
	LinkFunction(Call);
	FScriptAssembler Code;
	Code.Native(NATIVE_ServerStartFireUnderTest).Local(ModeParm).EndParms();
	Code.ReturnNothing();
	Code.Byte(0x53);
	Code.InstallInto(Call);

	struct FCase
	{
		const char* What;
		BYTE Mode;
		// The time is 10 and the pre-fire time 0.25, so a next shot at 10.25 is due now, while one
		// at 10.5 comes too early and is left pending.
		FLOAT ModeNext;
		bool Started;
		bool Pending;
	} Cases[] = {
		{"due: started at once", 0, 10.25f, true, false},
		{"too early: held for the tick", 0, 10.5f, false, true},
		{"a mode out of range is ignored", 7, 0.f, false, false},
		{"a mode the weapon lacks is ignored", 2, 0.f, false, false},
	};
	for (const FCase& C : Cases)
	{
		Level->GetLevelInfo()->TimeSeconds = 10.f;
		First->PreFireTime = 0.25f;
		First->NextShotTime = C.ModeNext;
		First->WeaponFireFlags = 0;
		First->ServerStartTime = 0.f;
		// The mode is the first byte, as it is the function's one parameter; the remaining bytes
		// are zero.
		BYTE Parms[16] = {C.Mode};
		Gun->CallEvent(Call, Parms);
		// The first mode is looked at in the ignored cases too, to show that a bad mode number
		// does not fall back to it.
		EXPECT_EQ((First->WeaponFireFlags & AWeaponFire::bInBurst) != 0, C.Started) << C.What;
		EXPECT_EQ((First->WeaponFireFlags & AWeaponFire::bServerStartPending) != 0, C.Pending) << C.What;
		EXPECT_FLOAT_EQ(First->ServerStartTime, C.Started ? 10.f : 0.f) << C.What;
	}
}

TEST_F(WeaponContractWorld, APlayerWhoAsksForItDryFiresOnAnEmptyClip)
{
	Arm();
	Gun->ClipAmt = 0;
	APlayerController* Player = (APlayerController*)((APawn*)Gun->Instigator)->Controller;
	// An empty clip with 60 rounds in the pocket would otherwise force a reload. With this flag
	// the mode's dry fire is played in its place, and the start is still refused.
	Player->PlayerControllerFlags |= APlayerController::bDryFireOnEmpty;
	EXPECT_FALSE(Gun->StartFire(0));
	EXPECT_EQ(Heard, (std::vector<std::string>{"Gun ReadyToFire", "First PlayDryFire"}));
}

// A network client marks its last round exactly when one is left in the
// clip, and hands the start to the server.
TEST_F(WeaponContractWorld, AClientMarksItsLastRound)
{
	Arm();
	Gun->Role = AActor::ROLE_Authority - 1;
	for (INT Clip : {1, 2, 0})
	{
		Gun->ClipAmt = Clip;
		Gun->ClipSize = 0;
		// The flag begins as the opposite of what is expected, clear for one round and set for 2
		// and 0, so each pass shows it being changed, not just kept.
		Gun->WeaponFlags = Clip == 1 ? 0u : AWeapon::bLastRound;
		Gun->ServerStartFire(0);
		EXPECT_EQ((Gun->WeaponFlags & AWeapon::bLastRound) != 0, Clip == 1) << Clip;
	}
}

// The engine's link, as the fire modes and the aim reach the weapon.
TEST_F(WeaponContractWorld, TheEngineLinkAnswersFromTheWeapon)
{
	Arm();
	EXPECT_EQ(WeaponLink, GetEngineWeaponLink());
	FWeaponLink* Link = GetEngineWeaponLink();
	Gun->WeaponFlags = AWeapon::bRapidFire | AWeapon::m_bIsReloading;
	EXPECT_EQ(Link->GetFireFlags(Gun), FWeaponLink::WF_AlternateSoundSlots);
	Link->SetFireFlags(Gun, FWeaponLink::WF_FirePending);
	// Setting the link's flags replaces only the weapon flags it has a counterpart for: rapid fire
	// goes, the last round comes, and the running reload, which the link does not report, is kept.
	EXPECT_EQ(Gun->WeaponFlags, AWeapon::bLastRound | AWeapon::m_bIsReloading);
	// Fills slot 2, so the 60 read from it and the 0 for index 3 mark where the valid range ends.
	Gun->Ammo[2] = Rounds;
	for (INT Index : {-1, 3, 200})
		EXPECT_EQ(Link->GetAmmoAmount(Gun, Index), 0) << Index;
	EXPECT_EQ(Link->GetAmmoAmount(Gun, 2), 60);
	EXPECT_EQ(Link->GetFireMode(Gun, 1), Second);
	EXPECT_EQ(Link->GetFireMode(Gun, 7), nullptr);
	Link->SetRefusal(Gun, -1);
	EXPECT_EQ(Gun->BurstCount, -1);
	// The accuracy comes from the fire mode in slot 0, so the values are set on First and read
	// back through the weapon.
	First->AimSpreadStanding = 300;
	First->NetKindSpreadScale = 0.5f;
	FWeaponAccuracy A;
	Link->GetAccuracy(Gun, A);
	EXPECT_EQ(A.SpreadStill, 300);
	EXPECT_FLOAT_EQ(A.NetAimedScale, 0.5f);
	// Anything but a weapon keeps the do-nothing answers.
	EXPECT_FLOAT_EQ(Link->GetFireRateFactor(First), 1.f);
	EXPECT_FALSE(Link->HasAmmo(First));
}
