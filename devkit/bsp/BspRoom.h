#pragma once
#include "core/math/Geometry.h"

#include <vector>

// A convex room: the planes around its empty space, normals pointing in,
// and the zone it belongs to (1 and up; zone 0 is the solid).
struct FBspRoom
{
	std::vector<FPlane> Planes;
	BYTE Zone = 1;
	// Surface flags of the room's faces, by plane (a face past the end
	// has none): 0x80 makes a face a sky surface, through which the
	// zone's sky zone is seen.
	std::vector<DWORD> FaceFlags;
};

// An axis-aligned box room. Its planes come in the order floor, ceiling,
// -X, +X, -Y, +Y wall.
FBspRoom MakeBoxRoom(const FVector& Min, const FVector& Max, BYTE Zone = 1);
// A box room whose floor rises along +X from Min.Z at Min.X to Min.Z + Rise
// at Max.X (a ramp): the floor plane is the sloped one.
FBspRoom MakeRampRoom(const FVector& Min, const FVector& Max, FLOAT Rise, BYTE Zone = 1);

// A convex polygon, its corners in order around its plane's normal.
using FBspPolygon = std::vector<FVector>;

// How far from a plane a point still counts as lying on it.
constexpr FLOAT BSP_ON_PLANE = 0.01f;

// Where a polygon lies against a plane (within BSP_ON_PLANE).
enum class EPolygonSide
{
	Front,
	Back,
	Coplanar,
	Split,
};
EPolygonSide ClassifyPolygon(const FBspPolygon& Poly, const FPlane& Plane);
// The parts of a polygon in front of and behind a plane it crosses.
void SplitPolygon(const FBspPolygon& Poly, const FPlane& Plane, FBspPolygon& Front, FBspPolygon& Back);

// Two unit axes across a plane's normal (a face's texture frame).
void PlaneAxes(const FVector& N, FVector& U, FVector& V);

// The face polygon of plane Index of a room, in order around its normal.
std::vector<FVector> RoomFace(const FBspRoom& Room, size_t Index);

// A wall of the union of rooms: a convex part of face Face of room Room
// with the union's empty space in front and solid space behind.
struct FRoomWall
{
	FBspPolygon Poly;
	size_t Room = 0;
	size_t Face = 0;
};

// The walls of the union of the rooms: every room face without the parts
// where another room lies on its far side (openings between rooms). Where
// two rooms share a stretch of the same wall, the earlier room keeps it.
std::vector<FRoomWall> UnionWalls(const std::vector<FBspRoom>& Rooms);

// An opening between two rooms of different zones: the stretch of a face of
// room Room (plane Face) that another room Other, of another zone, lies
// just behind. The polygon runs around the face's normal, which points
// into Room.
struct FZonePortal
{
	FBspPolygon Poly;
	size_t Room = 0;
	size_t Face = 0;
	size_t Other = 0;
};

// The zone portals of the rooms, each opening once (from the earlier room
// of its two), in room and face order.
std::vector<FZonePortal> ZonePortals(const std::vector<FBspRoom>& Rooms);
