#include "core/base/Memory.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/RenderInfo.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/Primitive.h"
#include "engine/mesh/MeshLink.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/render/Material.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
	// The drawn scale on each axis.
	FVector DrawnScale(const AActor* A)
	{
		return A->DrawScale3D * A->DrawScale;
	}

	// The scale the world-to-local matrix divides by: a zero axis counts as
	// 1 so that the matrix stays finite.
	FVector InvertibleScale(const AActor* A)
	{
		FVector S = DrawnScale(A);
		if (S.X == 0.f)
			S.X = 1.f;
		if (S.Y == 0.f)
			S.Y = 1.f;
		if (S.Z == 0.f)
			S.Z = 1.f;
		return S;
	}

	// Draw types that the render record treats on their own.
	constexpr BYTE DT_ParticleSystem = 10;
	// A flag of the second flag word that keeps an actor out of sorting.
	constexpr DWORD NoSortingFlag = 1u << 21;
	constexpr BYTE DT_StaticMesh = 8;

	// Whether one of the static mesh's sections draws with a material that
	// sorts: the actor's skin for the section, else the section's own
	// material, else the default material.
	bool StaticMeshNeedsSorting(AActor* A)
	{
		UStaticMesh* Mesh = Cast<UStaticMesh>((UObject*)A->StaticMesh);
		if (!Mesh)
			return false;
		UMaterial* Defaults = (UMaterial*)UMaterial::GetClassObject()->GetDefaultObject();
		UMaterial* Default = Defaults ? Defaults->DefaultMaterial : nullptr;
		for (INT i = 0; i < Mesh->Sections.Num; i++)
		{
			UMaterial* M = A->GetSkin(i);
			if (!M && i < Mesh->Materials.Num)
				M = Mesh->Materials[i].Material;
			if (!M)
				M = Default;
			if (M && M->RequiresSorting())
				return true;
		}
		return false;
	}

	// The colour as bytes: each component times 255, truncated; alpha 255.
	BYTE ColourByte(FLOAT C) { return (BYTE)FloatToIntTruncate(C * 255.f); }

	// A static-mesh group's own box made again from its members' render
	// boxes, last member first; then its section lists brought up to date.
	void UpdateGroupBox(AActor* Group)
	{
		FBox* Box = MeshLink->GetGroupBox(Group);
		TArray<AActor*>* Members = MeshLink->GetGroupMembers(Group);
		if (!Box || !Members)
			return;
		*Box = FBox();
		for (INT i = Members->Num - 1; i >= 0; i--)
		{
			AActor* Member = (*Members)[i];
			UPrimitive* P = Member ? Member->GetPrimitive(0) : nullptr;
			if (!P)
				continue;
			// A member without bounds of its own adds nothing (rather than
			// emptying the box).
			const FBox MemberBox = TransformBoxBy(P->GetRenderBoundingBox(Member), Member->GetLocalToWorldMatrix());
			if (MemberBox.IsValid)
				AddBox(*Box, MemberBox);
		}
		MeshLink->UpdateGroupSectionLists(Group);
	}
}

FVector TransformPointBy(const FMatrix& M, const FVector& P)
{
	return M.TransformPoint(P);
}

void AddBox(FBox& A, const FBox& B)
{
	A += B;
}

FBox TransformBoxBy(const FBox& B, const FMatrix& M)
{
	return B.TransformBy(M);
}

FSphere TransformSphereBy(const FSphere& S, const FMatrix& M)
{
	FLOAT Longest = 0.f;
	for (INT i = 0; i < 3; i++)
		Longest = std::max(Longest, M.M[i][0] * M.M[i][0] + M.M[i][1] * M.M[i][1] + M.M[i][2] * M.M[i][2]);
	return FSphere(TransformPointBy(M, S), S.W * sqrtf(Longest));
}

bool FActorRenderInfo::IsStale() const
{
	return !bBuilt || Revision != Actor->RenderRevision;
}

void FActorRenderInfo::Update()
{
	AActor* A = Actor;
	// An actor drawn as a mesh is placed by its instance's mesh-to-world
	// transform, so its bounds follow the animated mesh.
	constexpr BYTE DrawAsMesh = 2;
	if (A->DrawType != DrawAsMesh || !A->Mesh || !MeshLink->GetMeshToWorld(A->GetMeshInstance(), LocalToWorld))
		LocalToWorld = A->GetLocalToWorldMatrix();
	const FBox* GroupBox = (A->ActorFlags5 & AActor::bStaticMeshGroup) ? MeshLink->GetGroupBox(A) : nullptr;
	if (GroupBox)
	{
		Bounds = *GroupBox;
		if (UPrimitive* P = A->GetPrimitive(0))
			BoundingSphere = TransformSphereBy(P->GetRenderBoundingSphere(A), LocalToWorld);
	}
	else if (const FBox* EmitterBox = A->DrawType == DT_ParticleSystem ? A->GetEmitterBox() : nullptr)
	{
		Bounds = *EmitterBox;
		const FVector Corners[2] = {EmitterBox->Min, EmitterBox->Max};
		BoundingSphere = FSphere::FromPoints(Corners, 2);
	}
	else if (A->ActorFlags2 & AActor::bInfiniteBounds)
	{
		Bounds = FBox(FVector(-10000000.f, -10000000.f, -10000000.f), FVector(10000000.f, 10000000.f, 10000000.f));
		BoundingSphere = FSphere(FVector(0.f, 0.f, 0.f), 100000.f);
	}
	else if (UPrimitive* P = A->GetPrimitive(0))
	{
		Bounds = TransformBoxBy(P->GetRenderBoundingBox(A), LocalToWorld);
		BoundingSphere = TransformSphereBy(P->GetRenderBoundingSphere(A), LocalToWorld);
	}
	const bool bUnsorted = (A->ActorFlags2 & (AActor::bHidden | NoSortingFlag)) != 0;
	bNeedsSorting = !bUnsorted && (A->DrawType == DT_ParticleSystem || (A->DrawType == DT_StaticMesh && StaticMeshNeedsSorting(A)));
	Revision = A->RenderRevision;
	bBuilt = 1;
}

FCoords AActor::GetLocalToWorldCoords() const
{
	return (GlobalMath.UnitCoords / Rotation) + Location;
}

FCoords AActor::GetWorldToLocalCoords() const
{
	return (GlobalMath.UnitCoords - Location) * Rotation;
}

FMatrix AActor::GetLocalToWorldMatrix() const
{
	const FCoords Frame = GlobalMath.UnitCoords / Rotation;
	const FVector S = DrawnScale(this);
	const FVector X = Frame.XAxis * S.X, Y = Frame.YAxis * S.Y, Z = Frame.ZAxis * S.Z;
	const FVector T = Location - X * PrePivot.X - Y * PrePivot.Y - Z * PrePivot.Z;
	return FMatrix(X.X, X.Y, X.Z, 0.f, Y.X, Y.Y, Y.Z, 0.f, Z.X, Z.Y, Z.Z, 0.f, T.X, T.Y, T.Z, 1.f);
}

FMatrix AActor::GetWorldToLocalMatrix() const
{
	const FCoords Frame = GlobalMath.UnitCoords / Rotation;
	const FVector S = InvertibleScale(this);
	const FVector* Axes[3] = {&Frame.XAxis, &Frame.YAxis, &Frame.ZAxis};
	const FLOAT Inv[3] = {1.f / S.X, 1.f / S.Y, 1.f / S.Z};
	const FLOAT Pivot[3] = {PrePivot.X, PrePivot.Y, PrePivot.Z};
	FMatrix M;
	for (INT j = 0; j < 3; j++)
	{
		M.M[0][j] = Axes[j]->X * Inv[j];
		M.M[1][j] = Axes[j]->Y * Inv[j];
		M.M[2][j] = Axes[j]->Z * Inv[j];
		M.M[3][j] = -(Location | *Axes[j]) * Inv[j] + Pivot[j];
	}
	M.M[3][3] = 1.f;
	return M;
}

void AActor::MarkRenderDataDirty()
{
	RenderRevision++;
	if (!(ActorFlags5 & bStaticMeshGroup))
		return;
	// A group's leaves are those of its members.
	Leaves.Empty();
	if (TArray<AActor*>* Members = MeshLink->GetGroupMembers(this))
		for (AActor* Member : *Members)
			if (Member && !(Member->ActorFlags2 & bDeleted))
				for (INT Leaf : Member->Leaves)
					if (!Leaves.ContainsItem(Leaf))
						Leaves.AddItem(Leaf);
}

FActorRenderInfo* AActor::GetRenderInfo()
{
	if (!RenderInfo)
		RenderInfo = new (AllocAligned(alignof(FActorRenderInfo), sizeof(FActorRenderInfo))) FActorRenderInfo(this);
	return RenderInfo;
}

void AActor::UpdateRenderData()
{
	if (ActorFlags2 & bDeleted)
		return;
	// A group's box is brought up to date before its record takes it.
	if (ActorFlags5 & bStaticMeshGroup)
		UpdateGroupBox(this);
	FActorRenderInfo* Info = GetRenderInfo();
	Info->Update();
	// Leaves and zone colours need the level's model; a level without one
	// leaves them as they are.
	UModel* Model = OwningLevel ? OwningLevel->Model : nullptr;
	if (!Model)
		return;
	Leaves.Empty();
	if (Info->Bounds.IsValid)
		Model->GetBoxLeaves(Info->Bounds, Leaves);
	// The brightest ambient colour of the zones touched.
	FVector Ambient(0.f, 0.f, 0.f);
	for (INT Leaf : Leaves)
	{
		if (!Model->LeafList.IsValidIndex(Leaf))
			continue;
		const AZoneInfo* Zone = OwningLevel->GetZoneInfo(Model->LeafList[Leaf].LeafZone);
		if (!Zone)
			continue;
		const FVector& C = (ActorFlags1 & bUseZoneAltAmbient) ? Zone->ZoneAltAmbientColor : Zone->ZoneAmbientColor;
		Ambient = FVector(std::max(Ambient.X, C.X), std::max(Ambient.Y, C.Y), std::max(Ambient.Z, C.Z));
	}
	const FLOAT Components[3] = {Ambient.X, Ambient.Y, Ambient.Z};
	for (INT i = 0; i < 3; i++)
	{
		Info->AmbientColor[i] = Components[i];
		Info->AmbientColorBytes[i] = ColourByte(Components[i]);
	}
	Info->AmbientColorBytes[3] = 255;
}

FSphere AActor::GetRenderBoundingSphere()
{
	constexpr BYTE DrawAsMesh = 2;
	FMatrix ToWorld;
	if (DrawType != DrawAsMesh || !Mesh || !MeshLink->GetMeshToWorld(GetMeshInstance(), ToWorld))
		ToWorld = GetLocalToWorldMatrix();
	UPrimitive* Primitive = GetPrimitive(0);
	return TransformSphereBy(Primitive ? Primitive->GetRenderBoundingSphere(this) : FSphere(), ToWorld);
}
