#pragma once
#include "core/math/Geometry.h"

struct FConvexVolume;

// A test of shapes against a set of volumes.
class FVolumeFilter
{
public:
	virtual ~FVolumeFilter() = default;
	virtual UBOOL IsBoxVisible(const FBox& Box, UBOOL SphereFlag) const = 0;
	virtual UBOOL IsSphereVisible(const FSphere& Sphere) const = 0;
};

// One volume of a zone filter's list, on the scene memory stack.
struct FZoneFilterVolume
{
	FConvexVolume* Volume = nullptr;
	FZoneFilterVolume* Next = nullptr;
};

// What of one zone a level draw sees: the union of the volumes it was
// seen through. An empty list means the zone is not (yet) visible. The
// tests stop at the first volume that accepts the shape.
class FZoneFilter : public FVolumeFilter
{
public:
	FZoneFilterVolume* Volumes = nullptr;

	// The box as its centre and half-size; with SphereFlag each volume
	// sees it as a sphere of the half-size's length.
	UBOOL IsBoxVisible(const FBox& Box, UBOOL SphereFlag) const override;
	UBOOL IsSphereVisible(const FSphere& Sphere) const override;
	// The box by its projected extents; the three integers do not change
	// the answer.
	virtual UBOOL IsBoxVisibleExact(const FBox& Box, INT A, INT B, INT C) const;

	bool IsEmpty() const { return Volumes == nullptr; }
	// Puts Node (holding its volume) at the head of the list.
	void Add(FZoneFilterVolume* Node)
	{
		Node->Next = Volumes;
		Volumes = Node;
	}
};
