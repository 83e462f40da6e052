#pragma once
#include "core/math/Geometry.h"

struct FPoly;

// Most planes a convex volume holds.
constexpr INT FCONVEX_MAX_PLANES = 32;

// Answer bits of the convex volume's checks: 1 inside every plane, 2
// touching or crossing at least one. A shape is wholly inside (1), crossing
// (3) or wholly outside one plane (2).
enum EConvexCheck
{
	CV_Inside = 1,
	CV_Crossing = 2,
	CV_Outside = CV_Crossing,
	CV_Partial = CV_Inside | CV_Crossing,
};

// A set of planes facing outwards, such as a view frustum or a portal's
// volume: a point is inside when it lies behind every plane (its signed
// distance P|N - W is negative).
struct FConvexVolume
{
	FPlane BoundingPlanes[FCONVEX_MAX_PLANES];
	INT NumPlanes = 0; // never above FCONVEX_MAX_PLANES

	// Empties the volume.
	void Init() { NumPlanes = 0; }
	// Appends a plane; a full volume refuses it and answers false.
	bool AddPlane(const FPlane& Plane);
	// The sphere's centre and its radius in W, against every plane.
	INT SphereCheck(const FSphere& Sphere) const;
	// An axis-aligned box given by its centre and half-sizes.
	INT BoxCheck(const FVector& Origin, const FVector& Extent) const;
	// A box check, or with SphereFlag a sphere check whose radius is the
	// length of Extent.
	INT Check(const FVector& Origin, const FVector& Extent, UBOOL SphereFlag) const;
	// Out becomes In cut down to the part inside the volume; when a plane
	// leaves nothing, Out holds the part cut so far with no vertices.
	void ClipPolygon(FPoly& Out, const FPoly& In) const;
};
