// The triggered script's moves: a pawn walked along a path to an actor
// under the script's tick, the waits for a pawn's move and turn and for a
// unit's move, the claim of the point a scripted move goes to, and the
// navigation points found and blocked by tag.
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/NavigationList.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/RouteRecords.h"
#include "game/ai/AIEvents.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/sight/JexAIController.h"
#include "game/pawns/JexPawn.h"
#include "game/scripts/ScriptedPackage.h"
#include "game/scripts/TriggeredScript.h"
#include "game/squads/Unit.h"
#include "net/service/JexBaseNames.h"

#include <cstdlib>

// Has to come after the last operand read and before the first return, because the early returns
// below must also leave the script's code position past the call.
#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	struct FPointParms
	{
		UActorLite* Point;
	};
	struct FClaimParms
	{
		UActorLite* Point;
		INT Unused;
	};


	// Null and objects of another class both come out as null, so the callers need only one test
	// for a bad operand.
	APawn* AsPawn(UObject* O) { return O && O->IsA(APawn::GetClassObject()) ? (APawn*)O : nullptr; }
	// Navigation goals may be light records, which are no actors: the
	// engine's route calls take them as actors all the same.
	AActor* AsGoal(UObject* O) { return (AActor*)Cast<UActorLite>(O); }

	// Takes null, since FollowScriptedMoves also calls it for an entry whose pawn is gone.
	void StopScriptedPawn(APawn* P)
	{
		if (!P)
			return;
		P->Acceleration = FVector(0.f, 0.f, 0.f);
		P->PawnMoveFlags &= ~APawn::bScriptedPath;
	}

	// ReachedDestination is given the offset from the pawn to the goal, not the goal's position.
	// Both pointers must be non-null.
	bool AtGoal(APawn* P, AActor* Goal) { return P->ReachedDestination(Goal->Location - P->Location, Goal) != 0; }
}

// The pawn must have a controller; the callers test for it. LatentAction is 0 for a walk the
// script does not wait for. ACTION_WaitForPawnMoveTo passes its poll number here and makes no
// StartScriptWait call of its own.
void ATriggeredScript::SetUpScriptedMove(APawn* P, const FVector& Target, AActor* Focus, INT LatentAction)
{
	P->Controller->SetUpMoveTo(Target, Focus, this, LatentAction);
}

// A goal without a route record, or a pawn that is no JexPawn, claims nothing and its move goes on
// regardless.
void ATriggeredScript::ClaimForScriptedMove(APawn* P, UActorLite* Point)
{
	const FRouteRecord Record = FRouteRecord::Of(Point);
	if (!Record || !P->IsJexPawn())
		return;
	RegisterJexBaseNames();
	// The old claimer is read before the claim event runs, as the claim may replace him in the
	// record.
	AjexPawn* Loser = Cast<AjexPawn>(Record.Claimer());
	if (Loser)
		Loser->UnClaimNavPoint();
	// The event receives this struct as its parameter block, so the fields must keep the order and
	// sizes of the script function's parameters.
	FClaimParms Claim = {Point, 0};
	RaiseAIEvent(P, JEXBASE_ClaimNavPoint, Claim);
	// The loser's controller hears of the loss only after the claim has been raised. A loser under
	// another kind of controller gives up the point without being told.
	if (Loser)
		if (AjexAIController* AI = Cast<AjexAIController>(Loser->Controller))
		{
			FPointParms Stolen = {Point};
			RaiseAIEvent(AI, JEXBASE_CoverPointStolen, Stolen);
		}
}

void ATriggeredScript::MoveToward(APawn* P, AActor* Goal, AActor* Focus)
{
	if (!P || !Goal || !P->Controller)
		return;
	AController* C = P->Controller;
	if (P->Physics != PM_Walking)
		P->SetPhysics(PM_Walking, nullptr, FVector(0.f, 0.f, 1.f));
	C->ActorFlags4 |= AActor::bRotateToDesired;
	// A pawn already there gets no entry, though his physics and turning flag have been set by
	// now.
	if (AtGoal(P, Goal))
		return;
	UActorLite* Next = C->FindPath(Goal->Location, Goal, 0, nullptr, 0.f);
	if (!Next)
		return;
	// Repeating the action for the same pawn and goal leaves the running walk as it is, with no
	// second entry and no new claim.
	for (INT i = ScriptedMoves.Num - 1; i >= 0; i--)
		if (ScriptedMoves[i].Pawn == P && ScriptedMoves[i].Goal == Goal)
			return;
	// The script's walk takes over from a manoeuvre the soldier's mind asked
	// for (a squad's order, his place in its formation).
	if (AMind* Mind = Cast<AMind>(C))
		if (auto* Navigation = Cast<ANavigationController>(Mind->NavigationController))
			Navigation->YieldManeuver();
	// The claim is for the final goal, not for the node the pawn walks to first.
	ClaimForScriptedMove(P, Goal);
	FScriptedMove Move;
	Move.Pawn = P;
	Move.Goal = Goal;
	Move.Focus = Focus;
	Move.MoveTarget = (AActor*)Next;
	ScriptedMoves.AddItem(Move);
	SetUpScriptedMove(P, Next->Location, Focus, 0);
	P->PawnMoveFlags |= APawn::bScriptedPath;
	// The first step is taken at once. Its result can be ignored because FollowScriptedMoves asks
	// again on its next pass.
	P->MoveTowardGoal(C->Destination, nullptr);
}

void ATriggeredScript::FollowScriptedMoves(FLOAT DeltaSeconds)
{
	(void)DeltaSeconds;
	// Runs backwards so that Remove(i) shifts only entries already handled.
	for (INT i = ScriptedMoves.Num - 1; i >= 0; i--)
	{
		// This reference points into the array and is stale after Remove, hence the continue after
		// each removal.
		FScriptedMove& Move = ScriptedMoves[i];
		APawn* P = Move.Pawn;
		AController* C = P ? P->Controller : nullptr;
		// The walk ends when the pawn, his controller or the goal is gone, or when he has arrived.
		if (!C || !Move.Goal || AtGoal(P, Move.Goal))
		{
			StopScriptedPawn(P);
			ScriptedMoves.Remove(i);
			continue;
		}
		// A new path only once the node ahead is reached.
		if (!P->MoveTowardGoal(C->Destination, nullptr))
			continue;
		// No route is stored, only the node ahead. Each node reached starts a fresh search from
		// where the pawn now stands, and a failed search ends the walk short of the goal.
		UActorLite* Next = C->FindPath(Move.Goal->Location, Move.Goal, 0, nullptr, 0.f);
		if (!Next)
		{
			StopScriptedPawn(P);
			ScriptedMoves.Remove(i);
			continue;
		}
		P->PawnMoveFlags |= APawn::bScriptedPath;
		Move.MoveTarget = (AActor*)Next;
		SetUpScriptedMove(P, Next->Location, Move.Focus, 0);
		// Sets off for the new node in the same pass, so the pawn does not idle for a tick at each
		// node.
		P->MoveTowardGoal(C->Destination, nullptr);
	}
}

// Returns the first match in list order when several points share the tag. NAME_None is not
// refused here, so it matches an untagged point.
UActorLite* ATriggeredScript::FindNavPointMatchingTag(FName NavTag) const
{
	for (FNavigationListWalk Walk(Level); Walk; ++Walk)
		if (FRouteRecord::Of(*Walk) && (*Walk)->Tag == NavTag)
			return *Walk;
	return nullptr;
}

void ATriggeredScript::BlockNavPoints(FName NavTag)
{
	// NAME_None would match the untagged points and block them all.
	if (NavTag == NAME_None || !Level)
		return;
	for (FNavigationListWalk Walk(Level); Walk; ++Walk)
	{
		const FRouteRecord Record = FRouteRecord::Of(*Walk);
		if (!Record || (*Walk)->Tag != NavTag)
			continue;
		Record.SetBlocked(true);
		FBlockedNavPoint Blocked;
		Blocked.Point = *Walk;
		Blocked.BlockFlags = 1;
		Level->BlockedNavPoints.AddItem(Blocked);
	}
}

DWORD ATriggeredScript::execACTION_MoveToward(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	// Each read advances the script's position, so operands are read in declaration order and
	// before any test of their values.
	APawn* P = AsPawn(Stack.ReadObjectParm());
	AActor* Goal = AsGoal(Stack.ReadObjectParm());
	(void)Stack.ReadIntParm(1);
	AActor* Focus = AsGoal(Stack.ReadObjectParm());
	P_FINISH;
	((ATriggeredScript*)Context)->MoveToward(P, Goal, Focus);
	return NR_NoValue;
}

DWORD ATriggeredScript::execACTION_WaitForPawnMoveTo(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	APawn* P = AsPawn(Stack.ReadObjectParm());
	const FVector Destination = ReadVectorParm(Stack);
	AActor* Focus = AsGoal(Stack.ReadObjectParm());
	P_FINISH;
	// Without a pawn and controller no wait begins, and the script runs on.
	if (!P || !P->Controller)
		return NR_NoValue;
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	Self->WaitPawn = P;
	Self->SetUpScriptedMove(P, Destination, Focus, LATENT_ScriptWaitForPawnMoveTo);
	// The destination is a bare position, so the point to claim is looked up near it. If none is
	// found, the pawn walks there without a claim.
	if (UActorLite* Near = P->FindNearestNavPoint(Destination, true, false, false, false, nullptr, 200.f))
		Self->ClaimForScriptedMove(P, Near);
	P->MoveTowardGoal(P->Controller->Destination, nullptr);
	return NR_NoValue;
}

DWORD ATriggeredScript::PollWaitForPawnMoveTo(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	RegisterJexScriptedNames();
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	APawn* P = Self->WaitPawn;
	AController* C = P ? P->Controller : nullptr;
	// A move whose time has run out ends the wait, except while the pawn is falling: then it lasts
	// until he has landed.
	if (!C || (C->MoveTimeLeft < 0.f && P->Physics != PM_Falling))
	{
		EndScriptWait(Self);
		return NR_NoValue;
	}
	// A detour to AdjustLocation comes before the destination. Once it is reached the flag is
	// cleared, and the test below can head for the destination in the same poll.
	if (C->ControllerFlags & AController::bAdjusting)
	{
		if (P->MoveTowardGoal(C->AdjustLocation, nullptr))
			C->ControllerFlags &= ~AController::bAdjusting;
		else
			C->ControllerFlags |= AController::bAdjusting;
	}
	if (!(C->ControllerFlags & AController::bAdjusting) && P->MoveTowardGoal(C->Destination, nullptr))
		EndScriptWait(Self);
	return NR_NoValue;
}

DWORD ATriggeredScript::execACTION_WaitForPawnRotateToward(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	APawn* P = AsPawn(Stack.ReadObjectParm());
	P_FINISH;
	if (!P || !P->Controller)
		return NR_NoValue;
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	Self->WaitPawn = P;
	StartScriptWait(Self, LATENT_ScriptWaitForPawnRotateToward);
	return NR_NoValue;
}

// Yaw has 65536 units to the circle, so a small angle across zero gives a large difference.
// Desired 65000 against a yaw of 500 gives 64500, above 63535, and counts as turned. Desired 1000
// against 5000 gives 4000 and is still turning. The tolerance is about 11 degrees either way.
bool ATriggeredScript::StillTurning(const APawn* P)
{
	const INT Off = std::abs(P->DesiredRotation.Yaw - (P->Rotation.Yaw & 0xFFFF));
	return Off >= 2000 && Off <= 63535;
}

DWORD ATriggeredScript::PollWaitForPawnRotateToward(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	RegisterJexScriptedNames();
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	if (!Self->WaitPawn || !StillTurning(Self->WaitPawn))
		EndScriptWait(Self);
	return NR_NoValue;
}

INT ATriggeredScript::CountManoeuvringMembers(AUnit* U)
{
	INT Count = 0;
	for (INT i = 0; i < U->MemberSlots(); i++)
	{
		APawn* Member = U->Members[i];
		// A member sent by ACTION_MoveToward walks without his navigation
		// controller: counted by its manoeuvre alone, he would count as
		// standing, and a wait for a unit whose member the script has just
		// sent off would end at its first poll.
		if (IsSoldierOnHisWay(Member))
			Count++;
	}
	return Count;
}

DWORD ATriggeredScript::execACTION_WaitForUnitMoveTo(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	AUnit* U = Cast<AUnit>(Stack.ReadObjectParm());
	P_FINISH;
	if (!U)
		return NR_NoValue;
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	Self->WaitUnit = U;
	// Taken once, at the start. The poll goes on only while the members on their way equal this
	// number: with 4 healthy members, the wait ends at the first poll that finds 3 walking.
	Self->WaitMemberCount = U->CountHealthyMembers();
	StartScriptWait(Self, LATENT_ScriptWaitForUnitMoveTo);
	return NR_NoValue;
}

DWORD ATriggeredScript::PollWaitForUnitMoveTo(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	RegisterJexScriptedNames();
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	AUnit* U = Self->WaitUnit;
	// A unit whose StartingMemberCount is 0 counts no healthy member (the
	// wait started at 0): it is no active unit, and its wait ends rather
	// than hang while no member manoeuvres.
	if (!U || U->MemberCount <= 0 || U->StartingMemberCount == 0 || CountManoeuvringMembers(U) != Self->WaitMemberCount)
		EndScriptWait(Self);
	return NR_NoValue;
}

DWORD ATriggeredScript::execPawnIsAtDestination(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	RegisterJexScriptedNames();
	APawn* P = AsPawn(Stack.ReadObjectParm());
	AActor* Destination = AsGoal(Stack.ReadObjectParm());
	P_FINISH;
	return PutBool(Result, P && Destination && AtGoal(P, Destination));
}

DWORD ATriggeredScript::execACTION_BlockNavPoints(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	const FName NavTag = Stack.ReadNameParm();
	P_FINISH;
	((ATriggeredScript*)Context)->BlockNavPoints(NavTag);
	return NR_NoValue;
}

DWORD ATriggeredScript::execGetNavigationPoint(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexScriptedNames();
	const FName NavTag = Stack.ReadNameParm();
	P_FINISH;
	// NAME_None answers null here, whereas GetNavigationPointMatchesTag passes it on and can
	// return an untagged point.
	return PutObject(Result, NavTag == NAME_None ? nullptr : ((ATriggeredScript*)Context)->FindNavPointMatchingTag(NavTag));
}

DWORD ATriggeredScript::execGetNavigationPointMatchesTag(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexScriptedNames();
	const FName NavTag = Stack.ReadNameParm();
	P_FINISH;
	return PutObject(Result, ((ATriggeredScript*)Context)->FindNavPointMatchingTag(NavTag));
}
