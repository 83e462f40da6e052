// The mind's target queue: finding a pawn's record behind a stale hint,
// contacts under the awareness rules, pruning the dead, choosing the
// current target and keeping the three best.
#include "core/object/Property.h"
#include "devkit/game/MindScript.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "game/ai/mind/Mind.h"
#include "game/squads/Unit.h"
#include "tests/game/ai/mind/MindFixture.h"

namespace
{
	using TargetQueue = FMindTest;

	// The records the sample's mind script counted as removed (its
	// "NotifyTargetRemovedFromQueue"), or -1 without the count.
	INT TargetQueueRemovedCount(AMind* M)
	{
		// The count is a variable of the mind's script with no C++ member, so it is found by name
		// and read at its offset in the object. A caller expecting one more than before also fails
		// when the count is absent, as -1 stays -1.
		UProperty* Count = FindScriptMember(AMind::GetClassObject(), MindTargetsRemovedName);
		return Count ? *(const INT*)((const BYTE*)M + Count->Offset) : -1;
	}
}

TEST_F(TargetQueue, FindingAPawnChecksTheHintAgainstTheQueueAndThePawn)
{
	AMind* M = Mind(Pawn("FindSoldier"));
	AjexPawn* A = Pawn("FindA", 1);
	AjexPawn* B = Pawn("FindB", 1);
	ASSERT_NE(M, nullptr);
	EXPECT_EQ(M->FindTargetInQueue(A), -1) << "an empty queue";
	// A gets index 0 and B gets 1 and 2. The double record shows whether the hint or the walk from
	// the front gave the answer.
	Queue(M, A);
	Queue(M, B);
	Queue(M, B);
	// No hint, each valid index, and one past the end, which must not be read as a record.
	for (INT Hint : {-1, 0, 1, 2, 7})
	{
		M->CurrentTargetIndex = Hint;
		EXPECT_EQ(M->FindTargetInQueue(A), 0) << Hint;
		// Hint 2 names a record of B and is taken as it is. With hint 0 the record there is A's,
		// so the search starts from the front and stops at B's first, 1.
		EXPECT_EQ(M->FindTargetInQueue(B), Hint == 2 ? 2 : 1) << Hint;
	}
	EXPECT_EQ(M->FindTargetInQueue(nullptr), -1);
	M->CurrentTargetIndex = 0;
	const INT Removed = TargetQueueRemovedCount(M);
	M->RemoveTarget(A);
	EXPECT_EQ(M->TargetQueue.Num, 2);
	// B's records have moved down to 0 and 1, so the unchanged hint 0 now names B instead of A.
	// This is why a search has to compare the pawn before it takes the hint.
	EXPECT_EQ(M->CurrentTargetIndex, 0) << "a removal leaves the hint";
	EXPECT_EQ(TargetQueueRemovedCount(M), Removed + 1) << "one event";
	M->RemoveTarget(A);
	EXPECT_EQ(M->TargetQueue.Num, 2) << "a pawn not queued removes nothing";
	EXPECT_EQ(TargetQueueRemovedCount(M), Removed + 1);
	EXPECT_FLOAT_EQ(M->GetTargetExposure(A), 0.f);
	EXPECT_EQ(M->GetLastKnownLocation(A), FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(M->GetLastKnownLocation(B), B->Location);
}

TEST_F(TargetQueue, ContactsFollowTheAwarenessRules)
{
	AjexPawn* P = Pawn("ContactSoldier");
	AjexPawn* T = Pawn("ContactTarget", 1);
	AMind* M = Mind(P);
	ASSERT_NE(M, nullptr);
	const struct
	{
		const char* What;
		bool bRule1, bRule2, bObey;
		bool bFirst;
	} Cases[] = {
		{"no rules", false, false, false, true},
		{"both rules, not obeyed", true, true, false, true},
		{"one rule, obeyed", true, false, true, true},
		{"both rules, obeyed", true, true, true, false},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		M->TargetQueue.Empty();
		const INT At = Queue(M, T);
		// Clears both rule bits before setting the case's own, so that nothing carries over from
		// the case before and the other level flags stay.
		World.Info->LevelFlags = (World.Info->LevelFlags & ~(ALevelInfo::bAwarenessRule1 | ALevelInfo::bAwarenessRule2)) |
			(Case.bRule1 ? ALevelInfo::bAwarenessRule1 : 0) | (Case.bRule2 ? ALevelInfo::bAwarenessRule2 : 0);
		M->MindFlags = Case.bObey ? (M->MindFlags | AMind::bObeyAwarenessRules) : (M->MindFlags & ~AMind::bObeyAwarenessRules);
		World.Info->TimeSeconds = 12.f;
		// The return value reports a first contact, not success. With both rules on and obeyed the
		// contact is refused, and the record stays uncontacted with a first-contact time of 0.
		EXPECT_EQ(M->ContactTarget(At, nullptr) != 0, Case.bFirst);
		EXPECT_EQ(M->TargetQueue[At].bUncontacted == 0, Case.bFirst);
		EXPECT_FLOAT_EQ(M->TargetQueue[At].FirstContactTime, Case.bFirst ? 12.f : 0.f);
		// A second contact only stamps the time and the place.
		T->Location.X += 10.f;
		World.Info->TimeSeconds = 13.f;
		EXPECT_FALSE(M->ContactTarget(At, nullptr));
		EXPECT_FLOAT_EQ(M->TargetQueue[At].LastContactTime, 13.f);
		EXPECT_FLOAT_EQ(M->TargetQueue[At].FirstContactTime, Case.bFirst ? 12.f : 0.f);
		EXPECT_EQ(M->TargetQueue[At].LastKnownLocation, T->Location);
		// Put back so that every case queues the target from the same place.
		T->Location.X -= 10.f;
	}
	EXPECT_FALSE(M->ContactTarget(5, nullptr)) << "an index outside the queue";
}

TEST_F(TargetQueue, PruningDropsTheDeadAndMeasuresTheRestInOneWalk)
{
	AjexPawn* P = Pawn("PruneSoldier", FVector(700.f, 250.f, 46.f));
	AjexPawn* Dead = Pawn("PruneDead", FVector(900.f, 250.f, 46.f), 1);
	AjexPawn* Next = Pawn("PruneNext", FVector(1000.f, 250.f, 46.f), 1);
	AMind* M = Mind(P);
	ASSERT_NE(M, nullptr);
	EXPECT_FLOAT_EQ(M->PruneTargets(), 10000000.f) << "an empty queue";
	// Two dead records side by side: removing the first moves the second into its index, and a
	// walk that stepped on regardless would skip it.
	Queue(M, Dead);
	Queue(M, Dead);
	Queue(M, Next);
	// A wrong distance, so that the 300 expected below can only come from the pruning's own
	// measuring.
	M->TargetQueue[2].Distance = 0.f;
	Dead->Health = 0;
	const INT Removed = TargetQueueRemovedCount(M);
	ASSERT_GE(Removed, 0) << "the sample's mind counts the removals";
	// The distance from X 700 to Next at X 1000. The dead pawn, nearer at 200, must not count.
	EXPECT_FLOAT_EQ(M->PruneTargets(), 300.f);
	ASSERT_EQ(M->TargetQueue.Num, 1) << "both records of the dead pawn went";
	EXPECT_EQ(TargetQueueRemovedCount(M), Removed + 2) << "one event a record";
	EXPECT_EQ(M->TargetQueue[0].Target, Next);
	EXPECT_FLOAT_EQ(M->TargetQueue[0].Distance, 300.f) << "the record after them was still measured";
	// A pawn dying between two prunings: one event, and the next walk
	// finds nothing more to drop.
	Next->Health = 0;
	// The walk drops the last record and has nothing left to measure, so it returns the same large
	// value as for an empty queue.
	EXPECT_FLOAT_EQ(M->PruneTargets(), 10000000.f);
	EXPECT_EQ(M->TargetQueue.Num, 0);
	EXPECT_FLOAT_EQ(M->PruneTargets(), 10000000.f);
	EXPECT_EQ(TargetQueueRemovedCount(M), Removed + 3);
}

TEST_F(TargetQueue, TheChoiceTakesTheBestContactedRecordAndTheEarlierOfEqualOnes)
{
	AjexPawn* P = Pawn("ChoiceSoldier", FVector(700.f, 250.f, 46.f));
	// Two targets alike but for their side of the soldier's view.
	AjexPawn* A = Pawn("ChoiceA", FVector(1100.f, 220.f, 46.f), 1);
	// Both stand 400 ahead and 30 to one side of the soldier's row, so they are equally far and
	// equally off his view, which the equal scores below depend on.
	AjexPawn* B = Pawn("ChoiceB", FVector(1100.f, 280.f, 46.f), 1);
	AMind* M = Mind(P);
	ASSERT_NE(M, nullptr);
	// An empty queue.
	M->MindFlags |= AMind::bCurrentTargetHeld | AMind::bPrioritizeDue;
	M->PrioritizeTargets();
	EXPECT_EQ(M->CurrentTargetIndex, -1);
	EXPECT_FALSE(M->MindFlags & (AMind::bCurrentTargetHeld | AMind::bPrioritizeDue));
	EXPECT_FLOAT_EQ(M->LastPrioritizeTime, 10.f);
	EXPECT_EQ(M->PrioritizeLocation, M->Location);

	// Two records of equal standing, never contacted: kept for the choice
	// by the awareness rules, every one scored, none chosen.
	World.Info->LevelFlags |= ALevelInfo::bAwarenessRule1 | ALevelInfo::bAwarenessRule2;
	M->MindFlags |= AMind::bObeyAwarenessRules;
	for (APawn* T : {A, B})
	{
		const INT At = Queue(M, T);
		// One second before the clock's 10, recent enough that the records are not forgotten and
		// scored 0.
		M->TargetQueue[At].LastContactTime = 9.f;
	}
	A->PawnFlags3 |= APawn::bKeepAsTarget;
	B->PawnFlags3 |= APawn::bKeepAsTarget;
	M->PrioritizeTargets();
	EXPECT_EQ(M->CurrentTargetIndex, -1) << "only uncontacted records";
	for (INT i = 0; i < 2; i++)
		EXPECT_GT(M->TargetQueue[i].Priority, 0.f) << i;

	// Contacted, they score the same: the earlier is chosen.
	World.Info->LevelFlags &= ~(ALevelInfo::bAwarenessRule1 | ALevelInfo::bAwarenessRule2);
	// The last run stored the mind's place here. Without moving it away nothing would count as
	// changed, and the old priorities could be reused.
	M->PrioritizeLocation = FVector(-1000.f, 0.f, 0.f);
	M->PrioritizeTargets();
	EXPECT_FLOAT_EQ(M->TargetQueue[0].Priority, M->TargetQueue[1].Priority);
	EXPECT_EQ(M->CurrentTargetIndex, 0);
	// Both held where they stand, beyond the range that breaks a hold:
	// both score 0, which beats none.
	for (INT i = 0; i < 2; i++)
	{
		// The clock stands at 10, so the hold is still running, and at about 401 units both
		// targets are outside the range that would end it.
		M->TargetQueue[i].HoldUntilTime = 30.f;
		M->TargetQueue[i].HoldCoverPoint = ((AjexPawn*)M->TargetQueue[i].Target)->ClaimedNavPoint;
	}
	M->PrioritizeLocation = FVector(-1000.f, 0.f, 0.f);
	M->PrioritizeTargets();
	EXPECT_EQ(M->CurrentTargetIndex, 0) << "0 beats the starting -1";
	EXPECT_FLOAT_EQ(M->TargetQueue[0].Priority, 0.f);
	EXPECT_FLOAT_EQ(M->TargetQueue[1].Priority, 0.f);
	// The flag follows the chosen record: it is set because the current target is a held one.
	EXPECT_TRUE(M->MindFlags & AMind::bCurrentTargetHeld);
	A->PawnFlags3 &= ~APawn::bKeepAsTarget;
	B->PawnFlags3 &= ~APawn::bKeepAsTarget;
}

TEST_F(TargetQueue, TheTopTargetsKeepTheBestThreeWithANewEqualInFront)
{
	AMind* M = Mind(Pawn("TopSoldier"));
	ASSERT_NE(M, nullptr);
	AjexPawn* Targets[4] = {Pawn("TopA", 1), Pawn("TopB", 1), Pawn("TopC", 1), Pawn("TopNew", 1)};
	const struct
	{
		FLOAT New;
		FLOAT After[3];
		bool bNewIn;
	} Cases[] = {
		{4.f, {9.f, 5.f, 4.f}, true},
		{3.f, {9.f, 5.f, 3.f}, true},
		{2.f, {9.f, 5.f, 3.f}, false},
		{5.f, {9.f, 5.f, 5.f}, true},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.New);
		M->TargetQueue.Empty();
		M->TopTargets.Empty();
		const FLOAT Full[] = {9.f, 5.f, 3.f};
		for (INT i = 0; i < 3; i++)
		{
			Queue(M, Targets[i]);
			// An uncontacted record is refused by InsertTopTarget, so the three must be contacted
			// before they can fill the list.
			M->TargetQueue[i].bUncontacted = 0;
			M->TargetQueue[i].Priority = Full[i];
			M->InsertTopTarget(i);
		}
		const INT At = Queue(M, Targets[3]);
		M->TargetQueue[At].Priority = Case.New;
		// Tried first while still uncontacted. Even the case of 5, which would beat the last of
		// the three, has to leave the list as it was.
		M->InsertTopTarget(At);
		ASSERT_EQ(M->TopTargets.Num, 3);
		EXPECT_NE(M->TopTargets[2].Target, Targets[3]) << "an uncontacted record stays out";
		M->TargetQueue[At].bUncontacted = 0;
		M->InsertTopTarget(At);
		ASSERT_EQ(M->TopTargets.Num, 3);
		bool bIn = false;
		for (INT i = 0; i < 3; i++)
		{
			EXPECT_FLOAT_EQ(M->TopTargets[i].Priority, Case.After[i]) << i;
			bIn = bIn || M->TopTargets[i].Target == Targets[3];
		}
		// The priorities alone cannot tell the case of 3 from that of 2, as both end in 9, 5, 3.
		// In the first the new record has pushed out the old 3, in the second it stayed out.
		EXPECT_EQ(bIn, Case.bNewIn);
		if (Case.New == 5.f)
		{
			EXPECT_EQ(M->TopTargets[1].Target, Targets[3]) << "in front of the equal one";
		}
		if (Case.New == 3.f)
		{
			EXPECT_EQ(M->TopTargets[2].Target, Targets[3]);
		}
	}
}

TEST_F(TargetQueue, DecayTakesOneStepOfThreatAndActivityWithinZeroAndOne)
{
	AMind* M = Mind(Pawn("DecaySoldier"));
	ASSERT_NE(M, nullptr);
	Queue(M, Pawn("DecayA", 1));
	Queue(M, Pawn("DecayB", 1));
	M->TargetQueue[0].ThreatLevel = 0.5f;
	M->TargetQueue[0].ActivityLevel = 0.05f;
	// A level above the range: one call must bring it down to 1 at once, not merely a step below
	// 3.
	M->TargetQueue[1].ThreatLevel = 3.f;
	M->DecayTargetLevels();
	EXPECT_FLOAT_EQ(M->TargetQueue[0].ThreatLevel, 0.45f);
	// The step would use up all of the 0.05, and the level stops at 0.
	EXPECT_FLOAT_EQ(M->TargetQueue[0].ActivityLevel, 0.f);
	EXPECT_FLOAT_EQ(M->TargetQueue[1].ThreatLevel, 1.f);
}
