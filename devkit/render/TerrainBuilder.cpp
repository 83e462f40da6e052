/*
 * Places a terrain actor and has it build its sectors, coordinates and geometry from the fields
 * assigned here, so those assignments must stay ahead of the setup calls at the end.
 */
#include "devkit/render/TerrainBuilder.h"
#include "core/object/ObjectFlags.h"
#include "devkit/level/MapActors.h"
#include "engine/level/Level.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"

ATerrainInfo* PlaceTerrain(UObject* Package, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, const FVector& Location, const FVector& Scale,
	UTexture* Heightmap, const FTerrainLayerSpec* Layers, INT LayerCount)
{
	auto* T = (ATerrainInfo*)PlaceMapActor(ATerrainInfo::GetClassObject(), Package, Level, Info, Name, Location);
	T->HeightmapTexture = Heightmap;
	T->TerrainScale = Scale;
	T->SectorQuads = 32;
	T->TerrainColour = FPlane(0.f, 0.f, 0.f, 0.f);
	// Specs past TERRAIN_MAX_LAYERS are dropped without notice; with a LayerCount of 0 Layers is
	// not read and may be null.
	for (INT i = 0; i < LayerCount && i < TERRAIN_MAX_LAYERS; i++)
	{
		T->Layers[i].Material = Layers[i].Material;
		T->Layers[i].AlphaTexture = Layers[i].AlphaTexture;
		T->Layers[i].RepeatU = Layers[i].RepeatU;
		T->Layers[i].RepeatV = Layers[i].RepeatV;
	}
	T->ActorFlags2 |= AActor::bStatic | AActor::bWorldGeometry;
	T->SetupSectors();
	T->CalcCoords();
	T->Update(0, 0, 0, 0, 0);
	T->SetZone(0, 1);
	return T;
}
