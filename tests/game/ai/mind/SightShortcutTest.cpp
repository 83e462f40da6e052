// The mind's sight shortcut on the loaded mission: the soldier west of
// room B's crate stack, targets the mind has queued with the exposure of
// each case, last seen beyond the stack or clear of it.
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "tests/game/ai/mind/DestinationFixture.h"

namespace
{
	class SightShortcut : public FDestinationTest
	{
	protected:
		AjexPawn* Target = nullptr;
		void SetUp() override
		{
			FDestinationTest::SetUp();
			Target = Pawn(Fresh("ShortcutTarget").c_str(), FVector(1040.f, 150.f, 46.f), 1);
		}
		// The target queued with Exposure, last seen at Seen.
		void Queued(FLOAT Exposure, const FVector& Seen)
		{
			M->TargetQueue.Empty();
			const INT At = Queue(M, Target);
			M->TargetQueue[At].TargetExposureToMe = Exposure;
			M->TargetQueue[At].LastKnownLocation = Seen;
		}
		static FSeeOrSuppressAnswer Marked()
		{
			FSeeOrSuppressAnswer A;
			A.SeePoint = A.SuppressPoint = A.BlockedPoint = FVector(7.f, 8.f, 9.f);
			A.bCanSee = 1;
			return A;
		}
	};

	// Beyond the crate stack on the soldier's row, and clear of it.
	const FVector BehindCrates(1000.f, 380.f, 46.f);
	const FVector InTheOpen(1000.f, 250.f, 46.f);
	const FVector ShortcutZero(0.f, 0.f, 0.f);
}

TEST_F(SightShortcut, APoorlyVisibleTargetIsAnsweredByOneLineElseByTheController)
{
	FCheckResult Wall;
	ASSERT_FALSE(World.Level->LineCheckFirstHit(Wall, Soldier, BehindCrates, Soldier->GetEyePointAtPosture(2, Soldier->Location, 1), 198,
		FVector(0.f, 0.f, 0.f)))
		<< "the crates stand in the way";
	const struct
	{
		const char* What;
		FLOAT Exposure; // below 0: not queued
		FVector Seen;
		bool bShortcut;
		UBOOL Answer;
		FVector Suppress;
		FVector Blocked;
	} Cases[] = {
		{"0.4, the line reaches: suppress there", 0.4f, InTheOpen, true, 1, InTheOpen, ShortcutZero},
		{"0.0 behind the crates: blocked at them", 0.f, BehindCrates, true, 0, ShortcutZero, Wall.Location},
		{"0.000001 counts as hidden", 0.000001f, BehindCrates, true, 0, ShortcutZero, Wall.Location},
		{"0.2 behind the crates: the controller's answer", 0.2f, BehindCrates, false, 0, ShortcutZero, ShortcutZero},
		{"0.5 in the open: the controller's answer", 0.5f, InTheOpen, false, 0, ShortcutZero, ShortcutZero},
		{"not queued: the controller's answer", -1.f, InTheOpen, false, 0, ShortcutZero, ShortcutZero},
	};
	for (const auto& Case : Cases)
	{
		M->TargetQueue.Empty();
		if (Case.Exposure >= 0.f)
			Queued(Case.Exposure, Case.Seen);
		for (bool bFromPoint : {false, true})
		{
			FSeeOrSuppressAnswer Out = Marked();
			const UBOOL Answer =
				bFromPoint ? M->CanSeeOrSuppressFromPoint(Target, Soldier->Location, Out, -1) : M->CanSeeOrSuppress(Target, Out, -1);
			if (Case.bShortcut)
			{
				EXPECT_EQ(Answer, Case.Answer) << Case.What;
				EXPECT_EQ(Out.SeePoint, ShortcutZero) << Case.What;
				EXPECT_FALSE(Out.bCanSee) << Case.What;
				EXPECT_EQ(Out.SuppressPoint, Case.Suppress) << Case.What;
				EXPECT_NEAR((Out.BlockedPoint - Case.Blocked).Size(), 0.f, 0.01f) << Case.What;
				continue;
			}
			FSeeOrSuppressAnswer Asked = Marked();
			const UBOOL Controller = bFromPoint ? M->AjexAIController::CanSeeOrSuppressFromPoint(Target, Soldier->Location, Asked, 2)
												: M->AjexAIController::CanSeeOrSuppress(Target, Asked, 2);
			// The second question reads the record the first made.
			EXPECT_EQ(Answer, Controller) << Case.What;
			EXPECT_EQ(Out.SeePoint, Asked.SeePoint) << Case.What;
			EXPECT_EQ(Out.SuppressPoint, Asked.SuppressPoint) << Case.What;
			EXPECT_NE(Out.BlockedPoint, Wall.Location) << Case.What;
		}
	}
}

TEST_F(SightShortcut, TheSoldiersOwnPostureIsCrouchedOrStandingNeverProne)
{
	// A place the standing eye sees over the stack and the crouched eye
	// does not: the line passes 100 units high over its nearer or farther
	// edge, whichever binds.
	const FVector Standing = Soldier->GetEyePointAtPosture(AjexPawn::POSTURE_Standing, Soldier->Location, 1);
	const FVector Crouched = Soldier->GetEyePointAtPosture(AjexPawn::POSTURE_Crouched, Soldier->Location, 1);
	ASSERT_GT(Standing.Z - Crouched.Z, 20.f);
	const FLOAT Near = (864.f - Standing.X) / (1000.f - Standing.X);
	const FLOAT Far = (912.f - Standing.X) / (1000.f - Standing.X);
	const FLOAT Edge = Standing.Z < 100.f ? Near : Far;
	const FVector Seen(1000.f, 380.f, Standing.Z + (100.f - Standing.Z) / Edge);
	Queued(0.f, Seen);
	FSeeOrSuppressAnswer Out;
	// Not crouched (lying down is never taken): the standing eye.
	Soldier->PawnFlags1 &= ~APawn::bIsCrouched;
	EXPECT_TRUE(M->CanSeeOrSuppress(Target, Out, -1));
	EXPECT_EQ(Out.SuppressPoint, Seen);
	EXPECT_FALSE(M->CanSeeOrSuppress(Target, Out, AjexPawn::POSTURE_Crouched)) << "the crouched eye is blocked";
	// Crouched, as a crouching pawn is: its eye height the crouched one.
	const FLOAT BaseEye = Soldier->BaseEyeHeight;
	Soldier->PawnFlags1 |= APawn::bIsCrouched;
	Soldier->BaseEyeHeight -= Soldier->CrouchEyeHeightDelta;
	EXPECT_FALSE(M->CanSeeOrSuppress(Target, Out, -1));
	EXPECT_NE(Out.BlockedPoint, ShortcutZero);
	EXPECT_TRUE(M->CanSeeOrSuppress(Target, Out, AjexPawn::POSTURE_Standing)) << "standing up he sees over";
	Soldier->PawnFlags1 &= ~APawn::bIsCrouched;
	Soldier->BaseEyeHeight = BaseEye;
}
