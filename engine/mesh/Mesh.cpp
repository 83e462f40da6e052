/*
 * Hands each actor its own state object for a shared mesh and supplies the neutral answers that
 * state gives until a subclass overrides them. GetInstance is the entry point: it reuses the
 * instance in the owner's slot, or in the mesh's default slot, when it still fits, and otherwise
 * retires it and builds a new one of the class the mesh names. The new instance is then tied to
 * its mesh and owner. Collision checks and bounds run the other way, from the instance back to the
 * mesh it reports, while the animation queries answer with zero, null or an empty name.
 */
#include "engine/mesh/Mesh.h"
#include "engine/actor/Actor.h"

IMPLEMENT_CLASS(UMesh, "Engine", "Mesh", 0)
IMPLEMENT_CLASS(UMeshInstance, "Engine", "MeshInstance", 0)

// The script parts of Mesh and MeshInstance show no members: they keep the
// native sizes.
const FNativeMemberList UMesh::MemberList = {"Mesh", (INT)sizeof(UMesh), nullptr, 0};
const FNativeMemberList UMeshInstance::MemberList = {"MeshInstance", (INT)sizeof(UMeshInstance), nullptr, 0};

namespace
{
	// Instances are transient and built like native objects.
	constexpr DWORD InstanceObjectFlags = 0x84004;
}

UMesh::UMesh() : DefaultInstance(nullptr),
				 MeshFlags(0)
{
	BoundingBox = FBox();
	BoundingSphere = FSphere();
}

// The default instance is made at run time, so a persistent archive neither writes nor expects a
// reference for it. Changing this condition would change the stored layout of each mesh class that
// calls up to here.
void UMesh::Serialize(FArchive& Ar)
{
	UPrimitive::Serialize(Ar);
	if (!Ar.IsPersistent)
	{
		// The reference passes through a local because the archive may replace it; the cast then
		// leaves null if what comes back is not a mesh instance.
		UObject* Instance = DefaultInstance;
		Ar.SerializeObjectRef(Instance);
		DefaultInstance = Cast<UMeshInstance>(Instance);
	}
}

UMeshInstance* UMesh::GetInstance(AActor* Owner)
{
	// An owner pending delete is treated like no owner, so no new instance is hung on an actor
	// that is going away.
	const bool Shared = !Owner || Owner->IsPendingDelete();
	UObject* Held = Shared ? (UObject*)DefaultInstance : reinterpret_cast<UObject*>(Owner->MeshInstance);
	// The default instance is returned as it stands, without the mesh and owner comparison below.
	// Past this point a shared request means the default slot is empty.
	if (Shared && Held)
		return DefaultInstance;
	if (UMeshInstance* Instance = Cast<UMeshInstance>(Held))
	{
		// An extended instance is kept on a matching mesh alone; the other kinds must also report
		// this owner.
		if (Instance->IsExtendedSkeletalMeshInstance())
		{
			if (Instance->GetMesh() == this)
				return Instance;
		}
		else if (Instance->GetActor() == Owner && Instance->GetMesh() == this)
			return Instance;
		// A misfit: gone now, or at the end of the update it is inside.
		if (Instance->GetStatus() & UMeshInstance::STATUS_Updating)
			Instance->SetStatus(UMeshInstance::STATUS_DeleteAfterUpdate);
		else
			UObject::DeleteObject(Instance);
	}
	// Anything else in the slot belongs to its package: only replaced.
	UClass* InstanceClass = GetInstanceClass();
	// A mesh class that names no instance class gets the plain base instance.
	if (!InstanceClass)
		InstanceClass = UMeshInstance::GetClassObject();
	// The instance is created unnamed beside the mesh, in the mesh's outer, with the class default
	// object as its template.
	UMeshInstance* Made = (UMeshInstance*)UObject::ConstructObject(InstanceClass, GetOuter(), FName(), InstanceObjectFlags,
		InstanceClass->GetDefaultObject(), GlobalError);
	if (!Made)
		return nullptr;
	// The slot is filled before the two setters run, so code reached from them already finds the
	// new instance there.
	if (Shared)
		DefaultInstance = Made;
	else
		Owner->MeshInstance = Made;
	// The mesh is set before the owner because SetActor can do real work: an extended instance
	// takes over the owner's saved snapshot in that call.
	Made->SetMesh(this);
	Made->SetActor(Owner);
	return Made;
}

UMeshInstance::UMeshInstance() : InstanceFlags(0)
{
	BoundingBox = FBox();
	BoundingSphere = FSphere();
}

// With no mesh the answer is 1 and Result is not written. GetMesh is virtual, so a subclass only
// has to report its mesh to get working checks.
UBOOL UMeshInstance::PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags)
{
	UMesh* Mesh = GetMesh();
	return Mesh ? Mesh->PointCheck(Result, Owner, Location, Extent, ExtraNodeFlags) : 1;
}

UBOOL UMeshInstance::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent,
	DWORD ExtraNodeFlags, DWORD TraceFlags)
{
	UMesh* Mesh = GetMesh();
	return Mesh ? Mesh->LineCheck(Result, Owner, End, Start, Extent, ExtraNodeFlags, TraceFlags) : 1;
}

// An instance without a mesh yields a default-constructed box.
FBox UMeshInstance::GetRenderBoundingBox(const AActor* Owner)
{
	UMesh* Mesh = GetMesh();
	return Mesh ? Mesh->GetRenderBoundingBox(Owner) : FBox();
}

FSphere UMeshInstance::GetRenderBoundingSphere(const AActor* Owner)
{
	UMesh* Mesh = GetMesh();
	return Mesh ? Mesh->GetRenderBoundingSphere(Owner) : FSphere();
}

UBOOL UMeshInstance::UpdateAnimation(FLOAT DeltaSeconds)
{
	(void)DeltaSeconds;
	return 0;
}

UBOOL UMeshInstance::PlayAnim(INT Channel, FName Sequence, INT Loop, INT RootMotionMode, FLOAT Rate, FLOAT TweenTime)
{
	(void)Channel;
	(void)Sequence;
	(void)Loop;
	(void)RootMotionMode;
	(void)Rate;
	(void)TweenTime;
	return 0;
}

FAnimSequenceRecord* UMeshInstance::GetSequenceByIndex(INT Index)
{
	(void)Index;
	return nullptr;
}

// Null means the sequence is unknown. FMeshClassesLink::GetAnimLength relies on this and then
// skips the frame count and rate queries.
FAnimSequenceRecord* UMeshInstance::HasAnim(FName Sequence)
{
	(void)Sequence;
	return nullptr;
}

FName UMeshInstance::GetSequenceName(FAnimSequenceRecord* Sequence)
{
	(void)Sequence;
	return FName();
}

FName UMeshInstance::GetSequenceGroup(FAnimSequenceRecord* Sequence)
{
	(void)Sequence;
	return FName();
}

UBOOL UMeshInstance::IsSequenceInGroup(FAnimSequenceRecord* Sequence, FName Group)
{
	(void)Sequence;
	(void)Group;
	return 0;
}

FLOAT UMeshInstance::GetSequenceFrameCount(FAnimSequenceRecord* Sequence)
{
	(void)Sequence;
	return 0.f;
}

// The neutral rate is 15 rather than 0, so it can be divided by: a subclass that overrides only
// the lookup and the frame count would report 30 frames as 2 seconds.
FLOAT UMeshInstance::GetSequenceRate(FAnimSequenceRecord* Sequence)
{
	(void)Sequence;
	return 15.f;
}

INT UMeshInstance::GetNotifyCount(FAnimSequenceRecord* Sequence)
{
	(void)Sequence;
	return 0;
}

FLOAT UMeshInstance::GetNotifyTime(FAnimSequenceRecord* Sequence, INT Notify)
{
	(void)Sequence;
	(void)Notify;
	return 0.f;
}

const TCHAR* UMeshInstance::GetNotifyText(FAnimSequenceRecord* Sequence, INT Notify)
{
	(void)Sequence;
	(void)Notify;
	return "";
}

UAnimNotify* UMeshInstance::GetNotifyObject(FAnimSequenceRecord* Sequence, INT Notify)
{
	(void)Sequence;
	(void)Notify;
	return nullptr;
}

UBOOL UMeshInstance::IsAnimating(INT Channel)
{
	(void)Channel;
	return 0;
}

UBOOL UMeshInstance::FreezeAnimAt(INT Channel, FLOAT Time)
{
	(void)Channel;
	(void)Time;
	return 0;
}

UBOOL UMeshInstance::IsTweening(INT Channel)
{
	(void)Channel;
	return 0;
}

UBOOL UMeshInstance::IsAnimLooping(INT Channel)
{
	(void)Channel;
	return 0;
}

UBOOL UMeshInstance::IsAnimPastEnd(INT Channel)
{
	(void)Channel;
	return 0;
}

UBOOL UMeshInstance::StopLooping(INT Channel)
{
	(void)Channel;
	return 0;
}

FName UMeshInstance::GetChannelSequence(INT Channel)
{
	(void)Channel;
	return FName();
}

FLOAT UMeshInstance::GetChannelRate(INT Channel)
{
	(void)Channel;
	return 0.f;
}

FLOAT UMeshInstance::GetChannelFrame(INT Channel)
{
	(void)Channel;
	return 0.f;
}

// The empty name ends a walk over the sequences; GetFirstSequence in the base returns the same, so
// such a walk has nothing to visit.
FName UMeshInstance::GetNextSequence(FName Sequence)
{
	(void)Sequence;
	return FName();
}

void UMeshInstance::SetAnimFrame(INT Channel, FLOAT Frame, INT InFrames)
{
	(void)Channel;
	(void)Frame;
	(void)InFrames;
}

UBOOL UMeshInstance::SetAnimSequenceAt(FName Sequence, INT Channel, FLOAT Frame, FLOAT Window)
{
	(void)Sequence;
	(void)Channel;
	(void)Frame;
	(void)Window;
	return 0;
}

// Unlike the render bounds, this asks the mesh for its collision bounds.
FBox UMeshInstance::GetMeshCollisionBox(const AActor* Owner)
{
	UMesh* Mesh = GetMesh();
	return Mesh ? Mesh->GetCollisionBoundingBox(Owner) : FBox();
}

UMaterial* UMeshInstance::GetMaterial(INT Slot, AActor* Actor)
{
	(void)Slot;
	(void)Actor;
	return nullptr;
}

// Neither Verts nor LodRequest is written here, so a caller must not read them back unless it set
// them beforehand.
INT UMeshInstance::UpdatePose(AActor* Owner, FSceneNode* SceneNode, void* Verts, INT VertsSize, INT* LodRequest, INT Task,
	const FMatrix* MeshToWorld)
{
	(void)Owner;
	(void)SceneNode;
	(void)Verts;
	(void)VertsSize;
	(void)LodRequest;
	(void)Task;
	(void)MeshToWorld;
	return 0;
}

void UMeshInstance::Render(FActorRenderInfo* RenderInfo, FSceneNode* SceneNode, FLightSetNode* Lights, FRenderInterface* RI)
{
	(void)RenderInfo;
	(void)SceneNode;
	(void)Lights;
	(void)RI;
}
