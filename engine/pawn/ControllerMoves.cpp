// The controller's latent moves: MoveTo walks the pawn to a point,
// MoveToward to an actor (usually the next navigation point of a route),
// each polled every tick until the pawn arrives, the move times out or
// its goal goes; the steering around blocking actors; whether the goal
// asks for a jump; and the AI controller's per-tick view settle and tick
// phase.
#include "core/base/Random.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "core/script/ScriptTokens.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/ReachEdges.h"

#include <algorithm>
#include <cmath>

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	constexpr DWORD OverGoalTraceFlags = 0x200286;
	// A moving pawn goal is looked at again at least this often.
	constexpr FLOAT PawnGoalMoveSeconds = 1.2f;
	// A pawn drawn this recently may strafe in standalone play.
	constexpr FLOAT StrafeSeenSeconds = 5.f;
	// A flying pawn below a navigation point aims this far above it.
	constexpr FLOAT FlyOverPoint = 500.f;
	constexpr FLOAT OverGoalDrop = 70.f;

	// The script flags of a navigation point that steer the approach, as
	// the actor's NavFlags bit and the light record's LiteNavFlags bit.
	struct FApproachFlag
	{
		DWORD Actor;
		DWORD Lite;
	};
	constexpr FApproachFlag NeedsMovePreparation = {ANavigationPoint::bSuggestsMovePreparation, UNavigationPointLite::LITE_SuggestsMovePreparation};
	constexpr FApproachFlag ForcedMovePreparation = {
		ANavigationPoint::bSuggestsPreparationOnSpecialEdge, UNavigationPointLite::LITE_SuggestsPreparationOnSpecialEdge};
	constexpr FApproachFlag NoStrafeApproach = {ANavigationPoint::bNoZigzagStrafe, UNavigationPointLite::LITE_NoZigzagStrafe};
	constexpr FApproachFlag NoSideStepApproach = {ANavigationPoint::bNoZigzagSideStep, UNavigationPointLite::LITE_NoZigzagSideStep};

	// A navigation target seen as a light record or as an actor (one of the
	// two is set), or neither.
	struct FNavTarget
	{
		UNavigationPointLite* Lite = nullptr;
		ANavigationPoint* Actor = nullptr;
		explicit FNavTarget(UObject* Object)
		{
			if (!Object)
				return;
			UActorLite* Record = Cast<UActorLite>(Object);
			if (!Record)
				return;
			if (Record->LiteFlags & UActorLite::bLiteRecord)
				Lite = Cast<UNavigationPointLite>(Object);
			else
				Actor = Cast<ANavigationPoint>(Object);
		}
		bool IsSet() const { return Lite || Actor; }
		bool Has(const FApproachFlag& Flag) const
		{
			return Lite ? (Lite->LiteNavFlags & Flag.Lite) != 0 : Actor && (Actor->NavFlags & Flag.Actor) != 0;
		}
		UReachSpec* SpecTo(UActorLite* End) const
		{
			if (Lite)
				return Lite->GetReachSpecTo(End);
			return Actor ? Actor->GetReachSpecTo((AActor*)End) : nullptr;
		}
		// Sends a script event with Parms to the point.
		void Send(FName Event, void* Parms) const
		{
			UObject* Object = Lite ? (UObject*)Lite : (UObject*)Actor;
			if (UFunction* F = Object ? Object->FindFunction(Event) : nullptr)
				Object->CallEvent(F, Parms);
		}
	};

	void EndLatent(AController* C)
	{
		if (C->StateFrame)
			C->StateFrame->LatentAction = 0;
	}

	void SetLatent(AController* C, INT Action)
	{
		if (C->StateFrame)
			C->StateFrame->LatentAction = Action;
	}

	// An optional object operand: Default when the call left it out.
	UObject* ReadObjectParmOr(FFrame& Stack, UObject* Default)
	{
		const BYTE Next = Stack.PeekByte();
		UObject* Value = Stack.ReadObjectParm();
		return Next == EX_Nothing || Next == EX_EndFunctionParms ? Default : Value;
	}

	bool InWater(const AActor* Actor)
	{
		return Actor->PhysicsVolume && (Actor->PhysicsVolume->PhysicsVolumeFlags & APhysicsVolume::bWaterVolume);
	}

	void SuggestMovePreparation(const FNavTarget& Target, APawn* Pawn)
	{
		struct
		{
			APawn* Pawn;
		} Parms = {Pawn};
		Target.Send(FName("SuggestMovePreparation"), &Parms);
	}

	// Whether the edge takes the pawn as it is: size, reach flags (the
	// two-way flag aside) and landing speed unless the edge is forced.
	bool EdgeSupports(const UReachSpec* S, APawn* P)
	{
		const INT Flags = S->ReachFlags | UReachSpec::R_TwoWay;
		return S->CollisionRadius >= (INT)P->CollisionRadius && S->CollisionHeight >= (INT)P->CollisionHeight &&
			((P->GetReachFlags() & S->ReachFlags) | UReachSpec::R_TwoWay) == Flags &&
			!((INT)P->MaxFallSpeed < S->LandingSpeed && !(S->ReachSpecFlags & UReachSpec::bForcedSpec));
	}

	FNativeRow ControllerMoveNatives[] = {
		{"intAControllerexecMoveTo", &AController::execMoveTo, nullptr},
		{"intAControllerexecMoveToward", &AController::execMoveToward, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindControllerMoveNative(const TCHAR* Name)
{
	return FindNativeRow(ControllerMoveNatives, Name);
}

DWORD AController::execMoveTo(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FVector NewDestination = ReadVectorParm(Stack);
	AActor* ViewFocus = Cast<AActor>(Stack.ReadObjectParm());
	// Read and not used.
	(void)Stack.ReadBoolParm();
	P_FINISH;
	AController* Self = (AController*)Context;
	APawn* P = Self->Pawn;
	if (!P)
		return NR_NoValue;
	Self->SetUpMoveTo(NewDestination, ViewFocus, Self, LATENT_MoveTo);
	// The first step at once; the poll tells when the pawn is there.
	P->MoveTowardGoal(Self->Destination, nullptr);
	return NR_NoValue;
}

void AController::SetUpMoveTo(const FVector& Target, AActor* ViewFocus, UObject* LatentOwner, INT Latent)
{
	APawn* P = Pawn;
	MoveGoal = nullptr;
	P->PawnFlags1 &= ~APawn::bMoveFlag15;
	P->DesiredSpeed = P->FullDesiredSpeed;
	P->DestinationTolerance = 0.f;
	P->GoalSlackRadius = 0.f;
	Focus = ViewFocus;
	P->SetMoveTimer((Target - P->Location).Size());
	if (Latent && LatentOwner && LatentOwner->StateFrame)
		LatentOwner->StateFrame->LatentAction = Latent;
	Destination = Target;
	if (!Focus)
		FocalPoint = Destination;
	ControllerFlags &= ~(bAdjusting | bStrafeMove);
	CurrentPathSpec = nullptr;
	CurrentPathStart = nullptr;
	CurrentPathEnd = nullptr;
	NextPathSpec = nullptr;
	P->ClearSideStep();
	AdjustLocation = Destination;
}

DWORD AController::execMoveToward(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* NewTarget = (AActor*)Cast<UActorLite>(Stack.ReadObjectParm());
	AActor* ViewFocus = (AActor*)Cast<UActorLite>(ReadObjectParmOr(Stack, NewTarget));
	const FLOAT GoalOffset = Stack.ReadFloatParm(0.f);
	const UBOOL bMayStrafe = Stack.ReadBoolParm(0);
	// Read and not used.
	(void)Stack.ReadBoolParm();
	P_FINISH;
	AController* Self = (AController*)Context;
	APawn* P = Self->Pawn;
	if (!NewTarget || !P)
		return NR_NoValue;
	const FVector Dir = NewTarget->Location - P->Location;
	P->PawnFlags1 &= ~APawn::bMoveFlag15;
	P->DesiredSpeed = P->FullDesiredSpeed;
	Self->MoveGoal = NewTarget;
	Self->Focus = ViewFocus;
	if (Cast<APawn>(NewTarget))
		Self->MoveTimeLeft = PawnGoalMoveSeconds;
	else
		P->SetMoveTimer(Dir.Size());
	Self->Destination = NewTarget->Location;
	SetLatent(Self, LATENT_MoveToward);
	Self->ControllerFlags &= ~bAdjusting;
	Self->AdjustLocation = Self->Destination;
	P->ClearSideStep();

	ALevelInfo* Info = Self->Level;
	const bool bSeen = Info && Info->TimeSeconds - P->LastRenderedTime < StrafeSeenSeconds;
	const bool bNetGame = Info && Info->NetMode != ALevelInfo::NM_Standalone;
	if (bMayStrafe && (bNetGame || bSeen || (Self->ControllerFlags & bAlwaysStrafe)))
		Self->ControllerFlags |= bStrafeMove;
	else
		Self->ControllerFlags &= ~bStrafeMove;

	Self->CurrentPathSpec = nullptr;
	Self->CurrentPathStart = nullptr;
	Self->CurrentPathEnd = nullptr;
	Self->NextPathSpec = nullptr;
	FLOAT Tolerance = 0.f;
	const FNavTarget Target(NewTarget);
	if (Target.IsSet())
	{
		if (Target.Has(NeedsMovePreparation))
			SuggestMovePreparation(Target, P);
		if (P->ValidAnchor() && P->Anchor)
		{
			const FNavTarget From(P->Anchor);
			UReachSpec* S = From.SpecTo(NewTarget);
			if (S)
			{
				Self->CurrentPathSpec = S;
				Self->NextPathSpec = nullptr;
				if (Self->RouteTarget && S->End == NewTarget && NewTarget != Self->RouteTarget)
				{
					// The edge after this one, when the target is on the
					// route with a point after it.
					for (INT i = 0; i < 15 && Self->RoutePath[i]; ++i)
					{
						if (Self->RoutePath[i] != NewTarget)
							continue;
						if (Self->RoutePath[i + 1])
							Self->NextPathSpec = Target.SpecTo(Self->RoutePath[i + 1]);
						break;
					}
				}
				Self->CurrentPathStart = P->Anchor;
				const bool bBackward = (S->ReachFlags & UReachSpec::R_TwoWay) && P->Anchor == S->End;
				Self->CurrentPathEnd = bBackward ? S->Start : S->End;
				if ((S->ReachSpecFlags & UReachSpec::bForcedSpec) && Target.Has(ForcedMovePreparation))
					SuggestMovePreparation(Target, P);
				else if (!EdgeSupports(S, P) && StateListensTo(Self, FName("PrepareForMove")))
				{
					struct
					{
						AActor* Point;
						UReachSpec* Spec;
					} Parms = {NewTarget, S};
					Self->SendEvent(FName("PrepareForMove"), &Parms);
				}
				if (Self->CurrentPathStart && Self->CurrentPathEnd)
					Self->CurrentPathDir = (Self->CurrentPathEnd->Location - Self->CurrentPathStart->Location).NormalOrZero();
			}
		}
		if (!Target.Has(NoStrafeApproach) && !Target.Has(NoSideStepApproach))
		{
			if (UReachSpec* S = Self->CurrentPathSpec)
			{
				// Weave along the edge, within its width; put off while the
				// pawn still heads against the path.
				P->SideStepTimer = 0.f;
				P->SideStepDir = P->Velocity.NormalOrZero();
				const FLOAT Room = std::min(std::max((FLOAT)S->CollisionRadius - P->CollisionRadius, 0.f), 4.f * P->CollisionRadius);
				P->SideStepDistance = Room * (RandomFloat() + 0.5f);
				const FLOAT D = Self->CurrentPathDir | P->SideStepDir;
				const FLOAT A = 1.f - D * D * D * D;
				if (D < 0.f && A < 0.5f)
					P->SideStepTimer = 0.8f;
				else
					P->SideStepDistance *= A;
			}
			if (NewTarget != Self->RouteTarget)
				Tolerance = (RandomFloat() * 0.3f + 0.7f) * std::max(0.f, P->GoalSlackRadius - P->CollisionRadius);
		}
	}
	if (GoalOffset != 0.f)
		Tolerance = GoalOffset;
	P->DestinationTolerance = Tolerance;
	P->GoalSlackRadius = 0.f;
	if (!(Self->ControllerFlags & bMovePrepared))
		P->MoveTowardGoal(Self->Destination, Self->MoveGoal);
	return NR_NoValue;
}

DWORD AController::MoveToPoll(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	AController* Self = (AController*)Context;
	APawn* P = Self->Pawn;
	if (!P || (Self->MoveTimeLeft < 0.f && P->Physics != PM_Falling))
	{
		EndLatent(Self);
		return NR_NoValue;
	}
	if (Self->ControllerFlags & bAdjusting)
	{
		if (P->MoveTowardGoal(Self->AdjustLocation, nullptr))
			Self->ControllerFlags &= ~bAdjusting;
	}
	else if (P->MoveTowardGoal(Self->Destination, nullptr))
	{
		EndLatent(Self);
		return NR_NoValue;
	}
	if (Self->Pawn)
		Self->SteerAroundAvoidActors();
	return NR_NoValue;
}

DWORD AController::MoveTowardPoll(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	AController* Self = (AController*)Context;
	if (!Self->MoveGoal || !Self->Pawn)
	{
		EndLatent(Self);
		return NR_NoValue;
	}
	if (Self->MoveTimeLeft < 0.f && Self->Pawn->Physics != PM_Falling)
	{
		EndLatent(Self);
		return NR_NoValue;
	}
	if (Self->ControllerFlags & bMovePrepared)
		return NR_NoValue;
	if (Self->ControllerFlags & bAdjusting)
	{
		if (Self->Pawn->MoveTowardGoal(Self->AdjustLocation, Self->MoveGoal))
			Self->ControllerFlags &= ~bAdjusting;
		if (!Self->MoveGoal || !Self->Pawn)
		{
			EndLatent(Self);
			return NR_NoValue;
		}
		if (Self->ControllerFlags & bAdjusting)
			return NR_NoValue;
	}
	APawn* P = Self->Pawn;
	AActor* Goal = Self->MoveGoal;
	APawn* GoalPawn = Cast<APawn>(Goal);
	Self->Destination = Goal->Location;
	if (P->Physics == PM_Flying)
	{
		if (GoalPawn)
			Self->Destination.Z += 0.7f * Goal->CollisionHeight;
		else if (Cast<ANavigationPoint>(Goal) && P->Location.Z < Self->Destination.Z)
			Self->Destination.Z += FlyOverPoint;
	}
	else if (P->Physics == PM_Spider)
		Self->Destination -= P->FloorNormal * Goal->CollisionRadius;
	const FLOAT OldDesiredSpeed = P->DesiredSpeed;
	if (P->MoveTowardGoal(Self->Destination, Goal))
	{
		EndLatent(Self);
		return NR_NoValue;
	}
	if (P->Physics == PM_Walking)
	{
		// Over (or under) the goal: the timer runs down, and a floor
		// between the pawn and a goal well below ends the move.
		const FVector V = P->Location - Self->Destination;
		if (V.X * V.X + V.Y * V.Y < P->CollisionRadius * P->CollisionRadius)
		{
			Self->MoveTimeLeft -= P->SmoothedDeltaTime;
			if (V.Z > P->CollisionRadius + OverGoalDrop && P->OwningLevel)
			{
				FCheckResult Hit;
				if (!P->OwningLevel->LineCheckFirstHit(Hit, P, Self->Destination, P->Location, OverGoalTraceFlags, FVector(0.f, 0.f, 0.f)) &&
					Hit.Actor != Goal)
				{
					EndLatent(Self);
					return NR_NoValue;
				}
			}
		}
	}
	if (!Self->MoveGoal || !Self->Pawn)
	{
		EndLatent(Self);
		return NR_NoValue;
	}
	Self->SteerAroundAvoidActors();
	Self->Destination = Self->MoveGoal->Location;
	if (Cast<APawn>(Self->MoveGoal))
	{
		// Steering toward a pawn does not slow down.
		Self->Pawn->DesiredSpeed = OldDesiredSpeed;
		if (!(Self->Pawn->PawnFlags1 & APawn::bCanSwim) && InWater(Self->MoveGoal))
			Self->MoveTimeLeft = -1.f;
	}
	return NR_NoValue;
}

UBOOL AController::ShouldJumpToGoal()
{
	APawn* P = Pawn;
	if (!P)
		return 0;
	if ((P->PawnFlags1 & APawn::bCanJumpObstacles) && MoveGoal && StateFrame && StateFrame->LatentAction == LATENT_MoveToward)
	{
		if (CurrentPathSpec && CurrentPathEnd == MoveGoal && CurrentPathStart)
		{
			const FVector S = CurrentPathStart->Location;
			const FVector Nearest = S + CurrentPathDir * ((P->Location - S) | CurrentPathDir);
			// The radius itself, not its square: the pawn must be close to
			// the line.
			if ((P->Location - Nearest).SizeSquared() < 0.5f * P->CollisionRadius)
				return 0;
		}
		if (MoveGoal->Physics != PM_Falling)
		{
			const FVector V = APawn::SuggestFallVelocity(P, MoveGoal->Location, P->Location, P->GroundSpeed, 0.f, 2.f * P->JumpZ, P->GroundSpeed);
			if (V.Z < P->JumpZ)
				return 0;
		}
	}
	return (P->PawnFlags1 & APawn::bCanFly) ? 0 : 1;
}

UBOOL APlayerController::ShouldJumpToGoal()
{
	return Pawn && (Pawn->PawnFlags1 & (APawn::bIsCrouched | APawn::bIsWalking)) != 0;
}

void AAIController::RestorePawnView(FLOAT DeltaTime)
{
	AController::RestorePawnView(DeltaTime);
	if (!Pawn || !(Pawn->PawnFlags1 & APawn::bEyeHeightUpdates) || Enemy || !(DeltaTime < 0.2f))
		return;
	// Pitch and yaw blend toward their target, taken as 16-bit angles the
	// short way round; the target is the rotation itself, so they stay
	// and only the roll goes back to 0.
	const auto Blend = [DeltaTime](INT Current) {
		const FLOAT From = (FLOAT)(Current & 0xffff);
		FLOAT To = (FLOAT)(Current & 0xffff);
		if (To - From > 32768.f)
			To -= 65536.f;
		else if (From - To > 32768.f)
			To += 65536.f;
		const FLOAT W = 5.f * DeltaTime;
		return FloatToIntTruncate(From + (To - From) * W);
	};
	SetRotation(FRotator(Blend(Rotation.Pitch), Blend(Rotation.Yaw), 0));
}

void AAIController::ConfigureInterlacedTick()
{
	ConfigureInterlacedTickInPhaseWith(Pawn);
}
