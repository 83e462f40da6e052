#pragma once
#include "core/math/Vector.h"

class AActor;
class UPrimitive;
class UMaterial;

// One hit of a collision query; hits chain through Next. Chains live on a
// memory stack under the caller's mark.
struct alignas(16) FCheckResult
{
	FCheckResult* Next = nullptr;
	AActor* Actor = nullptr;
	FVector Location;
	FVector Normal;
	UPrimitive* Primitive = nullptr;
	FLOAT Time = 1.f;
	INT Item = -1;
	UMaterial* Material = nullptr;
	DWORD Extra = 0;
	BYTE ExtraBytes[4] = {};
	INT ExtraCode = 0;

	FCheckResult() : Location(0.f, 0.f, 0.f),
					 Normal(0.f, 0.f, 0.f) {}
	explicit FCheckResult(FLOAT InTime, FCheckResult* InNext = nullptr) : FCheckResult()
	{
		Time = InTime;
		Next = InNext;
	}
};

class FMemStack;

// A copy of Hit on Mem, linked in front of Chain; null when Mem is full.
FCheckResult* PushCheckResult(FMemStack& Mem, const FCheckResult& Hit, FCheckResult* Chain);

// What a collision query may hit.
enum ETraceFlags : DWORD
{
	TRACE_Pawns = 0x1,
	TRACE_Movers = 0x2,
	TRACE_Level = 0x4,
	TRACE_Volumes = 0x8,
	TRACE_Others = 0x10,
	TRACE_OnlyProjActor = 0x20,
	TRACE_Blocking = 0x40,
	TRACE_LevelGeometry = 0x80,
	TRACE_ShadowCast = 0x100,
	TRACE_StopAtFirstHit = 0x200,
	TRACE_SingleResult = 0x400,
	TRACE_Material = 0x1000,
	// A visible-geometry check: actors drawn as a mesh or static mesh are
	// taken whatever else they are.
	TRACE_VisibleGeometry = 0x2000,
	TRACE_Projectile = 0x4000,
	// The first caller option of AActor::Trace, passed on to the checks.
	TRACE_CallerOption = 0x10000,
	TRACE_Touches = 0x20000,
	// A world-only probe: the level's model is left out, and every actor's
	// base trace filter refuses it.
	TRACE_SkipModel = 0x80000,
	TRACE_FlaggedBlockers = 0x100000,
	TRACE_SourcePawn = 0x200000,
	// Volumes with bTraceExcluded are left out.
	TRACE_ExcludeVolumes = 0x400000,
	TRACE_HitZones = 0x2000000,
	// Static mesh actors are taken only when flagged for it.
	TRACE_FlaggedStaticMeshes = 0x4000000,
	// The same bits by what the acceptance tests make of them: a sight
	// check (line of sight, target picking) and a movement or reach check.
	TRACE_Sight = TRACE_FlaggedBlockers,
	TRACE_Movement = TRACE_SourcePawn,

	TRACE_World = TRACE_Movers | TRACE_Level | TRACE_LevelGeometry,
	TRACE_AllColliding = TRACE_Pawns | TRACE_Movers | TRACE_Level | TRACE_Volumes | TRACE_Others | TRACE_LevelGeometry,
	// A query asks the actors only with one of these.
	TRACE_ActorQuery = 0x0200009B,
};
