#pragma once
#include "engine/actor/Actor.h"

struct FNativeRow;

// Actors drawn as one static mesh, and the kind a game can destroy.
class AStaticMeshActor : public AActor
{
	DECLARE_CLASS(AStaticMeshActor, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/StaticMeshActorMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AStaticMeshActor()
	{}
	// Clears StaticMeshActorWord on a new instance.
	static void AddConstructed(UObject* Object);
	// Movement checks pass through what does not block players, sight
	// checks through what does not block sight; the flagged static-mesh
	// checks take only the actors flagged for them. Then as any actor.
	UBOOL AcceptsTraceFrom(AActor* Source, DWORD TraceFlags) override;
};

// A static-mesh actor that only collides (placed by the game's maps).
class ACollisionMeshActor : public AStaticMeshActor
{
	DECLARE_CLASS(ACollisionMeshActor, AStaticMeshActor, UObject)
public:
	static const FNativeMemberList MemberList;
	ACollisionMeshActor()
	{}
};

// A static-mesh actor whose own fields only the game's scripts read.
class AStaticMeshActorSorted : public AStaticMeshActor
{
	DECLARE_CLASS(AStaticMeshActorSorted, AStaticMeshActor, UObject)
public:
	static const FNativeMemberList MemberList;
	AStaticMeshActorSorted()
	{}
};

class AStaticMeshActorDestroy : public AStaticMeshActor
{
	DECLARE_CLASS(AStaticMeshActorDestroy, AStaticMeshActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/StaticMeshActorDestroyMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Online (InventoryReplication.cpp): its native replication list.
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
	// The destroy modes.
	static constexpr BYTE DESTROY_ToWreck = 2;
	// Bit of DestroyEvents: smoke after the swap.
	static constexpr INT DESTROY_Smoke = 1;

	AStaticMeshActorDestroy()
	{}
	// Swaps the mesh for the wreck (mode 2; a missing wreck also stops the
	// actor blocking players) or removes it (any other mode, which stops it
	// blocking players), enters "DestroyedWithSmoke" for a wreck with bit 0
	// of DestroyEvents, and has the cover points listing CoverId measure
	// again.
	void BeDestroyed();
	DECLARE_NATIVE(execBeDestroyedNative)
};

// An actor standing for many static-mesh actors, which the display-list
// cache records into lists of its own.
class AStaticMeshGroup : public AActor
{
	DECLARE_CLASS(AStaticMeshGroup, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/StaticMeshGroupMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AStaticMeshGroup()
	{}
	~AStaticMeshGroup() override;

	// The box of the members' meshes, each carried by its member's matrix;
	// entries that are not actors drawing a static mesh leave the list.
	void PostLoad() override;
	// The matrix of the first request, whatever the group did since.
	FMatrix GetLocalToWorldMatrix() const override;
};

FNativeRow* FindStaticMeshActorNative(const TCHAR* Name);
