#pragma once
#include "core/math/Vector.h"
#include "engine/level/CheckResult.h"

class AActor;

// The terrain of a level's zones as the level reaches it: the checks test
// each zone's terrain list, and the level's terrain update refills the
// lists. Terrain comes with the renderer; until it sets GTerrainCollision
// no zone has terrain, the checks skip the step and there are no lists to
// refill.
class FTerrainCollision
{
public:
	virtual ~FTerrainCollision() {}
	// The terrain actors of a zone info whose terrain flag is set, in order;
	// none by default.
	virtual INT NumTerrains(AActor* ZoneInfo)
	{
		(void)ZoneInfo;
		return 0;
	}
	virtual AActor* GetTerrain(AActor* ZoneInfo, INT Index)
	{
		(void)ZoneInfo;
		(void)Index;
		return nullptr;
	}
	// Whether the actor is a terrain actor (ATerrainInfo).
	virtual UBOOL IsTerrain(AActor* Actor)
	{
		(void)Actor;
		return 0;
	}
	// Empties a zone info's terrain list and gives its memory back.
	virtual void EmptyTerrains(AActor* ZoneInfo) { (void)ZoneInfo; }
	// Appends a terrain to a zone info's list.
	virtual void AddTerrain(AActor* ZoneInfo, AActor* Terrain)
	{
		(void)ZoneInfo;
		(void)Terrain;
	}
	// The terrain's own checks: 0 on a hit with Result filled, 1 when clear.
	virtual UBOOL LineCheck(AActor* Terrain, FCheckResult& Result, const FVector& End, const FVector& Start,
		const FVector& Extent, DWORD TraceFlags)
	{
		(void)Terrain;
		(void)Result;
		(void)End;
		(void)Start;
		(void)Extent;
		(void)TraceFlags;
		return 1;
	}
	virtual UBOOL PointCheck(AActor* Terrain, FCheckResult& Result, const FVector& Location, const FVector& Extent)
	{
		(void)Terrain;
		(void)Result;
		(void)Location;
		(void)Extent;
		return 1;
	}
};

// Null until terrain is linked in.
extern FTerrainCollision* GTerrainCollision;
