#include "core/base/Memory.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/Actor.h"
#include "engine/actor/RenderInfo.h"
#include "engine/level/Level.h"
#include "engine/level/Primitive.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
	// The drawn scale on each axis; a zero axis counts as 1 so that the
	// matrices stay finite.
	FVector DrawnScale(const AActor* A)
	{
		FVector S = A->DrawScale3D * A->DrawScale;
		if (S.X == 0.f)
			S.X = 1.f;
		if (S.Y == 0.f)
			S.Y = 1.f;
		if (S.Z == 0.f)
			S.Z = 1.f;
		return S;
	}

	// Draw types that the frames treat on their own.
	constexpr BYTE DT_Mesh = 2;
}

FVector TransformPointBy(const FMatrix& M, const FVector& P)
{
	return FVector(P.X * M.M[0][0] + P.Y * M.M[1][0] + P.Z * M.M[2][0] + M.M[3][0],
		P.X * M.M[0][1] + P.Y * M.M[1][1] + P.Z * M.M[2][1] + M.M[3][1],
		P.X * M.M[0][2] + P.Y * M.M[1][2] + P.Z * M.M[2][2] + M.M[3][2]);
}

FBox TransformBoxBy(const FBox& B, const FMatrix& M)
{
	if (!B.IsValid)
		return B;
	FBox Result;
	const FVector* Ends[2] = {&B.Min, &B.Max};
	for (const FVector* I : Ends)
		for (const FVector* J : Ends)
			for (const FVector* K : Ends)
				Result += TransformPointBy(M, FVector(I->X, J->Y, K->Z));
	return Result;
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
	// The mesh instance's own transform comes with the meshes.
	LocalToWorld = A->GetLocalToWorldMatrix();
	if (A->ActorFlags2 & AActor::bInfiniteBounds)
	{
		Bounds = FBox(FVector(-10000000.f, -10000000.f, -10000000.f), FVector(10000000.f, 10000000.f, 10000000.f));
		BoundingSphere = FSphere(FVector(0.f, 0.f, 0.f), 100000.f);
	}
	else if (UPrimitive* P = A->GetPrimitive(0))
	{
		Bounds = TransformBoxBy(P->GetRenderBoundingBox(A), LocalToWorld);
		BoundingSphere = TransformSphereBy(P->GetRenderBoundingSphere(A), LocalToWorld);
	}
	// The sorting test asks the materials, which come with the renderer.
	bNeedsSorting = 0;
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
	const FVector S = DrawnScale(this);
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
	// The group's member list comes with the static-mesh group class;
	// until then a group has no members to take leaves from.
	if (ActorFlags5 & bStaticMeshGroup)
		Leaves.Empty();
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
	GetRenderInfo()->Update();
	// Leaves and zone colours need the level's model; a level without one
	// leaves them as they are.
	if (!OwningLevel || !OwningLevel->Model)
		return;
	// The model's box-leaf query comes with the BSP model: until then no
	// leaf is touched and the ambient colour is black.
	Leaves.Empty();
	FActorRenderInfo* Info = RenderInfo;
	for (INT i = 0; i < 3; i++)
	{
		Info->AmbientColor[i] = 0.f;
		Info->AmbientColorBytes[i] = 0;
	}
	Info->AmbientColorBytes[3] = 255;
}
