#pragma once
#include "engine/mesh/MeshLink.h"

// The mesh link of the mesh bases and LOD meshes: the instance hand-out
// (UMesh::GetInstance) and the instance's animation step, the LOD-mesh
// class, a mesh's flag word (bit 1: skeletal) and a LOD mesh's material
// list. The static-mesh classes' link builds on it; the engine's class
// registration installs that one.
class FMeshClassesLink : public FMeshLink
{
public:
	bool IsSkeletalMesh(UObject* Mesh) override;
	UClass* GetLodMeshClass() override;
	UObject* GetInstance(UObject* Mesh, AActor* Owner) override;
	DWORD GetMeshFlags(UObject* Mesh) override;
	INT GetMaterialCount(UObject* Mesh) override;
	UObject* GetMaterial(UObject* Mesh, INT Index) override;
	void UpdateAnimation(UObject* Instance, FLOAT DeltaSeconds) override;

	// Skeletal instances' channels, blends, linked animations and
	// sequences (SkeletalMeshLink.cpp); anything else answers as the base.
	bool IsSkeletalInstance(UObject* Instance) override;
	bool IsAnimating(UObject* Instance, INT Channel) override;
	bool HasAnim(UObject* Instance, FName Sequence) override;
	void AnimBlendToAlpha(UObject* Instance, INT Channel, FLOAT Alpha, FLOAT Time) override;
	void SetAnimBlendParams(UObject* Instance, INT Channel, FName Bone, INT Option, FLOAT Alpha, FLOAT InTime, FLOAT OutTime) override;
	void PlayAnim(UObject* Instance, INT Channel, FName Sequence, FLOAT Rate, FLOAT TweenTime, bool bLoop, INT ChannelParam) override;
	void SetAnimFrame(UObject* Instance, INT Channel, FLOAT Frame) override;
	FName GetChannelSequence(UObject* Instance, INT Channel) override;
	FLOAT GetChannelFrame(UObject* Instance, INT Channel) override;
	bool IsAnimLooping(UObject* Instance, INT Channel) override;
	void AnimStopLooping(UObject* Instance, INT Channel) override;
	bool IsAnimPastLastFrame(UObject* Instance, INT Channel) override;
	bool IsAnimInGroup(UObject* Instance, FName Sequence, FName Group) override;
	FLOAT GetChannelBlendAlpha(UObject* Instance, INT Channel) override;
	void StepChannelBlendAlpha(UObject* Instance, INT Channel, FLOAT Target, FLOAT Step) override;
	void SetChannelBlendAlpha(UObject* Instance, INT Channel, FLOAT Alpha) override;
	FLOAT GetChannelAnimRate(UObject* Instance, INT Channel) override;
	void SetChannelRate(UObject* Instance, INT Channel, FLOAT Rate) override;
	void SetChannelSequence(UObject* Instance, INT Channel, FName Sequence) override;
	void CopyChannel(UObject* Instance, INT From, INT To) override;
	void ResetChannelFrame(UObject* Instance, INT Channel) override;
	INT GetLinkedAnimCount(UObject* Instance) override;
	UObject* GetDefaultAnim(UObject* Mesh) override;
	UObject* GetDefaultAnimMesh(UObject* Mesh) override;
	bool LinkSkelAnim(UObject* Instance, UObject* Anim, UObject* NewMesh) override;

	// Skeletal bones, roots and attachments (SkeletalBones.cpp).
	INT FindBoneIndex(UObject* Instance, FName Bone) override;
	bool GetBoneCoords(UObject* Instance, FName Bone, FCoords& Out) override;
	FRotator GetBoneRotation(UObject* Instance, INT Bone, INT Space) override;
	bool GetMeshToWorld(UObject* Instance, FMatrix& Out) override;
	void RefreshBones(UObject* Instance, bool bRootMotion) override;
	FVector GetRootBonePosition(UObject* Instance) override;
	INT GetRootBoneYaw(UObject* Instance) override;
	bool HasRootMotion(UObject* Instance) override;
	FVector GetRootLocationDelta(UObject* Instance) override;
	FRotator GetRootRotationDelta(UObject* Instance) override;
	void SetBoneDirection(UObject* Instance, FName Bone, FRotator Turn, FVector Trans, FLOAT Alpha, INT Space) override;
	void SetAttachmentLocation(UObject* Mesh, AActor* Owner, AActor* Attachment) override;
	void ForceBoneRefresh(UObject* Instance, INT Flags) override;
	bool GetSkeletonSegments(UObject* Instance, TArray<FVector>& Out) override;

	FLOAT GetAnimLength(UObject* Instance, FName Sequence) override;
	void StopAnimating(UObject* Instance, bool bClearAllButBase) override;
	void FreezeAnimAt(UObject* Instance, INT Channel, FLOAT Time) override;
	void SetAnimFrameIn(UObject* Instance, INT Channel, FLOAT Time, INT UnitFlag) override;
	void PauseAnim(UObject* Instance) override;
	void ResumeAnim(UObject* Instance) override;
	bool IsTweening(UObject* Instance, INT Channel) override;
	void GetActiveAnim(UObject* Instance, INT Channel, FName& Sequence, FLOAT& Frame, FLOAT& Rate) override;
	FName GetFirstAnimName(UObject* Instance) override;
	FName GetAnimNameAfter(UObject* Instance, FName Sequence) override;
	void EnableChannelNotify(UObject* Instance, INT Channel, bool bEnable) override;
	INT GetNotifyChannel(UObject* Instance) override;
	void SetBoneRotation(UObject* Instance, FName Bone, FRotator Turn, INT Space, FLOAT Alpha) override;
	void SetBoneLocation(UObject* Instance, FName Bone, FVector Trans, FLOAT Alpha) override;
	void SetBoneScale(UObject* Instance, INT Slot, FVector Scale, FName Bone) override;
	FCoords GetBoneCoordsAt(UObject* Instance, INT Bone) override;
	FCoords GetTagCoords(UObject* Instance, FName Tag) override;
	void LockRootMotion(UObject* Instance, INT Lock) override;
	FVector GetRootLocation(UObject* Instance) override;
	FRotator GetRootRotation(UObject* Instance) override;
	UObject* GetSkelAnimByName(UObject* Instance, const FString& Name) override;
	void SetInstanceMesh(UObject* Instance, UObject* NewMesh) override;

	// Extended skeletal meshes' lists and their instances' attachments;
	// null for anything else.
	const TArray<FExtendedAttachPoint>* GetAttachPoints(UObject* Mesh) override;
	const TArray<FExtendedAttachMesh>* GetAttachMeshes(UObject* Mesh) override;
	const TArray<FExtendedAttachGroup>* GetAttachGroups(UObject* Mesh) override;
	TArray<FExtendedAttachment>* GetExtendedAttachments(UObject* Instance) override;

	// Saved games: a UAnimInfo made in Outer from the owner's skeletal
	// instance (UAnimInfo::CopyFrom) in SavedAnimInfo, or for an extended
	// instance a UExtendedAnimInfo in SavedExtendedAnimInfo; its deletion
	// after the write; after a load, the owner's instance (made when
	// missing) takes it back through SetActor.
	void CaptureAnimRecord(AActor* Owner, UObject* Outer) override;
	void ReleaseAnimRecord(AActor* Owner) override;
	void RestoreAnimRecord(AActor* Owner) override;
};
