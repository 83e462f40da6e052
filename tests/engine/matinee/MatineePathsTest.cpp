// The paths of a scene's actions: each segment ends at an action's point,
// is straight or curved by that action, has 100 samples and a length; the
// lookups turn a scene position into an action, a progress and a point.
#include "engine/game_engine/EngineClasses.h"
#include "engine/matinee/MatineeUtil.h"
#include "engine/matinee/SceneManager.h"
#include "engine/matinee/SubActions.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
	// Each test builds its own map package holding one scene, appends actions to it and then
	// triggers the path build or a lookup itself, since appending an action only fills the scene's
	// list. The path tests read back the samples and lengths that the build leaves on the actions
	// and the scene. The lookup tests set the percentages by hand and need no build. SetUp starts
	// the object system before anything is constructed, and TearDown stops it, so no object
	// outlives its test.
	struct MatineePaths : public testing::Test
	{
		UPackage* Map = nullptr;
		ASceneManager* Scene = nullptr;
		// Numbers the object names so that no two match. An appended action uses two numbers, one
		// for itself and one for its point.
		INT Made = 0;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Map = UObject::CreatePackage(nullptr, "MatineeMap");
			Scene = (ASceneManager*)UObject::ConstructObject(ASceneManager::GetClassObject(), Map, FName("Scene"), 0);
		}
		void TearDown() override { StopPackageSystem(); }

		template<class T> T* Make()
		{
			return (T*)UObject::ConstructObject(T::GetClassObject(), Map, FName(*FString::Printf("Object%d", Made++), FNAME_Add), 0);
		}
		// An action of class T ending at a new point at Where, appended.
		template<class T = UActionMoveCamera> T* AddAction(const FVector& Where, FLOAT Duration = 1.f)
		{
			T* A = Make<T>();
			A->TargetPoint = Make<AInterpolationPoint>();
			A->TargetPoint->Location = Where;
			A->Duration = Duration;
			Scene->ActionList.AddItem(A);
			return A;
		}
	};

	// Compares each axis on its own, so a failure shows which one is off. The failure is reported
	// at these lines, not at the caller's.
	void ExpectNear(const FVector& Got, const FVector& Want, FLOAT Tolerance = 1e-3f)
	{
		EXPECT_NEAR(Got.X, Want.X, Tolerance);
		EXPECT_NEAR(Got.Y, Want.Y, Tolerance);
		EXPECT_NEAR(Got.Z, Want.Z, Tolerance);
	}
}

TEST_F(MatineePaths, EachActionsSegmentRunsFromThePreviousPointAndTheSceneHoldsThemInOrder)
{
	const FVector X0(0.f, 0.f, 0.f), X1(300.f, 0.f, 0.f);
	UMatAction* A0 = AddAction(X0);
	UMatAction* A1 = AddAction(X1);
	Scene->BuildPaths();
	ASSERT_EQ(A0->SegmentSamples.Num, 100);
	ASSERT_EQ(A1->SegmentSamples.Num, 100);
	ASSERT_EQ(Scene->PathSamples.Num, 200);
	// A1 from X0 to X1, A0 from X1 back to X0 (the first wraps round).
	ExpectNear(A1->SegmentSamples[0], X0);
	ExpectNear(A1->SegmentSamples[99], X1);
	ExpectNear(A0->SegmentSamples[0], X1);
	ExpectNear(A0->SegmentSamples[99], X0);
	// The scene's samples follow list order, not travel order: A0's 100 come first although its
	// segment starts at X1, and A1's follow from index 100.
	for (INT i = 0; i < 100; i++)
	{
		ExpectNear(Scene->PathSamples[i], A0->SegmentSamples[i]);
		ExpectNear(Scene->PathSamples[100 + i], A1->SegmentSamples[i]);
	}
	// Straight: evenly spaced 300 / 99 apart along the line.
	for (INT i = 1; i < 100; i++)
		EXPECT_NEAR(A1->SegmentSamples[i].X - A1->SegmentSamples[i - 1].X, 300.f / 99.f, 2e-3f) << i;
	EXPECT_NEAR(A1->PathLength, 300.f, 0.05f);
	EXPECT_NEAR(A0->PathLength, 300.f, 0.05f);
}

TEST_F(MatineePaths, ShapesLengthsAndDurationsOfSegments)
{
	// A pause is straight whatever the offsets; a camera move with a shape
	// is curved by them, and with zero offsets bunches its samples at the
	// ends; coincident points give a segment of length 0.
	const FVector Offset(0.f, 500.f, 0.f);
	UMatAction* Start = AddAction(FVector(0.f, 0.f, 0.f));
	// This offset belongs to the start of the pause's segment, so it would bend the pause if
	// pauses could curve.
	Start->LeaveControlOffset = Offset;
	UActionPause* Pause = AddAction<UActionPause>(FVector(300.f, 0.f, 0.f));
	Pause->ArriveControlOffset = Offset;
	// A leaving offset acts on the following segment, so this one bends Curved and not the pause
	// itself.
	Pause->LeaveControlOffset = Offset;
	UActionMoveCamera* Curved = AddAction(FVector(600.f, 0.f, 0.f));
	Curved->PathShape = 1;
	// Shares its point with Curved, the action before it, which gives the segment of length 0.
	UActionMoveCamera* Still = AddAction(FVector(600.f, 0.f, 0.f));
	Still->ActionFlags |= UMatAction::bDurationFromSpeed;
	Still->PathSpeed = 50.f;
	// A value the build has to overwrite: 0 units at speed 50 take 0 seconds.
	Still->Duration = 7.f;
	UActionMoveCamera* BySpeed = AddAction(FVector(900.f, 0.f, 0.f));
	BySpeed->ActionFlags |= UMatAction::bDurationFromSpeed;
	// 300 units at speed 150 give the 2 seconds expected below.
	BySpeed->PathSpeed = 150.f;
	UActionMoveCamera* NoSpeed = AddAction(FVector(1200.f, 0.f, 0.f));
	NoSpeed->ActionFlags |= UMatAction::bDurationFromSpeed;
	NoSpeed->Duration = 4.f;
	Scene->BuildPaths();

	EXPECT_FALSE(FMatineeUtil::IsCurvedSegment(Pause));
	EXPECT_TRUE(FMatineeUtil::IsCurvedSegment(Curved));
	EXPECT_FALSE(FMatineeUtil::IsCurvedSegment(Start)) << "a camera move of shape 0";
	for (INT i = 0; i < 100; i++)
		EXPECT_EQ(Pause->SegmentSamples[i].Y, 0.f) << i;
	EXPECT_NEAR(Pause->PathLength, 300.f, 0.05f);
	// Curved by Pause's leaving offset and Curved's zero arriving one.
	bool Bent = false;
	for (INT i = 0; i < 100; i++)
		Bent = Bent || Curved->SegmentSamples[i].Y > 1.f;
	EXPECT_TRUE(Bent);
	// The ends are 300 apart, so a path that leaves the straight line must be longer.
	EXPECT_GT(Curved->PathLength, 300.f);
	EXPECT_EQ(Still->PathLength, 0.f);
	ExpectNear(Still->SegmentSamples[50], FVector(600.f, 0.f, 0.f));
	EXPECT_EQ(Still->Duration, 0.f) << "length 0 at speed 50";
	EXPECT_NEAR(BySpeed->Duration, 2.f, 1e-3f);
	EXPECT_EQ(NoSpeed->Duration, 4.f) << "speed 0 leaves the duration";

	// Both offsets zero on a curve: the inner points sit on the ends, so
	// the first step is shorter than the middle one.
	FPathCurve Ends = {FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), FVector(99.f, 0.f, 0.f), FVector(99.f, 0.f, 0.f)};
	TArray<FVector> Samples;
	EXPECT_NEAR(Ends.SampleInto(100, Samples), 99.f, 1e-2f);
	ExpectNear(Samples[0], FVector(0.f, 0.f, 0.f));
	ExpectNear(Samples[99], FVector(99.f, 0.f, 0.f));
	// Even spacing would make every step 1 unit, 99 units over 99 steps, and would fail this
	// check.
	EXPECT_LT(Samples[1].X - Samples[0].X, 0.5f * (Samples[50].X - Samples[49].X));
}

TEST_F(MatineePaths, MissingPointsAndSingleActionsBuildNoSamples)
{
	UMatAction* Only = AddAction(FVector(10.f, 0.f, 0.f));
	Only->PathLength = 12.f;
	Scene->BuildPaths();
	EXPECT_EQ(Only->SegmentSamples.Num, 0) << "its next action is itself";
	UMatAction* Pointless = AddAction(FVector(20.f, 0.f, 0.f));
	// With two actions in the list, Only's segment would start at this missing point and
	// Pointless's would end there, so neither can be built.
	Pointless->TargetPoint = nullptr;
	Pointless->PathLength = 5.f;
	Scene->BuildPaths();
	EXPECT_EQ(Only->SegmentSamples.Num, 0);
	EXPECT_EQ(Pointless->SegmentSamples.Num, 0);
	EXPECT_EQ(Pointless->PathLength, 5.f) << "keeps its previous length";
	EXPECT_EQ(Scene->PathSamples.Num, 0);
}

TEST_F(MatineePaths, TheListWalksWrapRound)
{
	EXPECT_EQ(FMatineeUtil::GetNextAction(Scene, nullptr), nullptr) << "an empty list";
	EXPECT_EQ(FMatineeUtil::GetPrevAction(nullptr, nullptr), nullptr);
	UMatAction* A = AddAction(FVector());
	UMatAction* B = AddAction(FVector());
	UMatAction* C = AddAction(FVector());
	// Never added to the scene's list, so its index is -1. The walks still answer for it: the next
	// action is the first in the list, and the previous one is the last.
	UMatAction* Stranger = Make<UActionMoveCamera>();
	EXPECT_EQ(FMatineeUtil::GetActionIndex(Scene, C), 2);
	EXPECT_EQ(FMatineeUtil::GetActionIndex(Scene, Stranger), -1);
	EXPECT_EQ(FMatineeUtil::GetActionIndex(nullptr, A), -1);
	EXPECT_EQ(FMatineeUtil::GetNextAction(Scene, A), B);
	EXPECT_EQ(FMatineeUtil::GetNextAction(Scene, C), A);
	EXPECT_EQ(FMatineeUtil::GetNextAction(Scene, Stranger), A);
	EXPECT_EQ(FMatineeUtil::GetPrevAction(Scene, B), A);
	EXPECT_EQ(FMatineeUtil::GetPrevAction(Scene, A), C);
	EXPECT_EQ(FMatineeUtil::GetPrevAction(Scene, Stranger), C);
}

TEST_F(MatineePaths, PositionsGiveTheActionItsProgressAndThePoint)
{
	UMatAction* A0 = AddAction(FVector(0.f, 0.f, 0.f));
	UMatAction* A1 = AddAction(FVector(0.f, 0.f, 0.f));
	// The two spans share the boundary 0.5 and stop at 0.75, so 0.8 lies past both.
	A0->StartPct = 0.f;
	A0->EndPct = 0.5f;
	A0->SpanPct = 0.5f;
	A1->StartPct = 0.5f;
	A1->EndPct = 0.75f;
	A1->SpanPct = 0.25f;
	EXPECT_EQ(Scene->FindActionAt(0.5f), A0) << "the first whose end is not below";
	EXPECT_EQ(Scene->FindActionAt(0.6f), A1);
	EXPECT_EQ(Scene->FindActionAt(0.8f), nullptr);
	EXPECT_EQ(Scene->GetActionProgress(0.8f), 0.8f) << "no action: the position itself";

	// Progress is measured against the active action, not the one found at the position: 0.3 lies
	// in A0's span but is still measured from A1's start.
	Scene->ActiveAction = A1;
	// (0.625 - 0.5) / 0.25 = 0.5.
	EXPECT_FLOAT_EQ(Scene->GetActionProgress(0.625f), 0.5f);
	// (0.3 - 0.5) / 0.25 = -0.8, which is raised to the lower bound 0.0001.
	EXPECT_FLOAT_EQ(Scene->GetActionProgress(0.3f), 0.0001f);
	// (80 - 0.5) / 0.25 = 318, which is cut to the upper bound 100. Progress may therefore exceed
	// 1.
	EXPECT_FLOAT_EQ(Scene->GetActionProgress(80.f), 100.f);
	A1->SpanPct = 0.f;
	EXPECT_FLOAT_EQ(Scene->GetActionProgress(0.75f), 0.25f) << "a zero span divides by 1";

	// 100 samples along X at 0, 1, ..., 99.
	A1->SpanPct = 1.f;
	A1->StartPct = 0.f;
	TArray<FVector> Samples;
	// Sample i lies at X = 2i, so the last one is at 198.
	for (INT i = 0; i < 100; i++)
		Samples.AddItem(FVector((FLOAT)i * 2.f, 0.f, 0.f));
	FVector At;
	// 100 samples have 99 gaps, and half of 99 is 49.5: midway between X 98 and X 100.
	EXPECT_FLOAT_EQ(Scene->SampleSegment(Samples, 0.5f, At), 0.5f);
	EXPECT_FLOAT_EQ(At.X, 99.f) << "halfway between samples 49 and 50";
	Scene->SampleSegment(Samples, 1.f, At);
	EXPECT_EQ(At.X, 198.f) << "the last sample exactly";
	Scene->SampleSegment(Samples, 5.f, At);
	EXPECT_EQ(At.X, 198.f) << "held at the last sample past the end";
}

TEST_F(MatineePaths, ASubActionMovesThroughItsStatusesAndDescribesItself)
{
	UMatSubAction* S = Make<UMatSubAction>();
	EXPECT_EQ(*S->Describe(), std::string("TYPE : , Status : SASTATUS_Waiting, Delay : 0.0, Duration : 0.0"));
	// Delay 0 and Duration 0 at the scene's start: one update acts (Ending),
	// the next expires it.
	EXPECT_TRUE(S->Update(Scene, 0.01f));
	EXPECT_EQ(S->Status, SASTATUS_Ending);
	EXPECT_TRUE(S->IsRunning());
	EXPECT_FALSE(S->Update(Scene, 0.02f));
	EXPECT_EQ(S->Status, SASTATUS_Expired);
	EXPECT_FALSE(S->IsRunning());

	S->Status = SASTATUS_Waiting;
	S->StartPct = 0.2f;
	S->EndPct = 0.4f;
	// Both bounds are strict: at exactly 0.2 the action still waits, and at exactly 0.4 it still
	// runs. The steps share one object, so each starts from the status the previous one left.
	const struct
	{
		FLOAT Position;
		BYTE Status;
	} Steps[] = {{0.2f, SASTATUS_Waiting}, {0.3f, SASTATUS_Running}, {0.4f, SASTATUS_Running}, {0.5f, SASTATUS_Ending}};
	for (const auto& Step : Steps)
	{
		EXPECT_TRUE(S->Update(Scene, Step.Position));
		EXPECT_EQ(S->Status, Step.Status) << Step.Position;
	}
	S->TypeText = FString("Base");
	// 1.25 is exact in binary, so one decimal is a tie, and the expected text has the even digit,
	// 1.2.
	S->Delay = 1.25f;
	S->Duration = 2.f;
	EXPECT_EQ(*S->Describe(), std::string("TYPE : Base, Status : SASTATUS_Ending, Delay : 1.2, Duration : 2.0"));
	// A value that names no status, to reach the fallback text.
	S->Status = 7;
	EXPECT_EQ(*S->GetStatusName(), std::string("Unknown"));
}

TEST_F(MatineePaths, SubActionsDescribeTheirSettings)
{
	auto* Fade = Make<USubActionFade>();
	Fade->FadeFlags = USubActionFade::bFadeOut;
	// The fourth component, 7, does not appear in the description.
	Fade->FadeColor = FColor(255, 10, 0, 7);
	auto* FOV = Make<USubActionFOV>();
	FOV->Start = 90.f;
	FOV->End = 40.f;
	auto* Look = Make<USubActionOrientation>();
	// No actor is set, so the description prints NULL. The face-path mode below has no actor part
	// at all.
	Look->Orientation.Mode = SOM_LookAtActor;
	Look->Orientation.EaseInTime = 2.f;
	auto* Face = Make<USubActionOrientation>();
	Face->Orientation.Mode = SOM_FacePath;
	auto* Trigger = Make<USubActionTrigger>();
	Trigger->Event = FName("DoorOpens", FNAME_Add);
	const std::string Base = "TYPE : , Status : SASTATUS_Waiting, Delay : 0.0, Duration : 0.0";
	// The fade's text joins the base without the comma the others put there.
	EXPECT_EQ(*Fade->Describe(), Base + "Fade [Out], Color : 255,10,0\n");
	EXPECT_EQ(*FOV->Describe(), Base + ", Start : 90.0, End : 40.0\n");
	EXPECT_EQ(*Look->Describe(), Base + ", Orientation : Look at Actor, Actor : NULL, EaseInTime : 2.0\n");
	EXPECT_EQ(*Face->Describe(), Base + ", Orientation : Face Path, EaseInTime : 0.0\n");
	EXPECT_EQ(*Trigger->Describe(), Base + ", Event : DoorOpens\n");
	// The camera shake's description leaves out even the base text.
	EXPECT_EQ(*Make<USubActionCameraShake>()->Describe(), std::string(""));
	EXPECT_EQ(*FMatineeUtil::GetOrientationName(9), std::string("None"));
	EXPECT_EQ(*FMatineeUtil::GetOrientationName(4), std::string("Dolly"));
}

TEST_F(MatineePaths, LoadsDropActorsPendingDeleteAndEditsRebuildThePaths)
{
	UMatAction* A0 = AddAction(FVector(0.f, 0.f, 0.f));
	UMatAction* A1 = AddAction(FVector(30.f, 0.f, 0.f));
	Scene->PostEditChange();
	EXPECT_EQ(A1->SegmentSamples.Num, 100);
	EXPECT_EQ(Scene->PathSamples.Num, 200);

	// Belongs to no action, so its PostLoad is called directly below.
	auto* Look = Make<USubActionOrientation>();
	Look->Orientation.LookAtActor = A1->TargetPoint;
	// The point is still live here, which shows that loading keeps a good reference.
	A0->PostLoad();
	EXPECT_NE(A0->TargetPoint, nullptr);
	// Only the flag is set and the object remains. The action and the sub-action each hold their
	// own reference to it, and each drops it in its own PostLoad.
	A1->TargetPoint->ActorFlags2 |= AActor::bDeleted;
	A1->PostLoad();
	Look->PostLoad();
	EXPECT_EQ(A1->TargetPoint, nullptr);
	EXPECT_EQ(Look->Orientation.LookAtActor, nullptr);
	Scene->PostEditChange();
	// The 100 samples of the first build must be gone, not left over.
	EXPECT_EQ(A1->SegmentSamples.Num, 0) << "no point to end at";
}
