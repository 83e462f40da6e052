// The triggered script's moves on the loaded mission: the path follow-up
// records, the claim of a light navigation record, the pawn and unit
// waits, and the navigation points found and blocked by tag, called as
// script calls them.
#include "game/scripts/TriggeredScript.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/NavigationList.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/ReachEdges.h"
#include "engine/pawn/RouteRecords.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/sight/JexAIController.h"
#include "game/squads/Unit.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"

#include <vector>

namespace
{
	class ScriptedMovesTest : public FGamePawnTest
	{
	protected:
		ATriggeredScript* Script = nullptr;
		void SetUp() override
		{
			FGamePawnTest::SetUp();
			Script = NewScript();
		}
		template<class T, class FOperands> T Call(const TCHAR* Name, FOperands&& Operands)
		{
			UFunction* Native = FindObject<UFunction>(ATriggeredScript::GetClassObject(), Name);
			EXPECT_NE(Native, nullptr) << Name;
			FScriptAssembler Code;
			Code.FinalCall(Native);
			Operands(Code);
			Code.EndParms();
			return RunScriptCall<T>(Script, Code);
		}
		// A script of its own name for each test.
		ATriggeredScript* NewScript()
		{
			auto* S = (ATriggeredScript*)World.Level->SpawnActor(ATriggeredScript::GetClassObject(), FName(), FVector(300.f, 300.f, 46.f), FRotator());
			EXPECT_NE(S, nullptr);
			Made.push_back(S);
			return S;
		}
		INT Latent() const { return Script->StateFrame ? Script->StateFrame->LatentAction : -1; }
		void Poll(INT Number)
		{
			FFrame Frame(Script);
			BYTE Result[16] = {};
			NativeTable[Number](Script, Frame, Result);
		}
		void StartState()
		{
			if (!Script->StateFrame)
				Script->GotoState(FName("Auto", FNAME_Add));
		}
		std::vector<UActorLite*> NavPoints()
		{
			std::vector<UActorLite*> Points;
			for (FNavigationListWalk Walk(World.Info); Walk; ++Walk)
				if (FRouteRecord::Of(*Walk))
					Points.push_back(*Walk);
			return Points;
		}
	};
}

TEST_F(ScriptedMovesTest, NavigationPointsAreFoundAndBlockedByTag)
{
	std::vector<UActorLite*> Points = NavPoints();
	ASSERT_GE(Points.size(), 4u) << "the mission's path network";
	EXPECT_EQ(Call<UObject*>("GetNavigationPoint", [](FScriptAssembler& C) { C.Byte(Tok::NameConst).Name(FName()); }), nullptr);
	UActorLite* Untagged = nullptr;
	for (UActorLite* P : Points)
		if (P->Tag == NAME_None)
		{
			Untagged = P;
			break;
		}
	// Give the first point no tag when every point has one.
	const FName FirstTag = Points[0]->Tag;
	if (!Untagged)
	{
		Points[0]->Tag = FName();
		Untagged = Points[0];
	}
	EXPECT_EQ(Call<UObject*>("GetNavigationPointMatchesTag", [](FScriptAssembler& C) { C.Byte(Tok::NameConst).Name(FName()); }), Untagged);
	Points[0]->Tag = FirstTag;

	// Three points share a tag; blocking twice leaves six records.
	const FName Shared("TripleT", FNAME_Add);
	FName Tags[3];
	bool Blocked[3];
	for (INT i = 0; i < 3; i++)
	{
		Tags[i] = Points[i + 1]->Tag;
		Blocked[i] = FRouteRecord::Of(Points[i + 1]).IsBlocked();
		Points[i + 1]->Tag = Shared;
	}
	const INT Before = World.Info->BlockedNavPoints.Num;
	EXPECT_EQ(Call<UObject*>("GetNavigationPoint", [&](FScriptAssembler& C) { C.Byte(Tok::NameConst).Name(Shared); }), Points[1]);
	for (INT n = 0; n < 2; n++)
		Call<INT>("ACTION_BlockNavPoints", [&](FScriptAssembler& C) { C.Byte(Tok::NameConst).Name(Shared); });
	Call<INT>("ACTION_BlockNavPoints", [](FScriptAssembler& C) { C.Byte(Tok::NameConst).Name(FName()); });
	ASSERT_EQ(World.Info->BlockedNavPoints.Num, Before + 6);
	for (INT i = 0; i < 6; i++)
	{
		EXPECT_EQ(World.Info->BlockedNavPoints[Before + i].Point, Points[1 + i % 3]);
		EXPECT_EQ(World.Info->BlockedNavPoints[Before + i].BlockFlags, 1u);
	}
	for (INT i = 0; i < 3; i++)
	{
		EXPECT_TRUE(FRouteRecord::Of(Points[i + 1]).IsBlocked());
		FRouteRecord::Of(Points[i + 1]).SetBlocked(Blocked[i]);
		Points[i + 1]->Tag = Tags[i];
	}
	World.Info->BlockedNavPoints.Remove(Before, 6);
}

TEST_F(ScriptedMovesTest, MoveTowardKeepsOneRecordPerPawnAndGoalAndClaimsTheGoal)
{
	std::vector<UActorLite*> Points = NavPoints();
	ASSERT_FALSE(Points.empty());
	// A soldier beside room B's first point, sent to room A's far corner;
	// he takes the path builder's scout radius, so that the sample's reach
	// specs carry him, and the clock stands past his start.
	AjexPawn* Mover = Pawn("MoverT", FVector(760.f, 250.f, 46.f));
	Mover->CollisionRadius = UReachSpec::ScoutRadius;
	Control<AjexAIController>(Mover);
	World.Info->TimeSeconds = World.Level->TimeSeconds = 10.f;
	UActorLite* Goal = World.Point("PathNodeA3");
	ASSERT_NE(Goal, nullptr);
	// Another game pawn with an AI controller holds the claim.
	AjexPawn* Holder = Pawn("HolderT");
	Control<AjexAIController>(Holder);
	const FRouteRecord Record = FRouteRecord::Of(Goal);
	UObject* const ClaimBefore = Record.Claimer();
	Record.Claimer() = Holder;
	for (INT n = 0; n < 2; n++)
		Call<INT>("ACTION_MoveToward", [&](FScriptAssembler& C) { C.ObjectConst(Mover).ObjectConst(Goal).IntConst(1).ObjectConst(nullptr); });
	ASSERT_EQ(Script->ScriptedMoves.Num, 1) << "one record for the pawn and goal";
	EXPECT_EQ(Script->ScriptedMoves[0].Pawn, Mover);
	EXPECT_EQ(Script->ScriptedMoves[0].Goal, (AActor*)Goal);
	EXPECT_NE(Script->ScriptedMoves[0].MoveTarget, nullptr);
	EXPECT_TRUE(Mover->PawnMoveFlags & APawn::bScriptedPath);
	EXPECT_NE(Record.Claimer(), Holder) << "the holder lost the claim";
	// The follow-up keeps the record while the pawn walks.
	Script->FollowScriptedMoves(0.1f);
	EXPECT_EQ(Script->ScriptedMoves.Num, 1);
	// A pawn losing its controller ends its record and stops it.
	World.Destroy(Mover->Controller);
	Mover->Controller = nullptr;
	Script->FollowScriptedMoves(0.1f);
	EXPECT_EQ(Script->ScriptedMoves.Num, 0);
	EXPECT_FALSE(Mover->PawnMoveFlags & APawn::bScriptedPath);
	Record.Claimer() = ClaimBefore;

	// From the goal itself: no record, but walking and the rotation bit.
	AjexPawn* There = Pawn("ThereT", Goal->Location);
	AController* C = Control<AjexAIController>(There);
	There->Physics = PM_Falling;
	C->ActorFlags4 &= ~AActor::bRotateToDesired;
	Call<INT>("ACTION_MoveToward", [&](FScriptAssembler& Code) { Code.ObjectConst(There).ObjectConst(Goal).IntConst(1).ObjectConst(nullptr); });
	EXPECT_EQ(Script->ScriptedMoves.Num, 0);
	EXPECT_EQ(There->Physics, PM_Walking);
	EXPECT_TRUE(C->ActorFlags4 & AActor::bRotateToDesired);
}

TEST_F(ScriptedMovesTest, PawnWaitsEndAsTheirPartSays)
{
	StartState();
	AjexPawn* P = Pawn("WaiterT");
	Control<AjexAIController>(P);
	struct FCase
	{
		INT Desired, Current;
		bool bWaits;
	} const Cases[] = {{65000, 100, false}, {5000, 100, true}, {1500, 100, false}, {100, 65535 + 100 + 1, false}};
	for (const FCase& Case : Cases)
	{
		P->DesiredRotation.Yaw = Case.Desired;
		P->Rotation.Yaw = Case.Current;
		Call<INT>("ACTION_WaitForPawnRotateToward", [&](FScriptAssembler& C) { C.ObjectConst(P); });
		EXPECT_EQ(Latent(), LATENT_ScriptWaitForPawnRotateToward);
		Poll(LATENT_ScriptWaitForPawnRotateToward);
		EXPECT_EQ(Latent() == LATENT_ScriptWaitForPawnRotateToward, Case.bWaits) << Case.Desired << " against " << Case.Current;
		Script->StateFrame->LatentAction = 0;
	}
	// A move wait with no navigation point within 200 units still moves.
	const FVector Far = P->Location + FVector(0.f, 0.f, 5000.f);
	Call<INT>("ACTION_WaitForPawnMoveTo", [&](FScriptAssembler& C) { C.ObjectConst(P).VectorConst(Far.X, Far.Y, Far.Z).ObjectConst(nullptr); });
	EXPECT_EQ(Latent(), LATENT_ScriptWaitForPawnMoveTo);
	EXPECT_EQ(P->Controller->Destination, Far);
	EXPECT_EQ(P->Controller->FocalPoint, Far);
	EXPECT_EQ(Script->WaitPawn, P);
	P->Controller->MoveTimeLeft = -1.f;
	Poll(LATENT_ScriptWaitForPawnMoveTo);
	EXPECT_EQ(Latent(), 0) << "the move timer ran out";
}

TEST_F(ScriptedMovesTest, TheUnitWaitEndsWhenAManoeuvringMemberDiesOrTheUnitHasNoStartingCount)
{
	StartState();
	AUnit* Unit = Cast<AUnit>(World.Find("UnitUSA0"));
	ASSERT_NE(Unit, nullptr);
	std::vector<std::pair<ANavigationController*, DWORD>> Saved;
	APawn* Victim = nullptr;
	for (INT i = 0; i < Unit->MemberSlots(); i++)
	{
		APawn* Member = Unit->Members[i];
		AMind* Mind = Member ? Cast<AMind>(Member->Controller) : nullptr;
		ANavigationController* Nav = Mind ? Cast<ANavigationController>(Mind->NavigationController) : nullptr;
		if (!Nav)
			continue;
		Saved.push_back({Nav, Nav->NavigationFlags});
		Nav->NavigationFlags |= ANavigationController::bManeuvering;
		Victim = Member;
	}
	ASSERT_NE(Victim, nullptr) << "a member with a mind";
	Call<INT>("ACTION_WaitForUnitMoveTo", [&](FScriptAssembler& C) { C.ObjectConst(Unit); });
	EXPECT_EQ(Latent(), LATENT_ScriptWaitForUnitMoveTo);
	const INT Healthy = Script->WaitMemberCount;
	if (Healthy == (INT)Saved.size())
	{
		Poll(LATENT_ScriptWaitForUnitMoveTo);
		EXPECT_EQ(Latent(), LATENT_ScriptWaitForUnitMoveTo) << "every healthy member manoeuvres";
	}
	const INT HealthBefore = Victim->Health;
	Victim->Health = 0;
	Poll(LATENT_ScriptWaitForUnitMoveTo);
	EXPECT_EQ(Latent(), 0) << "a member died";
	Victim->Health = HealthBefore;
	for (auto& S : Saved)
		S.first->NavigationFlags = S.second;
	// A unit of no starting count counts no healthy member: its wait
	// starts at 0 and, with nobody manoeuvring, ends at its first poll
	// instead of waiting for good.
	const BYTE StartingBefore = Unit->StartingMemberCount;
	Unit->StartingMemberCount = 0;
	Call<INT>("ACTION_WaitForUnitMoveTo", [&](FScriptAssembler& C) { C.ObjectConst(Unit); });
	EXPECT_EQ(Script->WaitMemberCount, 0);
	EXPECT_EQ(Latent(), LATENT_ScriptWaitForUnitMoveTo);
	Poll(LATENT_ScriptWaitForUnitMoveTo);
	EXPECT_EQ(Latent(), 0) << "no active unit";
	Unit->StartingMemberCount = StartingBefore;
	// A non-unit starts nothing.
	Call<INT>("ACTION_WaitForUnitMoveTo", [&](FScriptAssembler& C) { C.ObjectConst(Victim); });
	EXPECT_EQ(Latent(), 0);
	EXPECT_FALSE(Call<UBOOL>("PawnIsAtDestination", [&](FScriptAssembler& C) { C.ObjectConst(nullptr).ObjectConst(Unit); }));
}

// The mission sends one rifleman off by ACTION_MoveToward and waits for
// his unit: the member on his scripted path counts as on his way, beside
// the one whose navigation controller manoeuvres, until his move ends.
TEST_F(ScriptedMovesTest, TheUnitWaitCountsAMemberOnAScriptedPathAsOnHisWay)
{
	StartState();
	AUnit* Unit = Cast<AUnit>(World.Find("UnitUSA0"));
	ASSERT_NE(Unit, nullptr);
	std::vector<APawn*> Members;
	for (INT i = 0; i < Unit->MemberSlots(); i++)
		if (APawn* Member = Unit->Members[i]; Member && Member->Health > 0)
			Members.push_back(Member);
	ASSERT_EQ(Members.size(), 2u) << "the two riflemen";
	AMind* Mind = Cast<AMind>(Members[1]->Controller);
	ANavigationController* Nav = Mind ? Cast<ANavigationController>(Mind->NavigationController) : nullptr;
	ASSERT_NE(Nav, nullptr);
	const DWORD NavFlags = Nav->NavigationFlags;
	Nav->NavigationFlags |= ANavigationController::bManeuvering;

	// The first walks the path builder's edges to the doorway's point (the
	// clock past his start, as in the walk above).
	World.Info->TimeSeconds = World.Level->TimeSeconds = 10.f;
	APawn* Sent = Members[0];
	const FVector Start = Sent->Location;
	const FLOAT Radius = Sent->CollisionRadius;
	Sent->CollisionRadius = UReachSpec::ScoutRadius;
	UActorLite* Doorway = World.Point("PathNodeDoor");
	ASSERT_NE(Doorway, nullptr);
	Call<INT>("ACTION_MoveToward", [&](FScriptAssembler& C) { C.ObjectConst(Sent).ObjectConst(Doorway).IntConst(0).ObjectConst(nullptr); });
	ASSERT_EQ(Script->ScriptedMoves.Num, 1) << "a path to the doorway";
	ASSERT_TRUE(Sent->PawnMoveFlags & APawn::bScriptedPath);

	Call<INT>("ACTION_WaitForUnitMoveTo", [&](FScriptAssembler& C) { C.ObjectConst(Unit); });
	EXPECT_EQ(Script->WaitMemberCount, 2);
	Poll(LATENT_ScriptWaitForUnitMoveTo);
	EXPECT_EQ(Latent(), LATENT_ScriptWaitForUnitMoveTo) << "both on their way";
	Script->FollowScriptedMoves(0.1f);
	Poll(LATENT_ScriptWaitForUnitMoveTo);
	EXPECT_EQ(Latent(), LATENT_ScriptWaitForUnitMoveTo) << "still walking";

	// At the doorway his move ends, and with it the wait.
	World.Level->TeleportActor(Sent, Doorway->Location, false, true, false);
	Script->FollowScriptedMoves(0.1f);
	EXPECT_EQ(Script->ScriptedMoves.Num, 0);
	EXPECT_FALSE(Sent->PawnMoveFlags & APawn::bScriptedPath);
	Poll(LATENT_ScriptWaitForUnitMoveTo);
	EXPECT_EQ(Latent(), 0) << "he arrived";

	World.Level->TeleportActor(Sent, Start, false, true, false);
	Sent->CollisionRadius = Radius;
	Sent->Acceleration = Sent->Velocity = FVector(0.f, 0.f, 0.f);
	Nav->NavigationFlags = NavFlags;
	if (auto* Soldier = Cast<AjexPawn>(Sent))
		Soldier->UnClaimNavPoint();
}

// A rifleman whose mind runs him somewhere (his place in the squad's
// formation) and whom the mission's script then sends off: the script's
// walk takes over, his manoeuvre ends without telling his mind (whose
// answer to a failed one would start him off again toward his cover
// point), and only the script steers him.
TEST_F(ScriptedMovesTest, AScriptedWalkTakesOverFromARunningManoeuvre)
{
	StartState();
	AUnit* Unit = Cast<AUnit>(World.Find("UnitUSA0"));
	ASSERT_NE(Unit, nullptr);
	auto* Sent = Cast<AjexPawn>(Unit->Members[0]);
	ASSERT_NE(Sent, nullptr);
	AMind* Mind = Cast<AMind>(Sent->Controller);
	ANavigationController* Nav = Mind ? Cast<ANavigationController>(Mind->NavigationController) : nullptr;
	ASSERT_NE(Nav, nullptr);
	UActorLite* Doorway = World.Point("PathNodeDoor");
	auto* Place = Cast<AActor>(World.Point("PathNodeA2"));
	ASSERT_TRUE(Doorway && Place);
	World.Info->TimeSeconds = World.Level->TimeSeconds = 10.f;
	const FVector Start = Sent->Location;
	const FLOAT Radius = Sent->CollisionRadius;
	Sent->CollisionRadius = UReachSpec::ScoutRadius;
	ASSERT_TRUE(Nav->ManeuverToActor(Place, 0, 0));
	ASSERT_TRUE(Nav->NavigationFlags & ANavigationController::bManeuvering);
	// Held cover: a failed manoeuvre's answer would run him for it.
	Sent->CoverPoint = Place;

	Call<INT>("ACTION_MoveToward", [&](FScriptAssembler& C) { C.ObjectConst(Sent).ObjectConst(Doorway).IntConst(0).ObjectConst(nullptr); });
	ASSERT_EQ(Script->ScriptedMoves.Num, 1) << "a path to the doorway";
	EXPECT_TRUE(Sent->PawnMoveFlags & APawn::bScriptedPath);
	EXPECT_FALSE(Nav->NavigationFlags & ANavigationController::bManeuvering) << "no manoeuvre steers him beside the script";
	EXPECT_EQ(Sent->ClaimedNavPoint, Doorway);
	EXPECT_EQ(Sent->CoverPoint, Doorway);
	// The controller's next ticks leave him to the script.
	for (INT i = 0; i < 10; i++)
		Nav->Tick(0, 0.1f);
	EXPECT_FALSE(Nav->NavigationFlags & ANavigationController::bManeuvering);

	// Without a manoeuvre the script's walk starts as before.
	Script->ScriptedMoves.Empty();
	Sent->PawnMoveFlags &= ~APawn::bScriptedPath;
	Sent->UnClaimNavPoint();
	World.Level->TeleportActor(Sent, Start, false, true, false);
	Sent->CollisionRadius = Radius;
	Sent->Acceleration = Sent->Velocity = FVector(0.f, 0.f, 0.f);
}
