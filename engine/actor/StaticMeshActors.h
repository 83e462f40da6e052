#pragma once
#include "engine/actor/Actor.h"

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

class AStaticMeshActorDestroy : public AStaticMeshActor
{
	DECLARE_CLASS(AStaticMeshActorDestroy, AStaticMeshActor, UObject)
public:
	static const FNativeMemberList MemberList;
	AStaticMeshActorDestroy()
	{}
};
