#pragma once
#include "core/config/URL.h"
#include "core/containers/Map.h"
#include "engine/actor/Actor.h"

class UNetDriver;
class UModel;
class UEngine;
class FCollisionHash;
class FMemStack;
struct FCheckResult;
struct FTickLink;

// The abstract base of a level and of the network login's pending level:
// the actor list, the drivers, the owning engine and the URL.
class ULevelBase : public UObject
{
	DECLARE_CLASS(ULevelBase, UObject, UObject)
public:
	TArray<AActor*> Actors;
	UObject* ActorsOwner = nullptr; // the level itself
	UObject* NetDriver = nullptr;
	UObject* Engine = nullptr;
	FURL URL;
	UObject* DemoRecDriver = nullptr;
	static const FNativeMemberList MemberList;

	ULevelBase();
	void Destroy() override;
	void Serialize(FArchive& Ar) override;
};

// A colour-scale record: three factors, one for each channel.
struct FColorScale
{
	FLOAT X = 1.f, Y = 1.f, Z = 1.f;
	virtual ~FColorScale() = default;
};
struct FHSVScale : public FColorScale
{};
struct FRGBScale : public FColorScale
{};

// A class-keyed list of actors kept by the level for iterations.
struct FActorCache
{
	TArray<AActor*>* List = nullptr;
	UClass* Class = nullptr;
	FLOAT Time = 0.f;
	INT Start = -1;
	INT End = -1;
	BYTE bOwnsList = 0;
	BYTE bStale = 0;
};

// One loaded map.
class ULevel : public ULevelBase
{
	DECLARE_CLASS(ULevel, ULevelBase, UObject)
public:
	static constexpr INT AUX_OBJECTS = 16;
	static constexpr INT ACTOR_CACHES = 10;
	// The package version from which the colour scales are stored.
	static constexpr INT VER_COLOR_SCALES = 128;

	UModel* Model = nullptr;
	UObject* AuxObjects[AUX_OBJECTS] = {};
	FLOAT TimeSeconds = 0.f;
	TMap<FString, FString> TravelData;
	TCHAR ConnectionText[256] = {};
	FCollisionHash* Hash = nullptr;
	AActor* FirstDeleted = nullptr;
	FTickLink* DeferredTicks = nullptr;
	UBOOL InTick = 0;
	DWORD TickParity = 0;
	INT FirstDynamicActor = 0;
	INT FirstNetActor = 0;
	INT FirstDrawnActor = 0;
	TArray<TArray<AActor*>> LeafActors;
	TArray<void*> SharedRecords;
	UBOOL RenderListsBuilt = 0;
	TArray<AActor*> SkyMeshActors;
	TArray<AActor*> SkyZoneActors;
	FHSVScale LightHSVScale;
	FRGBScale LightRGBScale;
	INT TimerFiredCount = 0;
	INT TimerQueuedCount = 0;
	TArray<AActor*> TimerQueue;
	FActorCache IteratorScratch;
	FActorCache ActorCaches[ACTOR_CACHES];
	INT IteratorDepth = 0;
	static const FNativeMemberList MemberList;

	ULevel();
	void Destroy() override;
	void Serialize(FArchive& Ar) override;
	void PostLoad() override;

	// The level's own operations, in slot order (those that later parts of
	// the engine fill in follow).
	virtual void ModifyLevel() { Modify(); }
	// Creates the collision hash and files every colliding actor in it, or
	// takes them out (unless bKeepHash) and deletes it.
	virtual void SwitchActorCollision(UBOOL bCollision, UBOOL bKeepHash);

	// The level's info actor (entry 0 of Actors), or null.
	ALevelInfo* GetLevelInfo() const;

	// Line and point checks against the BSP model, terrain and the actors
	// of the collision hash. A line check reports at most 8 hits, sorted by
	// Time; a zero Extent is a line, which the BSP model is not asked about.
	FCheckResult* LineCheckAllHits(FMemStack& Mem, const FVector& End, const FVector& Start, const FVector& Extent,
		AActor* LevelActor, DWORD TraceFlags, AActor* SourceActor);
	// True when nothing was hit; Hit then has no Actor and Time 1, its other
	// fields kept.
	bool LineCheckFirstHit(FCheckResult& Hit, AActor* SourceActor, const FVector& End, const FVector& Start, DWORD TraceFlags,
		const FVector& Extent);
	FCheckResult* PointCheckAllHits(FMemStack& Mem, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags,
		AActor* LevelActor, bool bActors, bool bOnlyWorldGeometry, bool bSingleResult, AActor* SourceActor);
	// True when something overlaps the box (the opposite sense to
	// LineCheckFirstHit); Hit receives the first overlap.
	bool PointCheckFirstHit(FCheckResult& Hit, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags,
		AActor* LevelActor, AActor* SourceActor);
	// Moves Location to where a box of half-size Extent fits nearby; false
	// when there is no such spot.
	bool FindFreeSpot(const FVector& Extent, FVector& Location, AActor* Actor);
	// Fits the box by moving Location vertically; NeedSideStep tells that
	// even a flat box does not fit.
	bool FitVertically(FVector& Location, const FVector& Extent, bool& NeedSideStep, AActor* Actor);
};
