#pragma once
#include "core/containers/Array.h"
#include "core/containers/Name.h"
#include "core/containers/String.h"
#include "core/math/Coords.h"
#include "core/math/Rotator.h"
#include "core/math/Vector.h"

class UObject;
class UClass;
class UMesh;
class AActor;
struct FBox;
struct FColor;
struct FDisplayListBases;

// The vertices of a static mesh that an emitter spawns particles on:
// positions and normals (16-byte vectors) and colours, each with its count
// (arrays the mesh has given up count 0), and the mesh's box.
struct FStaticMeshVertexData
{
	const FVector* Positions = nullptr;
	INT PositionCount = 0;
	const FVector* Normals = nullptr;
	INT NormalCount = 0;
	const FColor* Colors = nullptr;
	INT ColorCount = 0;
	FVector BoxMin;
	FVector BoxMax;
	BYTE BoxIsValid = 0;
};

// An attachment point of an extended skeletal mesh: where and how an
// attached actor hangs on the host. A zero scale (every component below
// 0.00001) stands for (1, 1, 1). PointParam is stored and copied, read by
// nothing.
struct FExtendedAttachPoint
{
	FName PointName;
	// The host mesh's material whose index the attachment keeps.
	FName HostSkinName;
	INT PointParam = 0;
	DWORD bAttachToBone = 0;
	FName BoneName;
	FRotator Rotation;
	FVector Scale;
	FVector Offset;
};

// A mesh an extended skeletal mesh can hang on its points, by the name of
// a LOD mesh object, with the material it draws with. MeshParam is stored
// and copied, read by nothing.
struct FExtendedAttachMesh
{
	FName MeshKey;
	FName SkinName;
	INT MeshParam = 0;
	FName MeshName;
};

// A named set of entries walked in step with the attachment points: entry
// j names the mesh key hung on point j.
struct FExtendedAttachGroup
{
	FString GroupName;
	TArray<FString> PointNames;
};

// What an extended instance keeps of each actor attached to its owner
// through the extended natives.
struct FExtendedAttachment
{
	AActor* AttachedActor = nullptr;
	FExtendedAttachPoint PointDef;
	FExtendedAttachMesh MeshDef;
	// Positions in the host mesh's and the attached mesh's material lists
	// of the materials named by the point and the mesh; -1 when none.
	INT HostSkinSlot = -1;
	INT AttachedSkinSlot = -1;
};

// What the actor reaches of the meshes and their instances. The mesh
// classes install their own link with SetMeshLink when they register;
// without it no mesh is skeletal, no instance is made, and every query
// answers as for an actor without a mesh.
class FMeshLink
{
public:
	virtual ~FMeshLink() = default;

	// Whether Mesh is a skeletal mesh (USkeletalMesh).
	virtual bool IsSkeletalMesh(UObject* Mesh)
	{
		(void)Mesh;
		return false;
	}
	// The class of LOD meshes (ULodMesh), the kind of an attachment mesh.
	virtual UClass* GetLodMeshClass() { return nullptr; }
	// The mesh's instance for Owner (UMesh::GetInstance), made on first use
	// and kept in the owner's MeshInstance.
	virtual UObject* GetInstance(UObject* Mesh, AActor* Owner)
	{
		(void)Mesh;
		(void)Owner;
		return nullptr;
	}
	// The mesh's flag word (0x2: actors on its bones share its owner's
	// physics volume).
	virtual DWORD GetMeshFlags(UObject* Mesh)
	{
		(void)Mesh;
		return 0;
	}
	// A mesh's material list: its count and entry Index.
	virtual INT GetMaterialCount(UObject* Mesh)
	{
		(void)Mesh;
		return 0;
	}
	virtual UObject* GetMaterial(UObject* Mesh, INT Index)
	{
		(void)Mesh;
		(void)Index;
		return nullptr;
	}
	// An extended skeletal mesh's lists (empty for any other mesh).
	virtual const TArray<FExtendedAttachPoint>* GetAttachPoints(UObject* Mesh)
	{
		(void)Mesh;
		return nullptr;
	}
	virtual const TArray<FExtendedAttachMesh>* GetAttachMeshes(UObject* Mesh)
	{
		(void)Mesh;
		return nullptr;
	}
	virtual const TArray<FExtendedAttachGroup>* GetAttachGroups(UObject* Mesh)
	{
		(void)Mesh;
		return nullptr;
	}
	// Places Attachment on its AttachmentBone of Owner's skeletal mesh
	// (USkeletalMesh::SetAttachmentLocation).
	virtual void SetAttachmentLocation(UObject* Mesh, AActor* Owner, AActor* Attachment)
	{
		(void)Mesh;
		(void)Owner;
		(void)Attachment;
	}
	// The same for the scene drawing, answering whether the attachment
	// was placed (false when the mesh cannot place it).
	virtual bool PlaceAttachment(UObject* Mesh, AActor* Owner, AActor* Attachment)
	{
		SetAttachmentLocation(Mesh, Owner, Attachment);
		return true;
	}

	// Instance queries and operations.
	virtual INT FindBoneIndex(UObject* Instance, FName Bone)
	{
		(void)Instance;
		(void)Bone;
		return -1;
	}
	// The instance's list of extended attachments, or null.
	virtual TArray<FExtendedAttachment>* GetExtendedAttachments(UObject* Instance)
	{
		(void)Instance;
		return nullptr;
	}
	virtual bool IsAnimating(UObject* Instance, INT Channel)
	{
		(void)Instance;
		(void)Channel;
		return false;
	}
	virtual bool HasAnim(UObject* Instance, FName Sequence)
	{
		(void)Instance;
		(void)Sequence;
		return false;
	}
	virtual void AnimBlendToAlpha(UObject* Instance, INT Channel, FLOAT Alpha, FLOAT Time)
	{
		(void)Instance;
		(void)Channel;
		(void)Alpha;
		(void)Time;
	}
	// A channel's blend set-up on a skeletal instance
	// (USkeletalMeshInstance::SetAnimBlendParams): the channel blends over
	// the branch from Bone by Alpha, fading in and out over the two times;
	// Option is the global-pose flag.
	virtual void SetAnimBlendParams(UObject* Instance, INT Channel, FName Bone, INT Option, FLOAT Alpha, FLOAT InTime, FLOAT OutTime)
	{
		(void)Instance;
		(void)Channel;
		(void)Bone;
		(void)Option;
		(void)Alpha;
		(void)InTime;
		(void)OutTime;
	}
	// The instance's mesh-to-world matrix (the mesh's own placement of
	// its owner); false when the instance cannot tell, and the owner's
	// local-to-world matrix stands.
	virtual bool GetMeshToWorld(UObject* Instance, FMatrix& Out)
	{
		(void)Instance;
		(void)Out;
		return false;
	}
	// The bone's world frame; false when the bone is unknown.
	virtual bool GetBoneCoords(UObject* Instance, FName Bone, FCoords& Out)
	{
		(void)Instance;
		(void)Bone;
		(void)Out;
		return false;
	}
	// Plays Sequence on Channel (UMeshInstance::PlayAnim, ChannelParam
	// passed through), and sets the channel's frame.
	virtual void PlayAnim(UObject* Instance, INT Channel, FName Sequence, FLOAT Rate, FLOAT TweenTime, bool bLoop, INT ChannelParam)
	{
		(void)Instance;
		(void)Channel;
		(void)Sequence;
		(void)Rate;
		(void)TweenTime;
		(void)bLoop;
		(void)ChannelParam;
	}
	virtual void SetAnimFrame(UObject* Instance, INT Channel, FLOAT Frame)
	{
		(void)Instance;
		(void)Channel;
		(void)Frame;
	}
	// A channel's sequence name (None when it plays nothing) and frame.
	virtual FName GetChannelSequence(UObject* Instance, INT Channel)
	{
		(void)Instance;
		(void)Channel;
		return FName();
	}
	virtual FLOAT GetChannelFrame(UObject* Instance, INT Channel)
	{
		(void)Instance;
		(void)Channel;
		return 0.f;
	}
	// A channel that loops, its looping ended (the animation runs out),
	// and whether it has gone past its last frame.
	virtual bool IsAnimLooping(UObject* Instance, INT Channel)
	{
		(void)Instance;
		(void)Channel;
		return false;
	}
	virtual void AnimStopLooping(UObject* Instance, INT Channel)
	{
		(void)Instance;
		(void)Channel;
	}
	virtual bool IsAnimPastLastFrame(UObject* Instance, INT Channel)
	{
		(void)Instance;
		(void)Channel;
		return false;
	}
	// Poses the skeleton at the channels' current frames, with the root
	// bone's own motion kept (bRootMotion) or taken out (held where the
	// root-motion lock puts it, as drawn); then the root bone's position
	// in that pose (world axes, from the actor's origin) and its yaw.
	virtual void RefreshBones(UObject* Instance, bool bRootMotion)
	{
		(void)Instance;
		(void)bRootMotion;
	}
	virtual FVector GetRootBonePosition(UObject* Instance)
	{
		(void)Instance;
		return FVector(0.f, 0.f, 0.f);
	}
	virtual INT GetRootBoneYaw(UObject* Instance)
	{
		(void)Instance;
		return 0;
	}
	// Whether the animation Sequence, as the instance finds it, is in the
	// group Group.
	virtual bool IsAnimInGroup(UObject* Instance, FName Sequence, FName Group)
	{
		(void)Instance;
		(void)Sequence;
		(void)Group;
		return false;
	}
	// Skeletal instances (USkeletalMeshInstance): a bone turned (and moved)
	// by script, blended in by Alpha, in a space.
	virtual void SetBoneDirection(UObject* Instance, FName Bone, FRotator Turn, FVector Trans, FLOAT Alpha, INT Space)
	{
		(void)Instance;
		(void)Bone;
		(void)Turn;
		(void)Trans;
		(void)Alpha;
		(void)Space;
	}
	// Skeletal instance channels as the movement animation drives them: a
	// channel's blend alpha, stepped toward Target by at most Step or set
	// outright (clamped to 0..1); the frame rate of its sequence (30 when
	// it has none); its play rate; a new sequence kept at the channel's
	// frame; a copy of one channel onto another; and a rewind to frame 0.
	virtual FLOAT GetChannelBlendAlpha(UObject* Instance, INT Channel)
	{
		(void)Instance;
		(void)Channel;
		return 0.f;
	}
	virtual void StepChannelBlendAlpha(UObject* Instance, INT Channel, FLOAT Target, FLOAT Step)
	{
		(void)Instance;
		(void)Channel;
		(void)Target;
		(void)Step;
	}
	virtual void SetChannelBlendAlpha(UObject* Instance, INT Channel, FLOAT Alpha)
	{
		(void)Instance;
		(void)Channel;
		(void)Alpha;
	}
	virtual FLOAT GetChannelAnimRate(UObject* Instance, INT Channel)
	{
		(void)Instance;
		(void)Channel;
		return 30.f;
	}
	virtual void SetChannelRate(UObject* Instance, INT Channel, FLOAT Rate)
	{
		(void)Instance;
		(void)Channel;
		(void)Rate;
	}
	virtual void SetChannelSequence(UObject* Instance, INT Channel, FName Sequence)
	{
		(void)Instance;
		(void)Channel;
		(void)Sequence;
	}
	virtual void CopyChannel(UObject* Instance, INT From, INT To)
	{
		(void)Instance;
		(void)From;
		(void)To;
	}
	virtual void ResetChannelFrame(UObject* Instance, INT Channel)
	{
		(void)Instance;
		(void)Channel;
	}
	// Linked skeletal animations: how many the instance has, the mesh's
	// default animation and its animation mesh, and the link of one more
	// (answers whether it was linked).
	virtual INT GetLinkedAnimCount(UObject* Instance)
	{
		(void)Instance;
		return 0;
	}
	virtual UObject* GetDefaultAnim(UObject* Mesh)
	{
		(void)Mesh;
		return nullptr;
	}
	virtual UObject* GetDefaultAnimMesh(UObject* Mesh)
	{
		(void)Mesh;
		return nullptr;
	}
	virtual bool LinkSkelAnim(UObject* Instance, UObject* Anim, UObject* NewMesh)
	{
		(void)Instance;
		(void)Anim;
		(void)NewMesh;
		return false;
	}

	// Root motion: whether the instance is a skeletal one
	// (USkeletalMeshInstance) and has root-motion sources, the root's
	// change of location (world space) since the last query, its change
	// of rotation (the root data refreshed, the turn always zero), and a
	// bone's rotation in a space.
	virtual bool IsSkeletalInstance(UObject* Instance)
	{
		(void)Instance;
		return false;
	}
	virtual bool HasRootMotion(UObject* Instance)
	{
		(void)Instance;
		return false;
	}
	virtual FVector GetRootLocationDelta(UObject* Instance)
	{
		(void)Instance;
		return FVector(0.f, 0.f, 0.f);
	}
	virtual FRotator GetRootRotationDelta(UObject* Instance)
	{
		(void)Instance;
		return FRotator(0, 0, 0);
	}
	virtual FRotator GetBoneRotation(UObject* Instance, INT Bone, INT Space)
	{
		(void)Instance;
		(void)Bone;
		(void)Space;
		return FRotator(0, 0, 0);
	}
	// Poses the skeleton now, whatever the frame it was last posed in
	// (USkeletalMeshInstance::ForceBoneRefresh; Flags 0: the full pose).
	virtual void ForceBoneRefresh(UObject* Instance, INT Flags)
	{
		(void)Instance;
		(void)Flags;
	}

	// The actor's animation natives (UMeshInstance and
	// USkeletalMeshInstance operations of the same names). Every channel
	// is validated by the instance; an invalid one answers 0 or None.
	// A sequence's length in seconds (frames over rate); 0 for an unknown
	// sequence or one whose rate is 0.
	virtual FLOAT GetAnimLength(UObject* /*Instance*/, FName /*Sequence*/) { return 0.f; }
	// Every channel stopped on a skeletal instance (with ClearAllButBase
	// also the controllers and every channel above 0 emptied); the
	// instance's own StopAnimating on any other.
	virtual void StopAnimating(UObject* /*Instance*/, bool /*bClearAllButBase*/) {}
	virtual void FreezeAnimAt(UObject* /*Instance*/, INT /*Channel*/, FLOAT /*Time*/) {}
	// Time is a frame number with UnitFlag, a position without.
	virtual void SetAnimFrameIn(UObject* /*Instance*/, INT /*Channel*/, FLOAT /*Time*/, INT /*UnitFlag*/) {}
	virtual void PauseAnim(UObject* /*Instance*/) {}
	virtual void ResumeAnim(UObject* /*Instance*/) {}
	virtual bool IsTweening(UObject* /*Instance*/, INT /*Channel*/) { return false; }
	// A channel's sequence, frame and rate (the channel's own speed).
	virtual void GetActiveAnim(UObject* /*Instance*/, INT /*Channel*/, FName& /*Sequence*/, FLOAT& /*Frame*/, FLOAT& /*Rate*/) {}
	// The first sequence name over the linked animations, and the one
	// after Sequence (None after the last).
	virtual FName GetFirstAnimName(UObject* /*Instance*/) { return FName(); }
	virtual FName GetAnimNameAfter(UObject* /*Instance*/, FName /*Sequence*/) { return FName(); }
	// A skeletal channel's notifies switched on or off (the channel grown
	// to when needed), and the channel whose notify runs.
	virtual void EnableChannelNotify(UObject* /*Instance*/, INT /*Channel*/, bool /*bEnable*/) {}
	virtual INT GetNotifyChannel(UObject* /*Instance*/) { return 0; }
	// Bone controllers, bone and tag frames and the root data of a
	// skeletal instance. A frame the instance cannot give is the identity.
	virtual void SetBoneRotation(UObject* /*Instance*/, FName /*Bone*/, FRotator /*Turn*/, INT /*Space*/, FLOAT /*Alpha*/) {}
	virtual void SetBoneLocation(UObject* /*Instance*/, FName /*Bone*/, FVector /*Trans*/, FLOAT /*Alpha*/) {}
	virtual void SetBoneScale(UObject* /*Instance*/, INT /*Slot*/, FVector /*Scale*/, FName /*Bone*/) {}
	virtual FCoords GetBoneCoordsAt(UObject* /*Instance*/, INT /*Bone*/) { return FCoords(); }
	virtual FCoords GetTagCoords(UObject* /*Instance*/, FName /*Tag*/) { return FCoords(); }
	virtual void LockRootMotion(UObject* /*Instance*/, INT /*Lock*/) {}
	virtual FVector GetRootLocation(UObject* /*Instance*/) { return FVector(0.f, 0.f, 0.f); }
	virtual FRotator GetRootRotation(UObject* /*Instance*/) { return FRotator(0, 0, 0); }
	// The linked animation named Name, or null.
	virtual UObject* GetSkelAnimByName(UObject* /*Instance*/, const FString& /*Name*/) { return nullptr; }
	// The instance re-targeted to NewMesh, keeping its channels.
	virtual void SetInstanceMesh(UObject* /*Instance*/, UObject* /*NewMesh*/) {}

	// Static-mesh groups (AStaticMeshGroup): a group's member list, null
	// for an actor of any other class; its own box; and the rebuild of its
	// section lists, which the group skips while its flag says they are
	// current.
	virtual TArray<AActor*>* GetGroupMembers(AActor* Group)
	{
		(void)Group;
		return nullptr;
	}
	virtual FBox* GetGroupBox(AActor* Group)
	{
		(void)Group;
		return nullptr;
	}
	virtual void UpdateGroupSectionLists(AActor* Group) { (void)Group; }

	// Static meshes (UStaticMesh): their class, and the turning of a mesh's
	// stored display-list references (its sections' and its render
	// data's) into addresses of the loaded cache.
	virtual UClass* GetStaticMeshClass() { return nullptr; }
	virtual void ResolveDisplayLists(UObject* StaticMesh, const FDisplayListBases& Bases)
	{
		(void)StaticMesh;
		(void)Bases;
	}
	// A static mesh's cache-exclusion word (zero: the display-list cache
	// may hold it), and the number of entries of a static mesh instance
	// record's source array (an actor's CachedDisplayList).
	virtual DWORD GetCacheExclusion(UObject* StaticMesh)
	{
		(void)StaticMesh;
		return 0;
	}
	virtual INT GetInstanceSourceCount(void* Instance)
	{
		(void)Instance;
		return 0;
	}
	// Every static mesh gives up the CPU-side copies of its geometry that a
	// replayed display-list cache holds (UStaticMesh::ReleaseSourceArrays).
	virtual void ReleaseStaticMeshSourceArrays() {}
	// A static mesh's vertices for emitters; false for anything else.
	virtual bool GetStaticMeshVertexData(UObject* StaticMesh, FStaticMeshVertexData& Out)
	{
		(void)StaticMesh;
		(void)Out;
		return false;
	}
	// Emitters on skeletal meshes: a skeletal instance's bone segments as
	// vertex pairs (USkeletalMeshInstance::GetSkeletonSegments), the origin
	// of each bone's cached frame in the pose's mesh space first; Out is
	// refilled. False when it filled nothing.
	virtual bool GetSkeletonSegments(UObject* Instance, TArray<FVector>& Out)
	{
		(void)Instance;
		(void)Out;
		return false;
	}

	// Saved games. Before the write, the animation state of Owner's
	// skeletal instance becomes a record object made in Outer (a
	// UExtendedAnimInfo for an extended instance, else a UAnimInfo) and
	// kept in the owner's saved-animation fields, so that the record is
	// saved with its actor; ReleaseAnimRecord deletes it after the write.
	// After a load, RestoreAnimRecord gives the record's state to the
	// owner's instance (UMesh::GetInstance, UMeshInstance::AttachOwner),
	// which deletes it. Without mesh classes no actor has a record.
	virtual void CaptureAnimRecord(AActor* Owner, UObject* Outer)
	{
		(void)Owner;
		(void)Outer;
	}
	virtual void ReleaseAnimRecord(AActor* Owner) { (void)Owner; }
	virtual void RestoreAnimRecord(AActor* Owner) { (void)Owner; }

	// Mesh instances (UMeshInstance): the instance advances its animation
	// by the tick's delta (UMeshInstance::UpdateAnimation).
	virtual void UpdateAnimation(UObject* Instance, FLOAT DeltaSeconds)
	{
		(void)Instance;
		(void)DeltaSeconds;
	}
};

// The link as the engine reaches it; never null.
extern FMeshLink* MeshLink;
// Installs a link; null puts the do-nothing base back.
void SetMeshLink(FMeshLink* Link);
// Whether the do-nothing base is in place.
bool HasDefaultMeshLink();
