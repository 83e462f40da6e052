// The landing of decorations: a support test before the actor lands.
#include "engine/actor/Decoration.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"

#include <algorithm>

namespace
{
	// The centre trace asks what takes projectile hits, the corner traces
	// what blocks the decoration; both stop at the first world hit.
	constexpr DWORD CENTRE_TRACE = TRACE_Pawns | TRACE_Movers | TRACE_Level | TRACE_Volumes | TRACE_Others | TRACE_OnlyProjActor |
		TRACE_LevelGeometry | TRACE_StopAtFirstHit;
	constexpr DWORD CORNER_TRACE = TRACE_Pawns | TRACE_Movers | TRACE_Level | TRACE_Volumes | TRACE_Others | TRACE_Blocking |
		TRACE_LevelGeometry | TRACE_StopAtFirstHit;
	static_assert(CENTRE_TRACE == 0x2BF && CORNER_TRACE == 0x2DF, "trace masks");
	constexpr FLOAT CORNER_DEPTH = 8.f;
	constexpr FLOAT MIN_TIP_SPEED = 30.f;
}

void ADecoration::ProcessLanded(FVector HitNormal, AActor* HitActor, FLOAT RemainingTime, INT Iterations)
{
	SendFellBelowKillHeight(false);
	if (ActorFlags2 & bDeleted)
		return;
	if (LaunchOnLanding())
		return;
	auto Land = [&]() {
		LandingCount = 0;
		AActor::ProcessLanded(HitNormal, HitActor, RemainingTime, Iterations);
	};
	if (LandingCount >= MaxTippingLandings || !OwningLevel)
	{
		Land();
		return;
	}
	// Right under the centre: standing on an actor is support enough.
	FCheckResult Centre;
	const FVector CentreStart = Location - FVector(0.f, 0.f, 0.8f * CollisionHeight);
	const FVector CentreEnd = Location - FVector(0.f, 0.f, CollisionHeight + CollisionRadius + CORNER_DEPTH);
	if (!OwningLevel->LineCheckFirstHit(Centre, this, CentreEnd, CentreStart, CENTRE_TRACE, FVector(0.f, 0.f, 0.f)) && Centre.Actor)
	{
		Land();
		return;
	}
	// The four quarters: 1 where nothing is under them.
	const FLOAT H = 0.5f * CollisionRadius;
	const FVector QuarterExtent(H, H, CollisionHeight);
	const FLOAT Offsets[4][2] = {{H, H}, {-H, H}, {-H, -H}, {H, -H}};
	INT Clear[4];
	for (INT i = 0; i < 4; i++)
	{
		FCheckResult Corner;
		const FVector Start = Location + FVector(Offsets[i][0], Offsets[i][1], 0.f);
		Clear[i] = OwningLevel->LineCheckFirstHit(Corner, this, Start + FVector(0.f, 0.f, -CORNER_DEPTH), Start, CORNER_TRACE, QuarterExtent) ? 1 : 0;
	}
	const INT A = Clear[0], B = Clear[1], C = Clear[2], D = Clear[3];
	if (A + B + C + D < 2 || A + C == 0 || B + D == 0)
	{
		Land();
		return;
	}
	// Over an edge: off it, away from the supported side.
	LandingCount++;
	const FLOAT Speed = std::max(std::min(-Velocity.Z, CollisionRadius + MIN_TIP_SPEED), MIN_TIP_SPEED);
	Velocity = FVector((FLOAT)(A + D - B - C), (FLOAT)(A + B - C - D), 0.5f) * (2.f * Speed);
}
