#include "engine/render/ClipPlanes.h"
#include "engine/render/SceneNode.h"

#include <cmath>

namespace
{
	// A row vector (X, Y, Z, W) times M.
	FPlane RowTimes(const FPlane& P, const FMatrix& M)
	{
		const FLOAT In[4] = {P.X, P.Y, P.Z, P.W};
		FLOAT Out[4];
		for (INT j = 0; j < 4; j++)
			Out[j] = In[0] * M.M[0][j] + In[1] * M.M[1][j] + In[2] * M.M[2][j] + In[3] * M.M[3][j];
		return FPlane(Out[0], Out[1], Out[2], Out[3]);
	}

	FVector Point(const FPlane& P)
	{
		return FVector(P.X, P.Y, P.Z);
	}
}

FLOAT BuildLocalClipPlanes(FLocalClipPlanes& Out, const FSceneNode& Node, const FMatrix& LocalToWorld, const FMatrix& WorldToLocal,
	FLOAT CornerScale)
{
	Out.Count = 0;
	const FLOAT Determinant = (LocalToWorld * Node.WorldToScreen).Determinant();

	// The near distance: where the projection's depth is 0.
	const FLOAT DepthScale = Node.CameraToScreen.M[2][2];
	const FLOAT Near = DepthScale != 0.f ? -Node.CameraToScreen.M[3][2] / DepthScale : 0.f;
	if (!(Near > 0.f) || !std::isfinite(Near))
		return Determinant;

	// Screen to local space; the eye in local space. A point on the near
	// plane deprojects with W = 1, so the corners need no division.
	const FMatrix ScreenToLocal = Node.ScreenToWorld * WorldToLocal;
	const FVector Eye = Point(RowTimes(FPlane(Node.ViewOrigin.X, Node.ViewOrigin.Y, Node.ViewOrigin.Z, 1.f), WorldToLocal));
	const FLOAT K = CornerScale;
	const FLOAT CX[4] = {-K, -K, K, K};
	const FLOAT CY[4] = {-K, K, -K, K};
	FVector C[4];
	for (INT i = 0; i < 4; i++)
		C[i] = Point(RowTimes(FPlane(CX[i] * Near, CY[i] * Near, 0.f, Near), ScreenToLocal));

	// Round the screen so that each normal points away from the view; a
	// mirrored one turns the other way.
	if (Determinant < 0.f)
	{
		Out.Planes[0] = FPlane::FromPoints(Eye, C[1], C[0]);
		Out.Planes[1] = FPlane::FromPoints(Eye, C[0], C[2]);
		Out.Planes[2] = FPlane::FromPoints(Eye, C[2], C[3]);
		Out.Planes[3] = FPlane::FromPoints(Eye, C[3], C[1]);
	}
	else
	{
		Out.Planes[0] = FPlane::FromPoints(Eye, C[0], C[1]);
		Out.Planes[1] = FPlane::FromPoints(Eye, C[2], C[0]);
		Out.Planes[2] = FPlane::FromPoints(Eye, C[3], C[2]);
		Out.Planes[3] = FPlane::FromPoints(Eye, C[1], C[3]);
	}
	Out.Count = 4;
	return Determinant;
}
