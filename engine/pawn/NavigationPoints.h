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
	// The route graph's edge from this point to End; none until the
	// route graph is built.
	virtual class UReachSpec* GetReachSpecTo(AActor* End)
	{
		(void)End;
		return nullptr;
	}
	// The reset the route search runs on every point before a search:
	// unreached, unlinked, the next search's end marks become this one's,
	// and the point's cost for this search (with Team's cost for team 1
	// or 2; any other non-zero team keeps the last cost).
	virtual void ClearForRouteSearch(INT Team);
};

class APathNode : public ANavigationPoint
{
	DECLARE_CLASS(APathNode, ANavigationPoint, UObject)
public:
	static const FNativeMemberList MemberList;
	APathNode()
	{}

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
	static const FNativeMemberList MemberList;
	AAIMarker()
	{}
};

class AInventorySpot : public ASmallNavigationPoint
{
	DECLARE_CLASS(AInventorySpot, ASmallNavigationPoint, UObject)
public:
	static const FNativeMemberList MemberList;
	AInventorySpot()
	{}
};

class APlayerStart : public ASmallNavigationPoint
{
	DECLARE_CLASS(APlayerStart, ASmallNavigationPoint, UObject)
public:
	static const FNativeMemberList MemberList;
	APlayerStart()
	{}
};

class ATeleporter : public ASmallNavigationPoint
{
	DECLARE_CLASS(ATeleporter, ASmallNavigationPoint, UObject)
public:
	static const FNativeMemberList MemberList;
	ATeleporter()
	{}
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
	// The first of the record's Paths whose far end is End, or none.
	class UReachSpec* GetReachSpecTo(UActorLite* End);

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

// The light record's natives by name.
FNativeRow* FindNavigationPointLiteNative(const TCHAR* Name);
