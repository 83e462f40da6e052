// The mind's global timer on the loaded mission, as a table: the enemy
// unit's suppression voiced through the level's speech manager (a unit
// controller of the fixture answers suppression, a manager of the test
// keeps the lines), the top set's changes re-running the last destination
// decision, the decisions asked in order, and the way back to cover.
#include "core/object/Object.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/props/SmallActors.h"
#include "tests/game/ai/mind/MindFixture.h"

#include <deque>
#include <new>
#include <string>
#include <vector>

namespace
{
	std::vector<std::string> TimerSpeeches;
	std::vector<std::string> TimerEvents;
	INT TimerReruns = 0;

	// PlaySpeech (Pawn Speaker, name Speech, ...): the speech kept.
	struct FTimerSpeechParms
	{
		APawn* Speaker;
		FName Speech;
	};
	class FTimerSpeechManager : public AAISpeechManager
	{
	public:
		FTimerSpeechManager() {}
		void CallEvent(UFunction* Function, void* Parms) override
		{
			if (Function->GetFName() == FName("PlaySpeech", FNAME_Find))
				TimerSpeeches.push_back(((FTimerSpeechParms*)Parms)->Speech.GetText());
			AAISpeechManager::CallEvent(Function, Parms);
		}
	};
	// The mind with the events raised on it and the plain destination
	// decision's re-runs kept.
	class FTimerTestMind : public AMind
	{
	public:
		FTimerTestMind() {}
		void CallEvent(UFunction* Function, void* Parms) override
		{
			TimerEvents.push_back(Function->GetName());
			AMind::CallEvent(Function, Parms);
		}
		UBOOL DecideDestPlain(UBOOL) override
		{
			TimerReruns++;
			return 0;
		}
	};

	// class MindTimerProbe extends Mind;
	// event SetDesiredDestination(Actor Point, bool bFlag) {}
	// state FiringFromCover { event DecideState() {} }
	UClass* MindTimerProbeClass()
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "MindTimerTest");
		if (UClass* Found = FindObject<UClass>(Package, "MindTimerProbe"))
			return Found;
		UClass* Probe = MakeScriptClass(Package, "MindTimerProbe", AMind::GetClassObject());
		auto Empty = [](UFunction* F) {
			LinkFunction(F);
			FScriptAssembler Code;
			Code.ReturnNothing();
			Code.Byte(0x53);
			Code.InstallInto(F);
		};
		UFunction* Destination = MakeFunction(Probe, "SetDesiredDestination", FF_Event);
		AddParm<UObjectProperty>(Destination, "Point");
		AddParm<UBoolProperty>(Destination, "bFlag");
		Empty(Destination);
		UState* Cover = MakeState(Probe, "FiringFromCover");
		Empty(MakeFunction(Cover, "DecideState", FF_Event));
		FinishScriptClass(Probe);
		return Probe;
	}

	class MindGlobalTimer : public FMindTest
	{
	protected:
		// A name of its own for each actor of each test (a destroyed
		// actor's name stays taken until the next collection).
		std::deque<std::string> NameList;
		const TCHAR* Fresh(const char* Base)
		{
			static INT Counter = 0;
			NameList.push_back(std::string(Base) + std::to_string(Counter++));
			return NameList.back().c_str();
		}
		AActor* ManagerBefore = nullptr;
		AjexPawn* Soldier = nullptr;
		AjexPawn* Foe = nullptr;
		FTimerTestMind* M = nullptr;

		void SetUp() override
		{
			FMindTest::SetUp();
			TimerSpeeches.clear();
			TimerEvents.clear();
			TimerReruns = 0;
			ManagerBefore = (AActor*)World.Info->SpeechManager;
			auto* Manager = (AAISpeechManager*)World.Level->SpawnActor(AAISpeechManager::GetClassObject(), FName(), FVector(300.f, 300.f, 46.f), FRotator());
			ASSERT_NE(Manager, nullptr);
			Made.push_back(Manager);
			InPlaceConstructObject(Manager, [](void* Memory) { new (Memory) FTimerSpeechManager(); });
			World.Info->SpeechManager = Manager;
			Soldier = Pawn(Fresh("TimerSoldier"), 2);
			Foe = Pawn(Fresh("TimerFoe"), 1);
			auto* Mind = (AMind*)World.Possess(Soldier, MindTimerProbeClass());
			ASSERT_NE(Mind, nullptr);
			Made.push_back(Mind);
			Tune(Mind);
			InPlaceConstructObject(Mind, [](void* Memory) { new (Memory) FTimerTestMind(); });
			M = (FTimerTestMind*)Mind;
			M->TickAuthoritative(0.f);
			Soldier->Unit = (AUnit*)World.Level->SpawnActor(AUnit::GetClassObject(), FName(), FVector(300.f, 300.f, 46.f), FRotator());
			Made.push_back(Soldier->Unit);
			AnsweringUnit(Fresh("TimerFoeUnit"), Fresh("TimerFoeController"), Foe);
			M->Enemy = Foe;
			World.Info->TimeSeconds = World.Level->TimeSeconds = 10.f;
		}
		void TearDown() override
		{
			World.Info->SpeechManager = (AIAISpeechManager*)ManagerBefore;
			FMindTest::TearDown();
		}
		INT QueueContacted(APawn* Target, FLOAT Priority)
		{
			const INT At = Queue(M, Target);
			M->TargetQueue[At].bUncontacted = 0;
			M->TargetQueue[At].Priority = Priority;
			return At;
		}
	};
}

TEST_F(MindGlobalTimer, TheEnemyUnitsSuppressionIsVoicedOnceAndNotWithinTenSeconds)
{
	struct
	{
		FLOAT Time;
		UBOOL bSuppressed;
		bool bRequest;
		const char* Said;
	} Steps[] = {
		{10.f, 1, false, ""},
		{11.f, 0, false, "EnemyUnsuppressed"}, // its end, without a request
		{12.f, 0, true, ""},
		{13.f, 1, true, "EnemySuppressed"},
		{20.f, 1, true, ""},                // 7 s after: quiet
		{24.f, 1, true, "EnemySuppressed"}, // 11 s after the first: again
		{34.f, 1, true, "ShouldFlank"},     // suppressed 21 s
		{40.f, 1, true, ""},                // 6 s after: quiet
		{45.f, 1, true, "ShouldFlank"},
	};
	for (const auto& Step : Steps)
	{
		World.Info->TimeSeconds = World.Level->TimeSeconds = Step.Time;
		MindAnswers.bSuppressed = Step.bSuppressed;
		if (Step.bRequest)
			M->MindFlags |= AMind::bSuppressionSpeechRequest;
		TimerSpeeches.clear();
		M->UpdateSuppressionSpeech();
		const std::string Said = TimerSpeeches.empty() ? "" : TimerSpeeches[0];
		EXPECT_EQ(Said, Step.Said) << "at " << Step.Time;
		EXPECT_LE(TimerSpeeches.size(), 1u) << "at " << Step.Time;
		EXPECT_FALSE(M->MindFlags & AMind::bSuppressionSpeechRequest) << "cleared, at " << Step.Time;
	}
	// An enemy without a unit controller: nothing checked, the request kept.
	Foe->Unit = nullptr;
	M->MindFlags |= AMind::bSuppressionSpeechRequest;
	M->UpdateSuppressionSpeech();
	EXPECT_TRUE(M->MindFlags & AMind::bSuppressionSpeechRequest);
}

TEST_F(MindGlobalTimer, OnlyANewPawnInTheTopSetReRunsTheLastDestinationDecision)
{
	AjexPawn* A = Pawn(Fresh("TopA"), 1);
	AjexPawn* B = Pawn(Fresh("TopB"), 1);
	AjexPawn* C = Pawn(Fresh("TopC"), 1);
	M->LastDestDecision = 1;
	QueueContacted(A, 2.f);
	QueueContacted(B, 1.f);
	struct
	{
		const char* What;
		void (*Change)(AMind*, APawn*);
		INT TopCount;
		INT Reruns;
	} Steps[] = {
		{"two new pawns", [](AMind*, APawn*) {}, 2, 1},
		{"the same two", [](AMind*, APawn*) {}, 2, 0},
		{"one lost, none new", [](AMind* Mind, APawn*) { Mind->TargetQueue.Remove(1); }, 1, 0},
		{"a new one",
			[](AMind* Mind, APawn* New) {
				const INT At = Mind->TargetQueue.AddZeroed();
				Mind->TargetQueue[At].Target = New;
				Mind->TargetQueue[At].Priority = 3.f;
			},
			2, 1},
		{"only uncontacted records",
			[](AMind* Mind, APawn*) {
				for (FTargetInfo& Record : Mind->TargetQueue)
					Record.bUncontacted = 1;
			},
			0, 1},
	};
	for (const auto& Step : Steps)
	{
		TimerReruns = 0;
		Step.Change(M, C);
		M->RefreshTopTargets();
		EXPECT_EQ(M->TopTargets.Num, Step.TopCount) << Step.What;
		EXPECT_EQ(M->TopTargetLocations.Num, Step.TopCount) << Step.What;
		EXPECT_EQ(TimerReruns, Step.Reruns) << Step.What;
	}
	EXPECT_EQ(M->TopTargetLocations.Num, 0);
	// No re-run while scripted or in "Melee".
	M->MindFlags |= AMind::bScriptedEnemy;
	TimerReruns = 0;
	M->RerunLastDestDecision();
	EXPECT_EQ(TimerReruns, 0);
	M->MindFlags &= ~AMind::bScriptedEnemy;

	// An empty queue empties the top set without a re-run.
	QueueContacted(A, 2.f);
	M->RefreshTopTargets();
	ASSERT_EQ(M->TopTargets.Num, 1);
	M->TargetQueue.Empty();
	M->Enemy = nullptr;
	M->MindFlags |= AMind::bPrioritizeDue;
	TimerReruns = 0;
	M->NativeGlobalTimer();
	EXPECT_EQ(M->TopTargets.Num, 0);
	EXPECT_EQ(TimerReruns, 0);
	EXPECT_FLOAT_EQ(M->TimerInterval, M->GlobalTimerInterval) << "the timer loops at the interval";
}

TEST_F(MindGlobalTimer, TheDecisionsInOrderOnlyDecideStateFromCoverAndTheWayBackToCover)
{
	auto DecideEvents = [] {
		std::vector<std::string> Decides;
		for (const std::string& Name : TimerEvents)
			if (Name.rfind("Decide", 0) == 0)
				Decides.push_back(Name);
		return Decides;
	};
	M->GotoState(FName("Relaxed", FNAME_Find));
	TimerEvents.clear();
	M->NativeGlobalTimer();
	const std::vector<std::string> All = {"DecideState", "DecidePosture", "DecideWeaponAim", "DecideMaxSpeed", "DecideFacingPolicy"};
	EXPECT_EQ(DecideEvents(), All);
	M->GotoState(FName("FiringFromCover", FNAME_Find));
	TimerEvents.clear();
	M->NativeGlobalTimer();
	EXPECT_EQ(DecideEvents(), std::vector<std::string>{"DecideState"});
	M->MindFlags |= AMind::bDecisionsLocked;
	TimerEvents.clear();
	M->NativeGlobalTimer();
	EXPECT_TRUE(DecideEvents().empty()) << "locked";
	M->MindFlags &= ~AMind::bDecisionsLocked;

	// Back to cover: 301 units across is too far, 300 is not; without a
	// navigation controller the step is skipped.
	AActor* Cover = Make<AActor>(Fresh("TimerCover"));
	Soldier->CoverPoint = Cover;
	struct
	{
		const char* What;
		FVector Offset;
		bool bNavigation;
		bool bSent;
	} Cases[] = {
		{"301 across", FVector(301.f, 0.f, 0.f), true, true},
		{"300 across", FVector(300.f, 0.f, 0.f), true, false},
		{"301 above", FVector(0.f, 0.f, 301.f), true, true},
		{"no navigation controller", FVector(301.f, 0.f, 0.f), false, false},
	};
	auto* Navigation = Make<ANavigationController>(Fresh("TimerNavigation"));
	for (const auto& Case : Cases)
	{
		M->GotoState(FName("Relaxed", FNAME_Find));
		M->Enemy = nullptr;
		M->NavigationController = Case.bNavigation ? Navigation : nullptr;
		Cover->Location = Soldier->Location + Case.Offset;
		TimerEvents.clear();
		M->NativeGlobalTimer();
		bool bSent = false;
		for (const std::string& Name : TimerEvents)
			bSent |= Name == "SetDesiredDestination";
		EXPECT_EQ(bSent, Case.bSent) << Case.What;
	}
	M->NavigationController = nullptr;
	Soldier->CoverPoint = nullptr;
}
