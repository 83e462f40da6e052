/*
 * Connects an actor to the mesh code behind MeshLink: bone attachment, extended attachments listed
 * on the mesh instance, and animation queries and playback. Methods test for a mesh of the right
 * kind first and fall back to a neutral result, such as null, false or the unit frame. Attaching
 * by name or by group resolves names against the mesh's own lists and ends in ExtendedAttachment,
 * which detaches, poses the attachment and then appends the entry that ExtendedDetachment later
 * looks for.
 */
#include "core/containers/CString.h"
#include "core/math/MathGlobals.h"
#include "core/object/ObjectLoading.h"
#include "engine/actor/Actor.h"
#include "engine/mesh/MeshLink.h"

#include <cmath>

namespace
{
	// Whether every component lies below the given magnitude.
	bool IsNearlyZero(const FVector& V, FLOAT Limit)
	{
		return fabsf(V.X) < Limit && fabsf(V.Y) < Limit && fabsf(V.Z) < Limit;
	}

	// The last position in Mesh's material list whose material has that
	// name, or -1.
	INT LastMaterialNamed(UObject* Mesh, FName Name)
	{
		// Counts down so that the first hit is the highest index: with the name at 1 and 4, the
		// result is 4. Null materials are stepped over, and an empty list starts at -1 and falls
		// through.
		for (INT i = MeshLink->GetMaterialCount(Mesh) - 1; i >= 0; i--)
			if (UObject* M = MeshLink->GetMaterial(Mesh, i))
				if (M->GetFName() == Name)
					return i;
		return -1;
	}

	// The LOD mesh of that name in any loaded package, else loaded with
	// Mesh's package as its outer while loading is still open; null when
	// there is none or the object is of another kind.
	UObject* FindAttachmentMesh(UObject* Mesh, FName MeshName)
	{
		UClass* LodMesh = MeshLink->GetLodMeshClass();
		if (!LodMesh)
			return nullptr;
		UObject* Found = UObject::FindObjectByFName(LodMesh, ANY_PACKAGE, MeshName);
		if (!Found && !LoadersSealed)
			Found = UObject::LoadObjectByFName(LodMesh, Mesh->GetOutermost(), MeshName);
		return Found && Found->IsA(LodMesh) ? Found : nullptr;
	}

	const FVector FloorUp(0.f, 0.f, 1.f);
	// The draw type of an animated mesh.
	constexpr BYTE DT_Mesh = 2;
}

UObject* AActor::GetMeshInstance()
{
	return Mesh ? MeshLink->GetInstance(GetMeshObject(), this) : nullptr;
}

void AActor::AdvanceAnimation(FLOAT DeltaSeconds)
{
	if (UObject* Instance = GetMeshInstance())
		MeshLink->UpdateAnimation(Instance, DeltaSeconds);
}

bool AActor::HasSkeletalMesh() const
{
	return Mesh && MeshLink->IsSkeletalMesh(GetMeshObject());
}

bool AActor::HasExtendedSkeletalMesh() const
{
	return Mesh && GetMeshObject()->IsExtendedSkeletalMesh();
}

bool AActor::AttachToBone(AActor* Attachment, FName BoneName)
{
	// A negative index means the bone is unknown. Both tests come before the first write, so a
	// refused call leaves the attachment as it was.
	if (!HasSkeletalMesh() || MeshLink->FindBoneIndex(GetMeshInstance(), BoneName) < 0)
		return false;
	if (!Attachment || !UObject::IsValidObject(Attachment))
		return false;
	// The bone name is written first, so SetBase already runs with it in place.
	Attachment->AttachmentBone = BoneName;
	Attachment->SetBase(this, FloorUp, 1);
	return true;
}

bool AActor::DetachFromBone(AActor* Attachment)
{
	if (!HasSkeletalMesh() || !Attachment)
		return false;
	Attachment->SetBase(nullptr, FloorUp, 1);
	// Cleared after SetBase, the reverse of attaching, so the old bone name still stands while the
	// base is released. UpdateRelativeRotation reads an empty name as not attached to a bone.
	Attachment->AttachmentBone = FName();
	return true;
}

void AActor::SetSkeletalBranchExclusion(FName BoneName)
{
	if (HasSkeletalMesh())
		AddExcludedBranch(MeshLink->FindBoneIndex(GetMeshInstance(), BoneName));
}

void AActor::UnsetSkeletalBranchExclusion(FName BoneName)
{
	if (HasSkeletalMesh())
		RemoveExcludedBranch(MeshLink->FindBoneIndex(GetMeshInstance(), BoneName));
}

bool AActor::ExtendedAttachment(AActor* Attachment, const FExtendedAttachPoint& Descriptor, const FExtendedAttachMesh& MeshRecord)
{
	if (!Attachment)
		return false;
	// The former base drops its own entry first; otherwise two actors could list the same
	// attachment.
	if (Attachment->Base && Attachment->Base != this)
		Attachment->Base->ExtendedDetachment(Attachment);
	// Every extended attachment of it here goes first; the list holds at
	// most as many entries as it has.
	TArray<FExtendedAttachment>* Existing = HasExtendedSkeletalMesh() ? MeshLink->GetExtendedAttachments(GetMeshInstance()) : nullptr;
	// One call removes at most one entry, so it is repeated until it fails. With 2 entries Tries
	// starts at 3: two calls remove, the third returns false. Even without a list it runs once,
	// for the flags and base that ExtendedDetachment resets, so a later failure in this method
	// still leaves the old attachment undone.
	for (INT Tries = Existing ? Existing->Num + 1 : 1; Tries > 0 && ExtendedDetachment(Attachment); Tries--)
	{
	}
	if (!HasExtendedSkeletalMesh())
		return false;
	UObject* Instance = GetMeshInstance();
	// No match gives -1, which is stored in the entry as it is and does not stop the attachment.
	const INT OwnerMaterial = LastMaterialNamed(GetMeshObject(), Descriptor.HostSkinName);
	UObject* AttachmentMesh = FindAttachmentMesh(GetMeshObject(), MeshRecord.MeshName);
	if (!AttachmentMesh)
		return false;
	const INT AttachmentMaterial = LastMaterialNamed(AttachmentMesh, MeshRecord.SkinName);

	Attachment->Location = Attachment->RelativeLocation = Descriptor.Offset;
	Attachment->Rotation = Attachment->RelativeRotation = Descriptor.Rotation;
	// A scale counts as unset only if all three components are nearly zero: (0, 0, 0) becomes (1,
	// 1, 1), while (0, 0, 2) is kept.
	Attachment->DrawScale3D = IsNearlyZero(Descriptor.Scale, 0.00001f) ? FVector(1.f, 1.f, 1.f) : Descriptor.Scale;
	Attachment->Mesh = reinterpret_cast<UMesh*>(AttachmentMesh);
	// These are the two flags that ExtendedDetachment clears. They are set only once the mesh has
	// been found, so a failed lookup does not leave the actor hidden.
	Attachment->ActorFlags2 |= bHidden;
	Attachment->ActorFlags5 |= bExtendedAttached;
	if (Descriptor.bAttachToBone && Descriptor.BoneName != FName())
	{
		Attachment->AttachmentBone = Descriptor.BoneName;
		MeshLink->SetAttachmentLocation(GetMeshObject(), this, Attachment);
	}
	else
		DetachFromBone(Attachment);

	TArray<FExtendedAttachment>* List = MeshLink->GetExtendedAttachments(Instance);
	if (!List)
		return false;
	FExtendedAttachment Entry;
	Entry.AttachedActor = Attachment;
	Entry.PointDef = Descriptor;
	Entry.MeshDef = MeshRecord;
	Entry.HostSkinSlot = OwnerMaterial;
	Entry.AttachedSkinSlot = AttachmentMaterial;
	List->AddItem(Entry);
	return true;
}

bool AActor::ExtendedAttachmentByName(AActor* Attachment, FName MeshName, FName DescriptorName)
{
	if (!HasExtendedSkeletalMesh() || !Attachment)
		return false;
	const TArray<FExtendedAttachPoint>* Descriptors = MeshLink->GetAttachPoints(GetMeshObject());
	const TArray<FExtendedAttachMesh>* Records = MeshLink->GetAttachMeshes(GetMeshObject());
	const FExtendedAttachPoint* Descriptor = nullptr;
	const FExtendedAttachMesh* Record = nullptr;
	// The search stops at the first match, so a later descriptor with the same name is not
	// reached. The record search below works the same way.
	for (INT i = 0; Descriptors && i < Descriptors->Num && !Descriptor; i++)
		if ((*Descriptors)[i].PointName == DescriptorName)
			Descriptor = &(*Descriptors)[i];
	for (INT i = 0; Records && i < Records->Num && !Record; i++)
		if ((*Records)[i].MeshKey == MeshName)
			Record = &(*Records)[i];
	if (!Descriptor || !Record)
		return false;
	// Copies: the attachment may change the lists it came from.
	const FExtendedAttachPoint D = *Descriptor;
	const FExtendedAttachMesh R = *Record;
	return ExtendedAttachment(Attachment, D, R);
}

// True means that the group and the descriptor list were found; the results of the single
// attachments are not passed on.
bool AActor::ExtendedAttachmentNamedGroup(AActor* Attachment, const FString& GroupName)
{
	if (!HasExtendedSkeletalMesh())
		return false;
	const TArray<FExtendedAttachGroup>* Groups = MeshLink->GetAttachGroups(GetMeshObject());
	const TArray<FExtendedAttachPoint>* Descriptors = MeshLink->GetAttachPoints(GetMeshObject());
	const FExtendedAttachGroup* Group = nullptr;
	for (INT i = 0; Groups && i < Groups->Num && !Group; i++)
		if (StrCompareNoCase(*(*Groups)[i].GroupName, *GroupName) == 0)
			Group = &(*Groups)[i];
	if (!Group || !Descriptors)
		return false;
	// Names first: each attachment may change the lists.
	TArray<FName> Meshes, Slots;
	// Pairs are made by position, not by name: entry j of the group gives the mesh key and attach
	// point j of the mesh gives the slot. With 3 entries and 2 attach points, 2 pairs are made.
	for (INT j = 0; j < Group->PointNames.Num && j < Descriptors->Num; j++)
	{
		Meshes.AddItem(FName(*Group->PointNames[j], FNAME_Add));
		Slots.AddItem((*Descriptors)[j].PointName);
	}
	for (INT j = 0; j < Meshes.Num; j++)
		ExtendedAttachmentByName(Attachment, Meshes[j], Slots[j]);
	return true;
}

// Flags, bone and base are reset before the list is searched, so that part happens even when false
// is returned. The result tells only whether an entry was removed, which is what ends the loop in
// ExtendedAttachment.
bool AActor::ExtendedDetachment(AActor* Attachment)
{
	if (!Attachment)
		return false;
	Attachment->ActorFlags2 &= ~bHidden;
	Attachment->ActorFlags5 &= ~bExtendedAttached;
	DetachFromBone(Attachment);
	if (!HasExtendedSkeletalMesh())
		return false;
	TArray<FExtendedAttachment>* List = MeshLink->GetExtendedAttachments(GetMeshInstance());
	for (INT i = 0; List && i < List->Num; i++)
		if ((*List)[i].AttachedActor == Attachment)
		{
			List->Remove(i, 1);
			return true;
		}
	return false;
}

UObject* AActor::GetExtendedAttachmentMesh(FName MeshName)
{
	if (!HasExtendedSkeletalMesh())
		return nullptr;
	const TArray<FExtendedAttachMesh>* Records = MeshLink->GetAttachMeshes(GetMeshObject());
	// MeshKey is what is matched, MeshName is what is then looked up. The first record with the
	// key decides, even if its mesh cannot be found and null comes back.
	for (INT i = 0; Records && i < Records->Num; i++)
		if ((*Records)[i].MeshKey == MeshName)
			return FindAttachmentMesh(GetMeshObject(), (*Records)[i].MeshName);
	return nullptr;
}

void AActor::UpdateRelativeRotation()
{
	// An actor on world geometry or on a bone keeps the relative rotation it has.
	if (!Base || (Base->ActorFlags2 & bWorldGeometry) || AttachmentBone != FName())
		return;
	// B is the rotation of the base's world-to-local frame, its inverse, so dividing by it takes
	// the base's turn out of the actor's. A base turned a quarter and an actor turned a half about
	// the same axis leave a quarter.
	const FRotator B = (GlobalMath.UnitCoords * Base->Rotation).ToRotator();
	RelativeRotation = ((GlobalMath.UnitCoords / Rotation) / B).ToRotator();
}

bool AActor::IsAnimating(INT Channel)
{
	if (DrawType != DT_Mesh || !Mesh)
		return false;
	return MeshLink->IsAnimating(GetMeshInstance(), Channel);
}

bool AActor::HasAnim(FName Sequence)
{
	return Mesh && MeshLink->HasAnim(GetMeshInstance(), Sequence);
}

void AActor::AnimBlendToAlpha(INT Channel, FLOAT Alpha, FLOAT Time)
{
	if (HasSkeletalMesh())
		MeshLink->AnimBlendToAlpha(GetMeshInstance(), Channel, Alpha, Time);
}

FCoords AActor::GetBoneCoords(FName BoneName)
{
	FCoords Out = GlobalMath.UnitCoords;
	// UnitCoords is returned afresh instead of Out, so nothing that a failed lookup may have
	// written reaches the caller.
	if (!HasSkeletalMesh() || !MeshLink->GetBoneCoords(GetMeshInstance(), BoneName, Out))
		return GlobalMath.UnitCoords;
	return Out;
}

void AActor::PlaySimAnim()
{
	if (IsOfflineBuild() || !Mesh)
		return;
	UObject* Instance = GetMeshInstance();
	MeshLink->PlayAnim(Instance, 0, SimAnim.Sequence, GetSimAnimRate(), GetSimAnimTweenTime(), SimAnim.bLoop != 0, 0);
	// Set after PlayAnim, so that the frame from SimAnim has the last word over where the started
	// sequence begins.
	MeshLink->SetAnimFrame(Instance, 0, GetSimAnimFrame());
}
