#pragma once
#include "core/base/Types.h"
#include "core/math/Vector.h"

class AActor;
class ALevelInfo;
class ALight;
class AStaticMeshActor;
class UMaterial;
class UStaticMesh;
class UClass;
class ULevel;
class UObject;

// Actors the devkit's maps place by hand: made in Package under Name
// (importable, as the map's own objects are), in Level's list after the
// actors already there, with Info as their level info.
AActor* PlaceMapActor(UClass* Class, UObject* Package, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, const FVector& Location);

// A static-mesh actor of the map drawing Mesh at its origin: static world
// geometry that blocks movement, both kinds of traces and sight, filed in
// its zone and drawn from its own recorded list.
AStaticMeshActor* PlaceMeshActor(UObject* Package, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, UStaticMesh* Mesh);

// A static-mesh actor of the map drawing a box from Min to Max in
// Material, its mesh ("<Name>Mesh") built about the box's centre, where
// the actor stands: the cache packs a mesh's positions in fixed point over
// a few times its own size, which a small mesh far from its origin would
// overflow. The texture still runs in world space, repeating every Repeat
// units.
AStaticMeshActor* PlaceMapBox(UObject* Package, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, const FVector& Min, const FVector& Max,
	UMaterial* Material, FLOAT Repeat);

// A static point light of the given hue (type 1, brightness 128, radius
// 64, saturation 96), filed in its zone.
ALight* PlaceMapLight(UObject* Package, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, const FVector& Location, BYTE Hue);

// What a map places for good stays on a joined client (a client keeps
// the static actors and those that cannot be destroyed, and drops the
// rest for the server's copies): every actor of Level that is not static
// becomes one that cannot be destroyed, except those that draw an animated
// mesh (pawns, the dancer), which the server's replication makes again on
// each client. The level info, decorations and movers go on replicating
// from the server to the client's copy; everything else the map places
// (zones, navigation points, scenes, emitters, sounds, the environment)
// runs on each console by itself and is never replicated. Run once every
// actor is placed.
void KeepMapActorsOnClients(ULevel* Level);

// Gives every BSP leaf of Level's model its run of lights in the model's
// light table, as a level's lighting build does: the lights whose reach
// touches the leaf. Run once every light is placed.
void BuildLeafLightLists(ULevel* Level);
