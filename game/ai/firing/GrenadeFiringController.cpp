// The grenade controller: its candidates (added strictly within
// LobDistance, kept up to it inclusively), their rating through the
// script's "CalculateEffect", the pruning on the mind's timer, and the lob
// arc from the pawn with its apex, ceiling, path and drop checks.
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "game/ai/AIEvents.h"
#include "game/ai/AIPackage.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/pawns/JexPawn.h"

#include <cmath>

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// The effect is asked for this far above the candidate, in this radius.
	constexpr FLOAT EffectRise = 64.f;
	constexpr FLOAT EffectRadius = 600.f;
	// A rise shorter than this is no lob.
	constexpr FLOAT MinRiseTime = 0.25f;
	// The drop check starts this far above the target.
	constexpr FLOAT DropCheckRise = 128.f;
	constexpr BYTE PlainTrace = 3;
	// The list grows by this many spare records when full.
	constexpr INT SpareCandidates = 8;

	struct FCalculateEffectParms
	{
		FVector Location;
		FLOAT Radius;
		FLOAT ReturnValue;
	};

	FLOAT LevelTime(const AActor* A) { return A->Level ? A->Level->TimeSeconds : 0.f; }
	FLOAT DistanceSquared(const FVector& A, const FVector& B) { return (A - B).SizeSquared(); }
}

bool AGrenadeFiringController::IsCandidateStale(INT Index) const
{
	const FGrenadeCandidate& C = Candidates[Index];
	AActor* Target = C.Target;
	if (!Target || Target->IsPendingDelete())
		return true;
	if (APawn* Victim = Cast<APawn>(Target); Victim && Victim->Health <= 0)
		return true;
	if (LevelTime(this) - C.LastRatedTime > CandidateLifetime)
		return true;
	return Pawn && DistanceSquared(Target->Location, Pawn->Location) > LobDistance * LobDistance;
}

void AGrenadeFiringController::AddGrenadeCandidate(AActor* Candidate, FLOAT Value)
{
	if (IsWaitingForDestruction(this) || !Candidate)
		return;
	const FLOAT Now = LevelTime(this);
	for (INT i = 0; i < Candidates.Num; i++)
	{
		if (Candidates[i].Target != Candidate || IsCandidateStale(i))
			continue;
		Candidates[i].Value = Value;
		if (Now - Candidates[i].LastRatedTime > RerateInterval)
		{
			Candidates[i].LastRatedTime = Now;
			RateCandidate(i);
		}
		return;
	}
	if (!Pawn || !(DistanceSquared(Candidate->Location, Pawn->Location) < LobDistance * LobDistance))
		return;
	if (Candidates.Num == Candidates.Max)
		Candidates.Reserve(Candidates.Num + 1 + SpareCandidates);
	const INT At = Candidates.AddZeroed();
	Candidates[At].Target = Candidate;
	Candidates[At].Value = Value;
	Candidates[At].LastRatedTime = Now;
	RateCandidate(At);
}

void AGrenadeFiringController::RateCandidate(INT Index)
{
	if (!Candidates.IsValidIndex(Index) || !Candidates[Index].Target)
		return;
	AActor* Target = Candidates[Index].Target;
	FCalculateEffectParms Parms = {Target->Location + FVector(0.f, 0.f, EffectRise), EffectRadius, 0.f};
	const FLOAT Effect = RaiseAIEventFor(this, AIEVENT_CalculateEffect, Parms);
	// The script may have changed the list: the record is found again by
	// its target, and nothing is written when it is gone.
	if (!Candidates.IsValidIndex(Index) || Candidates[Index].Target != Target)
	{
		Index = -1;
		for (INT i = 0; i < Candidates.Num; i++)
			if (Candidates[i].Target == Target)
			{
				Index = i;
				break;
			}
		if (Index < 0)
			return;
	}
	FGrenadeCandidate& C = Candidates[Index];
	C.Effect = Effect;
	if (Effect <= 0.f)
	{
		C.Score = 0.f;
		return;
	}
	C.Score = C.Value * Effect;
	if (FiringController && Target == FiringController->Target)
		C.Score *= (FiringController->TargetRamp + 1.f) * CurrentTargetBonus;
}

void AGrenadeFiringController::MindTimerJob()
{
	if (IsWaitingForDestruction(this) || (GrenadeControllerFlags & bHoldCandidates))
		return;
	for (bool bRemoved = true; bRemoved;)
	{
		bRemoved = false;
		for (INT i = 0; i < Candidates.Num; i++)
			if (IsCandidateStale(i))
			{
				Candidates.Remove(i);
				bRemoved = true;
				break;
			}
	}
}

bool AGrenadeFiringController::CalculateLobVector(const FVector& T, FVector& OutVelocity, FLOAT& OutTime)
{
	if (!Pawn)
		return false;
	const FVector S = Pawn->Location;
	const FLOAT G = std::fabs(PhysicsVolume ? PhysicsVolume->Gravity.Z : 0.f) * GravityScale;
	// Nothing to fall by, or no distance to scale the height by: no arc
	// (the times and the velocity would not be finite).
	if (!(G > 0.f) || !std::isfinite(G) || LobDistance == 0.f)
		return false;
	const FVector M = (T + S) * 0.5f;
	FVector Ceiling(0.f, 0.f, 0.f);
	Trace(&Ceiling, nullptr, M + FVector(0.f, 0.f, LobHeight), S, 0, FVector(0.f, 0.f, 0.f), nullptr, 0, 0, nullptr, nullptr, PlainTrace, 0);
	FVector P = M;
	if (Ceiling != FVector(0.f, 0.f, 0.f))
		P = Ceiling - FVector(0.f, 0.f, CeilingClearance);
	else
		P.Z += std::max(2.f * Pawn->EyeHeight, LobHeight * (S - T).Size() / LobDistance);
	if (P.Z < S.Z || P.Z < T.Z)
		return false;
	const FLOAT Rise = std::sqrt(2.f * (P.Z - S.Z) / G);
	const FLOAT Fall = std::sqrt(2.f * (P.Z - T.Z) / G);
	if (Rise < MinRiseTime)
		return false;
	FVector Velocity = (T - S) / (Rise + Fall);
	Velocity.Z = G * Rise;
	// The apex on the actual arc.
	FVector Q = S + Velocity * Rise;
	Q.Z = P.Z;
	if (Trace(nullptr, nullptr, Q, S, 1, FVector(0.f, 0.f, 0.f), nullptr, 0, 0, nullptr, nullptr, PlainTrace, 1))
		return false;
	AActor* Drop = Trace(nullptr, nullptr, Q, T + FVector(0.f, 0.f, DropCheckRise), 1, FVector(0.f, 0.f, 0.f), nullptr, 0, 0, nullptr, nullptr,
		PlainTrace, 1);
	if (Drop && !(Drop->ActorFlags1 & bIsPawn))
		return false;
	OutVelocity = Velocity;
	OutTime = Rise + Fall;
	return true;
}

// CalculateLobVector (vector TargetLocation, out vector LobVelocity, out
// float FlightTime) -> bool.
DWORD AGrenadeFiringController::execCalculateLobVector(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	const FVector Target = ReadVectorParm(Stack);
	auto* Velocity = (FVector*)ReadOutVariable(Stack, sizeof(FVector));
	auto* Time = (FLOAT*)ReadOutVariable(Stack, sizeof(FLOAT));
	P_FINISH;
	FVector V;
	FLOAT Seconds = 0.f;
	const bool bFound = ((AGrenadeFiringController*)Context)->CalculateLobVector(Target, V, Seconds);
	if (bFound)
	{
		if (Velocity)
			*Velocity = V;
		if (Time)
			*Time = Seconds;
	}
	return PutBool(Result, bFound);
}
