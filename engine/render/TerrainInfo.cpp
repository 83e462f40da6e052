// The terrain classes: construction, destruction, the stored form and the
// small objects (vertex stream, primitive, material).
#include "engine/render/Terrain.h"
#include "core/base/CoreGlobals.h"
#include "engine/render/ShaderMaterials.h"
#include "engine/render/Texture.h"
#include "platform/ImageSection.h"

#include <cstring>

// Keeps the terrain classes' life cycle: it registers them, reads and writes their stored form,
// answers whether a terrain matches its heightmap, and releases what they own. ATerrainInfo holds
// the sectors, and a sector points back to it for sizes and vertex positions, so the two must
// agree before geometry is built; IsUsable settles that through FitsHeightmap. Loading clears the
// built flag, reads the fields in stored order and runs an update that is already pending. The
// primitive is created on first request and hands collision queries on to its terrain.
IMPLEMENT_CLASS(ATerrainInfo, "Engine", "TerrainInfo", 0)
IMPLEMENT_CLASS(UTerrainSector, "Engine", "TerrainSector", 0)
IMPLEMENT_CLASS(UTerrainPrimitive, "Engine", "TerrainPrimitive", 0)
IMPLEMENT_CLASS(UTerrainMaterial, "Engine", "TerrainMaterial", 0)

#define NATIVE_MEMBER_CLASS ATerrainInfo
#define NATIVE_MEMBER_NAME "TerrainInfo"
#define NATIVE_MEMBER_FILE "engine/render/TerrainInfoMembers.inc"
#include "core/object/NativeMemberRows.inc"
#undef NATIVE_MEMBER_CLASS
#undef NATIVE_MEMBER_NAME

#define NATIVE_MEMBER_CLASS UTerrainSector
#define NATIVE_MEMBER_NAME "TerrainSector"
#define NATIVE_MEMBER_FILE "engine/render/TerrainSectorMembers.inc"
#include "core/object/NativeMemberRows.inc"
#undef NATIVE_MEMBER_CLASS
#undef NATIVE_MEMBER_NAME

#define NATIVE_MEMBER_CLASS UTerrainPrimitive
#define NATIVE_MEMBER_NAME "TerrainPrimitive"
#define NATIVE_MEMBER_FILE "engine/render/TerrainPrimitiveMembers.inc"
#include "core/object/NativeMemberRows.inc"
#undef NATIVE_MEMBER_CLASS
#undef NATIVE_MEMBER_NAME

#define NATIVE_MEMBER_CLASS UTerrainMaterial
#define NATIVE_MEMBER_NAME "TerrainMaterial"
#define NATIVE_MEMBER_FILE "engine/render/TerrainMaterialMembers.inc"
#include "core/object/NativeMemberRows.inc"
#undef NATIVE_MEMBER_CLASS
#undef NATIVE_MEMBER_NAME

ENGINE_IMAGE_DATA UTexture* TacticalTerrainTextures[2] = {};
// Entry i names the texture that PostLoad puts into TacticalTerrainTextures[i], and a layer's
// TacticalTextureIndex selects by the same position when drawing. Reordering the names therefore
// changes what existing layers show.
const TCHAR* const TacticalTerrainTextureNames[2] = {"t_tactical_view.terrain_street", "t_tactical_view.terrain_grass"};

// Vertex stream.

FTerrainVertexStream::FTerrainVertexStream() : CacheId(MakeRenderResourceCacheId(RRK_MeshStream)) {}

// Out needs room for two entries; the return value tells the caller how many were filled.
INT FTerrainVertexStream::GetComponents(FVertexComponent* Out)
{
	Out[0].Kind = 7;
	Out[0].Use = 1;
	Out[1].Kind = 4101;
	Out[1].Use = 5;
	return 2;
}

// Dest must hold Vertices.Num * sizeof(FTerrainVertex) bytes. An empty stream leaves it untouched.
void FTerrainVertexStream::GetStreamData(void* Dest)
{
	if (Vertices.Num)
		memcpy(Dest, Vertices.GetData(), (size_t)Vertices.Num * sizeof(FTerrainVertex));
}

// Terrain.

ATerrainInfo::ATerrainInfo()
{
	UpdateFlags = 0;
	RecordedVertices = nullptr;
	// -1 means no layer is recorded: BuildNearPatch then stops before it reads a layer array, and
	// the layer loop in Render runs zero times.
	RecordedLayerIndex = -1;
}

void ATerrainInfo::FreeVertexStreams()
{
	for (INT i = 0; i < VertexStreams.Num; i++)
		if (VertexStreams[i])
		{
			// The streams are made with placement new on the engine's allocator, so the destructor
			// is called by hand, which lets the vertex array go, before the block itself is
			// returned.
			VertexStreams[i]->~FTerrainVertexStream();
			EngineDeleteBlock(VertexStreams[i]);
		}
	VertexStreams.Empty();
}

// Drops what Update can build again. Sector CombinationIndices are positions in
// RenderCombinations, so they mean nothing after this until the sectors are built anew.
void ATerrainInfo::FreeTransientArrays()
{
	FreeVertexStreams();
	RenderCombinations.Empty();
}

void ATerrainInfo::Destroy()
{
	FreeTransientArrays();
	DecoLayerData.Empty();
	// This drops the pointers alone; the sectors are objects of their own and release their cache
	// records in UTerrainSector::Destroy.
	Sectors.Empty();
	QuadVisibleBits.Empty();
	EdgeTurnBits.Empty();
	DominantLayers.Empty();
	StoredColours.Empty();
	DetailMaterials.Empty();
	DecorationLayers.Empty();
	// The near patch is made of raw allocator blocks that no array member owns, so it has to be
	// freed explicitly.
	FreeNearPatch();
	AInfo::Destroy();
}

namespace
{
	void SerializeCoords(FArchive& Ar, FCoords& C)
	{
		Ar << C.Origin << C.XAxis << C.YAxis << C.ZAxis;
	}

	// A retired array: its count, then Bytes per element, read and dropped.
	void SkipRetiredArray(FArchive& Ar, INT Bytes)
	{
		// When saving, Count stays 0, so an empty array is written and the fields that follow keep
		// their place. When loading, three elements of 12 bytes move the archive on by 36 bytes
		// after the count.
		INT Count = 0;
		Ar << AR_INDEX(Count);
		if (!Ar.IsLoading)
			return;
		if (Ar.IsError || Count < 0 || Ar.RejectCount(Count, Bytes))
			return;
		// Bytes may be at most 24, the size of this buffer; the callers pass 12 and 24.
		BYTE Scratch[24];
		for (INT i = 0; i < Count && !Ar.IsError; i++)
			Ar.Serialize(Scratch, Bytes);
	}
}

template<> struct TStoredElementBytes<FDecoInfo>
{
	static constexpr INT Value = 32;
};
template<> struct TStoredElementBytes<FDecoSectorInfo>
{
	static constexpr INT Value = 17;
};

FArchive& operator<<(FArchive& Ar, FDecoInfo& D)
{
	Ar << D.Location;
	for (INT& V : D.Values)
		Ar << V;
	for (BYTE& B : D.Bytes)
		Ar << B;
	return Ar;
}

FArchive& operator<<(FArchive& Ar, FDecoSectorInfo& S)
{
	Ar << S.DecoInfo << S.Location << S.Radius;
	// Archives before version 134 hold no reference here, and Object keeps the value it had.
	if (Ar.Ver >= 134)
		Ar.SerializeObjectRef(S.Object);
	return Ar;
}

FArchive& operator<<(FArchive& Ar, FTerrainSectorLightInfo& L)
{
	Ar.SerializeObjectRef((UObject*&)L.LightActor);
	return Ar << L.Data;
}


void ATerrainInfo::Serialize(FArchive& Ar)
{
	AInfo::Serialize(Ar);
	if (!Ar.IsLoading && !Ar.IsSaving)
	{
		// The reference walk: the raw fields are counted, the references
		// reported.
		Ar.CountBytes(sizeof(Layers), sizeof(Layers));
		Ar.CountBytes((SQWORD)DecorationLayers.Num * sizeof(FTerrainDecorationLayer), (SQWORD)DecorationLayers.Max * sizeof(FTerrainDecorationLayer));
		Ar.SerializeObjectRef((UObject*&)HeightmapTexture);
		for (INT i = 0; i < Sectors.Num; i++)
			Ar.SerializeObjectRef((UObject*&)Sectors[i]);
		Ar.SerializeObjectRef((UObject*&)Primitive);
		// The walk returns before the stream operators further down, so the decoration objects
		// have to be reported here.
		for (INT l = 0; l < DecoLayerData.Num; l++)
			for (INT s = 0; s < DecoLayerData[l].Num; s++)
				Ar.SerializeObjectRef(DecoLayerData[l][s].Object);
		return;
	}
	// Freshly read fields have no geometry built from them yet; Update sets the bit again.
	if (Ar.IsLoading)
		UpdateFlags &= ~TERRAIN_Built;
	if (Ar.IsLoading)
	{
		INT Count = 0;
		Ar << AR_INDEX(Count);
		Sectors.Empty();
		if (!Ar.IsError && Count >= 0 && !Ar.RejectCount(Count, 1))
			for (INT i = 0; i < Count && !Ar.IsError; i++)
			{
				UObject* Sector = nullptr;
				Ar.SerializeObjectRef(Sector);
				// A reference that is not a sector is still added, as null, so that later sectors
				// keep their index. IsUsable refuses a terrain with such a hole.
				Sectors.AddItem(Cast<UTerrainSector>(Sector));
			}
	}
	else
	{
		INT Count = Sectors.Num;
		Ar << AR_INDEX(Count);
		for (INT i = 0; i < Sectors.Num; i++)
			Ar.SerializeObjectRef((UObject*&)Sectors[i]);
	}
	// The two retired arrays sit between live fields, so these calls must stay exactly where they
	// are in the order.
	SkipRetiredArray(Ar, 12);
	Ar << SectorCountX << SectorCountY;
	SkipRetiredArray(Ar, 24);
	SerializeCoords(Ar, HeightmapToWorld);
	SerializeCoords(Ar, WorldToHeightmap);
	Ar << HeightmapWidth << HeightmapHeight;
	if (Ar.Ver >= 138)
		Ar << DecoLayerData << DecoLayerDataWord;
	Ar << StoredColours;
	// Acts just when TERRAIN_UpdatePending is already set. PostLoad sets that bit itself and calls
	// this again.
	if (Ar.IsLoading)
		UpdateIfPending();
}

// Counts up to the first layer that lacks a material or an alpha texture. With layers 0, 1 and 3
// filled the result is 2, so a gap hides the layers behind it.
INT ATerrainInfo::CountLayers() const
{
	INT Count = 0;
	while (Count < TERRAIN_MAX_LAYERS && Layers[Count].Material && Layers[Count].AlphaTexture)
		Count++;
	return Count;
}

// One bit per heightmap vertex, rounded up to whole 32-bit words: 128 x 128 gives 16384 bits, or
// 512 words. The product is taken in 64 bits so that large stored sizes cannot overflow it.
INT ATerrainInfo::BitArrayWords() const
{
	if (HeightmapWidth <= 0 || HeightmapHeight <= 0)
		return 0;
	return (INT)(((SQWORD)HeightmapWidth * HeightmapHeight + 31) / 32);
}

// Update turns a false result into bRefused, which keeps the terrain from being built, recorded or
// drawn. The stored sizes, the sector grid and the heightmap texture must all agree.
bool ATerrainInfo::IsUsable() const
{
	if (bRefused || !HeightmapTexture)
		return false;
	UTexture* H = HeightmapTexture;
	if (HeightmapWidth != H->USize || HeightmapHeight != H->VSize || HeightmapWidth < 2 || HeightmapHeight < 2)
		return false;
	// Sector indices are 16-bit: 256 x 256 vertices reach index 65535, the last one that fits.
	if ((SQWORD)HeightmapWidth * HeightmapHeight > 65536)
		return false;
	if (SectorCountX != HeightmapWidth / 32 || SectorCountY != HeightmapHeight / 32 || Sectors.Num != SectorCountX * SectorCountY)
		return false;
	for (INT i = 0; i < Sectors.Num; i++)
		if (!Sectors[i] || !Sectors[i]->FitsHeightmap(this))
			return false;
	return true;
}

// A terrain without sectors answers with the base class's primitive, as does one whose own
// primitive could not be constructed. Otherwise the primitive is made once and kept.
UPrimitive* ATerrainInfo::GetPrimitive(UBOOL bAlternate)
{
	if (Sectors.Num == 0)
		return AInfo::GetPrimitive(bAlternate);
	if (!Primitive)
	{
		Primitive = (UTerrainPrimitive*)UObject::ConstructObject(UTerrainPrimitive::GetClassObject(), this, FName(), 0);
		if (Primitive)
			Primitive->Terrain = this;
	}
	return Primitive ? (UPrimitive*)Primitive : AInfo::GetPrimitive(bAlternate);
}

// Sector.

void UTerrainSector::Setup(ATerrainInfo* InTerrain, INT InOffsetX, INT InOffsetY, INT InQuadsX, INT InQuadsY)
{
	Terrain = InTerrain;
	OffsetX = InOffsetX;
	OffsetY = InOffsetY;
	QuadsX = InQuadsX;
	QuadsY = InQuadsY;
	// The old pointer is overwritten, not freed, so Setup belongs on a newly constructed sector.
	CacheRecord = nullptr;
}

void UTerrainSector::Destroy()
{
	LightInfos.Empty();
	CombinationIndices.Empty();
	Indices.Empty();
	if (CacheRecord)
	{
		EngineDeleteBlock(CacheRecord);
		CacheRecord = nullptr;
	}
	UObject::Destroy();
}

void UTerrainSector::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	Ar.SerializeObjectRef((UObject*&)Terrain);
	Ar << QuadsX << QuadsY << OffsetX << OffsetY;
	// A replaying load skips Build, so the box that Render tests against the zone's filter has to
	// come from the archive.
	Ar << Bounds.Min << Bounds.Max << Bounds.IsValid;
	Ar << LightInfos;
	if (!Ar.IsLoading && !Ar.IsSaving)
	{
		Ar.CountBytes((SQWORD)Indices.Num * sizeof(_WORD), (SQWORD)Indices.Max * sizeof(_WORD));
		Ar.CountBytes(4 * sizeof(INT), 4 * sizeof(INT));
		Ar.CountBytes((SQWORD)CombinationIndices.Num * sizeof(INT), (SQWORD)CombinationIndices.Max * sizeof(INT));
	}
}

// Maps sector coordinates to an index in the whole terrain's vertex array. With offset (32, 64) on
// a map 128 wide, (1, 2) becomes 33 + 66 * 128 = 8481.
INT UTerrainSector::GetVertexIndex(INT X, INT Y) const
{
	return (X + OffsetX) + (Y + OffsetY) * Terrain->HeightmapWidth;
}

bool UTerrainSector::FitsHeightmap(const ATerrainInfo* Owner) const
{
	// Offset plus quads is the last vertex, so it must stay below the size: on a 128-wide map a
	// sector at 96 may have 31 quads (127) but not 32 (128). The 64-bit sum keeps a huge stored
	// offset from wrapping past the test.
	return Terrain == Owner && OffsetX >= 0 && OffsetY >= 0 && QuadsX >= 0 && QuadsY >= 0 && QuadsX <= 32 && QuadsY <= 32 &&
		(SQWORD)OffsetX + QuadsX < Owner->HeightmapWidth && (SQWORD)OffsetY + QuadsY < Owner->HeightmapHeight;
}

// Primitive.

void UTerrainPrimitive::Serialize(FArchive& Ar)
{
	UPrimitive::Serialize(Ar);
	Ar.SerializeObjectRef((UObject*&)Terrain);
}

UBOOL UTerrainPrimitive::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent,
	DWORD ExtraNodeFlags, DWORD TraceFlags)
{
	(void)Owner;
	(void)ExtraNodeFlags;
	// 0 reports a hit and 1 none, so a primitive without a terrain blocks nothing.
	return Terrain ? Terrain->LineCheck(Result, End, Start, Extent, TraceFlags, 0) : 1;
}

UBOOL UTerrainPrimitive::PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags)
{
	(void)Owner;
	(void)ExtraNodeFlags;
	return Terrain ? Terrain->PointCheck(Result, Location, Extent, 0) : 1;
}

// Material.

void UTerrainMaterial::Destroy()
{
	LayerRecords.Empty();
	URenderedMaterial::Destroy();
}

// Only the first layer's material is asked, and only when it is a UShader; a material already
// switched to its fallback reports none.
UBOOL UTerrainMaterial::HasFallback()
{
	if (MaterialFlags & bUseFallback)
		return 0;
	if (LayerRecords.Num == 0 || !LayerRecords[0].Material)
		return 0;
	UMaterial* First = LayerRecords[0].Material;
	return Cast<UShader>(First) ? First->HasFallback() : 0;
}
