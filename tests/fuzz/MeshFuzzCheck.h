#pragma once
// The checks the mesh fuzz target runs on one input; the corpus replay test
// runs the same ones. An input is a map package file holding static meshes
// and static-mesh instances, LOD meshes and mesh proxies. It loads into a
// fresh object system with the engine classes; every static mesh it leaves
// must be well formed (a refused one is empty), and an accepted one must
// answer point, ray and sweep checks under a plain and a turned, scaled and
// mirrored owner; every LOD mesh must be left in the current layout with
// materials or empty slots in its list and hand out instances; every
// proxy's shapes must lie inside their arrays, nested ones included; every
// skeletal mesh must keep parents before their children, faces on its
// vertices, influences on its bones and vertex bytes of its stride, and
// hand out a skeletal instance; every extended skeletal mesh must keep its
// attachment lists (and each group's entries) inside their storage and
// hand out an extended instance; every animation set must keep one bone
// of its list a track and no codecs or one a track. A file
// the loader cannot read at all (an empty one) ends in an orderly fatal
// stop, which the caller catches.
#include "core/object/ObjectLoading.h"
#include "devkit/script/EngineScriptPackage.h"
#include "devkit/script/ScriptPartWriter.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/CheckResult.h"
#include "engine/mesh/ExtendedSkeletalMesh.h"
#include "engine/mesh/LodMesh.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/MeshProxy.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/render/Material.h"
#include "tests/support/PackageFixture.h"

#include <cstdint>
#include <string>

// The engine's script package the map's classes import, written once.
inline const std::string& MeshFuzzEnginePackage()
{
	static const std::string Bytes = [] {
		StartPackageSystem();
		RegisterEngineClasses();
		AddEngineScriptParts();
		SaveScriptPackage(AActor::GetClassObject()->GetOuter(), "Engine");
		std::string File = PackageFiles().GetFile("Engine");
		StopPackageSystem();
		return File;
	}();
	return Bytes;
}

// Whether every element of A, and of the arrays nested in it, lies inside
// its storage; Sum takes a value of each element so that a read of freed
// or foreign memory shows under the sanitizers.
template<class T> bool MeshFuzzArrayHolds(const TArray<T>& A)
{
	return A.Num >= 0 && A.Num <= A.Max && (A.Num == 0 || A.GetData());
}
inline const char* CheckMeshFuzzProxy(UHkMeshProxy* P, FLOAT& Sum)
{
	if (!MeshFuzzArrayHolds(P->Spheres) || !MeshFuzzArrayHolds(P->Boxes) || !MeshFuzzArrayHolds(P->Capsules) ||
		!MeshFuzzArrayHolds(P->Convexes) || !MeshFuzzArrayHolds(P->TriMeshes))
		return "a proxy's shape array runs past its storage";
	for (const FMeshProxySphere& S : P->Spheres)
		Sum += S.Transform.M[3][3] + S.Radius;
	for (const FMeshProxyBox& B : P->Boxes)
		Sum += B.Extent.X;
	for (const FMeshProxyCapsule& C : P->Capsules)
		Sum += C.Radius;
	for (const FMeshProxyConvex& C : P->Convexes)
	{
		if (!MeshFuzzArrayHolds(C.Vertices) || !MeshFuzzArrayHolds(C.Planes))
			return "a convex's nested array runs past its storage";
		for (const FVector& V : C.Vertices)
			Sum += V.Z;
		for (const FPlane& Plane : C.Planes)
			Sum += Plane.W;
	}
	for (const FMeshProxyTriMesh& T : P->TriMeshes)
	{
		if (!MeshFuzzArrayHolds(T.Vertices) || !MeshFuzzArrayHolds(T.Indices))
			return "a triangle mesh's nested array runs past its storage";
		for (const FVector& V : T.Vertices)
			Sum += V.X;
		for (INT I : T.Indices)
			Sum += (FLOAT)(I & 1);
	}
	return nullptr;
}

// A fresh package system with the engine package loaded, then the input
// loaded forgivingly as the map file MapFile.
inline void LoadFuzzMapOverEngine(const char* MapFile, const uint8_t* Bytes, size_t Size)
{
	const std::string& Engine = MeshFuzzEnginePackage();
	FMemoryFileManager& Files = StartPackageSystem();
	Files.SetFile("Engine", Engine);
	RegisterEngineClasses();
	UObject::BeginLoad();
	UObject::LoadPackage(nullptr, "Engine", 0);
	UObject::EndLoad();
	Files.SetFile(MapFile, std::string((const char*)Bytes, Size));
	UObject::BeginLoad();
	UObject::LoadPackage(nullptr, MapFile, LOAD_Forgiving);
	UObject::EndLoad();
}

inline const char* CheckMeshFuzzSkeletal(USkeletalMesh* M, FLOAT& Sum)
{
	if (!MeshFuzzArrayHolds(M->SkeletonBones) || !MeshFuzzArrayHolds(M->LodLevels))
		return "a skeletal mesh's list runs past its storage";
	for (INT i = 1; i < M->SkeletonBones.Num; i++)
		if (M->SkeletonBones[i].ParentIndex < 0 || M->SkeletonBones[i].ParentIndex >= i)
			return "a bone's parent does not come before it";
	for (const FSkeletalMeshLOD& L : M->LodLevels)
	{
		for (const FSkinFace& F : L.Faces)
			for (_WORD Index : F.Index)
				if (Index >= L.Vertices.Num)
					return "a face indexes past the vertices";
		for (const FSkinnedVertex& V : L.Vertices)
			for (INT k = 0; k < 4; k++)
			{
				if (V.Bones[k] >= M->SkeletonBones.Num)
					return "an influence names a bone past the skeleton";
				Sum += V.Weights[k];
			}
		const FMeshVertexData* Blocks[4] = {&L.Streams[0].Data, &L.Streams[1].Data, &L.Streams[2].Data, &L.ExtraStream.Data};
		for (const FMeshVertexData* D : Blocks)
		{
			if ((SQWORD)D->NumVertices * D->Stride != D->Data.Num)
				return "a vertex block's bytes differ from its count and stride";
			if (D->Data.Num)
				Sum += D->Data[D->Data.Num - 1];
		}
	}
	return nullptr;
}
inline const char* CheckMeshFuzzAnimation(UMeshAnimation* A, FLOAT& Sum)
{
	if (A->AnimVersion != UMeshAnimation::CURRENT_ANIM_VERSION)
		return "an animation set was left in an older version";
	for (const FMotionRecord& R : A->MotionRecords)
	{
		if (R.TrackBones.Num != R.Tracks.Num || (R.Codecs.Num && R.Codecs.Num != R.Tracks.Num))
			return "a motion record's tracks, bones and codecs disagree";
		for (INT Bone : R.TrackBones)
			if (Bone < 0 || Bone >= A->AnimBoneRefs.Num)
				return "a track names a bone past the list";
		for (INT c = 0; c < R.Codecs.Num; c++)
			if (R.Codecs[c])
				Sum += (FLOAT)R.Codecs[c]->GetMemorySize();
	}
	return nullptr;
}

inline const char* CheckMeshFuzzExtended(UExtendedSkeletalMesh* M, UMeshInstance* Instance, FLOAT& Sum)
{
	if (!MeshFuzzArrayHolds(M->AttachPoints) || !MeshFuzzArrayHolds(M->AttachMeshes) || !MeshFuzzArrayHolds(M->AttachGroups))
		return "an extended mesh's list runs past its storage";
	for (const FExtendedAttachGroup& G : M->AttachGroups)
	{
		if (!MeshFuzzArrayHolds(G.PointNames))
			return "a group's entries run past their storage";
		Sum += (FLOAT)(G.GroupName.Len() + G.PointNames.Num);
	}
	for (const FExtendedAttachPoint& P : M->AttachPoints)
		Sum += P.Scale.X + P.Offset.Z;
	if (!Instance || !Instance->IsExtendedSkeletalMeshInstance())
		return "an extended mesh does not hand out an extended instance";
	return nullptr;
}

// Colliding, when given, counts the meshes left with a collision tree;
// LodMeshes the LOD meshes left with pairs and Shaped the proxies left with
// shapes; Skeletal the skeletal meshes left with LODs, Animated the
// animation sets left with motion and Extended the extended meshes left
// with attachment points.
inline const char* RunMeshFuzzInput(const uint8_t* Bytes, size_t Size, INT* Colliding = nullptr, INT* LodMeshes = nullptr, INT* Shaped = nullptr,
	INT* Skeletal = nullptr, INT* Animated = nullptr, INT* Extended = nullptr)
{
	if (Extended)
		*Extended = 0;
	if (Skeletal)
		*Skeletal = 0;
	if (Animated)
		*Animated = 0;
	if (Colliding)
		*Colliding = 0;
	if (LodMeshes)
		*LodMeshes = 0;
	if (Shaped)
		*Shaped = 0;
	if (Size > (1u << 20))
		return nullptr;
	LoadFuzzMapOverEngine("FuzzMesh.jexmap", Bytes, Size);
	const char* Fault = nullptr;
	UPackage* Owners = UObject::CreatePackage(nullptr, "FuzzMeshOwners");
	for (FObjectIterator It(UStaticMesh::GetClassObject()); It && !Fault; ++It)
	{
		UStaticMesh* Mesh = (UStaticMesh*)*It;
		if (!Mesh->IsWellFormed())
		{
			Fault = "a static mesh was left with indices outside what they index";
			break;
		}
		if (Colliding && Mesh->CollisionNodes.Num)
			(*Colliding)++;
		for (INT o = 0; o < 2; o++)
		{
			auto* Owner = (AStaticMeshActor*)UObject::ConstructObject(AStaticMeshActor::GetClassObject(), Owners, FName(), 0);
			Owner->StaticMesh = Mesh;
			Owner->DrawScale = 1.f;
			Owner->DrawScale3D = o ? FVector(-1.5f, 0.5f, 2.f) : FVector(1.f, 1.f, 1.f);
			Owner->Rotation = o ? FRotator(1000, 20000, -3000) : FRotator(0, 0, 0);
			Owner->ActorFlags2 |= o ? 0 : AActor::bStatic;
			const FBox Box = Mesh->GetCollisionBoundingBox(Owner);
			const FVector Low = Box.IsValid ? Box.Min - FVector(8.f, 8.f, 8.f) : FVector(-64.f, -64.f, -64.f);
			const FVector High = Box.IsValid ? Box.Max + FVector(8.f, 8.f, 8.f) : FVector(64.f, 64.f, 64.f);
			const FVector Points[4] = {Low, High, (Low + High) * 0.5f, FVector(Low.X, High.Y, (Low.Z + High.Z) * 0.5f)};
			for (const FVector& A : Points)
			{
				FCheckResult Hit;
				Mesh->PointCheck(Hit, Owner, A, FVector(4.f, 4.f, 4.f), 0);
				for (const FVector& B : Points)
				{
					Mesh->LineCheck(Hit, Owner, B, A, FVector(), 0, 0);
					Mesh->LineCheck(Hit, Owner, B, A, FVector(6.f, 3.f, 9.f), 0, 0);
				}
			}
		}
	}
	for (FObjectIterator It(ULodMesh::GetClassObject()); It && !Fault; ++It)
	{
		ULodMesh* Mesh = (ULodMesh*)*It;
		if (Mesh->LodVersion != ULodMesh::CURRENT_LOD_VERSION)
			Fault = "a LOD mesh was left in an older layout";
		else if (!MeshFuzzArrayHolds(Mesh->MaterialList) || !MeshFuzzArrayHolds(Mesh->PairList))
			Fault = "a LOD mesh's list runs past its storage";
		for (UMaterial* M : Mesh->MaterialList)
			if (!Fault && M && !M->IsA(UMaterial::GetClassObject()))
				Fault = "a LOD mesh's material list holds something else";
		auto* Owner = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Owners, FName(), 0);
		Owner->Mesh = Mesh;
		UMeshInstance* Instance = Fault ? nullptr : Mesh->GetInstance(Owner);
		if (!Fault && (!Instance || Instance->GetMesh() != Mesh || Mesh->GetInstance(Owner) != Instance))
			Fault = "a LOD mesh does not hand out one instance per owner";
		if (LodMeshes && Mesh->PairList.Num)
			(*LodMeshes)++;
	}
	FLOAT Sum = 0.f;
	for (FObjectIterator It(UHkMeshProxy::GetClassObject()); It && !Fault; ++It)
	{
		UHkMeshProxy* P = (UHkMeshProxy*)*It;
		Fault = CheckMeshFuzzProxy(P, Sum);
		if (Shaped && P->Spheres.Num + P->Boxes.Num + P->Capsules.Num + P->Convexes.Num + P->TriMeshes.Num)
			(*Shaped)++;
	}
	for (FObjectIterator It(USkeletalMesh::GetClassObject()); It && !Fault; ++It)
	{
		USkeletalMesh* Mesh = (USkeletalMesh*)*It;
		Fault = CheckMeshFuzzSkeletal(Mesh, Sum);
		auto* Owner = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Owners, FName(), 0);
		Owner->Mesh = Mesh;
		UMeshInstance* Instance = Fault ? nullptr : Mesh->GetInstance(Owner);
		if (!Fault && (!Instance || !Instance->IsA(USkeletalMeshInstance::GetClassObject())))
			Fault = "a skeletal mesh does not hand out a skeletal instance";
		if (UExtendedSkeletalMesh* E = Cast<UExtendedSkeletalMesh>(Mesh); E && !Fault)
		{
			Fault = CheckMeshFuzzExtended(E, Instance, Sum);
			if (Extended && E->AttachPoints.Num)
				(*Extended)++;
		}
		if (!Fault)
			Sum += Mesh->GetRenderBoundingBox(Owner).Min.X;
		if (Skeletal && Mesh->LodLevels.Num)
			(*Skeletal)++;
	}
	for (FObjectIterator It(UMeshAnimation::GetClassObject()); It && !Fault; ++It)
	{
		UMeshAnimation* A = (UMeshAnimation*)*It;
		Fault = CheckMeshFuzzAnimation(A, Sum);
		if (Animated && A->MotionRecords.Num)
			(*Animated)++;
	}
	// Keeps the walk over the shapes.
	volatile FLOAT Kept = Sum;
	(void)Kept;
	UObject::CollectGarbage(OF_Native);
	StopPackageSystem();
	return Fault;
}
