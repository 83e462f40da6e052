#pragma once
// The empty space of a map of box rooms worked out directly from the boxes,
// to check a built model against: a point is empty when it lies inside a
// room, a box when every part of it lies inside some room.
#include "devkit/bsp/BspRoom.h"

#include <vector>

class UModel;

struct FBoxUnion
{
	struct FRoomBox
	{
		FVector Min, Max;
		BYTE Zone;
	};
	std::vector<FRoomBox> Rooms;

	void Add(const FVector& Min, const FVector& Max, BYTE Zone) { Rooms.push_back(FRoomBox{Min, Max, Zone}); }
	// The boxes of rooms made by MakeBoxRoom.
	static FBoxUnion FromBoxRooms(const std::vector<FBspRoom>& BoxRooms);
	// The rooms as the BSP builder takes them.
	std::vector<FBspRoom> BspRooms() const;
	// The zone of the first room holding the point, 0 in the solid.
	BYTE ZoneAt(const FVector& P) const;
	bool IsEmpty(const FVector& P) const { return ZoneAt(P) != 0; }
	// Whether the box of half-size Extent around Centre lies in empty space.
	bool Holds(const FVector& Centre, const FVector& Extent) const;
	// The time (0 to 1 along the segment) at which a point moving from
	// Start (in empty space) to End first enters the solid; 2 when it never
	// does.
	FLOAT LineExit(const FVector& Start, const FVector& End) const;
	// The same for a box of half-size Extent moved from Start (held) to End.
	FLOAT SweepExit(const FVector& Start, const FVector& End, const FVector& Extent) const;
	// The box around all rooms.
	FBox Bounds() const;
};

// Checks a model of the rooms against their boxes (with gtest's
// expectations): behind a grid of points on every face of every room the
// model is solid where the boxes are and a small box there is blocked, in
// front of it empty with the room's zone; then Queries random points, lines,
// swept boxes and boxes at rest, each against what the boxes say.
void ExpectModelHoldsRooms(UModel& Model, const FBoxUnion& Rooms, INT Queries, unsigned Seed);
