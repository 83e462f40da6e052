#pragma once
#include "core/math/Vector.h"

class ALevelInfo;
class ATerrainInfo;
class UMaterial;
class UObject;
class ULevel;
class UTexture;

// A terrain placed in a map as the editor leaves it: sectors, both frames
// and the geometry built, its heightmap and layers set, filed in its level
// under Name (importable).
struct FTerrainLayerSpec
{
	UMaterial* Material = nullptr;
	UTexture* AlphaTexture = nullptr;
	FLOAT RepeatU = 1.f;
	FLOAT RepeatV = 1.f;
};

ATerrainInfo* PlaceTerrain(UObject* Package, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, const FVector& Location, const FVector& Scale,
	UTexture* Heightmap, const FTerrainLayerSpec* Layers, INT LayerCount);
