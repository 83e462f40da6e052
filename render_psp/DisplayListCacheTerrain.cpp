// Terrain sectors recorded into the display-list cache: each layer's
// vertices converted once into 10-byte vertices in graphics memory (the
// layer's alpha in the colour's top bits), a geometry list per sector
// layer over the sector's indices, and the pass lists that draw the
// layers with their materials (the normal view's and the tactical view's).
#include "engine/actor/InfoActors.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTextures.h"
#include "render_psp/DisplayListCache.h"

#include <cstring>

namespace
{
	// 8-bit texture coordinates, 4444 colour, 16-bit positions and indices.
	constexpr DWORD TerrainLayerVertexType = 0x1119;
	constexpr INT TrianglesPrimitive = 3;
	// Limits the layers a sector records, and sizes the arrays that PassLayers fills.
	constexpr INT RecordedLayers = 4;

	// Colour holds red, green and blue in its low 12 bits and alpha in the top four. It is the
	// alpha that differs between the copies of one terrain's layers.
	struct FTerrainLayerVertex
	{
		BYTE U, V;
		_WORD Colour;
		SWORD X, Y, Z;
	};
	static_assert(sizeof(FTerrainLayerVertex) == 10, "the graphics engine reads 10-byte layer vertices");

	// The top four bits of a colour float of -1..1 as the vertex colour
	// takes it.
	DWORD ColourNibble(FLOAT C)
	{
		// Maps -1 to -0.5, held at 0, for nibble 0; 0 to 127 for nibble 7; and 1 to 254.5, cut to
		// 254, for nibble 15.
		const FLOAT V = C * 255.f * 0.5f + 127.f;
		const INT B = V <= 0.f ? 0 : (V >= 255.f ? 255 : FloatToIntTruncate(V));
		return (DWORD)B >> 4;
	}

	// A non-null result also proves that T is not null, which the callers rely on when they test
	// only the sector.
	UTerrainSector* SectorOf(ATerrainInfo* T, INT Index)
	{
		return T && T->Sectors.IsValidIndex(Index) ? T->Sectors[Index] : nullptr;
	}

	// Records the texture unless its handle already points to a non-zero value. The callers run
	// this before they open their own list.
	UTexture* RecordedTexture(FPSPDisplayListCache& Cache, UMaterial* Material)
	{
		UTexture* Texture = Cast<UTexture>(Material);
		if (Texture && !(Texture->CacheHandle && *Texture->CacheHandle))
			Cache.RecordTexture(Texture);
		return Texture;
	}

	// The first four layers with a material, whose lists the passes draw.
	INT PassLayers(ATerrainInfo* T, INT Out[RecordedLayers])
	{
		// Writes the layer numbers in rising order. Entries of Out from the returned count onward
		// are not set.
		INT Count = 0;
		for (INT j = 0; j < RecordedLayers; j++)
			if (T->Layers[j].Material)
				Out[Count++] = j;
		return Count;
	}

	void AlphaBlending()
	{
		PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_SRC_ALPHA, GFX_FACTOR_ONE_MINUS_SRC_ALPHA, 0, 0);
		PlatformGfxEnable(GFX_BLEND);
	}
}

// Vertices belong to the whole terrain and indices to the sector. Layer 0 must be recorded first
// for each sector, because it makes the index copy the other layers reuse. Recording one layer for
// all sectors before moving to the next converts the vertices once per layer.
void FPSPDisplayListCache::RecordTerrainSectorLayer(AActor* Actor, INT SectorIndex, INT Layer)
{
	ATerrainInfo* T = Cast<ATerrainInfo>(Actor);
	UTerrainSector* S = SectorOf(T, SectorIndex);
	if (!S || Layer < 0 || Layer >= RecordedLayers || !AcceptsRecording() || T->VertexStreams.Num == 0 || !T->VertexStreams[0])
		return;
	if (!S->CacheRecord)
		S->CacheRecord = new (EC_EngineNew) FTerrainSectorCacheRecord();
	if (!S->CacheRecord)
		return;
	const DWORD Offset = BeginList();
	if (!Offset)
		return;
	S->CacheRecord->LayerLists[Layer] = Offset;
	// The last converted layer is remembered, so further sectors of the same layer share its
	// vertices. Switching back and forth between layers would convert and allocate again each
	// time.
	if (T->RecordedLayerIndex != Layer)
	{
		const TArray<FTerrainVertex>& Source = T->VertexStreams[0]->Vertices;
		auto* Out = (FTerrainLayerVertex*)AllocGeometryInEdram((DWORD)Source.Num * sizeof(FTerrainLayerVertex));
		if (Out)
		{
			UTexture* Alpha = T->Layers[Layer].AlphaTexture;
			const INT AW = Alpha ? Alpha->USize : 0, AH = Alpha ? Alpha->VSize : 0;
			const DWORD Rgb = ColourNibble(T->TerrainColour.X) | ColourNibble(T->TerrainColour.Y) << 4 | ColourNibble(T->TerrainColour.Z) << 8;
			for (INT i = 0; i < Source.Num; i++)
			{
				const FTerrainVertex& V = Source[i];
				// A coordinate of 128 spans the whole alpha texture: with a width of 256, 64 gives
				// texel 128, and 128 gives 256, which is held at 255 below. Without an alpha
				// texture these values are not used.
				INT TX = V.U * AW / 128, TY = V.V * AH / 128;
				TX = TX >= AW ? AW - 1 : TX;
				TY = TY >= AH ? AH - 1 : TY;
				const DWORD A = Alpha ? (DWORD)T->GetLayerAlpha(TX, TY, -2, Alpha) >> 4 : 0;
				FTerrainLayerVertex& L = Out[i];
				L.U = V.U;
				L.V = V.V;
				// An alpha of 200 becomes 12 and takes bits 12 to 15, above the terrain colour
				// shared by all vertices.
				L.Colour = (_WORD)(Rgb | A << 12);
				L.X = V.X;
				L.Y = V.Y;
				L.Z = V.Z;
			}
			// Updated only after a successful conversion. If the allocation failed, the fields
			// still describe an earlier layer, which is why the draw below compares the layer
			// number.
			T->RecordedVertices = Out;
			T->LayerVertexArrays[Layer] = PlatformAddr32(Out);
			T->RecordedLayerIndex = Layer;
		}
	}
	if (Layer == 0 && S->Indices.Num)
		if (BYTE* Copy = AllocGeometry((DWORD)S->Indices.Num * sizeof(_WORD)))
		{
			memcpy(Copy, S->Indices.GetData(), (size_t)S->Indices.Num * sizeof(_WORD));
			S->CacheRecord->IndexAddress = PlatformAddr32(Copy);
		}
	// When vertices or indices are missing, the list is closed without a draw, though its offset
	// stays in LayerLists.
	if (T->RecordedVertices && T->RecordedLayerIndex == Layer && S->IndexCount && S->CacheRecord->IndexAddress)
		RecordDraw(TrianglesPrimitive, TerrainLayerVertexType, S->IndexCount, S->CacheRecord->IndexAddress, PlatformAddr32(T->RecordedVertices));
	EndList();
}

// Run this after RecordTerrainSectorLayer has handled all layers of all sectors, since it ends by
// emptying the source arrays.
void FPSPDisplayListCache::RecordTerrainSectorPasses(AActor* Actor, INT SectorIndex)
{
	ATerrainInfo* T = Cast<ATerrainInfo>(Actor);
	UTerrainSector* S = SectorOf(T, SectorIndex);
	if (!S || !S->CacheRecord || !AcceptsRecording())
		return;
	INT Layers[RecordedLayers];
	const INT Count = PassLayers(T, Layers);
	for (INT k = 0; k < Count; k++)
		RecordedTexture(*this, T->Layers[Layers[k]].Material);
	UMaterial* Detail = T->DetailMaterials.Num ? T->DetailMaterials[0] : nullptr;
	if (Detail)
		RecordedTexture(*this, Detail);
	UTexture* ColourMap = Cast<UTexture>(T->ColourMap);
	if (ColourMap && !(ColourMap->CacheHandle && *ColourMap->CacheHandle))
	{
		// The colour map's palette takes the zone's colour, alpha kept.
		AZoneInfo* Zone = Cast<AZoneInfo>(T->Region.Zone);
		UPalette* Palette = ColourMap->PaletteCopy;
		if (Palette && Zone)
			for (INT i = 0; i < Palette->Colors.Num; i++)
			{
				// The palette must be changed before RecordTexture takes the texture. Once the
				// colour map has a handle, this step is skipped.
				Palette->Colors[i].R = Zone->ZonePackedColor.R;
				Palette->Colors[i].G = Zone->ZonePackedColor.G;
				Palette->Colors[i].B = Zone->ZonePackedColor.B;
			}
		RecordTexture(ColourMap);
	}

	const DWORD Offset = BeginList();
	if (!Offset)
		return;
	S->CacheRecord->PassList = Offset;
	PlatformGfxDisable(GFX_LIGHTING);
	PlatformGfxTexMapMode(GFX_MAP_COORDS, 0, 1);
	PlatformGfxDisable(GFX_FOG);
	for (INT k = 0; k < Count; k++)
	{
		const INT j = Layers[k];
		const DWORD List = S->CacheRecord->LayerLists[j];
		if (!List)
			continue;
		const FTerrainLayer& L = T->Layers[j];
		// The scale is the number of heightmap cells over the layer's repeat value: a width of 128
		// with a RepeatU of 4 gives 32.
		RecordMaterial(L.Material, (FLOAT)T->HeightmapWidth / L.RepeatU, (FLOAT)T->HeightmapHeight / L.RepeatV);
		// Layer 0 is the opaque base. The later layers are blended over it by their vertex alpha.
		// The state is set after RecordMaterial so that it holds for the call.
		if (j == 0)
			PlatformGfxDisable(GFX_BLEND);
		else
			AlphaBlending();
		RecordCall(List);
	}
	// Draws layer 0's geometry a second time with the detail material, blended with what the
	// layers left.
	if (Detail && S->CacheRecord->LayerLists[0])
	{
		RecordMaterial(Detail, 1.f, 1.f);
		PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_COLOUR, GFX_FACTOR_FIX, 0, 0);
		PlatformGfxEnable(GFX_BLEND);
		RecordCall(S->CacheRecord->LayerLists[0]);
	}
	if (T->ColourMap)
	{
		// These states stay set for what the caller draws after the list.
		PlatformGfxTexMapMode(GFX_MAP_MATRIX, 0, 1);
		RecordMaterial(T->ColourMap, 1.f, 1.f);
		PlatformGfxEnable(GFX_FOG);
		PlatformGfxTexFunc(GFX_TFX_REPLACE, GFX_TCC_RGBA);
		PlatformGfxTexWrap(GFX_CLAMP, GFX_CLAMP);
	}
	EndList();

	// The sector's indices and the terrain's source vertices now live in
	// the cache.
	S->Indices.Empty();
	// The vertices are shared, so the first sector to get here empties them for the whole terrain.
	// The index list above is the sector's own.
	if (T->VertexStreams.Num && T->VertexStreams[0])
		T->VertexStreams[0]->Vertices.Empty();
}

// Needs only the layer lists, not the source arrays, so it can run after
// RecordTerrainSectorPasses.
void FPSPDisplayListCache::RecordTerrainSectorTablePasses(AActor* Actor, INT SectorIndex)
{
	ATerrainInfo* T = Cast<ATerrainInfo>(Actor);
	UTerrainSector* S = SectorOf(T, SectorIndex);
	if (!S || !S->CacheRecord || !AcceptsRecording())
		return;
	INT Layers[RecordedLayers];
	const INT Count = PassLayers(T, Layers);
	UTexture* Tactical[RecordedLayers] = {};
	for (INT k = 0; k < Count; k++)
	{
		const BYTE Index = T->Layers[Layers[k]].TacticalTextureIndex;
		// Only indices 0 and 1 have a tactical texture. Other layers get null and are left out of
		// the list.
		Tactical[k] = Index < 2 ? TacticalTerrainTextures[Index] : nullptr;
		if (Tactical[k])
			RecordedTexture(*this, Tactical[k]);
	}
	UMaterial* Detail = T->DetailMaterials.Num ? T->DetailMaterials[0] : nullptr;
	if (Detail)
		RecordedTexture(*this, Detail);

	const DWORD Offset = BeginList();
	if (!Offset)
		return;
	S->CacheRecord->TablePassList = Offset;
	PlatformGfxDisable(GFX_LIGHTING);
	PlatformGfxTexMapMode(GFX_MAP_COORDS, 0, 1);
	PlatformGfxDisable(GFX_FOG);
	// The texture repeats once per 1024 world units: 128 cells at a scale of 64 give 8192 units
	// and a scale of 8.
	const FLOAT UScale = (FLOAT)T->HeightmapWidth * T->TerrainScale.X / 1024.f;
	const FLOAT VScale = (FLOAT)T->HeightmapHeight * T->TerrainScale.Y / 1024.f;
	for (INT k = 0; k < Count; k++)
	{
		const DWORD List = S->CacheRecord->LayerLists[Layers[k]];
		if (!List || !Tactical[k])
			continue;
		RecordMaterial(Tactical[k], UScale, VScale);
		// Unlike in the normal passes, layer 0 is blended here as well.
		AlphaBlending();
		RecordCall(List);
	}
	if (Detail && S->CacheRecord->LayerLists[0])
	{
		RecordMaterial(Detail, 1.f, 1.f);
		PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_COLOUR, GFX_FACTOR_FIX, 0, 0);
		PlatformGfxEnable(GFX_BLEND);
		RecordCall(S->CacheRecord->LayerLists[0]);
	}
	PlatformGfxDisable(GFX_BLEND);
	EndList();
}
