// Bones of a skeletal instance as script and game code reach them: the
// controllers, bone and tag frames in the world, the mesh-to-world matrix,
// the root queries, bone attachments and the skeleton's segments.
#include "core/math/MathGlobals.h"
#include "engine/actor/Actor.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/mesh/MeshClasses.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "engine/mesh/SkeletonLookup.h"

#include <cmath>

namespace
{
	// Entries a controller list holds at most; a full list refuses even
	// updates of an entry it has.
	constexpr INT MaxControllers = 256;
	// Highest slot accepted, not a count: SetBoneScale takes 0 to 256, so its list can grow to 257
	// entries.
	constexpr INT MaxScaleSlot = 256;

	FMatrix ScaleMatrix(const FVector& S) { return FMatrix(S.X, 0.f, 0.f, 0.f, 0.f, S.Y, 0.f, 0.f, 0.f, 0.f, S.Z, 0.f, 0.f, 0.f, 0.f, 1.f); }
	// Translation sits in the fourth row, so points are row vectors and the left factor of a
	// product acts first.
	FMatrix TranslationMatrix(const FVector& T) { return FMatrix(1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, T.X, T.Y, T.Z, 1.f); }
	// The inverse of a rigid frame: axes transposed, the origin taken back.
	FCoords RigidInverse(const FCoords& C)
	{
		// Holds only for unit, perpendicular axes; a scaled frame would come out wrong. With
		// origin (10, 0, 0), X axis (0, 1, 0) and Y axis (-1, 0, 0), the new origin is (0, 10, 0).
		return FCoords(FVector(-(C.Origin | C.XAxis), -(C.Origin | C.YAxis), -(C.Origin | C.ZAxis)), FVector(C.XAxis.X, C.YAxis.X, C.ZAxis.X),
			FVector(C.XAxis.Y, C.YAxis.Y, C.ZAxis.Y), FVector(C.XAxis.Z, C.YAxis.Z, C.ZAxis.Z));
	}
	// The limit is on the squared length, so vectors shorter than about 0.0003 come back unscaled
	// and a zero vector never causes a division by zero.
	FVector UnitOrKept(const FVector& V) { return (V | V) >= 1e-7f ? V * (1.f / std::sqrt(V | V)) : V; }
	FBoneController* FindController(TArray<FBoneController>& List, FName Name)
	{
		for (FBoneController& C : List)
			if (C.BoneName == Name)
				return &C;
		return nullptr;
	}
	// The controller of Name in List, added for bone Index when there is
	// none yet, with the alpha it does not set (Unset) at 0.
	FBoneController* FindOrAddController(TArray<FBoneController>& List, FName Name, INT Index, FLOAT FBoneController::*Unset)
	{
		// An entry that exists keeps its index and its other alpha, so a rotation and a location
		// set separately on one bone share one entry.
		FBoneController* C = FindController(List, Name);
		if (!C)
		{
			C = new (List.AddNew()) FBoneController();
			C->BoneName = Name;
			C->BoneIndex = Index;
			// The caller sets just one half of the controller; a zero weight here keeps the other
			// half from counting until its own setter runs.
			C->*Unset = 0.f;
		}
		return C;
	}
	bool IsZero(const FRotator& R) { return R.Pitch == 0 && R.Yaw == 0 && R.Roll == 0; }
	bool IsZero(const FVector& V) { return V.X == 0.f && V.Y == 0.f && V.Z == 0.f; }
}

void USkeletalMeshInstance::RefreshStalePose()
{
	// Several bone queries in one frame can share a pose, since one stamped with the current
	// counter is kept. The cast through DWORD keeps a 32-bit counter with its top bit set from
	// being sign-extended in the 64-bit compare.
	if (Actor && (CachedPose.Num == 0 || PoseFrameStamp < (QWORD)(DWORD)EngineFrameCounter))
	{
		INT Lod = 0;
		UpdatePose(Actor, nullptr, nullptr, 0, &Lod, 2, nullptr);
	}
}

void USkeletalMeshInstance::RefreshRoot()
{
	// UpdateAnimation raises this flag when it advances the channels, so root queries ask for a
	// new pose after that and otherwise read the stored values.
	if (bPosePending && Actor)
	{
		INT Lod = 0;
		UpdatePose(Actor, nullptr, nullptr, 0, &Lod, 3, nullptr);
	}
}

UBOOL USkeletalMeshInstance::SetBoneRotation(FName Bone, FRotator Rotation, INT Space, FLOAT Alpha)
{
	if (BoneControllers.Num >= MaxControllers)
		return 0;
	// No name stands for bone 0, and the entry is then stored under the empty name. It stays
	// separate from an entry made with that bone's real name, because lookup is by name.
	const INT Index = Bone == FName() ? 0 : FindBoneIndex(Bone);
	if (Index < 0)
		return 0;
	FBoneController* C = FindOrAddController(BoneControllers, Bone, Index, &FBoneController::OffsetAlpha);
	C->Rotation = Rotation;
	C->Space = Space;
	C->RotationAlpha = Alpha;
	return 1;
}

UBOOL USkeletalMeshInstance::SetBoneLocation(FName Bone, FVector Location, FLOAT Alpha)
{
	if (BoneControllers.Num >= MaxControllers)
		return 0;
	// Unlike the rotation setter, an empty name is refused here instead of meaning bone 0.
	const INT Index = Bone == FName() ? -1 : FindBoneIndex(Bone);
	if (Index < 0)
		return 0;
	FBoneController* C = FindOrAddController(BoneControllers, Bone, Index, &FBoneController::RotationAlpha);
	C->Offset = Location;
	C->OffsetAlpha = Alpha;
	return 1;
}

UBOOL USkeletalMeshInstance::SetBoneDirection(FName Bone, FRotator Rotation, FVector Offset, INT Space, FLOAT Alpha)
{
	if (DirectionControllers.Num >= MaxControllers)
		return 0;
	const INT Index = Bone == FName() ? 0 : FindBoneIndex(Bone);
	if (Index < 0)
		return 0;
	// With nothing to turn or move, the call removes the bone's entry; it succeeds even when there
	// was none.
	if (IsZero(Rotation) && IsZero(Offset))
	{
		for (INT i = 0; i < DirectionControllers.Num; i++)
			if (DirectionControllers[i].BoneName == Bone)
			{
				DirectionControllers.Remove(i);
				// Names are unique in this list, because entries are added only after a failed
				// lookup, so the search can end at the first match.
				break;
			}
		return 1;
	}
	FBoneController* C = FindOrAddController(DirectionControllers, Bone, Index, &FBoneController::OffsetAlpha);
	C->Space = Space;
	// Each half gets weight only if it has something to apply: a zero Rotation with Offset (0, 0,
	// 5) and Alpha 0.5 gives a rotation weight of 0 and an offset weight of 0.5.
	C->RotationAlpha = IsZero(Rotation) ? 0.f : Alpha;
	C->OffsetAlpha = IsZero(Offset) ? 0.f : Alpha;
	C->Rotation = Rotation;
	C->Offset = Offset;
	return 1;
}

UBOOL USkeletalMeshInstance::SetBoneScale(INT Slot, FVector Scale, FName Bone)
{
	if (Slot < 0 || Slot > MaxScaleSlot)
		return 0;
	// Slots are addressed directly, so the gap below is filled too: slot 3 in an empty list
	// creates four entries.
	while (BoneScales.Num <= Slot)
		new (BoneScales.AddNew()) FBoneScale();
	FBoneScale& S = BoneScales[Slot];
	// A scale of exactly one, or no bone name, frees the slot. Index -1 marks it free; the old
	// Scale value stays behind and must not be read without checking the index.
	if ((Scale.X == 1.f && Scale.Y == 1.f && Scale.Z == 1.f) || Bone == FName())
	{
		S.BoneIndex = -1;
		S.BoneName = FName();
		return 1;
	}
	const INT Index = FindBoneIndex(Bone);
	// An unknown bone leaves the slot's previous setting in place, yet the call still returns 1.
	if (Index < 0)
		return 1;
	S.BoneIndex = Index;
	S.BoneName = Bone;
	S.Scale = Scale;
	return 1;
}

FMatrix USkeletalMeshInstance::GetMeshToWorld()
{
	ULodMesh* M = Cast<ULodMesh>(Mesh);
	if (!Actor || !M)
		return IdentityMatrix;
	// The three scales multiply per axis: DrawScale 2, DrawScale3D.X 1.5 and mesh Scale.X 0.5 give
	// 1.5 on X.
	const FVector S(Actor->DrawScale * Actor->DrawScale3D.X * M->Scale.X, Actor->DrawScale * Actor->DrawScale3D.Y * M->Scale.Y,
		Actor->DrawScale * Actor->DrawScale3D.Z * M->Scale.Z);
	// This short form leaves out the mesh's own rotation and offset and the actor's PrePivot, but
	// keeps the mesh scale.
	if (bActorFrameOnly)
		return ScaleMatrix(S) * FrameMatrix(Actor->Rotation, FVector()) * TranslationMatrix(Actor->Location);
	FMatrix W = ScaleMatrix(S) * FrameMatrix(M->Rotation, FVector()) * FrameMatrix(Actor->Rotation, FVector()) *
		TranslationMatrix(Actor->Location + Actor->PrePivot);
	// Multiplied on the left, the offset is taken off before anything else, so it is measured in
	// unscaled mesh units.
	if (!bSkipMeshOrigin)
		W = TranslationMatrix(FVector() - M->Offset) * W;
	return W;
}

FCoords USkeletalMeshInstance::GetBoneCoords(INT Bone)
{
	RefreshStalePose();
	// The range test has to follow the refresh, which can change the pose. It also catches the -1
	// of a failed bone lookup, so callers may pass that straight in and get the unit frame.
	if (Bone < 0 || Bone >= CachedPose.Num)
		return GlobalMath.UnitCoords;
	const FMatrix M = GetMeshToWorld();
	const FMatrix W = CachedPose[Bone].ToMatrix() * M;
	// The origin takes the full transform, scale included, while the axes are brought back to unit
	// length because the draw scale stretches them. Uneven scale can still leave them not quite
	// perpendicular.
	return FCoords(M.TransformPoint(CachedPose[Bone].Origin), UnitOrKept(W.TransformDirection(FVector(1.f, 0.f, 0.f))),
		UnitOrKept(W.TransformDirection(FVector(0.f, 1.f, 0.f))), UnitOrKept(W.TransformDirection(FVector(0.f, 0.f, 1.f))));
}

FRotator USkeletalMeshInstance::GetBoneRotation(INT Bone, INT Space)
{
	RefreshStalePose();
	if (Bone < 0 || Bone >= CachedPose.Num)
		return FRotator(0, 0, 0);
	FCoords C = RigidInverse(CachedPose[Bone]);
	if (Space == 2)
	{
		// A quarter turn within the X and Y axes: the new X is the old Y and the new Y is the
		// negated old X. The old X is saved first because it is overwritten.
		const FVector X = C.XAxis;
		C.XAxis = C.YAxis;
		C.YAxis = FVector() - X;
	}
	return (C * CachedCoords).ToRotator();
}

FCoords USkeletalMeshInstance::GetTagCoords(FName Tag)
{
	USkeletalMesh* M = SkeletalMesh();
	if (!M)
		return GlobalMath.UnitCoords;
	INT Alias = -1;
	for (INT i = 0; i < M->AttachAliases.Num && Alias < 0; i++)
		if (M->AttachAliases[i] == Tag)
			Alias = i;
	// Aliases, bone names and offsets are parallel arrays that may differ in length. A missing
	// bone name ends in the unit frame; a missing offset means the tag sits right on its bone.
	const FName BoneName = Alias >= 0 && Alias < M->AttachBoneNames.Num ? M->AttachBoneNames[Alias] : FName();
	const INT Bone = BoneName == FName() ? -1 : FindBoneIndex(BoneName);
	RefreshStalePose();
	if (Bone < 0 || Bone >= CachedPose.Num)
		return GlobalMath.UnitCoords;
	const FCoords Offset = Alias < M->AttachCoords.Num ? M->AttachCoords[Alias] : GlobalMath.UnitCoords;
	return Offset.ApplyFrame(CachedPose[Bone]) * CachedCoords;
}

FVector USkeletalMeshInstance::GetRootLocation()
{
	RefreshRoot();
	return RootLocation;
}

FRotator USkeletalMeshInstance::GetRootRotation()
{
	RefreshRoot();
	return RootRotation;
}

FRotator USkeletalMeshInstance::GetRootRotationDelta()
{
	RefreshRoot();
	return FRotator(0, 0, 0);
}

FVector USkeletalMeshInstance::GetRootLocationDelta()
{
	// While a pose is pending, the result is the root motion turned and scaled into the world, and
	// LastRootLocation is left alone. The flag is tested before the refresh, which may change it.
	if (bPosePending)
	{
		RefreshRoot();
		FMatrix M = GetMeshToWorld();
		// A displacement must not pick up the actor's position, so the translation row and the
		// last column are cleared, leaving the 3x3 part.
		for (INT j = 0; j < 4; j++)
			M.M[3][j] = 0.f;
		for (INT i = 0; i < 4; i++)
			M.M[i][3] = 0.f;
		return M.TransformDirection(RootMotionLocation);
	}
	const FVector Delta = RootLocation - LastRootLocation;
	// Reading consumes the delta: a root at (10, 0, 0) last seen at (4, 0, 0) gives (6, 0, 0), and
	// a second call without movement gives zero.
	LastRootLocation = RootLocation;
	return Delta;
}

INT USkeletalMeshInstance::ForceBoneRefresh(INT Flags)
{
	if (!Actor)
		return 0;
	INT Lod = 0;
	// Flags goes to UpdatePose as its mode argument, with 0 replaced by 4.
	return UpdatePose(Actor, nullptr, nullptr, 0, &Lod, Flags ? Flags : 4, nullptr);
}

INT USkeletalMeshInstance::GetSkeletonSegments(AActor* Owner, TArray<FVector>& Out)
{
	USkeletalMesh* M = SkeletalMesh();
	Out.Empty();
	if (!M || M->LodLevels.Num == 0)
		return 0;
	INT Lod = 0;
	UpdatePose(Owner, nullptr, nullptr, 0, &Lod, 1, nullptr);
	const INT B = M->SkeletonBones.Num < CachedPose.Num ? M->SkeletonBones.Num : CachedPose.Num;
	// Bone 0 is left out unless it is the only one: five bones give four segments, a single bone
	// gives one. Count is in segments, and Out holds two vectors for each.
	const INT Count = B > 1 ? B - 1 : B;
	for (INT i = 0; i < Count; i++)
	{
		const INT h = B > 1 ? i + 1 : i;
		const INT Parent = M->SkeletonBones[h].ParentIndex;
		const FVector Origin = CachedPose[h].Origin;
		FVector Direction(1.f, 0.f, 0.f);
		// The direction runs from the bone towards its parent. A bone that is its own parent, or
		// whose parent lies outside the pose, keeps the X axis.
		if (Parent != h && Parent >= 0 && Parent < CachedPose.Num)
			Direction = UnitOrKept(CachedPose[Parent].Origin - Origin);
		Out.AddItem(Origin);
		Out.AddItem(Direction);
	}
	return Count;
}

UBOOL USkeletalMesh::SetAttachmentLocation(AActor* Base, AActor* Attached)
{
	if (!Base || !Attached)
		return 0;
	// The attachment name is tried as an alias first; if none matches, it is used as the bone name
	// itself, with no offset.
	FName Name = Attached->AttachmentBone;
	FCoords T = GlobalMath.UnitCoords;
	for (INT i = 0; i < AttachAliases.Num && i < AttachBoneNames.Num; i++)
		if (AttachAliases[i] == Name)
		{
			if (i < AttachCoords.Num)
				T = AttachCoords[i];
			Name = AttachBoneNames[i];
			break;
		}
	INT Bone = -1;
	for (INT i = 0; i < SkeletonBones.Num && Bone < 0; i++)
		if (SkeletonBones[i].Name == Name)
			Bone = i;
	USkeletalMeshInstance* I = Cast<USkeletalMeshInstance>(GetInstance(Base));
	// The pose is used as it stands, with no refresh here, so a base without a cached pose refuses
	// the attachment.
	if (!I || Bone < 0 || Bone >= I->CachedPose.Num)
		return 0;
	FCoords F = T.ApplyFrame(I->CachedPose[Bone]);
	F.Origin = F.Origin + Attached->RelativeLocation.TransformVectorBy(F);
	ULevel* Level = Attached->OwningLevel;
	// Decided once, before the move, so that removal and re-adding stay paired. The actor leaves
	// the hash at its old place and returns only when both location and rotation are set.
	const bool Hashed = (Attached->ActorFlags4 & AActor::bCollideActors) && Level && Level->Hash;
	if (Hashed)
		Level->Hash->RemoveActor(Attached);
	Attached->Location = (F * I->CachedCoords).Origin;
	const FCoords R = GlobalMath.UnitCoords / Attached->RelativeRotation;
	Attached->Rotation = (RigidInverse(F * R) * I->CachedCoords).ToRotator();
	if (Hashed)
		Level->Hash->AddActor(Attached);
	return 1;
}

// One palette is shared by all meshes, and each build overwrites it, so its contents must be used
// before the next call.
ENGINE_IMAGE_DATA FSkinningPalette GSkinningPalette;

void BuildSkinningPalette(USkeletalMesh* Mesh, USkeletalMeshInstance* Instance, USkeletalMeshInstance* Source)
{
	if (!Instance)
		return;
	// The source's pose is copied bone by bone into the instance's own cache and stays there
	// afterwards; bones beyond the shorter pose keep their values.
	if (Source && Source != Instance)
		for (INT b = 0; b < Source->CachedPose.Num && b < Instance->CachedPose.Num; b++)
			Instance->CachedPose[b] = Source->CachedPose[b];
	const INT Count = Instance->CachedPose.Num;
	// Sized to the pose, never smaller than the room the renderer counts on.
	const INT Room = Count > FSkinningPalette::MinBones ? Count : FSkinningPalette::MinBones;
	FSkinningPalette& P = GSkinningPalette;
	// The arrays only grow. After a smaller mesh, entries past Count still hold older data, so
	// readers must go by Count and RowCount.
	while (P.Rows.Num < Room * 12)
		P.Rows.AddItem(0.f);
	while (P.Names.Num < Room)
		P.Names.AddItem(FName());
	for (INT b = 0; b < Count; b++)
	{
		const bool HasRef = Mesh && b < Mesh->RefBasesInverse.Num;
		const FMatrix Pose = Instance->CachedPose[b].ToMatrix();
		// The inverse reference frame acts first, taking a vertex from the reference pose into its
		// bone, and the current pose then carries it on.
		const FMatrix M = HasRef ? Mesh->RefBasesInverse[b].ToMatrix() * Pose : Pose;
		FLOAT* Row = &P.Rows[b * 12];
		// Stores the matrix transposed as three rows of four, with translation as the fourth
		// value. Bone 2 starts at float 24, so its X translation lands at 27.
		for (INT r = 0; r < 3; r++)
			for (INT c = 0; c < 4; c++)
				Row[r * 4 + c] = M.M[c][r];
		P.Names[b] = Mesh && b < Mesh->SkeletonBones.Num ? Mesh->SkeletonBones[b].Name : FName();
	}
	P.Count = Count;
	P.RowCount = 3 * Count;
}

// The link's bone, root and attachment queries.

namespace
{
	USkeletalMeshInstance* SkeletalOf(UObject* Instance) { return Cast<USkeletalMeshInstance>(Instance); }
}

INT FMeshClassesLink::FindBoneIndex(UObject* Instance, FName Bone)
{
	USkeletalMeshInstance* I = SkeletalOf(Instance);
	return I ? I->FindBoneIndex(Bone) : -1;
}

bool FMeshClassesLink::GetBoneCoords(UObject* Instance, FName Bone, FCoords& Out)
{
	USkeletalMeshInstance* I = SkeletalOf(Instance);
	const INT Index = I ? I->FindBoneIndex(Bone) : -1;
	// Failure is reported and Out left untouched, where the instance's own method would give a
	// unit frame that looks like a real result.
	if (Index < 0)
		return false;
	Out = I->GetBoneCoords(Index);
	return true;
}

FRotator FMeshClassesLink::GetBoneRotation(UObject* Instance, INT Bone, INT Space)
{
	USkeletalMeshInstance* I = SkeletalOf(Instance);
	return I ? I->GetBoneRotation(Bone, Space) : FRotator(0, 0, 0);
}

bool FMeshClassesLink::GetMeshToWorld(UObject* Instance, FMatrix& Out)
{
	USkeletalMeshInstance* I = SkeletalOf(Instance);
	if (!I || !I->GetActor())
		return false;
	Out = I->GetMeshToWorld();
	return true;
}

void FMeshClassesLink::RefreshBones(UObject* Instance, bool bRootMotion)
{
	if (USkeletalMeshInstance* I = SkeletalOf(Instance))
		I->RefreshBones(bRootMotion);
}

FVector FMeshClassesLink::GetRootBonePosition(UObject* Instance)
{
	USkeletalMeshInstance* I = SkeletalOf(Instance);
	if (!I)
		return FVector(0.f, 0.f, 0.f);
	// Gives the offset of bone 0 from the actor's location along world axes, from the cached pose
	// without refreshing it. Without an actor the matrix is the identity and the raw origin comes
	// back.
	const FMatrix M = I->GetMeshToWorld();
	const FVector Root = I->CachedPose.Num ? I->CachedPose[0].Origin : FVector(0.f, 0.f, 0.f);
	return M.TransformPoint(Root) - (I->GetActor() ? I->GetActor()->Location : FVector(0.f, 0.f, 0.f));
}

INT FMeshClassesLink::GetRootBoneYaw(UObject* Instance)
{
	USkeletalMeshInstance* I = SkeletalOf(Instance);
	return I ? I->GetBoneRotation(0, 0).Yaw : 0;
}

bool FMeshClassesLink::HasRootMotion(UObject* Instance)
{
	USkeletalMeshInstance* I = SkeletalOf(Instance);
	if (!I)
		return false;
	// Goes by what is set on the channels, not by whether they still run: a play-once channel that
	// has ended keeps its sequence and still counts.
	for (const FAnimChannel& C : I->Channels)
		if (C.RootMotionMode && C.Sequence != FName())
			return true;
	return false;
}

FVector FMeshClassesLink::GetRootLocationDelta(UObject* Instance)
{
	USkeletalMeshInstance* I = SkeletalOf(Instance);
	return I ? I->GetRootLocationDelta() : FVector(0.f, 0.f, 0.f);
}

FRotator FMeshClassesLink::GetRootRotationDelta(UObject* Instance)
{
	USkeletalMeshInstance* I = SkeletalOf(Instance);
	return I ? I->GetRootRotationDelta() : FRotator(0, 0, 0);
}

// Alpha and Space come in the opposite order to the instance's method. Both are numbers, so
// swapping them would still compile.
void FMeshClassesLink::SetBoneDirection(UObject* Instance, FName Bone, FRotator Turn, FVector Trans, FLOAT Alpha, INT Space)
{
	if (USkeletalMeshInstance* I = SkeletalOf(Instance))
		I->SetBoneDirection(Bone, Turn, Trans, Space, Alpha);
}

void FMeshClassesLink::SetAttachmentLocation(UObject* Mesh, AActor* Owner, AActor* Attachment)
{
	if (USkeletalMesh* M = Cast<USkeletalMesh>(Mesh))
		M->SetAttachmentLocation(Owner, Attachment);
}

void FMeshClassesLink::ForceBoneRefresh(UObject* Instance, INT Flags)
{
	if (USkeletalMeshInstance* I = SkeletalOf(Instance))
		I->ForceBoneRefresh(Flags);
}

bool FMeshClassesLink::GetSkeletonSegments(UObject* Instance, TArray<FVector>& Out)
{
	USkeletalMeshInstance* I = SkeletalOf(Instance);
	return I && I->GetSkeletonSegments(I->GetActor(), Out) > 0;
}
