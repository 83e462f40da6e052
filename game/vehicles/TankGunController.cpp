// The tank gun controller's class, its target queue, the questions asked
// before a shot, the angle step and its natives.
#include "game/vehicles/TankGunController.h"
#include "core/base/Random.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "game/ai/AIEvents.h"
#include "game/ai/sight/JexAIController.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankCommander.h"
#include "game/vehicles/TankController.h"
#include "game/weapons/JexWeapon.h"
#include "platform/ImageSection.h"

#include <algorithm>
#include <climits>

// Keeps the queue of actors a tank gun may fire at and decides whether a shot at the chosen one
// may go. AddTarget appends a zeroed record and marks the ranking as due; PrioritizeTargets then
// removes the dead, measures distances and has ScoreTarget rate the records, and PickBestTarget
// and UpdateTopTargets read the priorities this leaves. The shot questions work on CurrentTarget
// and the tank instead of the queue. The natives read their parameters in script order, close the
// list and hand over to the methods. Events raised to script may change the queue, so an index or
// reference into it should not be relied on across one.
IMPLEMENT_CLASS(ATankGunController, "jexAI", "TankGunController", 0)

#define NATIVE_MEMBER_CLASS ATankGunController
#define NATIVE_MEMBER_NAME "TankGunController"
#define NATIVE_MEMBER_FILE "game/vehicles/TankGunControllerMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// A flat direction shorter than this (squared) is none.
	constexpr FLOAT NoDirectionSq = 1e-7f;
	// A friend this near the line (cosine) and within the near distance
	// is in the way.
	constexpr FLOAT NearFriendCos = 0.5f;
	// A hit this far from the shot's origin (squared) leaves it clear.
	constexpr FLOAT FarHitSq = 500.f * 500.f;
	// The exposure checks' flags.
	constexpr DWORD ExposureTraceFlags = 0x1000C6;
	// Standing, for the eye point of the exposure's last check.
	constexpr INT StandingPosture = 2;
	// How many records the queue grows by when full.
	constexpr INT QueueGrowth = 8;
	// How many records the top list keeps.
	constexpr INT TopTargetCount = 3;

	// A nearly vertical vector gives zero: (0.0003, 0, 50) has a flat square of 9e-8, under the
	// limit, and a dot product with the result is then 0.
	FVector FlatUnit(const FVector& V)
	{
		const FVector F(V.X, V.Y, 0.f);
		return F.SizeSquared() < NoDirectionSq ? FVector(0.f, 0.f, 0.f) : F.NormalOrZero();
	}
	FLOAT FlatDistance(const FVector& V) { return FVector(V.X, V.Y, 0.f).Size(); }

	bool IsLivingPawn(AActor* A) { return A && A->IsPawn() && !A->IsPendingDelete() && ((APawn*)A)->Health > 0; }

	// A game weapon that A carries, or null.
	AjexWeapon* GameWeaponOf(AActor* A)
	{
		// A non-pawn and an unarmed pawn both end in null, so AddTarget needs a single null check.
		APawn* P = A && A->IsPawn() ? (APawn*)A : nullptr;
		AActor* W = P ? (AActor*)P->Weapon : nullptr;
		return W && (W->ActorFlags1 & AActor::bIsGameWeapon) ? Cast<AjexWeapon>(W) : nullptr;
	}

	struct FIndexParms
	{
		INT Index;
	};
	struct FActorParms
	{
		AActor* A;
	};
	struct FBoolAnswer
	{
		UBOOL ReturnValue;
	};

	// The question asked of a target, interned once per name table.
	ENGINE_IMAGE_DATA FName TankGunIsFiringFromCover;
	const TCHAR* const TankGunNameTexts[1] = {"IsFiringFromCover"};
	FName* const TankGunNameVariables[1] = {&TankGunIsFiringFromCover};
	ENGINE_IMAGE_DATA DWORD TankGunNamesTable = 0;
	// The name has to be fetched through this call, because the variable holds it only once the
	// interning has run.
	const FName& FiringFromCoverName()
	{
		FName::InternNativeNames(TankGunNameTexts, TankGunNameVariables, 1, TankGunNamesTable);
		return TankGunIsFiringFromCover;
	}

	FLOAT Clamp01(FLOAT V) { return std::min(std::max(V, 0.f), 1.f); }
}

FLOAT ATankGunController::LevelTime() const
{
	return Level ? Level->TimeSeconds : 0.f;
}

// No target at all also counts as one to drop, so the timer tests CurrentTarget for null before
// asking.
UBOOL ATankGunController::ShouldDropTarget()
{
	return !IsLivingPawn(CurrentTarget);
}

// A level of 0.05 with a decay of 0.1 ends at 0, not -0.05. Level2 reaching 0 has a further
// effect: IsTargetExcluded no longer counts this record as a rival to the others.
void ATankGunController::DecayTargetLevels()
{
	for (FTankTarget& R : Targets)
	{
		R.Level1 = Clamp01(R.Level1 - Level1Decay);
		R.Level2 = Clamp01(R.Level2 - Level2Decay);
	}
}

// Compares each mate with the line of fire in the horizontal plane, so height plays no part.
// Without a target or a tank the answer is 0, which means no friend was found, not that the shot
// is good; ApproveShot leaves it to HasClearShot to refuse a missing target.
UBOOL ATankGunController::FriendlyInTheWayFromLocation(const FVector& L, AActor*& Friend)
{
	Friend = nullptr;
	if (!CurrentTarget || !Tank)
		return 0;
	const FVector ToTarget = CurrentTarget->Location - L;
	const FLOAT V = FlatDistance(ToTarget);
	const FVector T = FlatUnit(ToTarget);
	AMultiplayerUnit* Unit = Cast<AMultiplayerUnit>(Tank->Unit);
	const INT Team = Unit ? Unit->UnitTeam : Tank->PawnTeam;
	for (INT Index = 0; Index != -1;)
	{
		APawn* Mate = nullptr;
		// Index is the cursor of the walk: each call takes the last value and returns the next,
		// with -1 for the end. The continue below leads back to the loop's condition, which then
		// stops on -1.
		Index = Tank->GetNextTeammateByTeam(Team, Index, Mate);
		// Commander pawns and their hit cylinders are passed over whichever tank they belong to,
		// as the test is on their class.
		if (Index == -1 || !Mate || Mate == Tank || Mate->IsPendingDelete() || Mate->Health <= 0 || Mate->IsA(ATankCommanderPawn::GetClassObject()) ||
			Mate->IsA(ATankCommanderPawnHitCylinder::GetClassObject()))
			continue;
		const FVector ToMate = Mate->Location - L;
		const FLOAT G = FlatDistance(ToMate);
		// A mate behind the target still counts up to FriendlyBeyondDistance past it: with 200
		// there and the target at 1000, one at 1150 is examined and one at 1200 is not.
		if (!(G < V || G - V < FriendlyBeyondDistance))
			continue;
		const FLOAT Q = FlatUnit(ToMate) | T;
		// Q is the cosine between the flat directions to the mate and to the target. The second
		// test accepts mates up to 60 degrees off the line, provided they are within
		// FriendlyNearDistance.
		if (Q >= FriendlyConeCos || (Q >= NearFriendCos && G <= FriendlyNearDistance))
		{
			Friend = Mate;
			return 1;
		}
	}
	return 0;
}

// The line goes to a pawn's eye, so a body behind a low wall does not spoil the shot. An obstacle
// 600 units from From passes too, even with the target 3000 away.
UBOOL ATankGunController::HasClearShot(const FVector& From)
{
	if (!CurrentTarget)
		return 0;
	const FVector End = CurrentTarget->IsPawn() ? CurrentTarget->Location + ((APawn*)CurrentTarget)->GetEyeOffset() : CurrentTarget->Location;
	FVector HitLocation(0.f, 0.f, 0.f), HitNormal(0.f, 0.f, 0.f);
	AActor* Hit = Trace(&HitLocation, &HitNormal, End, From, 0, FVector(0.f, 0.f, 0.f), nullptr, 0, 0, nullptr, nullptr, 3, 0);
	return !Hit || Hit == CurrentTarget || (HitLocation - From).SizeSquared() >= FarHitSq;
}

// The friend test starts at the tank, the line test at From. HasClearShot refuses a missing
// target, which is why CurrentTarget needs no null check after approval. The mate found, or null,
// stays in the FriendlyInTheWay member.
UBOOL ATankGunController::ApproveShot(const FVector& From)
{
	const UBOOL bApproved = Tank && !FriendlyInTheWayFromLocation(Tank->Location, FriendlyInTheWay) && HasClearShot(From);
	if (bApproved && CurrentTarget->IsPawn())
		if (auto* Sight = Cast<AjexAIController>(SightController))
		{
			// The present AimPoint goes in and whatever the sight test leaves there comes back.
			// The test's own answer is not used, so a failed one does not withdraw the approval.
			FSeeOrSuppressAnswer Answer;
			Answer.SeePoint = AimPoint;
			Sight->CanSeeOrSuppress(CurrentTarget, Answer, -1);
			AimPoint = Answer.SeePoint;
		}
	return bApproved;
}

// From 65000 to 500 with a step of 2000, C - D is 64500, so the turn goes up by min(1036, 2000) to
// 66036, which the final mask brings back to 500. With a step of 300 it stops at 65300. A step
// longer than the remaining way lands on Desired without overshooting.
INT ATankGunController::GetNewRotation(INT Current, INT Desired, INT Step)
{
	const INT C = Current & 0xFFFF, D = Desired & 0xFFFF;
	// The most negative step counts as the largest.
	const INT S = Step == INT_MIN ? INT_MAX : (Step < 0 ? -Step : Step);
	INT Result;
	// An exact half turn fails both short-way tests: from 0 to 32768 with a step of 100 the angle
	// falls to 65436, and from 32768 to 0 it rises to 32868.
	if (D >= C && D - C < 32768)
		Result = C + std::min(D - C, S);
	else if (D >= C)
		Result = C - std::min(C - D + 65536, S);
	else if (C - D < 32768)
		Result = C - std::min(C - D, S);
	else
		Result = C + std::min(D - C + 65536, S);
	return Result & 0xFFFF;
}

INT ATankGunController::FindTargetInQueue(AActor* A)
{
	if (!A)
		return -1;
	for (INT i = 0; i < Targets.Num; i++)
		if (Targets[i].Target == A)
			return i;
	return -1;
}

void ATankGunController::AddTarget(AActor* A)
{
	if (!A)
		return;
	if (const INT Known = FindTargetInQueue(A); Known >= 0)
	{
		// A known actor just repeats the contact event; its record and the ranking flag stay as
		// they are.
		FIndexParms Parms = {Known};
		RaiseAIEvent(this, AIEVENT_SetContactedTarget, Parms);
		return;
	}
	if (Tank && Tank->CommanderPawn)
	{
		FAINoParms None;
		RaiseAIEvent(this, AIEVENT_CommanderPawnSeeEnemy, None);
	}
	if (Targets.Num == Targets.Max)
		Targets.Reserve(Targets.Num + QueueGrowth);
	// The zeros carry meaning: ThreatStartTime 0 says the threat window has not opened, RecentTime
	// 0 lets scoring run in full, and a zero AimLocation keeps the record excluded until something
	// sets it.
	const INT Index = Targets.AddZeroed();
	FTankTarget& R = Targets[Index];
	R.Target = A;
	const AjexWeapon* Weapon = GameWeaponOf(A);
	R.bAntiTankThreat = (A->ActorFlags1 & AActor::bArmourTarget) || (Weapon && (Weapon->JexWeaponFlags & AjexWeapon::bArmourThreat)) ? 1 : 0;
	FIndexParms Parms = {Index};
	RaiseAIEvent(this, AIEVENT_SetContactedTarget, Parms);
	GunControllerFlags |= bPrioritiesDirty;
	FActorParms Alert = {A};
	RaiseAIEvent(this, AIEVENT_AlertFriendsAboutTarget, Alert);
}

// Records behind the removed one move down a place, so an index taken earlier may then name
// another record. A null or unknown actor changes nothing.
void ATankGunController::RemoveTarget(AActor* A)
{
	if (const INT Index = FindTargetInQueue(A); Index >= 0)
		Targets.Remove(Index);
}

// bOnTarget belongs to the former target and goes with it. Setting the same target again keeps the
// flag, so the timer can repeat the call after each ranking.
void ATankGunController::SetCurrentTarget(AActor* A)
{
	if (A == CurrentTarget)
		return;
	GunControllerFlags &= ~bOnTarget;
	CurrentTarget = A;
}

// Two passes are needed, since scoring compares a record's distance with the smallest in the
// queue, which must be known first. Without the sight controller's pawn nothing is removed or
// measured, and ScoreTarget returns 0 for each record.
void ATankGunController::PrioritizeTargets()
{
	LastPrioritizeTime = LevelTime();
	FLOAT Nearest = 10000000.f;
	APawn* Viewer = SightController ? SightController->Pawn : nullptr;
	if (Viewer)
	{
		for (INT i = 0; i < Targets.Num;)
		{
			if (!IsLivingPawn(Targets[i].Target))
			{
				// The index stays put, because the next record has moved into this place.
				Targets.Remove(i);
				continue;
			}
			Targets[i].Distance = (Targets[i].Target->Location - Viewer->Location).Size();
			Nearest = std::min(Nearest, Targets[i].Distance);
			i++;
		}
	}
	CurrentTargetIndex = -1;
	FLOAT Best = 0.f;
	for (INT i = 0; i < Targets.Num; i++)
	{
		const FLOAT Score = ScoreTarget(Targets[i].Target, i, Nearest);
		// Scoring raises events that may shrink the queue, so i is tested again. The first record
		// not excluded is taken even at a score of 0, and a later one must beat it, so ties keep
		// the earlier.
		if (i < Targets.Num && !Targets[i].bExcluded && (CurrentTargetIndex < 0 || Score > Best))
		{
			CurrentTargetIndex = i;
			Best = Score;
		}
	}
	GunControllerFlags &= ~bPrioritiesDirty;
}

// The index left by PrioritizeTargets serves as a yes or no: negative means there is nothing to
// choose. The search then starts afresh on the stored priorities and may end at -1 when no record
// has reached its NotBeforeTime.
void ATankGunController::PickBestTarget()
{
	if (CurrentTargetIndex < 0)
		return;
	CurrentTargetIndex = -1;
	const FLOAT Now = LevelTime();
	for (INT i = 0; i < Targets.Num; i++)
		if (Targets[i].NotBeforeTime <= Now && (CurrentTargetIndex < 0 || Targets[i].Priority > Targets[CurrentTargetIndex].Priority))
			CurrentTargetIndex = i;
}

// The order of the checks decides. A target firing from cover while exposed is let in even if it
// was excluded before; any other excluded record stays out. The rest depends on the last sighting,
// judged by SeeEnemyWindow when another record has a Level2 above 0 and by LoneTargetMemory
// otherwise.
UBOOL ATankGunController::IsTargetExcluded(FTankTarget& Record, INT Index, FLOAT Now)
{
	if (!Record.Target || (Record.AimLocation.X == 0.f && Record.AimLocation.Y == 0.f && Record.AimLocation.Z == 0.f))
		return 1;
	FBoolAnswer Cover;
	if (RaiseAIEventFor(Record.Target, FiringFromCoverName(), Cover) && Record.ExposureToMe > 0.f)
		return 0;
	bool bCompetition = false;
	for (INT i = 0; i < Targets.Num && !bCompetition; i++)
		bCompetition = i != Index && Targets[i].Level2 > 0.f;
	if (Record.bExcluded)
		return 1;
	if (bCompetition)
	{
		// This question changes the record: each pass with a poor exposure moves SeenTime back.
		// With SeenTime 20 and an aging of 2, the target counts as seen at 18 after one pass and
		// at 16 after two.
		if (Record.ExposureToMe < 0.5f)
			Record.SeenTime = std::max(Record.SeenTime - PoorExposureAging, 0.f);
		if (Now - Record.SeenTime < SeeEnemyWindow && (Record.AimLocation - Record.Target->Location).Size() <= AimDriftTolerance)
			return 0;
	}
	else if (Now - Record.SeenTime < LoneTargetMemory)
		return 0;
	return 1;
}

// Inserts copies into a descending list and trims it. Priorities 0.2, 0.9, 0.5 give 0.9, 0.5, 0.2;
// a following 0.7 goes in second and pushes 0.2 out.
void ATankGunController::UpdateTopTargets()
{
	TopTargets.Empty();
	for (const FTankTarget& R : Targets)
	{
		if (R.bExcluded == 1)
			continue;
		INT At = 0;
		// An equal priority stops the walk, so a later record goes in front of an earlier one of
		// the same value.
		while (At < TopTargets.Num && TopTargets[At].Priority > R.Priority)
			At++;
		if (At >= TopTargetCount)
			continue;
		TopTargets.Insert(At);
		TopTargets[At] = R;
		if (TopTargets.Num > TopTargetCount)
			TopTargets.Remove(TopTargetCount, TopTargets.Num - TopTargetCount);
	}
	TopTargetLocations.Empty();
	TopTargetLocations.Add(TopTargets.Num);
	for (INT i = 0; i < TopTargets.Num; i++)
		TopTargetLocations[i] = TopTargets[i].Target ? TopTargets[i].Target->Location : FVector(0.f, 0.f, 0.f);
}

// A line check that answers true met nothing, so Hit is read just on the other path. Eye and body
// both in reach give 1, the eye alone 0.5; with the eye blocked the body is not tried.
FLOAT ATankGunController::GetTargetExposureToTank(AActor* A)
{
	if (!Tank || !A || !A->IsPawn() || !OwningLevel)
		return 0.f;
	APawn* P = (APawn*)A;
	const FVector From = Tank->Location;
	const FVector Zero(0.f, 0.f, 0.f);
	FCheckResult Hit;
	if (OwningLevel->LineCheckFirstHit(Hit, Tank, P->Location + FVector(0.f, 0.f, P->EyeHeight), From, ExposureTraceFlags, Zero))
	{
		FCheckResult Body;
		return OwningLevel->LineCheckFirstHit(Body, Tank, P->Location, From, ExposureTraceFlags, Zero) ? 1.f : 0.5f;
	}
	auto* Soldier = Cast<AjexPawn>(P);
	// The quarter is for a crouched soldier with the obstacle close to him and not close to the
	// tank. The last line then goes to where his eye would be if he stood.
	if ((P->Location - Hit.Location).Size() > CoverNearDistance || (From - Hit.Location).Size() <= CoverNearDistance || !(P->PawnFlags1 & APawn::bIsCrouched) ||
		!Soldier)
		return 0.f;
	FCheckResult Standing;
	return OwningLevel->LineCheckFirstHit(Standing, Tank, Soldier->GetEyePointAtPosture(StandingPosture, P->Location, 0), From, ExposureTraceFlags, Zero) ? 0.25f
																																						  : 0.f;
}

// The angle is taken in three dimensions and nothing is traced, so walls play no part. The frame's
// X axis is the direction View looks along.
UBOOL ATankGunController::TankGunControllerCanSee(const FRotator& View, AActor* A)
{
	if (!A || !Tank)
		return 0;
	const FVector D = A->Location - Tank->Location;
	const FCoords Frame = GlobalMath.UnitCoords / View;
	if ((D.NormalOrZero() | Frame.XAxis) >= ViewCos)
		return 1;
	return D.SizeSquared() <= NearSightRadius * NearSightRadius;
}

// The method keeps no clock: the caller brings Seconds, while HasCoverFrom tells of this moment.
UBOOL ATankGunController::DoDeadLock(FLOAT Seconds)
{
	if (!CurrentTarget || !(CurrentTarget->ActorFlags1 & AActor::bIsPawn) || !Tank || !SightController)
		return 0;
	APawn* P = (APawn*)CurrentTarget;
	if (P->Controller && (P->Controller->ActorFlags3 & AActor::bIsPlayerController))
		return 0;
	auto* Soldier = Cast<AjexPawn>(P);
	UActorLite* Point = nullptr;
	return Soldier && Soldier->HasCoverFrom(Tank->Location, Point) && Seconds >= SightController->DeadlockTime;
}

// A gun whose ready time lies more than 5 seconds back gets the full reaction delay; one ready
// more recently gets 0.5 to 1 second. At T 100, a ReadyToFireTime of 94 draws the full delay,
// while 97 leads to a time from 100.5 to 101.
void TakeUpTankGunTarget(ATankGunController* Gun, FLOAT& TargetAcquiredTime, FLOAT T)
{
	TargetAcquiredTime = T;
	const FLOAT R = RandomFloat();
	if (Gun->ReadyToFireTime + 5.f < T)
		Gun->ReadyToFireTime = T + Gun->ReactionDelayMin + R * (Gun->ReactionDelayMax - Gun->ReactionDelayMin);
	else
		Gun->ReadyToFireTime = T + 0.5f + R * 0.5f;
}

// The pause counts from the burst's end, with a draw of its own. At T 10, a length of 1 to 3 drawn
// at 0.5 ends at 12, and a pause of 2 to 4 drawn at 0.5 sets the next burst to 15.
void StartTankGunBurst(FLOAT T, FLOAT LengthMin, FLOAT LengthMax, FLOAT PauseMin, FLOAT PauseMax, FLOAT& BurstEndTime, FLOAT& NextBurstTime)
{
	const FLOAT R = RandomFloat();
	BurstEndTime = T + LengthMin + R * (LengthMax - LengthMin);
	const FLOAT R2 = RandomFloat();
	NextBurstTime = BurstEndTime + PauseMin + R2 * (PauseMax - PauseMin);
}

// FriendlyInTheWayFromLocation (vector Location, out Actor Friend) -> bool.
DWORD ATankGunController::execFriendlyInTheWayFromLocation(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	const FVector From = ReadVectorParm(Stack);
	AActor** Friend = (AActor**)ReadOutVariable(Stack, sizeof(AActor*));
	P_FINISH;
	// A local takes the mate because the out pointer may be null.
	AActor* Found = nullptr;
	const UBOOL bInTheWay = ((ATankGunController*)Context)->FriendlyInTheWayFromLocation(From, Found);
	if (Friend)
		*Friend = Found;
	return PutBool(Result, bInTheWay);
}

// ApproveShot (vector ShotOrigin, rotator Unused) -> bool.
DWORD ATankGunController::execApproveShot(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	// The rotator that follows is read and dropped, since the stack must move past it before the
	// list is closed.
	const FVector From = ReadVectorParm(Stack);
	(void)ReadRotatorParm(Stack);
	P_FINISH;
	return PutBool(Result, ((ATankGunController*)Context)->ApproveShot(From));
}

// HasClearShot (vector ShotOrigin) -> bool.
DWORD ATankGunController::execHasClearShot(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	const FVector From = ReadVectorParm(Stack);
	P_FINISH;
	return PutBool(Result, ((ATankGunController*)Context)->HasClearShot(From));
}

// GetNewRotation (int Current, int Desired, int Step) -> int.
DWORD ATankGunController::execGetNewRotation(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	InternAIEventNames();
	const INT Current = Stack.ReadIntParm();
	const INT Desired = Stack.ReadIntParm();
	const INT Step = Stack.ReadIntParm();
	P_FINISH;
	return PutInt(Result, GetNewRotation(Current, Desired, Step));
}

// AddTarget (Actor A).
DWORD ATankGunController::execAddTarget(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	// An object that is no actor becomes null here, and AddTarget ignores null.
	AActor* A = Cast<AActor>(Stack.ReadObjectParm());
	P_FINISH;
	((ATankGunController*)Context)->AddTarget(A);
	return NR_NoValue;
}

// DoDeadLock (float Seconds) -> bool.
DWORD ATankGunController::execDoDeadLock(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	const FLOAT Seconds = Stack.ReadFloatParm();
	P_FINISH;
	return PutBool(Result, ((ATankGunController*)Context)->DoDeadLock(Seconds));
}

// GetTargetExposureToTankNative (Actor A) -> float.
DWORD ATankGunController::execGetTargetExposureToTankNative(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	AActor* A = Cast<AActor>(Stack.ReadObjectParm());
	P_FINISH;
	return PutFloat(Result, ((ATankGunController*)Context)->GetTargetExposureToTank(A));
}

// TankGunControllerCanSee (rotator View, Actor A) -> bool.
DWORD ATankGunController::execTankGunControllerCanSee(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	const FRotator View = ReadRotatorParm(Stack);
	AActor* A = Cast<AActor>(Stack.ReadObjectParm());
	P_FINISH;
	return PutBool(Result, ((ATankGunController*)Context)->TankGunControllerCanSee(View, A));
}

// FindTargetInQueue (Actor A) -> int.
DWORD ATankGunController::execFindTargetInQueue(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	AActor* A = Cast<AActor>(Stack.ReadObjectParm());
	P_FINISH;
	return PutInt(Result, ((ATankGunController*)Context)->FindTargetInQueue(A));
}

// PrioritizeTargets ().
DWORD ATankGunController::execPrioritizeTargets(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	// The ranking sets CurrentTargetIndex but, unlike the timer, leaves CurrentTarget as it is.
	P_FINISH;
	((ATankGunController*)Context)->PrioritizeTargets();
	return NR_NoValue;
}

// TankGunControllerTimerNative ().
DWORD ATankGunController::execTankGunControllerTimerNative(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	InternAIEventNames();
	P_FINISH;
	((ATankGunController*)Context)->TankGunControllerTimerNative();
	return NR_NoValue;
}
