// Controllers: possession kept in step on both sides, the level's
// controller chain (and what destroying a controller or a pawn leaves of
// it), the latent waits with their polls, fatigue, facing and the tick
// rate; on the engine classes with their script parts loaded, so that the
// level's sweep of references to destroyed actors runs as in a game.
#include "core/math/MathGlobals.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/pawn/ControllerWorld.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
	// The controllers of the level's chain, head first.
	std::vector<AController*> Chain(ALevelInfo* Info)
	{
		std::vector<AController*> Out;
		// The cap of 16 keeps a chain that loops from holding the walk; the tests here list four
		// controllers at most, so it cuts no expected list short.
		for (AController* C = Info->FirstController; C && Out.size() < 16; C = C->NextControllerLink)
			Out.push_back(C);
		return Out;
	}
}

// The steps build on each other: each starts from the links the one before left, so their order
// matters. Both ends are checked, since the pawn names its controller and the controller its pawn.
TEST_F(ControllerWorld, PossessionKeepsPawnAndControllerInStep)
{
	AController* First = Spawn<AAIController>("First");
	AController* Second = Spawn<AAIController>("Second");
	APawn* A = Spawn<APawn>("A");
	APawn* B = Spawn<APawn>("B");

	First->Possess(A);
	EXPECT_EQ(First->Pawn, A);
	EXPECT_EQ(A->Controller, First);

	// Taken over by another controller: the first lets go.
	Second->Possess(A);
	EXPECT_EQ(Second->Pawn, A);
	EXPECT_EQ(A->Controller, Second);
	EXPECT_EQ(First->Pawn, nullptr);

	// Moving on to another pawn frees the one held before.
	Second->Possess(B);
	EXPECT_EQ(B->Controller, Second);
	EXPECT_EQ(A->Controller, nullptr);

	// Possessing none is letting go.
	Second->Possess(nullptr);
	EXPECT_EQ(Second->Pawn, nullptr);
	EXPECT_EQ(B->Controller, nullptr);

	// A controller that names a pawn which names another controller does
	// not take that pawn's controller away when it lets go.
	First->Possess(A);
	// Written directly, not through Possess, which would have taken A from First. This makes the
	// one-sided link that UnPossess has to notice: it may clear the pawn's controller only when
	// the pawn names this controller.
	Second->Pawn = A;
	Second->UnPossess();
	EXPECT_EQ(A->Controller, First);
	EXPECT_EQ(First->Pawn, A);
}

// AddController puts a controller at the head, so the expected lists read in reverse order of
// adding.
TEST_F(ControllerWorld, TheChainTakesAControllerOnceAndUnlinksItWhereItIs)
{
	AController* A = Spawn<AAIController>("A");
	AController* B = Spawn<AAIController>("B");
	AController* C = Spawn<AAIController>("C");
	A->AddController();
	B->AddController();
	// B is the head at this point. Linked in front of the head again without a check, it would
	// point to itself and A would be lost from the chain.
	B->AddController();
	C->AddController();
	EXPECT_EQ(Chain(Info), (std::vector<AController*>{C, B, A})) << "added twice, held once";

	// The removals run on one chain, each on what the row before left. The second row takes B out
	// again after it has gone, which must change nothing.
	const struct
	{
		const char* Case;
		AController* Removed;
		std::vector<AController*> Left;
	} Removals[] = {
		{"the middle", B, {C, A}},
		{"one not in the chain", B, {C, A}},
		{"the head", C, {A}},
		{"the last", A, {}},
	};
	for (const auto& R : Removals)
	{
		R.Removed->RemoveController();
		EXPECT_EQ(Chain(Info), R.Left) << R.Case;
	}

	// A chain that loops back on itself (damaged data) does not hold the
	// walk: the controller is added in front of it.
	A->NextControllerLink = B;
	B->NextControllerLink = A;
	Info->FirstController = A;
	C->AddController();
	// The two links are compared directly, because Chain would go round A and B until its cap.
	EXPECT_EQ(Info->FirstController, C);
	EXPECT_EQ(C->NextControllerLink, A);
}

TEST_F(ControllerWorld, DestroyingAControllerLinksThoseBehindItPastItAndFreesItsPawn)
{
	AController* A = Spawn<AAIController>("A");
	AController* B = Spawn<AAIController>("B");
	APlayerController* P = Spawn<APlayerController>("Player");
	AController* D = Spawn<AAIController>("D");
	// Added in this order the chain runs D, B, P, A. B and P stand side by side, so destroying
	// both means relinking twice across the same gap: D to P first, then D to A.
	for (AController* C : {A, (AController*)P, B, D})
		C->AddController();
	// The player chain: the player controller between two others.
	APlayerController* Q = Spawn<APlayerController>("Other");
	APlayerController* R = Spawn<APlayerController>("Third");
	// The player chain is linked by hand as Q, P, R, with P in the middle, so that its removal has
	// to join Q to R.
	Info->FirstPlayerController = Q;
	Q->NextPlayerControllerLink = P;
	P->NextPlayerControllerLink = R;
	APawn* Body = Spawn<APawn>("Body");
	B->Possess(Body);
	ASSERT_EQ(Chain(Info), (std::vector<AController*>{D, B, P, A}));

	ASSERT_TRUE(Level->DestroyActor(B, 0));
	EXPECT_EQ(Body->Controller, nullptr) << "at once, not only after the sweep";
	ASSERT_TRUE(Level->DestroyActor(P, 0));
	// The sweep clears references to destroyed actors. A link still naming a dead controller would
	// become null here and drop every controller behind it, so the relinking has to be done by the
	// time the sweep runs.
	Level->CleanupDestroyed(1);
	EXPECT_EQ(Chain(Info), (std::vector<AController*>{D, A})) << "the sweep of dead references cut nothing off";
	EXPECT_EQ(Info->FirstPlayerController, Q);
	EXPECT_EQ(Q->NextPlayerControllerLink, R);
	EXPECT_EQ(Body->Controller, nullptr);

	// The head of the chain goes the same way.
	ASSERT_TRUE(Level->DestroyActor(D, 0));
	Level->CleanupDestroyed(1);
	EXPECT_EQ(Chain(Info), (std::vector<AController*>{A}));
}

TEST_F(ControllerWorld, DestroyingAPawnLeavesItsControllerWithoutOne)
{
	AController* C = Spawn<AAIController>("Mind");
	APawn* Body = Spawn<APawn>("Body");
	C->AddController();
	C->Possess(Body);
	ASSERT_TRUE(Level->DestroyActor(Body, 0));
	// Checked before the sweep as well as after it: the controller has to let go during
	// DestroyActor and not wait for the sweep to clear the reference.
	EXPECT_EQ(C->Pawn, nullptr);
	Level->CleanupDestroyed(1);
	EXPECT_EQ(C->Pawn, nullptr);
	EXPECT_EQ(Chain(Info), (std::vector<AController*>{C}));
}

TEST_F(ControllerWorld, FatigueStaysBetweenNothingAndFull)
{
	AController* C = Spawn<AAIController>("Runner");
	const struct
	{
		// The amount is added and the sum held to 0..1: 0.5 - 5 = -4.5 gives 0, 0.5 + 5 = 5.5
		// gives 1. A NaN fails every ordered comparison, so the clamp has to be written so that it
		// comes out as 0 and is not stored.
		FLOAT Start, Amount, Expected;
	} Cases[] = {
		{0.5f, -5.f, 0.f},
		{0.5f, 5.f, 1.f},
		{0.5f, 0.25f, 0.75f},
		{0.5f, std::numeric_limits<FLOAT>::quiet_NaN(), 0.f},
	};
	for (const auto& Case : Cases)
	{
		C->Fatigue = Case.Start;
		FScriptAssembler Code;
		Code.Native(NATIVE_JogFatigue).FloatConst(Case.Amount).EndParms();
		RunScriptStatements(C, Map, Code);
		EXPECT_EQ(C->Fatigue, Case.Expected) << Case.Amount;
	}
}

// The two edges are not alike. A plain difference has to be below 2000, so 2000 is out and 1999
// in; round the turn, 65536 - 2000 = 63536 is still in and 63535 is out.
TEST_F(ControllerWorld, FacingIsWithin2000YawUnitsEitherWay)
{
	AController* C = Spawn<AAIController>("Watcher");
	APawn* Body = Spawn<APawn>("Body");
	const struct
	{
		INT Yaw, DesiredYaw;
		bool Facing;
	} Cases[] = {
		{0, 2000, false},
		{0, 1999, true},
		{2000, 0, false},
		{0, 65536 - 2000, true},
		{0, 65536 - 2001, false},
		{65536 + 100, 100, true},                     // the yaw is read as 16 bits
		{100, 65536 + 100, true},                     // the desired yaw as it stands: a full turn
		{100, std::numeric_limits<INT>::min(), true}, // far past a turn, without overflow
	};
	FScriptAssembler Code;
	Code.Native(NATIVE_IsFacingFocus).EndParms();
	// Starts at a value that is neither answer, so a native that writes no result cannot pass for
	// "not facing".
	INT Result = -1;
	RunScriptStatements(C, Map, Code, 1, &Result, sizeof(Result));
	EXPECT_EQ(Result, 0) << "no pawn faces nothing";
	C->Possess(Body);
	for (const auto& Case : Cases)
	{
		Body->Rotation.Yaw = Case.Yaw;
		Body->DesiredRotation.Yaw = Case.DesiredYaw;
		FScriptAssembler Ask;
		Ask.Native(NATIVE_IsFacingFocus).EndParms();
		RunScriptStatements(C, Map, Ask, 1, &Result, sizeof(Result));
		EXPECT_EQ(Result != 0, Case.Facing) << Case.Yaw << " to " << Case.DesiredYaw;
	}
}

TEST_F(ControllerWorld, LandingWaitEndsOnTheGroundAndCallsLongFallOnceItsTimeRunsOut)
{
	AController* C = SpawnRecording("Jumper");
	APawn* Body = Spawn<APawn>("Body");
	C->Possess(Body);
	C->CreateStateFrame();
	FStateFrame* Frame = C->StateFrame;
	ASSERT_NE(Frame, nullptr);

	// On the ground there is nothing to wait for.
	Body->Physics = PM_Walking;
	RunNative(C, NATIVE_WaitForLanding);
	EXPECT_EQ(Frame->LatentAction, 0);
	// The four seconds are set even when no wait begins.
	EXPECT_EQ(C->LatentTime, 4.f);

	Body->Physics = PM_Falling;
	RunNative(C, NATIVE_WaitForLanding);
	ASSERT_EQ(Frame->LatentAction, AController::LATENT_WaitForLanding);
	FScriptAssembler Ask;
	Ask.Native(NATIVE_InLatentExecution).IntConst(AController::LATENT_WaitForLanding).EndParms();
	INT Waiting = 0;
	RunScriptStatements(C, Map, Ask, 1, &Waiting, sizeof(Waiting));
	EXPECT_EQ(Waiting, 1);

	// 4 seconds of falling, then "LongFall" each poll while it goes on.
	for (INT i = 0; i < 8; i++)
		Poll(C, 0.5f);
	// Eight polls of 0.5 take the time from 4 to exactly 0, and at 0 nothing is sent. The ninth
	// and tenth go below zero and send one event each.
	EXPECT_TRUE(Heard.empty());
	Poll(C, 0.5f);
	Poll(C, 0.5f);
	EXPECT_EQ(Heard, (std::vector<std::string>{"Jumper LongFall", "Jumper LongFall"}));
	EXPECT_EQ(Frame->LatentAction, AController::LATENT_WaitForLanding) << "the wait does not end by itself";

	Body->Physics = PM_Walking;
	Poll(C, 0.5f);
	EXPECT_EQ(Frame->LatentAction, 0);

	// Without a pawn the timer runs out all the same.
	Heard.clear();
	// The landing above ended the wait, so it is put back by hand to have it running with no pawn.
	Frame->LatentAction = AController::LATENT_WaitForLanding;
	C->UnPossess();
	// A poll counts down before it compares: 0.1 - 0.5 = -0.4 is below zero, so one poll is enough
	// for the event.
	C->LatentTime = 0.1f;
	Poll(C, 0.5f);
	EXPECT_EQ(Heard, (std::vector<std::string>{"Jumper LongFall"}));
}

TEST_F(ControllerWorld, RotationWaitEndsOnceThePawnFacesOrIsGone)
{
	AController* C = Spawn<AAIController>("Turner");
	APawn* Body = Spawn<APawn>("Body");
	C->Possess(Body);
	C->CreateStateFrame();
	FStateFrame* Frame = C->StateFrame;
	Body->Rotation.Yaw = 0;
	Body->DesiredRotation.Yaw = 16384;
	RunNative(C, NATIVE_FinishRotation);
	ASSERT_EQ(Frame->LatentAction, AController::LATENT_FinishRotation);
	Poll(C, 0.1f);
	EXPECT_EQ(Frame->LatentAction, AController::LATENT_FinishRotation);
	// 16384 - 15000 = 1384 is left to turn, inside the 2000 units that count as facing, so the
	// wait ends before the exact yaw is reached.
	Body->Rotation.Yaw = 15000;
	Poll(C, 0.1f);
	EXPECT_EQ(Frame->LatentAction, 0);

	RunNative(C, NATIVE_FinishRotation);
	C->UnPossess();
	Poll(C, 0.1f);
	EXPECT_EQ(Frame->LatentAction, 0) << "no pawn: over at the first poll";
}

// LatentTime is shared between waits (the landing wait counts down in it too), so the native has
// to look at the action first. A sleep gets -1, a time already run out; another wait, or none,
// keeps its 3.
TEST_F(ControllerWorld, StopWaitingEndsOnlyASleep)
{
	AController* C = Spawn<AAIController>("Sleeper");
	C->CreateStateFrame();
	const struct
	{
		INT Action;
		FLOAT Expected;
	} Cases[] = {{AController::LATENT_Sleep, -1.f}, {AController::LATENT_FinishRotation, 3.f}, {0, 3.f}};
	for (const auto& Case : Cases)
	{
		C->StateFrame->LatentAction = Case.Action;
		C->LatentTime = 3.f;
		RunNative(C, NATIVE_StopWaiting);
		EXPECT_EQ(C->LatentTime, Case.Expected) << Case.Action;
	}
}

TEST_F(ControllerWorld, EndingALadderClimbStopsTheMoveTowardTheGoal)
{
	AController* C = Spawn<AAIController>("Climber");
	APawn* Body = Spawn<APawn>("Body");
	AActor* Rung = Spawn<AActor>("Rung");
	// Far enough off that the climber cannot count as being at its goal when the move is stopped.
	Rung->Location = FVector(1000.f, 0.f, 0.f);
	C->CreateStateFrame();
	C->Possess(Body);
	C->MoveGoal = Rung;

	// Only the move toward a goal is stopped.
	C->StateFrame->LatentAction = AController::LATENT_FinishRotation;
	RunNative(C, NATIVE_EndClimbLadder);
	EXPECT_EQ(C->StateFrame->LatentAction, AController::LATENT_FinishRotation);
	C->StateFrame->LatentAction = AController::LATENT_MoveToward;
	RunNative(C, NATIVE_EndClimbLadder);
	EXPECT_EQ(C->StateFrame->LatentAction, 0);
	EXPECT_EQ(Body->Anchor, nullptr) << "apart, the goal does not become the anchor";

	// The offline build has no ladders.
	BuildConfig = BUILD_Offline;
	// The same action as in the case that was just stopped, so the build setting alone makes the
	// difference.
	C->StateFrame->LatentAction = AController::LATENT_MoveToward;
	RunNative(C, NATIVE_EndClimbLadder);
	EXPECT_EQ(C->StateFrame->LatentAction, AController::LATENT_MoveToward);
}

// The rate is masked to four bits, not clamped: 19 is 0x13 and leaves 3, -1 leaves 0xf. The high
// nibble, the phase, stays as it was, so 0x52 with rate 4 becomes 0x54.
TEST_F(ControllerWorld, TheTickRateKeepsItsLowNibbleAndThePhase)
{
	AActor* A = Spawn<AActor>("Ticker");
	const struct
	{
		BYTE Before;
		INT Rate;
		BYTE After;
	} Cases[] = {{0x00, 19, 0x03}, {0x52, 4, 0x54}, {0x3f, -1, 0x3f}, {0x35, 0, 0x30}};
	for (const auto& Case : Cases)
	{
		A->InterlacedTick = Case.Before;
		FScriptAssembler Code;
		Code.Native(NATIVE_SetTickRateActor).IntConst(Case.Rate).EndParms();
		RunScriptStatements(A, Map, Code);
		EXPECT_EQ(A->InterlacedTick, Case.After) << Case.Rate;
	}
}

// Both doors, the engine's spread and the firing AI's aim error.
TEST_F(ControllerWorld, TheSpreadLiesOnTheConeAroundTheAim)
{
	const FRotator Aims[] = {FRotator(0, 0, 0), FRotator(2000, 16384, 0), FRotator(-6000, 40000, 0)};
	// In rotator units, 65536 to a full turn: no spread, about 3 degrees, and 22.5 degrees.
	const INT Angles[] = {0, 546, 4096};
	for (const FRotator& Aim : Aims)
		for (INT Angle : Angles)
		{
			const FVector Axis = (GlobalMath.UnitCoords / Aim).XAxis;
			// The angle in radians: 4096 gives about 0.393. The result has to lie at this angle
			// from the aim, on the cone's surface and not just somewhere inside it.
			const FLOAT Expected = Angle * 2.f * ROTATOR_PI / 65536.f;
			std::vector<INT> Yaws;
			for (INT i = 0; i < 8; i++)
			{
				FRotator R = Aim;
				// Odd rounds take the aim error and even ones the spread, four of each, held to
				// the same expectation.
				if (i % 2)
					AController::AddAimError(R, Angle);
				else
					AController::RandomSpread(R, Angle);
				EXPECT_EQ(R.Roll, 0);
				const FVector Dir = (GlobalMath.UnitCoords / R).XAxis;
				// Rounding can bring the dot product of two unit vectors slightly past 1, where
				// acos would return NaN.
				const FLOAT Cos = std::min(1.f, std::max(-1.f, Dir | Axis));
				EXPECT_NEAR(std::acos(Cos), Expected, 0.01f) << Aim.Yaw << " " << Angle;
				// Masked to 16 bits so that yaws a full turn apart count as the same direction.
				Yaws.push_back(R.Yaw & 0xffff);
			}
			// With no angle every result falls on the aim itself, so differing yaws can be asked
			// for only on a real cone.
			if (Angle >= 546)
			{
				EXPECT_NE(*std::min_element(Yaws.begin(), Yaws.end()), *std::max_element(Yaws.begin(), Yaws.end())) << "the roll is random";
			}
		}
}

TEST_F(ControllerWorld, AnAITicksInItsPawnsFramesWhenThePawnHasAPeriod)
{
	AAIController* Mind = Spawn<AAIController>("Mind");
	APawn* Body = Spawn<APawn>("Body");
	Mind->Possess(Body);
	Mind->InterlacedTick = 0x02; // every other frame, phase 0
	Body->InterlacedTick = 0x13; // every third frame, phase 1
	// The low nibble is the period and the high one the phase: with 0x13 a frame counts when
	// dividing it by 3 leaves 1, so frames 1 and 4. The mind's own 0x02 would have given 0, 2 and
	// 4.
	const bool PawnFrames[] = {false, true, false, false, true};
	for (INT Frame = 0; Frame < 5; Frame++)
		EXPECT_EQ(Mind->IsInterlacedTickFrame(Frame, 0.1f) != 0, PawnFrames[Frame]) << Frame;
	// A period of one does not count as a period of the pawn's: the mind goes back to its own
	// every other frame instead of ticking in each one.
	Body->InterlacedTick = 0x01;
	const bool OwnFrames[] = {true, false, true, false, true};
	for (INT Frame = 0; Frame < 5; Frame++)
		EXPECT_EQ(Mind->IsInterlacedTickFrame(Frame, 0.1f) != 0, OwnFrames[Frame]) << Frame;
	EXPECT_TRUE(Mind->IsInfantryOrMind());
}

TEST_F(ControllerWorld, AMoveIsAbortedUnlessThePawnMayJumpItsObstacle)
{
	// Tested in PawnFlags1 beside bCanJumpObstacles, and it wins over it: with both set the move
	// is aborted as for a plain walker.
	constexpr DWORD bKeepsObstacleJumpOff = 1u << 25;
	AController* Mind = Spawn<AAIController>("Mind");
	APlayerController* Player = Spawn<APlayerController>("Player");
	APawn* Body = Spawn<APawn>("Body");
	const struct
	{
		const char* Case;
		AController* By;
		DWORD PawnFlags;
		bool Aborted;
	} Cases[] = {
		{"a plain walker", Mind, 0, true},
		{"an obstacle jumper", Mind, APawn::bCanJumpObstacles, false},
		{"an obstacle jumper kept from jumping", Mind, APawn::bCanJumpObstacles | bKeepsObstacleJumpOff, true},
		{"a player", Player, 0, false},
	};
	for (const auto& Case : Cases)
	{
		// The one body is handed on between the rows. In the last it passes from Mind to Player
		// with the plain walker's flags, so the kind of controller alone decides.
		Case.By->Possess(Body);
		Body->PawnFlags1 = Case.PawnFlags;
		Case.By->MoveTimeLeft = 2.f;
		EXPECT_EQ(Case.By->AbortMove() != 0, Case.Aborted) << Case.Case;
		// An abort shows in the time left, set to -1 and so already run out; a move that goes on
		// keeps its 2 seconds.
		EXPECT_EQ(Case.By->MoveTimeLeft, Case.Aborted ? -1.f : 2.f) << Case.Case;
	}
	// Player's possession in the last row has already taken the body from Mind, so this also lets
	// go with nothing held.
	Mind->UnPossess();
	EXPECT_FALSE(Mind->AbortMove()) << "no pawn, no move";
}
