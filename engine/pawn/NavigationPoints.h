#pragma once
#include "engine/actor/Actor.h"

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
};

class APathNode : public ANavigationPoint
{
	DECLARE_CLASS(APathNode, ANavigationPoint, UObject)
public:
	static const FNativeMemberList MemberList;
	APathNode()
	{}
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
};

class UPathNodeLite : public UNavigationPointLite
{
	DECLARE_CLASS(UPathNodeLite, UNavigationPointLite, UObject)
public:
	static const FNativeMemberList MemberList;
	UPathNodeLite()
	{}
};
