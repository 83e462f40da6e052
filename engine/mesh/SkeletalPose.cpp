// The skeletal pose update: the local rotations and positions of every
// reference bone from the channels, their mesh-space frames with scales
// and controllers, the mesh-to-world frame and the root data; at most once
// a frame, less often away from the camera.
#include "core/math/MathGlobals.h"
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/mesh/ExtendedSkeletalMesh.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/PackedTracks.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "engine/mesh/SkeletonLookup.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/render/SceneNode.h"

#include <cmath>
#include <type_traits>

namespace
{
	// A sampled local key of one bone from one channel.
	struct FPoseKey
	{
		// Relative to the parent bone, like LocalRotations and LocalPositions. Keys are added
		// channel by channel, and step 12 relies on that order to lay higher channels over lower
		// ones.
		FQuat Rotation;
		FVector Position;
		INT Bone;
		INT Channel;
	};
	// The mesh-space frame a global-pose channel gives its start bone.
	struct FGlobalPoseEntry
	{
		FCoords Frame;
		INT Bone;
		INT Channel;
		// When set, Alpha holds the tween progress and multiplies the ramped weight in step 17.
		// When clear, Alpha is not read there and the weight comes from the channel alone.
		INT bTween;
		FLOAT Alpha;
	};
	// The camera the skip periods of one frame are measured from.
	struct FPoseCamera
	{
		// The frame counter is cut to 32 bits before the comparison, so this start value matches
		// no frame and the first update fetches a camera.
		QWORD Frame = ~(QWORD)0;
		FVector Location;
		FRotator Rotation;
	};

	// Bone states of the update.
	constexpr BYTE BONE_Unset = 0;
	constexpr BYTE BONE_Set = 1;
	// Protects a bone's last local pose: steps 12 and 14 put just the unset bones back to the
	// reference pose.
	constexpr BYTE BONE_KeepPrevious = 2;
	// Frames between updates behind the camera, and at most in front.
	constexpr BYTE BehindCameraPeriod = 7;
	constexpr FLOAT FrontPeriodLimit = 5.f;
	// Channels an infantry owner evaluates from afar: the middle table's
	// channels 0 to 14, the far table's channel 0; none from 48.
	constexpr INT InfantryChannelLimit = 48;
	constexpr INT MiddleChannels = 15;
}

// The update's shared work tables (never reentered but for one nested
// call, which ends before the outer one uses them).
ENGINE_IMAGE_DATA TArray<FPoseKey> GPoseKeys;
ENGINE_IMAGE_DATA TArray<FGlobalPoseEntry> GPoseGlobals;
ENGINE_IMAGE_DATA TArray<BYTE> GPoseBoneStates;
ENGINE_IMAGE_DATA TArray<INT> GPoseBranchMarks;
ENGINE_IMAGE_DATA TArray<FQuat> GPoseChannelRotations;
ENGINE_IMAGE_DATA TArray<FVector> GPoseChannelPositions;
ENGINE_IMAGE_DATA FPoseCamera GPoseCamera;
// Set while the nested update of a pose source runs: it goes no further.
ENGINE_IMAGE_DATA INT GPoseNesting = 0;

void ForgetPoseScratch()
{
	// New empty tables are constructed over the old ones without running destructors, so the old
	// storage is neither read nor freed here. The camera and the nesting count go back to their
	// start values with them.
	new (&GPoseKeys) TArray<FPoseKey>();
	new (&GPoseGlobals) TArray<FGlobalPoseEntry>();
	new (&GPoseBoneStates) TArray<BYTE>();
	new (&GPoseBranchMarks) TArray<INT>();
	new (&GPoseChannelRotations) TArray<FQuat>();
	new (&GPoseChannelPositions) TArray<FVector>();
	GPoseCamera = FPoseCamera();
	GPoseNesting = 0;
	new (&GSkinningPalette) FSkinningPalette();
	ForgetExtendedDrawState();
}

namespace
{
	// Emptied with the storage kept (the tables hold plain values).
	template<class T> void ClearTable(TArray<T>& A, INT Count)
	{
		// Setting Num to zero runs no destructors, so an element type that owned memory would leak
		// it.
		static_assert(std::is_trivially_destructible_v<T>, "work tables hold plain values");
		A.Num = 0;
		A.Reserve(Count);
	}
	template<class T> void ResetTable(TArray<T>& A, INT Count, const T& Value)
	{
		ClearTable(A, Count);
		for (INT i = 0; i < Count; i++)
			A.AddItem(Value);
	}
	FQuat NormalQuat(const FQuat& Q)
	{
		const FLOAT Size = Q | Q;
		// Written as a negated test so that a NaN size also ends in the identity rotation instead
		// of spreading through the pose.
		if (!(Size >= 0.00001f))
			return FQuat(0.f, 0.f, 0.f, 1.f);
		const FLOAT Inv = 1.f / std::sqrt(Size);
		return FQuat(Q.X * Inv, Q.Y * Inv, Q.Z * Inv, Q.W * Inv);
	}
	FLOAT QuatDistance(const FQuat& A, const FQuat& B)
	{
		const FQuat D(A.X - B.X, A.Y - B.Y, A.Z - B.Z, A.W - B.W);
		return D | D;
	}
	// Key negated when that is the shorter way from Current.
	FQuat Nearer(const FQuat& Key, const FQuat& Current)
	{
		// A quaternion and its negative are the same rotation. For Current (0, 0, 0, 1) and Key
		// (0, 0, 0, -1) the squared distances are 4 and 0, so the negated key is taken and the
		// blend does not swing the long way round.
		const FQuat Neg(-Key.X, -Key.Y, -Key.Z, -Key.W);
		return QuatDistance(Key, Current) > QuatDistance(Neg, Current) ? Neg : Key;
	}
	FCoords WithAxes(const FCoords& Frame, const FCoords& Axes) { return FCoords(Frame.Origin, Axes.XAxis, Axes.YAxis, Axes.ZAxis); }
	FCoords Transposed(const FCoords& C)
	{
		return FCoords(C.Origin, FVector(C.XAxis.X, C.YAxis.X, C.ZAxis.X), FVector(C.XAxis.Y, C.YAxis.Y, C.ZAxis.Y),
			FVector(C.XAxis.Z, C.YAxis.Z, C.ZAxis.Z));
	}
	FVector Unit(const FVector& V)
	{
		const FLOAT S = V.Size();
		// A zero vector comes back unchanged, which avoids the division by zero.
		return S > 0.f ? V * (1.f / S) : V;
	}
	FCoords NormalAxes(const FCoords& C) { return FCoords(C.Origin, Unit(C.XAxis), Unit(C.YAxis), Unit(C.ZAxis)); }
	// The controller's rotation scaled by its alpha, each component
	// truncated, as a frame.
	FCoords ControllerFrame(const FBoneController& B)
	{
		// The alpha scales the angles rather than blending frames: a yaw of 101 at alpha 0.5 gives
		// 50.5, truncated to 50.
		const FRotator R(FloatToIntTruncate((FLOAT)B.Rotation.Pitch * B.RotationAlpha), FloatToIntTruncate((FLOAT)B.Rotation.Yaw * B.RotationAlpha),
			FloatToIntTruncate((FLOAT)B.Rotation.Roll * B.RotationAlpha));
		return GlobalMath.UnitCoords / R;
	}
	// Axis i of the result is sum over k of Weights(i, k) x axis k of Old.
	template<class F> FCoords MixAxes(const FCoords& Old, F Weight)
	{
		const FVector* In[3] = {&Old.XAxis, &Old.YAxis, &Old.ZAxis};
		FVector Out[3];
		for (INT i = 0; i < 3; i++)
			Out[i] = *In[0] * Weight(i, 0) + *In[1] * Weight(i, 1) + *In[2] * Weight(i, 2);
		return FCoords(Old.Origin, Out[0], Out[1], Out[2]);
	}
	FLOAT Component(const FVector& V, INT i) { return i == 0 ? V.X : (i == 1 ? V.Y : V.Z); }
	const FVector& Axis(const FCoords& C, INT i) { return i == 0 ? C.XAxis : (i == 1 ? C.YAxis : C.ZAxis); }
	// A channel's weight above channel 0, ramped in over BlendInTime.
	// While set, a root-motion channel's root bone keeps its own travel
	// instead of being held at the root-lock location (RefreshBones).
	bool PoseKeepsRootTravel = false;
	FLOAT RampedWeight(const FAnimChannel& C)
	{
		FLOAT W = C.BlendAlpha;
		if (C.BlendInTime > 0.f)
		{
			// With BlendAlpha 0.8 and BlendInTime 0.2, Frame 0.1 gives 0.4. A negative Frame,
			// meaning the channel is still tweening, gives 0. Without a BlendInTime the alpha is
			// returned as it is, even during a tween.
			if (C.Frame < 0.f)
				W = 0.f;
			else if (C.Frame < C.BlendInTime)
				W = W * C.Frame / C.BlendInTime;
		}
		return W;
	}
}

// Converts the axes of a frame to a quaternion, assuming they are unit length and perpendicular.
// It divides by the W term when the trace allows, otherwise by the largest of X, Y and Z, to keep
// the divisor away from zero. Identity has trace 4, so s is 0.25 and W is 1. A half turn about X
// has trace 0 and takes the X branch, giving X = 1 and W = 0.
FQuat FrameToQuat(const FCoords& C)
{
	const FLOAT Trace = C.XAxis.X + C.YAxis.Y + C.ZAxis.Z + 1.f;
	if (Trace > 0.f)
	{
		const FLOAT s = 0.5f / std::sqrt(Trace);
		return FQuat((C.ZAxis.Y - C.YAxis.Z) * s, (C.XAxis.Z - C.ZAxis.X) * s, (C.YAxis.X - C.XAxis.Y) * s, 0.25f / s);
	}
	if (C.XAxis.X > C.YAxis.Y && C.XAxis.X > C.ZAxis.Z)
	{
		const FLOAT s = 0.5f / std::sqrt(1.f + C.XAxis.X - C.YAxis.Y - C.ZAxis.Z);
		return FQuat(0.25f / s, (C.XAxis.Y + C.YAxis.X) * s, (C.XAxis.Z + C.ZAxis.X) * s, (C.ZAxis.Y - C.YAxis.Z) * s);
	}
	if (C.YAxis.Y <= C.ZAxis.Z)
	{
		const FLOAT s = 0.5f / std::sqrt(1.f + C.ZAxis.Z - C.XAxis.X - C.YAxis.Y);
		return FQuat((C.XAxis.Z + C.ZAxis.X) * s, (C.YAxis.Z + C.ZAxis.Y) * s, 0.25f / s, (C.YAxis.X - C.XAxis.Y) * s);
	}
	const FLOAT s = 0.5f / std::sqrt(1.f + C.YAxis.Y - C.XAxis.X - C.ZAxis.Z);
	return FQuat((C.XAxis.Y + C.YAxis.X) * s, 0.25f / s, (C.YAxis.Z + C.ZAxis.Y) * s, (C.XAxis.Z - C.ZAxis.X) * s);
}

// The flag is shared by all instances, so it is set just around the forced refresh; left on, it
// would stop later updates from holding their roots. With bRootMotion a second pass with task 3
// then derives the root location and rotation from the new local pose.
INT USkeletalMeshInstance::RefreshBones(bool bRootMotion)
{
	if (!Actor)
		return 0;
	PoseKeepsRootTravel = bRootMotion;
	const INT Bones = ForceBoneRefresh(0);
	PoseKeepsRootTravel = false;
	// The root data follow the travel the pose now shows.
	if (bRootMotion)
	{
		INT Lod = 0;
		UpdatePose(Actor, nullptr, nullptr, 0, &Lod, 3, nullptr);
	}
	return Bones;
}

// Poses the owner's bones and returns their count, or 0 without an owner or mesh and for the
// root-only task 3. Channels write local rotations and positions, step 14 turns them into
// parent-relative frames in CachedPose, and step 17 composes those in place into mesh space. The
// step order matters: each later step expects the space the one before left behind. A skipped call
// still refreshes CachedCoords but keeps the old pose.
INT USkeletalMeshInstance::UpdatePose(AActor* Owner, FSceneNode* SceneNode, void* Verts, INT VertsSize, INT* LodRequest, INT Task,
	const FMatrix* MeshToWorld)
{
	ValidateChannel(0);
	if (!Owner)
		return 0;
	// 1. The pose source, its mesh and instance.
	AActor* Source = (Owner->ActorFlags5 & AActor::bUseAnimSource) && Owner->AnimSource ? Owner->AnimSource : Owner;
	USkeletalMesh* M = SkeletalMesh();
	if (Source != Owner && Source->Mesh && ((UObject*)Source->Mesh)->IsA(USkeletalMesh::GetClassObject()))
		M = (USkeletalMesh*)Source->Mesh;
	if (!M)
		return 0;
	USkeletalMeshInstance* SI = this;
	if (Source != Owner)
		if (USkeletalMeshInstance* Found = Cast<USkeletalMeshInstance>(M->GetInstance(Source)))
			SI = Found;
	const QWORD Now = (QWORD)(DWORD)EngineFrameCounter;

	// 2. The skip test.
	const FLOAT ChannelFrame = SI->Channels.Num ? SI->Channels[0].Frame : -1.f;
	// A second call in the same frame is redundant unless channel 0 has moved in between. An
	// instance without channels compares -1.
	bool Skipped = SI->PoseFrameStamp == Now && SI->PoseChannelFrame == ChannelFrame;
	if (Source->ActorFlags5 & AActor::bSkipPoseUpdate)
		Skipped = true;
	else
	{
		const FSphere Sphere = GetRenderBoundingSphere(Owner);
		APlayerController* PC = Owner->Level ? Cast<APlayerController>(Owner->Level->GetLocalPlayerController()) : nullptr;
		if (PC && !(PC->PlayerFlags3 & APlayerController::bHoldAnimSkipPeriods))
		{
			bool NoPeriod = false;
			// The first update of a frame that gets here fixes the camera, and the others in that
			// frame measure from the same one.
			if (GPoseCamera.Frame != Now)
			{
				GPoseCamera.Frame = Now;
				if (SceneNode)
				{
					GPoseCamera.Location = SceneNode->ViewOrigin;
					const FMatrix& W = SceneNode->WorldToCamera;
					GPoseCamera.Rotation = FVector(W.M[0][2], W.M[1][2], W.M[2][2]).ToRotator();
				}
				else
				{
					GPoseCamera.Location = PC->CachedViewLocation;
					GPoseCamera.Rotation = PC->Rotation;
					NoPeriod = true;
				}
			}
			BYTE Period = 0;
			const bool KeepAnimating = (Source->Level && (Source->Level->LevelFlags & ALevelInfo::bAlwaysAnimate)) ||
				(Source->ActorFlags5 & AActor::bAlwaysAnimate);
			if (!NoPeriod && !(PC->PlayerFlags3 & APlayerController::bNoAnimSkipping) && !KeepAnimating)
			{
				const FVector Delta = Source->Location - GPoseCamera.Location;
				const FLOAT D = Delta.Size();
				const FVector N = D > 0.f ? Delta * (1.f / D) : FVector(0.f, 0.f, 0.f);
				// Distance to the surface of the bounding sphere, 0 when the camera is inside it.
				// E is the cosine between the view direction and the direction to the actor, so it
				// is negative behind the camera.
				const FLOAT C = std::fmax(0.f, D - Sphere.W);
				const FLOAT E = N | (GlobalMath.UnitCoords / GPoseCamera.Rotation).XAxis;
				const FLOAT F = PC->CurrentFOV * 2e-5f;
				if (E < 0.f && C > 0.f)
					Period = BehindCameraPeriod;
				else
				{
					// The further off centre, the longer the period may be. E = 1 gives 0, so an
					// actor straight ahead updates each frame at any distance; E = 0.9 gives 0.54
					// x 5 = 2.7; below about 0.82 the full 5 applies. With a field of view of 90
					// and C = 2000, F x C is 3.6, so at E = 0.9 the period is 2.7 truncated to 2.
					const FLOAT Front = FrontPeriodLimit * std::fmin(std::fmax(6.f - 6.f * (E + 0.01f), 0.f), 1.f);
					Period = (BYTE)FloatToIntTruncate(std::fmin(F * C, Front));
				}
			}
			// Stored on the actor, so the last period stays in force when there is no local player
			// controller or the periods are held.
			Owner->AnimSkipPeriod = Period;
		}
		if (Owner->AnimSkipPeriod > 0)
		{
			// Adds the frames since the last stamp. Called once a frame with period 5, the count
			// runs 1, 2, 3, 4 with the pose skipped, then reaches 5, updates and starts again at
			// 0. Periods 0 and 1 both update each frame.
			Owner->PoseUpdateSkip = (BYTE)(Owner->PoseUpdateSkip + (BYTE)(Now - SI->PoseFrameStamp));
			if (Owner->PoseUpdateSkip < Owner->AnimSkipPeriod)
				Skipped = true;
			else
				Owner->PoseUpdateSkip = 0;
		}
		else
			Owner->PoseUpdateSkip = 0;
	}
	// Task 4 is never skipped; nor is the root-only task, which reads only
	// the local pose and would otherwise leave the root pending.
	if (Task == 4 || Task == 3)
		Skipped = false;

	// 3. The pose source's own update, one hop only.
	if (Source != Owner && !Skipped && SI != this && GPoseNesting == 0)
	{
		// Has to run before step 9, which copies the source's CachedPose. The count stops the
		// nested call from updating a source of its own.
		GPoseNesting++;
		SI->UpdatePose(Source, SceneNode, Verts, VertsSize, LodRequest, Task, MeshToWorld);
		GPoseNesting--;
	}
	// 4.
	if (Task != 3)
	{
		// Stamped on skipped calls too, because the skip counter adds up the distance between
		// calls. The root-only task leaves the stamps alone, so a full update later in the same
		// frame is not mistaken for a repeat.
		PoseFrameStamp = Now;
		PoseChannelFrame = ChannelFrame;
	}
	// 5. First use.
	const INT NB = M->SkeletonBones.Num;
	if (Task != 3 && LocalRotations.Num == 0)
	{
		// With no earlier pose to keep showing, the first use overrides a skip.
		Skipped = false;
		ResetTable(LocalRotations, NB, FQuat());
		ResetTable(LocalPositions, NB, FVector());
		for (FAnimChannel& C : Channels)
			C.TweenLastFrame = 0.f;
	}
	if (CachedPose.Num != NB)
	{
		Skipped = false;
		ResetTable(CachedPose, NB, GlobalMath.UnitCoords);
	}
	// 6, 7. The scale and the mesh-to-world frame.
	FVector Scale = M->Scale * Owner->DrawScale;
	// Multiplied per component: mesh scale 1, DrawScale 2 and DrawScale3D (1, 1, 0.5) give (2, 2,
	// 1). This and the frame below come before the skip return, so an actor whose pose is skipped
	// still moves and turns smoothly.
	Scale = FVector(Scale.X * Owner->DrawScale3D.X, Scale.Y * Owner->DrawScale3D.Y, Scale.Z * Owner->DrawScale3D.Z);
	const FScale MeshScale(Scale, 0.f, 0);
	if (bActorFrameOnly)
		CachedCoords = ((GlobalMath.UnitCoords - Owner->Location) * Owner->Rotation) * MeshScale;
	else
	{
		CachedCoords = (((GlobalMath.UnitCoords - (Owner->Location + Owner->PrePivot)) * Owner->Rotation) * M->Rotation) * MeshScale;
		CachedCoords.Origin = CachedCoords.Origin + M->Offset;
	}
	// 8. The inverse reference frames.
	if (M->RefBasesInverse.Num != NB)
	{
		// The inverse frames are kept on the mesh, so its instances share them and they are
		// rebuilt just when the bone count differs.
		Skipped = false;
		TArray<FCoords> Frames;
		Frames.Reserve(NB);
		for (INT i = 0; i < NB; i++)
		{
			const FSkeletonBone& B = M->SkeletonBones[i];
			FCoords F = JointFrame(B.Joint.Orientation, B.Joint.Position);
			// Parents come before their children, so the parent's frame is already in mesh space.
			// The root, or a bone with an unusable parent index, keeps its own frame.
			if (i > 0 && B.ParentIndex >= 0 && B.ParentIndex < i)
				F = F.ApplyFrame(Frames[B.ParentIndex]);
			Frames.AddItem(F);
		}
		// The inverse whose origin the new axes carry: the skinning matrix of
		// a bone at its reference frame then leaves its vertices in place.
		M->RefBasesInverse.Empty(NB);
		for (INT i = 0; i < NB; i++)
			M->RefBasesInverse.AddItem(Frames[i].InverseByNewAxes());
	}
	// 9. Pose sharing.
	if (Source != Owner && SI != this && SI->CachedPose.Num > 0)
	{
		USkeletalMesh* Own = SkeletalMesh();
		if (!Own)
			return 0;
		// A sharing instance keeps a single LinkedAnims entry, which maps its bones to those of
		// the source mesh. Any other contents are discarded and the map is built again.
		if (!(LinkedAnims.Num == 1 && LinkedAnims[0].BoneMapMesh == M))
		{
			for (FLinkedAnim& L : LinkedAnims)
				L.BoneMap.FreeStorage();
			LinkedAnims.Empty();
			FLinkedAnim* L = new (LinkedAnims.AddNew()) FLinkedAnim();
			L->BoneMapMesh = M;
			BuildBoneMap(Own->SkeletonBones, M->SkeletonBones, L->BoneMap);
		}
		const INT OwnBones = Own->SkeletonBones.Num;
		if (CachedPose.Num != OwnBones)
			ResetTable(CachedPose, OwnBones, GlobalMath.UnitCoords);
		const TCompactArray<INT>& Map = LinkedAnims[0].BoneMap;
		for (INT k = 0; k < OwnBones; k++)
		{
			const INT From = k < Map.Num ? Map[k] : -1;
			// The source's frames are already in mesh space, so they are copied without walking
			// the hierarchy: if Map[3] is 7, bone 3 takes source bone 7. A bone without a
			// counterpart gets the unit frame. The return below means this instance's own channels
			// and controllers play no part.
			CachedPose[k] = From >= 0 && From < SI->CachedPose.Num ? SI->CachedPose[From] : GlobalMath.UnitCoords;
		}
		return OwnBones;
	}
	// 10.
	UpdateLinkedAnimBoneMaps();
	if (Skipped)
		return NB;
	GetChannelAnimation(0);

	bool RootHeld = false;
	// A reference, so step 14's assignment is kept in the instance. Until it is set there is no
	// earlier pose to tween from, and channels with a negative Frame are sampled at their start.
	INT& PoseInitialised = PoseStateA[1];
	const INT RefPoseBase = PoseStateB[1];
	const FVector RootLock = RootLockBlock.Origin;
	auto HoldRoot = [&](FVector& P) {
		if (PoseKeepsRootTravel)
			return;
		// X and Y are pinned to the lock, while Z may travel up to the height of the bounding box
		// either way. With the lock at 0 and a box top of 80, a Z of 100 becomes 80 and -100
		// becomes -80.
		P.X = RootLock.X;
		P.Y = RootLock.Y;
		const FLOAT Reach = M->BoundingBox.Max.Z;
		P.Z = std::fmin(std::fmax(P.Z, RootLock.Z - Reach), RootLock.Z + Reach);
	};
	// 11. Channel evaluation.
	if (Task != 3 && Channels.Num)
	{
		ResetTable(GPoseBoneStates, NB, BONE_Unset);
		INT Blending = 0;
		for (INT l = 1; l < Channels.Num; l++)
			Blending += Channels[l].BlendAlpha > 0.f;
		// Room for one key per bone from channel 0 and each channel with a weight: 60 bones and
		// two blending channels reserve 180.
		ClearTable(GPoseKeys, NB * (1 + Blending));
		ClearTable(GPoseGlobals, NB * (1 + Blending));
		const bool Infantry = Owner->IsA(APawn::GetClassObject()) && ((APawn*)Owner)->IsInfantryPawn();
		for (INT l = 0; l < Channels.Num; l++)
		{
			if (Infantry)
			{
				if (l >= InfantryChannelLimit)
					break;
				// An update that came due has already reset the counter, so this applies to
				// updates forced before then, such as task 4. From a count of 3 the channels from
				// 15 on are dropped, from 5 all but channel 0.
				if ((Owner->PoseUpdateSkip >= 5 && l > 0) || (Owner->PoseUpdateSkip >= 3 && l >= MiddleChannels))
					continue;
			}
			FAnimChannel& C = Channels[l];
			const FLOAT A = l == 0 ? 1.f : C.BlendAlpha;
			if (C.AnimIndex < 0 || C.AnimIndex >= LinkedAnims.Num || LinkedAnims[C.AnimIndex].BoneMap.Num == 0 || !(A > 0.f))
				continue;
			const FLinkedAnim& Linked = LinkedAnims[C.AnimIndex];
			UMeshAnimation* Anim = Linked.Animation;
			FMotionRecord* Motion = Anim ? Anim->GetMovement(C.Sequence) : nullptr;
			FAnimSequenceRecord* R = Anim ? Anim->GetAnimSeq(C.Sequence) : nullptr;
			// Frame is a fraction of the sequence, clamped to 0 to 1 and scaled to track time: 0.5
			// with a TrackLength of 30 samples at 15.
			const FLOAT T = R && Motion ? std::fmin(1.f, std::fmax(C.Frame, 0.f)) * Motion->TrackLength : 0.f;
			const bool Tween = C.Frame < 0.f && PoseInitialised;
			if (!Motion && !Tween)
				continue;
			FLOAT g = 0.f;
			if (Tween)
			{
				if (!R)
				{
					// With no sequence to tween towards, the whole skeleton holds its pose;
					// without this mark the bones would fall back to the reference pose in step
					// 14.
					for (INT b = 0; b < NB; b++)
						GPoseBoneStates[b] = BONE_KeepPrevious;
					continue;
				}
				// The share of the remaining way to cover now. Going from -0.5 to -0.25 gives g =
				// 1 - 0.5 = 0.5, and from there to -0.125 again 0.5, so TweenProgress goes 0, 0.5,
				// 0.75. Applied to the current local pose each time, this reaches the target as
				// Frame reaches 0.
				g = C.TweenLastFrame == 0.f ? 1.f : 1.f - C.Frame / C.TweenLastFrame;
				if (C.TweenSequence != C.Sequence || !(g >= 0.f && g <= 1.f))
				{
					// A new sequence, or a ratio outside 0 to 1, restarts the tween. With g at 0
					// this update leaves the local pose where it is.
					C.TweenLastFrame = R->NumFrames > 0 ? -1.f / (FLOAT)R->NumFrames : 0.f;
					C.TweenSequence = C.Sequence;
					C.TweenProgress = 0.f;
					g = 0.f;
				}
				else
				{
					C.TweenLastFrame = C.Frame;
					C.TweenProgress += (1.f - C.TweenProgress) * g;
				}
			}
			// Branch marks: the start bone's branch less the excluded ones.
			ResetTable(GPoseBranchMarks, NB, 0);
			for (INT m = 0; m < NB; m++)
			{
				// Tested before the exclusions, so the start bone is marked even if it is excluded
				// or lies under an excluded bone. Other bones inherit their parent's mark, so
				// clearing one clears the branch below it in the same pass.
				if (m == C.StartBone)
				{
					GPoseBranchMarks[m] = 1;
					continue;
				}
				const INT Parent = M->SkeletonBones[m].ParentIndex;
				GPoseBranchMarks[m] = m > 0 && Parent >= 0 && Parent < m ? GPoseBranchMarks[Parent] : 0;
				for (INT e = 0; e < Source->ExcludedBranches.Num && GPoseBranchMarks[m]; e++)
					if (Source->ExcludedBranches[e] == m)
						GPoseBranchMarks[m] = 0;
			}
			bool WholeSampled = false;
			FCoords StartFrame = GlobalMath.UnitCoords;
			// Samples the channel's pose for all bones at once, on first need; later bones of the
			// same channel reuse the shared tables and StartFrame.
			auto SampleWhole = [&](FLOAT Time) {
				if (WholeSampled)
					return;
				WholeSampled = true;
				ComputeReferencePose(M, StartFrame, C.StartBone, GPoseChannelRotations, GPoseChannelPositions, Motion, &Linked, Time);
			};
			for (INT m = 0; m < NB; m++)
			{
				// A bone outside the branch or without a track gets no key, so whatever lower
				// channels gave it stands.
				if (!GPoseBranchMarks[m] || m >= Linked.BoneMap.Num || Linked.BoneMap[m] < 0)
					continue;
				const INT Track = Linked.BoneMap[m];
				const FJointTransform& Ref = M->SkeletonBones[m].Joint;
				// The start bone gets a mesh-space entry instead of a local key, since its final
				// frame depends on parents that other channels may still change; step 17 applies
				// it once the parent is done. A start bone of 0 has no parent and takes the
				// ordinary path.
				if (C.bGlobalPose && (m == C.StartBone && C.StartBone > 0))
				{
					SampleWhole(Tween ? 0.f : T);
					FGlobalPoseEntry* G = new (GPoseGlobals.AddNew()) FGlobalPoseEntry();
					*G = {StartFrame, m, l, Tween ? 1 : 0, Tween ? C.TweenProgress : A};
					continue;
				}
				FQuat Q = Ref.Orientation;
				FVector P = Ref.Position;
				if (Tween)
				{
					if (Motion)
						EvaluateTrackCodec(*Motion, Track, Q, P, 0.f);
					FQuat Blend;
					// Starts from the local pose still held from the last update, which is why a
					// tween needs PoseInitialised.
					SlerpAnimQuat(LocalRotations[m], Q, Blend, g);
					Q = Blend;
					P = LocalPositions[m] + (P - LocalPositions[m]) * g;
				}
				else if (C.bGlobalPose)
				{
					SampleWhole(T);
					if (m < GPoseChannelRotations.Num)
					{
						Q = GPoseChannelRotations[m];
						P = GPoseChannelPositions[m];
					}
				}
				else
				{
					EvaluateTrackCodec(*Motion, Track, Q, P, T);
					if (C.RootMotionMode)
						RootHeld = true;
				}
				if (m == 0 && C.RootMotionMode)
					HoldRoot(P);
				*GPoseKeys.AddNew() = {Q, P, m, l};
			}
		}
		// 12. Key application, channels ascending.
		for (const FPoseKey& K : GPoseKeys)
		{
			const INT F = K.Bone;
			const FAnimChannel& C = Channels[K.Channel];
			const bool Root = F == 0 && C.RootMotionMode;
			FLOAT W = 1.f;
			if (K.Channel > 0)
			{
				W = RampedWeight(C);
				// A partial weight needs something to blend from. If no lower channel posed the
				// bone, that is the reference pose, set even when the weight turns out to be 0.
				// RefPoseBase forces this base for each key above channel 0.
				if ((W < 1.f && GPoseBoneStates[F] == BONE_Unset) || RefPoseBase)
				{
					LocalRotations[F] = M->SkeletonBones[F].Joint.Orientation;
					LocalPositions[F] = M->SkeletonBones[F].Joint.Position;
					GPoseBoneStates[F] = BONE_Set;
					if (Root)
					{
						RootMotionLocation = C.RootMotionLocation;
						RootMotionRotation = C.RootMotionRotation;
					}
				}
				if (!(W > 0.f))
					continue;
			}
			if (W < 1.f)
			{
				const FQuat Key = Nearer(K.Rotation, LocalRotations[F]);
				LocalRotations[F] = NormalQuat(SlerpQuat(LocalRotations[F], Key, W));
				// A position of 10 with a key of 20 at weight 0.25 gives 12.5. The bone state
				// needs no change, as an unset bone was marked set just above.
				LocalPositions[F] = LocalPositions[F] + (K.Position - LocalPositions[F]) * W;
				if (Root)
				{
					RootMotionLocation = RootMotionLocation + (C.RootMotionLocation - RootMotionLocation) * W;
					RootMotionRotation = NormalQuat(SlerpQuat(RootMotionRotation, Nearer(C.RootMotionRotation, RootMotionRotation), W));
				}
				continue;
			}
			// Full weight replaces what the lower channels left, so the highest such channel wins.
			LocalRotations[F] = K.Rotation;
			LocalPositions[F] = K.Position;
			GPoseBoneStates[F] = BONE_Set;
			if (Root)
			{
				RootMotionLocation = C.RootMotionLocation;
				RootMotionRotation = C.RootMotionRotation;
			}
		}
	}
	// 13. The root frame.
	if (LocalRotations.Num && LocalPositions.Num)
		RootFrame = JointFrame(LocalRotations[0], LocalPositions[0]) * RootRefFrame;
	// Works from the local pose as it stands, because step 11 does not run for this task, and
	// leaves CachedPose untouched.
	if (Task == 3)
	{
		RootLocation = RootFrame.Origin;
		RootRotation = RootFrame.ToRotator();
		bPosePending = 0;
		return 0;
	}
	// 14. Local frames.
	const INT Bones = NB < LocalRotations.Num ? NB : LocalRotations.Num;
	for (INT l = 0; l < Bones; l++)
	{
		// Bones that no channel reached go back to the reference pose here, so an animation that
		// stops driving a bone leaves no trace on it.
		const BYTE State = l < GPoseBoneStates.Num ? GPoseBoneStates[l] : BONE_Unset;
		if (State == BONE_Unset || RefPoseBase)
		{
			LocalRotations[l] = M->SkeletonBones[l].Joint.Orientation;
			LocalPositions[l] = M->SkeletonBones[l].Joint.Position;
		}
		CachedPose[l] = JointFrame(LocalRotations[l], LocalPositions[l]);
		// Held a second time because blending in step 12 can move the root off the lock.
		// LocalPositions keeps the blended value.
		if (l == 0 && RootHeld)
			HoldRoot(CachedPose[0].Origin);
	}
	PoseInitialised = 1;
	// 15. Bone scales.
	for (const FBoneScale& S : BoneScales)
		if (S.BoneIndex >= 0 && S.BoneIndex < Bones)
		{
			// Done while the frames are still relative to their parents, so bones composed onto
			// this one in step 17 build on the scaled frame.
			FCoords& B = CachedPose[S.BoneIndex];
			B.XAxis = B.XAxis * S.Scale.X;
			B.YAxis = B.YAxis * S.Scale.Y;
			B.ZAxis = B.ZAxis * S.Scale.Z;
		}
	// 16. Controllers in the bone's own frame.
	for (const FBoneController& B : BoneControllers)
	{
		if (B.BoneIndex < 0 || B.BoneIndex >= Bones)
			continue;
		FCoords& Bone = CachedPose[B.BoneIndex];
		if (B.RotationAlpha > 0.f)
		{
			const FCoords R = ControllerFrame(B);
			// Turns the bone in its own frame before the hierarchy, so its children follow. The
			// weights are the transpose of those used by the direction controllers in step 17.
			Bone = MixAxes(Bone, [&R](INT i, INT k) { return Component(Axis(R, k), i); });
		}
		if (B.OffsetAlpha > 0.f)
			Bone.Origin = Bone.Origin + B.Offset * B.OffsetAlpha;
	}
	// 17. The hierarchy, with the global entries and the direction and aim
	// controllers of each bone once its frame is in mesh space.
	const FCoords WorldToMesh = CachedCoords.Inverse();
	// Normalised so that the draw scale does not end up in the axes of bones set from them.
	const FCoords MeshAxes = NormalAxes(Transposed(CachedCoords));
	// Ascending order guarantees that the parent is in mesh space when its child is composed. The
	// root already is, and it takes no global entries, direction or aim controllers.
	for (INT m = 1; m < Bones; m++)
	{
		const INT Parent = M->SkeletonBones[m].ParentIndex;
		if (Parent < 0 || Parent >= m)
			continue;
		CachedPose[m] = CachedPose[m].ApplyFrame(CachedPose[Parent]);
		FCoords& Bone = CachedPose[m];
		for (const FGlobalPoseEntry& G : GPoseGlobals)
		{
			if (G.Bone != m || G.Channel >= Channels.Num)
				continue;
			FLOAT f = RampedWeight(Channels[G.Channel]);
			if (G.bTween)
				f *= G.Alpha;
			if (!(f > 0.f))
				continue;
			const FQuat Qb = FrameToQuat(Bone);
			const FQuat Qe = Nearer(FrameToQuat(G.Frame), Qb);
			// Just the axes are blended; the origin stays where the parent put it.
			Bone = WithAxes(Bone, JointFrame(NormalQuat(SlerpQuat(Qb, Qe, f)), Bone.Origin));
			// Written back relative to the parent, so that a later tween starts from the rotation
			// shown now.
			LocalRotations[m] = NormalQuat(FrameToQuat(Bone * CachedPose[Parent]));
		}
		for (const FBoneController& D : DirectionControllers)
		{
			if (D.BoneIndex != m)
				continue;
			if (D.RotationAlpha > 0.f)
			{
				const FCoords R = NormalAxes(ControllerFrame(D));
				// With Space 0 the bone's present axes are turned in mesh space. Otherwise they
				// are replaced by the mesh axes expressed in the controller's frame, and the
				// animated rotation is lost.
				if (!D.Space)
					Bone = MixAxes(Bone, [&R](INT i, INT k) { return Component(Axis(R, i), k); });
				else
				{
					FVector Out[3];
					for (INT i = 0; i < 3; i++)
						Out[i] = FVector(Axis(MeshAxes, i) | R.XAxis, Axis(MeshAxes, i) | R.YAxis, Axis(MeshAxes, i) | R.ZAxis);
					Bone = FCoords(Bone.Origin, Out[0], Out[1], Out[2]);
				}
			}
			// The offset is a world-space direction, so it is transformed as a vector, without the
			// translation, and then weighted by the alpha.
			if (D.OffsetAlpha > 0.f)
				Bone.Origin = Bone.Origin + D.Offset.TransformVectorBy(WorldToMesh) * D.OffsetAlpha;
		}
		for (const FBoneController& Aim : AimControllers)
		{
			if (Aim.BoneIndex != m)
				continue;
			// Replaces the bone's axes altogether, so it overrides the direction controllers that
			// ran before it.
			if (Aim.RotationAlpha > 0.f)
			{
				const FCoords R = ControllerFrame(Aim);
				const FCoords T = Transposed(CachedCoords);
				FVector Out[3];
				for (INT i = 0; i < 3; i++)
					Out[i] = Unit(FVector(Axis(T, i) | R.XAxis, Axis(T, i) | R.YAxis, Axis(T, i) | R.ZAxis));
				Bone = FCoords(Bone.Origin, Out[0], Out[1], Out[2]);
			}
			// Here the offset is a world position, transformed as a point. Any alpha above 0 puts
			// the bone fully at that place.
			if (Aim.OffsetAlpha > 0.f)
				Bone.Origin = Aim.Offset.TransformPointBy(WorldToMesh);
		}
	}
	return NB;
}
