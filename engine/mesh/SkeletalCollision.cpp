// Collision that follows a skeletal mesh's bones: its point pairs'
// primitives tested with the owner placed on their bones, and the box of
// its bone shapes.
#include "engine/actor/Actor.h"
#include "engine/level/CheckResult.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "engine/pawn/Pawn.h"

namespace
{
	// Half sizes, added on both sides of the location: the box is 112 by 112 by 240.
	const FVector INFANTRY_BOX_EXTENT(56.f, 56.f, 120.f);
	constexpr INT POSE_FOR_COLLISION = 2;

	// The owner moved onto a bone for one primitive check, and put back.
	class FOwnerOnBone
	{
	public:
		// The old placement is saved by the initialisers before the body overwrites it. PrePivot
		// is cleared so that it cannot shift the shape off the bone.
		FOwnerOnBone(AActor* InOwner, const FCoords& Bone) : Owner(InOwner),
															 Location(InOwner->Location),
															 Rotation(InOwner->Rotation),
															 PrePivot(InOwner->PrePivot)
		{
			Owner->Location = Bone.Origin;
			Owner->Rotation = Bone.ToRotator();
			Owner->PrePivot = FVector(0.f, 0.f, 0.f);
		}
		// Restoring in the destructor puts the owner back however the scope is left. Both moves
		// write the fields directly, without touching the collision hash.
		~FOwnerOnBone()
		{
			Owner->Location = Location;
			Owner->Rotation = Rotation;
			Owner->PrePivot = PrePivot;
		}

	private:
		AActor* Owner;
		FVector Location;
		FRotator Rotation;
		FVector PrePivot;
	};

	void RefreshPose(USkeletalMeshInstance* Instance, AActor* Owner)
	{
		INT LodRequest = 0;
		Instance->UpdatePose(Owner, nullptr, nullptr, 0, &LodRequest, POSE_FOR_COLLISION, nullptr);
	}

	// Runs Check(Shape, Hit) on each point pair's primitive with the owner
	// placed on the pair's bone, and OnHit(Pair, Hit) with the owner put back
	// for each check that is not clear, until OnHit returns true. Nothing is
	// checked unless every point pair has its linked object.
	template<class FCheck, class FOnHit>
	void CheckShapesOnBones(const TArray<FBonePointPair>& Pairs, const TArray<UObject*>& Linked, USkeletalMeshInstance* Instance,
		AActor* Owner, FCheck Check, FOnHit OnHit)
	{
		// Pairs and linked objects match by index, so with different counts no shape could be tied
		// to its bone.
		if (Linked.Num != Pairs.Num)
			return;
		for (INT i = 0; i < Pairs.Num; i++)
		{
			UPrimitive* Shape = Cast<UPrimitive>(Linked[i]);
			if (!Shape)
				continue;
			// Must be read before the owner is moved: the bone's world frame is built from the
			// owner's own location and rotation.
			const FCoords Bone = Instance->GetBoneCoords(Instance->FindBoneIndex(Pairs[i].BoneName));
			FCheckResult Hit(0.f);
			UBOOL Clear;
			{
				// The inner scope ends right after the check, so OnHit already sees the owner in
				// its real place.
				FOwnerOnBone Placed(Owner, Bone);
				Clear = Check(*Shape, Hit);
			}
			if (!Clear && OnHit(i, Hit))
				return;
		}
	}

	// Each corner P of B as ((P - F.Origin) . F.XAxis, ... . F.YAxis,
	// ... . F.ZAxis).
	FBox TransformBoxBy(const FBox& B, const FCoords& F)
	{
		FBox Out;
		// The three low bits of Corner pick Max or Min for X, Y and Z: corner 5 is Max.X, Min.Y,
		// Max.Z. All eight are needed, since after a turn any of them can be the outermost.
		for (INT Corner = 0; Corner < 8; Corner++)
		{
			const FVector P((Corner & 1) ? B.Max.X : B.Min.X, (Corner & 2) ? B.Max.Y : B.Min.Y, (Corner & 4) ? B.Max.Z : B.Min.Z);
			const FVector D = P - F.Origin;
			Out += FVector(D | F.XAxis, D | F.YAxis, D | F.ZAxis);
		}
		return Out;
	}

	DWORD NameWord(const FName& Name) { return GetTypeHash(Name); }
}

USkeletalMeshInstance* USkeletalMesh::OwnersInstance(const AActor* Owner) const
{
	USkeletalMeshInstance* I = Owner ? Cast<USkeletalMeshInstance>((UObject*)Owner->MeshInstance) : nullptr;
	// An instance that points at another mesh is refused, since its bones need not match this
	// one's.
	return I && I->Mesh == this ? I : nullptr;
}

UBOOL USkeletalMesh::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent,
	DWORD ExtraNodeFlags, DWORD TraceFlags)
{
	USkeletalMeshInstance* I = OwnersInstance(Owner);
	// Bones are tested only if the caller or the owner asks for it and the mesh has bone shapes.
	// The null test comes first because Owner may be null, and then there is no instance.
	if (!I || (!(TraceFlags & TRACE_CallerOption) && !(Owner->ActorFlags5 & AActor::bLineCheckBones)) ||
		(BoneSpheres.Num == 0 && BonePointPairs.Num == 0))
		return UPrimitive::LineCheck(Result, Owner, End, Start, Extent, ExtraNodeFlags, TraceFlags);

	Result.Time = 1.f;
	RefreshPose(I, Owner);
	CheckShapesOnBones(
		BonePointPairs, LinkedObjects, I, Owner,
		[&](UPrimitive& Shape, FCheckResult& Hit) { return Shape.LineCheck(Hit, Owner, End, Start, Extent, ExtraNodeFlags, TraceFlags); },
		[&](INT Pair, const FCheckResult& Hit) {
			// All shapes are tried and the nearest hit wins: times 0.6, 0.3 and 0.5 leave 0.3. The
			// starting time of 1 stands for no hit.
			if (Hit.Time < Result.Time)
			{
				Result = Hit;
				// Set after the copy, which would otherwise overwrite it; the hash tells the
				// caller which bone group was struck.
				Result.ExtraCode = (INT)NameWord(BonePointPairs[Pair].GroupName);
				Result.Material = MaterialList.Num ? MaterialList[0] : nullptr;
			}
			return false;
		});
	return Result.Time < 1.f ? 0 : 1;
}

UBOOL USkeletalMesh::PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags)
{
	USkeletalMeshInstance* I = OwnersInstance(Owner);
	// Here the instance's flag decides, not trace flags or the owner's bLineCheckBones.
	if (I && !I->bBoneCollision)
		I = nullptr;
	if (!I || (BoneSpheres.Num == 0 && BonePointPairs.Num == 0))
		return UPrimitive::PointCheck(Result, Owner, Location, Extent, ExtraNodeFlags);

	Result.Time = 1.f;
	RefreshPose(I, Owner);
	UBOOL Clear = 1;
	CheckShapesOnBones(
		BonePointPairs, LinkedObjects, I, Owner,
		[&](UPrimitive& Shape, FCheckResult& Hit) { return Shape.PointCheck(Hit, Owner, Location, Extent, ExtraNodeFlags); },
		[&](INT, const FCheckResult& Hit) {
			Result = Hit;
			Clear = 0;
			// Any overlap answers a point check, so the first one ends the search, unlike the line
			// check.
			return true;
		});
	return Clear;
}

FBox USkeletalMesh::GetBoneShapesBox(USkeletalMeshInstance* Instance)
{
	FBox Box;
	AActor* Owner = Instance ? Instance->GetActor() : nullptr;
	if (!Owner || !(MeshFlags & MESH_BoneBox))
		return Box;
	RefreshPose(Instance, Owner);
	for (INT i = 0; i < LinkedObjects.Num && i < BonePointPairs.Num; i++)
	{
		UPrimitive* Shape = Cast<UPrimitive>(LinkedObjects[i]);
		if (!Shape)
			continue;
		const FCoords Bone = Instance->GetBoneCoords(Instance->FindBoneIndex(BonePointPairs[i].BoneName));
		// TransformBoxBy measures points along a frame's axes, which leads into that frame, so the
		// inverse is passed to go from bone to world. For an unturned bone at (100, 0, 0), a
		// corner at X 1 becomes 1 - (-100) = 101.
		Box += TransformBoxBy(Shape->BoundingBox, Bone.Inverse());
	}
	for (const FBoneSphere& S : BoneSpheres)
	{
		const FCoords Bone = Instance->GetBoneCoords(Instance->FindBoneIndex(S.BoneName));
		const FVector Center = S.Center.TransformPointBy(Bone.Inverse());
		const FVector R(S.Radius, S.Radius, S.Radius);
		// A sphere needs no turning, so its box is the centre plus and minus the radius: centre
		// (100, 0, 50) with radius 10 spans (90, -10, 40) to (110, 10, 60).
		Box += FBox(Center - R, Center + R);
	}
	return Box;
}

FBox USkeletalMesh::GetCollisionBoundingBox(const AActor* Owner) const
{
	AActor* A = const_cast<AActor*>(Owner);
	// Infantry pawns get the fixed box before bone shapes are considered, so their box does not
	// change with the pose.
	if (A && (A->ActorFlags1 & AActor::bIsPawn) && A->IsA(APawn::GetClassObject()) && ((APawn*)A)->IsInfantryPawn())
		return FBox(A->Location - INFANTRY_BOX_EXTENT, A->Location + INFANTRY_BOX_EXTENT);
	USkeletalMeshInstance* I = OwnersInstance(Owner);
	// The cast is needed because building this box refreshes the instance's pose, even though the
	// query itself is const.
	if (I && I->bBoneCollision && (BoneSpheres.Num || BonePointPairs.Num))
		return const_cast<USkeletalMesh*>(this)->GetBoneShapesBox(I);
	return UPrimitive::GetCollisionBoundingBox(Owner);
}

UBOOL USkeletalMesh::UseCylinderCollision(const AActor* Owner)
{
	// These two physics values rule out the cylinder whatever shapes the mesh has; otherwise, or
	// without an owner, the bone shapes alone decide.
	if (Owner && (Owner->Physics == 14 || Owner->Physics == 16))
		return 0;
	return BoneSpheres.Num == 0 && BonePointPairs.Num == 0;
}
