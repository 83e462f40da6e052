/*
 * Sweeps the actor's collision cylinder 8 units down and makes whatever it hits first the actor's
 * base.
 */
#include "engine/actor/Actor.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"

void AActor::FindFloorBase()
{
	if (!OwningLevel)
		return;
	constexpr DWORD FloorTrace = TRACE_Pawns | TRACE_Movers | TRACE_Level | TRACE_Volumes | TRACE_Others | TRACE_Blocking | TRACE_LevelGeometry;
	FCheckResult Hit(1.f);
	const FVector Down(0.f, 0.f, -8.f);
	OwningLevel->LineCheckFirstHit(Hit, this, Location + Down, Location, FloorTrace, GetCylinderExtent());
	// SetBase is skipped when the base is unchanged.
	if (Hit.Actor != Base)
		SetBase(Hit.Actor, Hit.Normal, 1);
}
