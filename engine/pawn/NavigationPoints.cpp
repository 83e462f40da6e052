/*
 * Registers the navigation actors and light records with the object system and defines the native
 * member list of each. A class with native members sets three macros and then includes
 * NativeMemberRows.inc, which works from the named member file; the others get an empty list. The
 * header includes the same member files inside the classes, so an edit to one reaches both the
 * declaration and the rows. The two marker classes share one member file.
 */
#include "engine/pawn/NavigationPoints.h"

// The quoted names leave out the C++ prefix letter. Each class registered here also has a member
// list below.
IMPLEMENT_CLASS(ANavigationPoint, "Engine", "NavigationPoint", 0)
IMPLEMENT_CLASS(APathNode, "Engine", "PathNode", 0)
IMPLEMENT_CLASS(ASmallNavigationPoint, "Engine", "SmallNavigationPoint", 0)
IMPLEMENT_CLASS(AAIMarker, "Engine", "AIMarker", 0)
IMPLEMENT_CLASS(AInventorySpot, "Engine", "InventorySpot", 0)
IMPLEMENT_CLASS(APlayerStart, "Engine", "PlayerStart", 0)
IMPLEMENT_CLASS(ATeleporter, "Engine", "Teleporter", 0)
IMPLEMENT_CLASS(UNavigationPointLite, "Engine", "NavigationPointLite", 0)
IMPLEMENT_CLASS(UPathNodeLite, "Engine", "PathNodeLite", 0)

#define NATIVE_MEMBER_CLASS ANavigationPoint
#define NATIVE_MEMBER_NAME "NavigationPoint"
#define NATIVE_MEMBER_FILE "engine/pawn/NavigationPointMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UNavigationPointLite
#define NATIVE_MEMBER_NAME "NavigationPointLite"
#define NATIVE_MEMBER_FILE "engine/pawn/NavigationPointLiteMembers.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(APathNode, "PathNode")
NATIVE_EMPTY_MEMBER_LIST(ASmallNavigationPoint, "SmallNavigationPoint")
#define NATIVE_MEMBER_CLASS AAIMarker
#define NATIVE_MEMBER_NAME "AIMarker"
#define NATIVE_MEMBER_FILE "engine/pawn/NavigationMarkerMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AInventorySpot
#define NATIVE_MEMBER_NAME "InventorySpot"
#define NATIVE_MEMBER_FILE "engine/pawn/NavigationMarkerMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS ATeleporter
#define NATIVE_MEMBER_NAME "Teleporter"
#define NATIVE_MEMBER_FILE "engine/pawn/TeleporterMembers.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(APlayerStart, "PlayerStart")
NATIVE_EMPTY_MEMBER_LIST(UPathNodeLite, "PathNodeLite")
