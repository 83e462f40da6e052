// The player input object: held and flipped directions, field-of-view
// scaling, the turn and look ramps, the key-action locks, sustained
// movement and the double-tap move.
#include "engine/actor/GameInfos.h"
#include "engine/framework/Input.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/pawn/PawnLink.h"
#include "engine/pawn/PlayerInput.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <cmath>

namespace
{
	// Numbers under which the tests bind engine natives. The same number goes into the assembled
	// script, so the binding has to come before the script runs.
	constexpr INT NATIVE_ProcessPlayerInput = 3320;
	constexpr INT NATIVE_BlockMoveAction = 3321;

	// Sets up a possessed pawn and an input object under neutral settings, so that each test
	// switches on just the feature it examines. Values are put on the controller, ProcessInput
	// runs, and the results are read back from the same controller.
	struct PlayerInputTest : ControllerWorld
	{
		APlayerController* PC = nullptr;
		APawn* Pawn = nullptr;
		UPlayerInput* In = nullptr;
		APlayerController* Defaults = nullptr;
		FActionTablesClient Client;

		void SetUp() override
		{
			ControllerWorld::SetUp();
			UClass* Class = RecordingClass("RestoringPlayer", APlayerController::GetClassObject(), {{"StopRestoreAngle", nullptr}});
			PC = (APlayerController*)SpawnOf(Class, "Player");
			Pawn = Spawn<APawn>("Body");
			ASSERT_TRUE(PC && Pawn);
			PC->Possess(Pawn);
			// The forward threshold is measured against this speed.
			Pawn->GroundSpeed = 400.f;
			In = (UPlayerInput*)UObject::ConstructObject(UPlayerInput::GetClassObject(), PC, FName("Input", FNAME_Add), 0);
			PC->PlayerInput = In;
			In->AxisFullScale = 100.f;
			// A ramp time of 0 passes turns through at full strength at once. Tests of the ramp
			// set their own time.
			In->InputRampTime = 0.f;
			// The field-of-view scale is the controller's TargetFOV over this class default, so 90
			// over 90 gives 1. The default object is shared by the class, which is why SetUp
			// writes it again for every test.
			Defaults = (APlayerController*)APlayerController::GetClassObject()->GetDefaultObject();
			Defaults->TargetFOV = 90.f;
			PC->TargetFOV = 90.f;
			// Far longer than any test's simulated time, which keeps sustained movement out of the
			// way.
			PC->SustainedMoveDelay = 100.f;
			// Drops whatever spawning and possessing recorded, so tests see events of input
			// processing alone.
			Heard.clear();
		}
		void TearDown() override
		{
			SetClientLink(nullptr);
			ControllerWorld::TearDown();
		}

		// One frame: the bindings' raw values in, the processed inputs out
		// (script resets them before the next frame).
		void Frame(FLOAT Turn, FLOAT Forward, FLOAT DeltaTime = 0.1f)
		{
			// Processing adds the raw axis to what is already in these fields. Without the reset,
			// one frame's result would be counted again in the next.
			PC->ForwardInput = PC->TurnInput = PC->StrafeInput = PC->LookUpInput = 0.f;
			PC->TurnAxisInput = Turn;
			PC->ForwardAxisInput = Forward;
			In->ProcessInput(PC, DeltaTime);
		}
		// Tables in a viewport's input object, for the key-action locks.
		UInput* UseActionTables()
		{
			// Besides the tables, this makes the client link report a viewport, through which the
			// controller's key-action code finds them.
			UInput* Tables = (UInput*)UObject::ConstructObject(UInput::GetClassObject(), Map, FName("Tables", FNAME_Add), 0);
			Client.Viewport = Map;
			Client.Input = Tables;
			SetClientLink(&Client);
			return Tables;
		}
	};

	// With a ground speed of 400, 379 does not hold forward and 381 does, which puts the limit
	// near 95 percent. Back, left and right need no more than the right sign: -0.5 already holds
	// back.
	TEST_F(PlayerInputTest, ForwardIsHeldAboveMostOfTheGroundSpeedTheOtherWaysBySign)
	{
		const struct
		{
			FLOAT Forward;
			FLOAT Strafe;
			DWORD Held;
		} Cases[] = {
			{379.f, 0.f, 0},
			{381.f, 0.f, UPlayerInput::bHeldForward},
			{-0.5f, 0.f, UPlayerInput::bHeldBack},
			{0.f, -1.f, UPlayerInput::bHeldLeft},
			{0.f, 2.f, UPlayerInput::bHeldRight},
		};
		const DWORD HeldBits = UPlayerInput::bHeldForward | UPlayerInput::bHeldBack | UPlayerInput::bHeldLeft | UPlayerInput::bHeldRight;
		for (const auto& C : Cases)
		{
			// Starting from no held direction makes every direction held in this row a new one, so
			// held and flipped bits must agree.
			In->InputFlags = 0;
			PC->ForwardAxisInput = C.Forward;
			PC->StrafeInput = C.Strafe;
			PC->TurnAxisInput = 0.f;
			In->ProcessInput(PC, 0.1f);
			EXPECT_EQ(In->InputFlags & HeldBits, C.Held) << C.Forward << " " << C.Strafe;
			// Each flip bit lies four places above its held bit, so the shift lets one mask check
			// both sets.
			EXPECT_EQ((In->InputFlags >> 4) & HeldBits, C.Held) << "each newly held way flips";
		}
		// A flip marks a change and not a state: the first frame presses, the second holds without
		// a flip, and the release flips again while the held bit goes out.
		Frame(0.f, 381.f);
		Frame(0.f, 381.f);
		EXPECT_EQ(In->InputFlags & UPlayerInput::bFlipForward, 0u) << "held on: no flip";
		Frame(0.f, 0.f);
		EXPECT_NE(In->InputFlags & UPlayerInput::bFlipForward, 0u) << "released: a flip";
		EXPECT_EQ(In->InputFlags & UPlayerInput::bHeldForward, 0u);
	}

	TEST_F(PlayerInputTest, APawnThatIgnoresItsPlayerKeepsTheRawInputWhileBlockingActorsChangesNothing)
	{
		APawn* PawnDefaults = (APawn*)APawn::GetClassObject()->GetDefaultObject();
		// The default object is shared by all pawns of the class, so its flags are saved here and
		// put back at the end.
		const DWORD SavedDefaults = PawnDefaults->ActorFlags5;
		PawnDefaults->ActorFlags5 &= ~AActor::bIgnorePlayerInput;
		const struct
		{
			DWORD Flags4;
			DWORD Flags5;
			bool bProcessed;
		} Cases[] = {
			{AActor::bBlockActors, 0, true},
			{0, AActor::bIgnorePlayerInput, false},
		};
		for (const auto& C : Cases)
		{
			Pawn->ActorFlags4 = C.Flags4;
			Pawn->ActorFlags5 = C.Flags5;
			Frame(60.f, 0.f);
			EXPECT_EQ(PC->TurnInput != 0.f, C.bProcessed) << C.Flags4 << " " << C.Flags5;
			EXPECT_EQ(PC->TurnAxisInput == 0.f, C.bProcessed) << "the raw axis is consumed only when processed";
		}
		// Heeded only while the class's defaults have it clear.
		PawnDefaults->ActorFlags5 |= AActor::bIgnorePlayerInput;
		// The pawn still carries bIgnorePlayerInput from the last row, so the changed class
		// default alone turns processing back on.
		Frame(60.f, 0.f);
		EXPECT_NE(PC->TurnInput, 0.f);
		PawnDefaults->ActorFlags5 = SavedDefaults;
	}

	TEST_F(PlayerInputTest, FieldOfViewScalesTheViewAxesAndTheStick)
	{
		// 45 over the default 90 halves everything: 40 * 0.5 + 60 * 0.5 = 50 for the turn and 20 *
		// 0.5 = 10 for the look. The fields are filled by hand because Frame would zero the view
		// inputs first.
		PC->TargetFOV = 45.f;
		PC->ForwardInput = PC->StrafeInput = 0.f;
		PC->TurnInput = 40.f;
		PC->LookUpInput = 20.f;
		PC->TurnAxisInput = 60.f;
		PC->ForwardAxisInput = 0.f;
		In->ProcessInput(PC, 0.1f);
		EXPECT_FLOAT_EQ(PC->TurnInput, 40.f * 0.5f + 60.f * 0.5f);
		EXPECT_FLOAT_EQ(PC->LookUpInput, 10.f);
		EXPECT_EQ(PC->TurnAxisInput, 0.f) << "the raw axes are consumed";

		// A class default of 0 leaves the inputs unscaled.
		Defaults->TargetFOV = 0.f;
		// TargetFOV is still 45 here. With a default of 0 there is no ratio to form, so the turn
		// stays 60.
		Frame(60.f, 0.f);
		EXPECT_FLOAT_EQ(PC->TurnInput, 60.f);
	}

	TEST_F(PlayerInputTest, TurningRampsFromRestRestartsOnReversalAndIsQuarterWhileWalking)
	{
		In->InputRampTime = 0.5f;
		// Each frame of 0.1 is a fifth of the 0.5 ramp, so the turn grows by 20 of 100 and stops
		// at full value in the fifth frame.
		const FLOAT Expected[] = {20.f, 40.f, 60.f, 80.f, 100.f, 100.f};
		for (FLOAT Want : Expected)
		{
			Frame(100.f, 0.f);
			EXPECT_NEAR(PC->TurnInput, Want, 1e-3f);
		}
		// The ramp time falls back to a single frame's 0.1, which gives 0.1 / 0.5 * -100 = -20.
		Frame(-100.f, 0.f);
		EXPECT_NEAR(PC->TurnInput, -20.f, 1e-3f) << "reversing starts the ramp again";
		EXPECT_NEAR(In->TurnRampTime, 0.1f, 1e-6f);

		// Moving forward bypasses the ramp: the turn is 100 * 0.25 = 25 at once, not the 20 of a
		// fresh ramp. The ramp time is set to match, 0.25 * 0.5 = 0.125. Forward itself is not
		// reduced.
		Frame(100.f, 50.f);
		EXPECT_FLOAT_EQ(PC->TurnInput, 25.f);
		EXPECT_FLOAT_EQ(In->TurnRampTime, 0.125f);
		EXPECT_FLOAT_EQ(PC->ForwardInput, 50.f);
	}

	// Either setting at 0 switches the ramp off, so the full 80 arrives in the first frame, with
	// no division by the zero.
	TEST_F(PlayerInputTest, ZeroFullScaleOrRampTimeTurnsAtOnce)
	{
		const struct
		{
			FLOAT FullScale;
			FLOAT RampTime;
		} Cases[] = {{0.f, 0.5f}, {100.f, 0.f}, {0.f, 0.f}};
		for (const auto& C : Cases)
		{
			In->AxisFullScale = C.FullScale;
			In->InputRampTime = C.RampTime;
			// Makes every row start from rest, independent of the turn the row before left behind.
			In->LastTurnInput = 0.f;
			Frame(80.f, 0.f);
			EXPECT_FLOAT_EQ(PC->TurnInput, 80.f) << C.FullScale << " " << C.RampTime;
			PC->LookUpInput = 0.f;
		}
	}

	// In standalone play the flag turns the stick into a fraction of full scale, 50 / 100 = 0.5,
	// and drops forward movement. A full scale of 0 yields no turn. On a listen server the flag
	// has no effect. The raw axes are consumed in every row.
	TEST_F(PlayerInputTest, AGameOfTurningOnlyTurnsByTheStickInStandalonePlay)
	{
		AGameInfo* Game = Spawn<AGameInfo>("Game");
		ASSERT_NE(Game, nullptr);
		Game->GameInfoFlags |= AGameInfo::bTurnOnlyInput;
		Info->Game = Game;
		const struct
		{
			BYTE NetMode;
			FLOAT FullScale;
			FLOAT Turn;
			FLOAT Forward;
		} Cases[] = {
			{ALevelInfo::NM_Standalone, 100.f, 0.5f, 0.f},
			{ALevelInfo::NM_Standalone, 0.f, 0.f, 0.f},
			{ALevelInfo::NM_ListenServer, 100.f, 50.f, 300.f},
		};
		for (const auto& C : Cases)
		{
			Info->NetMode = C.NetMode;
			In->AxisFullScale = C.FullScale;
			Frame(50.f, 300.f);
			// The listen server row moves forward, so its turn is quartered: 50 * 0.25 = 12.5. The
			// standalone rows have no forward movement and keep the whole turn.
			EXPECT_FLOAT_EQ(PC->TurnInput, C.Turn * (C.Forward != 0.f ? 0.25f : 1.f)) << (INT)C.NetMode << " " << C.FullScale;
			EXPECT_FLOAT_EQ(PC->ForwardInput, C.Forward) << (INT)C.NetMode;
			EXPECT_EQ(PC->TurnAxisInput, 0.f);
			EXPECT_EQ(PC->ForwardAxisInput, 0.f);
		}
	}

	// The look of 10 is inverted to -10 before it is compared with the last value of 10. That
	// counts as a reversal, so the ramp time drops from 5 to this frame's 0.1; compared before
	// inverting, it would have run on. Looking also sets bManualPitch and calls StopRestoreAngle.
	TEST_F(PlayerInputTest, InvertedLookRampsOnTheInvertedValue)
	{
		In->InputFlags |= UPlayerInput::bInvertLookUp;
		In->LastLookUpInput = 10.f;
		In->LookUpRampTime = 5.f;
		PC->ForwardInput = PC->StrafeInput = PC->TurnInput = 0.f;
		PC->LookUpInput = 10.f;
		PC->TurnAxisInput = PC->ForwardAxisInput = 0.f;
		In->ProcessInput(PC, 0.1f);
		EXPECT_FLOAT_EQ(PC->LookUpInput, -10.f);
		EXPECT_FLOAT_EQ(In->LookUpRampTime, 0.1f) << "the inverted look reverses against the last";
		EXPECT_FLOAT_EQ(In->LastLookUpInput, -10.f);
		EXPECT_NE(PC->PlayerFlags1 & APlayerController::bManualPitch, 0u);
		EXPECT_EQ(Heard, std::vector<std::string>{"Player StopRestoreAngle"});
	}

	// Without an aim flag the stick's turn of 10 becomes a strafe of 75 and the buttons turn by
	// 100 either way. With an aim flag the roles swap: the stick turns and looks, the buttons
	// strafe by 750, and forward movement is dropped.
	TEST_F(PlayerInputTest, KeyGroupFourStrafesWithTheStickAndTurnsByTheButtons)
	{
		UInput* Tables = UseActionTables();
		Tables->KeyGroup = 4;
		const DWORD Plus = APlayerController::bTurnInputPlus;
		const DWORD Minus = APlayerController::bTurnInputMinus;
		const struct
		{
			DWORD Aim;
			DWORD Buttons;
			FLOAT Turn, LookUp, Strafe, Forward;
		} Cases[] = {
			{0, 0, 0.f, 0.f, 75.f, 20.f},
			{0, Plus, 100.f, 0.f, 75.f, 20.f},
			{0, Minus, -100.f, 0.f, 75.f, 20.f},
			{APlayerController::bAimZoom1, 0, 5.25f, 5.25f, 0.f, 0.f},
			{APlayerController::bAimNoZoom, Plus, 5.25f, 5.25f, 750.f, 0.f},
			{APlayerController::bAimZoom3, Minus, 5.25f, 5.25f, -750.f, 0.f},
		};
		for (const auto& C : Cases)
		{
			PC->PlayerFlags2 = C.Aim;
			PC->PlayerFlags3 = C.Buttons;
			// Forgets the previous row's turn and look, so no row is affected by a reversal
			// against the one before.
			In->LastTurnInput = In->LastLookUpInput = 0.f;
			Frame(10.f, 20.f);
			EXPECT_FLOAT_EQ(PC->TurnInput, C.Turn) << C.Aim << " " << C.Buttons;
			EXPECT_FLOAT_EQ(PC->LookUpInput, C.LookUp) << C.Aim << " " << C.Buttons;
			EXPECT_FLOAT_EQ(PC->StrafeInput, C.Strafe) << C.Aim << " " << C.Buttons;
			EXPECT_FLOAT_EQ(PC->ForwardInput, C.Forward) << C.Aim << " " << C.Buttons;
			EXPECT_EQ(PC->PlayerFlags3 & (Plus | Minus), 0u) << "the button requests are one-shot";
		}
	}

	// Blocks the move by script, then feeds both axes. AXISMOVE is marked as intercepted although
	// its value ends at 0, so watching has to precede clearing; in the other order a locked move
	// would go unnoticed.
	TEST_F(PlayerInputTest, ALockedMoveIsWatchedBeforeItIsCleared)
	{
		UInput* Tables = UseActionTables();
		ASSERT_TRUE(BindEngineNative(NATIVE_BlockMoveAction, "intAPlayerControllerexecBlockAction"));
		FScriptAssembler Code;
		Code.Native(NATIVE_BlockMoveAction).NameConst("MOVE").EndParms();
		RunScriptStatements(PC, Map, Code);

		Frame(30.f, 50.f);
		EXPECT_EQ(PC->ForwardInput, 0.f);
		// Find can be dereferenced here because the block action has filled both tables with the
		// known actions.
		EXPECT_EQ(*Tables->InterceptedActions.Find(FName(NAME_AXISMOVE)), 1);
		EXPECT_EQ(*Tables->InterceptedActions.Find(FName(NAME_AXISROTATE)), 1);
		EXPECT_NE(PC->TurnInput, 0.f) << "the look is not locked";
	}

	TEST_F(PlayerInputTest, SustainedMovementRampsAfterItsDelay)
	{
		PC->SustainedMoveDelay = 0.2f;
		PC->SustainedMoveRampTime = 0.4f;
		PC->SustainedMoveMax = 8.f;
		// Two frames add up to 0.2, which equals the delay and is not yet past it. The third
		// reaches 0.3, and (0.3 - 0.2) / 0.4 * 8 = 2.
		Frame(0.f, 50.f);
		Frame(0.f, 50.f);
		EXPECT_EQ(PC->PlayerFlags3 & APlayerController::bSustainedMove, 0u);
		Frame(0.f, 50.f);
		EXPECT_NE(PC->PlayerFlags3 & APlayerController::bSustainedMove, 0u);
		EXPECT_NEAR(PC->SustainedMoveAmount, 2.f, 1e-4f);
		// Five more frames bring the time to 0.8, which is 0.6 past the delay and beyond the 0.4
		// ramp, so the amount is capped at 8.
		for (INT i = 0; i < 5; i++)
			Frame(0.f, 50.f);
		EXPECT_FLOAT_EQ(PC->SustainedMoveAmount, 8.f);
		// Dropping below the moving limit resets the time and the flag but not the amount, so the
		// amount alone does not tell whether sustained movement is active.
		Frame(0.f, 10.f);
		EXPECT_EQ(In->MoveTime, 0.f) << "10 does not count as moving";
		EXPECT_EQ(PC->PlayerFlags3 & APlayerController::bSustainedMove, 0u);
		EXPECT_FLOAT_EQ(PC->SustainedMoveAmount, 8.f) << "the amount keeps its value";
	}

	TEST_F(PlayerInputTest, ASecondTapWithinTheWindowFiresTheTapMove)
	{
		// The frame is processed first, so the check works with held and flipped bits that belong
		// to this frame.
		auto TapFrame = [&](FLOAT Forward) {
			Frame(0.f, Forward);
			return In->CheckTapMove(PC, 0.1f);
		};
		// A press of 500 is above the forward limit for a ground speed of 400. The first press
		// only leaves TAP_Forward pending, the release keeps it, and the second press, two frames
		// or 0.2 later, is inside the window and returns the move.
		In->TapWindow = 0.3f;
		EXPECT_EQ(TapFrame(500.f), UPlayerInput::TAP_None);
		EXPECT_EQ(PC->TapMoveState, UPlayerInput::TAP_Forward);
		EXPECT_EQ(TapFrame(0.f), UPlayerInput::TAP_None);
		EXPECT_EQ(TapFrame(500.f), UPlayerInput::TAP_Forward);

		// Too slow: the pending tap runs out first.
		PC->TapMoveState = UPlayerInput::TAP_None;
		EXPECT_EQ(TapFrame(500.f), UPlayerInput::TAP_None);
		// Four frames of 0.1 outlast the window of 0.3.
		for (INT i = 0; i < 4; i++)
			EXPECT_EQ(TapFrame(0.f), UPlayerInput::TAP_None);
		EXPECT_EQ(PC->TapMoveState, UPlayerInput::TAP_None);
		EXPECT_EQ(TapFrame(500.f), UPlayerInput::TAP_None);

		// No window: never.
		In->TapWindow = 0.f;
		PC->TapMoveState = UPlayerInput::TAP_None;
		for (FLOAT Forward : {500.f, 0.f, 500.f})
			EXPECT_EQ(TapFrame(Forward), UPlayerInput::TAP_None);
		EXPECT_EQ(PC->TapMoveState, UPlayerInput::TAP_None);
	}

	// The return value is the state on entry, so the first call reports TAP_InProgress while it
	// already stores TAP_Finished for the walking pawn.
	TEST_F(PlayerInputTest, AFinishedTapMoveReArmsOnceItsCountdownPassesTheWait)
	{
		In->TapWindow = 0.5f;
		PC->TapMoveState = UPlayerInput::TAP_InProgress;
		Pawn->Physics = PM_Walking;
		EXPECT_EQ(In->CheckTapMove(PC, 0.1f), UPlayerInput::TAP_InProgress);
		EXPECT_EQ(PC->TapMoveState, UPlayerInput::TAP_Finished);
		EXPECT_FLOAT_EQ(In->TapTimer, -0.1f);
		// The timer counts on below zero, to -0.2 and -0.3, and the state holds. The next call
		// passes the wait, clears the state and reloads the timer with the window of 0.5.
		for (INT i = 0; i < 2; i++)
		{
			In->CheckTapMove(PC, 0.1f);
			EXPECT_EQ(PC->TapMoveState, UPlayerInput::TAP_Finished) << "countdown at " << In->TapTimer;
		}
		In->CheckTapMove(PC, 0.1f);
		EXPECT_EQ(PC->TapMoveState, UPlayerInput::TAP_None);
		EXPECT_EQ(In->TapTimer, 0.5f);
	}

	// The script runs on the input object and passes the controller as its first parameter, the
	// reverse of the key-action natives, which run on the controller itself.
	TEST_F(PlayerInputTest, TheScriptNativeProcessesTheGivenController)
	{
		ASSERT_TRUE(BindEngineNative(NATIVE_ProcessPlayerInput, "intUPlayerInputexecPlayerInput"));
		PC->TurnAxisInput = 30.f;
		FScriptAssembler Code;
		Code.Native(NATIVE_ProcessPlayerInput).ObjectConst(PC).FloatConst(0.1f).EndParms();
		RunScriptStatements(In, Map, Code);
		EXPECT_FLOAT_EQ(PC->TurnInput, 30.f);
		EXPECT_EQ(PC->TurnAxisInput, 0.f);
	}

	// The link finds the input object through the controller. With PlayerInput null it returns
	// without touching the raw axis, which stays at 40 instead of being consumed.
	TEST_F(PlayerInputTest, APausedLevelProcessesThePlayersInputThroughTheEngineLink)
	{
		FPawnLink* Link = GetEnginePawnLink();
		EXPECT_EQ(Link->GetPlayerInputClass(), UPlayerInput::GetClassObject());
		PC->TurnAxisInput = 40.f;
		Link->ProcessPausedInput(PC, 0.1f);
		EXPECT_FLOAT_EQ(PC->TurnInput, 40.f);
		PC->PlayerInput = nullptr;
		PC->TurnAxisInput = 40.f;
		Link->ProcessPausedInput(PC, 0.1f);
		EXPECT_EQ(PC->TurnAxisInput, 40.f) << "no input object, nothing processed";
	}
}
