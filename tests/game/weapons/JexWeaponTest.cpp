// The game weapon base on a game pawn of the running sample mission: its
// start request as the pawn makes it (NotifyWeaponReady), the reset of the
// holder's fire, fatigue and zoom-out, the pull-back in front of a wall
// and the ammunition panel's colours; the turret weapon's refill of
// unlimited clips, its cone natives and its gunner's point.
#include "core/object/Object.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/framework/Canvas.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/weapons/InstantFire.h"
#include "game/pawns/PawnQueries.h"
#include "game/props/SmallActors.h"
#include "game/weapons/GameWeaponLink.h"
#include "game/weapons/TurretWeapon.h"
#include "tests/game/GameScriptCall.h"
#include "tests/game/GamePawnFixture.h"

#include <algorithm>
#include <vector>

namespace
{
	// A script class over Super whose script agrees to every start
	// (event ReadyToFire(int Mode, out bool bAnswer) { bAnswer = true; }).
	UClass* MakeReadyClass(const TCHAR* Name, UClass* Super)
	{
		// The class goes into the transient package under a fixed name, so each caller keeps the
		// result in a static and asks for it once.
		UClass* Class = MakeScriptClass(UObject::GetTransientPackage(), Name, Super);
		UFunction* F = MakeFunction(Class, "ReadyToFire", FF_Event);
		AddGameParm(F, IntKind(), "Mode");
		// PF_OutParm is what carries the answer back to the caller; without it the script would
		// set just its own copy of bAnswer.
		UProperty* Answer = AddGameParm(F, BoolKind(), "bAnswer", PF_OutParm);
		// Linked after both parameters are in place and before the script below refers to Answer.
		LinkFunction(F);
		FScriptAssembler Code;
		// The script is this one assignment. Mode is not read, so each fire mode gets the same
		// yes.
		Code.Token(Tok::LetBool).BoolLocal(Answer).Token(Tok::True);
		FinishGameScript(Code, F);
		FinishScriptClass(Class);
		return Class;
	}
	UClass* ReadyGameWeaponClass()
	{
		// The static is built on the first call and handed out again after that, so tests sharing
		// it do not make a second class of the same name.
		static UClass* Class = MakeReadyClass("ReadyGameWeapon", AjexWeapon::GetClassObject());
		return Class;
	}
	UClass* ReadyTurretClass()
	{
		// A class of its own, because the turret's start runs through ATurretWeapon, not straight
		// through the plain game weapon.
		static UClass* Class = MakeReadyClass("ReadyTurret", ATurretWeapon::GetClassObject());
		return Class;
	}

	// Tests first make a pawn, give it a controller if the case needs one, then call Arm. Arm can
	// return null after a failed spawn, so its callers check the result with ASSERT_NE before they
	// use the gun, or go on to a check that does not dereference it.
	struct GameWeaponRig : public FGamePawnTest
	{
		// Holder armed with a game weapon of Class, a clip of 8 of 8 and 40
		// rounds in reserve, ready (client state 4).
		AjexWeapon* Arm(AjexPawn* Holder, UClass* Class, UClass* AmmoClass = AAmmunition::GetClassObject())
		{
			// Counts across tests as well as within one, so names do not repeat: the first rig
			// spawns RigGun1, RigFire1 and RigRounds1, the second RigGun2 and so on.
			static INT Rigs = 0;
			const INT Rig = ++Rigs;
			auto Spawn = [&](UClass* Of, const TCHAR* What) {
				return World.Level->SpawnActor(Of, FName(*FString::Printf("Rig%s%d", What, Rig), FNAME_Add), Holder->Location, FRotator());
			};
			auto* Gun = (AjexWeapon*)Spawn(Class, "Gun");
			auto* Mode = (AInstantFire*)Spawn(AInstantFire::GetClassObject(), "Fire");
			auto* Rounds = (AAmmunition*)Spawn(AmmoClass, "Rounds");
			EXPECT_TRUE(Gun && Mode && Rounds);
			// The EXPECT above records the failure but lets the function go on, and a fatal ASSERT
			// cannot be used in a function that returns a value. This return keeps the setup below
			// from writing through a null pointer.
			if (!Gun || !Mode || !Rounds)
				return nullptr;
			// Recorded after the null check, so the list gets no null actor from here.
			for (AActor* A : {(AActor*)Gun, (AActor*)Mode, (AActor*)Rounds})
				Made.push_back(A);
			// The links run in both directions: the gun knows its holder as Instigator and owner,
			// the mode knows holder and gun, and the holder gets the gun as Weapon at the end.
			Gun->Instigator = Holder;
			Gun->SetOwner(Holder);
			Mode->Instigator = Holder;
			Mode->Weapon = Gun;
			Mode->AmmoPerShot = 1;
			Rounds->AmmoAmount = 40;
			// Just slot 0 of the modes and of the ammunition is filled, so these tests fire mode
			// 0.
			Gun->FireModes[0] = Mode;
			Gun->Ammo[0] = Rounds;
			Gun->ClipSize = 8;
			Gun->ClipAmt = 8;
			Gun->ClientState = AWeapon::WS_Ready;
			Holder->Weapon = Gun;
			return Gun;
		}
	};

	struct FStartCase
	{
		const char* What;
		// The raw client state written to the gun; 4 is the ready state that Arm sets, 3 stands
		// for a busy weapon.
		BYTE State;
		bool bScriptAgrees;
		INT Clip;
		bool bNoEmptyClipStart;
		// What follows: the answer, the wait, mode 0 firing, the fire wish.
		bool bStarted;
		// Never expected together with bStarted: a request fires, waits, or does neither, as in
		// the two rows with an empty clip.
		bool bWaiting;
		bool bFiring;
		BYTE Wish;
	};
}

TEST_F(GameWeaponRig, TheStartRequestFiresWaitsOrChangesNothingAsTheWeaponAndItsScriptStand)
{
	// The last two rows differ in bNoEmptyClipStart alone. With it the request leaves the wish for
	// mode 0 at 0; without it the wish becomes 1 although no shot starts and nothing waits.
	const FStartCase Cases[] = {
		{"ready and agreed: fires at once", 4, true, 8, false, true, false, true, 1},
		{"busy (state 3): waits", 3, true, 8, false, false, true, false, 1},
		{"refused by script: waits", 4, false, 8, false, false, true, false, 1},
		{"empty clip, no empty start: nothing", 4, true, 0, true, false, false, false, 0},
		{"empty clip: the start turns into a reload", 4, true, 0, false, false, false, false, 1},
	};
	// Numbers the holders StartHolder0 to StartHolder4, so each row has a new pawn and gun and no
	// flags left from the row before.
	INT N = 0;
	for (const FStartCase& C : Cases)
	{
		AjexPawn* Holder = Pawn(*FString::Printf("StartHolder%d", N++), 1);
		auto* PC = Control<APlayerController>(Holder);
		// The plain class has no script that agrees, which makes it the refusing weapon of the
		// third row.
		AjexWeapon* Gun = Arm(Holder, C.bScriptAgrees ? ReadyGameWeaponClass() : AjexWeapon::GetClassObject());
		ASSERT_NE(Gun, nullptr);
		EXPECT_TRUE(Gun->ActorFlags1 & AActor::bIsGameWeapon) << "the constructor marks it";
		Gun->ClientState = C.State;
		Gun->ClipAmt = C.Clip;
		if (C.bNoEmptyClipStart)
			Holder->ActorFlags1 |= AActor::bNoEmptyClipStart;
		// Mode 1's wish and current mode 2 are values that a request has to replace by 0. Starting
		// from 0 the checks could not tell a reset from no change.
		PC->bWantsFireMode1 = 1;
		Gun->CurrentFireMode = 2;
		AWeaponFire* Mode = Gun->FireModes[0];
		// Both flags are set beforehand for the same reason: their clearing by the request must be
		// visible.
		Mode->WeaponFireFlags |= AWeaponFire::bFireOnRelease | AWeaponFire::bFireDone;

		// The checks after this one read the state left by this single call.
		EXPECT_EQ(Gun->TryStartFire(), C.bStarted) << C.What;
		EXPECT_EQ((Gun->WeaponFlags & AWeapon::bWaitingToFire) != 0, C.bWaiting) << C.What;
		EXPECT_EQ((Mode->WeaponFireFlags & AWeaponFire::bInBurst) != 0, C.bFiring) << C.What;
		EXPECT_EQ(PC->bWantsFireMode0, C.Wish) << C.What;
		// True in the fourth row alone, where the wish for mode 1 stays 1, the current mode stays
		// 2 and the flags remain. The reload row also answers false but does reset them.
		const bool Untouched = C.bNoEmptyClipStart;
		EXPECT_EQ(PC->bWantsFireMode1, Untouched ? 1 : 0) << C.What;
		EXPECT_EQ(Gun->CurrentFireMode, Untouched ? 2 : 0) << C.What;
		EXPECT_EQ((Mode->WeaponFireFlags & (AWeaponFire::bFireOnRelease | AWeaponFire::bFireDone)) != 0, Untouched)
			<< C.What << ": the request fires automatically";

		// The pawn's own call takes the same path: a waiting request
		// fires once the weapon is ready.
		if (C.bWaiting && C.bScriptAgrees)
		{
			// Reached by the busy row alone. The refused row waits too, but its script would still
			// not agree once the weapon is ready.
			Gun->ClientState = AWeapon::WS_Ready;
			Holder->NotifyWeaponReady();
			EXPECT_FALSE(Gun->WeaponFlags & AWeapon::bWaitingToFire) << C.What;
			EXPECT_TRUE(Mode->WeaponFireFlags & AWeaponFire::bInBurst) << C.What;
		}
	}
}

TEST_F(GameWeaponRig, AResetAfterABurstClearsTheWishesAndGivesModeZeroBackItsOneShotRule)
{
	AjexPawn* Holder = Pawn("ResetHolder", 1);
	auto* PC = Control<APlayerController>(Holder);
	AjexWeapon* Gun = Arm(Holder, ReadyGameWeaponClass());
	ASSERT_NE(Gun, nullptr);
	AWeaponFire* Mode = Gun->FireModes[0];
	// The class default object is shared by each fire mode of this class, so the change made to it
	// here has to be undone.
	auto* Default = (AWeaponFire*)Mode->GetClass()->GetDefaultObject();
	const DWORD DefaultFlags = Default->WeaponFireFlags;
	// The mode was spawned before this change and the start below clears the flag on it, so
	// finding it set after the reset shows that the reset read it from the class default.
	Default->WeaponFireFlags |= AWeaponFire::bFireOnRelease;
	Holder->NotifyWeaponReady();
	EXPECT_TRUE(Holder->CanFireWeapon()) << "loaded and ready";
	// Set after the start, which would otherwise clear bFireDone and could change the rest of this
	// prepared state.
	Gun->BurstCount = 3;
	PC->bWantsFireMode2 = 1;
	Mode->WeaponFireFlags |= AWeaponFire::bFireDone;

	Holder->ResetWeaponFire();
	// Put back right after the call and before the checks, so no later test sees the changed
	// default.
	Default->WeaponFireFlags = DefaultFlags;
	EXPECT_LE(Gun->BurstCount, 0) << "no burst runs (the engine weapon's stop counts a game weapon's burst from 0)";
	// Covers mode 0's wish, raised by the start, together with mode 2's, raised by hand above.
	EXPECT_EQ(PC->bWantsFireMode0 + PC->bWantsFireMode1 + PC->bWantsFireMode2, 0);
	EXPECT_FALSE(Gun->WeaponFlags & AWeapon::bWaitingToFire);
	EXPECT_FALSE(Mode->WeaponFireFlags & AWeaponFire::bInBurst) << "mode 0 stopped";
	EXPECT_TRUE(Mode->WeaponFireFlags & AWeaponFire::bFireOnRelease) << "the class's one-shot rule is back";
	EXPECT_TRUE(Mode->WeaponFireFlags & AWeaponFire::bFireDone) << "its other flags are kept";
	EXPECT_FALSE(Gun->IsFiring());

	// The clip decides here; the reserve in Gun->Ammo[0] is not touched.
	Gun->ClipAmt = 0;
	EXPECT_FALSE(Holder->CanFireWeapon()) << "an empty clip";
}

TEST_F(GameWeaponRig, ADroppedWeaponWithoutAControllerRefusesTheRequestAndResetsOnlyItself)
{
	AjexPawn* Holder = Pawn("DroppedHolder", 1);
	AjexWeapon* Gun = Arm(Holder, ReadyGameWeaponClass());
	ASSERT_NE(Gun, nullptr);
	// The clip is full, the state is ready and the script agrees, so the missing controller is
	// what causes the refusal. The request is dropped, not kept waiting.
	EXPECT_FALSE(Gun->TryStartFire());
	EXPECT_FALSE(Gun->WeaponFlags & AWeapon::bWaitingToFire);
	// Now there is no holder either, so neither the request nor the reset may reach through
	// Instigator.
	Gun->Instigator = nullptr;
	EXPECT_FALSE(Gun->TryStartFire());
	Gun->BurstCount = 2;
	Gun->WeaponFlags |= AWeapon::bWaitingToFire;
	// Called on the weapon itself, since without a holder ResetWeaponFire has no pawn to start
	// from.
	Gun->ResetFireState();
	EXPECT_LE(Gun->BurstCount, 0);
	EXPECT_FALSE(Gun->WeaponFlags & AWeapon::bWaitingToFire);
}

TEST_F(GameWeaponRig, ZoomedOnlyARestReachesTheFatigueAndTheZoomOutPutsTheViewBack)
{
	AjexPawn* Holder = Pawn("TiredHolder", 1);
	Control<APlayerController>(Holder);
	AjexWeapon* Gun = Arm(Holder, ReadyGameWeaponClass());
	ASSERT_NE(Gun, nullptr);
	Gun->SetFatigue(0.7f);
	EXPECT_EQ(Gun->Fatigue, 0.7f);
	// The flag is set directly, so the checks below depend on the flag and not on a zoom-in having
	// been played.
	Gun->JexWeaponFlags |= AjexWeapon::bZoomed;
	Gun->SetFatigue(0.3f);
	EXPECT_EQ(Gun->Fatigue, 0.7f) << "ignored while zoomed";
	// Zero is the value that still gets through while zoomed: 0.3 was dropped, 0 is stored.
	Gun->SetFatigue(0.f);
	EXPECT_EQ(Gun->Fatigue, 0.f);

	Holder->ZoomValue = 12.f;
	Gun->PlayZoomOut();
	EXPECT_EQ(Gun->Mesh, Gun->DefaultFirstPersonMesh);
	// Compared with the class default and not with a literal, so the test holds whatever view
	// value the class sets.
	EXPECT_EQ(Holder->ZoomValue, ((AjexWeapon*)AjexWeapon::GetClassObject()->GetDefaultObject())->ZoomViewDefault);
	EXPECT_EQ(Gun->ClientState, AWeapon::ZoomingOutState);
}

TEST_F(GameWeaponRig, InFrontOfAWallThePullBackGrowsTenUnitsATenthToEightyAndReturnsAtTheSameRate)
{
	AjexPawn* Holder = Pawn("WallHolder", 1);
	Control<APlayerController>(Holder);
	AjexWeapon* Gun = Arm(Holder, ReadyGameWeaponClass());
	ASSERT_NE(Gun, nullptr);
	// The radius and the least pull-back are fixed here because the expected 80 and the return to
	// 0 are worked out from them.
	Gun->CollisionRadius = 10.f;
	Gun->MinPullBack = 0.f;
	// The room's wall ahead along +x from the eye.
	const FVector Eye = Holder->Location + FVector(0.f, 0.f, Holder->EyeHeight);
	FCheckResult Wall(1.f);
	// False means that something was hit, which the code relies on when it reads Wall.Location
	// next. The end of the trace is passed before its start: it runs from the eye 5000 units along
	// +x.
	ASSERT_FALSE(World.Level->LineCheckFirstHit(Wall, Holder, Eye + FVector(5000.f, 0.f, 0.f), Eye, 223, FVector(0.f, 0.f, 0.f)));
	// The holder steps up to 50 units from it, its eye L there too.
	ASSERT_TRUE(World.Level->TeleportActor(Holder, FVector(Wall.Location.X - 50.f, Holder->Location.Y, Holder->Location.Z), false, true, false));
	const FVector L(Wall.Location.X - 50.f, Eye.Y, Eye.Z);
	const FVector Toward(1.f, 0.f, 0.f);
	// Yaw 0 faces along +x, towards the wall. The half turn used further down is 32768 of 65536
	// units.
	Holder->Rotation = FRotator(0, 0, 0);

	// A reference to the level's clock, so adding to T moves time for the weapon too.
	FLOAT& T = World.Info->TimeSeconds;
	Gun->LastPullBackCheck = T;
	// Returns the pull-back after each step, so the caller can check the rate as well as the final
	// value.
	auto Run = [&](const FVector& At, const FVector& Dir, INT Steps) {
		std::vector<FLOAT> Drawn;
		for (INT i = 0; i < Steps; i++)
		{
			// At 10 units a tenth of a second one step of 0.05 s may move 5 units. 80 units
			// therefore need at least 16 steps, and the 30 used below leave room for the first
			// check to come due.
			T += 0.05f;
			Gun->OffsetWeaponCollision(At, Dir);
			Drawn.push_back(Gun->CollisionPullBack);
		}
		return Drawn;
	};
	// The holder's trace finds the wall, then the trace from the eye
	// measures it.
	const std::vector<FLOAT> Closing = Run(L, Toward, 30);
	EXPECT_NEAR(Gun->TargetPullBack, 80.f, 0.01f) << "120 - (50 - 10)";
	EXPECT_NEAR(Closing.back(), 80.f, 0.01f);
	// Compares neighbouring steps; the extra 0.001 allows for float rounding.
	for (size_t i = 1; i < Closing.size(); i++)
		EXPECT_LE(Closing[i] - Closing[i - 1], 5.001f) << "at most 10 units a tenth, step " << i;

	// Turned away: nothing ahead, back to the least pull-back.
	Holder->Rotation = FRotator(0, 32768, 0);
	// Starts from the 80 reached above and needs the same 16 steps or more to get back to 0.
	const std::vector<FLOAT> Opening = Run(L, FVector(-1.f, 0.f, 0.f), 30);
	EXPECT_NEAR(Opening.back(), 0.f, 0.01f);
	for (size_t i = 1; i < Opening.size(); i++)
		EXPECT_GE(Opening[i] - Opening[i - 1], -5.001f) << "step " << i;

	// A check time in the future (the clock went back): a check runs at
	// once and the schedule restarts from now.
	Gun->LastPullBackCheck = T + 5.f;
	const FLOAT Before = Gun->CollisionPullBack;
	Gun->OffsetWeaponCollision(L, FVector(-1.f, 0.f, 0.f));
	// After a check the field holds a time 0.1 s ahead of the clock, in place of the 5 s set
	// above.
	EXPECT_NEAR(Gun->LastPullBackCheck, T + 0.1f, 0.001f);
	EXPECT_EQ(Gun->CollisionPullBack, Before) << "no blend step on a new schedule";

	// Zoomed, the blend is frozen.
	Gun->JexWeaponFlags |= AjexWeapon::bZoomed;
	Holder->Rotation = FRotator(0, 0, 0);
	// Six steps facing the wall could move the pull-back by up to 30 units if the zoom did not
	// hold it.
	Run(L, Toward, 6);
	EXPECT_EQ(Gun->CollisionPullBack, Before);
}

TEST_F(GameWeaponRig, TheAmmunitionPanelFadesToItsRestingAlphasAndALowClipShowsRed)
{
	AjexPawn* Holder = Pawn("PanelHolder", 1);
	AjexWeapon* Gun = Arm(Holder, ReadyGameWeaponClass());
	ASSERT_NE(Gun, nullptr);
	// A canvas made just for this test; DrawAmmoCount leaves its colour and cursor on it, and the
	// checks read them from there.
	auto* Canvas = (UCanvas*)UObject::ConstructObject(UCanvas::GetClassObject(), UObject::GetTransientPackage(), FName("PanelCanvas", FNAME_Add));
	ASSERT_NE(Canvas, nullptr);
	struct FPanelCase
	{
		FLOAT Since;
		INT Clip;
		FColor Panel, Counts;
	};
	// The alphas fit a straight fade from 255 over 3 seconds. At 1.5 s the panel is at 255 - 104 /
	// 2 = 203 and the counts at 255 - 55 / 2 = 227.5, cut to 227. At 3.5 s they rest at 151 and
	// 200. A clip of 2 out of 8 is red at full alpha whatever the time.
	const FPanelCase Cases[] = {
		{1.5f, 8, FColor(228, 220, 197, 203), FColor(228, 220, 197, 227)},
		{3.5f, 8, FColor(228, 220, 197, 151), FColor(228, 220, 197, 200)},
		{1.5f, 2, FColor(185, 48, 38, 255), FColor(185, 48, 38, 255)},
		{-2.f, 8, FColor(228, 220, 197, 255), FColor(228, 220, 197, 255)},
	};
	for (const FPanelCase& C : Cases)
	{
		Gun->ClipAmt = C.Clip;
		// The row with -2 puts the last change two seconds into the future, which must give full
		// alpha and not a value above 255.
		Gun->LastAmmoChangeTime = World.Info->TimeSeconds - C.Since;
		// The last argument picks the part to draw: 0 sets the panel's colour, 1 that of the
		// counts.
		Gun->DrawAmmoCount(Canvas, nullptr, 0);
		EXPECT_EQ(Canvas->DrawColour, C.Panel) << C.Since << " s, clip " << C.Clip;
		EXPECT_EQ(Canvas->CursorX, 396.f);
		EXPECT_EQ(Canvas->CursorY, 244.8f);
		Gun->DrawAmmoCount(Canvas, nullptr, 1);
		EXPECT_EQ(Canvas->DrawColour, C.Counts) << C.Since << " s, clip " << C.Clip;
	}
}

TEST_F(GameWeaponRig, ATurretRefillsAnEmptyClipOnlyFromUnlimitedClipsOfTheGamesAmmunition)
{
	struct FTurretCase
	{
		const char* What;
		bool bGameAmmo;
		bool bUnlimited;
		INT ClipAfter;
		bool bStarted;
	};
	// The refilled clip is expected at its full 50 although fire has started, so the refill comes
	// first and the start itself has not yet taken a round.
	const FTurretCase Cases[] = {
		{"unlimited clips: refilled, fires", true, true, 50, true},
		{"limited clips: the empty clip stays (a reload)", true, false, 0, false},
		{"the engine's ammunition has no unlimited clips", false, false, 0, false},
	};
	INT N = 0;
	for (const FTurretCase& C : Cases)
	{
		AjexPawn* Gunner = Pawn(*FString::Printf("Gunner%d", N++), 2);
		Control<AAIController>(Gunner);
		auto* Turret = (ATurretWeapon*)Arm(Gunner, ReadyTurretClass(), C.bGameAmmo ? AjexAmmo::GetClassObject() : AAmmunition::GetClassObject());
		ASSERT_NE(Turret, nullptr);
		// The cast holds because the one row with bUnlimited also has bGameAmmo, so its ammunition
		// really is an AjexAmmo. A new row must keep to that.
		if (C.bUnlimited)
			((AjexAmmo*)Turret->Ammo[0])->JexAmmoFlags |= AjexAmmo::bUnlimitedClips;
		// Replaces the 8 of 8 from Arm, so a refill shows as 50.
		Turret->ClipSize = 50;
		Turret->ClipAmt = 0;
		EXPECT_EQ(Turret->TryStartFire(), C.bStarted) << C.What;
		EXPECT_EQ(Turret->ClipAmt, C.ClipAfter) << C.What;
		// No row waits: a refused start on an empty clip is not kept as a request.
		EXPECT_FALSE(Turret->WeaponFlags & AWeapon::bWaitingToFire) << C.What;
	}
}

TEST_F(GameWeaponRig, ATurretStaysPutAimsForItsGunnerAndHasNothingInItsBaseConeOfFire)
{
	AjexPawn* Gunner = Pawn("ConeGunner", 2);
	auto* Turret = (ATurretWeapon*)Arm(Gunner, ATurretWeapon::GetClassObject());
	ASSERT_NE(Turret, nullptr);
	EXPECT_TRUE(PawnQueries->IsTurretWeapon(Turret));
	// The counterexample. This second Arm also replaces the gunner's Weapon, so the checks below
	// go through the Turret pointer.
	EXPECT_FALSE(PawnQueries->IsTurretWeapon(Arm(Gunner, ReadyGameWeaponClass())));
	EXPECT_TRUE(GetGameWeaponLink()->StaysPut(Turret));
	EXPECT_EQ(PawnQueries->GetGunnerTargetPoint(Turret, FVector(100.f, 200.f, 300.f)), FVector(100.f, 200.f, 300.f));

	UFunction* Point = FindObject<UFunction>(ATurretWeapon::GetClassObject(), "PointIsInMyConeOfFire");
	UFunction* Target = FindObject<UFunction>(ATurretWeapon::GetClassObject(), "TargetIsInMyConeOfFire");
	// Checked before the calls, so a missing function or native stops the test here and not inside
	// the script run.
	ASSERT_TRUE(Point && Point->NativeEntry && Target && Target->NativeEntry);
	FScriptAssembler AtPoint;
	AtPoint.FinalCall(Point).VectorConst(100.f, 200.f, 300.f).Token(Tok::True).EndParms();
	EXPECT_EQ(RunScriptCall<UBOOL>(Turret, AtPoint), 0u);
	FScriptAssembler AtNone;
	AtNone.FinalCall(Target).Token(Tok::NoObject).Token(Tok::False).EndParms();
	EXPECT_EQ(RunScriptCall<UBOOL>(Turret, AtNone), 0u) << "no target, no cone";
	FScriptAssembler AtGunner;
	AtGunner.FinalCall(Target).ObjectConst(Gunner).Token(Tok::False).EndParms();
	// A real target gets the same answer as none, so the 0 above does not come from the null
	// alone.
	EXPECT_EQ(RunScriptCall<UBOOL>(Turret, AtGunner), 0u);
}

TEST_F(GameWeaponRig, TheAimCheckTellsAReactingSoldierAheadAndTheWeaponTicksInItsHoldersFrames)
{
	AjexPawn* Holder = Pawn("AimHolder", 1);
	NextSpot();
	AjexPawn* Aimed = Pawn("AimedAt", 2);
	Control<APlayerController>(Holder);
	AjexWeapon* Gun = Arm(Holder, ReadyGameWeaponClass());
	ASSERT_NE(Gun, nullptr);
	// The view bob is part of this eye point, so the direction to the other soldier starts where
	// the view does.
	const FVector Eye = Holder->Location + Holder->ViewBobOffset + FVector(0.f, 0.f, Holder->EyeHeight);
	const FVector Toward = (Aimed->Location - Eye).NormalOrZero();
	Aimed->AnimFlags |= AAnimPawn::bRankCaptionAllowed;
	// A marker no clock reading here equals; it changes when the soldier hears of the aim.
	Aimed->CaptionTime = -1.f;
	FLOAT& T = World.Info->TimeSeconds;

	// Without bReactsToAim the soldier is not asked.
	T += 1.f;
	Gun->OffsetWeaponCollision(Eye, Toward);
	EXPECT_FALSE(Gun->JexWeaponFlags & AjexWeapon::bAimingAtReactor);
	EXPECT_EQ(Aimed->CaptionTime, -1.f);
	// With it, it hears of the aim; fire started at it is reported once.
	Aimed->ActorFlags1 |= AActor::bReactsToAim;
	T += 0.1f;
	// Just 0.1 s after the previous check, so the new flag is not noticed yet. The next call comes
	// 0.3 s after that check and does look.
	Gun->OffsetWeaponCollision(Eye, Toward);
	EXPECT_FALSE(Gun->JexWeaponFlags & AjexWeapon::bAimingAtReactor) << "at most every 0.2 s";
	T += 0.2f;
	Gun->OffsetWeaponCollision(Eye, Toward);
	EXPECT_TRUE(Gun->JexWeaponFlags & AjexWeapon::bAimingAtReactor);
	EXPECT_EQ(Aimed->CaptionTime, T);
	// Fire starts while bAimingAtReactor is set, which is what marks the shot as fired at the
	// soldier.
	Gun->StartFire(0);
	EXPECT_TRUE(Gun->JexWeaponFlags & AjexWeapon::bFiredAtReactor);
	T += 0.3f;
	Gun->OffsetWeaponCollision(Eye, Toward);
	EXPECT_FALSE(Gun->JexWeaponFlags & AjexWeapon::bFiredAtReactor) << "reported by the next check";

	// The tick phase is the holder's.
	for (BYTE HolderPhase : {0, 1})
	{
		// The phase sits in the upper four bits above the value 2: phase 1 gives 2 + 16 = 18, and
		// 18 >> 4 is 1 again.
		Holder->InterlacedTick = (BYTE)(2 | (HolderPhase << 4));
		Holder->InterlacedTickFlags |= AActor::bInterlacedPhaseSet;
		Gun->InterlacedTick = 2;
		// Cleared in each round, so the flag found afterwards was set by this call. Phase 1 also
		// shows the copy, as the gun starts from phase 0.
		Gun->InterlacedTickFlags &= ~AActor::bInterlacedPhaseSet;
		Gun->ConfigureInterlacedTick();
		EXPECT_EQ(Gun->InterlacedTick >> 4, HolderPhase);
		EXPECT_TRUE(Gun->InterlacedTickFlags & AActor::bInterlacedPhaseSet);
	}
}
