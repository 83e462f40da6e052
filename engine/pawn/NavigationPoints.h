#pragma once
#include "engine/actor/Actor.h"

struct FFrame;
struct FNativeRow;

class APickup;
class UNavigationPointLite;

// The cover record (one byte per height band), the two team costs and the
// name lists that steer path building.
typedef BYTE FNavCoverBits[3];
typedef INT FNavTeamCosts[2];
typedef INT FNavTeamClaimCounts[4];
typedef FName FNavNames4[4];
typedef FName FNavNames2[2];

// The nodes of the level's route graph: navigation actors placed by the
// designer and their light records. Saved games leave them out (the map
// restores them).
class ANavigationPoint : public AActor
{
	DECLARE_CLASS(ANavigationPoint, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/pawn/NavigationPointMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ANavigationPoint()
	{}

	// Kinds of link ClassifyPathTo answers.
	static constexpr INT PATH_Connect = 0;
	static constexpr INT PATH_Skip = 1;
	static constexpr INT PATH_Proscribed = 2;
	// Path building looks no further than 1500 units.
	static constexpr FLOAT MaxPathDistSq = 2250000.f;
	// In ActorFlags3: Modify keeps SavedLocation (the location is locked),
	// and actors of this flag are no base for a navigation point.
	static constexpr DWORD LockedLocationFlag = 0x200;
	static constexpr DWORD NoNavigationBaseFlag = 0x4000;
	// The cover record's test heights above the floor, the length factors
	// of the three bands, the floor search depth and the trace flags
	// (world geometry only).
	static constexpr FLOAT BandHeights[3] = {48.f, 90.f, 168.f};
	static constexpr FLOAT BandLengthFactors[3] = {0.5f, 0.75f, 1.f};
	static constexpr FLOAT FloorSearchDepth = 400.f;
	static constexpr DWORD CoverTraceFlags = 0x100086;
	static constexpr INT DirectionCount = 8;
	static constexpr INT DirectionYawStep = 8192;

	// UObject and AActor.
	// Keeps the location to come back to, unless it is locked.
	void Modify() override;
	// Points stored before licensee version 11 drop their old path data.
	void Serialize(FArchive& Ar) override;
	// Refreshes the light record, when there is one, from the actor.
	void PostEditChange() override;

	// The point's own operations, in table order.
	// Whether path building links this point to Other: PATH_Connect,
	// PATH_Skip or PATH_Proscribed.
	virtual INT ClassifyPathTo(ANavigationPoint* Other);
	// Makes the point's outgoing route edges (path building runs it on every
	// point with the scout).
	virtual void BuildPaths(APawn* Scout, UBOOL bIncremental);
	virtual void PrePathDefinition() {}
	virtual void PostPathDefinition() {}
	// Called on the far end of every new forced edge.
	virtual void NotifyForcedPath(APawn* Scout, class UReachSpec* Spec)
	{
		(void)Scout;
		(void)Spec;
	}
	// Unlinks the point from the navigation list and the last route and
	// drops its route edges.
	virtual void ClearPaths();
	virtual void PathsClearedHook() {}
	// The 25 line checks of the cover record: the floor below the point,
	// then eight directions times three bands.
	virtual void ComputeCoverBits();
	// Whether the name is the point's object name.
	virtual UBOOL IsIdentifiedBy(FName Name);
	// Reports points that cannot reach this one (bReachableFromAll) and
	// over-long edges; answers 1.
	virtual INT CheckPaths();
	// The jump-destination check of the far end of an edge from From.
	virtual void CheckReturnPath(UActorLite* From) { (void)From; }
	// The reset the route search runs on every point before a search:
	// unreached, unlinked, the next search's end marks become this one's,
	// and the point's cost for this search (with Team's cost for team 1
	// or 2; any other non-zero team keeps the last cost).
	virtual void ClearForRouteSearch(INT Team);
	virtual AActor* GetInventorySpot() { return nullptr; }
	// Whether the cover byte of Band blocks the direction toward Location,
	// and whether the neighbouring sector on that side is blocked too. A
	// band outside 0..2 gives no cover.
	virtual UBOOL ProvidesCoverFrom(FVector FromLocation, INT Band);
	virtual UBOOL ProvidesDoubleCoverFrom(FVector FromLocation, INT Band);

	// ComputeCoverBits' measurement: false when no floor was found (the
	// bytes are then 0).
	UBOOL MeasureCover();
	// The first outgoing edge whose other end is End, or null.
	class UReachSpec* GetReachSpecTo(UActorLite* End) const;
	// False in water or with bNeedsNoBase.
	UBOOL ShouldBeBased() const;
	// The reachability walk along the route edges toward Target, spending
	// each edge's Distance from Budget; SearchWeight keeps the best budget
	// each point was entered with.
	UBOOL CanReachWithin(UActorLite* Target, FLOAT Budget);
	// The nearest neighbour (by edge Distance) that no controller claims.
	UActorLite* FindNearestUnclaimedNeighbor() const;

	DECLARE_NATIVE(execFindNearestUnclaimedNeighbor)
	DECLARE_NATIVE(execProvidesCoverFrom)
	DECLARE_NATIVE(execProvidesDoubleCoverFrom)
};

class APathNode : public ANavigationPoint
{
	DECLARE_CLASS(APathNode, ANavigationPoint, UObject)
public:
	static const FNativeMemberList MemberList;
	APathNode()
	{}
	// Checks the way back along every edge first.
	INT CheckPaths() override;
	// Reports From when it has no edge back from this node and cannot walk
	// back along the route graph either (it should be a jump destination).
	void CheckReturnPath(UActorLite* From) override;

	// The reverse of UNavigationPointLite::CopyFromActor: the node becomes
	// an actor record again and takes back every mirrored field and the
	// mapped flags (its other NavFlags bits keep their values).
	void CopyFromLite(const UNavigationPointLite* Record);
};

class ASmallNavigationPoint : public ANavigationPoint
{
	DECLARE_CLASS(ASmallNavigationPoint, ANavigationPoint, UObject)
public:
	static const FNativeMemberList MemberList;
	ASmallNavigationPoint()
	{}
};

class AAIMarker : public ASmallNavigationPoint
{
	DECLARE_CLASS(AAIMarker, ASmallNavigationPoint, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/pawn/NavigationMarkerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AAIMarker()
	{}
	// The marked actor's object name identifies the point too.
	UBOOL IsIdentifiedBy(FName Name) override;
};

class AInventorySpot : public ASmallNavigationPoint
{
	DECLARE_CLASS(AInventorySpot, ASmallNavigationPoint, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/pawn/NavigationMarkerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AInventorySpot()
	{}
	AActor* GetInventorySpot() override { return this; }
	UBOOL IsIdentifiedBy(FName Name) override;
};

class APlayerStart : public ASmallNavigationPoint
{
	DECLARE_CLASS(APlayerStart, ASmallNavigationPoint, UObject)
public:
	static const FNativeMemberList MemberList;
	APlayerStart()
	{}
	// Also checks that a standing player fits at the start.
	void BuildPaths(APawn* Scout, UBOOL bIncremental) override;
};

class ATeleporter : public ASmallNavigationPoint
{
	DECLARE_CLASS(ATeleporter, ASmallNavigationPoint, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/pawn/TeleporterMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATeleporter()
	{}
	// Links to the teleporter DestinationTag names, then builds as any point.
	void BuildPaths(APawn* Scout, UBOOL bIncremental) override;
};

// A navigation point without the actor: the route and cover data alone.
class UNavigationPointLite : public UActorLite
{
	DECLARE_CLASS(UNavigationPointLite, UActorLite, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/pawn/NavigationPointLiteMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UNavigationPointLite()
	{}

	// Record bits that mirror the actor's route-end flags.
	static constexpr DWORD LITE_RouteEnd = 1u << 13;
	static constexpr DWORD LITE_NextRouteEnd = 1u << 14;
	// The record's copy of the actor's bNoFormationFlood (the same bit).
	static constexpr DWORD LITE_NoFormationFlood = 1u << 2;
	// The record's copy of the actor's bBlocked.
	static constexpr DWORD LITE_Blocked = 1u << 4;
	// The record's copy of the actor's bCarriesSound.
	static constexpr DWORD LITE_CarriesSound = 1u << 5;
	// The record's copies of the actor's bTankFriendly and bBlockedByTank.
	static constexpr DWORD LITE_TankFriendly = 1u << 7;
	// The record's copies of the actor's two no-zigzag bits and its two
	// move-preparation bits.
	static constexpr DWORD LITE_NoZigzagStrafe = 1u << 6;
	static constexpr DWORD LITE_NoZigzagSideStep = 1u << 8;
	static constexpr DWORD LITE_SuggestsMovePreparation = 1u << 9;
	static constexpr DWORD LITE_SuggestsPreparationOnSpecialEdge = 1u << 11;
	static constexpr DWORD LITE_BlockedByTank = 1u << 12;
	// The record's own: its paths need building again (the actor's
	// bPathsChanged).
	static constexpr DWORD LITE_PathsChanged = 1u << 15;
	// The record's own: the AI's destination searches never choose it
	// (the actor's bNoDestination; as every bit from 15 up, no copy
	// writes it).
	static constexpr DWORD LITE_NoDestination = 1u << 16;
	// The record bits the flag mapping fills (bits 15 up are the record's
	// own and no copy writes them).
	static constexpr DWORD LITE_MappedBits = 0x7fff;
	// The actor's NavFlags bits that have a place in the record.
	static constexpr DWORD ACTOR_MappedBits = 0x14aeff;
	// SearchWeight after the per-search reset.
	static constexpr INT UnsearchedWeight = 10000000;

	// The flag mapping, the same in both directions: the record's bits
	// for an actor's NavFlags, and the actor's for a record's flags.
	static DWORD LiteFlagsFromActor(DWORD NavFlags);
	static DWORD ActorFlagsFromLite(DWORD LiteFlags);

	// Unlinks the record from the navigation list and the last route and
	// drops its route edges.
	virtual void ClearPaths();
	// Whether the name is the record's object name.
	virtual UBOOL IsIdentifiedBy(FName Name);
	// A record makes no jump-destination check.
	virtual void CheckReturnPath(UActorLite* From) { (void)From; }
	// The reset the route search runs on every node before a search.
	virtual void ClearForRouteSearch(INT Team);
	// A record is never an inventory spot.
	virtual AActor* GetInventorySpot() { return nullptr; }

	// Whether the cover byte of Band blocks the direction toward Location,
	// and whether it blocks the neighbouring sector on that side too. A
	// band outside 0..2 gives no cover.
	UBOOL ProvidesCoverFrom(const FVector& FromLocation, INT Band) const;
	UBOOL ProvidesDoubleCoverFrom(const FVector& FromLocation, INT Band) const;
	// Fills the record from a navigation actor.
	void CopyFromActor(const ANavigationPoint* Point);
	// As the navigation actor's: the first edge to End, the reachability
	// walk, and the nearest unclaimed neighbour.
	class UReachSpec* GetReachSpecTo(UActorLite* End) const;
	UBOOL CanReachWithin(UActorLite* Target, FLOAT Budget);
	UActorLite* FindNearestUnclaimedNeighbor() const;

	DECLARE_NATIVE(execFindNearestUnclaimedNeighbor)

	DECLARE_NATIVE(execProvidesCoverFrom)
	DECLARE_NATIVE(execProvidesDoubleCoverFrom)
	DECLARE_NATIVE(execSetLocation)
};

class UPathNodeLite : public UNavigationPointLite
{
	DECLARE_CLASS(UPathNodeLite, UNavigationPointLite, UObject)
public:
	static const FNativeMemberList MemberList;
	UPathNodeLite()
	{}
};

// The navigation actor's natives by name.
FNativeRow* FindNavigationPointNative(const TCHAR* Name);
// The light record's natives by name.
FNativeRow* FindNavigationPointLiteNative(const TCHAR* Name);
