#pragma once
#include "core/containers/Array.h"
#include "core/math/Coords.h"
#include "core/math/Quat.h"
#include "engine/mesh/LodMesh.h"

class UMeshAnimation;
class USkeletalMesh;
class USkeletalMeshInstance;

// An animation linked to an instance, with the map from the reference
// bones of BoneMapMesh to the animation's tracks (-1: no track).
struct FLinkedAnim
{
	UMeshAnimation* Animation = nullptr;
	USkeletalMesh* BoneMapMesh = nullptr;
	UObject* LinkWord = nullptr;
	TCompactArray<INT> BoneMap;
};

// One animation channel: channel 0 is the base, 1 to 256 blend over it.
// The words between the named fields are kept and copied; PausedRate,
// PausedTweenRate, RootModeWord and TailWords are never stored.
struct FAnimChannel
{
	FName Label;
	// Index into the instance's linked animations of the one holding
	// Sequence; outside them the channel does not advance.
	INT AnimIndex = 0;
	FName Sequence;
	// Position units a second; negative: scaled by the owner's speed.
	FLOAT Rate = 0.f;
	// 0 the first frame, 1 a whole cycle; negative while tweening in.
	FLOAT Frame = 0.f;
	FLOAT LastFrame = 0.f;
	FLOAT TweenRate = 0.f;
	FLOAT OldRate = 0.f;
	FLOAT CycleRate = 0.f;
	INT ChannelWordsA[2] = {};
	FLOAT PausedRate = 0.f;
	FLOAT PausedTweenRate = 0.f;
	INT LoopMark = 0;
	INT bLooping = 0;
	INT bHasNotifies = 0;
	INT bBlendToTarget = 0;
	INT ChannelWordsB[2] = {};
	INT bNotifiesDisabled = 0;
	INT bGlobalPose = 0;
	FLOAT BlendAlpha = 0.f;
	FLOAT BlendInTime = 0.f;
	FLOAT BlendOutTime = 0.f;
	FLOAT BlendTime = 0.f;
	FLOAT BlendTarget = 0.f;
	FLOAT TweenProgress = 0.f;
	INT StartBone = 0;
	FLOAT TweenLastFrame = 0.f;
	FName TweenSequence;
	INT RootMotionMode = 0;
	INT RootModeWord = 0;
	FVector RootMotionStartLocation;
	FQuat RootMotionStartRotation;
	FVector RootMotionLocation;
	FQuat RootMotionRotation;
	INT RootMotionWord = 0;
	INT TailWords[3] = {};
};

// A bone scale slot (bone index -1: free). Stored: the index, the name,
// the scale, then the first three values of each row of Block.
struct FBoneScale
{
	INT BoneIndex = -1;
	FName BoneName;
	INT Words[2] = {};
	FVector Scale;
	FLOAT Block[4][4] = {};
};

// A controller on one bone. Stored: the index, the name, the rotation,
// the offset and the two alphas; Space and the other words are kept.
struct FBoneController
{
	INT BoneIndex = 0;
	FName BoneName;
	FRotator Rotation;
	INT Words[4] = {};
	FVector Offset;
	INT Space = 0;
	FLOAT RotationAlpha = 0.f;
	FLOAT OffsetAlpha = 0.f;
	INT TailWords[2] = {};
};

// The stored forms of the instance's records, shared by its own stored
// form and the saved-game snapshot. A linked animation stores its bone
// map only while a saved game is written or read.
FArchive& operator<<(FArchive& Ar, FLinkedAnim& L);
FArchive& operator<<(FArchive& Ar, FAnimChannel& C);
FArchive& operator<<(FArchive& Ar, FBoneScale& S);
FArchive& operator<<(FArchive& Ar, FBoneController& C);

// The instance's animation state beside its channels: what a saved game
// snapshot copies (see UAnimInfo).
struct FSkeletalAnimState
{
	TArray<FLinkedAnim> LinkedAnims;
	// Bone frames in mesh space from the last pose, and their frame.
	TArray<FCoords> CachedPose;
	FCoords CachedCoords;
	INT SnapshotWords[2] = {};
	TArray<FAnimChannel> Channels;
	TArray<FBoneScale> BoneScales;
	TArray<FBoneController> BoneControllers;
	TArray<FBoneController> DirectionControllers;
	TArray<FBoneController> AimControllers;
	INT NotifyChannel = 0;
	INT AnimEndChannel = 0;
	TArray<FQuat> LocalRotations;
	TArray<FVector> LocalPositions;
	TArray<INT> PoseIndices;
	INT PoseWord = 0;
	FName PoseName;
	UObject* PoseObject = nullptr;
	INT PoseStateA[3] = {};
	FName PoseStateName;
	INT PoseStateB[5] = {};
	FVector RootLocation;
	FRotator RootRotation;
	FVector LastRootLocation;
	FRotator LastRootRotation;
	FCoords RootRefFrame;
	INT bPosePending = 0;
	FCoords RootLockBlock;
	FCoords RootFrame;
	FVector RootMotionLocation;
	FQuat RootMotionRotation;

	// Copies every field of Other (arrays element by element, bone maps
	// with them).
	void CopyStateFrom(const FSkeletalAnimState& Other);
	~FSkeletalAnimState();
};

// The snapshot's stored form: linked animations (bone maps only while a
// saved game is written or read), the cached pose and its frame, the
// snapshot words, channels, scales, the three controller lists, the
// notify and end channels, the pose arrays and words, the pose state, the
// root-motion frames with bPosePending after the first, and the root
// motion. Counts are checked against what remains.
void SerializeAnimInfoState(FArchive& Ar, FSkeletalAnimState& State);

// The bone matrices of the last skinned instance handed to the renderer:
// per pose bone a 3x4 matrix (three rows of four floats, the translation
// in the fourth column) taking reference-pose mesh space to the pose, and
// the bone's name. Room for at least 128 bones, more for a larger pose.
struct FSkinningPalette
{
	static constexpr INT MinBones = 128;
	TArray<FLOAT> Rows;
	TArray<FName> Names;
	INT Count = 0;
	INT RowCount = 0;
};
extern FSkinningPalette GSkinningPalette;
// Fills the palette from Instance's pose (Source's first bones copied into
// it first when given).
void BuildSkinningPalette(USkeletalMesh* Mesh, USkeletalMeshInstance* Instance, USkeletalMeshInstance* Source);

// One skinning matrix from a bone's pose frame P and its reference frame
// Q (the inverse of its reference pose): rows j = 0..2 are S times the
// pose axes' dot products with the j-th components of Q's axes, row 3 the
// pose origin plus Q's origin taken along the pose axes.
void WriteSkinningMatrix(FMatrix& Out, const FCoords& P, const FCoords& Q, FLOAT S);

// Forgets the pose update's shared work tables and camera cache without
// freeing them.
void ForgetPoseScratch();

// The per-actor state of a skeletal mesh: the linked animations and up to
// 257 channels, which only ever grow. Its checks go to the mesh; its
// render bounds are the mesh's own box and sphere. Sequence lookups go
// over the linked animations in order, linking the mesh's default
// animation first when none is linked.
class USkeletalMeshInstance : public ULodMeshInstance, public FSkeletalAnimState
{
	DECLARE_CLASS(USkeletalMeshInstance, ULodMeshInstance, UObject)
public:
	static constexpr INT MAX_CHANNEL = 256;

	// Scratch of the pose update, emptied after every serialisation.
	TArray<FQuat> ScratchRotations;
	TArray<FVector> ScratchPositions;
	// One skinning matrix per bone of the pose, and the low 32 bits of the
	// engine frame counter when they were last made.
	TArray<FMatrix> SkinMatrices;
	INT SkinFrameStamp = -1;
	static const FNativeMemberList MemberList;

	USkeletalMeshInstance();
	~USkeletalMeshInstance() override;
	// Registration forgets the pose update's work tables: their storage
	// belonged to the heap of an earlier start.
	static void StaticConstructor(UObject* Defaults);

	// UObject: the LOD instance's part, then, only in archives that are
	// not package files, the linked animations, channels, scales,
	// controllers, the two snapshot words, the pose arrays, the cached
	// pose and eight byte arrays (written empty).
	void Serialize(FArchive& Ar) override;
	// Takes a saved game's snapshot of the animation state (then deleted
	// by the caller).
	void RestoreAnimState(const FSkeletalAnimState& Snapshot) { CopyStateFrom(Snapshot); }

	// UPrimitive.
	FBox GetRenderBoundingBox(const AActor* Owner) override;
	FSphere GetRenderBoundingSphere(const AActor* Owner) override;

	// UMeshInstance.
	// Stores the owner. An owner that holds a saved game's UAnimInfo gives
	// its state to the instance; the record is then deleted, the owner's
	// field cleared and the bone maps the record lacks made again.
	void SetActor(AActor* InActor) override;
	// Stores the mesh, empties what belongs to the old one and maps the
	// linked animations to the new one.
	void SetMesh(UMesh* InMesh) override;
	INT CountSequences() override;
	FAnimSequenceRecord* GetSequenceByIndex(INT Index) override;
	FAnimSequenceRecord* HasAnim(FName Sequence) override;
	FName GetSequenceName(FAnimSequenceRecord* Sequence) override;
	FName GetSequenceGroup(FAnimSequenceRecord* Sequence) override;
	UBOOL IsSequenceInGroup(FAnimSequenceRecord* Sequence, FName Group) override;
	FLOAT GetSequenceFrameCount(FAnimSequenceRecord* Sequence) override;
	FLOAT GetSequenceRate(FAnimSequenceRecord* Sequence) override;
	INT GetNotifyCount(FAnimSequenceRecord* Sequence) override;
	// A notify index outside the sequence answers 0, "" or null.
	FLOAT GetNotifyTime(FAnimSequenceRecord* Sequence, INT Notify) override;
	const TCHAR* GetNotifyText(FAnimSequenceRecord* Sequence, INT Notify) override;
	UAnimNotify* GetNotifyObject(FAnimSequenceRecord* Sequence, INT Notify) override;
	UBOOL IsAnimating(INT Channel) override;
	UBOOL FreezeAnimAt(INT Channel, FLOAT Time) override;
	void PauseAnim() override;
	void ResumeAnim() override;
	UBOOL IsTweening(INT Channel) override;
	UBOOL IsAnimLooping(INT Channel) override;
	UBOOL IsAnimPastEnd(INT Channel) override;
	UBOOL StopLooping(INT Channel) override;
	FName GetChannelSequence(INT Channel) override;
	FLOAT GetChannelRate(INT Channel) override;
	FLOAT GetChannelFrame(INT Channel) override;
	FName GetFirstSequence() override;
	FName GetNextSequence(FName Sequence) override;
	// Starts Sequence on Channel: played once (Rate above 0), looped, or
	// tweened to and held (Rate 0); a loop already running the sequence
	// only changes speed. TweenTime -1 tweens at the channel's previous
	// speed. 0 when refused.
	UBOOL PlayAnim(INT Channel, FName Sequence, INT Loop, INT RootMotionMode, FLOAT Rate, FLOAT TweenTime) override;
	// Advances every channel by DeltaSeconds in at most four passes each,
	// stopping at each notify crossed (fired in time order) and at the
	// ends, where the owner hears AnimEnd; channel 0 goes to the owner's
	// replicated animation. An owner showing another actor's pose
	// advances nothing.
	UBOOL UpdateAnimation(FLOAT DeltaSeconds) override;
	// Puts Channel on Sequence at Frame, firing the notifies of the window
	// of Window before it (after it when negative).
	UBOOL SetAnimSequenceAt(FName Sequence, INT Channel, FLOAT Frame, FLOAT Window) override;
	// The pose for the frame: local rotations and positions, the bones'
	// mesh-space frames (CachedPose), the mesh-to-world frame and the root
	// data. Task 3 recomputes only the root data from the local pose;
	// task 4 is never skipped; any other task is skipped when the pose is
	// current or the skip period (from the camera's view of the owner)
	// has not run out. An owner showing another actor's pose takes that
	// actor's bone frames by name.
	INT UpdatePose(AActor* Owner, FSceneNode* SceneNode, void* Verts, INT VertsSize, INT* LodRequest, INT Task,
		const FMatrix* MeshToWorld) override;
	// In frames on a sequence of at most one frame the value is stored as
	// it is.
	void SetAnimFrame(INT Channel, FLOAT Frame, INT InFrames) override;
	UMaterial* GetMaterial(INT Slot, AActor* Actor) override;

	// Channels. An index at or past the channel count is invalid: the
	// operation does nothing and answers 0, none or null.
	// Grows the channels (new ones all zero) to hold Channel; 0 for an
	// index outside 0..256.
	UBOOL ValidateChannel(INT Channel);
	FAnimChannel* GetChannel(INT Channel) { return Channel >= 0 && Channel < Channels.Num ? &Channels[Channel] : nullptr; }
	UBOOL SetChannelSequence(INT Channel, FName Sequence, INT RootMotionMode);
	// The sequence's frames a second; 30 when unknown or 0.
	FLOAT GetChannelAnimRate(INT Channel);
	UBOOL SetChannelRate(INT Channel, FLOAT Speed);
	FLOAT GetChannelBlendAlpha(INT Channel);
	UBOOL SetChannelBlendAlpha(INT Channel, FLOAT Alpha);
	UBOOL StepChannelBlendAlpha(INT Channel, FLOAT Target, FLOAT Step);
	UBOOL AnimBlendToAlpha(INT Channel, FLOAT Target, FLOAT Time);
	UBOOL CopyChannel(INT From, INT To);
	UBOOL StopAllChannels(UBOOL AlsoControllers);
	// Blending of a channel above 0: alpha, in and out times (at most 1),
	// the bone it starts at (0 for an unknown one) and the global flag.
	UBOOL SetAnimBlendParams(INT Channel, FName StartBone, UBOOL GlobalPose, FLOAT Alpha, FLOAT InTime, FLOAT OutTime);

	// Linking: an animation is linked once (linking it again refreshes the
	// bone maps); the default one only when none is linked. Answers 1.
	UBOOL LinkSkelAnim(UMeshAnimation* Animation, USkeletalMesh* BoneMapMesh);
	void LinkDefaultAnim();
	// Rebuilds the bone maps made for another mesh, and those that do not
	// cover this mesh's bones or name a track the animation lacks.
	void UpdateLinkedAnimBoneMaps();
	// The bone of that name: the tag aliases first, then the skeleton;
	// -1 when none.
	INT FindBoneIndex(FName Bone);

	// Bones. The controller setters refuse a bone they cannot find and any
	// call once their list holds 256 entries; a none name is bone 0 for a
	// rotation or direction. A direction with a zero rotation and a zero
	// offset removes the bone's entry. Scale slots run from 0 to 256; a
	// unit scale or a none name frees the slot.
	UBOOL SetBoneRotation(FName Bone, FRotator Rotation, INT Space, FLOAT Alpha);
	UBOOL SetBoneLocation(FName Bone, FVector Location, FLOAT Alpha);
	UBOOL SetBoneDirection(FName Bone, FRotator Rotation, FVector Offset, INT Space, FLOAT Alpha);
	UBOOL SetBoneScale(INT Slot, FVector Scale, FName Bone);
	// World frames and rotations of bones and tags from a pose refreshed
	// once a frame; the identity frame or the zero rotation for an
	// unknown one. Space 2 turns the bone's axes a quarter turn about Z.
	// Only alias tags resolve.
	FCoords GetBoneCoords(INT Bone);
	FRotator GetBoneRotation(INT Bone, INT Space);
	FCoords GetTagCoords(FName Tag);
	// Mesh space to world space as a matrix for row vectors.
	FMatrix GetMeshToWorld() override;
	// The skinned draw (DrawSkinned).
	void Render(FActorRenderInfo* RenderInfo, FSceneNode* SceneNode, FLightSetNode* Lights, FRenderInterface* RI) override;
	// Nothing before the engine's second frame, without a scene node or
	// when its viewport skips skeletal meshes; else the pose and skinning
	// matrices (once a frame), the mesh-to-world transform into the view,
	// lighting with the record's ambient halved and up to four lights,
	// and each chunk of LOD 0 with the owner's skin or the mesh's material
	// of its index (a chunk with neither is left out).
	void DrawSkinned(FActorRenderInfo* RenderInfo, FSceneNode* SceneNode, FLightSetNode* Lights, FRenderInterface* RI);
	// The pose (task 0) and the skinning matrices, at most once a frame.
	void UpdateSkinningPose(AActor* Owner, FSceneNode* SceneNode);
	// Per bone: the pose frame after the inverse reference frame, the
	// rotation rows multiplied by the mesh's VertexScale. Resized whenever
	// the pose's bone count differs.
	void BuildSkinningMatrices(USkeletalMesh* Mesh);
	// The root data, refreshed from the local pose while a channel step
	// left it pending. The delta is the root motion in world axes while
	// pending, else the root's move since the last delta. The rotation
	// delta refreshes the root data the same way and is always the zero
	// rotation: the root's turn is not carried over to the actor.
	FVector GetRootLocation();
	FRotator GetRootRotation();
	FVector GetRootLocationDelta();
	FRotator GetRootRotationDelta();
	// The pose now, whatever frame it was last made in (Flags 0: the full
	// pose; otherwise the task).
	INT ForceBoneRefresh(INT Flags);
	// The full pose now, with the root bone of root-motion channels
	// keeping its own travel (bRootMotion; the root data then refreshed
	// from it) or held at the root-lock location as drawn.
	INT RefreshBones(bool bRootMotion);
	// Pairs of vectors, one a bone past the root: its origin and the unit
	// direction to its parent's. Answers the pairs.
	INT GetSkeletonSegments(AActor* Owner, TArray<FVector>& Out);

	// The first linked animation that holds Sequence, or null.
	UMeshAnimation* FindAnimationForSequence(FName Sequence);
	// The animation at the channel's AnimIndex, else the mesh's default.
	UMeshAnimation* GetChannelAnimation(INT Channel);

private:
	USkeletalMesh* SkeletalMesh();
	void RefreshStalePose();
	void RefreshRoot();
	void LinkDefaultWhenEmpty() { LinkDefaultAnim(); }
};
