#include "engine/actor/StaticMeshActors.h"
#include "engine/actor/ConstructAdditions.h"

IMPLEMENT_CLASS_ADDING(AStaticMeshActor, "Engine", "StaticMeshActor", 0)
IMPLEMENT_CLASS_ADDING(AStaticMeshActorDestroy, "Engine", "StaticMeshActorDestroy", CF_NativeReplication)

#define NATIVE_MEMBER_CLASS AStaticMeshActor
#define NATIVE_MEMBER_NAME "StaticMeshActor"
#define NATIVE_MEMBER_FILE "engine/actor/StaticMeshActorMembers.inc"
#include "core/object/NativeMemberRows.inc"

static_assert(sizeof(AStaticMeshActorDestroy) == sizeof(AStaticMeshActor), "the destroyable static mesh adds no members");
const FNativeMemberList AStaticMeshActorDestroy::MemberList = {"StaticMeshActorDestroy", (INT)sizeof(AStaticMeshActorDestroy), nullptr, 0};

void AStaticMeshActor::AddConstructed(UObject* Object)
{
	((AStaticMeshActor*)Object)->StaticMeshActorWord = 0;
}
