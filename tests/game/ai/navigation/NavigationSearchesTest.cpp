// The cover and vantage searches on the loaded mission's second room: its
// points as candidates (their cover bytes set by each case), threats
// beyond the room's walls (every line test toward them is blocked) and
// route distances from the map's graph.
#include "core/object/Object.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/NavigationList.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/units/UnitControllerAI.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "tests/game/ai/navigation/NavigationFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace NavigationProbes;

namespace
{
	class NavigationSearch : public FNavigationTest
	{
	protected:
		struct FSavedCover
		{
			ANavigationPoint* Point;
			BYTE Bits[3];
			UObject* Claim;
		};
		std::vector<FSavedCover> Saved;
		AUnit* SearchUnit = nullptr;
		AUnitControllerAI* SearchUnitAI = nullptr;

		// A point of the map whose cover bytes the case sets (put back when
		// the test ends).
		ANavigationPoint* Candidate(const TCHAR* Name, BYTE Standing, BYTE Crouched = 0, BYTE Prone = 0)
		{
			ANavigationPoint* P = World.Point(Name);
			if (!P)
				return nullptr;
			bool bKnown = false;
			for (const FSavedCover& S : Saved)
				bKnown = bKnown || S.Point == P;
			if (!bKnown)
				Saved.push_back({P, {P->CoverBits[0], P->CoverBits[1], P->CoverBits[2]}, P->ClaimedBy});
			P->CoverBits[0] = Prone;
			P->CoverBits[1] = Crouched;
			P->CoverBits[2] = Standing;
			return P;
		}
		// The octant bit of Threat seen from P.
		static BYTE Bit(ANavigationPoint* P, const FVector& Threat) { return (BYTE)(1u << NavigationRecords::YawOctant(Threat - P->Location)); }
		// The soldier's unit with an AI controller whose navigation point
		// cache holds Points in order.
		void UnitCache(FSoldier& S, std::initializer_list<ANavigationPoint*> Points)
		{
			if (!SearchUnit)
			{
				// Names of each test's own: a destroyed actor's name stays
				// taken until the objects are collected.
				static INT Serial = 0;
				const std::string Suffix = std::to_string(Serial++);
				SearchUnit = Make<AUnit>(("NavSearchUnit" + Suffix).c_str());
				SearchUnitAI = Make<AUnitControllerAIInfantry>(("NavSearchUnitAI" + Suffix).c_str());
				SearchUnit->UnitController = SearchUnitAI;
				SearchUnitAI->Unit = SearchUnit;
			}
			S.Pawn->Unit = SearchUnit;
			SearchUnitAI->FormationNavPointCache.Empty();
			for (ANavigationPoint* P : Points)
				SearchUnitAI->FormationNavPointCache.AddItem({P, 0.f, 0});
			S.Navigation->NavigationFlags |= ANavigationController::bCoverFromUnitCache;
		}
		void TearDown() override
		{
			for (const FSavedCover& S : Saved)
			{
				for (INT i = 0; i < 3; i++)
					S.Point->CoverBits[i] = S.Bits[i];
				S.Point->ClaimedBy = S.Claim;
			}
			if (SearchUnit)
			{
				SearchUnit->UnitController = nullptr;
				SearchUnitAI->Unit = nullptr;
				SearchUnitAI->FormationNavPointCache.Empty();
			}
			FNavigationTest::TearDown();
		}
	};

	// Threats beyond the second room's walls: east, north and south of it.
	const FVector EastThreat(1400.f, 300.f, 60.f);
	const FVector NorthThreat(900.f, 800.f, 60.f);
	const FVector SouthThreat(900.f, -300.f, 60.f);
}

TEST_F(NavigationSearch, TheMostThreatsCoveredWinThenTheShortestRoute)
{
	FSoldier S = Soldier("NavCoverSoldier", FVector(700.f, 256.f, 46.f));
	ASSERT_NE(S.Navigation, nullptr);
	ANavigationController* N = S.Navigation;
	N->ThreatLocations[0] = EastThreat;
	N->ThreatLocations[1] = NorthThreat;
	N->ThreatLocations[2] = SouthThreat;
	N->NumThreats = 3;
	N->LowestCoverPosture = 1;
	ANavigationPoint* Near = World.Point("PathNodeB3");
	ANavigationPoint* Far = World.Point("PathNodeB2");
	ASSERT_TRUE(Near && Far);
	// Near covers one threat standing; Far all three, crouched only.
	Candidate("PathNodeB3", Bit(Near, EastThreat));
	Candidate("PathNodeB2", 0, Bit(Far, EastThreat) | Bit(Far, NorthThreat) | Bit(Far, SouthThreat));
	UnitCache(S, {Near, Far});
	N->NavigationFlags |= ANavigationController::bSeekCover;
	EXPECT_EQ(N->Tick(0, 0.1f), 1);
	EXPECT_FALSE(N->NavigationFlags & ANavigationController::bSeekCover);
	EXPECT_EQ(IntOf(N, "Found"), 1);
	EXPECT_EQ(ObjectOf(N, "FoundPoint"), Far) << "three threats covered beat a shorter route";
	EXPECT_EQ(IntOf(N, "FoundCount"), 3);
	EXPECT_EQ(ByteOf(N, "FoundPosture"), 1);
	EXPECT_EQ(N->CoverCandidates[0].Point, Near);
	EXPECT_EQ(N->CoverCandidates[0].Posture, 2);
	EXPECT_LT(N->CoverCandidates[0].RouteDistance, N->CoverCandidates[2].RouteDistance);

	// NumThreats is script's: past the slots it is read as 16.
	N->NumThreats = 40;
	for (INT i = 3; i < NavigationThreatSlots; i++)
		N->ThreatLocations[i] = EastThreat;
	N->NavigationFlags |= ANavigationController::bSeekCover;
	N->Tick(0, 0.1f);
	EXPECT_EQ(IntOf(N, "Found"), 2);
	EXPECT_EQ(IntOf(N, "FoundCount"), 16) << "Far covers the fourteen east threats and the other two";

	// One threat covered by both: the shorter route wins.
	N->NumThreats = 1;
	Candidate("PathNodeB2", Bit(Far, EastThreat));
	UnitCache(S, {Far, Near});
	N->NavigationFlags |= ANavigationController::bSeekCover;
	N->Tick(0, 0.1f);
	EXPECT_EQ(ObjectOf(N, "FoundPoint"), Near);
	EXPECT_EQ(IntOf(N, "FoundCount"), 1);

	// No candidate covers anything; no unit controller of the AI's class.
	Candidate("PathNodeB3", 0);
	Candidate("PathNodeB2", 0);
	N->NavigationFlags |= ANavigationController::bSeekCover;
	N->Tick(0, 0.1f);
	EXPECT_EQ(IntOf(N, "NoCover"), 1);
	S.Pawn->Unit = nullptr;
	N->NavigationFlags |= ANavigationController::bSeekCover;
	N->Tick(0, 0.1f);
	EXPECT_EQ(IntOf(N, "NoCover"), 2);
	EXPECT_FALSE(N->NavigationFlags & ANavigationController::bSeekCover);
}

TEST_F(NavigationSearch, OffersKeepTheShorterRouteAndTheFirstOfEqualOnes)
{
	FSoldier S = Soldier("NavOfferSoldier", FVector(700.f, 256.f, 46.f));
	ASSERT_NE(S.Navigation, nullptr);
	ANavigationController* N = S.Navigation;
	UActorLite* A = World.Point("PathNodeB1");
	UActorLite* B = World.Point("PathNodeB2");
	for (FCoverCandidate& Slot : N->CoverCandidates)
		Slot = {nullptr, 0.f, 0};
	N->OfferCoverCandidate(2, 1, A, 300.f);
	N->OfferCoverCandidate(1, 1, B, 300.f);
	EXPECT_EQ(N->CoverCandidates[0].Point, A) << "an equal distance keeps the first";
	EXPECT_EQ(N->CoverCandidates[0].Posture, 2);
	N->OfferCoverCandidate(0, 1, B, 299.f);
	EXPECT_EQ(N->CoverCandidates[0].Point, B);
	EXPECT_EQ(N->CoverCandidates[0].Posture, 0);
	N->OfferCoverCandidate(2, 0, A, 1.f);
	N->OfferCoverCandidate(2, 17, A, 1.f);
	EXPECT_EQ(N->CoverCandidates[0].Point, B) << "counts outside 1..16 have no slot";
}

TEST_F(NavigationSearch, AnAIClaimKeepsAPointFromAFartherSoldierAndANearerOneTakesItWhenAllowed)
{
	FSoldier S = Soldier("NavStealSoldier", FVector(900.f, 256.f, 46.f));
	FSoldier Near = Soldier("NavStealNear", FVector(950.f, 230.f, 46.f));
	FSoldier Far = Soldier("NavStealFar", FVector(760.f, 300.f, 46.f));
	ASSERT_TRUE(S.Navigation && Near.Pawn && Far.Pawn);
	ANavigationController* N = S.Navigation;
	N->ThreatLocations[0] = EastThreat;
	N->NumThreats = 1;
	ANavigationPoint* Point = World.Point("CornerB0");
	ASSERT_NE(Point, nullptr);
	Candidate("CornerB0", Bit(Point, EastThreat));
	UnitCache(S, {Point});
	const struct
	{
		const char* Case;
		FSoldier* Holder;
		bool bMaySteal;
		bool bFound;
		bool bPlayer = false;
	} Cases[] = {
		{"held by a nearer soldier", &Near, false, false},
		{"held by a nearer soldier, stealing allowed", &Near, true, false},
		{"held by a farther soldier", &Far, false, false},
		{"held by a farther soldier, stealing allowed", &Far, true, true},
		{"held by the own pawn", &S, false, true},
		{"held by a player's nearer soldier: not protected, not taken from him", &Near, false, true, true},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Case);
		Point->ClaimedBy = Case.Holder->Pawn;
		Case.Holder->Pawn->ClaimedNavPoint = Point;
		*(UObject**)((BYTE*)Case.Holder->Mind + FindScriptMember(Case.Holder->Mind->GetClass(), "StolenPoint")->Offset) = nullptr;
		N->NavigationFlags = (N->NavigationFlags & ~ANavigationController::bMayStealCover) |
			(Case.bMaySteal ? ANavigationController::bMayStealCover : 0) | ANavigationController::bSeekCover;
		if (Case.bPlayer)
			Case.Holder->Mind->ActorFlags3 |= AActor::bIsPlayerController;
		const INT FoundBefore = IntOf(N, "Found");
		N->Tick(0, 0.1f);
		Case.Holder->Mind->ActorFlags3 &= ~AActor::bIsPlayerController;
		EXPECT_EQ(IntOf(N, "Found") - FoundBefore, Case.bFound ? 1 : 0);
		const bool bStolen = Case.bFound && Case.Holder != &S && !Case.bPlayer;
		EXPECT_EQ(ObjectOf(Case.Holder->Mind, "StolenPoint"), bStolen ? Point : nullptr);
		// The sample pawn's "ClaimNavPoint" claims a found point for the
		// finder; a stolen point's loser no longer holds it.
		EXPECT_EQ(Point->ClaimedBy, Case.bFound ? (UObject*)S.Pawn : (UObject*)Case.Holder->Pawn);
		if (bStolen)
		{
			EXPECT_EQ(Case.Holder->Pawn->ClaimedNavPoint, nullptr) << "the loser's claim is released";
		}
		Case.Holder->Pawn->ClaimedNavPoint = S.Pawn->ClaimedNavPoint = S.Pawn->CoverPoint = nullptr;
	}
}

TEST_F(NavigationSearch, AThreatIsCoveredByTheBitOfItsYawOctant)
{
	FSoldier S = Soldier("NavOctantSoldier", FVector(700.f, 256.f, 46.f));
	ASSERT_NE(S.Navigation, nullptr);
	ANavigationController* N = S.Navigation;
	ANavigationPoint* Point = Candidate("PathNodeB1", 1u << 1);
	ASSERT_NE(Point, nullptr);
	N->NumThreats = 1;
	N->LowestCoverPosture = 2;
	const struct
	{
		INT Yaw;
		INT Octant;
	} Cases[] = {{0, 0}, {61440, 0}, {4095, 0}, {4096, 1}, {8191, 1}, {12288, 2}};
	for (const auto& Case : Cases)
	{
		// Half a unit past the yaw: the rotator's yaw is the whole units.
		const FLOAT Angle = ((FLOAT)Case.Yaw + 0.5f) * 3.14159265f / 32768.f;
		// Far enough to lie beyond the room's walls.
		N->ThreatLocations[0] = Point->Location + FVector(std::cos(Angle), std::sin(Angle), 0.f) * 2000.f;
		EXPECT_EQ(NavigationRecords::YawOctant(N->ThreatLocations[0] - Point->Location), Case.Octant) << Case.Yaw;
		INT Standing, Crouched, Prone;
		N->CountCoveredThreats(Point, Standing, Crouched, Prone);
		EXPECT_EQ(Standing, Case.Octant == 1 ? 1 : 0) << Case.Yaw;
	}
	// Through the doorway nothing blocks the line: no cover, whatever the
	// byte says.
	N->ThreatLocations[0] = FVector(300.f, 256.f, 60.f);
	Candidate("PathNodeB1", Bit(Point, N->ThreatLocations[0]));
	INT Standing, Crouched, Prone;
	N->CountCoveredThreats(Point, Standing, Crouched, Prone);
	EXPECT_EQ(Standing, 0);
}

TEST_F(NavigationSearch, VantageCandidatesGoInRouteOrderAndACoveredPointIsNeverChosen)
{
	FSoldier S = Soldier("NavVantageSoldier", FVector(700.f, 256.f, 46.f));
	ASSERT_NE(S.Navigation, nullptr);
	ANavigationController* N = S.Navigation;
	UActorLite* P[] = {World.Point("PathNodeB1"), World.Point("PathNodeB2"), World.Point("PathNodeB3"), World.Point("CornerB0")};
	N->VantageCandidates.Empty();
	N->InsertVantageCandidate(P[0], 300.f);
	N->InsertVantageCandidate(P[1], 100.f);
	N->InsertVantageCandidate(P[2], 100.f);
	N->InsertVantageCandidate(P[3], 200.f);
	ASSERT_EQ(N->VantageCandidates.Num, 4);
	const UActorLite* Order[] = {P[1], P[2], P[3], P[0]};
	for (INT i = 0; i < 4; i++)
		EXPECT_EQ(N->VantageCandidates[i].Point, Order[i]) << i;

	// Every point of the map but one gives standing cover from the threat:
	// only that one may be chosen.
	const FVector Threat(300.f, 256.f, 60.f);
	ANavigationPoint* Open = World.Point("PathNodeB2");
	for (FNavigationListWalk It(World.Info); It; ++It)
		if (ANavigationPoint* Point = Cast<ANavigationPoint>(*It))
			if (Point != Open)
				Candidate(Point->GetName(), 0xff, 0xff, 0xff);
	Candidate("PathNodeB2", 0);
	N->VantageTarget = World.Point("PathNodeB3");
	N->VantageThreatLocation = Threat;
	N->NavigationFlags |= ANavigationController::bSeekVantage;
	EXPECT_EQ(N->Tick(0, 0.1f), 1);
	EXPECT_FALSE(N->NavigationFlags & ANavigationController::bSeekVantage);
	EXPECT_TRUE(N->VantagePoint == nullptr || N->VantagePoint == Open);
	EXPECT_EQ(IntOf(N, "Found") + IntOf(N, "NoCover"), 0) << "the vantage search raises nothing";

	// Without a mind nothing can be asked about sight: no vantage point.
	N->Mind = nullptr;
	N->NavigationFlags |= ANavigationController::bSeekVantage;
	N->Tick(0, 0.1f);
	EXPECT_EQ(N->VantagePoint, nullptr);
}
