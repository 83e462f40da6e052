// The sub-actions' effects over their windows: field of view, game speed,
// fade, trigger, camera shake, scene speed and orientation, run as the
// viewer update runs them.
#include "tests/engine/matinee/SceneWorld.h"

namespace
{
	// Calls Update on sub-actions directly with chosen scene fractions, so no scene has to be
	// ticked. The viewer hangs on the scene because field of view and fade reach it through
	// ViewerActor. The trigger test instead builds a real path and ticks it.
	struct SubActions : public SceneWorld
	{
		ASceneManager* Scene = nullptr;
		APlayerController* Viewer = nullptr;
		void SetUp() override
		{
			SceneWorld::SetUp();
			Scene = SpawnScene("Scene");
			Viewer = SpawnViewer();
			Scene->ViewerActor = Viewer;
		}
		// A sub-action of class T with the window Start .. End.
		template<class T> T* Windowed(FLOAT Start, FLOAT End)
		{
			T* S = Make<T>();
			S->StartPct = Start;
			S->EndPct = End;
			// The span is stored apart from the two ends and divides the elapsed part, so it must
			// be set along with them.
			S->SpanPct = End - Start;
			return S;
		}
	};
}

TEST_F(SubActions, FieldOfViewTakesTheViewersAngleOnceAndKeepsIt)
{
	Viewer->CurrentFOV = 90.f;
	auto* FOV = Windowed<USubActionFOV>(0.2f, 0.6f);
	FOV->End = 40.f;
	FOV->Update(Scene, 0.1f);
	EXPECT_EQ(Viewer->CurrentFOV, 90.f) << "waiting";
	EXPECT_EQ(FOV->Start, 0.f);
	// Start was 0, so entering the window takes 90 from the viewer. Halfway through 0.2 .. 0.6
	// gives 90 + (40 - 90) * 0.5 = 65.
	EXPECT_TRUE(FOV->Update(Scene, 0.4f));
	EXPECT_FLOAT_EQ(Viewer->CurrentFOV, 65.f);
	FOV->Update(Scene, 0.7f);
	EXPECT_FLOAT_EQ(Viewer->CurrentFOV, 40.f) << "the end value when Ending";
	EXPECT_FALSE(FOV->Update(Scene, 0.8f));
	EXPECT_EQ(FOV->Start, 90.f);
	// A later run starts from 90 again.
	FOV->Status = SASTATUS_Waiting;
	// The viewer stands at 40 by now. Taking the angle again would give 40 here, so 65 shows that
	// the nonzero Start was kept.
	FOV->Update(Scene, 0.4f);
	EXPECT_FLOAT_EQ(Viewer->CurrentFOV, 65.f);
	// A span of 0 does not divide: the fraction is the distance past the
	// start, raised to 0.0001.
	auto* Snap = Windowed<USubActionFOV>(0.5f, 0.5f);
	// A nonzero Start keeps the viewer's present angle from being taken in its place.
	Snap->Start = 10.f;
	Snap->End = 110.f;
	Snap->Status = SASTATUS_Running;
	// The window is widened while the span stays 0, so 0.45 falls inside it: 0.05 past the start
	// gives 10 + 100 * 0.05 = 15.
	Snap->StartPct = 0.4f;
	Snap->EndPct = 0.6f;
	Snap->SpanPct = 0.f;
	Snap->Update(Scene, 0.45f);
	EXPECT_NEAR(Viewer->CurrentFOV, 15.f, 1e-3f);
	// Without a player controller as viewer nothing is taken or set.
	Scene->ViewerActor = Spawn<AActor>("NotAPlayer");
	auto* Away = Windowed<USubActionFOV>(0.f, 1.f);
	Away->End = 10.f;
	Away->Update(Scene, 0.5f);
	EXPECT_EQ(Away->Start, 0.f);
}

TEST_F(SubActions, GameSpeedFallsLinearlyAndStaysAfterItExpires)
{
	auto* Speed = Windowed<USubActionGameSpeed>(0.f, 0.5f);
	Speed->Start = 1.f;
	Speed->End = 0.25f;
	Speed->Update(Scene, 0.25f);
	EXPECT_FLOAT_EQ(Info->TimeDilation, 0.625f);
	// The first update past the end still writes the end value; the next one expires the
	// sub-action and returns false.
	Speed->Update(Scene, 0.6f);
	EXPECT_FLOAT_EQ(Info->TimeDilation, 0.25f);
	EXPECT_FALSE(Speed->Update(Scene, 0.7f));
	EXPECT_EQ(Speed->Status, SASTATUS_Expired);
	EXPECT_FLOAT_EQ(Info->TimeDilation, 0.25f);

	auto* SceneSpeed = Windowed<USubActionSceneSpeed>(0.f, 1.f);
	// Start is left at 0, which makes the update take the scene's own speed.
	SceneSpeed->End = 2.f;
	Scene->SceneSpeed = 1.f;
	SceneSpeed->Update(Scene, 0.5f);
	EXPECT_EQ(SceneSpeed->Start, 1.f) << "taken from the scene";
	EXPECT_FLOAT_EQ(Scene->SceneSpeed, 1.5f);
}

TEST_F(SubActions, AFadeOutGoesFromNoOverlayToTheFullColour)
{
	auto* Fade = Windowed<USubActionFade>(0.f, 1.f);
	Fade->FadeFlags = USubActionFade::bFadeOut;
	Fade->FadeColor = FColor(255, 0, 0, 99);
	// Above the largest scale, 1, so the first pass of the falling check holds.
	FLOAT Previous = 2.f;
	for (FLOAT P : {0.f, 0.25f, 0.5f, 0.75f, 1.f})
	{
		// Fade returns false even inside its window, unlike field of view. The small addition
		// carries the last pass just beyond 1, where the fade ends at scale 0.
		EXPECT_FALSE(Fade->Update(Scene, P + 0.00001f));
		EXPECT_EQ(Viewer->ViewFlashFog, FVector(1.f, 0.f, 0.f));
		EXPECT_LT(Viewer->ViewFlashScale.X, Previous);
		Previous = Viewer->ViewFlashScale.X;
	}
	EXPECT_NEAR(Previous, 0.f, 1e-4f);
	auto* In = Windowed<USubActionFade>(0.f, 1.f);
	// Without the fade-out flag the scale is the fraction itself, rising from 0 to 1.
	In->Update(Scene, 0.25f);
	EXPECT_FLOAT_EQ(Viewer->ViewFlashScale.X, 0.25f);
	In->Update(Scene, 2.f);
	EXPECT_FLOAT_EQ(Viewer->ViewFlashScale.X, 1.f) << "ending: all the way";
}

TEST_F(SubActions, ATriggerWithoutDurationFiresOnceAndAnOrientationAppliesOnce)
{
	UMatAction* A0 = AddAction(Scene, FVector(0.f, 0.f, 50.f), 1.f);
	AddAction(Scene, FVector(100.f, 0.f, 50.f), 1.f);
	// Half a second into a 2 s scene with no duration: the window is the single point 0.25, which
	// a tick can step over, yet it must fire once.
	auto* Trigger = AddSub<USubActionTrigger>(A0, 0.5f, 0.f);
	Trigger->Event = FName("Boom", FNAME_Add);
	auto* Long = AddSub<USubActionTrigger>(A0, 0.5f, 0.3f);
	Long->Event = FName("Rumble", FNAME_Add);
	auto* Turn = AddSub<USubActionOrientation>(A0, 0.2f, 0.5f);
	Turn->Orientation.Mode = SOM_None;
	Turn->Orientation.EaseInTime = 1.f;
	Scene->BuildPaths();
	Scene->SceneFlags |= ASceneManager::bSceneRunning;
	// Fifteen ticks reach 1.5 s, beyond all three windows and long enough for the 1 s blend begun
	// near 0.2 s.
	for (INT i = 0; i < 15; i++)
		Scene->Tick(0, 0.1f);
	EXPECT_EQ(CountHeard("Scene TriggerEvent Boom"), 1);
	// The window 0.25 .. 0.4 of a 2 s scene: updates at 0.3 and 0.35, then
	// one Ending update, 0.4 itself as float lands on either side.
	const INT Rumbles = CountHeard("Scene TriggerEvent Rumble");
	EXPECT_GE(Rumbles, 3);
	EXPECT_LE(Rumbles, 4);
	EXPECT_EQ(Turn->Status, SASTATUS_Expired);
	EXPECT_EQ(Scene->ViewOrientation.Mode, SOM_None);
	EXPECT_EQ(Scene->ViewOrientation.OwnerSubAction, Turn);
	EXPECT_TRUE(Scene->OrientationEase.bFinished) << "the blend of 1 s ran out";
}

TEST_F(SubActions, ACameraShakeAddsAFreshPitchWithinItsBounds)
{
	auto* Shake = Windowed<USubActionCameraShake>(0.f, 1.f);
	// The pair is given high first; the offset must still lie from -50 up to, but not including,
	// 50.
	Shake->ShakeBounds[0] = 50.f;
	Shake->ShakeBounds[1] = -50.f;
	FLOAT Low = 100.f, High = -100.f;
	for (INT i = 0; i < 200; i++)
	{
		// Update adds to the offset, so it is cleared for each pass to see one draw alone.
		Scene->CameraShakeOffset = FVector(0.f, 0.f, 0.f);
		Scene->SceneFlags |= ASceneManager::bKeepShake;
		EXPECT_TRUE(Shake->Update(Scene, 0.5f));
		EXPECT_FALSE(Scene->SceneFlags & ASceneManager::bKeepShake);
		const FVector O = Scene->CameraShakeOffset;
		EXPECT_GE(O.X, -50.f);
		EXPECT_LT(O.X, 50.f);
		EXPECT_EQ(O.Y, 0.f);
		EXPECT_EQ(O.Z, 0.f);
		Low = O.X < Low ? O.X : Low;
		High = O.X > High ? O.X : High;
	}
	// With 200 draws both outer quarters should be reached; a fixed or one-sided offset would
	// fail.
	EXPECT_LT(Low, -25.f);
	EXPECT_GT(High, 25.f);
	// Two shakes at once add up.
	auto* Second = Windowed<USubActionCameraShake>(0.f, 1.f);
	// Equal bounds leave no spread, so Y is exactly 10 whatever is drawn.
	Second->ShakeBounds[2] = Second->ShakeBounds[3] = 10.f;
	Scene->CameraShakeOffset = FVector(0.f, 0.f, 0.f);
	Shake->Update(Scene, 0.5f);
	Second->Update(Scene, 0.5f);
	EXPECT_EQ(Scene->CameraShakeOffset.Y, 10.f);
}
