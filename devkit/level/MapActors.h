#pragma once
#include "core/base/Types.h"
#include "core/math/Vector.h"

class AActor;
class ALevelInfo;
class ALight;
class AStaticMeshActor;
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

// A static point light of the given hue (type 1, brightness 128, radius
// 64, saturation 96), filed in its zone.
ALight* PlaceMapLight(UObject* Package, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, const FVector& Location, BYTE Hue);

// Gives every BSP leaf of Level's model its run of lights in the model's
// light table, as a level's lighting build does: the lights whose reach
// touches the leaf. Run once every light is placed.
void BuildLeafLightLists(ULevel* Level);
