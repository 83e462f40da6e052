#include "engine/render/ConvexVolume.h"
#include "engine/level/Polys.h"

#include <cmath>

namespace
{
	// The planes a volume's checks may read: a count set from outside the
	// volume is held to 0..32.
	INT UsablePlanes(const FConvexVolume& Volume)
	{
		return Volume.NumPlanes < 0 ? 0 : (Volume.NumPlanes > FCONVEX_MAX_PLANES ? FCONVEX_MAX_PLANES : Volume.NumPlanes);
	}

	// The sphere and box checks: Radius gives a shape's reach towards a
	// plane's normal.
	template<class FReach> INT CheckShape(const FConvexVolume& Volume, const FVector& Origin, FReach Reach)
	{
		INT Result = CV_Inside;
		const INT Count = UsablePlanes(Volume);
		for (INT i = 0; i < Count; i++)
		{
			const FPlane& Plane = Volume.BoundingPlanes[i];
			// The plane with (X, Y, Z, -1) as one four-component product.
			const FLOAT Distance = Plane.X * Origin.X + Plane.Y * Origin.Y + Plane.Z * Origin.Z - Plane.W;
			const FLOAT Radius = Reach(Plane);
			if (Distance <= -Radius)
				continue;
			Result |= CV_Crossing;
			if (Distance > Radius)
				return CV_Outside;
		}
		return Result;
	}
}

bool FConvexVolume::AddPlane(const FPlane& Plane)
{
	if (NumPlanes < 0)
		NumPlanes = 0;
	if (NumPlanes >= FCONVEX_MAX_PLANES)
		return false;
	BoundingPlanes[NumPlanes++] = Plane;
	return true;
}

INT FConvexVolume::SphereCheck(const FSphere& Sphere) const
{
	const FLOAT Radius = Sphere.W;
	return CheckShape(*this, Sphere, [Radius](const FPlane&) { return Radius; });
}

INT FConvexVolume::BoxCheck(const FVector& Origin, const FVector& Extent) const
{
	return CheckShape(*this, Origin, [&Extent](const FPlane& Plane) { return fabsf(Plane.X * Extent.X) + fabsf(Plane.Y * Extent.Y) + fabsf(Plane.Z * Extent.Z); });
}

INT FConvexVolume::Check(const FVector& Origin, const FVector& Extent, UBOOL SphereFlag) const
{
	if (SphereFlag)
		return SphereCheck(FSphere(Origin, Extent.Size()));
	return BoxCheck(Origin, Extent);
}

void FConvexVolume::ClipPolygon(FPoly& Out, const FPoly& In) const
{
	Out = In;
	const INT Count = UsablePlanes(*this);
	for (INT i = 0; i < Count; i++)
	{
		// The volume's inside is the front of the plane turned around.
		const FPlane& Plane = BoundingPlanes[i];
		const FVector Base(Plane.X * Plane.W, Plane.Y * Plane.W, Plane.Z * Plane.W);
		if (Out.Split(-Plane, Base, 0) == 0)
		{
			Out.VertexCount = 0;
			return;
		}
	}
}
