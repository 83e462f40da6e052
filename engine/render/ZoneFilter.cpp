/*
 * Answers whether a box or sphere is visible through at least one convex volume of a linked list.
 * The first volume reporting CV_Inside settles it; nodes without a volume are skipped, and an
 * empty list means not visible.
 */
#include "engine/render/ZoneFilter.h"
#include "engine/render/ConvexVolume.h"

UBOOL FZoneFilter::IsBoxVisible(const FBox& Box, UBOOL SphereFlag) const
{
	const FVector Centre = (Box.Min + Box.Max) * 0.5f;
	const FVector Extent = Box.Max - Centre;
	for (const FZoneFilterVolume* Node = Volumes; Node; Node = Node->Next)
		if (Node->Volume && (Node->Volume->Check(Centre, Extent, SphereFlag) & CV_Inside))
			return 1;
	return 0;
}

UBOOL FZoneFilter::IsSphereVisible(const FSphere& Sphere) const
{
	for (const FZoneFilterVolume* Node = Volumes; Node; Node = Node->Next)
		if (Node->Volume && (Node->Volume->SphereCheck(Sphere) & CV_Inside))
			return 1;
	return 0;
}

UBOOL FZoneFilter::IsBoxVisibleExact(const FBox& Box, INT A, INT B, INT C) const
{
	(void)A;
	(void)B;
	(void)C;
	// Corners 0 and 10 on an axis give centre 5 and half-size 5.
	const FVector Centre = (Box.Min + Box.Max) * 0.5f;
	const FVector Extent = Box.Max - Centre;
	for (const FZoneFilterVolume* Node = Volumes; Node; Node = Node->Next)
		if (Node->Volume && (Node->Volume->BoxCheck(Centre, Extent) & CV_Inside))
			return 1;
	return 0;
}
