// The wargame player controller's view natives on the loaded mission: the
// zoom with the rifle and with a mounted gun, the weapon toggle (refused,
// leaving the zoom first, the pitch rule of the heavy weapons) and the
// view's return toward its pitch, asked as the sample's script asks them.
// The events they send are the sample's ("ChangeView" zooms); the answered
// ones are given recording bodies for the test's length.
#include "core/object/Class.h"
#include "core/script/Script.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleRifleScript.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/Level.h"
#include "game/pawns/InfantrySides.h"
#include "game/pawns/JexPawn.h"
#include "game/rules/WargamePlayerController.h"
#include "game/weapons/JexWeapon.h"
#include "game/weapons/TurretWeapon.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"

#include <memory>
#include <vector>

namespace
{
	// Replaces the script of Event on Class with "Target = Source;" (Source
	// a parameter, or the constant 1 without one) until destroyed.
	struct FZoomEventRecorder
	{
		UFunction* Event = nullptr;
		BYTE* SavedScript = nullptr;
		INT SavedSize = 0;

		FZoomEventRecorder(UClass* Class, const TCHAR* Name, const TCHAR* TargetName, const TCHAR* ParmName)
		{
			Event = FindObject<UFunction>(Class, Name);
			UProperty* Target = FindField<UProperty>(Class, TargetName);
			if (!Event || !Target)
				return;
			SavedScript = Event->Script;
			SavedSize = Event->ScriptSize;
			Event->Script = nullptr;
			FScriptAssembler Code;
			Code.Token(Tok::Let).Instance(Target);
			if (UProperty* Parm = ParmName ? FindField<UProperty>(Event, ParmName) : nullptr)
				Code.Local(Parm);
			else
				Code.IntConst(1);
			FinishGameScript(Code, Event);
		}
		~FZoomEventRecorder()
		{
			if (!Event)
				return;
			FScriptAssembler Empty;
			Empty.InstallInto(Event);
			Event->Script = SavedScript;
			Event->ScriptSize = SavedSize;
		}
	};

	struct ZoomAndToggleTest : public FGamePawnTest
	{
		AWargamePlayerController* PC = nullptr;
		AInfantryUSA* Body = nullptr;
		AjexWeapon* Rifle = nullptr;
		AjexWeapon* Pistol = nullptr;
		std::vector<std::unique_ptr<FZoomEventRecorder>> Recorders;

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			static INT Made = 0;
			const INT Id = Made++;
			Body = Soldier<AInfantryUSA>(*FString::Printf("ZoomPlayer%d", Id), 1);
			ASSERT_NE(Body, nullptr);
			PC = Control<AWargamePlayerController>(Body);
			ASSERT_NE(PC, nullptr);
			// The sample's script keeps the controller's game pawn.
			PC->JexPawn = Body;
			Rifle = Make<AjexWeapon>(*FString::Printf("ZoomRifle%d", Id));
			Pistol = Make<AjexWeapon>(*FString::Printf("ZoomPistol%d", Id));
			AWeaponFire* Mode = Make<AWeaponFire>(*FString::Printf("ZoomRifleFire%d", Id));
			ASSERT_TRUE(Rifle && Pistol && Mode);
			Rifle->FireModes[0] = Mode;
			Rifle->JexWeaponFlags |= AjexWeapon::bCanZoom;
			Rifle->WeaponAccessory = Mode;
			Rifle->ZoomFovReduction = 30.f;
			Body->Weapon = Rifle;
			Body->Inventory = Rifle;
			PC->CurrentFOV = PC->DefaultFOV;
			UClass* Class = AWargamePlayerController::GetClassObject();
			// What the answered events were sent with: the delayed action's
			// kind, the restore's mode, the hand, and whether the server was
			// told.
			PC->bBreakRequested = 0;
			PC->TargetArcU = PC->TargetArcV = PC->TargetArcUL = -1;
			Recorders.emplace_back(new FZoomEventRecorder(Class, "PushDelayedAction", "bBreakRequested", "Kind"));
			Recorders.emplace_back(new FZoomEventRecorder(Class, "RestoreDefaultAngle", "TargetArcU", "Mode"));
			Recorders.emplace_back(new FZoomEventRecorder(Class, "SetHand", "TargetArcV", "Hand"));
			Recorders.emplace_back(new FZoomEventRecorder(Class, "ServerChangeView", "TargetArcUL", nullptr));
			for (const auto& R : Recorders)
				ASSERT_NE(R->Event, nullptr);
		}
		void TearDown() override
		{
			Recorders.clear();
			Body->Weapon = nullptr;
			Body->Inventory = nullptr;
			Body->PendingWeapon = nullptr;
			FGamePawnTest::TearDown();
		}
		// A native of the controller with int or no operands, as script calls it.
		void Call(const TCHAR* Native, const INT* Operand = nullptr)
		{
			UFunction* F = FindObject<UFunction>(AWargamePlayerController::GetClassObject(), Native);
			ASSERT_NE(F, nullptr) << Native;
			FScriptAssembler Code;
			Code.FinalCall(F);
			if (Operand)
				Code.IntConst(*Operand);
			Code.EndParms();
			RunScriptCall<INT>(PC, Code);
		}
		void ChangeView(INT Mode) { Call("ClientChangeView", &Mode); }
		void RestoreView(UObject* RecoilPawn, FLOAT DeltaTime)
		{
			UFunction* F = FindObject<UFunction>(AWargamePlayerController::GetClassObject(), "ControllerRestoreView");
			ASSERT_NE(F, nullptr);
			FScriptAssembler Code;
			Code.FinalCall(F).ObjectConst(RecoilPawn).FloatConst(DeltaTime).EndParms();
			RunScriptCall<INT>(PC, Code);
		}
		FLOAT Zoomed() const { return PC->DefaultFOV - 30.f; }
		bool ServerTold() const { return PC->TargetArcUL == 1; }
	};
}

TEST_F(ZoomAndToggleTest, TheZoomNarrowsAndWidensTheViewAndRefusesToZoomInOnlyWhileFalling)
{
	const FLOAT Wide = PC->DefaultFOV;
	const struct
	{
		const char* What;
		FLOAT Fov;
		BYTE Physics;
		INT Mode;
		FLOAT FovAfter;
		bool Told;
	} Cases[] = {
		{"in", Wide, PM_Walking, 1, Zoomed(), true},
		{"out", Zoomed(), PM_Walking, 0, Wide, true},
		{"toggle in", Wide, PM_Walking, 2, Zoomed(), true},
		{"toggle out while falling", Zoomed(), PM_Falling, 2, Wide, true},
		{"toggle in while falling: refused", Wide, PM_Falling, 2, Wide, false},
		{"in while falling (not the toggle)", Wide, PM_Falling, 1, Zoomed(), true},
	};
	for (const auto& Case : Cases)
	{
		PC->CurrentFOV = Case.Fov;
		PC->TargetArcUL = -1;
		Body->Physics = Case.Physics;
		ChangeView(Case.Mode);
		EXPECT_FLOAT_EQ(PC->CurrentFOV, Case.FovAfter) << Case.What;
		EXPECT_EQ(ServerTold(), Case.Told) << Case.What;
	}
	Body->Physics = PM_Walking;
	// The toggle remembers which way it went; zooming in takes the hand and
	// plays the weapon's zoom.
	PC->CurrentFOV = Wide;
	ChangeView(2);
	EXPECT_TRUE(PC->WargameFlags & AWargamePlayerController::bZoomToggledIn);
	EXPECT_EQ(PC->TargetArcV, 0);
	EXPECT_EQ(Rifle->ClientState, AWeapon::ZoomingInState);
	ChangeView(2);
	EXPECT_FALSE(PC->WargameFlags & AWargamePlayerController::bZoomToggledIn);
	EXPECT_EQ(Rifle->ClientState, AWeapon::ZoomingOutState);

	// Refusals: frozen controls, a weapon that cannot zoom, a pawn whose view
	// may not change; a weapon without a fire mode is taken away.
	const auto Refused = [&](const char* What) {
		PC->CurrentFOV = Wide;
		PC->TargetArcUL = -1;
		ChangeView(1);
		EXPECT_FLOAT_EQ(PC->CurrentFOV, Wide) << What;
		EXPECT_FALSE(ServerTold()) << What;
	};
	PC->PlayerFlags2 |= APlayerController::bFreezeControl;
	Refused("frozen");
	PC->PlayerFlags2 &= ~APlayerController::bFreezeControl;
	Rifle->JexWeaponFlags &= ~AjexWeapon::bCanZoom;
	Refused("cannot zoom");
	Rifle->JexWeaponFlags |= AjexWeapon::bCanZoom;
	Body->PawnFlags |= AjexPawn::bNoViewChange;
	Refused("no view change");
	Body->PawnFlags &= ~AjexPawn::bNoViewChange;
	Body->Weapon = Pistol;
	Refused("no fire mode");
	EXPECT_EQ(Body->Weapon, nullptr);
}

TEST_F(ZoomAndToggleTest, AMountedGunZoomsByItselfAndTellsNoServer)
{
	ATurretWeapon* Gun = Make<ATurretWeapon>("ZoomTestMountedGun");
	ASSERT_NE(Gun, nullptr);
	Body->PawnFlags |= AjexPawn::bManningTurret;
	Body->Turret = Gun;
	for (INT Mode : {0, 1, 2})
	{
		Gun->ClientState = 0;
		ChangeView(Mode);
		// No turret weapon is ever zoomed by its own answer: it zooms in.
		EXPECT_EQ(Gun->ClientState, AWeapon::ZoomingInState) << Mode;
		EXPECT_FLOAT_EQ(PC->CurrentFOV, PC->DefaultFOV) << Mode;
		EXPECT_FALSE(ServerTold()) << Mode;
	}
	Body->Turret = nullptr;
	Gun->ClientState = 0;
	ChangeView(1);
	EXPECT_EQ(Gun->ClientState, 0);
	Body->PawnFlags &= ~AjexPawn::bManningTurret;
}

TEST_F(ZoomAndToggleTest, TheToggleNeedsTwoWeaponsLeavesTheZoomFirstAndLevelsAHeavyWeaponsView)
{
	Pistol->WeaponType = 6;
	Body->PendingWeapon = Pistol;
	PC->Rotation.Pitch = 9000;
	// One game weapon: nothing.
	Call("ToggleWeapon");
	EXPECT_EQ(PC->TargetArcU, -1);

	// Two: the pawn toggles; a heavy weapon coming up with the view raised
	// to the limit or above asks for the view's default angle.
	Rifle->Inventory = Pistol;
	const struct
	{
		INT Pitch;
		BYTE Type;
		INT Restore;
	} Pitches[] = {{9000, 6, 1}, {8000, 8, 1}, {7999, 6, -1}, {9000, 3, -1}, {65000, 6, -1}};
	for (const auto& Case : Pitches)
	{
		PC->TargetArcU = -1;
		PC->Rotation.Pitch = Case.Pitch;
		Pistol->WeaponType = Case.Type;
		Call("ToggleWeapon");
		EXPECT_EQ(PC->TargetArcU, Case.Restore) << Case.Pitch << " type " << (INT)Case.Type;
	}

	// Zoomed with no view kinds in force: the zoom is left first (the
	// sample's "ChangeView" zooms out) and the toggle queued as delayed
	// action 4; nothing toggles now.
	PC->Rotation.Pitch = 9000;
	PC->TargetArcU = -1;
	ChangeView(1);
	ASSERT_FLOAT_EQ(PC->CurrentFOV, Zoomed());
	Rifle->JexWeaponFlags |= AjexWeapon::bZoomed;
	Call("ToggleWeapon");
	EXPECT_FLOAT_EQ(PC->CurrentFOV, PC->DefaultFOV);
	EXPECT_EQ(PC->bBreakRequested, AWargamePlayerController::DelayedToggle);
	EXPECT_EQ(PC->TargetArcU, -1);

	// Zoomed while the rifle fires a mode that may not be broken into:
	// nothing at all.
	PC->bBreakRequested = 0;
	ChangeView(1);
	Rifle->BurstCount = 2;
	Call("ToggleWeapon");
	EXPECT_FLOAT_EQ(PC->CurrentFOV, Zoomed());
	EXPECT_EQ(PC->bBreakRequested, 0);
	Rifle->BurstCount = -1;

	// Refusals before anything: the toggle blocked, the tactical view's lock
	// time not reached.
	PC->JexFlags |= AjexPlayerController::bToggleWeaponBlocked;
	Call("ToggleWeapon");
	EXPECT_EQ(PC->bBreakRequested, 0);
	PC->JexFlags &= ~AjexPlayerController::bToggleWeaponBlocked;
	World.Info->LevelFlags |= ALevelInfo::bIconsAskSubUnit;
	PC->ToggleWeaponUnlockTime = World.Info->TimeSeconds + 5.f;
	Call("ToggleWeapon");
	EXPECT_EQ(PC->bBreakRequested, 0);
	World.Info->LevelFlags &= ~ALevelInfo::bIconsAskSubUnit;
	PC->ToggleWeaponUnlockTime = 0.f;
	Call("ToggleWeapon");
	EXPECT_EQ(PC->bBreakRequested, AWargamePlayerController::DelayedToggle);
	Rifle->Inventory = nullptr;
}

TEST_F(ZoomAndToggleTest, TheViewReturnsByAtLeastOneUnitNeverPastItsPitchAndModeEightOnlyLowers)
{
	const struct
	{
		const char* What;
		INT Mode;
		INT Pitch;
		FLOAT Target, Rate, Duration, DeltaTime;
		INT PitchAfter, ModeAfter;
	} Cases[] = {
		{"below mode 2: nothing", 1, 1000, 0.f, 300.f, 1.f, 0.1f, 1000, 1},
		{"full rate once the ramp is past", 3, 1000, 0.f, 300.f, 0.01f, 0.1f, 700, 3},
		{"ramp sampled mid-step", 3, 1000, 0.f, 300.f, 1.f, 0.1f, 985, 3},
		{"the least step is one unit", 3, 1000, 0.f, 0.01f, 1.f, 0.01f, 999, 3},
		{"no overshoot", 3, 100, 0.f, 300.f, 0.01f, 0.1f, 0, 0},
		{"raised from below", 5, 65036, 0.f, 300.f, 0.01f, 0.1f, -200, 5},
		{"reached from below", 5, 65436, 0.f, 300.f, 0.01f, 0.1f, 0, 0},
		{"mode 8 lowers", 8, 1000, 0.f, 300.f, 0.01f, 0.1f, 700, 8},
		{"mode 8 never raises", 8, 64536, 0.f, 300.f, 0.01f, 0.1f, 64536, 0},
		{"a restore of no length in a frame of none", 3, 1000, 0.f, 300.f, 0.f, 0.f, 999, 3},
	};
	for (const auto& Case : Cases)
	{
		PC->RestoreViewMode = Case.Mode;
		PC->Rotation = FRotator(Case.Pitch, 1234, 0);
		PC->RestorePitch = Case.Target;
		PC->RestoreRate3 = PC->RestoreRateLow = PC->RestoreRateHigh = Case.Rate;
		PC->RestoreElapsed = 0.f;
		PC->RestoreDuration = Case.Duration;
		RestoreView(nullptr, Case.DeltaTime);
		EXPECT_EQ(PC->Rotation.Pitch, Case.PitchAfter) << Case.What;
		EXPECT_EQ(PC->Rotation.Yaw, 1234) << Case.What;
		EXPECT_EQ(PC->RestoreViewMode, Case.ModeAfter) << Case.What;
	}

	// Recoil (mode 2) returns at the recoiling pawn's rate, takes the step
	// off the pawn's recoil and clears it on arrival.
	Body->RecoilReturnRate = FVector(0.f, 0.f, -2000.f);
	Body->RecoilOffset = FVector(0.f, 0.f, 500.f);
	PC->RestoreViewMode = 2;
	PC->Rotation = FRotator(1000, 0, 0);
	PC->RestorePitch = 0.f;
	RestoreView(Body, 0.1f);
	EXPECT_EQ(PC->Rotation.Pitch, 800);
	EXPECT_FLOAT_EQ(Body->RecoilOffset.Z, 300.f);
	PC->Rotation = FRotator(150, 0, 0);
	RestoreView(Body, 0.1f);
	EXPECT_EQ(PC->Rotation.Pitch, 0);
	EXPECT_EQ(PC->RestoreViewMode, 0);
	EXPECT_FLOAT_EQ(Body->RecoilOffset.Z, 0.f);
}

TEST_F(ZoomAndToggleTest, TheSamplesRifleZoomsOnTheZoomCommandAndBackAgain)
{
	UClass* RifleClass = FindObject<UClass>(UObject::CreatePackage(nullptr, "jexInventory"), SampleRifleClassName);
	ASSERT_NE(RifleClass, nullptr);
	auto* Sample = (AjexWeapon*)World.Level->SpawnActor(RifleClass, FName(), Body->Location, FRotator());
	ASSERT_NE(Sample, nullptr);
	Made.push_back(Sample);
	Sample->Instigator = Body;
	Body->Weapon = Sample;
	Body->Inventory = Sample;
	// The sample's arming script gives the rifle its fire mode.
	Sample->FireModes[0] = Make<AWeaponFire>("ZoomSampleRifleFire");
	EXPECT_TRUE(Sample->HasAttachment());
	// L's command, as the input runs it: in, then out again.
	Call("Zoom");
	EXPECT_FLOAT_EQ(PC->CurrentFOV, PC->DefaultFOV - Sample->ZoomFovReduction);
	EXPECT_GT(Sample->ZoomFovReduction, 0.f);
	Call("Zoom");
	EXPECT_FLOAT_EQ(PC->CurrentFOV, PC->DefaultFOV);
}
