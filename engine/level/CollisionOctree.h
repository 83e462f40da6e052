#pragma once
#include "core/containers/Array.h"
#include "engine/level/CollisionHash.h"

class UPrimitive;

// One cube of the octree. Nodes carry no bounds: they are derived while
// descending from the root's.
struct FCollisionOctreeNode
{
	// Exactly NumActors entries from StringPool; null when empty.
	AActor** NodeActors = nullptr;
	INT NumActors = 0;
	// Eight children in one pool block, or null for a leaf.
	FCollisionOctreeNode* Children = nullptr;
};

// A cube of the octree: centre and half size on every axis.
struct FOctreeNodeBounds
{
	FVector Center;
	FLOAT Extent = 0.f;

	// Child index bit 4 selects the +x half, 2 the +y half, 1 the +z half.
	FOctreeNodeBounds Child(INT Index) const;
	// The children that Box reaches into (strictly past the centre planes),
	// highest index first; answers their count.
	INT ChildrenReached(const FBox& Box, INT Out[8]) const;
};

// One trace touch waiting to be told after a line check's walk.
struct FTraceTouch
{
	AActor* Actor = nullptr;
	AActor* Tracer = nullptr;
	FLOAT Time = 0.f;
	FVector Location;
	FVector Normal;
	FVector TraceEnd;
	FVector TraceStart;
	FVector Extent;
	DWORD TraceFlags = 0;
};

// The level's collision hash: a loose octree over the world cube of half
// size 262,144 whose leaves split at their fourth actor down to half size
// 128. Before play an actor is filed into every node its box reaches;
// afterwards into the one smallest node that holds it.
class FCollisionOctree : public FCollisionHash
{
public:
	static constexpr FLOAT RootHalfSize = 262144.f;
	// Every query takes the next stamp; an actor carrying the current one
	// has been looked at already.
	static constexpr INT FirstCheckStamp = 0x1FFFFFFF;

	FCollisionOctreeNode* RootNode = nullptr;
	INT CheckStamp = FirstCheckStamp;
	FCheckResult* ResultList = nullptr;
	FMemStack* Mem = nullptr;
	FVector TraceEnd;
	FVector TraceStart;
	FVector TraceDir;
	FVector TraceInvDir;
	FVector Extent;
	DWORD TraceFlags = 0;
	DWORD ExtraNodeFlags = 0;
	AActor* SourceActor = nullptr;
	FLOAT RadiusSquared = 0.f;
	FBox QueryBox;
	FVector TraceAbsInvDir;
	FCheckResult* BestHit = nullptr;
	FVector RayOrigin;
	INT ParallelAxes = 0;
	INT MirrorMask = 0;
	TArray<FTraceTouch> PendingTouches;

	FCollisionOctree();
	~FCollisionOctree() override;
	FCollisionOctree(const FCollisionOctree&) = delete;
	FCollisionOctree& operator=(const FCollisionOctree&) = delete;

	void Tick() override {}
	void AddActor(AActor* Actor) override;
	void RemoveActor(AActor* Actor) override;
	FCheckResult* LineCheckActors(FMemStack& InMem, const FVector& End, const FVector& Start, const FVector& InExtent,
		DWORD InTraceFlags, DWORD InExtraNodeFlags, AActor* InSourceActor) override;
	FCheckResult* PointCheckActors(FMemStack& InMem, const FVector& Location, const FVector& InExtent, DWORD InTraceFlags,
		DWORD InExtraNodeFlags, UBOOL bSingleResult) override;
	FCheckResult* ActorsInRadius(FMemStack& InMem, const FVector& Location, DWORD InExtraNodeFlags, FLOAT Radius) override;
	FCheckResult* EncroachedActors(FMemStack& InMem, AActor* Actor, const FVector& Location, const FRotator& Rotation,
		DWORD InTraceFlags, DWORD InExtraNodeFlags) override;
	FCheckResult* ActorsInBox(FMemStack& InMem, AActor* IgnoreActor, const FBox& Box) override;
	void VerifyActorReleased(AActor* Actor) override { (void)Actor; }
	bool VerifyTree() override;
	bool VerifyActorPlacement(ULevel* Level) override;

	static FOctreeNodeBounds RootBounds();
	// The node an entry of an actor's OctreeNodes names (a 32-bit address,
	// as the actor's script part holds it).
	static FCollisionOctreeNode* NodeOf(INT Entry);

private:
	// A per-actor step of a box query; true leaves the node's list.
	typedef bool (FCollisionOctree::*FActorVisit)(AActor* Actor);

	void FileSingle(FCollisionOctreeNode* Node, FOctreeNodeBounds Bounds, AActor* Actor);
	void FileMulti(FCollisionOctreeNode* Node, const FOctreeNodeBounds& Bounds, AActor* Actor);
	void StoreActor(FCollisionOctreeNode* Node, const FOctreeNodeBounds& Bounds, AActor* Actor);
	void DestroyNode(FCollisionOctreeNode* Node);

	// Starts a query: next stamp, empty result, the caller's stack.
	void BeginQuery(FMemStack& InMem);
	// Puts a copy of Hit at the head of the result chain; the copy.
	FCheckResult* PushResult(const FCheckResult& Hit);
	void WalkQueryBox(FCollisionOctreeNode* Node, const FOctreeNodeBounds& Bounds, FActorVisit Visit);
	bool VisitPointCheck(AActor* Actor);
	bool VisitRadius(AActor* Actor);
	bool VisitBox(AActor* Actor);
	bool VisitEncroached(AActor* Actor);

	// Line checks.
	bool SegmentHitsBox(const FVector& Center, const FVector& HalfSize) const;
	bool BoxLineCheckNode(FCollisionOctreeNode* Node, const FOctreeNodeBounds& Bounds);
	void RayCheckNode(FCollisionOctreeNode* Node, const FOctreeNodeBounds& Bounds, FLOAT Tx0, FLOAT Ty0, FLOAT Tz0, FLOAT Tx1,
		FLOAT Ty1, FLOAT Tz1);
	void RayCheckActor(AActor* Actor, bool& bLeaveNode);
	void RecordTouch(AActor* Actor, const FCheckResult& Hit);
	void SendTraceTouches(INT FirstTouch, FLOAT Limit);
};

// The collision hash factory's octree maker.
FCollisionHash* NewCollisionOctree();
