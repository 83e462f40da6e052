// Targeting: the best-aligned visible pawn or other target along a firing
// direction, whether the pawn could see a point, and the firing AI's
// random aim error from its weapon's accuracy record.
#include "core/base/Random.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/object/Property.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/actor/WeaponLink.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/EventAnswers.h"
#include "engine/pawn/Pawn.h"

#include <cmath>

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// Bounds the walk over the controller chain, so that a chain linked back on itself still ends.
	constexpr INT MaxChainLinks = 1 << 16;
	// PickAnyTarget looks no farther than this (squared).
	constexpr FLOAT AnyTargetRangeSq = 4000000.f;
	// A pawn this slow stands still for the aim error.
	constexpr FLOAT StillSpeed = 0.01f;

	// Whether the team of C's record equals that of Other's in a team
	// game (both with a record).
	bool IsTeamMate(AController* C, AController* Other)
	{
		// The team pointers themselves are compared, so in a team game two records that both have
		// no team count as mates. IsSameTeam is stricter.
		APlayerReplicationInfo* Own = Cast<APlayerReplicationInfo>(C->PlayerReplicationInfo);
		APlayerReplicationInfo* Theirs = Cast<APlayerReplicationInfo>(Other->PlayerReplicationInfo);
		if (!Own || !Theirs || !C->Level)
			return false;
		AGameInfo* Game = Cast<AGameInfo>(C->Level->Game);
		return Game && (Game->GameInfoFlags & AGameInfo::bTeamGame) && Own->Team == Theirs->Team;
	}

	// Whether Own's eye sees Target's centre, or else its eye.
	bool TargetVisible(AController* C, APawn* Own, APawn* Target)
	{
		// With no level there is nothing to trace against, and the target counts as visible.
		if (!C->OwningLevel)
			return true;
		const FVector Eye = Own->Location + FVector(0.f, 0.f, Own->EyeHeight);
		FCheckResult Hit;
		// The second trace, to the eye, is made only when the first is blocked, so a target behind
		// a low wall can still be seen by its head.
		C->OwningLevel->LineCheckFirstHit(Hit, C, Target->Location, Eye, AController::SightTraceFlags, FVector(0.f, 0.f, 0.f));
		if (Hit.Actor)
			C->OwningLevel->LineCheckFirstHit(
				Hit, C, Target->Location + FVector(0.f, 0.f, Target->EyeHeight), Eye, AController::SightTraceFlags, FVector(0.f, 0.f, 0.f));
		return !Hit.Actor;
	}

	// Normalised, or as it is when too short to normalise.
	FVector NormalOrSame(const FVector& V) { return V.SizeSquared() >= 1e-7f ? V.NormalOrZero() : V; }

	// Drops the fraction: 7 scaled by 0.5 gives 3.
	INT Scaled(INT Value, FLOAT Scale) { return FloatToIntTruncate(Value * Scale); }
}

// Walks the controller chain for the living, targetable, non-allied pawn whose direction from
// ProjStart has the greatest cosine to FireDir. FireDir must have unit length for that. BestAim
// brings in the least cosine accepted and takes back the best one found; BestDist is written only
// when a pawn is picked. Either pointer may be null.
APawn* AController::PickTarget(FLOAT* BestAim, FLOAT* BestDist, FVector FireDir, FVector ProjStart, FLOAT MaxRange)
{
	if (!Pawn || !Level)
		return nullptr;
	FLOAT Best = BestAim ? *BestAim : 0.f;
	// The looser limit for targets above or below the line: a starting cosine of 0.9 gives 0.7. It
	// is taken once from the caller's value and does not rise with Best.
	const FLOAT VerticalAim = 3.f * Best - 2.f;
	const FLOAT RangeSq = MaxRange * MaxRange;
	APlayerController* Player = (ActorFlags3 & bIsPlayerController) ? Cast<APlayerController>(this) : nullptr;
	// A player whose view is zoomed picks targets beyond MaxRange too.
	const bool bZoomed = Player && Player->CurrentFOV != Player->DefaultFOV;
	const FVector FlatDir = NormalOrSame(FVector(FireDir.X, FireDir.Y, 0.f));
	APawn* Pick = nullptr;
	INT Steps = 0;
	for (AController* C = Level->FirstController; C && Steps < MaxChainLinks; C = C->NextControllerLink, Steps++)
	{
		APawn* Target = C->Pawn;
		if (C == this || !Target || Target->Health <= 0 || !(Target->ActorFlags4 & bProjTarget) || IsTeamMate(this, C))
			continue;
		const FVector A = Target->Location - ProjStart;
		FLOAT Aim = FireDir | A;
		const FLOAT FlatAim = FlatDir | A;
		// The sign alone drops what lies behind, before any root is taken. A target exactly at
		// ProjStart gives 0 and is dropped as well, so Dist below is not zero.
		if (Aim <= 0.f)
			continue;
		const FLOAT DistSq = A.SizeSquared();
		if (DistSq >= RangeSq && !bZoomed)
			continue;
		const FLOAT Dist = sqrtf(DistSq);
		Aim /= Dist;
		// The traces are made only for a target that would win, since they cost more than the
		// arithmetic.
		if (Aim > Best)
		{
			if (TargetVisible(this, Pawn, Target))
			{
				Pick = Target;
				Best = Aim;
				if (BestDist)
					*BestDist = Dist;
			}
		}
		else if (!Pick && FlatAim / Dist > Best && Aim > VerticalAim)
		{
			// Nothing picked yet: generous help for a target above or
			// below the line.
			if (TargetVisible(this, Pawn, Target))
			{
				// Best stays as it was, so a later target that beats it on the true line replaces
				// this pick, while a second target off the line cannot.
				Pick = Target;
				if (BestDist)
					*BestDist = Dist;
			}
		}
	}
	// After a pick made by the vertical help alone, the caller gets its own starting value back.
	if (BestAim)
		*BestAim = Best;
	return Pick;
}

// The counterpart of PickTarget for targets that are not pawns: it goes through the level's actors
// instead of the controllers. BestAim is only read, as the starting limit, and the range is fixed.
AActor* AController::PickAnyTarget(FLOAT* BestAim, FLOAT* BestDist, FVector FireDir, FVector ProjStart)
{
	if (!Pawn || !OwningLevel)
		return nullptr;
	FLOAT Best = BestAim ? *BestAim : 0.f;
	AActor* Pick = nullptr;
	TArray<AActor*>& Actors = OwningLevel->Actors;
	for (INT i = 0; i < Actors.Num; i++)
	{
		AActor* X = Actors[i];
		if (!X || !(X->ActorFlags4 & bProjTarget) || Cast<APawn>(X))
			continue;
		const FVector A = X->Location - ProjStart;
		FLOAT Aim = FireDir | A;
		if (Aim <= 0.f)
			continue;
		const FLOAT DistSq = A.SizeSquared();
		// Targets must be nearer than 2000 units. The negated form also rejects a distance that is
		// no number.
		if (!(DistSq < AnyTargetRangeSq))
			continue;
		Aim /= sqrtf(DistSq);
		// LineOfSightTo aims at a random point of the target, so a half-hidden one may be picked
		// in one call and missed in the next.
		if (Aim > Best && LineOfSightTo(X, 0))
		{
			Pick = X;
			Best = Aim;
			if (BestDist)
				*BestDist = sqrtf(DistSq);
		}
	}
	return Pick;
}

// Tests range, then view cone, then a trace, the cheapest first. Unlike CanSee it has no random
// skips, and the cone does not widen with distance.
UBOOL AController::CanSeeLocation(FVector Loc)
{
	if (!Pawn)
		return 0;
	const FVector D = Loc - Pawn->Location;
	if (D.SizeSquared() > Pawn->SightRange * Pawn->SightRange)
		return 0;
	FVector N = D.NormalOrZero();
	// Doubling the height narrows the cone up and down. For a level view, the direction (0.8, 0,
	// 0.6) has cosine 0.8 as it is, but about 0.55 after this.
	N.Z *= 2.f;
	N = N.NormalOrZero();
	// CanSee writes the same field, so it holds the result of whichever test ran last, also when
	// that test then fails.
	LastSightDot = N | (GlobalMath.UnitCoords / Rotation).XAxis;
	if (LastSightDot < Pawn->ViewConeCos)
		return 0;
	if (!OwningLevel)
		return 1;
	FCheckResult Hit;
	const FVector Eye = Pawn->Location + FVector(0.f, 0.f, Pawn->EyeHeight);
	OwningLevel->LineCheckFirstHit(Hit, this, Loc, Eye, SightTraceFlags, FVector(0.f, 0.f, 0.f));
	return !Hit.Actor;
}

FLOAT AController::AskFatigue()
{
	// The 0 set here is the answer when the event writes none.
	FLOAT Value = 0.f;
	AskEventValue(this, FName("GetFatigue"), UFloatProperty::GetClassObject(), &Value, sizeof(Value));
	return Value;
}

namespace
{
	// The one body of both doors: the spreads of Weapon's accuracy record
	// by posture and movement, network play as the caller reads it.
	INT AimErrorFromSpreads(AController* C, UBOOL bAlternate, UBOOL bAimed, UObject* Weapon, INT& Spread, INT FiringMode, bool bNetPlay);
}

INT AController::RandomAimError(UBOOL bAlternate, UBOOL bAimed, UObject* Weapon, INT& Spread, INT FiringMode)
{
	// Network play is read from NetMode here but from NetPlayMode in GetAimError, so the two may
	// use different spreads for the same weapon.
	return AimErrorFromSpreads(this, bAlternate, bAimed, Weapon, Spread, FiringMode, Level && Level->NetMode != ALevelInfo::NM_Standalone);
}

INT AController::GetAimError(UBOOL bFixedSet, UBOOL bKindScale, UObject* Weapon, INT UnitState, INT& Spread)
{
	// UnitState takes the place of FiringMode, and the two functions take their last two
	// parameters in opposite order.
	return AimErrorFromSpreads(this, bFixedSet, bKindScale, Weapon, Spread, UnitState, Level && Level->NetPlayMode != 0);
}

namespace
{
	// Chooses a range Lo to Hi from the weapon's record, places Spread within it by fatigue, and
	// returns a random part of Spread. Spread is an output only; what it held before is not read.
	INT AimErrorFromSpreads(AController* C, UBOOL bAlternate, UBOOL bAimed, UObject* Weapon, INT& Spread, INT FiringMode, bool bNetPlay)
	{
		APawn* Pawn = C->Pawn;
		// Only a weapon carries an accuracy record; anything else has none.
		FWeaponAccuracy W;
		// For anything but a weapon, W keeps the values it was constructed with.
		if (AWeapon* Carried = Cast<AWeapon>(Weapon))
			WeaponLink->GetAccuracy(Carried, W);
		// Without a pawn the shooter counts as standing still and upright.
		const bool bStill = !Pawn || Pawn->Velocity.Size() <= StillSpeed;
		const bool bCrouched = Pawn && (Pawn->PawnFlags1 & APawn::bIsCrouched);
		INT Lo = 0, Hi = 0;
		if (bAlternate)
		{
			Lo = W.AltSpreadMin;
			Hi = bStill ? (bCrouched ? W.AltSpreadStillCrouched : W.AltSpreadStill) : (bCrouched ? W.AltSpreadMovingCrouched : W.AltSpreadMoving);
			if (bAimed)
			{
				// Replaces the posture's spreads altogether. The unused random draw still moves
				// the random sequence on, so removing it would change the numbers drawn later.
				Hi = W.AltAimedSpreadMax;
				Lo = W.AltAimedSpreadMin;
				(void)RandomFloat();
			}
		}
		else if (bNetPlay)
		{
			// Moving has a single spread here, crouched or not, and FiringMode plays no part.
			Lo = W.NetSpreadMin;
			Hi = bStill ? (bCrouched ? W.NetSpreadStillCrouched : W.NetSpreadStill) : W.NetSpreadMoving;
			if (bAimed)
			{
				Hi = Scaled(Hi, W.NetAimedScale);
				Lo = Scaled(Lo, W.NetAimedScale);
			}
		}
		else
		{
			Lo = W.SpreadMin;
			Hi = bStill ? (bCrouched ? W.SpreadStillCrouched : W.SpreadStill) : W.SpreadMoving;
			if (bAimed)
			{
				Hi = Scaled(Hi, W.AimedScale);
				Lo = Scaled(Lo, W.AimedScale);
			}
			// The test keeps the index within the scales used; any other mode leaves the spreads
			// unscaled.
			if (FiringMode >= 0 && FiringMode <= 3)
			{
				Hi = Scaled(Hi, C->AimErrorScale[FiringMode]);
				Lo = Scaled(Lo, C->AimErrorScale[FiringMode]);
			}
		}
		// Keeps the span from being negative, so more fatigue cannot make the aim better.
		if (Hi < Lo)
			Hi = Lo;
		if (bAlternate && bAimed)
			Spread = Lo;
		else
			Spread = FloatToIntTruncate(Lo + C->AskFatigue() * (FLOAT)(Hi - Lo));
		// With Lo 100, Hi 500 and fatigue 0.5, Spread is 300, and a random 0.25 returns 75. An
		// aimed alternate shot takes Lo and does not ask for fatigue.
		return FloatToIntTruncate(RandomFloat() * Spread);
	}
}

DWORD AController::execPickTarget(UObject* Context, FFrame& Stack, void* Result)
{
	// The parameters must be read in the order the script passes them. The two out pointers lead
	// to the script's own variables, so PickTarget writes its results straight into them.
	FLOAT* BestAim = (FLOAT*)ReadOutVariable(Stack, sizeof(FLOAT));
	FLOAT* BestDist = (FLOAT*)ReadOutVariable(Stack, sizeof(FLOAT));
	const FVector FireDir = ReadVectorParm(Stack);
	const FVector ProjStart = ReadVectorParm(Stack);
	const FLOAT MaxRange = Stack.ReadFloatParm();
	P_FINISH;
	return PutObject(Result, ((AController*)Context)->PickTarget(BestAim, BestDist, FireDir, ProjStart, MaxRange));
}

DWORD AController::execPickAnyTarget(UObject* Context, FFrame& Stack, void* Result)
{
	FLOAT* BestAim = (FLOAT*)ReadOutVariable(Stack, sizeof(FLOAT));
	FLOAT* BestDist = (FLOAT*)ReadOutVariable(Stack, sizeof(FLOAT));
	const FVector FireDir = ReadVectorParm(Stack);
	const FVector ProjStart = ReadVectorParm(Stack);
	P_FINISH;
	return PutObject(Result, ((AController*)Context)->PickAnyTarget(BestAim, BestDist, FireDir, ProjStart));
}

DWORD AController::execCanSeeLocation(UObject* Context, FFrame& Stack, void* Result)
{
	const FVector Loc = ReadVectorParm(Stack);
	P_FINISH;
	return PutBool(Result, ((AController*)Context)->CanSeeLocation(Loc) != 0);
}

namespace
{
	// The rows are passed on without a count, so the null row must stay last. The table also holds
	// the natives of the sight code.
	FNativeRow SightNatives[] = {
		{"intAControllerexecCanSee", &AController::execCanSee, nullptr},
		{"intAControllerexecLineOfSightTo", &AController::execLineOfSightTo, nullptr},
		{"intAAIControllerexecWaitToSeeEnemy", &AAIController::execWaitToSeeEnemy, nullptr},
		{"intAControllerexecPickTarget", &AController::execPickTarget, nullptr},
		{"intAControllerexecPickAnyTarget", &AController::execPickAnyTarget, nullptr},
		{"intAControllerexecCanSeeLocation", &AController::execCanSeeLocation, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindControllerSightNative(const TCHAR* Name)
{
	return FindNativeRow(SightNatives, Name);
}
