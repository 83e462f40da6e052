#include "engine/actor/StaticMeshActors.h"
#include "core/script/Script.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/pawn/PawnLink.h"

IMPLEMENT_CLASS_ADDING(AStaticMeshActor, "Engine", "StaticMeshActor", 0)
IMPLEMENT_CLASS_ADDING(ACollisionMeshActor, "Engine", "CollisionMeshActor", 0)
IMPLEMENT_CLASS_ADDING(AStaticMeshActorSorted, "Engine", "StaticMeshActorSorted", 0)
IMPLEMENT_CLASS_ADDING(AStaticMeshActorDestroy, "Engine", "StaticMeshActorDestroy", CF_NativeReplication)
IMPLEMENT_CLASS(AStaticMeshGroup, "Engine", "StaticMeshGroup", 0)

#define NATIVE_MEMBER_CLASS AStaticMeshActor
#define NATIVE_MEMBER_NAME "StaticMeshActor"
#define NATIVE_MEMBER_FILE "engine/actor/StaticMeshActorMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AStaticMeshActorDestroy
#define NATIVE_MEMBER_NAME "StaticMeshActorDestroy"
#define NATIVE_MEMBER_FILE "engine/actor/StaticMeshActorDestroyMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AStaticMeshGroup
#define NATIVE_MEMBER_NAME "StaticMeshGroup"
#define NATIVE_MEMBER_FILE "engine/actor/StaticMeshGroupMembers.inc"
#include "core/object/NativeMemberRows.inc"

static_assert(sizeof(ACollisionMeshActor) == sizeof(AStaticMeshActor), "the collision mesh actor adds no members");
static_assert(sizeof(AStaticMeshActorSorted) == sizeof(AStaticMeshActor), "the sorted static mesh actor adds no native members");
const FNativeMemberList ACollisionMeshActor::MemberList = {"CollisionMeshActor", (INT)sizeof(ACollisionMeshActor), nullptr, 0};
const FNativeMemberList AStaticMeshActorSorted::MemberList = {"StaticMeshActorSorted", (INT)sizeof(AStaticMeshActorSorted), nullptr, 0};

void AStaticMeshActor::AddConstructed(UObject* Object)
{
	((AStaticMeshActor*)Object)->StaticMeshActorWord = 0;
}

void AStaticMeshActorDestroy::BeDestroyed()
{
	if (DestroyMode == DESTROY_ToWreck)
	{
		if (!WreckMesh)
			ActorFlags4 &= ~bBlockPlayers;
		SetStaticMesh(WreckMesh);
		if (DestroyEvents & DESTROY_Smoke)
			GotoState(FName::FindOrAddWithFlags("DestroyedWithSmoke", 0x4000000));
	}
	else
	{
		ActorFlags4 &= ~bBlockPlayers;
		SetStaticMesh(nullptr);
	}
	PawnLink->CoverSourceDestroyed((DWORD)CoverId);
}

DWORD AStaticMeshActorDestroy::execBeDestroyedNative(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	Stack.SkipEndOfParms();
	((AStaticMeshActorDestroy*)Context)->BeDestroyed();
	return NR_NoValue;
}

namespace
{
	FNativeRow StaticMeshActorNatives[] = {
		{"intAStaticMeshActorDestroyexecBeDestroyedNative", &AStaticMeshActorDestroy::execBeDestroyedNative, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindStaticMeshActorNative(const TCHAR* Name)
{
	return FindNativeRow(StaticMeshActorNatives, Name);
}
