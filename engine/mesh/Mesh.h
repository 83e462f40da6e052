#pragma once
#include "core/math/Matrix.h"
#include "engine/level/Primitive.h"

class AActor;
class UMaterial;
class UAnimNotify;
class UMeshInstance;
class FSceneNode;
class FRenderInterface;
struct FActorRenderInfo;
struct FLightRenderInfo;
struct FLightSetNode;
struct FAnimSequenceRecord;

// The base of the meshes an actor draws with state of its own (LOD,
// skeletal and extended skeletal meshes). The mesh is shared; what belongs
// to one actor lives in a mesh instance that the mesh hands out through
// GetInstance and the actor keeps in its MeshInstance.
class UMesh : public UPrimitive
{
	DECLARE_CLASS(UMesh, UPrimitive, UObject)
public:
	// Bits of MeshFlags.
	static constexpr DWORD MESH_Lod = 0x1;
	static constexpr DWORD MESH_Skeletal = 0x2;
	// A skeletal mesh whose bone shapes make its collision box.
	static constexpr DWORD MESH_BoneBox = 0x4;

	// The instance for an owner that is missing or being deleted; made on
	// first need and never stored in a package.
	UMeshInstance* DefaultInstance;
	DWORD MeshFlags;
	static const FNativeMemberList MemberList;

	UMesh();

	// UObject. The primitive's box and sphere; DefaultInstance only through
	// archives that are not package files (reference walks see it).
	void Serialize(FArchive& Ar) override;

	// UPrimitive: the unnamed operation does nothing.
	void EmptyHook() override {}

	// The mesh's own operations, in slot order.
	// The class of the instances this mesh hands out; null for plain
	// UMeshInstance objects.
	virtual UClass* GetInstanceClass() { return nullptr; }
	// Owner's instance for this mesh (the default instance for a null
	// owner or one being deleted), made on first use and replacing an
	// instance of another mesh or owner. A slot holding an object that is
	// not a mesh instance (a static-mesh instance from its package) is
	// replaced without being called or destroyed.
	virtual UMeshInstance* GetInstance(AActor* Owner);
};

// Per-actor state of a mesh. The base answers every query with its
// neutral value; checks, bounds and the collision box are those of the
// mesh. The LOD, skeletal and extended instances override the operations
// in this slot order.
class UMeshInstance : public UPrimitive
{
	DECLARE_CLASS(UMeshInstance, UPrimitive, UObject)
public:
	// Values of the status word.
	static constexpr INT STATUS_Updating = 1; // inside UpdateAnimation
	static constexpr INT STATUS_DeleteAfterUpdate = 2;

	DWORD InstanceFlags;
	static const FNativeMemberList MemberList;

	UMeshInstance();

	// UPrimitive: the checks and render bounds of the mesh.
	UBOOL PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags) override;
	UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent,
		DWORD ExtraNodeFlags, DWORD TraceFlags) override;
	FBox GetRenderBoundingBox(const AActor* Owner) override;
	FSphere GetRenderBoundingSphere(const AActor* Owner) override;
	void EmptyHook() override {}

	// The instance's own operations, in slot order.
	virtual AActor* GetActor() { return nullptr; }
	virtual void SetActor(AActor* Actor) { (void)Actor; }
	virtual UMesh* GetMesh() { return nullptr; }
	virtual void SetMesh(UMesh* Mesh) { (void)Mesh; }
	virtual void SetStatus(INT Status) { (void)Status; }
	virtual INT GetStatus() { return 0; }
	virtual UBOOL UpdateAnimation(FLOAT DeltaSeconds);
	// Loop is 1 for the looping native; RootMotionMode comes from script.
	virtual UBOOL PlayAnim(INT Channel, FName Sequence, INT Loop, INT RootMotionMode, FLOAT Rate, FLOAT TweenTime);
	virtual INT CountSequences() { return 0; }
	virtual FAnimSequenceRecord* GetSequenceByIndex(INT Index);
	virtual FAnimSequenceRecord* HasAnim(FName Sequence);
	virtual FName GetSequenceName(FAnimSequenceRecord* Sequence);
	virtual FName GetSequenceGroup(FAnimSequenceRecord* Sequence);
	virtual UBOOL IsSequenceInGroup(FAnimSequenceRecord* Sequence, FName Group);
	virtual FLOAT GetSequenceFrameCount(FAnimSequenceRecord* Sequence);
	// Frames per second.
	virtual FLOAT GetSequenceRate(FAnimSequenceRecord* Sequence);
	virtual INT GetNotifyCount(FAnimSequenceRecord* Sequence);
	virtual FLOAT GetNotifyTime(FAnimSequenceRecord* Sequence, INT Notify);
	virtual const TCHAR* GetNotifyText(FAnimSequenceRecord* Sequence, INT Notify);
	virtual UAnimNotify* GetNotifyObject(FAnimSequenceRecord* Sequence, INT Notify);
	virtual UBOOL IsAnimating(INT Channel);
	virtual UBOOL StopAnimating() { return 0; }
	virtual UBOOL FreezeAnimAt(INT Channel, FLOAT Time);
	virtual void PauseAnim() {}
	virtual void ResumeAnim() {}
	virtual UBOOL IsTweening(INT Channel);
	virtual UBOOL IsAnimLooping(INT Channel);
	virtual UBOOL IsAnimPastEnd(INT Channel);
	virtual UBOOL StopLooping(INT Channel);
	virtual FName GetChannelSequence(INT Channel);
	virtual FLOAT GetChannelRate(INT Channel);
	virtual FLOAT GetChannelFrame(INT Channel);
	// The first sequence name over the instance's animations, and the one
	// after Sequence.
	virtual FName GetFirstSequence() { return FName(); }
	virtual FName GetNextSequence(FName Sequence);
	// Frame is a position (0..1), or a frame number with InFrames.
	virtual void SetAnimFrame(INT Channel, FLOAT Frame, INT InFrames);
	// Puts Sequence on Channel at Frame; Window bounds the notifies crossed.
	virtual UBOOL SetAnimSequenceAt(FName Sequence, INT Channel, FLOAT Frame, FLOAT Window);
	// The mesh's collision box for Owner.
	virtual FBox GetMeshCollisionBox(const AActor* Owner);
	virtual UMaterial* GetMaterial(INT Slot, AActor* Actor);
	// The pose for the frame: Task 0 for a host, 3 for a mesh drawn as an
	// attachment. LodRequest gets the level of detail asked for.
	virtual INT UpdatePose(AActor* Owner, FSceneNode* SceneNode, void* Verts, INT VertsSize, INT* LodRequest, INT Task,
		const FMatrix* MeshToWorld);
	virtual FMatrix GetMeshToWorld() { return IdentityMatrix; }
	virtual void Render(FActorRenderInfo* RenderInfo, FSceneNode* SceneNode, FLightSetNode* Lights, FRenderInterface* RI);
	virtual void RenderHook() {}
	// Scales the mesh of the instance (shared by every actor of the mesh).
	virtual void SetMeshScale(const FVector& Scale) { (void)Scale; }
};
