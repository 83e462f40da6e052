#pragma once
#include "engine/actor/InfoActors.h"

class ATeamInfo;
class APlayerReplicationInfo;

// A command one player of a network game shares with the other: its kind
// (1 to 7; 0 none), its state (the receiver writes 3 when done), the place
// and the actor it names ("SharedCommand" in script).
struct FSharedCommand
{
	BYTE Kind;
	BYTE State;
	FVector Location;
	AActor* Target;
};

// The replicated information actors: the game's, each player's, each
// team's and each unit's state as every machine of a network game sees
// it.
class AReplicationInfo : public AInfo
{
	DECLARE_CLASS(AReplicationInfo, AInfo, UObject)
public:
	static const FNativeMemberList MemberList;
	AReplicationInfo()
	{}
	// With bSkipActorPropertyReplication nothing at all, even in the first
	// update; otherwise the actor's list.
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
};

class AGameReplicationInfo : public AReplicationInfo
{
	DECLARE_CLASS(AGameReplicationInfo, AReplicationInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/GameReplicationInfoMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Online (ActorReplication.cpp): the values its script part declares,
	// in the order of the class's native list.
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
	AGameReplicationInfo()
	{}
};

class APlayerReplicationInfo : public AReplicationInfo
{
	DECLARE_CLASS(APlayerReplicationInfo, AReplicationInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/PlayerReplicationInfoMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Online (ActorReplication.cpp): the values its script part declares,
	// in the order of the class's native list.
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
	// Online (InfoNetUpdates.cpp), on a client: the local player's own
	// ping loses half the server connection's lag (never below 0), and a
	// name that changed other than in case goes to LastSeenName (the one
	// before to OldName) with "ClientNameChange".
	void ApplyNetUpdate() override;
	APlayerReplicationInfo()
	{}
};

class ATeamInfo : public AReplicationInfo
{
	DECLARE_CLASS(ATeamInfo, AReplicationInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/TeamInfoMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Online (ActorReplication.cpp): the values its script part declares,
	// in the order of the class's native list.
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
	ATeamInfo()
	{}
};

class AUnitReplicationInfo : public AReplicationInfo
{
	DECLARE_CLASS(AUnitReplicationInfo, AReplicationInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/UnitReplicationInfoMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AUnitReplicationInfo()
	{}
};
