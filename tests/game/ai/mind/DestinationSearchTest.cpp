// The mind's destination search as tables on the loaded mission: light
// records of the test in the unit AI controller's cache (or as the level's
// navigation list), one threat far to their east.
#include "engine/pawn/Controllers.h"
#include "tests/game/ai/mind/DestinationFixture.h"

namespace
{
	// Far to the east: every record of the tests sees it in octant 0.
	const FVector SearchEast(5000.f, 250.f, 46.f);

	// Adds no state to the fixture. The Arrange functions in the table below take it by reference,
	// so the fixture members they touch have to be public.
	class DestinationSearch : public FDestinationTest
	{
	};
}

// Two searches without threats and one with, checking where each takes its candidates and its
// dummy threat from. The first has an origin and a radius, the others use the cache.
TEST_F(DestinationSearch, WithoutThreatsOrCacheTheDummyLiesBeyondTheOriginAndTheRadiusHoldsItsEdge)
{
	// Turns the closeness weight on, so that distance from the soldier decides between two points
	// without cover.
	M->CloseWeightDivisor = 1.f;
	M->CloseWeightMaxDistance = 1000.f;
	const FVector Origin(900.f, 250.f, 46.f);
	// Exactly 200 from the origin, so the radius test has to include its limit. From the soldier
	// at (760, 380) this point is about 157 away and the next about 143, so only the radius can
	// make this one win.
	UActorLite* OnEdge = Record(Origin + FVector(0.f, 200.f, 0.f), 0, false);
	// Nearer the soldier, so it would win, but just beyond the radius.
	UActorLite* Beyond = Record(Origin + FVector(-200.5f, 0.f, 0.f), 0, false);
	// Both records were made with false, which keeps them out of the cache; the search reaches
	// them through the level's list.
	LevelList({OnEdge, Beyond});
	FSearch S = Search(Threats({}), 0, 0, 0, Origin, 200.f);
	ASSERT_TRUE(S.bFound);
	EXPECT_EQ(S.Best, OnEdge);
	EXPECT_FALSE(S.bFoundCover);
	EXPECT_FALSE(S.bSecond);
	// The dummy lies on the line from the soldier through the origin, 10000 past the origin. The
	// direction here is (140, -130, 0) before it is normalised.
	const FVector Expected = Origin + (Origin - Soldier->Location).NormalOrZero() * 10000.f;
	EXPECT_NEAR((S.Dummy - Expected).Size(), 0.f, 0.05f);
	// With the cache and no threats the dummy is the unit's.
	Unit->DummyThreatLocation = FVector(1.f, 2.f, 3.f);
	S = Search(Threats({}));
	EXPECT_FALSE(S.bFound) << "an empty cache finds nothing";
	EXPECT_EQ(S.Dummy, FVector(1.f, 2.f, 3.f));
	// With threats the dummy stays as passed.
	S = Search(Threats({SearchEast}));
	// The unit's dummy is still (1, 2, 3) at this point, so zeros show that it was not copied.
	EXPECT_EQ(S.Dummy, FVector(0.f, 0.f, 0.f));
}

// Each case fills the cache through its Arrange function, runs one search against the eastern
// threat and compares the result with an index into the records made.
TEST_F(DestinationSearch, TheCandidatesThatPassAndTheOneChosen)
{
	AjexPawn* Other = Pawn(Fresh("DestOther").c_str(), FVector(700.f, 100.f, 46.f), 2);
	AjexPawn* Player = Pawn(Fresh("DestPlayer").c_str(), FVector(700.f, 250.f, 46.f), 2);
	AController* PlayerController = Control<AAIController>(Player);
	const struct
	{
		const char* What;
		// A plain function pointer, so the lambdas cannot capture; the fixture, the list to fill
		// and both pawns' roles come in as arguments.
		void (*Arrange)(DestinationSearch&, std::vector<UActorLite*>&, AjexPawn* Other, AController* Player);
		UBOOL bAllowFallBack;
		INT Expected; // index among the records made, -1 none
		UBOOL bFoundCover;
	} Cases[] = {
		{"once one point covers only covering points pass",
			[](DestinationSearch& T, std::vector<UActorLite*>& R, AjexPawn*, AController*) {
				// With closeness weighed, the uncovered point 10 from the soldier would have the
				// advantage; it must lose because it does not cover.
				T.M->CloseWeightDivisor = 1.f;
				T.M->CloseWeightMaxDistance = 1000.f;
				R.push_back(T.Record(FVector(1000.f, 300.f, 46.f), CoverEast));
				R.push_back(T.Record(FVector(770.f, 380.f, 46.f))); // next to the soldier, no cover
			},
			0, 0, 1},
		{"falling back: only a point no closer than the soldier's cover",
			[](DestinationSearch& T, std::vector<UActorLite*>& R, AjexPawn*, AController*) {
				// The soldier's cover is 4100 from the threat. The point at x 800 is about 4200
				// away and passes; the one at x 1000 is 4000 away and is refused. The cover itself
				// stays out of the cache, so it is no candidate.
				T.Soldier->ClaimedNavPoint = T.Record(FVector(900.f, 250.f, 46.f), 0, false);
				R.push_back(T.Record(FVector(800.f, 200.f, 46.f)));
				R.push_back(T.Record(FVector(1000.f, 250.f, 46.f)));
			},
			1, 0, 0},
		{"falling back without such a point finds nothing",
			[](DestinationSearch& T, std::vector<UActorLite*>& R, AjexPawn*, AController*) {
				T.Soldier->ClaimedNavPoint = T.Record(FVector(900.f, 250.f, 46.f), 0, false);
				R.push_back(T.Record(FVector(1000.f, 250.f, 46.f)));
			},
			1, -1, 0},
		{"the leader takes the unit's kept destination at score 1",
			[](DestinationSearch& T, std::vector<UActorLite*>& R, AjexPawn*, AController*) {
				R.push_back(T.Record(FVector(800.f, 200.f, 46.f)));
				R.push_back(T.Record(FVector(1000.f, 300.f, 46.f), CoverEast));
				// The kept point has no cover and still wins over a covering one. The cover flag
				// is expected true all the same, so it does not say that the chosen point covers.
				T.Unit->Destination = R[0];
				T.Unit->UnitFlags |= AUnit::bKeepDestination;
				T.Unit->Leader = T.Soldier;
			},
			0, 0, 1},
		{"a follower weighs the kept destination as any other",
			[](DestinationSearch& T, std::vector<UActorLite*>& R, AjexPawn* Other, AController*) {
				R.push_back(T.Record(FVector(800.f, 200.f, 46.f)));
				R.push_back(T.Record(FVector(1000.f, 300.f, 46.f), CoverEast));
				T.Unit->Destination = R[0];
				T.Unit->UnitFlags |= AUnit::bKeepDestinationAlt;
				T.Unit->Leader = Other;
			},
			0, 1, 1},
		{"the soldier's own claim stays a candidate; blocked, claimed, disabled and other-team points do not",
			[](DestinationSearch& T, std::vector<UActorLite*>& R, AjexPawn* Other, AController*) {
				R.push_back(T.Record(FVector(1000.f, 300.f, 46.f), CoverEast));
				((UNavigationPointLite*)R[0])->ClaimedBy = T.Soldier;
				// These four have every cover bit set, against the first point's east only, so one
				// let through by mistake would outdo the expected answer.
				for (INT i = 0; i < 4; i++)
					R.push_back(T.Record(FVector(1000.f, 200.f + 10.f * i, 46.f), 0xFF));
				((UNavigationPointLite*)R[1])->ClaimedBy = Other;
				((UNavigationPointLite*)R[2])->LiteNavFlags |= UNavigationPointLite::LITE_Blocked;
				((UNavigationPointLite*)R[3])->LiteNavFlags |= UNavigationPointLite::LITE_NoDestination;
				((UNavigationPointLite*)R[4])->TeamOnly = 1;
			},
			0, 0, 1},
		{"equal scores: the point gathered last",
			[](DestinationSearch& T, std::vector<UActorLite*>& R, AjexPawn*, AController*) {
				// The two points mirror each other across the threat's line at y 250, so both are
				// equally far from it. The closeness weight is off again, so the soldier's own
				// position does not break the tie.
				R.push_back(T.Record(FVector(1000.f, 300.f, 46.f), CoverEast));
				R.push_back(T.Record(FVector(1000.f, 200.f, 46.f), CoverEast));
			},
			0, 1, 1},
		{"a claim of the soldier's team costs the claim penalty",
			[](DestinationSearch& T, std::vector<UActorLite*>& R, AjexPawn*, AController*) {
				R.push_back(T.Record(FVector(1000.f, 300.f, 46.f), CoverEast));
				R.push_back(T.Record(FVector(1000.f, 200.f, 46.f), CoverEast));
				// Without the penalty the second point would win this tie, as in the case before;
				// one claim in the soldier's team slot, 2, turns the result to the first.
				T.M->ClaimPenalty = 5.f;
				((UNavigationPointLite*)R[1])->TeamClaimCounts[2] = 1;
				((UNavigationPointLite*)R[0])->TeamClaimCounts[1] = 3; // the other team's claims cost nothing
			},
			0, 0, 1},
		{"a teammate of the player keeps out of his line of fire",
			[](DestinationSearch& T, std::vector<UActorLite*>& R, AjexPawn*, AController* Player) {
				R.push_back(T.Record(FVector(800.f, 400.f, 46.f), CoverEast));
				R.push_back(T.Record(FVector(800.f, 250.f, 46.f), CoverEast)); // 100 ahead of him
				T.World.Info->LocalPlayerController = Player;
				// The next case has the same layout with this answer left at 0 and expects the
				// other point, so the line of fire alone decides here.
				DestinationProbe.bSameTeamAsPlayer = 1;
			},
			0, 0, 1},
		{"a soldier of the other side takes no notice of it",
			[](DestinationSearch& T, std::vector<UActorLite*>& R, AjexPawn*, AController* Player) {
				R.push_back(T.Record(FVector(800.f, 400.f, 46.f), CoverEast));
				R.push_back(T.Record(FVector(800.f, 250.f, 46.f), CoverEast));
				T.World.Info->LocalPlayerController = Player;
			},
			0, 1, 1},
	};
	for (const auto& Case : Cases)
	{
		// The cases share one fixture, so whatever an Arrange function may have set is put back
		// first; a leftover record would compete in the next search.
		Controller->FormationNavPointCache.Empty();
		Unit->Destination = nullptr;
		Unit->UnitFlags &= ~(AUnit::bKeepDestination | AUnit::bKeepDestinationAlt);
		Unit->Leader = nullptr;
		Soldier->ClaimedNavPoint = nullptr;
		M->CloseWeightDivisor = M->ClaimPenalty = 0.f;
		World.Info->LocalPlayerController = nullptr;
		DestinationProbe.bSameTeamAsPlayer = 0;
		std::vector<UActorLite*> Made;
		Case.Arrange(*this, Made, Other, PlayerController);
		const FSearch S = Search(Threats({SearchEast}), Case.bAllowFallBack);
		EXPECT_EQ(S.bFound != 0, Case.Expected >= 0) << Case.What;
		// Guards the index: an expected -1 must not reach Made.
		if (Case.Expected >= 0 && S.bFound)
		{
			EXPECT_EQ(S.Best, Made[Case.Expected]) << Case.What;
			EXPECT_EQ(S.bFoundCover != 0, Case.bFoundCover != 0) << Case.What;
		}
		EXPECT_FALSE(S.bSecond) << Case.What;
	}
	Soldier->ClaimedNavPoint = nullptr;
	World.Info->LocalPlayerController = nullptr;
}

// The soldier's offset from the previous destination, (60, 0), is turned by the change of heading
// and added to the new destination.
TEST_F(DestinationSearch, TheFormationPlaceTurnsWithTheHeadingAndAReversalTurnsItRound)
{
	UActorLite* Previous = Record(FVector(700.f, 380.f, 46.f), 0, false);
	UActorLite* Next = Record(FVector(900.f, 250.f, 46.f), 0, false);
	FVector Slot;
	// No destination is set yet, so there is no place to give.
	EXPECT_FALSE(M->GetFormationSlotLocation(Slot));
	EXPECT_EQ(Slot, FVector(0.f, 0.f, 0.f));
	Unit->Destination = Next;
	Unit->PreviousDestination = Previous;
	// The soldier stands 60 east of the old destination.
	const struct
	{
		// Headings count 65536 to a full turn, so 16384 is a quarter and moves the offset to (0,
		// 60). A change of 49152 is the same as -16384 and does not count as a reversal. A half
		// turn gives (-60, 0), and the reversal brings it back to (60, 0).
		INT Previous;
		INT Heading;
		FVector Expected;
	} Cases[] = {
		{0, 0, FVector(960.f, 250.f, 46.f)},
		{0, 16384, FVector(900.f, 310.f, 46.f)},
		// A change of 16385 or more turns the place round as well.
		{0, 16385, FVector(900.f, 190.f, 46.f)},
		{16384, 0, FVector(900.f, 190.f, 46.f)},
		{0, 32768 + 16384, FVector(900.f, 190.f, 46.f)},
		{0, 32768, FVector(960.f, 250.f, 46.f)},
	};
	for (const auto& Case : Cases)
	{
		Unit->PreviousHeading = Case.Previous;
		Unit->Heading = Case.Heading;
		ASSERT_TRUE(M->GetFormationSlotLocation(Slot));
		// One heading unit shifts a place 60 away by only about 0.006, so the 16385 case still
		// fits the tolerance.
		EXPECT_NEAR((Slot - Case.Expected).Size(), 0.f, 0.1f) << Case.Previous << " to " << Case.Heading;
	}
}

// Checks the line of fire directly and through a search that requires it, moving a teammate's
// claimed cover on and off the line.
TEST_F(DestinationSearch, ALineOfFireNeedsAClearLineAndNoTeammateInCoverAlongIt)
{
	AjexPawn* Foe = Pawn(Fresh("FireFoe").c_str(), FVector(1100.f, 250.f, 46.f), 1);
	AjexPawn* Mate = Pawn(Fresh("FireMate").c_str(), FVector(700.f, 100.f, 46.f), 2);
	M->Enemy = Foe;
	UActorLite* Open = Record(FVector(800.f, 250.f, 46.f));
	// The enemy holds a cover point (off the line: the test's pawns are all
	// of one side's lists, the enemy among the soldier's teammates).
	Foe->ClaimedNavPoint = Record(FVector(1100.f, 450.f, 46.f), 0, false);
	const TArray<FVector> AtFoe = Threats({Foe->Location});
	// Seen from the open point, the enemy's own cover lies at a dot of about 0.83 to the line,
	// which is not enough to block it.
	EXPECT_TRUE(M->HasLineOfFireFromPoint(Open, Foe));
	EXPECT_FALSE(M->HasLineOfFireFromPoint(Open, nullptr));
	FSearch S = Search(AtFoe, 0, 1);
	EXPECT_TRUE(S.bFound);
	EXPECT_EQ(S.Best, Open);
	// A point that covers standing against the enemy has no line of fire.
	UNavigationPointLite* Covered = Record(FVector(800.f, 200.f, 46.f), CoverEast);
	EXPECT_FALSE(M->HasLineOfFireFromPoint(Covered, Foe));
	// A teammate's cover point along the line takes it away.
	Mate->ClaimedNavPoint = Record(FVector(950.f, 250.f, 46.f), 0, false);
	EXPECT_FALSE(M->HasLineOfFireFromPoint(Open, Foe));
	// The covered point is in the cache by now as well. It fails by its own cover and the open one
	// by the teammate, so no candidate is left.
	S = Search(AtFoe, 0, 1);
	EXPECT_FALSE(S.bFound) << "with the line of fire required nothing passes";
	// Off the line (beyond the friendly-fire dot) it does not.
	Mate->ClaimedNavPoint = Record(FVector(950.f, 450.f, 46.f), 0, false);
	// The teammate's cover is now 150 along and 200 aside, a dot of 0.6 against 1 when it stood on
	// the line. The claimed point is what counts; the teammate's pawn has not moved.
	EXPECT_TRUE(M->HasLineOfFireFromPoint(Open, Foe));
	Mate->ClaimedNavPoint = nullptr;
	Foe->ClaimedNavPoint = nullptr;
	M->Enemy = nullptr;
}
