// Terrain loading and editing: the post-load steps with the values a
// recording load writes into the map's cache stream and a replaying load
// reads back, the dominant layers, the rebuild after an edit, and the
// level's link to the zones' terrain lists.
#include "engine/render/Terrain.h"
#include "core/base/CoreGlobals.h"
#include "core/files/LinearLoad.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/level/Level.h"
#include "engine/level/TerrainCollision.h"
#include "engine/render/Texture.h"
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"

#include <cmath>

namespace
{
	// Takes a terrain from its stored fields to something drawable and links it to the level.
	// PostLoad repairs location and bit arrays, updates the terrain, and then either records its
	// display lists or reads earlier results back from the cache stream. Writer and reader run
	// through the same values in the same order, so a change to one side needs the same change on
	// the other. Replayed values that do not fit set bRefused, and the terrain stays undrawn. A
	// single link object gives the level access to zone terrain lists and terrain collision.
	constexpr DWORD TacticalTextureLoadFlags = 2;
	constexpr INT TerrainListCapacity = 16;

	// Streams three components and leaves out W. Reading and writing share it, which keeps both
	// layouts equal.
	void StreamFloats(FArchive& Ar, FVector& V)
	{
		Ar << V.X << V.Y << V.Z;
	}

	// The replayed values: a stream that disagrees with the terrain or the
	// cache leaves it undrawn. List offsets must name lists of the cache,
	// vertex arrays lie in graphics memory, indices in engine memory.
	bool ReplayedValuesFit(ATerrainInfo* T)
	{
		// An empty array is accepted: a recording load writes a count of 0 when the terrain was
		// not usable and no layers were calculated.
		if (T->DominantLayers.Num != 0 && T->DominantLayers.Num != T->HeightmapWidth * T->HeightmapHeight)
			return false;
		if (T->RecordedLayerIndex < -1 || T->RecordedLayerIndex >= 4)
			return false;
		for (DWORD Address : T->LayerVertexArrays)
			if (Address && (Address < EDRAM_BASE || Address - EDRAM_BASE >= EDRAM_SIZE))
				return false;
		for (INT s = 0; s < T->Sectors.Num; s++)
			if (UTerrainSector* Sector = T->Sectors[s])
				if (const FTerrainSectorCacheRecord* R = Sector->CacheRecord)
				{
					const DWORD Lists[6] = {R->LayerLists[0], R->LayerLists[1], R->LayerLists[2], R->LayerLists[3], R->PassList, R->TablePassList};
					for (DWORD List : Lists)
						if (List && !CachedDisplayLists->HoldsList(List))
							return false;
				}
		return true;
	}
}

// Finds, per quad, the layer that shows most over its four corners. The result is indexed like the
// heightmap, so the last row and column, which start no quad, stay 0.
void ATerrainInfo::CalcDominantLayers()
{
	const INT W = HeightmapWidth, H = HeightmapHeight;
	DominantLayers.Empty();
	if (W <= 0 || H <= 0)
		return;
	DominantLayers.AddZeroed(W * H);
	const INT N = CountLayers();
	// With one layer or none the zeroed array is already the answer.
	if (N <= 1)
		return;
	FLOAT Weights[TERRAIN_MAX_LAYERS][4];
	for (INT y = 0; y < H - 1; y++)
		for (INT x = 0; x < W - 1; x++)
		{
			const INT CX[4] = {x, x + 1, x, x + 1};
			const INT CY[4] = {y, y, y + 1, y + 1};
			for (INT c = 0; c < 4; c++)
			{
				Weights[0][c] = 1.f;
				for (INT l = 1; l < N; l++)
				{
					const FLOAT A = (FLOAT)GetLayerAlpha(CX[c], CY[c], l, nullptr) / 255.f;
					Weights[l][c] = A;
					// A layer covers those below it by its alpha, so their weights shrink by the
					// rest. With alphas of 0.5 for layers 1 and 2, the weights of layers 0, 1 and
					// 2 end as 0.25, 0.25 and 0.5, which add up to 1.
					for (INT m = 0; m < l; m++)
						Weights[m][c] *= 1.f - A;
				}
			}
			INT Best = 0;
			FLOAT BestSum = -1.f;
			for (INT l = 0; l < N; l++)
			{
				const FLOAT Sum = Weights[l][0] + Weights[l][1] + Weights[l][2] + Weights[l][3];
				// The strict comparison gives a tie to the lower layer.
				if (Sum > BestSum)
				{
					BestSum = Sum;
					Best = l;
				}
			}
			DominantLayers[x + y * W] = (BYTE)Best;
		}
}

// The order matters: the bit arrays must have their size before the update reads them, the update
// must run before lists are recorded, and the stream is read or written in two stages around it.
void ATerrainInfo::PostLoad()
{
	AInfo::PostLoad();
	const INT N = CountLayers();

	// The middle of the heightmap at middle height is where CalcCoords puts Location. A difference
	// up to about 2.2 units (5 squared) is left alone.
	const FVector Centre = FVector((FLOAT)(HeightmapWidth / 2), (FLOAT)(HeightmapHeight / 2), 32767.f).TransformPointBy(HeightmapToWorld);
	if ((Location - Centre).SizeSquared() > 5.f)
		Location = Centre;

	const INT Words = BitArrayWords();
	// Arrays of another size cannot be matched to quads, so they restart as every quad visible
	// and, below, no edge turned.
	if (QuadVisibleBits.Num != Words)
	{
		QuadVisibleBits.Empty();
		for (INT i = 0; i < Words; i++)
			QuadVisibleBits.AddItem(0xFFFFFFFFu);
	}
	if (EdgeTurnBits.Num != Words)
	{
		EdgeTurnBits.Empty();
		EdgeTurnBits.AddZeroed(Words);
	}
	UpdateFlags |= TERRAIN_UpdatePending;

	// A plain load has neither reader nor writer and goes through the steps without touching the
	// stream.
	FArchive* Reader = LinearLoadReplay ? CachedDisplayLists->GetStreamReader() : nullptr;
	FArchive* Writer = LinearLoadRecord ? CachedDisplayLists->GetStreamWriter() : nullptr;
	if (!LinearLoadReplay && IsUsable())
		CalcDominantLayers();
	if (Reader && !Reader->IsError)
	{
		INT Count = 0;
		*Reader << AR_INDEX(Count);
		DominantLayers.Empty();
		// The count is checked before memory is sized by it; a bad one leaves DominantLayers
		// empty.
		if (!Reader->IsError && Count >= 0 && Count <= HeightmapWidth * HeightmapHeight && !Reader->RejectCount(Count, 1))
		{
			DominantLayers.AddZeroed(Count);
			Reader->Serialize(DominantLayers.GetData(), Count);
		}
	}
	else if (Writer)
	{
		INT Count = DominantLayers.Num;
		*Writer << AR_INDEX(Count);
		Writer->Serialize(DominantLayers.GetData(), Count);
	}

	for (INT i = 0; i < 2; i++)
		if (!TacticalTerrainTextures[i])
			TacticalTerrainTextures[i] =
				Cast<UTexture>(UObject::LoadObjectByName(UTexture::GetClassObject(), nullptr, TacticalTerrainTextureNames[i], nullptr, TacticalTextureLoadFlags));

	// Sets bRefused, tested just below, and outside a replay also the pack centre and half-extent
	// that the writer stores.
	UpdateIfPending();

	if (!LinearLoadReplay && !RecordedVertices && !bRefused)
	{
		// At most four layers are recorded, the number of list slots in a sector's record.
		const INT Recorded = N < 4 ? N : 4;
		for (INT j = 0; j < Recorded; j++)
			for (INT s = 0; s < Sectors.Num; s++)
				CachedDisplayLists->RecordTerrainSectorLayer(this, s, j);
		for (INT s = 0; s < Sectors.Num; s++)
			CachedDisplayLists->RecordTerrainSectorTablePasses(this, s);
		for (INT s = 0; s < Sectors.Num; s++)
			CachedDisplayLists->RecordTerrainSectorPasses(this, s);
	}

	if (Reader && !Reader->IsError)
	{
		StreamFloats(*Reader, PackCentre);
		StreamFloats(*Reader, PackHalfExtent);
		for (INT s = 0; s < Sectors.Num && !Reader->IsError; s++)
		{
			UTerrainSector* Sector = Sectors[s];
			// The writer also passes over null sectors, so skipping one here keeps the stream in
			// step.
			if (!Sector)
				continue;
			if (!Sector->CacheRecord)
				Sector->CacheRecord = new (EC_EngineNew) FTerrainSectorCacheRecord();
			// The words are read straight through from the first layer list, so the order of the
			// record's leading fields is the stream's layout.
			DWORD* Words6 = &Sector->CacheRecord->LayerLists[0];
			for (INT w = 0; w < TERRAIN_STREAM_RECORD_WORDS; w++)
				*Reader << Words6[w];
		}
		*Reader << RecordedLayerIndex;
		for (DWORD& A : LayerVertexArrays)
			*Reader << A;
		if (Reader->IsError || !ReplayedValuesFit(this))
			bRefused = 1;
	}
	else if (Writer)
	{
		StreamFloats(*Writer, PackCentre);
		StreamFloats(*Writer, PackHalfExtent);
		for (INT s = 0; s < Sectors.Num; s++)
		{
			UTerrainSector* Sector = Sectors[s];
			if (!Sector)
				continue;
			// A sector without a record still writes a full set of words, because the reader
			// expects one for each non-null sector.
			FTerrainSectorCacheRecord Empty;
			DWORD* Words6 = Sector->CacheRecord ? &Sector->CacheRecord->LayerLists[0] : &Empty.LayerLists[0];
			for (INT w = 0; w < TERRAIN_STREAM_RECORD_WORDS; w++)
				*Writer << Words6[w];
		}
		*Writer << RecordedLayerIndex;
		for (DWORD& A : LayerVertexArrays)
			*Writer << A;
	}
}

// SetupSectors takes the sizes from the heightmap, CalcCoords centres the frame with them, and
// Update builds geometry through that frame; the calls depend on this order.
void ATerrainInfo::PostEditChange()
{
	AInfo::PostEditChange();
	if (OwningLevel)
		OwningLevel->UpdateTerrainArrays();
	DecoLayerData.Empty();
	RenderCombinations.Empty();
	SetupSectors();
	CalcCoords();
	Update(0, 0, 0, 0, 0);
}

// The level's link to the zones' terrain lists and the terrains' checks.

namespace
{
	// Lets the level work with terrains as plain actors. A wrong or null type yields 0 terrains,
	// null, or 1 for "no hit".
	class FTerrainLink : public FTerrainCollision
	{
	public:
		INT NumTerrains(AActor* ZoneInfo) override
		{
			AZoneInfo* Zone = Cast<AZoneInfo>(ZoneInfo);
			// The list counts only while the zone carries bTerrainZone, even if it has entries.
			return Zone && (Zone->ZoneFlags & AZoneInfo::bTerrainZone) ? Zone->Terrains.Num : 0;
		}
		AActor* GetTerrain(AActor* ZoneInfo, INT Index) override
		{
			AZoneInfo* Zone = Cast<AZoneInfo>(ZoneInfo);
			return Zone && Zone->Terrains.IsValidIndex(Index) ? Zone->Terrains[Index] : nullptr;
		}
		UBOOL IsTerrain(AActor* Actor) override { return Cast<ATerrainInfo>(Actor) != nullptr; }
		void EmptyTerrains(AActor* ZoneInfo) override
		{
			if (AZoneInfo* Zone = Cast<AZoneInfo>(ZoneInfo))
				Zone->Terrains.Empty();
		}
		void AddTerrain(AActor* ZoneInfo, AActor* Terrain) override
		{
			AZoneInfo* Zone = Cast<AZoneInfo>(ZoneInfo);
			// Once a zone holds 16 terrains, a further one is dropped silently.
			if (Zone && Zone->Terrains.Num < TerrainListCapacity)
				Zone->Terrains.AddItem(Terrain);
		}
		UBOOL LineCheck(AActor* Terrain, FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent, DWORD TraceFlags) override
		{
			ATerrainInfo* T = Cast<ATerrainInfo>(Terrain);
			return T ? T->LineCheck(Result, End, Start, Extent, TraceFlags, 0) : 1;
		}
		UBOOL PointCheck(AActor* Terrain, FCheckResult& Result, const FVector& Location, const FVector& Extent) override
		{
			ATerrainInfo* T = Cast<ATerrainInfo>(Terrain);
			return T ? T->PointCheck(Result, Location, Extent, 0) : 1;
		}
	};

	FTerrainLink TerrainLink;
}

void InstallTerrainCollision()
{
	// The link is a static object, so the pointer stays valid and installing it again changes
	// nothing.
	GTerrainCollision = &TerrainLink;
}
