// The target priority's rules, one record scored per case: the close term
// and the reuse of the last priority, the first-contact term, the weapon
// test, the hold, forgetting, and tuning that would divide by nothing.
#include "engine/actor/InfoActors.h"
#include "game/ai/mind/Mind.h"
#include "game/squads/Unit.h"
#include "tests/game/ai/mind/MindFixture.h"

#include <cmath>
#include <functional>

namespace
{
	using TargetPriority = FMindTest;

	// The record under score is at index 0 of the queue and Other's is at index 1. The mind and
	// the pawns are shared by all the cases, so whatever a case changes on them must be undone
	// before the next one.
	struct FPriorityScene
	{
		AMind* M;
		AjexPawn* P;
		AjexPawn* T;
		AjexPawn* Other;
		// Looks the record up at each call, since the queue is emptied and filled again for each
		// case and a kept reference would not survive that.
		FTargetInfo& R() { return M->TargetQueue[0]; }
		// Puts the target Distance ahead of the soldier and measures it.
		void At(FLOAT Distance)
		{
			// With the soldier at X 700, At(300) puts the target at X 1000. The record's distance
			// and last known place are written by hand because no pruning runs here to measure
			// them.
			T->Location = P->Location + FVector(Distance, 0.f, 0.f);
			R().Distance = Distance;
			R().LastKnownLocation = T->Location;
		}
	};

	struct FPriorityCase
	{
		const char* What;
		// Setup runs after the common reset and before the scoring. Check gets the returned score
		// and also takes back the flags and units that its Setup put on the shared pawns.
		std::function<void(FPriorityScene&)> Setup;
		std::function<void(FPriorityScene&, FLOAT)> Check;
	};
}

TEST_F(TargetPriority, EachRuleOfTheScoreAsTheCasesSetIt)
{
	AjexPawn* P = Pawn("ScoreSoldier", FVector(700.f, 250.f, 46.f));
	AjexPawn* T = Pawn("ScoreTarget", FVector(1000.f, 250.f, 46.f), 1);
	AjexPawn* Other = Pawn("ScoreOther", FVector(800.f, 370.f, 46.f), 1);
	AMind* M = Mind(P);
	ASSERT_NE(M, nullptr);
	AUnit* Own = Make<AUnit>("ScoreOwnUnit");
	AUnit* Theirs = Make<AUnit>("ScoreTheirUnit");
	const FVector PlaceBefore = T->Location;
	const FPriorityCase Cases[] = {
		{"a target exactly at the near distance has the close term",
			[](FPriorityScene& S) { S.At(300.f); },
			[](FPriorityScene& S, FLOAT Score) {
				EXPECT_FLOAT_EQ(S.R().PriorityTerms[FTargetInfo::TERM_Close], 1.f);
				EXPECT_GT(Score, 0.f);
				EXPECT_FALSE(S.R().bUncontacted);
			}},
		{"nothing moved, but at the close range: scored anew, close",
			[](FPriorityScene& S) {
				S.At(600.f);
				S.M->PrioritizeLocation = S.M->Location;
				// The planted -5 tells the two paths apart: a score made anew is 0 or more, a
				// reused one comes back as -5.
				S.R().Priority = -5.f;
			},
			[](FPriorityScene& S, FLOAT Score) {
				EXPECT_GE(Score, 0.f);
				EXPECT_TRUE(S.M->MindFlags & AMind::bTargetClose);
			}},
		{"nothing moved beyond the close range: the last priority reused",
			[](FPriorityScene& S) {
				S.At(601.f);
				S.M->PrioritizeLocation = S.M->Location;
				S.R().Priority = -5.f;
			},
			[](FPriorityScene& S, FLOAT Score) {
				EXPECT_FLOAT_EQ(Score, -5.f);
				EXPECT_FALSE(S.M->MindFlags & AMind::bTargetClose);
			}},
		{"a kept priority within its time and beyond the range scale",
			[](FPriorityScene& S) {
				S.At(700.f);
				// One second before the clock's 10. The mind counts as moved in this case, so the
				// reuse rests on the priority's age and the distance, not on everything having
				// stood still.
				S.R().PriorityTime = 9.f;
				S.M->PriorityKeepRangeScale = 0.5f;
				S.R().Priority = -5.f;
			},
			[](FPriorityScene&, FLOAT Score) { EXPECT_FLOAT_EQ(Score, -5.f); }},
		{"without a first-contact time the first-contact term keeps its value",
			[](FPriorityScene& S) {
				S.At(500.f);
				S.R().PriorityTerms[FTargetInfo::TERM_FirstContact] = 0.25f;
				S.R().ExposureCheckTime = 10.f;
			},
			[](FPriorityScene& S, FLOAT) {
				EXPECT_FLOAT_EQ(S.R().PriorityTerms[FTargetInfo::TERM_FirstContact], 0.25f);
				const FLOAT Distance = (1.f - 500.f / 4000.f);
				const FLOAT Seen = S.R().TargetExposureToMe + S.R().ExposureToTarget;
				// The priority is the sum of the terms divided by the weight sum, so multiplying
				// back gives the terms: 0.875 for the distance of 500, the two exposures and the
				// kept 0.25.
				EXPECT_NEAR(S.R().Priority * S.R().PriorityWeightSum, Distance + Seen + 0.25f, 1e-4f);
			}},
		{"a first contact made by the exposure check raises it to the full weight",
			[](FPriorityScene& S) {
				S.At(300.f);
				S.R().bUncontacted = 1;
				S.R().LastContactTime = 10.f;
				S.R().PriorityTerms[FTargetInfo::TERM_FirstContact] = 0.25f;
				S.T->PawnFlags3 |= APawn::bKeepAsTarget;
			},
			[](FPriorityScene& S, FLOAT) {
				EXPECT_FLOAT_EQ(S.R().TargetExposureToMe, 1.f);
				EXPECT_FLOAT_EQ(S.R().PriorityTerms[FTargetInfo::TERM_FirstContact], 1.f);
				EXPECT_FLOAT_EQ(S.R().FirstContactTime, 10.f);
				S.T->PawnFlags3 &= ~APawn::bKeepAsTarget;
			}},
		{"the weapon test adds nothing but its weight is taken off the sum",
			[](FPriorityScene& S) { S.At(500.f); },
			[](FPriorityScene& S, FLOAT) {
				EXPECT_FLOAT_EQ(S.R().PriorityTerms[FTargetInfo::TERM_WeaponTest], 0.f);
				// The weapon test's weight is subtracted, not added. A later case sets that weight
				// to 9 and brings the sum to 0, so 8.5 is 9 less a weight of 0.5.
				EXPECT_FLOAT_EQ(S.R().PriorityWeightSum, 8.5f);
			}},
		{"a held target in its cover beyond the break range scores nothing",
			[](FPriorityScene& S) {
				S.At(500.f);
				S.R().HoldUntilTime = 20.f;
				// The hold lasts while the target's claimed point is still the one noted in the
				// record, so the two are made equal here.
				S.R().HoldCoverPoint = S.T->ClaimedNavPoint;
			},
			[](FPriorityScene& S, FLOAT Score) {
				EXPECT_FLOAT_EQ(Score, 0.f);
				EXPECT_FLOAT_EQ(S.R().HoldUntilTime, 20.f);
			}},
		{"a held target within the break range is let go",
			[](FPriorityScene& S) {
				// The break range lies between this 350 and the 500 of the case before, where the
				// hold stood.
				S.At(350.f);
				S.R().HoldUntilTime = 20.f;
			},
			[](FPriorityScene& S, FLOAT Score) {
				EXPECT_GT(Score, 0.f);
				EXPECT_FLOAT_EQ(S.R().HoldUntilTime, 0.f);
			}},
		{"a target out of contact for long is forgotten",
			[](FPriorityScene& S) {
				S.At(500.f);
				S.R().LastContactTime = -15.f;
			},
			[](FPriorityScene& S, FLOAT Score) {
				EXPECT_FLOAT_EQ(Score, 0.f);
				EXPECT_EQ(S.R().bUncontacted, 1);
			}},
		{"a target of the enemy unit is never forgotten",
			[&](FPriorityScene& S) {
				S.At(500.f);
				// Far older than the -15 that was enough to forget the target above, so only the
				// link between the units can keep this one.
				S.R().LastContactTime = -1000.f;
				S.P->Unit = Own;
				Own->EnemyUnit = Theirs;
				S.T->Unit = Theirs;
			},
			[&](FPriorityScene& S, FLOAT Score) {
				EXPECT_GT(Score, 0.f);
				EXPECT_FLOAT_EQ(S.R().PriorityTerms[FTargetInfo::TERM_EnemyUnit], 1.f);
				S.P->Unit = nullptr;
				S.T->Unit = nullptr;
				Own->EnemyUnit = nullptr;
			}},
		{"a poorly seen target's contact ages while another target is active",
			[](FPriorityScene& S) {
				S.At(500.f);
				S.R().LastContactTime = 5.f;
				S.R().TargetExposureToMe = 0.25f;
				// Stamped with the present clock, so that the planted exposure of 0.25 stands
				// instead of being measured again.
				S.R().ExposureCheckTime = 10.f;
				S.M->TargetQueue[1].ActivityLevel = 0.5f;
			},
			[](FPriorityScene& S, FLOAT) { EXPECT_FLOAT_EQ(S.R().LastContactTime, 4.5f); }},
		{"and not while the others are quiet",
			[](FPriorityScene& S) {
				S.At(500.f);
				S.R().LastContactTime = 5.f;
				S.R().TargetExposureToMe = 0.25f;
				S.R().ExposureCheckTime = 10.f;
			},
			[](FPriorityScene& S, FLOAT) { EXPECT_FLOAT_EQ(S.R().LastContactTime, 5.f); }},
		{"weights that sum to nothing score 0",
			[](FPriorityScene& S) {
				S.At(500.f);
				S.M->WeightWeaponTest = 9.f;
			},
			[](FPriorityScene&, FLOAT Score) { EXPECT_FLOAT_EQ(Score, 0.f); }},
		{"spans and scales of 0 make steps, never a NaN",
			[](FPriorityScene& S) {
				S.At(500.f);
				S.R().FirstContactTime = 9.f;
				// Each of these makes a span or a scale 0 that the score would otherwise divide
				// by; the terms must then fall to one side or the other.
				S.M->FarDistance = S.M->NearDistance;
				S.M->ViewDotFar = S.M->ViewDotNear;
				S.M->PriorityDistanceScale = 0.f;
				S.M->FirstContactDecayTime = 0.f;
			},
			[](FPriorityScene& S, FLOAT Score) {
				EXPECT_FALSE(std::isnan(Score));
				EXPECT_FLOAT_EQ(S.R().ViewFactor, 0.5f) << "beyond the near distance, facing at or beyond its cosine";
				EXPECT_FLOAT_EQ(S.R().PriorityTerms[FTargetInfo::TERM_Distance], 0.f);
				EXPECT_FLOAT_EQ(S.R().PriorityTerms[FTargetInfo::TERM_FirstContact], 0.f);
			}},
		{"far off in a game of one console: uncontacted, nothing",
			[](FPriorityScene& S) { S.At(12001.f); },
			[](FPriorityScene& S, FLOAT Score) {
				EXPECT_FLOAT_EQ(Score, 0.f);
				EXPECT_EQ(S.R().bUncontacted, 1);
			}},
	};
	for (const FPriorityCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		M->TargetQueue.Empty();
		Tune(M);
		M->MindFlags &= ~AMind::bTargetClose;
		// Away from the mind's own place, so that it counts as moved and scores anew. The cases
		// about reuse set it back to the mind's location.
		M->PrioritizeLocation = FVector(-1000.f, 0.f, 0.f);
		Queue(M, T);
		Queue(M, Other);
		M->TargetQueue[0].bUncontacted = 0;
		M->TargetQueue[0].LastContactTime = 9.f;
		FPriorityScene Scene{M, P, T, Other};
		Case.Setup(Scene);
		const FLOAT Score = M->ComputeTargetPriority(M->TargetQueue[0], 0, Scene.R().Distance);
		Case.Check(Scene, Score);
		T->Location = PlaceBefore;
	}
}
