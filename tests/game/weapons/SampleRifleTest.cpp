// The sample's rifle in the running sample mission, armed by the story
// rules and fired by its holder's fire wish through the engine weapon's
// tick: its clip falls a shot at a time, an empty clip is reloaded by the
// next press, and its bullets kill the soldier in front.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/WeaponLink.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/framework/CanvasLink.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/Texture.h"
#include "game/pawns/InfantrySides.h"
#include "game/rules/FireOrigins.h"
#include "game/rules/GameInfos.h"
#include "game/weapons/InstantFire.h"
#include "game/weapons/JexWeapon.h"
#include "game/weapons/WargameWeapon.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"

#include <vector>

namespace
{
	const char SampleRifleAttachmentTestName[] = "SampleRifleAttachment";

	struct SampleRifle : public FGamePawnTest
	{
		// The story rules arm Holder as its PostLogin does.
		AWeapon* Arm(APawn* Holder)
		{
			static INT Rules = 0;
			auto* Story = Make<AWargameGameInfo>(*FString::Printf("RifleRules%d", ++Rules));
			UFunction* Give = Story ? Story->FindFunction(FName("GiveSampleRifle", FNAME_Add)) : nullptr;
			EXPECT_NE(Give, nullptr);
			if (!Give)
				return nullptr;
			struct
			{
				APawn* Holder;
			} Parms = {Holder};
			Story->CallEvent(Give, &Parms);
			auto* Gun = Cast<AWeapon>(Holder->Weapon);
			if (Gun)
			{
				Made.push_back(Gun);
				Made.push_back(Gun->FireModes[0]);
				Made.push_back(Gun->Ammo[0]);
				if (Gun->ThirdPersonActor)
					Made.push_back(Gun->ThirdPersonActor);
			}
			return Gun;
		}
		// Ticks the weapon Frames times, a tenth of a second each, keeping
		// its clip after each.
		std::vector<INT> Run(AWeapon* Gun, INT Frames)
		{
			std::vector<INT> Clips;
			for (INT i = 0; i < Frames; i++)
			{
				World.Info->TimeSeconds += 0.1f;
				Gun->Tick(0, 0.1f);
				Clips.push_back(Gun->ClipAmt);
			}
			return Clips;
		}
	};
}

TEST_F(SampleRifle, TheStoryRulesArmAPawnWithTheRifleItsModeAndForty)
{
	AjexPawn* Holder = Pawn("RifleArmed", 1);
	AWeapon* Gun = Arm(Holder);
	ASSERT_NE(Gun, nullptr);
	EXPECT_STREQ(Gun->GetClass()->GetName(), "WeapUSM1_");
	EXPECT_EQ(Gun->Instigator, Holder);
	EXPECT_EQ(Gun->ClipSize, 8);
	EXPECT_EQ(Gun->ClipAmt, 8);
	ASSERT_NE(Gun->Ammo[0], nullptr);
	EXPECT_EQ(Gun->Ammo[0]->AmmoAmount, 40);
	auto* Fire = Cast<AInstantFire>(Gun->FireModes[0]);
	ASSERT_NE(Fire, nullptr);
	EXPECT_STREQ(Fire->GetClass()->GetName(), "FireUSM1_");
	EXPECT_EQ(Fire->Weapon, Gun);
	EXPECT_EQ(Fire->Instigator, Holder);
	EXPECT_EQ(Fire->TraceDistance, 10000.f);
	EXPECT_EQ(Fire->PlayerDamageRange.Min, 25.f);
	EXPECT_EQ(Fire->PlayerDamageRange.Max, 35.f);
	EXPECT_EQ(Fire->DamageRange.Min, 10.f);
	EXPECT_EQ(Fire->ImpactChance, 3);
	EXPECT_EQ(Fire->ShotInterval, 0.3f);
	EXPECT_EQ(WeaponLink->GetRange(Gun), 10000.f);
	// A pawn that holds a weapon keeps it.
	EXPECT_EQ(Arm(Holder), Gun);
}

TEST_F(SampleRifle, HeldFireEmptiesTheClipThenTheNextPressReloadsAndTheTargetDies)
{
	AjexPawn* Holder = Pawn("RifleHolder", 1);
	NextSpot();
	NextSpot();
	NextSpot();
	AjexPawn* Target = Pawn("RifleTarget", 0);
	auto* PC = Control<APlayerController>(Holder);
	Control<AAIController>(Target);
	AWeapon* Gun = Arm(Holder);
	ASSERT_NE(Gun, nullptr);
	PC->Rotation = FRotator(0, 0, 0);
	const FLOAT FiredBefore = World.Info->PlayerShotsFired;
	const FLOAT HitBefore = World.Info->PlayerShotsHit;

	PC->bWantsFireMode0 = 1;
	const std::vector<INT> Clips = Run(Gun, 40);
	EXPECT_EQ(Clips.back(), 0) << "held fire empties the clip";
	for (size_t i = 1; i < Clips.size(); i++)
		EXPECT_GE(Clips[i - 1] - Clips[i], 0) << "one shot at a time";
	EXPECT_EQ(Gun->Ammo[0]->AmmoAmount, 32);
	EXPECT_EQ(World.Info->PlayerShotsFired - FiredBefore, 8.f);
	EXPECT_GE(World.Info->PlayerShotsHit - HitBefore, 3.f);
	EXPECT_LE(Target->Health, 0) << "25 to 35 a hit";
	EXPECT_EQ(Target->Physics, PM_None);
	EXPECT_GT(Target->Health, -35) << "no damage after death (the later bullets hit the wall behind)";

	// Released, then pressed again: the empty clip is reloaded first.
	PC->bWantsFireMode0 = 0;
	Run(Gun, 2);
	PC->bWantsFireMode0 = 1;
	Run(Gun, 1);
	EXPECT_GE(Gun->ClipAmt, 7) << "a forced reload";
	EXPECT_EQ(Gun->Ammo[0]->AmmoAmount + Gun->ClipAmt >= 32, true);
}

TEST_F(SampleRifle, ScriptFiresOneShotAndZoomsThroughTheWeaponsNatives)
{
	AjexPawn* Holder = Pawn("RifleScripted", 1);
	Control<APlayerController>(Holder);
	AWeapon* Gun = Arm(Holder);
	ASSERT_NE(Gun, nullptr);
	UClass* Weapon = AWeapon::GetClassObject();
	auto Native = [&](const TCHAR* Name) {
		UFunction* F = FindObject<UFunction>(Weapon, Name);
		EXPECT_TRUE(F && F->NativeEntry) << Name;
		return F;
	};
	UFunction* DoFire = Native("WeaponModeDoFire");
	UFunction* Fatigue = Native("SetFatigue");
	UFunction* Skin = Native("ChangeSkinZoomOut");
	UFunction* In = Native("PlayZoomIn");
	UFunction* Out = Native("PlayZoomOut");
	ASSERT_TRUE(DoFire && Fatigue && Skin && In && Out);

	FScriptAssembler Shot;
	Shot.FinalCall(DoFire).ObjectConst(Gun->FireModes[0]).EndParms();
	RunScriptCall<INT>(Gun, Shot);
	EXPECT_EQ(Gun->ClipAmt, 7) << "one shot at once";
	FScriptAssembler NoMode;
	NoMode.FinalCall(DoFire).Token(Tok::NoObject).EndParms();
	RunScriptCall<INT>(Gun, NoMode);
	EXPECT_EQ(Gun->ClipAmt, 7) << "no mode, no shot";

	FScriptAssembler Tired;
	Tired.FinalCall(Fatigue).FloatConst(0.5f).EndParms();
	RunScriptCall<INT>(Gun, Tired);
	FScriptAssembler Reskin;
	Reskin.FinalCall(Skin).EndParms();
	RunScriptCall<INT>(Gun, Reskin);
	EXPECT_EQ(Gun->ClientState, AWeapon::WS_Ready) << "the engine weapon does nothing with them";

	FScriptAssembler ZoomIn;
	ZoomIn.FinalCall(In).EndParms();
	RunScriptCall<INT>(Gun, ZoomIn);
	EXPECT_EQ(Gun->ClientState, AWeapon::ZoomingInState);
	FScriptAssembler ZoomOut;
	ZoomOut.FinalCall(Out).EndParms();
	RunScriptCall<INT>(Gun, ZoomOut);
	EXPECT_EQ(Gun->ClientState, AWeapon::ZoomingOutState);
	EXPECT_EQ(Gun->GetFixedRotation(), FRotator(0, 16384, 0));
	EXPECT_TRUE(Gun->IsReadyForAction());
}

TEST_F(SampleRifle, IsAWargameWeaponWithItsSwayingMeshItsCrosshairAndTheInfantrysHoldBone)
{
	auto* Holder = Soldier<AInfantryUSA>("RifleInfantry", 1);
	auto* PC = Control<APlayerController>(Holder);
	auto* Gun = Cast<AWargameWeapon>(Arm(Holder));
	ASSERT_NE(Gun, nullptr) << "over jexInventory.WargameWeapon";
	EXPECT_EQ(Gun->MinPullBack, 0.f);
	EXPECT_EQ(Holder->GetWeaponBoneName(), FName("rifle_hold_lefthand", FNAME_Add)) << "no hold bone of its own";

	// Its mesh: two bones, the lag bone and the sway bone, drawn as a mesh.
	auto* Mesh = Cast<USkeletalMesh>(Gun->Mesh);
	ASSERT_NE(Mesh, nullptr);
	EXPECT_EQ(Gun->DrawType, 2);
	ASSERT_EQ(Mesh->SkeletonBones.Num, 2);
	EXPECT_EQ(Mesh->SkeletonBones[0].Name, Gun->LagBoneName);
	EXPECT_EQ(Mesh->SkeletonBones[1].Name, Gun->SwayBoneName);
	EXPECT_GT(Gun->DisplayFOV, 0.f);

	// Its crosshair texture holds something in each piece's region and
	// nothing about them.
	auto* Crosshair = Cast<UTexture>(Gun->CrosshairMaterial);
	ASSERT_NE(Crosshair, nullptr);
	const INT Regions[6][4] = {{110, 40, 7, 7}, {120, 40, 7, 7}, {110, 50, 7, 7}, {120, 50, 7, 7}, {110, 21, 12, 16}, {115, 21, 12, 16}};
	for (const auto& R : Regions)
	{
		INT Shown = 0;
		for (INT y = R[1]; y < R[1] + R[3]; y++)
			for (INT x = R[0]; x < R[0] + R[2]; x++)
				Shown += (Crosshair->GetTexel(x, y) >> 24) != 0;
		EXPECT_GT(Shown, 4) << "region at " << R[0] << ", " << R[1];
	}
	EXPECT_EQ(Crosshair->GetTexel(0, 0) >> 24, 0u);
	EXPECT_EQ(Crosshair->GetTexel(100, 45) >> 24, 0u);

	// The holder can fire it when its clip is loaded and it is ready.
	Gun->ClientState = AWeapon::WS_Ready;
	EXPECT_TRUE(Holder->CanFireWeapon());
	Gun->ClientState = 3;
	EXPECT_FALSE(Holder->CanFireWeapon());
	Gun->ClientState = AWeapon::WS_Ready;
	Gun->ClipAmt = 0;
	EXPECT_FALSE(Holder->CanFireWeapon());
	Gun->ClipAmt = 8;

	// Each tick its script moves the model: a view turning to the right
	// leaves it lagging to the left, 15 units a frame.
	PC->Rotation = PC->DesiredRotation = FRotator(0, 4000, 0);
	Run(Gun, 1);
	PC->Rotation.Yaw = 4300;
	Run(Gun, 3);
	EXPECT_EQ(Gun->SwayRotation.Yaw, -45);
}

// The start rules of the game weapon and the engine weapon's fire contract
// on the sample's own classes: the start request by the weapon's state and
// clip, the empty clip's forced reload through the rifle's own script, a
// second mode's shared refire and the server's start at 10.0 for a mode
// due at 10.25.
TEST_F(SampleRifle, TheStartRulesAndTheFireContractHoldOnTheSampleClasses)
{
	struct FStartCase
	{
		const char* What;
		BYTE State;
		INT Clip;
		bool bNoEmptyClipStart;
		bool bStarted, bWaiting, bFiring;
		INT ClipAfter;
	};
	const FStartCase Cases[] = {
		{"ready: fires at once", AWeapon::WS_Ready, 8, false, true, false, true, 8},
		{"busy: waits", 3, 8, false, false, true, false, 8},
		{"empty, no empty start: nothing", AWeapon::WS_Ready, 0, true, false, false, false, 0},
		{"empty: its script's forced reload fills the clip", AWeapon::WS_Ready, 0, false, false, false, false, 8},
	};
	INT N = 0;
	for (const FStartCase& C : Cases)
	{
		AjexPawn* Holder = Pawn(*FString::Printf("RifleStart%d", N++), 1);
		Control<APlayerController>(Holder);
		auto* Gun = Cast<AWargameWeapon>(Arm(Holder));
		ASSERT_NE(Gun, nullptr);
		World.Info->TimeSeconds = 10.f;
		Gun->ClientState = C.State;
		Gun->ClipAmt = C.Clip;
		if (C.bNoEmptyClipStart)
			Holder->ActorFlags1 |= AActor::bNoEmptyClipStart;
		AWeaponFire* Mode = Gun->FireModes[0];
		EXPECT_EQ(Gun->TryStartFire(), C.bStarted) << C.What;
		EXPECT_EQ((Gun->WeaponFlags & AWeapon::bWaitingToFire) != 0, C.bWaiting) << C.What;
		EXPECT_EQ((Mode->WeaponFireFlags & AWeaponFire::bInBurst) != 0, C.bFiring) << C.What;
		EXPECT_EQ(Gun->ClipAmt, C.ClipAfter) << C.What;
	}

	// Shared refire: a second mode that shares its refire holds the first
	// until its own next shot.
	AjexPawn* Holder = Pawn("RifleShared", 1);
	Control<APlayerController>(Holder);
	AWeapon* Gun = Arm(Holder);
	ASSERT_NE(Gun, nullptr);
	auto* Second = (AWeaponFire*)World.Level->SpawnActor(Gun->FireModes[0]->GetClass(), FName(), Holder->Location, FRotator());
	ASSERT_NE(Second, nullptr);
	Made.push_back(Second);
	Second->Weapon = Gun;
	Second->Instigator = Holder;
	Gun->FireModes[1] = Second;
	AWeaponFire* First = Gun->FireModes[0];
	World.Info->TimeSeconds = 10.f;
	Second->WeaponFireFlags |= AWeaponFire::bSharedRefire;
	Second->NextShotTime = 11.f;
	EXPECT_TRUE(Gun->StartFire(0));
	EXPECT_FLOAT_EQ(First->NextShotTime, 11.f);
	Gun->StopFire(0);

	// The server takes a client's start (its native, as the rifle's script
	// reaches it) at 10.0 for a mode due at 10.25 (its pre-fire time), holds
	// one due later for the tick, ignores a mode the weapon lacks.
	UFunction* ServerStart = FindObject<UFunction>(AWeapon::GetClassObject(), "NativeServerStartFire");
	ASSERT_TRUE(ServerStart && ServerStart->NativeEntry);
	struct FServerCase
	{
		const char* What;
		INT Mode;
		FLOAT Due;
		bool bStarted, bPending;
	};
	const FServerCase Server[] = {
		{"due: started at once", 0, 10.25f, true, false},
		{"too early: held for the tick", 0, 10.5f, false, true},
		{"a mode out of range", 7, 0.f, false, false},
	};
	for (const FServerCase& C : Server)
	{
		World.Info->TimeSeconds = 10.f;
		First->PreFireTime = 0.25f;
		First->NextShotTime = C.Due;
		First->WeaponFireFlags &= ~(AWeaponFire::bInBurst | AWeaponFire::bServerStartPending | AWeaponFire::bSharedRefire);
		First->ServerStartTime = 0.f;
		FScriptAssembler Call;
		Call.FinalCall(ServerStart).ByteConst((BYTE)C.Mode).EndParms();
		RunScriptCall<INT>(Gun, Call);
		EXPECT_EQ((First->WeaponFireFlags & AWeaponFire::bInBurst) != 0, C.bStarted) << C.What;
		EXPECT_EQ((First->WeaponFireFlags & AWeaponFire::bServerStartPending) != 0, C.bPending) << C.What;
		EXPECT_FLOAT_EQ(First->ServerStartTime, C.bStarted ? 10.f : 0.f) << C.What;
	}
}

// Cycling to the next weapon: a game weapon without ammunition may be
// chosen, an engine weapon without it may not.
TEST_F(SampleRifle, CyclingMayChooseAnEmptyGameWeaponButNotAnEmptyEngineWeapon)
{
	AjexPawn* Holder = Pawn("RifleCycler", 1);
	Control<APlayerController>(Holder);
	AWeapon* Current = Arm(Holder);
	ASSERT_NE(Current, nullptr);
	auto* EmptyRifle = (AWeapon*)World.Level->SpawnActor(Current->GetClass(), FName(), Holder->Location, FRotator());
	auto* EmptyEngineGun = (AWeapon*)World.Level->SpawnActor(AWeapon::GetClassObject(), FName(), Holder->Location, FRotator());
	auto* Head = (AInventory*)World.Level->SpawnActor(AAmmunition::GetClassObject(), FName(), Holder->Location, FRotator());
	ASSERT_TRUE(EmptyRifle && EmptyEngineGun && Head);
	for (AActor* A : {(AActor*)EmptyRifle, (AActor*)EmptyEngineGun, (AActor*)Head})
		Made.push_back(A);
	Current->InventoryGroup = 1;
	EmptyEngineGun->InventoryGroup = 2;
	EmptyEngineGun->FireModes[0] = Current->FireModes[0];
	EmptyRifle->InventoryGroup = 3;
	EmptyRifle->FireModes[0] = Current->FireModes[0];
	EXPECT_FALSE(EmptyRifle->HasAmmo());
	EXPECT_FALSE(EmptyEngineGun->HasAmmo());

	Head->Inventory = Current;
	Current->Inventory = EmptyEngineGun;
	EmptyEngineGun->Inventory = EmptyRifle;
	EXPECT_EQ(Head->SelectNextWeapon(nullptr, Current), EmptyRifle) << "the empty engine weapon is passed over";
	EmptyEngineGun->Inventory = nullptr;
	EXPECT_EQ(Head->SelectNextWeapon(nullptr, Current), nullptr) << "nothing but the current one and an empty engine weapon";
	Current->Inventory = EmptyEngineGun->Inventory = nullptr;
}

// The shot of a soldier armed by the story rules starts where its rifle's
// attachment's fire-origin rule puts it (the soldier's rifle hand, seen
// from outside), not at the eye, and is turned toward where the view meets
// the wall ahead: the hit lies there, on the line from that point. A holder
// without a mesh keeps to its eye.
TEST_F(SampleRifle, TheShotStartsAtTheAttachmentsFireOriginRule)
{
	auto* Holder = Soldier<AInfantryUSA>("RifleOrigin", 1);
	auto* PC = Control<APlayerController>(Holder);
	AWeapon* Gun = Arm(Holder);
	ASSERT_NE(Gun, nullptr);
	auto* Attachment = Cast<AjexWeaponAttachment>(Gun->ThirdPersonActor);
	ASSERT_NE(Attachment, nullptr) << "the rifle comes with its attachment";
	EXPECT_STREQ(Attachment->GetClass()->GetName(), SampleRifleAttachmentTestName);
	EXPECT_EQ(Attachment->Instigator, Holder);
	EXPECT_TRUE(Attachment->ActorFlags2 & AActor::bUseFireOriginRules);
	EXPECT_EQ(Attachment->FireOriginRule, 0);

	PC->Rotation = FRotator(0, 0, 0);
	const FVector Origin = GetFireOrigin(Attachment);
	const FVector Eye = Holder->Location + FVector(0.f, 0.f, Holder->EyeHeight);
	EXPECT_EQ(Origin, GetActorTagCoords(Holder, Attachment->ThirdPersonFireTag).Origin);
	EXPECT_NE(Origin, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(Cast<AjexWeapon>(Gun)->GetFireOrigin(), Origin);

	// The hit is reported to the attachment, where it can be read.
	Attachment->ActorFlags1 |= AActor::bAttachmentActive;
	Attachment->WeaponAttachmentFlags |= AWeaponAttachment::bReportHits;
	const BYTE HitsBefore = Attachment->SpawnHitCount;
	UFunction* DoFire = FindObject<UFunction>(AWeapon::GetClassObject(), "WeaponModeDoFire");
	ASSERT_NE(DoFire, nullptr);
	FScriptAssembler Shot;
	Shot.FinalCall(DoFire).ObjectConst(Gun->FireModes[0]).EndParms();
	RunScriptCall<INT>(Gun, Shot);
	ASSERT_EQ((BYTE)(Attachment->SpawnHitCount - HitsBefore), 1) << "the wall ahead is hit";
	// Where the view meets the wall, which the shot is turned toward.
	FCheckResult Seen(1.f);
	const FVector ViewEnd = Eye + (GlobalMath.UnitCoords / PC->Rotation).XAxis * 10000.f;
	ASSERT_FALSE(World.Level->LineCheckFirstHit(Seen, Holder, ViewEnd, Eye, 0x1000BF, FVector(0.f, 0.f, 0.f)));
	EXPECT_LT((Attachment->mHitLocation - Seen.Location).Size(), 1.f) << "the shot lands where the view looks";
	const FVector Along = (Seen.Location - Origin).NormalOrZero();
	auto OffLine = [&](const FVector& Start) {
		const FVector Rel = Attachment->mHitLocation - Start;
		return (Rel - Along * (Rel | Along)).Size();
	};
	EXPECT_LT(OffLine(Origin), 0.5f);
	EXPECT_GT(OffLine(Eye), 1.f) << "not from the eye";

	// Seen in first person the rule takes the rifle's muzzle tag, at the
	// front end of its box (26 units ahead of its origin at rest).
	Gun->Rotation = FRotator(0, 0, 0);
	const FVector Muzzle = GetActorTagCoords(Gun, Attachment->FirstPersonFireTag).Origin - Gun->Location;
	EXPECT_NEAR(Muzzle.X, 26.f, 1.f);
	EXPECT_NEAR(Muzzle.Y, 0.f, 1.f);
	EXPECT_NEAR(Muzzle.Z, 0.f, 1.f);

	// A holder without a mesh: the rule finds no frame, the shot keeps to
	// the eye.
	AjexPawn* Plain = Pawn("RifleOriginPlain", 1);
	Control<APlayerController>(Plain);
	auto* PlainGun = Cast<AjexWeapon>(Arm(Plain));
	ASSERT_NE(PlainGun, nullptr);
	UMesh* Worn = Plain->Mesh;
	Plain->Mesh = nullptr;
	EXPECT_EQ(PlainGun->GetFireOrigin(), Plain->Location + FVector(0.f, 0.f, Plain->EyeHeight));
	Plain->Mesh = Worn;
}

namespace
{
	// Counts what the first-person draw hands to the canvas.
	struct FRifleDrawCanvas : FCanvasLink
	{
		std::vector<AActor*> Drawn;
		void DrawActor(UObject*, AActor* Actor, UBOOL, UBOOL bClearZ, FLOAT) override
		{
			if (bClearZ)
				Drawn.push_back(Actor);
		}
	};
}

// The HUD's first-person draw of the rifle runs its pull-back: walked up to
// the room's wall, the drawn rifle comes back toward the eye by at most 10
// units a tenth of a second; a hidden weapon is neither checked nor drawn,
// and zoomed in there is no pull-back.
TEST_F(SampleRifle, DrawnInFirstPersonBeforeAWallItPullsBackAndHiddenItIsNotDrawn)
{
	auto* Holder = Soldier<AInfantryUSA>("RifleWall", 1);
	auto* PC = Control<APlayerController>(Holder);
	auto* Gun = Cast<AjexWeapon>(Arm(Holder));
	ASSERT_NE(Gun, nullptr);
	PC->Rotation = Holder->Rotation = FRotator(0, 0, 0);
	const FVector Eye = Holder->Location + FVector(0.f, 0.f, Holder->EyeHeight);
	FCheckResult Wall(1.f);
	ASSERT_FALSE(World.Level->LineCheckFirstHit(Wall, Holder, Eye + FVector(5000.f, 0.f, 0.f), Eye, 223, FVector(0.f, 0.f, 0.f)));
	ASSERT_TRUE(World.Level->TeleportActor(Holder, FVector(Wall.Location.X - 50.f, Holder->Location.Y, Holder->Location.Z), false, true, false));

	FRifleDrawCanvas Canvas;
	FCanvasLink* Before = CanvasLink;
	SetCanvasLink(&Canvas);
	FLOAT& T = World.Info->TimeSeconds;
	Gun->LastPullBackCheck = T;
	std::vector<FLOAT> PullBacks, Ahead;
	for (INT i = 0; i < 30; i++)
	{
		T += 0.05f;
		Gun->DrawOverlay(nullptr);
		PullBacks.push_back(Gun->CollisionPullBack);
		Ahead.push_back(Gun->Location.X - Holder->Location.X);
	}
	EXPECT_EQ(Canvas.Drawn.size(), 30u);
	EXPECT_EQ(Canvas.Drawn.front(), Gun);
	EXPECT_GT(PullBacks.back(), 30.f) << "the wall is 50 units ahead";
	EXPECT_NEAR(Ahead.back(), Ahead.front() - Gun->MaxPullBack, 0.01f) << "drawn nearer the eye, by its most";
	EXPECT_GT(Gun->MaxPullBack, 0.f);
	for (size_t i = 1; i < PullBacks.size(); i++)
		EXPECT_LE(PullBacks[i] - PullBacks[i - 1], 5.001f) << "at most 10 units a tenth, step " << i;

	// Hidden: no check, no draw.
	Holder->CoverFlags |= AjexPawn::bHideWeapon;
	const FLOAT Checked = Gun->LastPullBackCheck;
	T += 0.5f;
	Gun->DrawOverlay(nullptr);
	EXPECT_EQ(Gun->LastPullBackCheck, Checked);
	EXPECT_EQ(Canvas.Drawn.size(), 30u);
	Holder->CoverFlags &= ~AjexPawn::bHideWeapon;

	// Zoomed in: drawn without pull-back; zooming out keeps it.
	Gun->JexWeaponFlags |= AjexWeapon::bZoomed;
	Gun->DrawOverlay(nullptr);
	EXPECT_EQ(Gun->CollisionPullBack, 0.f);
	Gun->ClientState = AWeapon::ZoomingOutState;
	T += 0.2f;
	Gun->DrawOverlay(nullptr);
	EXPECT_GT(Gun->CollisionPullBack, 0.f);
	Gun->JexWeaponFlags &= ~AjexWeapon::bZoomed;
	Gun->ClientState = AWeapon::WS_Ready;
	SetCanvasLink(Before);
}
