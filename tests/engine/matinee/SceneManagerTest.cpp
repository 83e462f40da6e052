// The scene manager's timing, begin and end, ease-in blend and tick: the
// clock, the follow-up or loop at the end, pausing, the viewer's velocity
// and the viewport's cinematic mode.
#include "tests/engine/matinee/SceneWorld.h"

namespace
{
	struct SceneManagers : public SceneWorld
	{};

	// Ticks Scene Steps times by Step seconds.
	void TickFor(ASceneManager* Scene, INT Steps, FLOAT Step)
	{
		for (INT i = 0; i < Steps; i++)
			Scene->Tick(0, Step);
	}
}

TEST_F(SceneManagers, TimingGivesWindowsInScenePositions)
{
	ASceneManager* Scene = SpawnScene("Scene");
	UMatAction* First = AddAction(Scene, FVector(0.f, 0.f, 0.f), 2.f);
	UMatAction* Second = AddAction(Scene, FVector(100.f, 0.f, 0.f), 3.f);
	auto* Late = AddSub<USubActionFOV>(Second, 1.f, 1.f);
	// Starts one second into a two-second action and lasts three, so it ends at 4 / 5 = 0.8
	// although First itself ends at 0.4: the window is not clipped to its action.
	auto* Beyond = AddSub<USubActionFOV>(First, 1.f, 3.f);
	auto* Turn = AddSub<USubActionOrientation>(Second, 0.5f, 0.f);
	// The ease window counts from the sub-action's own start, (2 + 0.5) / 5 = 0.5, and adds 1 / 5
	// = 0.2, even though the sub-action has no duration.
	Turn->Orientation.EaseInTime = 1.f;
	// Stands for a status left by an earlier run, which PrepareTiming has to set back to waiting.
	Late->Status = SASTATUS_Expired;
	// An empty slot in the list must add no time and must not stop the passes over the actions.
	Scene->ActionList.AddItem(nullptr);

	EXPECT_EQ(Scene->ComputeTotalTime(), 5.f);
	Scene->PrepareTiming();
	EXPECT_EQ(Scene->TotalSceneTime, 5.f);
	EXPECT_FLOAT_EQ(First->StartPct, 0.f);
	EXPECT_FLOAT_EQ(First->EndPct, 0.4f);
	EXPECT_FLOAT_EQ(Second->StartPct, 0.4f);
	EXPECT_FLOAT_EQ(Second->EndPct, 1.f);
	EXPECT_FLOAT_EQ(Second->SpanPct, 0.6f);
	EXPECT_FLOAT_EQ(Late->StartPct, 0.6f);
	EXPECT_FLOAT_EQ(Late->EndPct, 0.8f);
	EXPECT_EQ(Late->Status, SASTATUS_Waiting);
	EXPECT_FLOAT_EQ(Beyond->EndPct, 0.8f) << "reaches into the next action";
	EXPECT_EQ(Turn->Orientation.OwnerSubAction, Turn);
	EXPECT_FLOAT_EQ(Turn->Orientation.EaseStartPct, 0.5f);
	EXPECT_FLOAT_EQ(Turn->Orientation.EaseEndPct, 0.7f);
	EXPECT_FLOAT_EQ(Turn->Orientation.EaseSpanPct, 0.2f);
	ASSERT_EQ(Scene->ActiveSubActions.Num, 3);
	// Beyond was created after Late but belongs to the first action, so the order follows the
	// actions and not the creation.
	EXPECT_EQ(Scene->ActiveSubActions[0], Beyond) << "in list order";

	// GetTotalSceneTime sums the durations as they are now.
	Second->Duration = 7.f;
	ASSERT_TRUE(BindEngineNative(3462, "intASceneManagerexecGetTotalSceneTime"));
	FScriptAssembler Code;
	Code.Native(3462).EndParms();
	FLOAT Total = 0.f;
	RunScriptStatements(Scene, Map, Code, 1, &Total, sizeof(Total));
	// The native gives 2 + 7 = 9, while the stored TotalSceneTime still holds the 5 that
	// PrepareTiming left.
	EXPECT_EQ(Total, 9.f);
	EXPECT_EQ(Scene->TotalSceneTime, 5.f);
}

TEST_F(SceneManagers, TheBlendEasesInOverRealTimeWhateverTheSceneSpeed)
{
	for (FLOAT Speed : {1.f, 2.f})
	{
		SCOPED_TRACE(Speed);
		ASceneManager* Scene = SpawnScene(*FString::Printf("Scene%d", (INT)Speed));
		// Twenty seconds in all, so even at speed 2 the ticks below, about 2.1 seconds of them,
		// stay far from the end of the scene.
		AddAction(Scene, FVector(0.f, 0.f, 0.f), 10.f);
		AddAction(Scene, FVector(100.f, 0.f, 0.f), 10.f);
		Scene->SceneFlags |= ASceneManager::bSceneRunning;
		Scene->Tick(0, 0.01f);
		ASSERT_TRUE(Scene->SceneFlags & ASceneManager::bSceneStarted);
		EXPECT_EQ(Scene->SceneTime, 0.f) << "the first tick does not advance the clock";
		FSceneOrientation Slow;
		Slow.EaseInTime = 2.f;
		Scene->SetOrientation(Slow);
		// Speeding up at a rate of 1 for the first of the two seconds gives 0.5 * 1 * 1 = 0.5, the
		// halfway value expected below.
		EXPECT_FLOAT_EQ(Scene->OrientationEase.AlphaRateChange, 1.f);
		Scene->SceneSpeed = Speed;
		// One real second: the scene clock reaches 1 or 2 depending on the speed, but Alpha must
		// be the same in both passes.
		TickFor(Scene, 100, 0.01f);
		EXPECT_NEAR(Scene->OrientationEase.Alpha, 0.5f, 0.02f);
		EXPECT_NEAR(Scene->SceneTime, Speed * 1.f, 1e-3f);
		// One step more than the second that is left, so rounding in the summed steps cannot leave
		// the blend just short of its end.
		TickFor(Scene, 101, 0.01f);
		EXPECT_NEAR(Scene->OrientationEase.Alpha, 1.f, 0.02f);
		EXPECT_TRUE(Scene->OrientationEase.bFinished);
		const FLOAT Settled = Scene->OrientationEase.Alpha;
		TickFor(Scene, 10, 0.01f);
		EXPECT_EQ(Scene->OrientationEase.Alpha, Settled) << "then it stays";
	}
	// No ease time: finished at once, Alpha untouched.
	ASceneManager* Scene = SpawnScene("Instant");
	Scene->OrientationEase.Alpha = 0.75f;
	Scene->SetOrientation(FSceneOrientation());
	EXPECT_TRUE(Scene->OrientationEase.bFinished);
	EXPECT_EQ(Scene->OrientationEase.Alpha, 0.75f);
}

TEST_F(SceneManagers, AScenePlaysEndsAndLoopsFromTheStart)
{
	// Makes the recorded TriggerEvent set bSceneRunning again, without which the scene would not
	// start a second run.
	bRestartOnOwnTag = true;
	APlayerController* Viewer = SpawnViewer();
	ASceneManager* Scene = SpawnScene("Scene", "Opening");
	Scene->ViewerActor = Viewer;
	Scene->SceneFlags |= ASceneManager::bLoopScene | ASceneManager::bCinematicViewport | ASceneManager::bSceneRunning;
	UMatAction* A0 = AddAction(Scene, FVector(0.f, 0.f, 50.f), 0.5f);
	UMatAction* A1 = AddAction(Scene, FVector(100.f, 0.f, 50.f), 0.5f);
	// A yaw unlike the path's, so the check after the first tick can tell facing along the path
	// (yaw 0) from taking the point's rotation.
	A0->TargetPoint->Rotation = FRotator(0, 4000, 0);
	// Its window is 0.5 to 0.6 seconds of a one-second scene; the seven ticks after the starting
	// one bring the clock to 0.7, just past it.
	auto* Shake = AddSub<USubActionCameraShake>(A1, 0.f, 0.1f);
	Scene->BuildPaths();

	Scene->Tick(0, 0.1f);
	EXPECT_EQ(Heard, (std::vector<std::string>{"Scene SceneStarted"}));
	EXPECT_TRUE(Client.Cinematic[Viewer->Player]);
	EXPECT_EQ(Scene->SceneTime, 0.f);
	EXPECT_EQ(Viewer->Rotation.Yaw, FVector(100.f, 0.f, 0.f).ToRotator().Yaw) << "facing the path";
	TickFor(Scene, 7, 0.1f);
	EXPECT_GE(Shake->Status, SASTATUS_Ending) << "its window has passed";
	EXPECT_TRUE(Client.Cinematic[Viewer->Player]);
	// The bound keeps the test from hanging if the scene never ends.
	for (INT i = 0; i < 10 && !CountHeard("Scene SceneEnded"); i++)
		Scene->Tick(0, 0.1f);
	// The clock keeps its value at the end and goes back to 0 when the next run starts. The
	// tolerance allows for one step, as rounding decides which tick passes 1 second.
	EXPECT_NEAR(Scene->SceneTime, 1.1f, 0.11f);
	EXPECT_EQ(Heard, (std::vector<std::string>{"Scene SceneStarted", "Scene SceneEnded", "Scene TriggerEvent Opening"}));
	EXPECT_FALSE(Client.Cinematic[Viewer->Player]);
	EXPECT_FALSE(Scene->SceneFlags & ASceneManager::bSceneStarted);
	EXPECT_EQ(Scene->PathSamples.Num, 0) << "cleared at the end";
	ASSERT_TRUE(Scene->SceneFlags & ASceneManager::bSceneRunning) << "the script restarted it";

	// The next run starts from position 0 with its sub-actions waiting.
	Scene->Tick(0, 0.1f);
	EXPECT_EQ(Scene->SceneTime, 0.f);
	EXPECT_EQ(Shake->Status, SASTATUS_Waiting);
	EXPECT_EQ(CountHeard("Scene SceneStarted"), 2);
	EXPECT_TRUE(Client.Cinematic[Viewer->Player]);

	// StopBeforeLoad leaves the flags; the viewport leaves its mode.
	Scene->LastOrientation.OwnerSubAction = Shake;
	ASSERT_TRUE(BindEngineNative(3463, "intASceneManagerexecStopBeforeLoad"));
	FScriptAssembler Code;
	Code.Native(3463).EndParms();
	RunScriptStatements(Scene, Map, Code);
	EXPECT_FALSE(Client.Cinematic[Viewer->Player]);
	EXPECT_EQ(Scene->LastOrientation.OwnerSubAction, nullptr);
	// Unlike a normal end, this keeps the scene marked as running.
	EXPECT_TRUE(Scene->SceneFlags & ASceneManager::bSceneRunning);
}

TEST_F(SceneManagers, AFollowUpIsTriggeredAndTickedAtOnceOnlyWhenItComesEarlier)
{
	for (bool bEarlier : {true, false})
	{
		SCOPED_TRACE(bEarlier);
		Heard.clear();
		const TCHAR* Tag = bEarlier ? "Before" : "After";
		// The order of spawning sets the order in the level's actor list, which is what "earlier"
		// means here, so Next is spawned before Scene in one pass and after it in the other.
		ASceneManager* Earlier = bEarlier ? SpawnScene(*FString::Printf("%sNext", Tag), Tag) : nullptr;
		ASceneManager* Scene = SpawnScene(*FString::Printf("%sScene", Tag), *FString::Printf("%sSelf", Tag));
		ASceneManager* Later = bEarlier ? nullptr : SpawnScene(*FString::Printf("%sNext", Tag), Tag);
		ASceneManager* Next = bEarlier ? Earlier : Later;
		AddAction(Next, FVector(), 1.f);
		// Next is ready to start but the test never ticks it, so a SceneStarted from it can come
		// only from the end of Scene.
		Next->SceneFlags |= ASceneManager::bSceneRunning;
		AddAction(Scene, FVector(), 0.1f);
		Scene->FollowUpSceneTag = FName(Tag, FNAME_Add);
		Scene->SceneFlags |= ASceneManager::bSceneRunning | ASceneManager::bLoopScene;
		// The first tick starts the scene without moving the clock; the other two carry it to the
		// end of its 0.1 seconds.
		TickFor(Scene, 3, 0.1f);
		EXPECT_EQ(CountHeard(*FString::Printf("%sScene TriggerEvent %s", Tag, Tag)), 1);
		EXPECT_EQ(CountHeard(*FString::Printf("%sScene TriggerEvent %sSelf", Tag, Tag)), 0) << "the follow-up wins over the loop";
		EXPECT_EQ(CountHeard(*FString::Printf("%sNext SceneStarted", Tag)), bEarlier ? 1 : 0);
	}
}

TEST_F(SceneManagers, PausingResumesWithoutASecondStartAndAZeroStepKeepsTheVelocity)
{
	APlayerController* Viewer = SpawnViewer();
	ASceneManager* Scene = SpawnScene("Scene");
	Scene->ViewerActor = Viewer;
	AddAction(Scene, FVector(0.f, 0.f, 50.f), 1.f);
	AddAction(Scene, FVector(100.f, 0.f, 50.f), 1.f);
	Scene->BuildPaths();
	Scene->SceneFlags |= ASceneManager::bSceneRunning;
	// Eleven of the twelve ticks advance the clock, to 1.1 seconds, which is inside the second
	// action, where the path covers 100 units in one second.
	TickFor(Scene, 12, 0.1f);
	EXPECT_NEAR(Viewer->Velocity.X, 100.f, 0.5f) << "moving 100 units a second";
	const FVector Velocity = Viewer->Velocity;
	// No time passes, so a velocity worked out as distance over time would have no meaning; the
	// last one must stay.
	Scene->Tick(0, 0.f);
	EXPECT_EQ(Viewer->Velocity, Velocity);

	Scene->SceneFlags &= ~ASceneManager::bSceneRunning;
	const FLOAT Paused = Scene->SceneTime;
	TickFor(Scene, 5, 0.1f);
	EXPECT_EQ(Scene->SceneTime, Paused);
	Scene->SceneFlags |= ASceneManager::bSceneRunning;
	Scene->Tick(0, 0.1f);
	// The resumed tick advances the clock straight away, unlike the first tick of a run.
	EXPECT_NEAR(Scene->SceneTime, Paused + 0.1f, 1e-5f);
	EXPECT_EQ(CountHeard("Scene SceneStarted"), 1);

	// A scene without actions begins and ends in its first tick.
	ASceneManager* Empty = SpawnScene("Empty");
	Empty->SceneFlags |= ASceneManager::bSceneRunning;
	Empty->Tick(0, 0.1f);
	EXPECT_EQ(CountHeard("Empty SceneStarted"), 1);
	EXPECT_EQ(CountHeard("Empty SceneEnded"), 1);
	EXPECT_FALSE(Empty->SceneFlags & ASceneManager::bSceneRunning);
}
