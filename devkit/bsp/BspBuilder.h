#pragma once
#include "core/math/Geometry.h"

#include <vector>

class UModel;

// A convex room: the planes around its empty space, normals pointing in,
// and the zone it belongs to (1 and up; zone 0 is the solid).
struct FBspRoom
{
	std::vector<FPlane> Planes;
	BYTE Zone = 1;
};

// An axis-aligned box room. Its planes come in the order floor, ceiling,
// -X, +X, -Y, +Y wall.
FBspRoom MakeBoxRoom(const FVector& Min, const FVector& Max, BYTE Zone = 1);
// A box room whose floor rises along +X from Min.Z at Min.X to Min.Z + Rise
// at Max.X (a ramp): the floor plane is the sloped one.
FBspRoom MakeRampRoom(const FVector& Min, const FVector& Max, FLOAT Rise, BYTE Zone = 1);

// Builds the model of the union of convex rooms carved out of solid space:
// OutsideAtRoot 0, each room a chain of its planes (front = inside), the
// back side of every plane leading on to the next rooms. Each node carries
// its face polygon (the plane clipped by the room's other planes), a
// surface with a texture frame, its leaves and zones, and the solid
// leaves carry convex hulls of the planes that bound them. The model is
// emptied first; its bounds are the rooms' box.
void BuildRoomsModel(UModel& Model, const std::vector<FBspRoom>& Rooms);

// The face polygon of plane Index of a room, in order around its normal.
std::vector<FVector> RoomFace(const FBspRoom& Room, size_t Index);
