// The wargame player's view rotation on the loaded mission: a test player
// in the first room turned by one tick of input in each of the view's
// situations, as the player's walking move calls it.
#include "game/rules/WargamePlayerController.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "game/weapons/JexWeapon.h"
#include "tests/game/GamePawnFixture.h"

namespace
{
	// One tick of 0.1 s: the input in rotation units a second.
	constexpr FLOAT ViewTestTick = 0.1f;

	struct ViewRotationTest : public FGamePawnTest
	{
		AjexPawn* Body = nullptr;
		AWargamePlayerController* PC = nullptr;

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			static INT Made = 0;
			Body = Pawn(*FString::Printf("ViewPlayer%d", Made++), FVector(380.f, 60.f, 46.f), 1);
			ASSERT_NE(Body, nullptr);
			PC = Control<AWargamePlayerController>(Body);
			ASSERT_NE(PC, nullptr);
			PC->JexPawn = Body;
			// The shake moves its offset whenever it runs.
			PC->ViewShakeMaxOffset = FVector(100.f, 0.f, 0.f);
			PC->ViewShakeOffsetRate = FVector(10.f, 0.f, 0.f);
		}
		void Turn(FLOAT TurnInput, FLOAT LookUpInput)
		{
			PC->TurnInput = TurnInput;
			PC->LookUpInput = LookUpInput;
			PC->UpdateRotation(ViewTestTick, 1.f);
		}
		bool ShakeRan() const { return PC->ViewShakeOffset.X != 0.f; }
		// A non-pawn focus actor at Offset from where the camera is now.
		AActor* FocusAt(const FVector& Offset)
		{
			AActor* ViewActor = PC;
			FVector Camera = PC->Location;
			FRotator View = PC->Rotation;
			PC->PlayerCalcView(ViewActor, Camera, View);
			// Named apart: a destroyed actor keeps its name a while.
			static INT Focuses = 0;
			AUnit* Focus = Make<AUnit>(*FString::Printf("ViewFocus%d", Focuses++));
			if (!Focus)
				return nullptr;
			Focus->Location = Camera + Offset;
			return Focus;
		}
	};
}

TEST_F(ViewRotationTest, FrozenHeldAndInterpolatedViewsStandStillAndOnlyTheInterpolatedOneShakes)
{
	struct FCase
	{
		const char* Name;
		bool bFreeze, bInterpolating, bHold, bShakes;
	} Cases[] = {
		{"frozen before everything", true, true, true, false},
		{"interpolated: the shake alone", false, true, true, true},
		{"held", false, false, true, false},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		const FRotator Start(1000, 16384, 0);
		PC->Rotation = Start;
		Body->Rotation = FRotator(0, 0, 0);
		PC->ViewShakeOffset = FVector(0.f, 0.f, 0.f);
		Body->LookFlags = C.bFreeze ? (Body->LookFlags | AjexPawn::bFreezeView) : (Body->LookFlags & ~AjexPawn::bFreezeView);
		PC->ActorFlags5 = C.bInterpolating ? (PC->ActorFlags5 | AActor::bInterpolatingMove) : (PC->ActorFlags5 & ~AActor::bInterpolatingMove);
		PC->WargameFlags = C.bHold ? (PC->WargameFlags | AWargamePlayerController::bHoldRotation) : 0;
		Turn(1000.f, 500.f);
		EXPECT_EQ(PC->Rotation, Start);
		EXPECT_EQ(Body->Rotation.Yaw, 0);
		EXPECT_EQ(ShakeRan(), C.bShakes);
	}
	Body->LookFlags &= ~AjexPawn::bFreezeView;
	PC->ActorFlags5 &= ~AActor::bInterpolatingMove;
	PC->WargameFlags = 0;
}

TEST_F(ViewRotationTest, ThePlainViewTurnsByTheInputAndKeepsThePitchOutOfTheGapAndUnderTheWeaponsLimit)
{
	// The input a second, added in full in one tick of 0.1 s; the pawn
	// faces the view (walking: its yaw only).
	PC->Rotation = FRotator(1000, 16384, 0);
	Turn(1000.f, 500.f);
	EXPECT_EQ(PC->Rotation, FRotator(1050, 16484, 0));
	EXPECT_EQ(Body->Rotation.Yaw, 16484);
	EXPECT_EQ(PC->LastViewRotation, FRotator(1000, 16384, 0));
	EXPECT_TRUE(ShakeRan());

	struct FPitchCase
	{
		INT Pitch, Want;
	} Pitches[] = {{18000, 18000}, {18001, 18000}, {33575, 18000}, {33576, 49152}, {49152, 49152}, {-100, 65436}, {0, 0}};
	for (const FPitchCase& C : Pitches)
	{
		PC->Rotation = FRotator(C.Pitch, 0, 0);
		Turn(0.f, 0.f);
		EXPECT_EQ(PC->Rotation.Pitch, C.Want) << C.Pitch;
	}

	// Weapons of kinds 6 and 8 stop looking up at the limit (the input
	// itself cleared) but look down; other kinds look up past it.
	auto* Gun = (AjexWeapon*)World.Level->SpawnActor(AjexWeapon::GetClassObject(), FName(), Body->Location, FRotator());
	ASSERT_NE(Gun, nullptr);
	Made.push_back(Gun);
	Body->Weapon = Gun;
	struct FLimitCase
	{
		BYTE WeaponType;
		INT Pitch;
		FLOAT LookUp;
		INT Want;
	} Limits[] = {{6, 8000, 500.f, 8000}, {8, 8100, 500.f, 8100}, {6, 8000, -500.f, 7950}, {6, 7990, 500.f, 8040}, {1, 8000, 500.f, 8050}};
	for (const FLimitCase& C : Limits)
	{
		Gun->WeaponType = C.WeaponType;
		PC->Rotation = FRotator(C.Pitch, 0, 0);
		Turn(0.f, C.LookUp);
		EXPECT_EQ(PC->Rotation.Pitch, C.Want) << (INT)C.WeaponType << " " << C.Pitch << " " << C.LookUp;
	}
	EXPECT_EQ(PC->WeaponPitchLimit, 8000) << "the sample's limit";
	Body->Weapon = nullptr;
}

TEST_F(ViewRotationTest, TheLimitedFreeLookMovesItsOffsetWithinItsLimitsAndNeverTheControllerOrThePawn)
{
	Body->LookFlags |= AjexPawn::bLimitedLook;
	PC->Rotation = FRotator(1000, 16384, 0);
	Body->Rotation = FRotator(0, 0, 0);
	PC->FreeLookRotation = FRotator(0, 0, 0);
	Turn(1000.f, -500.f);
	EXPECT_EQ(PC->FreeLookRotation, FRotator(-50, 100, 0));
	// Up to the sample's limits (3000 pitch, 6000 yaw), both ways.
	PC->FreeLookRotation = FRotator(2990, -5950, 0);
	Turn(-1000.f, 500.f);
	EXPECT_EQ(PC->FreeLookRotation, FRotator(3000, -6000, 0));
	EXPECT_EQ(PC->Rotation, FRotator(1000, 16384, 0));
	EXPECT_EQ(Body->Rotation.Yaw, 0);
	EXPECT_TRUE(ShakeRan());
	Body->LookFlags &= ~AjexPawn::bLimitedLook;
}

TEST_F(ViewRotationTest, AFocusSwingEndsAtOnceWhenTheViewAlreadyLooksAtItAndOtherwiseTurnsTowardIt)
{
	PC->Rotation = FRotator(0, 0, 0);
	PC->FocusActor = FocusAt(FVector(1000.f, 0.f, 0.f));
	PC->FocusStartDistance = 0.f;
	PC->WargameFlags = 0;
	Turn(0.f, 0.f);
	EXPECT_TRUE(PC->WargameFlags & AWargamePlayerController::bFocusReached);
	EXPECT_LE(PC->FocusStartDistance, 1.f);
	EXPECT_EQ(PC->Rotation, FRotator(0, 0, 0));

	// A focus off to the left: the first tick takes the start distance and
	// turns part of the way (at a swing speed that shows in one tick).
	const FLOAT SpeedBefore = PC->FocusSwingSpeed;
	PC->FocusSwingSpeed = 5000.f;
	PC->FocusActor = FocusAt(FVector(1000.f, 1000.f, 0.f));
	PC->FocusStartDistance = 0.f;
	PC->WargameFlags = 0;
	Turn(0.f, 0.f);
	EXPECT_FALSE(PC->WargameFlags & AWargamePlayerController::bFocusReached);
	EXPECT_GT(PC->FocusStartDistance, 1.f);
	EXPECT_EQ(PC->FocusStartDistance, PC->FocusOffsetDistance);
	EXPECT_GT(PC->Rotation.Yaw, 0);
	EXPECT_LT(PC->Rotation.Yaw, 8192);
	PC->FocusSwingSpeed = SpeedBefore;
	PC->FocusActor = nullptr;
	PC->WargameFlags = 0;
}

TEST_F(ViewRotationTest, TrackingDampsATurnAwayOnlyPastThreeQuartersOfTheLeashAndNeverOneTowardTheFocus)
{
	// The focus straight along +X: the view's yaw is its distance from it.
	PC->Rotation = FRotator(0, 0, 0);
	PC->FocusActor = FocusAt(FVector(1000.f, 0.f, 0.f));
	ASSERT_NE(PC->FocusActor, nullptr);
	ASSERT_EQ(PC->FocusYawLeash, 4096) << "the sample's leash";
	struct FCase
	{
		INT Yaw;
		FLOAT TurnInput;
		INT Want;
	} Cases[] = {
		{2048, 1000.f, 2148},  // half the leash: in full
		{3072, 1000.f, 3172},  // at three quarters: still in full
		{3584, 1000.f, 3634},  // seven eighths: half
		{4096, 1000.f, 4096},  // at the leash: nothing
		{4096, -1000.f, 3996}, // toward the focus: in full
		{-3584, 1000.f, -3484},
		{-3584, -1000.f, -3634},
	};
	for (const FCase& C : Cases)
	{
		PC->WargameFlags = AWargamePlayerController::bFocusReached;
		PC->Rotation = FRotator(0, C.Yaw, 0);
		Turn(C.TurnInput, 0.f);
		EXPECT_EQ(PC->Rotation.Yaw, C.Want) << C.Yaw << " " << C.TurnInput;
	}
	PC->FocusActor = nullptr;
	PC->WargameFlags = 0;
}

// The first-person view of a wargame player: the engine's (the
// controller's rotation; the pawn's eye offset and the view shake on the
// pawn's place), turned further by DeployedViewOffset only while the
// controller is in the script state "Deployed" or a state under it.
TEST_F(ViewRotationTest, TheDeployedStateTurnsTheFirstPersonViewByItsOffset)
{
	static UClass* Deploying = [] {
		UObject* Package = UObject::CreatePackage(nullptr, "DeployedViewTest");
		UClass* Class = MakeScriptClass(Package, "DeployingController", AWargamePlayerController::GetClassObject());
		UState* Deployed = MakeState(Class, "Deployed");
		MakeState(Class, "DeployedAiming", 0, Deployed);
		MakeState(Class, "Walking");
		FinishScriptClass(Class);
		return Class;
	}();
	AjexPawn* Body = Pawn("DeployedViewer", FVector(380.f, 160.f, 46.f), 1);
	ASSERT_NE(Body, nullptr);
	auto* PC = (AWargamePlayerController*)World.Possess(Body, Deploying);
	ASSERT_NE(PC, nullptr);
	Made.push_back(PC);
	if (!PC->StateFrame)
		PC->CreateStateFrame();
	PC->SetRotation(FRotator(1000, 20000, 0));
	PC->ViewShakeOffset = FVector(0.f, 0.f, 3.f);
	PC->DeployedViewOffset = FRotator(-500, 1200, 300);
	const FVector Eye = Body->Location + Body->GetEyeOffset() + PC->ViewShakeOffset;
	const struct
	{
		const char* State;
		FRotator Expected;
	} Cases[] = {
		{nullptr, FRotator(1000, 20000, 0)},
		{"Deployed", FRotator(500, 21200, 300)},
		{"DeployedAiming", FRotator(500, 21200, 300)},
		{"Walking", FRotator(1000, 20000, 0)},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.State ? C.State : "no state");
		PC->GotoState(C.State ? FName(C.State, FNAME_Add) : FName());
		AActor* ViewActor = nullptr;
		FVector Camera(0.f, 0.f, 0.f);
		FRotator View;
		PC->PlayerCalcView(ViewActor, Camera, View);
		EXPECT_EQ(ViewActor, Body);
		EXPECT_EQ(Camera, Eye);
		EXPECT_EQ(View, C.Expected);
	}
	PC->GotoState(FName());
}
