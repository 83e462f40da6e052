// The squad unit's operations on units and soldiers spawned into the
// loaded mission: the centroid, the living and healthy counts, the health
// level, a proxy's delayed centroid, the threat radius (its growth and its
// sharing with friendly units, over the level's list or every unit of the
// level) and the dummy threat.
#include "engine/pawn/ReachEdges.h"
#include "game/pawns/InfantrySides.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "tests/game/GamePawnFixture.h"

#include <string>

namespace
{
	struct SquadUnit : public FGamePawnTest
	{
		TArray<AActor*> UnitsBefore;
		void SetUp() override
		{
			FGamePawnTest::SetUp();
			UnitsBefore = World.Info->Units;
		}
		void TearDown() override
		{
			FGamePawnTest::TearDown();
			World.Info->Units = UnitsBefore;
		}

		// A unit of Class holding Members in its first slots.
		AUnit* MakeUnit(const TCHAR* Name, std::initializer_list<APawn*> Members, UClass* Class = nullptr)
		{
			auto* Unit = (AUnit*)World.Level->SpawnActor(Class ? Class : AUnit::GetClassObject(), FName(Name, FNAME_Add), FVector(300.f, 300.f, 46.f), FRotator());
			EXPECT_NE(Unit, nullptr) << Name;
			Made.push_back(Unit);
			for (APawn* P : Members)
				Unit->Members[Unit->MemberCount++] = P;
			Unit->StartingMemberCount = (BYTE)Unit->MemberCount;
			return Unit;
		}
		// A marker actor standing for a destination at At.
		AActor* Marker(const TCHAR* Name, const FVector& At)
		{
			AActor* A = Pawn(Name);
			A->Location = At;
			return A;
		}
		// Units of the test only in the level's list.
		void ListOnly(std::initializer_list<AUnit*> Units)
		{
			World.Info->Units.Empty();
			for (AUnit* U : Units)
				World.Info->Units.AddItem(U);
		}
	};
}

TEST_F(SquadUnit, CentroidOfLivingMembersAtStandingHeight)
{
	AjexPawn* A = Soldier<AInfantryUSA>("CentroidA");
	AjexPawn* B = Soldier<AInfantryUSA>("CentroidB");
	AjexPawn* C = Soldier<AInfantryUSA>("CentroidC");
	AUnit* Unit = MakeUnit("CentroidUnit", {A, nullptr, B, C});
	const FLOAT Standing = ((const AActor*)C->GetClass()->GetDefaultObject())->CollisionHeight;
	A->Location = FVector(0.f, 0.f, 0.f);
	B->Location = FVector(300.f, 0.f, 0.f);
	// C crouches: a lower centre and a smaller cylinder.
	C->CollisionHeight = Standing - 20.f;
	C->Location = FVector(0.f, 300.f, -20.f);
	EXPECT_EQ(Unit->CalculateUnitCentroid(), 3);
	EXPECT_NEAR(Unit->Centroid.X, 100.f, 1e-3f);
	EXPECT_NEAR(Unit->Centroid.Y, 100.f, 1e-3f);
	EXPECT_NEAR(Unit->Centroid.Z, 0.f, 1e-3f);
	EXPECT_EQ(Unit->CountLivingMembers(false), 3);
	EXPECT_TRUE(Unit->AnyLivingMembers());

	// All dead: the old centroid stays.
	for (APawn* P : {(APawn*)A, (APawn*)B, (APawn*)C})
		P->Health = 0;
	EXPECT_EQ(Unit->CalculateUnitCentroid(), 0);
	EXPECT_NEAR(Unit->Centroid.X, 100.f, 1e-3f);
	EXPECT_EQ(Unit->CountLivingMembers(false), 0);
	EXPECT_FALSE(Unit->AnyLivingMembers());
	EXPECT_EQ(Unit->CountHealthyMembers(), 0);

	// One being destroyed with health 50: not living, but healthy.
	A->Health = 50;
	A->ActorFlags2 |= AActor::bDeleted;
	EXPECT_EQ(Unit->CountLivingMembers(false), 0);
	EXPECT_EQ(Unit->CountHealthyMembers(), 1);
	A->ActorFlags2 &= ~AActor::bDeleted;
	EXPECT_EQ(Unit->CountLivingMembers(false), 1);
	// Without StartingMemberCount no member is healthy.
	Unit->StartingMemberCount = 0;
	EXPECT_EQ(Unit->CountHealthyMembers(), 0);
}

TEST_F(SquadUnit, SubUnitsCountTheirMembersAndACentroidUnitStandsOnItsCentroid)
{
	AjexPawn* A = Soldier<AInfantryGermany>("SubA");
	AjexPawn* B = Soldier<AInfantryGermany>("SubB");
	AUnit* Sub = MakeUnit("SubUnitOfTest", {B}, AUnitCentroid::GetClassObject());
	AUnit* Unit = MakeUnit("ParentUnitOfTest", {A});
	Unit->SubUnits[0] = Sub;
	Unit->SubUnitCount = 1;
	A->Location = FVector(700.f, 250.f, 46.f);
	B->Location = FVector(900.f, 250.f, 46.f);
	EXPECT_EQ(Unit->CountLivingMembers(false), 1);
	EXPECT_EQ(Unit->CountLivingMembers(true), 2);
	// The sub-unit's centroid counts once, its soldiers in the divisor.
	EXPECT_EQ(Unit->CalculateUnitCentroid(), 2);
	EXPECT_NEAR(Unit->Centroid.X, 800.f, 1e-3f);
	// The sub-unit moved onto its own centroid on the way.
	EXPECT_NEAR(Sub->Location.X, 900.f, 1e-3f);
	EXPECT_NEAR(Sub->Location.Y, 250.f, 1e-3f);
	// A centroid unit without a living soldier stays where it is.
	B->Health = 0;
	Sub->Location = FVector(300.f, 300.f, 46.f);
	EXPECT_EQ(Sub->CalculateUnitCentroid(), 0);
	EXPECT_EQ(Sub->Location, FVector(300.f, 300.f, 46.f));
}

TEST_F(SquadUnit, HealthLevelsByAverageShareOfTheClassHealth)
{
	AjexPawn* A = Soldier<AInfantryUSA>("HealthA");
	AjexPawn* B = Soldier<AInfantryUSA>("HealthB");
	AjexPawn* C = Soldier<AInfantryUSA>("HealthC");
	const INT Full = ((const APawn*)A->GetClass()->GetDefaultObject())->Health;
	ASSERT_EQ(Full, 100);
	// 100 %, 100 %, 40 % and an empty slot over 4: 60, level 2.
	AUnit* Unit = MakeUnit("HealthUnit", {A, B, C, nullptr});
	C->Health = 40;
	EXPECT_EQ(Unit->GetHealthLevel(), 2);
	// One member over a starting count of 1: its share is the average.
	AUnit* One = MakeUnit("HealthOne", {A});
	const struct
	{
		INT Health;
		INT Level;
	} Cases[] = {{80, 3}, {79, 2}, {51, 2}, {50, 1}, {31, 1}, {30, 0}, {0, 0}};
	for (const auto& Case : Cases)
	{
		A->Health = Case.Health;
		EXPECT_EQ(One->GetHealthLevel(), Case.Level) << Case.Health;
	}
	// A class without a positive default health gives no share.
	A->Health = 100;
	auto* Defaults = (APawn*)A->GetClass()->GetDefaultObject();
	Defaults->Health = 0;
	EXPECT_EQ(One->GetHealthLevel(), 0);
	Defaults->Health = Full;
	EXPECT_EQ(One->GetHealthLevel(), 3);
	// Nothing to average over, and no members.
	One->StartingMemberCount = 0;
	EXPECT_EQ(One->GetHealthLevel(), 0);
	One->StartingMemberCount = 1;
	One->MemberCount = 0;
	EXPECT_EQ(One->GetHealthLevel(), 0);
}

TEST_F(SquadUnit, AProxyShowsItsRefreshedCentroidFromTheNextCall)
{
	AjexPawn* A = Soldier<AInfantryUSA>("ProxyA");
	AUnit* Unit = MakeUnit("ProxyUnit", {A});
	A->Location = FVector(700.f, 250.f, 46.f);
	Unit->CalculateUnitCentroid();
	A->Location = FVector(800.f, 250.f, 46.f);
	FVector Seen;
	// The authority never refreshes by itself.
	Unit->GetCentroid(Seen);
	Unit->GetCentroid(Seen);
	EXPECT_NEAR(Seen.X, 700.f, 1e-3f);
	Unit->Role = 2;
	World.Info->TimeSeconds = 10.f;
	Unit->NextCentroidTime = 0.f;
	Unit->GetCentroid(Seen);
	EXPECT_NEAR(Seen.X, 700.f, 1e-3f) << "the old copy first";
	EXPECT_NEAR(Unit->NextCentroidTime, 10.33f, 1e-4f);
	Unit->GetCentroid(Seen);
	EXPECT_NEAR(Seen.X, 800.f, 1e-3f);
	// No refresh before NextCentroidTime.
	A->Location = FVector(900.f, 250.f, 46.f);
	World.Info->TimeSeconds = 10.2f;
	Unit->GetCentroid(Seen);
	Unit->GetCentroid(Seen);
	EXPECT_NEAR(Seen.X, 800.f, 1e-3f);
	Unit->Role = AActor::ROLE_Authority;
}

TEST_F(SquadUnit, ThreatRadiusGrowsToItsCeilingAndNotBelowZero)
{
	AUnit* Unit = MakeUnit("GrowUnit", {});
	const struct
	{
		FLOAT Radius, Growth, Max;
		bool Grows;
		FLOAT After;
	} Cases[] = {
		{1000.f, 50.f, 1000.f, false, 1000.f},
		{980.f, 50.f, 1000.f, true, 1000.f},
		{400.f, 100.f, 1200.f, true, 500.f},
		{30.f, -50.f, 1000.f, true, 0.f},
	};
	for (const auto& Case : Cases)
	{
		Unit->ThreatRadius = Case.Radius;
		Unit->ThreatRadiusGrowth = Case.Growth;
		Unit->MaxThreatRadius = Case.Max;
		EXPECT_EQ(Unit->GrowThreatRadius(), Case.Grows) << Case.Radius;
		EXPECT_FLOAT_EQ(Unit->ThreatRadius, Case.After) << Case.Radius;
	}
}

TEST_F(SquadUnit, FriendlyUnitsShareTheirThreatRadiusWhenTheirDestinationsOverlap)
{
	AjexPawn* Members[8];
	for (INT i = 0; i < 8; i++)
		Members[i] = Pawn(("ShareMember" + std::to_string(i)).c_str());
	AUnit* First = MakeUnit("ShareUnitA", {Members[0], Members[1], Members[2], Members[3]});
	AUnit* Other = MakeUnit("ShareUnitB", {Members[4], Members[5], Members[6], Members[7]});
	// The script's defaults: a lone unit 400 + 60 a member, shared 500 + 40.
	EXPECT_FLOAT_EQ(First->BaseThreatRadius, 400.f);
	EXPECT_FLOAT_EQ(First->SharedThreatRadiusPerMember, 40.f);
	First->BaseThreatRadius = 210.f;
	First->Destination = Marker("ShareDestA", FVector(5000.f, 5000.f, 0.f));
	Other->Destination = Marker("ShareDestB", FVector(5500.f, 5000.f, 0.f));
	ListOnly({First, Other});
	// No destination: nothing changes.
	AUnit* Lost = MakeUnit("ShareLost", {Members[0]});
	Lost->ThreatRadius = 7.f;
	EXPECT_EQ(Lost->UpdateThreatRadius(), 0);
	EXPECT_FLOAT_EQ(Lost->ThreatRadius, 7.f);

	// The other's radius reaches: shared, both units' members.
	Other->ThreatRadius = 600.f;
	EXPECT_EQ(First->UpdateThreatRadius(), 8);
	EXPECT_FLOAT_EQ(First->ThreatRadius, 500.f + 8 * 40.f);
	// Neither reaches (its own recomputed radius is 210 + 4 x 60 = 450).
	Other->ThreatRadius = 400.f;
	EXPECT_EQ(First->UpdateThreatRadius(), 4);
	EXPECT_FLOAT_EQ(First->ThreatRadius, 450.f);
	// An enemy unit never shares.
	First->Leader = Members[0];
	Other->Leader = Members[4];
	Members[0]->PawnTeam = 1;
	Members[4]->PawnTeam = 2;
	Other->ThreatRadius = 600.f;
	EXPECT_EQ(First->UpdateThreatRadius(), 4);
	// Team 2's radii scale in standalone play.
	World.Info->Team2ThreatRadiusScale = 2.f;
	EXPECT_EQ(Other->UpdateThreatRadius(), 4);
	EXPECT_FLOAT_EQ(Other->ThreatRadius, 2.f * (400.f + 4 * 60.f));
	World.Info->Team2ThreatRadiusScale = 1.f;
}

TEST_F(SquadUnit, StandalonePlayMeetsTheListedUnitsAndNetworkPlayEveryUnit)
{
	AUnit* First = MakeUnit("MeetUnitA", {Pawn("MeetA")});
	AUnit* Other = MakeUnit("MeetUnitB", {Pawn("MeetB")});
	First->Destination = Marker("MeetDestA", FVector(5000.f, 5000.f, 0.f));
	Other->Destination = Marker("MeetDestB", FVector(5100.f, 5000.f, 0.f));
	// Both listed themselves as they began play.
	EXPECT_TRUE(World.Info->Units.ContainsItem(First));
	EXPECT_TRUE(World.Info->Units.ContainsItem(Other));
	Other->ThreatRadius = 600.f;
	ListOnly({First});
	EXPECT_EQ(First->UpdateThreatRadius(), 1) << "a unit outside the list is not met";
	World.Info->NetPlayMode = 2;
	EXPECT_EQ(First->UpdateThreatRadius(), 2) << "every unit of the level";
	// A network-play unit is friendly only with one of its own team.
	AMultiplayerUnit* Mine = (AMultiplayerUnit*)MakeUnit("MeetMine", {}, AMultiplayerUnit::GetClassObject());
	AMultiplayerUnit* Theirs = (AMultiplayerUnit*)MakeUnit("MeetTheirs", {}, AMultiplayerUnit::GetClassObject());
	Mine->UnitTeam = 1;
	Theirs->UnitTeam = 1;
	EXPECT_TRUE(Mine->IsFriendlyUnit(Theirs));
	Theirs->UnitTeam = 2;
	EXPECT_FALSE(Mine->IsFriendlyUnit(Theirs));
	EXPECT_FALSE(Mine->IsFriendlyUnit(First));
	EXPECT_FALSE(Mine->IsFriendlyUnit(nullptr));
	EXPECT_TRUE(First->IsFriendlyUnit(nullptr)) << "no leader";
	// Soldiers of network-play units are on their units' teams, whatever
	// their team bytes; of other units, on their team bytes.
	AjexPawn* A = Pawn("MeetSoldierA", 1);
	AjexPawn* B = Pawn("MeetSoldierB", 1);
	A->Unit = Mine;
	B->Unit = Theirs;
	EXPECT_FALSE(A->IsSameTeam(B));
	Theirs->UnitTeam = 1;
	B->PawnTeam = 2;
	EXPECT_TRUE(A->IsSameTeam(B));
	B->Unit = First;
	EXPECT_FALSE(A->IsSameTeam(B));
	A->Unit = B->Unit = nullptr;
}

TEST_F(SquadUnit, DummyThreatByRuleAndByTheNeighboursCover)
{
	AUnit* Unit = MakeUnit("ThreatUnit", {});
	// A light record P with six neighbours: three share sector 2, three
	// sector 5; one is reached over a two-way edge that ends at P.
	UObject* Transient = UObject::GetTransientPackage();
	auto Lite = [&](BYTE Bits0, BYTE Bits1, const FVector& At) {
		auto* L = (UNavigationPointLite*)UObject::ConstructObject(UNavigationPointLite::GetClassObject(), Transient, FName(), 0);
		L->LiteFlags |= UActorLite::bLiteRecord;
		L->CoverBits[0] = Bits0;
		L->CoverBits[1] = Bits1;
		L->Location = At;
		return L;
	};
	UNavigationPointLite* P = Lite(1 << 2, 1 << 5, FVector(100.f, 200.f, 0.f));
	for (INT i = 0; i < 6; i++)
	{
		UNavigationPointLite* N = Lite(i < 3 ? (1 << 2) : 0, i < 3 ? 0 : (1 << 5), FVector());
		auto* Spec = (UReachSpec*)UObject::ConstructObject(UReachSpec::GetClassObject(), Transient, FName(), 0);
		Spec->Start = i == 0 ? N : P;
		Spec->End = i == 0 ? P : N;
		Spec->ReachFlags = i == 0 ? UReachSpec::R_TwoWay : 0;
		P->Paths.AddItem(Spec);
	}
	Unit->CalculateDummyThreat(P);
	EXPECT_NEAR(Unit->DummyThreatLocation.X, 100.f, 0.5f);
	EXPECT_NEAR(Unit->DummyThreatLocation.Y, 200.f + 10000.f, 0.5f) << "sector 2 (yaw 16384) over 5 on equal counts";
	// Read as a one-way edge it leads back to P, which counts for both
	// sectors: sector 5 wins.
	P->Paths[0]->ReachFlags = 0;
	Unit->CalculateDummyThreat(P);
	EXPECT_NEAR(Unit->DummyThreatLocation.X, 100.f - 10000.f * 0.7071f, 1.f);
	// No cover bits on the point, and no point: the zero vector.
	P->CoverBits[0] = P->CoverBits[1] = 0;
	Unit->CalculateDummyThreat(P);
	EXPECT_EQ(Unit->DummyThreatLocation, FVector(0.f, 0.f, 0.f));
	Unit->DummyThreatLocation = FVector(1.f, 1.f, 1.f);
	Unit->CalculateDummyThreat(nullptr);
	EXPECT_EQ(Unit->DummyThreatLocation, FVector(0.f, 0.f, 0.f));
	// The rules before the scan: the level's default threat for the
	// leader's side, an explicit location, a threat actor.
	P->CoverBits[0] = 1 << 2;
	AjexPawn* Leader = Pawn("ThreatLeader", 2);
	Unit->Leader = Leader;
	AActor* German = Marker("ThreatGermanSide", FVector(11.f, 0.f, 0.f));
	AActor* Other = Marker("ThreatOtherSide", FVector(22.f, 0.f, 0.f));
	World.Info->DefaultThreatActor[0] = German;
	World.Info->DefaultThreatActor[1] = Other;
	Unit->CalculateDummyThreat(P);
	EXPECT_EQ(Unit->DummyThreatLocation.X, 11.f);
	Leader->PawnTeam = 1;
	Unit->CalculateDummyThreat(P);
	EXPECT_EQ(Unit->DummyThreatLocation.X, 22.f);
	Unit->ThreatLocation = FVector(0.f, 0.f, 1.f);
	Unit->CalculateDummyThreat(P);
	EXPECT_EQ(Unit->DummyThreatLocation, FVector(0.f, 0.f, 1.f));
	Unit->ThreatActor = German;
	Unit->CalculateDummyThreat(P);
	EXPECT_EQ(Unit->DummyThreatLocation.X, 11.f);
	World.Info->DefaultThreatActor[0] = World.Info->DefaultThreatActor[1] = nullptr;
}

TEST_F(SquadUnit, LedByAPlayerAsTheControllerOrOnAClientThePawnSays)
{
	AjexPawn* Leader = Pawn("LedLeader");
	AUnit* Unit = MakeUnit("LedUnit", {Leader});
	EXPECT_FALSE(Unit->IsLedByPlayer()) << "no leader";
	Unit->Leader = Leader;
	EXPECT_FALSE(Unit->IsLedByPlayer()) << "no controller";
	AController* C = Control<AAIController>(Leader);
	EXPECT_FALSE(Unit->IsLedByPlayer());
	C->ActorFlags3 |= AActor::bIsPlayerController;
	EXPECT_TRUE(Unit->IsLedByPlayer());
	// A network client asks the pawn.
	World.Info->NetPlayMode = 3;
	EXPECT_FALSE(Unit->IsLedByPlayer());
	Leader->ActorFlags3 |= AActor::bIsPlayerPawn;
	EXPECT_TRUE(Unit->IsLedByPlayer());
	C->ActorFlags3 &= ~AActor::bIsPlayerController;
	Leader->ActorFlags3 &= ~AActor::bIsPlayerPawn;
}
