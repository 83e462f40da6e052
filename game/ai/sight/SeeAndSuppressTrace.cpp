// The see-or-suppress computation and the node line of sight the cache
// remembers.
#include "game/ai/sight/SeeAndSuppressCache.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "game/ai/sight/CornerPoint.h"
#include "game/ai/sight/SightPawns.h"

namespace
{
	// Pawns block the see-or-suppress line (the target itself ends it);
	// the node and visibility lines pass through them.
	constexpr DWORD SeeOrSuppressTraceFlags = 0x1000FF;

	// A quarter turn in rotation units.
	constexpr INT QuarterTurn = 16384;
}

FLOAT LevelTimeOf(AActor* Actor)
{
	return Actor && Actor->Level ? Actor->Level->TimeSeconds : 0.f;
}

// Up to three lines are traced, and each later one runs only when the earlier ones leave its
// question open: first the head, then the body if the head was seen, or the standing eyes if it
// was not.
FLOAT TargetExposureFrom(AjexPawn* Viewer, const FVector& Eye, AActor* Target, FLOAT CoverReach, FLOAT ViewerClearance)
{
	ULevel* Level = Viewer ? Viewer->OwningLevel : nullptr;
	if (!Level || !Target)
		return 0.f;
	const FVector NoExtent(0.f, 0.f, 0.f);
	// Clear goes by the hit time, not by the line check's return value; a time below 1 means
	// something stopped the line short of its end. Hit stays with the caller, because the cover
	// test below needs the place where the head line stopped.
	auto Clear = [&](const FVector& To, FCheckResult& Hit) {
		Level->LineCheckFirstHit(Hit, Viewer, To, Eye, NodeSightTraceFlags, NoExtent);
		return !(Hit.Time < 1.f);
	};
	APawn* TargetPawn = Cast<APawn>(Target);
	FCheckResult Hit;
	if (Clear(Target->Location + FVector(0.f, 0.f, TargetPawn ? TargetPawn->EyeHeight : 0.f), Hit))
	{
		FCheckResult Body;
		return Clear(Target->Location, Body) ? 1.f : 0.5f;
	}
	// The obstacle must lie near the target and away from the viewer. With a CoverReach of 200 and
	// a ViewerClearance of 100, a hit 150 from the target but 80 from the viewer gives 0. Both
	// distances run to actor locations, not to eyes.
	if ((Hit.Location - Target->Location).Size() > CoverReach || (Hit.Location - Viewer->Location).Size() <= ViewerClearance)
		return 0.f;
	AjexPawn* Crouched = AsSightPawn(Target);
	if (!Crouched || !(Crouched->PawnFlags1 & APawn::bIsCrouched))
		return 0.f;
	FCheckResult Standing;
	return Clear(Crouched->GetEyePointAtPosture(AjexPawn::POSTURE_Standing, Crouched->Location, 0), Standing) ? 0.25f : 0.f;
}

UBOOL USeeAndSuppressCache::SeeOrSuppressFromPoint(const FVector& FromPoint, AjexPawn* Viewer, AjexPawn* Target,
	FSeeOrSuppressAnswer& Out, INT Posture)
{
	return TraceSeeOrSuppress(Viewer->GetEyePointAtPosture(Posture, FromPoint, 1), Viewer, Target, Out);
}

// Answers 1 with either SeePoint or SuppressPoint filled, and 0 with BlockedPoint filled. Viewer
// and Target are used unchecked, so both must be non-null.
UBOOL USeeAndSuppressCache::TraceSeeOrSuppress(const FVector& Eye, AjexPawn* Viewer, AjexPawn* Target, FSeeOrSuppressAnswer& Out)
{
	// Clearing comes before the level check, so the early return hands back a cleared answer
	// rather than the caller's old values.
	Out.Clear();
	const FVector TargetEye = Target->Location + FVector(0.f, 0.f, Target->BaseEyeHeight);
	ULevel* Level = Target->OwningLevel;
	if (!Level)
		return 0;
	FCheckResult Hit;
	// Pawns stop this line, so reaching the target can show up as a hit on the target itself; that
	// counts as seen.
	if (Level->LineCheckFirstHit(Hit, Viewer, TargetEye, Eye, SeeOrSuppressTraceFlags, FVector(0.f, 0.f, 0.f)) || Hit.Actor == Target)
	{
		Out.SeePoint = TargetEye - FVector(0.f, 0.f, SeePointDrop);
		Out.bCanSee = 1;
		return 1;
	}
	const FVector Obstacle = Hit.Location;
	if ((Obstacle - Target->Location).Size() > SuppressRange || (Obstacle - Viewer->Location).Size() <= MinObstacleDistance)
	{
		Out.BlockedPoint = Obstacle;
		return 0;
	}
	UActorLite* Cover = nullptr;
	// Without cover against the viewer, the obstacle's hit point itself is the place to fire at.
	if (!Target->HasCoverFrom(Viewer->Location, Cover))
	{
		Out.SuppressPoint = Obstacle;
		return 1;
	}
	ACornerPoint* Corner = Cast<ACornerPoint>(Cover);
	// Only a corner that covers a standing pawn is fired past sideways; other cover, including a
	// corner without standing cover, falls through to the point above the target's eyes.
	if (Corner && Corner->ProvidesCoverFrom(Viewer->Location, AjexPawn::POSTURE_Standing))
	{
		FRotator Lean = Corner->Rotation;
		// The mask keeps the yaw within one turn: 60000 leaning right gives 76384, which wraps to
		// 10848, and 0 leaning left gives 49152.
		Lean.Yaw = (Lean.Yaw + ((Corner->CornerPointFlags & ACornerPoint::bLeanRight) ? QuarterTurn : -QuarterTurn)) & 0xFFFF;
		const FVector Side = FVector(1.f, 0.f, 0.f).TransformVectorBy(GlobalMath.UnitCoords * Lean);
		Out.SuppressPoint = Corner->Location + Side * CornerLeanOffset;
		return 1;
	}
	Out.SuppressPoint = TargetEye + FVector(0.f, 0.f, OverCoverRise);
	return 1;
}

// The pair alone is the key, so an answer traced for one viewer is given to later viewers as well.
UBOOL USeeAndSuppressCache::NodeLineOfSight(AjexPawn* Viewer, AActor* A, AActor* B)
{
	if (!Viewer || !A || !B || A == B)
		return 0;
	const FNodePairKey Pair = FNodePairKey::Of(A, B);
	INT Stored = 0;
	// The return value tells whether the pair is stored and Stored holds the answer, so a
	// remembered 0 also saves the trace.
	if (FindNodeSight(Pair, Stored))
		return Stored != 0;
	ACornerPoint* Corner = Cast<ACornerPoint>(A);
	// Only A is moved to its peek point; B is always taken at its location.
	const FVector From = Corner ? Corner->PeekLocation : A->Location;
	// The eye rule on the class's defaults: how a soldier of this kind
	// stands, not how this one stands now.
	auto* Defaults = (AjexPawn*)Viewer->GetClass()->GetDefaultObject();
	if (!Defaults)
		Defaults = Viewer;
	const FVector Start = Defaults->GetEyePointAtPosture(AjexPawn::POSTURE_Standing, From, 1);
	const FVector End = Defaults->GetEyePointAtPosture(AjexPawn::POSTURE_Standing, B->Location, 0);
	INT Answer = 0;
	if (ULevel* Level = Viewer->OwningLevel)
	{
		FCheckResult Hit;
		// A line stopped within SuppressRange of B's location still counts as sight. Without a
		// level the answer stays 0, and it is stored all the same.
		Answer = Level->LineCheckFirstHit(Hit, Viewer, End, Start, NodeSightTraceFlags, FVector(0.f, 0.f, 0.f)) ||
			(Hit.Location - B->Location).Size() < SuppressRange;
	}
	AddNodeSight(Pair, Answer);
	return Answer != 0;
}
