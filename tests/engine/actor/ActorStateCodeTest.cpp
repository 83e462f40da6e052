// The actor's state code over ticks: Sleep and the other latent waits with
// their polls, the cap on state changes in a tick, the proxies' simulated
// states, and a controller waiting on its pawn's animation.
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/Primitive.h"
#include "engine/mesh/MeshLink.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/pawn/ControllerWorld.h"

namespace
{
	constexpr INT NATIVE_TestSleep = 3341;
	constexpr INT NATIVE_TestFinishInterpolation = 3342;
	constexpr INT NATIVE_TestFinishAnim = 3343;
	constexpr INT NATIVE_GotoState = 113;
	constexpr BYTE MeshDrawType = 2;

	// A mesh whose instance animates channels the test names.
	struct FAnimatingMeshes : FMeshLink
	{
		UObject* Instance = nullptr;
		INT Channel = 2;
		bool Looping = true;
		bool PastEnd = false;
		INT LoopingStops = 0;
		UObject* GetInstance(UObject* Mesh, AActor* Owner) override
		{
			(void)Mesh;
			(void)Owner;
			return Instance;
		}
		bool IsAnimating(UObject* In, INT C) override { return In == Instance && C == Channel; }
		bool IsAnimLooping(UObject* In, INT C) override { return In == Instance && C == Channel && Looping; }
		void AnimStopLooping(UObject* In, INT C) override
		{
			(void)In;
			if (C == Channel)
			{
				Looping = false;
				LoopingStops++;
			}
		}
		bool IsAnimPastLastFrame(UObject* In, INT C) override { return In == Instance && C == Channel && PastEnd; }
	};

	struct ActorStateCode : public ControllerWorld
	{
		UClass* Class = nullptr;

		void SetUp() override
		{
			ControllerWorld::SetUp();
			const struct
			{
				INT Number;
				const TCHAR* Name;
			} Natives[] = {
				{NATIVE_TestSleep, "intAActorexecSleep"},
				{NATIVE_TestFinishInterpolation, "intAActorexecFinishInterpolation"},
				{NATIVE_TestFinishAnim, "intAActorexecFinishAnim"},
			};
			for (const auto& N : Natives)
				ASSERT_TRUE(BindEngineNative(N.Number, N.Name)) << N.Name;
		}

		static void Record(FScriptAssembler& Code, const TCHAR* Event) { Code.Native(NATIVE_RecordEvent).NameConst(Event).EndParms(); }
		static void Goto(FScriptAssembler& Code, const TCHAR* State) { Code.Native(NATIVE_GotoState).NameConst(State).EndParms(); }
		// A state whose code is Build's statements, then stop.
		template<class F> static void AddState(UClass* Class, const TCHAR* Name, DWORD Flags, F Build)
		{
			UState* State = MakeState(Class, Name, Flags);
			FScriptAssembler Code;
			Build(Code);
			Code.Token(Tok::Stop);
			AddLabelTable(Code, State, {{"Begin", 0}});
			Code.InstallInto(State);
		}

		// The states the actors of the tests run.
		UClass* MakeStates(const TCHAR* Name, UClass* Super)
		{
			UClass* C = MakeScriptClass(Map, Name, Super);
			AddState(C, "Sleeping", 0, [](FScriptAssembler& Code) {
				Record(Code, "Begin");
				Code.Native(NATIVE_TestSleep).FloatConst(1.f).EndParms();
				Record(Code, "Woke");
			});
			AddState(C, "PingA", 0, [](FScriptAssembler& Code) {
				Record(Code, "A");
				Goto(Code, "PingB");
			});
			AddState(C, "PingB", 0, [](FScriptAssembler& Code) {
				Record(Code, "B");
				Goto(Code, "PingA");
			});
			AddState(C, "Plain", 0, [](FScriptAssembler& Code) { Record(Code, "Plain"); });
			AddState(C, "Simulated", SF_Simulated, [](FScriptAssembler& Code) { Record(Code, "Simulated"); });
			AddState(C, "Gliding", 0, [](FScriptAssembler& Code) {
				Code.Native(NATIVE_TestFinishInterpolation).EndParms();
				Record(Code, "Arrived");
			});
			AddState(C, "Watching", 0, [](FScriptAssembler& Code) {
				Code.Native(NATIVE_TestFinishAnim).IntConst(2).EndParms();
				Record(Code, "Done");
			});
			AddState(C, "WatchingLast", 0, [](FScriptAssembler& Code) {
				Code.Native(NATIVE_TestFinishAnim).IntConst(MAXINT).EndParms();
				Record(Code, "Done");
			});
			FinishScriptClass(C);
			return C;
		}

		AActor* SpawnIn(UClass* C, const TCHAR* Name, const TCHAR* State)
		{
			AActor* A = SpawnOf(C, Name);
			if (!A)
				return nullptr;
			A->CreateStateFrame();
			EXPECT_EQ(A->GotoStateAndLabel(FName(State, FNAME_Add), FName()), 1) << State;
			return A;
		}

		std::string HeardText()
		{
			std::string Text;
			for (const std::string& H : Heard)
				Text += (Text.empty() ? "" : ";") + H;
			Heard.clear();
			return Text;
		}
	};
}

TEST_F(ActorStateCode, PollsAreRegisteredWithTheActorClass)
{
	EXPECT_EQ(NativeTable[AActor::LATENT_Sleep], (&ClassBoundNative<&AActor::SleepPoll, &AActor::GetClassObject>));
	EXPECT_EQ(NativeTable[AActor::LATENT_FinishAnim], (&ClassBoundNative<&AActor::FinishAnimPoll, &AActor::GetClassObject>));
	EXPECT_EQ(NativeTable[AActor::LATENT_FinishInterpolation],
		(&ClassBoundNative<&AActor::FinishInterpolationPoll, &AActor::GetClassObject>));
	EXPECT_EQ(AController::LATENT_Sleep, 384) << "the controller's Sleep is the actor's";
	for (const TCHAR* Name : {"intAActorexecAnimIsInGroup", "intAActorexecSetBoneDirection", "intAActorexecLinkSkelAnim"})
		EXPECT_NE(FindEngineNative(Name), nullptr) << Name;
}

TEST_F(ActorStateCode, SleepResumesAfterItsTime)
{
	AActor* A = SpawnIn(MakeStates("Sleeper", AActor::GetClassObject()), "A", "Sleeping");
	ASSERT_NE(A, nullptr);
	// The first tick starts the sleep of 1 s; the polls of 0.3 s leave 0.7,
	// 0.4 and 0.1, which is within half a step of the end: the fourth tick
	// wakes it.
	const struct
	{
		const char* Heard;
		FLOAT Left;
		INT Latent;
	} Ticks[] = {
		{"A Begin", 1.f, AActor::LATENT_Sleep},
		{"", 0.7f, AActor::LATENT_Sleep},
		{"", 0.4f, AActor::LATENT_Sleep},
		{"A Woke", 0.1f, 0},
		{"", 0.1f, 0},
	};
	INT Tick = 0;
	for (const auto& T : Ticks)
	{
		Tick++;
		A->RunStateCode(0.3f);
		EXPECT_EQ(HeardText(), T.Heard) << "tick " << Tick;
		EXPECT_NEAR(A->LatentTime, T.Left, 1e-5f) << "tick " << Tick;
		EXPECT_EQ(A->StateFrame->LatentAction, T.Latent) << "tick " << Tick;
	}

	// A controller's StopWaiting ends its sleep on the next poll.
	AActor* C = SpawnIn(MakeStates("SleepyMind", AAIController::GetClassObject()), "C", "Sleeping");
	ASSERT_NE(C, nullptr);
	C->RunStateCode(0.3f);
	RunNative(C, NATIVE_StopWaiting);
	EXPECT_EQ(C->LatentTime, -1.f);
	HeardText();
	C->RunStateCode(0.3f);
	EXPECT_EQ(HeardText(), "C Woke");
}

TEST_F(ActorStateCode, AtMostFiveStateChangesInATick)
{
	AActor* A = SpawnIn(MakeStates("Pinger", AActor::GetClassObject()), "A", "PingA");
	ASSERT_NE(A, nullptr);
	A->RunStateCode(0.1f);
	EXPECT_EQ(HeardText(), "A A;A B;A A;A B;A A");
	EXPECT_TRUE(A->IsCurrentState(FName("PingB", FNAME_Add)));
	A->RunStateCode(0.1f);
	EXPECT_EQ(HeardText(), "A B;A A;A B;A A;A B");
	EXPECT_TRUE(A->IsCurrentState(FName("PingA", FNAME_Add)));
}

TEST_F(ActorStateCode, ProxiesRunOnlySimulatedStates)
{
	UClass* C = MakeStates("Proxy", AActor::GetClassObject());
	const struct
	{
		BYTE Role;
		const TCHAR* State;
		bool Runs;
	} Cases[] = {
		{AActor::ROLE_Authority, "Plain", true},
		{AActor::ROLE_Authority, "Simulated", true},
		{3, "Plain", false},
		{2, "Plain", false},
		{2, "Simulated", true},
		{0, "Simulated", true},
	};
	INT Index = 0;
	for (const auto& Case : Cases)
	{
		AActor* A = SpawnIn(C, ("P" + std::to_string(Index++)).c_str(), Case.State);
		ASSERT_NE(A, nullptr);
		A->Role = Case.Role;
		A->RunStateCode(0.1f);
		EXPECT_EQ(!HeardText().empty(), Case.Runs) << (INT)Case.Role << " " << Case.State;
	}

	// An actor being destroyed runs nothing, not even its poll.
	AActor* A = SpawnIn(C, "Gone", "Sleeping");
	A->RunStateCode(0.3f);
	HeardText();
	A->ActorFlags2 |= AActor::bDeleted;
	A->RunStateCode(0.3f);
	EXPECT_EQ(A->LatentTime, 1.f);
}

TEST_F(ActorStateCode, FinishInterpolationWaitsForTheMoveToEnd)
{
	AActor* A = SpawnIn(MakeStates("Glider", AActor::GetClassObject()), "A", "Gliding");
	ASSERT_NE(A, nullptr);
	A->ActorFlags5 |= AActor::bInterpolatingMove;
	A->RunStateCode(0.1f);
	A->RunStateCode(0.1f);
	EXPECT_EQ(A->StateFrame->LatentAction, AActor::LATENT_FinishInterpolation);
	EXPECT_EQ(HeardText(), "");
	A->ActorFlags5 &= ~AActor::bInterpolatingMove;
	A->RunStateCode(0.1f);
	EXPECT_EQ(HeardText(), "A Arrived");
}

TEST_F(ActorStateCode, ControllerWaitsForItsPawnsAnimation)
{
	FAnimatingMeshes Meshes;
	SetMeshLink(&Meshes);
	UClass* C = MakeStates("Watcher", AAIController::GetClassObject());
	AController* Mind = (AController*)SpawnIn(C, "Mind", "Watching");
	APawn* Body = Spawn<APawn>("Body");
	ASSERT_TRUE(Mind && Body);
	Meshes.Instance = Body;

	// Without a pawn, or with a pawn without a mesh, there is no wait.
	Mind->RunStateCode(0.1f);
	EXPECT_EQ(HeardText(), "Mind Done");
	Mind->Pawn = Body;
	Mind->GotoStateAndLabel(FName("Watching", FNAME_Add), FName());
	Mind->RunStateCode(0.1f);
	EXPECT_EQ(HeardText(), "Mind Done");

	// A looping animation on the channel is let run out, and waited for.
	Body->Mesh = (UMesh*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("BodyMesh"), 0);
	Body->DrawType = MeshDrawType;
	Mind->GotoStateAndLabel(FName("Watching", FNAME_Add), FName());
	Mind->RunStateCode(0.1f);
	EXPECT_EQ(Mind->LatentTime, 2.f);
	EXPECT_EQ(Meshes.LoopingStops, 1);
	EXPECT_EQ(Mind->StateFrame->LatentAction, AActor::LATENT_FinishAnim);
	Mind->RunStateCode(0.1f);
	EXPECT_EQ(HeardText(), "");
	Meshes.PastEnd = true;
	Mind->RunStateCode(0.1f);
	EXPECT_EQ(HeardText(), "Mind Done");

	// A channel already past its end, or one that plays nothing, does not
	// wait.
	for (INT Channel : {2, 3})
	{
		Meshes.Channel = Channel == 2 ? 2 : 7;
		Mind->GotoStateAndLabel(FName("Watching", FNAME_Add), FName());
		Mind->RunStateCode(0.1f);
		EXPECT_EQ(HeardText(), "Mind Done") << Channel;
	}

	// The last channel does not survive the trip through the wait's float
	// exactly (it comes back as 2^31): the wait and its poll take the
	// channel saturated, as the console converts.
	Meshes.Channel = MAXINT;
	Meshes.PastEnd = false;
	Mind->GotoStateAndLabel(FName("WatchingLast", FNAME_Add), FName());
	Mind->RunStateCode(0.1f);
	EXPECT_EQ(Mind->StateFrame->LatentAction, AActor::LATENT_FinishAnim);
	Mind->RunStateCode(0.1f);
	EXPECT_EQ(HeardText(), "");
	Meshes.PastEnd = true;
	Mind->RunStateCode(0.1f);
	EXPECT_EQ(HeardText(), "Mind Done");
	SetMeshLink(nullptr);
}
