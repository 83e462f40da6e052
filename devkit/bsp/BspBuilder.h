#pragma once
#include "devkit/bsp/BspRoom.h"

class UModel;

// Builds the model of the union of convex rooms carved out of solid space
// (rooms may overlap or touch; where they touch the shared stretch is an
// opening): OutsideAtRoot 0, one node for each wall polygon of the union
// (front = empty, back = solid), walls on the same plane chained as
// coplanar nodes. One surface for each room face (in room and face order,
// with a texture frame), shared by the nodes of its walls. Every solid leaf
// carries the convex hull of the planes that bound it. The empty space is
// further cut along the rooms' planes by nodes without polygons that do not
// separate, so that each empty leaf lies in one room and carries its zone
// (the first room in the list where rooms overlap). Every node polygon
// knows the zones on its two sides. Each opening between rooms of
// different zones (ZonePortals) is a zone portal: a surface of its own,
// flagged as a portal (0x04000000), and nodes holding the opening's
// polygon chained to the nodes whose plane the opening lies in (no brush:
// the scene's visibility walk takes a portal node's own polygon where the
// brush has none, as after every load). The model is emptied first; its
// bounds are the rooms' box.
void BuildRoomsModel(UModel& Model, const std::vector<FBspRoom>& Rooms);
