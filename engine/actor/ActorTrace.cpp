// Which traces may hit an actor, and the actor's own line trace.
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/PawnLink.h"

namespace
{
	constexpr BYTE DrawAsMesh = 2;
	constexpr BYTE DrawAsStaticMesh = 8;
	// The flags of AActor::Trace: with the actors, or the world alone.
	constexpr DWORD TraceActorsFlags = TRACE_AllColliding | TRACE_OnlyProjActor;
	constexpr DWORD TraceWorldFlags = TRACE_World;
	// Modes other than this one and TraceModeMovement make Trace add TRACE_Sight; this one adds
	// neither that nor TRACE_Movement.
	constexpr BYTE TraceModePlain = 3;
	constexpr BYTE TraceModeMovement = 0;

	bool IsWorldGeometry(const AActor* A) { return (A->ActorFlags2 & AActor::bWorldGeometry) != 0; }
}

// The tests run from broad refusals to narrow acceptances and the first that decides returns, so
// their order is part of the rule.
UBOOL AActor::AcceptsTraceFrom(AActor* Source, DWORD TraceFlags)
{
	if ((ActorFlags4 & bNeverTraced) || (TraceFlags & TRACE_SkipModel))
		return 0;
	// With both TRACE_ShadowCast and TRACE_VisibleGeometry set, this refuses an unflagged actor
	// before the drawn-mesh test below could accept it. The level info itself is let past.
	const bool bFlagged = (ActorFlags4 & bFlag100TraceTarget) != 0;
	if (Level && (AActor*)Level != this && !bFlagged && (TraceFlags & TRACE_ShadowCast))
		return 0;
	if (Source && (Source->ActorFlags2 & bOnlyPawnsOverlap))
		return 0;
	// A trace without a source passes here; one with a source must come from a pawn.
	if ((ActorFlags2 & bOnlyPawnsOverlap) && Source && !Source->IsPawn())
		return 0;
	if ((TraceFlags & TRACE_VisibleGeometry) && ((StaticMesh && DrawType == DrawAsStaticMesh) || (Mesh && DrawType == DrawAsMesh)))
		return 1;
	if (TraceFlags & TRACE_ShadowCast)
		return bFlagged;
	// For world geometry this flag alone decides, so the blocking and projectile flags below have
	// no say.
	if (IsWorldGeometry(this))
		return (TraceFlags & TRACE_LevelGeometry) != 0;
	const bool bSpecial = (ActorFlags4 & bSpecialTraceTarget) != 0;
	if (TraceFlags & TRACE_Others)
	{
		if ((TraceFlags & TRACE_Touches) && bSpecial)
			return 1;
		if (TraceFlags & TRACE_OnlyProjActor)
		{
			// One of the two blocking bits is not enough: an actor with bBlockActors but not
			// bBlockPlayers needs bProjTarget to be hit.
			if ((ActorFlags4 & bProjTarget) || (ActorFlags4 & (bBlockActors | bBlockPlayers)) == (bBlockActors | bBlockPlayers))
				return 1;
		}
		else if (!(TraceFlags & TRACE_Blocking) || (Source && Source->IsBlockedBy(this)))
			return 1;
	}
	// Traces that the block above did not accept also end here, so a special target can still be
	// hit through TRACE_HitZones.
	return (TraceFlags & TRACE_HitZones) && bSpecial;
}

UBOOL AStaticMeshActor::AcceptsTraceFrom(AActor* Source, DWORD TraceFlags)
{
	if (TraceFlags & TRACE_SkipModel)
		return 0;
	if ((TraceFlags & TRACE_Movement) && !(ActorFlags4 & bBlockPlayers))
		return 0;
	if ((TraceFlags & TRACE_Sight) && !(ActorFlags4 & bBlockSight))
		return 0;
	// This answer and the next are final: the base test is not asked, so its flags do not count
	// for these traces.
	if (TraceFlags & TRACE_Projectile)
		return (ActorFlags5 & bFlag4000TraceTarget) != 0;
	if (TraceFlags & TRACE_FlaggedStaticMeshes)
		return (ActorFlags5 & bFlag4000000TraceTarget) != 0;
	return AActor::AcceptsTraceFrom(Source, TraceFlags);
}

// Volumes repeat the overlap rules they need instead of calling the base test.
UBOOL AVolume::AcceptsTraceFrom(AActor* Source, DWORD TraceFlags)
{
	if ((TraceFlags & TRACE_ExcludeVolumes) && (VolumeFlags & bTraceExcluded))
		return 0;
	if (TraceFlags & TRACE_FlaggedStaticMeshes)
		return (ActorFlags5 & bFlag4000000TraceTarget) != 0;
	if ((TraceFlags & TRACE_ShadowCast) && !(ActorFlags4 & bFlag100TraceTarget))
		return 0;
	if (Source && (Source->ActorFlags2 & bOnlyPawnsOverlap))
		return 0;
	if ((ActorFlags2 & bOnlyPawnsOverlap) && Source && !Source->IsPawn())
		return 0;
	// The linked actor can veto a source, but just for traces that ask for volumes.
	if (Source && LinkedActor && (TraceFlags & TRACE_Volumes) && !LinkedActor->AcceptsToucher(Source))
		return 0;
	// This must come before the TRACE_Volumes test, or a level-geometry trace without that flag
	// would miss such a volume.
	if (IsWorldGeometry(this) && (TraceFlags & TRACE_LevelGeometry))
		return 1;
	if (!(TraceFlags & TRACE_Volumes))
		return 0;
	if (TraceFlags & TRACE_OnlyProjActor)
		return (ActorFlags4 & bProjTarget) || (ActorFlags4 & (bBlockActors | bBlockPlayers)) == (bBlockActors | bBlockPlayers);
	// Without a source nothing can be blocked, so the volume is not hit.
	if (TraceFlags & TRACE_Blocking)
		return Source && Source->IsBlockedBy(this);
	return 1;
}

AActor* AActor::Trace(FVector* HitLocation, FVector* HitNormal, const FVector& End, const FVector& Start, UBOOL bTraceActors,
	const FVector& Extent, UMaterial** HitMaterial, UBOOL bTraceOption1, UBOOL bTraceOption2, INT* HitInfo, AActor* SourceActor,
	BYTE TraceMode, UBOOL bTracePawns)
{
	DWORD Flags = bTraceActors ? TraceActorsFlags : TraceWorldFlags;
	if (bTraceOption1)
		Flags |= TRACE_CallerOption;
	if (HitMaterial)
		Flags |= TRACE_Material;
	if (bTraceOption2)
		Flags |= TRACE_Touches;
	if (TraceMode == TraceModeMovement)
		Flags |= TRACE_Movement;
	else if (TraceMode != TraceModePlain)
		Flags |= TRACE_Sight;
	// Cleared last, so that it also takes the bit out of the starting flags.
	if (!bTracePawns)
		Flags &= ~(DWORD)TRACE_Pawns;

	// The source is the caller's choice first, then the pawn PawnLink finds for this actor, then
	// the actor itself.
	AActor* Source = SourceActor;
	if (!Source)
	{
		Source = this;
		if (AActor* Pawn = PawnLink->GetPawn(this))
			Source = Pawn;
	}

	// Without a level no check runs, and the outputs and the answer come from this fresh result.
	// Outputs are written on a miss too, so callers must test the returned actor.
	FCheckResult Hit(1.f);
	if (OwningLevel)
		OwningLevel->LineCheckFirstHit(Hit, Source, End, Start, Flags, Extent);
	if (HitLocation)
		*HitLocation = Hit.Location;
	if (HitNormal)
		*HitNormal = Hit.Normal;
	if (HitMaterial)
		*HitMaterial = Hit.Material;
	if (HitInfo)
		*HitInfo = Hit.ExtraCode;
	return Hit.Actor;
}
