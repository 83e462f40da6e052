#pragma once
// A brush model of a solid box, for volumes and blocking brushes in tests.
#include "core/math/Geometry.h"
#include "engine/actor/Actor.h"
#include "engine/level/Model.h"

// The draw scale a map's actors carry from their class defaults: brushes
// and volumes are placed through their local-to-world matrix.
inline void SetUnitDrawScale(AActor* A)
{
	A->DrawScale = 1.f;
	A->DrawScale3D = FVector(1.f, 1.f, 1.f);
}

// A solid box brush: a chain of its six faces, normals out, each leading
// inwards to the next; behind all six is solid. The faces share one plain
// surface.
inline UModel* SolidBox(UObject* Outer, const FVector& Min, const FVector& Max)
{
	UModel* Model = (UModel*)UObject::ConstructObject(UModel::GetClassObject(), Outer, FName(), 0);
	Model->OutsideAtRoot = 1;
	const FPlane Faces[] = {FPlane(FVector(1.f, 0.f, 0.f), Max.X), FPlane(FVector(-1.f, 0.f, 0.f), -Min.X),
		FPlane(FVector(0.f, 1.f, 0.f), Max.Y), FPlane(FVector(0.f, -1.f, 0.f), -Min.Y), FPlane(FVector(0.f, 0.f, 1.f), Max.Z),
		FPlane(FVector(0.f, 0.f, -1.f), -Min.Z)};
	for (INT i = 0; i < 6; i++)
	{
		FModelNode Node;
		Node.Plane = Faces[i];
		Node.VertexCount = 3;
		Node.BackChild = i < 5 ? i + 1 : INDEX_NONE;
		Model->NodeList.AddItem(Node);
	}
	Model->SurfaceList.AddItem(FModelSurface());
	Model->BoundingBox = FBox(Min, Max);
	return Model;
}
