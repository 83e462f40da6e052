// What the AI and the squads ask of a game pawn: eye points, the claimed
// point and cover, enemies and teammates from the pawn lists, the fire
// window and the hit schedule, and the route costs other pawns add.
#include "game/pawns/JexPawn.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/RouteRecords.h"
#include "game/pawns/JexPawnList.h"

#include <algorithm>
#include <cmath>

namespace
{
	// A window or schedule that never started has a start below this.
	constexpr FLOAT NeverStarted = 1e-5f;
	// A claimed point this close to its claimer (squared, across) costs
	// other pawns' routes.
	constexpr FLOAT ClaimNearSquared = 40000.f;
	constexpr INT ClaimedPointCost = 10000;

	// The cover test of a navigation actor or a light record for Posture.
	bool Covers(UActorLite* Point, const FVector& From, INT Posture)
	{
		if (ANavigationPoint* Full = Cast<ANavigationPoint>(Point))
			return Full->ProvidesCoverFrom(From, Posture) != 0;
		if (UNavigationPointLite* Lite = Cast<UNavigationPointLite>(Point))
			return Lite->ProvidesCoverFrom(From, Posture) != 0;
		return false;
	}

	// |V| of an integer that may be the most negative one.
	INT Magnitude(INT V) { return V >= 0 ? V : (V == (INT)0x80000000u ? 0x7fffffff : -V); }
}

FVector AjexPawn::GetEyePointAtPosture(INT Posture, const FVector& At, UBOOL bLowerEye)
{
	FVector Eye = At;
	Eye.Z += BaseEyeHeight;
	const bool Crouched = (PawnFlags1 & bIsCrouched) != 0;
	if (Crouched && Posture == POSTURE_Standing)
		Eye.Z += CrouchEyeHeightDelta;
	else if (!Crouched && Posture == POSTURE_Crouched)
		Eye.Z -= CrouchEyeHeightDelta;
	if (bLowerEye)
		Eye.Z -= EyeHeightLowering;
	return Eye;
}

void AjexPawn::UnClaimNavPoint()
{
	UObject** Claimer = nullptr;
	if (ANavigationPoint* Full = Cast<ANavigationPoint>(ClaimedNavPoint))
		Claimer = &Full->ClaimedBy;
	else if (UNavigationPointLite* Lite = Cast<UNavigationPointLite>(ClaimedNavPoint))
		Claimer = &Lite->ClaimedBy;
	if (!Claimer || *Claimer != this)
		return;
	*Claimer = nullptr;
	ClaimedNavPoint = nullptr;
}

INT AjexPawn::GetNextEnemyByTeam(INT Team, INT Start, APawn*& P)
{
	AjexPawnList* List = GetPawnList();
	if (!List)
		return -1;
	if (Team == AjexPawnList::TEAM_American)
		return List->GetJexPawnByTeam(AjexPawnList::TEAM_German, Start, P);
	if (Team == AjexPawnList::TEAM_German)
		return List->GetJexPawnByTeam(AjexPawnList::TEAM_American, Start, P);
	return -1;
}

INT AjexPawn::GetNextEnemy(INT Start, APawn*& P)
{
	AjexPawnList* List = GetPawnList();
	return List ? List->GetNextEnemyOfClass(GetClass(), Start, P) : -1;
}

INT AjexPawn::GetNextTeammateByTeam(INT Team, INT Start, APawn*& P)
{
	AjexPawnList* List = GetPawnList();
	if (!List)
		return -1;
	INT Next = List->GetJexPawnByTeam(Team, Start, P);
	if (Next != -1 && P == this)
		Next = List->GetJexPawnByTeam(Team, Next, P);
	return Next;
}

INT AjexPawn::GetNextTeammate(INT Start, APawn*& P)
{
	AjexPawnList* List = GetPawnList();
	if (!List)
		return -1;
	INT Next = List->GetJexPawn(GetClass(), Start, P);
	if (Next != -1 && P == this)
		Next = List->GetJexPawn(GetClass(), Next, P);
	return Next;
}

bool AjexPawn::PointCoversFrom(UActorLite* Point, const FVector& From) { return Covers(Point, From, 1) || Covers(Point, From, 0); }

UBOOL AjexPawn::HasCoverFrom(const FVector& From, UActorLite*& Point)
{
	if (CoverPoint)
	{
		Point = CoverPoint;
		if (PointCoversFrom(CoverPoint, From))
			return 1;
	}
	if (!ClaimedNavPoint)
		return 0;
	if (CoverPoint && (CoverPoint->Location - ClaimedNavPoint->Location).Size() > CoverRadius)
		return 0;
	Point = ClaimedNavPoint;
	return PointCoversFrom(ClaimedNavPoint, From);
}

namespace
{
	// The window both the burst fire and the hit schedule run at time T: a
	// cycle of CycleLength from Start opens with FirstLength, then each
	// time past the window of Length from Mark, for Gap, answers false
	// (Mark moving to T), and after the gap true again (Mark at T). A cycle
	// that never started, or has run out, starts anew at T.
	bool InBurstWindow(FLOAT& Start, FLOAT& Mark, FLOAT FirstLength, FLOAT Length, FLOAT Gap, FLOAT CycleLength, FLOAT T)
	{
		if (Start < NeverStarted || T > Start + CycleLength)
		{
			Start = T;
			Mark = T + FirstLength - Length;
			return true;
		}
		if (T < Start + FirstLength)
			return true;
		const FLOAT End = Mark + Length;
		if (T < End)
			return true;
		Mark = T;
		return T >= End + Gap;
	}
}

UBOOL AjexPawn::IsInFireWindow(FLOAT T)
{
	if (!(PawnFlags & bUseFireWindow) || (PawnFlags & bFastMove))
		return 0;
	return InBurstWindow(FireWindowStart, FireWindowMark, FireWindowFirstLength, FireWindowLength, FireWindowGap, FireWindowCycle, T);
}

UBOOL AjexPawn::ShouldAIMiss()
{
	if (!(AIHitFlags & bUseAIHitSchedule) || (AIHitFlags & bAIHitSchedulePaused))
		return 0;
	// One hit is allowed within the opportunity after each interval.
	return InBurstWindow(HitScheduleStart, NextHitTime, HitGraceTime, HitInterval, HitOpportunityTime, HitScheduleLength,
		Level ? Level->TimeSeconds : 0.f);
}

UBOOL AjexPawn::GetAIHitRange(FLOAT& Range)
{
	Range = AIHitRange;
	return (AIHitFlags & bLimitAIHitRange) != 0;
}

void AjexPawn::AddRouteCostsOfOtherPawns(UBOOL bShortRange)
{
	// The reach and weight of another pawn's route: short-range searches
	// feel only routes close by, strongly; long-range ones farther ones.
	const FLOAT Reach = bShortRange ? 500.f : 2000.f;
	const FLOAT Weight = bShortRange ? 25.f : 4.f;
	AjexPawnList* List = GetPawnList();
	if (!List)
		return;
	for (INT i = 0; i < List->AllPawns.Num; i++)
	{
		APawn* Entry = List->AllPawns[i];
		if (Entry == this || !IsLivingGamePawn(Entry))
			continue;
		AjexPawn* Other = (AjexPawn*)Entry;
		if (AController* C = Other->Controller)
		{
			FVector From = Other->Location;
			FLOAT Along = 0.f;
			for (INT Step = 0; Step < (INT)(sizeof(C->RoutePath) / sizeof(C->RoutePath[0])); Step++)
			{
				UActorLite* Node = C->RoutePath[Step];
				if (!Node)
					break;
				Along += (Node->Location - From).Size();
				const FLOAT Here = (Node->Location - Location).Size();
				const INT Apart = Magnitude(FloatToIntTruncate(Along - Here));
				if (FRouteRecord Record = FRouteRecord::Of(Node))
					Record.TransientCost() = WrapAdd(Record.TransientCost(), FloatToIntTruncate(std::max(0.f, Reach - (FLOAT)Apart) * Weight));
				From = Node->Location;
			}
		}
		if (UActorLite* Claimed = Other->ClaimedNavPoint)
		{
			const FLOAT DX = Claimed->Location.X - Other->Location.X, DY = Claimed->Location.Y - Other->Location.Y;
			if (DX * DX + DY * DY < ClaimNearSquared)
				if (FRouteRecord Record = FRouteRecord::Of(Claimed))
					Record.TransientCost() = WrapAdd(Record.TransientCost(), ClaimedPointCost);
		}
	}
}
