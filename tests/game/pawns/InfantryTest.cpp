// The foot soldier on soldiers spawned into the loaded mission, wearing the
// sample soldier: its aim poses on the skeletal instance's channels 17 and
// 18, its weapon's hold bone, its turning (a mounted weapon, the wargame
// rule, a player's aim ahead), its turn checks and its turn fatigue.
#include "core/math/MathGlobals.h"
#include "engine/actor/InventoryActors.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "game/pawns/Infantry.h"
#include "game/pawns/PawnQueries.h"
#include "tests/game/GamePawnFixture.h"

#include <string>

namespace
{
	// Checks how a foot soldier pawn answers its aiming, holding and turning calls, by driving it
	// directly in a loaded world and reading back its fields. Weapon and turret questions go to a
	// replaceable FPawnQueries object, so a test installs its own answers with SetPawnQueries
	// before it calls the pawn. Most checks are tables whose rows run in order on one pawn: a loop
	// resets what a row must not inherit, while the aim pose rows deliberately build on the row
	// before. Teardown takes the answers and the changed level flag back before the base fixture
	// cleans up.
	struct Infantry : public FGamePawnTest
	{
		// The answer objects are locals of the test bodies, so the global pointer has to be
		// dropped here or later calls would reach a dead object. The level flag lives in the
		// shared level info and would otherwise change the turn fatigue threshold of following
		// tests.
		void TearDown() override
		{
			SetPawnQueries(nullptr);
			World.Info->LevelFlags &= ~ALevelInfo::bAltTurnFatigue;
			FGamePawnTest::TearDown();
		}
		// Slot 0 is the other weapon, slot 1 the game weapon. Each is made on first use and then
		// reused for the rest of the test.
		AActor* HeldWeapons[2] = {};
		// The test's game weapon (bGame) or other weapon, now held by P.
		AActor* HeldWeapon(AInfantry* P, bool bGame)
		{
			// A reference to the slot, so the assignment below also fills the cache.
			AActor*& W = HeldWeapons[bGame ? 1 : 0];
			if (!W)
			{
				// Names of their own: a destroyed actor keeps its name a while.
				static INT Count = 0;
				W = Make<AInventory>(*FString::Printf(bGame ? "GameWeapon%d" : "OtherWeapon%d", Count++));
				if (bGame)
					W->ActorFlags1 |= AActor::bIsGameWeapon;
			}
			// Only the pawn's own pointer changes. The weapon held before stays alive in its slot
			// and can be handed back later.
			P->Weapon = W;
			return W;
		}
	};

	// What the game's weapons and turrets would answer.
	struct FWeaponAnswers : FPawnQueries
	{
		// One answer for whichever weapon is asked about; a test changes it between calls.
		bool bCustomHoldBone = false;
		// While this is null no weapon counts as a turret.
		AActor* Turret = nullptr;
		INT BurstsBroken = 0;
		INT TurretAims = 0;
		FRotator TurretRotation;
		bool HasCustomHoldBone(AActor*) override { return bCustomHoldBone; }
		// FNAME_Add enters the name in the name table if it is not there yet, so the comparison
		// text survives the round trip.
		FName GetHoldBoneName(AActor*) override { return FName("GripBone", FNAME_Add); }
		void BreakOffBurst(AActor*) override { BurstsBroken++; }
		// The first test keeps a pawn without a weapon from matching a null Turret.
		bool IsTurretWeapon(AActor* Weapon) override { return Weapon && Weapon == Turret; }
		void AimTurret(AActor*, const FRotator& Rotation) override
		{
			TurretAims++;
			TurretRotation = Rotation;
		}
	};

	// Gives null when the actor's mesh instance is of another kind, so callers check before use.
	USkeletalMeshInstance* InstanceOf(AActor* A) { return Cast<USkeletalMeshInstance>(A->GetMeshInstance()); }
}

TEST_F(Infantry, AimPosesLoopOnChannels17And18AndBlendByTheirWeights)
{
	AInfantry* P = Soldier<AInfantry>("Aiming");
	USkeletalMeshInstance* I = InstanceOf(P);
	ASSERT_NE(I, nullptr) << "the sample soldier's skeletal instance";
	// Looked up rather than assumed, since the table below compares the channels' start bone with
	// it.
	const INT Spine = I->FindBoneIndex(FName("Bip01 Spine1"));
	EXPECT_EQ(Spine, 1) << "the second bone of the chain";
	const struct
	{
		const char* What;
		// Pose numbers. In the rows below 0 is AimUL, 1 AimU, 4 AimC, 7 AimD and 8 AimDR; numbers
		// outside 0..8 name no pose.
		INT Edge, Corner;
		UBOOL bFromSpine;
		FLOAT EdgeWeight, CornerWeight;
		const char *EdgeSequence, *CornerSequence;
		FLOAT EdgeAlpha, CornerAlpha;
		// What the channel must hold after the call, which is not always what the row asked for.
		// The 0.01 row asks for the spine but expects 0, because a weight that small leaves the
		// alpha and start bone of the row before it.
		INT StartBone;
		bool bRestarts;
	} Cases[] = {
		{"from the spine", 1, 0, 1, 0.6f, 0.4f, "AimU", "AimUL", 0.6f, 0.4f, Spine, true},
		{"the same poses, over the whole body: nothing restarts", 1, 0, 0, 0.6f, 0.4f, "AimU", "AimUL", 0.6f, 0.4f, 0, false},
		{"weights of 0.01 leave the blends, the poses switch", 7, 8, 1, 0.01f, 0.01f, "AimD", "AimDR", 0.6f, 0.4f, 0, true},
		{"new weights", 7, 8, 1, 0.3f, 0.2f, "AimD", "AimDR", 0.3f, 0.2f, Spine, false},
		{"poses outside 0..8 leave the channels' poses", -1, 9, 1, 0.5f, 0.5f, "AimD", "AimDR", 0.5f, 0.5f, Spine, false},
		{"the centre on both", 4, 4, 0, 1.f, 1.f, "AimC", "AimC", 1.f, 1.f, 0, true},
	};
	// Row order matters: the expected alphas, bones and sequences partly come from earlier rows,
	// so a row moved or inserted changes what its successors must expect.
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		// Frame 0.5 is a marker that a restarted pose overwrites. The size test is needed for the
		// first row, where the channels may not exist before the call.
		for (INT Channel : {17, 18})
			if (I->Channels.Num > Channel)
				I->Channels[Channel].Frame = 0.5f;
		P->SetUpperBodyBlend(C.Edge, C.Corner, C.bFromSpine, C.EdgeWeight, C.CornerWeight, 0.f, 0.f);
		// Fatal on failure, because channel 18 is indexed right below.
		ASSERT_GT(I->Channels.Num, 18);
		const struct
		{
			INT Channel;
			const char* Sequence;
			FLOAT Alpha;
		} Expected[] = {{17, C.EdgeSequence, C.EdgeAlpha}, {18, C.CornerSequence, C.CornerAlpha}};
		for (const auto& E : Expected)
		{
			SCOPED_TRACE(E.Channel);
			const FAnimChannel& Channel = I->Channels[E.Channel];
			EXPECT_STREQ(Channel.Sequence.ToText(), E.Sequence);
			// The pawn's own record of the playing poses is indexed from channel 17: entry 0 is
			// the edge pose, entry 1 the corner pose.
			EXPECT_STREQ(P->AimPoseAnimPlaying[E.Channel - 17].ToText(), E.Sequence);
			EXPECT_TRUE(Channel.bLooping);
			EXPECT_FLOAT_EQ(Channel.BlendAlpha, E.Alpha);
			EXPECT_EQ(Channel.StartBone, C.StartBone);
			EXPECT_EQ(Channel.Frame != 0.5f, C.bRestarts) << "restarted only when its pose changes";
		}
	}
}

TEST_F(Infantry, TheWeaponIsHeldAtTheHoldBoneTheGameWeaponAsksFor)
{
	FWeaponAnswers Weapons;
	SetPawnQueries(&Weapons);
	AInfantry* P = Soldier<AInfantry>("Holder");
	AWargamePawn* Wargame = Soldier<AWargamePawn>("NotInfantry");
	EXPECT_STREQ(P->GetWeaponBoneName().ToText(), "rifle_hold") << "no weapon";
	// This weapon lacks the game weapon mark, so neither the left hand bone nor the queries' bone
	// comes into play.
	HeldWeapon(P, false);
	EXPECT_STREQ(P->GetWeaponBoneName().ToText(), "rifle_hold") << "not a game weapon";
	HeldWeapon(P, true);
	const struct
	{
		bool bCustom, bPawnFlag;
		// Either the queries' answer or the pawn's own flag is enough to get GripBone; with
		// neither, a game weapon falls to the left hand bone.
		const char* Bone;
	} Cases[] = {{false, false, "rifle_hold_lefthand"}, {false, true, "GripBone"}, {true, false, "GripBone"}, {true, true, "GripBone"}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.bCustom << " " << C.bPawnFlag);
		Weapons.bCustomHoldBone = C.bCustom;
		P->LookFlags = C.bPawnFlag ? (P->LookFlags | AjexPawn::bUseWeaponHoldBone) : (P->LookFlags & ~AjexPawn::bUseWeaponHoldBone);
		EXPECT_STREQ(P->GetWeaponBoneName().ToText(), C.Bone);
	}
	// The flag and the custom answer are both still on from the last row, so the plain bone shows
	// that this class does not consult them.
	Wargame->Weapon = P->Weapon;
	EXPECT_STREQ(Wargame->GetWeaponBoneName().ToText(), "rifle_hold") << "the wargame pawn holds as the game pawn does";
	EXPECT_TRUE(P->IsInfantryPawn());
	EXPECT_FALSE(Wargame->IsInfantryPawn());
}

TEST_F(Infantry, TurnRequestsAreBigOrSmallAndABigOneBreaksOffTheBurst)
{
	FWeaponAnswers Weapons;
	SetPawnQueries(&Weapons);
	AInfantry* P = Soldier<AInfantry>("Requested");
	AController* C = Control<AAIController>(P);
	AActor* Focus = Make<AInventory>("FocusActor");
	const struct
	{
		const char* What;
		INT From, To;
		bool bFocus, bWargame, bGameWeapon;
		// The two results are separate from the broken burst: the 12000 row breaks it off with the
		// big flag unset, and the 7000 row without a focus sets the flag and breaks nothing.
		bool bBig, bSmall;
		INT Broken;
	} Cases[] = {
		{"7000 with a focus, wargame rule: small only", 0, 7000, true, true, true, false, true, 0},
		{"7000 without a focus: big", 0, 7000, false, true, true, true, true, 0},
		{"3000 outside the wargame rule: big", 0, 3000, true, false, true, true, true, 0},
		{"5000 without a focus: not big", 0, 5000, false, true, true, false, true, 0},
		{"12000: not small, the burst broken off", 0, 12000, true, true, true, false, false, 1},
		{"10000 with another kind of weapon: nothing to break", 0, 10000, true, true, false, false, false, 0},
		{"across 0: 65000 to 2000 is 2536", 65000, 2000, false, true, true, false, true, 0},
		{"the long way round is the short one", 2000, 40000, true, true, true, false, false, 1},
	};
	// Differences are taken the short way round a turn of 65536: 65000 to 2000 is 536 + 2000 =
	// 2536, and 2000 to 40000 is 65536 - 38000 = 27536.
	for (const auto& R : Cases)
	{
		SCOPED_TRACE(R.What);
		// A request can set this flag but does not clear it, so without the reset the third row's
		// big turn would fail the fourth.
		P->InfantryFlags &= ~AInfantry::bBigTurnRequested;
		P->AnimPawnFlags = (P->AnimPawnFlags & ~(AAnimPawn::bWargameFaceRotation | AAnimPawn::bSmallTurn)) | (R.bWargame ? AAnimPawn::bWargameFaceRotation : 0u);
		C->Focus = R.bFocus ? Focus : nullptr;
		HeldWeapon(P, R.bGameWeapon);
		P->SetRotation(FRotator(0, R.From, 0));
		Weapons.BurstsBroken = 0;
		// The odd pitch shows up in ViewPitch, which proves the request was processed even when no
		// flag changes.
		P->NotifyTurnRequest(FRotator(777, R.To, 0));
		EXPECT_EQ((P->InfantryFlags & AInfantry::bBigTurnRequested) != 0, R.bBig);
		EXPECT_EQ((P->AnimPawnFlags & AAnimPawn::bSmallTurn) != 0, R.bSmall);
		EXPECT_EQ(Weapons.BurstsBroken, R.Broken);
		EXPECT_EQ(P->ViewPitch, 777);
	}
	// A set big turn is never cleared here.
	P->InfantryFlags |= AInfantry::bBigTurnRequested;
	// Ten units with a focus under the wargame rule would not raise the flag, so it can only be
	// the one set before.
	P->NotifyTurnRequest(FRotator(0, P->Rotation.Yaw + 10, 0));
	EXPECT_TRUE(P->InfantryFlags & AInfantry::bBigTurnRequested);

	// No check on a turret, with the controller's checks off, or without a
	// controller.
	for (INT Skip = 0; Skip < 3; Skip++)
	{
		SCOPED_TRACE(Skip);
		// Each pass turns on one reason to skip and switches the other two off.
		Weapons.Turret = Skip == 0 ? HeldWeapon(P, true) : nullptr;
		C->ActorFlags2 = Skip == 1 ? (C->ActorFlags2 | AActor::bTurnChecksOff) : (C->ActorFlags2 & ~AActor::bTurnChecksOff);
		P->Controller = Skip == 2 ? nullptr : C;
		P->ViewPitch = 5;
		P->AnimPawnFlags &= ~AAnimPawn::bSmallTurn;
		// A yaw 100 away would mark a small turn and store pitch 777 if it were checked, so the
		// untouched 5 and the clear flag show the early exit.
		P->NotifyTurnRequest(FRotator(777, P->Rotation.Yaw + 100, 0));
		EXPECT_EQ(P->ViewPitch, 5);
		EXPECT_FALSE(P->AnimPawnFlags & AAnimPawn::bSmallTurn);
	}
	// The last pass cut this link; it is joined again before the fixture tears down.
	P->Controller = C;
}

TEST_F(Infantry, AMountedWeaponTurnsWithTheViewAndAPlayersSoldierAimsAhead)
{
	FWeaponAnswers Weapons;
	SetPawnQueries(&Weapons);
	AInfantry* P = Soldier<AInfantry>("Gunner");
	Control<APlayerController>(P);
	// Yaw 16384 is a quarter of the 65536 turn; the pitch is there to tell a level result from one
	// that follows the whole view.
	const FRotator View(1000, 16384, 0);
	// The view's forward direction as a world vector.
	const FVector Ahead = (GlobalMath.UnitCoords / View).XAxis;

	// On a mounted weapon: the turret turns, the soldier looks along it.
	P->PawnFlags2 |= APawn::bTurretAiming;
	// The mounted branch needs both the flag above and a held weapon that the queries call a
	// turret.
	Weapons.Turret = HeldWeapon(P, true);
	P->SetRotation(FRotator(0, 100, 0));
	P->FaceRotation(View, 0.1f);
	EXPECT_EQ(Weapons.TurretAims, 1);
	EXPECT_EQ(Weapons.TurretRotation, View);
	EXPECT_EQ(P->Rotation.Yaw, 100) << "the soldier keeps its rotation";
	const FVector Look = P->Location + Ahead * AInfantry::MountedLookAhead;
	EXPECT_NEAR((P->HeadLookPoint - Look).Size(), 0.f, 0.01f);
	EXPECT_TRUE(P->AnimFlags & AAnimPawn::bHeadLooks);
	// On a mounted weapon it does not hold: nothing at all.
	Weapons.Turret = nullptr;
	// The flag is still set but the weapon is no turret now. The count staying at 1 and the yaw at
	// 100 show that neither branch ran.
	P->FaceRotation(View, 0.1f);
	EXPECT_EQ(Weapons.TurretAims, 1);
	EXPECT_EQ(P->Rotation.Yaw, 100);
	P->PawnFlags2 &= ~APawn::bTurretAiming;

	// A player's soldier outside the wargame rule aims 60 units ahead of its
	// aim origin and faces the view, level on the ground.
	P->Physics = PM_Walking;
	// A nonzero origin, so an aim point measured from the world's origin would not pass.
	P->AimOriginPoint = FVector(10.f, 20.f, 30.f);
	P->AimPoint = FVector(0.f, 0.f, 0.f);
	P->FaceRotation(View, 0.1f);
	EXPECT_NEAR((P->AimPoint - (P->AimOriginPoint + FVector(AInfantry::AimAhead, 0.f, 0.f).TransformVectorBy(GlobalMath.UnitCoords / View))).Size(), 0.f, 0.01f);
	EXPECT_EQ(P->Rotation.Yaw, View.Yaw);
	// The pitch goes to ViewPitch instead, so the walking body stays upright.
	EXPECT_EQ(P->Rotation.Pitch, 0);
	EXPECT_EQ(P->ViewPitch, View.Pitch);
	// Keeping its aim point, it only turns.
	P->PawnFlags1 |= APawn::bKeepAimPoint;
	P->AimPoint = FVector(0.f, 0.f, 0.f);
	// A different yaw from the last call, so the turn is visible while the aim point stays zero.
	P->FaceRotation(FRotator(0, 0, 0), 0.1f);
	EXPECT_EQ(P->AimPoint, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(P->Rotation.Yaw, 0);
	P->PawnFlags1 &= ~APawn::bKeepAimPoint;

	// Under the wargame rule it turns as the wargame pawn does: a player's
	// soldier whose controller does not limit its rate takes the view.
	P->AnimPawnFlags |= AAnimPawn::bWargameFaceRotation;
	P->AimPoint = FVector(0.f, 0.f, 0.f);
	P->FaceRotation(View, 0.1f);
	EXPECT_EQ(P->Rotation.Yaw, View.Yaw);
	EXPECT_EQ(P->AimPoint, FVector(0.f, 0.f, 0.f)) << "no aim ahead under the wargame rule";
}

TEST_F(Infantry, AFastTurnTiresTheControllerAtMostOnceAnInterval)
{
	// Without a game info no fatigue is counted, and the rows that expect some would fail for the
	// wrong reason.
	ASSERT_NE(World.Info->Game, nullptr) << "the mission runs its game info";
	AInfantry* P = Soldier<AInfantry>("Tiring");
	AController* C = Control<AAIController>(P);
	// Nothing turns the soldier between the checks.
	P->Physics = PM_None;
	// A tick that turned the soldier would close the gap between Rotation and DesiredRotation that
	// the rows set up.
	P->RotationRate = FRotator(0, 0, 0);
	P->TurnFatigue = 0.05f;
	P->TurnFatigueInterval = 1.f;
	World.Info->TimeSeconds = 100.f;
	const struct
	{
		const char* What;
		INT Yaw, Desired;
		// With the level flag set the second threshold replaces the first: 10500 passes 9000 but
		// not 12000, so it does not tire. Reaching a threshold exactly counts. Yaw 100000 wraps to
		// 34464, which is 31072 from 0 the short way.
		INT Threshold, AltThreshold;
		bool bAlt, bChecksOff;
		bool bTires;
	} Cases[] = {
		{"a gap of 40000 counts as 25536", 0, 40000, 25536, 0, false, false, true},
		{"... so one of 25537 is not reached", 0, 40000, 25537, 0, false, false, false},
		{"backwards", 40000, 0, 25536, 0, false, false, true},
		{"below the threshold", 0, 8000, 9000, 0, false, false, false},
		{"the alternative threshold", 0, 10500, 9000, 12000, true, false, false},
		{"the alternative threshold reached", 0, 12500, 13000, 12000, true, false, true},
		{"yaws beyond a turn", 100000, 0, 25536, 0, false, false, true},
		{"the controller's checks off", 0, 40000, 9000, 0, false, true, false},
	};
	for (const auto& R : Cases)
	{
		SCOPED_TRACE(R.What);
		World.Info->TimeSeconds += 2.f;
		// Zero lets the check run at once; a time left by the row before could hold it back.
		P->NextTurnFatigueTime = 0.f;
		P->Rotation = FRotator(0, R.Yaw, 0);
		P->DesiredRotation = FRotator(0, R.Desired, 0);
		P->TurnFatigueYaw = R.Threshold;
		P->TurnFatigueYawAlt = R.AltThreshold;
		World.Info->LevelFlags = R.bAlt ? (World.Info->LevelFlags | ALevelInfo::bAltTurnFatigue) : (World.Info->LevelFlags & ~ALevelInfo::bAltTurnFatigue);
		C->ActorFlags2 = R.bChecksOff ? (C->ActorFlags2 | AActor::bTurnChecksOff) : (C->ActorFlags2 & ~AActor::bTurnChecksOff);
		C->Fatigue = 0.5f;
		P->Tick(0, 0.01f);
		EXPECT_FLOAT_EQ(C->Fatigue, R.bTires ? 0.55f : 0.5f);
		// A tiring turn sets the next time to now plus the interval of 1; otherwise the zero
		// stays.
		EXPECT_FLOAT_EQ(P->NextTurnFatigueTime, R.bTires ? World.Info->TimeSeconds + 1.f : 0.f);
	}
	C->ActorFlags2 &= ~AActor::bTurnChecksOff;
	World.Info->LevelFlags &= ~ALevelInfo::bAltTurnFatigue;

	// Once an interval: the next ticks before it has passed add nothing.
	P->Rotation = FRotator(0, 0, 0);
	P->DesiredRotation = FRotator(0, 40000, 0);
	P->TurnFatigueYaw = 9000;
	P->NextTurnFatigueTime = 0.f;
	C->Fatigue = 0.f;
	const FLOAT Start = World.Info->TimeSeconds;
	for (INT Frame = 0; Frame < 30; Frame++)
	{
		// Ticking the pawn alone does not move the level's clock here, so the test sets it,
		// counting from Start to keep rounding from adding up.
		World.Info->TimeSeconds = Start + 0.1f * (FLOAT)Frame;
		P->Tick(0, 0.1f);
	}
	// Fatigue is added near 0, 1 and 2 seconds, and 3 * 0.05 = 0.15. The last tick at 2.9 stops
	// short of a fourth.
	EXPECT_FLOAT_EQ(C->Fatigue, 0.15f) << "three times in 2.9 seconds";

	// Without a game info the fatigue is not counted.
	AActor* Game = World.Info->Game;
	World.Info->Game = nullptr;
	// Moves past the running interval, so the absent game info is all that can hold the fatigue
	// back.
	World.Info->TimeSeconds += 5.f;
	C->Fatigue = 0.f;
	P->Tick(0, 0.1f);
	World.Info->Game = Game;
	EXPECT_FLOAT_EQ(C->Fatigue, 0.f);
}
