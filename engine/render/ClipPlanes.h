#pragma once
#include "core/math/Geometry.h"
#include "core/math/Matrix.h"

class FSceneNode;

// The side planes of a view, brought into an object's local space for the
// software clipper: four planes through the eye and the corners of the
// screen scaled by a corner factor (8.3 gives the guard band inside which
// the graphics engine draws safely, 4.0 the terrain's near patch band, 1.0
// the screen's edges). Each plane faces outward: a local point P is inside
// when P|N - W is not positive.
struct FLocalClipPlanes
{
	static constexpr INT MaxPlanes = 4;
	FPlane Planes[MaxPlanes];
	INT Count = 0;
};

// Fills Out (Count 4) with Node's side planes in the space that
// WorldToLocal maps the world into (LocalToWorld its inverse), and answers
// the determinant of LocalToWorld x Node's WorldToScreen, whose sign tells
// a mirrored object or view. A view without a perspective depth (no near
// distance can be read from its projection) gives no planes.
FLOAT BuildLocalClipPlanes(FLocalClipPlanes& Out, const FSceneNode& Node, const FMatrix& LocalToWorld, const FMatrix& WorldToLocal,
	FLOAT CornerScale);
