/*
 * Implements the static-mesh actors: their class registration, the swap or removal of a destroyed
 * actor's mesh, and the group that stands for many of them. A group cleans its member list and
 * gathers its bounds at load, then answers with one cached matrix. Destruction can start from
 * script, through the native row at the end, or from a direct call to BeDestroyed; both run the
 * same code.
 */
#include "engine/actor/StaticMeshActors.h"
#include "core/script/Script.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/actor/RenderInfo.h"
#include "engine/mesh/StaticMesh.h"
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
// Neither class has rows, since the asserts above hold both to their parent's size; a native
// member added to either would stop the build there.
const FNativeMemberList ACollisionMeshActor::MemberList = {"CollisionMeshActor", (INT)sizeof(ACollisionMeshActor), nullptr, 0};
const FNativeMemberList AStaticMeshActorSorted::MemberList = {"StaticMeshActorSorted", (INT)sizeof(AStaticMeshActorSorted), nullptr, 0};

AStaticMeshGroup::~AStaticMeshGroup()
{
	Members.Empty();
	OpaqueMaterialIndex.Empty();
	SortedMaterialIndex.Empty();
}

void AStaticMeshGroup::PostLoad()
{
	AActor::PostLoad();
	GroupBox = FBox();
	if (!Members.Num)
		ActorFlags3 &= ~bListedLast;
	// Runs from the end because bad entries are removed on the way: a removal at i can move only
	// entries already visited, so none is skipped.
	for (INT i = Members.Num - 1; i >= 0; i--)
	{
		AActor* Member = Cast<AActor>((UObject*)Members[i]);
		if (Member && Member->StaticMesh)
		{
			// GroupBox starts as an empty box, so the first valid member box replaces it and later
			// ones grow it.
			AddBox(GroupBox, TransformBoxBy(Member->StaticMesh->GetRenderBoundingBox(Member), Member->GetLocalToWorldMatrix()));
			Member->ActorFlags3 &= ~bListedLast;
		}
		else
			Members.Remove(i);
	}
	MarkRenderDataDirty();
}

FMatrix AStaticMeshGroup::GetLocalToWorldMatrix() const
{
	// The first call fixes the answer for good, so a request made before the group has its final
	// place would keep the early matrix. The cache is filled from a const method, hence the cast.
	if (!bMatrixCached)
	{
		auto* Self = const_cast<AStaticMeshGroup*>(this);
		Self->CachedMatrix = AActor::GetLocalToWorldMatrix();
		Self->bMatrixCached = 1;
	}
	return CachedMatrix;
}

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
		// Tested apart from WreckMesh, so the smoke state is entered even when there is no wreck
		// to show.
		if (DestroyEvents & DESTROY_Smoke)
			GotoState(FName::FindOrAddWithFlags("DestroyedWithSmoke", 0x4000000));
	}
	else
	{
		ActorFlags4 &= ~bBlockPlayers;
		SetStaticMesh(nullptr);
	}
	// Comes last because the cover points measure again and have to meet the new mesh and blocking
	// flag, not the old ones.
	PawnLink->CoverSourceDestroyed((DWORD)CoverId);
}

DWORD AStaticMeshActorDestroy::execBeDestroyedNative(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// The script call passes no arguments; its end marker is consumed before the actor changes
	// state.
	Stack.SkipEndOfParms();
	((AStaticMeshActorDestroy*)Context)->BeDestroyed();
	return NR_NoValue;
}

namespace
{
	// New natives go above the row of nulls, which closes the table.
	FNativeRow StaticMeshActorNatives[] = {
		{"intAStaticMeshActorDestroyexecBeDestroyedNative", &AStaticMeshActorDestroy::execBeDestroyedNative, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindStaticMeshActorNative(const TCHAR* Name)
{
	return FindNativeRow(StaticMeshActorNatives, Name);
}
