#pragma once
#include "core/math/Coords.h"
#include "core/math/Geometry.h"
#include "core/math/Rotator.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Primitive.h"
#include "engine/render/Material.h"
#include "engine/render/RenderResource.h"

class UTexture;
class UTerrainSector;
class UTerrainPrimitive;
class FArchive;
class AProjector;
struct FProjectorRenderInfo;
class FLevelSceneNode;
class FRenderInterface;
class FZoneFilter;

// A terrain: a 16-bit heightmap texture turned into a landscape of quads,
// cut into sectors of 32 x 32 quads, drawn with up to 32 texture layers
// blended by alpha maps, and reached by the level's checks through one
// collision primitive.
//
// Spaces: heightmap space has x the column, y the row and z the raw height
// 0..65535 (32767 the middle); HeightmapToWorld maps it to the world, with
// TerrainScale.X and .Y world units per heightmap step and TerrainScale.Z
// world units per 256 height units. Quad (x, y) lies between vertices
// (x, y) and (x + 1, y + 1); quads and vertices share the index
// x + y * HeightmapWidth. Bit arrays over quads hold bit (i % 32) of word
// i / 32.
//
// A terrain read from a package is outside input: one whose sizes
// disagree with its heightmap, whose sector list does not match its sector
// counts, or whose sectors reach past the heightmap is refused (no
// geometry, no collision, a warning naming it). Heightmaps of more than
// 65,536 vertices do not fit the 16-bit sector indices and are refused the
// same way.

// One texture layer.
struct FTerrainLayer
{
	FMatrix TextureMatrix;         // from CalcLayerMatrices
	FMatrix LayerBlock;            // kept, not read
	UMaterial* Material = nullptr; // drawn, and reported as the hit material
	UTexture* AlphaTexture = nullptr;
	INT LayerWord = 0;
	FLOAT RepeatU = 1.f; // heightmap quads per texture repeat
	FLOAT RepeatV = 1.f;
	FLOAT PanU = 0.f; // pan in repeats
	FLOAT PanV = 0.f;
	BYTE MapAxis = 0;         // 0: the X/Y plane; 1 and 2 swap axes
	FLOAT TextureYaw = 0.f;   // 65536 per turn
	FRotator MappingRotation; // of the whole mapping frame
	INT LayerWordA = 0;
	INT LayerWordB = 0;
	INT LayerWordC = 0;
	BYTE TacticalTextureIndex = 0; // 0 street, 1 grass
};
constexpr INT TERRAIN_MAX_LAYERS = 32;
typedef FTerrainLayer FTerrainLayers[TERRAIN_MAX_LAYERS];

// A decoration layer's settings: kept and saved, not read.
struct FTerrainDecorationLayer
{
	INT Words[30] = {};
};

// A decoration instance.
struct FDecoInfo
{
	FVector Location;
	INT Values[4] = {};
	BYTE Bytes[4] = {};
	DWORD TransientWords[2] = {};
};

// The decorations of one layer in one sector.
struct FDecoSectorInfo
{
	TArray<FDecoInfo> DecoInfo;
	FVector Location;
	FLOAT Radius = 0.f;
	UObject* Object = nullptr; // stored from package version 134
};

// A distinct layer set used by sectors.
struct FTerrainRenderCombination
{
	TArray<INT> LayerIndices;
	INT Variant = 0; // 0 below three layers, else 1
	INT Reserved = 0;
};

// A sector's stored light data: kept and saved.
struct FTerrainSectorLightInfo
{
	AActor* LightActor = nullptr;
	TArray<BYTE> Data;
};

// An 8-byte terrain vertex: the position quantised against the terrain's
// PackCentre and PackHalfExtent, texture coordinates with 128 = 1.0.
struct FTerrainVertex
{
	SWORD X = 0;
	SWORD Y = 0;
	SWORD Z = 0;
	BYTE U = 0;
	BYTE V = 0;
};
static_assert(sizeof(FTerrainVertex) == 8, "the graphics engine reads 8-byte terrain vertices");

// The one vertex stream of a terrain, holding every heightmap vertex.
class FTerrainVertexStream : public FVertexStream
{
public:
	TArray<FTerrainVertex> Vertices;
	QWORD CacheId;
	INT Revision = 1; // raised by one on every rebuild

	FTerrainVertexStream();
	~FTerrainVertexStream() override = default;

	QWORD GetCacheId() override { return CacheId; }
	INT GetRevision() override { return Revision; }
	INT GetStride() override { return (INT)sizeof(FTerrainVertex); }
	INT GetSize() override { return Vertices.Num * (INT)sizeof(FTerrainVertex); }
	// Position (7, 1) and texture coordinates (4101, 5).
	INT GetComponents(FVertexComponent* Out) override;
	void GetStreamData(void* Dest) override;
	void* GetDirectData() override { return Vertices.GetData(); }
};

// The quads around the viewer, drawn once more through the software
// clipper: per recorded layer a buffer of 24-byte clip vertices over the
// rectangle's vertices (row by row), and one index buffer of 16-bit
// triangle indices over them. The buffers and the record come from the
// engine heap and live until the rectangle changes (or the terrain goes).
struct FTerrainNearPatch
{
	// The quad rectangle packed as the bytes x0, y0, x1, y1 in memory
	// order; -1 empty (nothing drawn).
	INT Key = -1;
	DWORD Word = 0;
	void* LayerVertices[4] = {};
	void* Indices = nullptr;
	INT IndexCount = 0;
	// The rectangle in full: the packed bytes alone cannot tell apart
	// heightmaps wider or taller than 256 vertices.
	INT X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

// A sector's recorded display lists: four layer list offsets, the pass
// list, the table-pass list and the address of its indices in the cache.
struct FTerrainSectorCacheRecord
{
	DWORD LayerLists[4] = {};
	DWORD PassList = 0;
	DWORD TablePassList = 0;
	DWORD IndexAddress = 0;
};
static_assert(sizeof(FTerrainSectorCacheRecord) == 28, "seven 32-bit words");
// The words of the record the load stream carries.
constexpr INT TERRAIN_STREAM_RECORD_WORDS = 6;

typedef DWORD FTerrainLayerArrays[4];

// UpdateFlags bits.
constexpr DWORD TERRAIN_UpdatePending = 0x1;
constexpr DWORD TERRAIN_Built = 0x2;
// TerrainFlags bits.
constexpr DWORD TERRAIN_Inverted = 0x1;
constexpr DWORD TERRAIN_NoCollision = 0x4;
// The trace flag that asks for the hit quad's material.
constexpr DWORD TRACE_TerrainMaterial = 0x1000;

class ATerrainInfo : public AInfo
{
	DECLARE_CLASS(ATerrainInfo, AInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/TerrainInfoMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATerrainInfo();

	// UObject and the actor.
	void Destroy() override;
	void Serialize(FArchive& Ar) override;
	void PostLoad() override;
	void PostEditChange() override;
	UPrimitive* GetPrimitive(UBOOL bAlternate) override;

	// Leading Layers entries with both Material and AlphaTexture.
	INT CountLayers() const;
	// Words of a bit array over the heightmap's quads (rounded up).
	INT BitArrayWords() const;
	// Whether the sizes, sectors and heightmap agree (the package is
	// outside input); a refused terrain has no geometry and no collision.
	bool IsUsable() const;

	// Set-up and geometry.
	void SetupSectors();
	void CalcCoords();
	void Update(INT X1, INT Y1, INT X2, INT Y2, INT Flag);
	void UpdateIfPending();
	void CalcLayerMatrices();
	void UpdateVertexStream(INT X1, INT Y1, INT X2, INT Y2);
	void LoadAlphaData();
	void UpdateSectors(INT X1, INT Y1, INT X2, INT Y2);
	INT FindRenderCombination(const TArray<INT>& Layers, INT Variant);

	// Drawing: the terrain as Node sees it through Filter's volumes, and
	// the near patch brought up to date for Node's viewer.
	void Render(FLevelSceneNode* Node, FRenderInterface* RI, FZoneFilter* Filter);
	void BuildNearPatch(FLevelSceneNode* Node);
	// The near patch's buffers freed and the record with them.
	void FreeNearPatch();
	// Raw height 0..65535 of vertex (X, Y).
	INT GetHeight(INT X, INT Y);
	// Alpha 0..255 of Layer at vertex (X, Y) (texel coordinates when Layer
	// is -2); Texture null takes the heightmap for layer -1, else the
	// layer's alpha map.
	INT GetLayerAlpha(INT X, INT Y, INT Layer, UTexture* Texture);
	// World point of heightmap vertex (X, Y).
	FVector VertexToWorld(INT X, INT Y);
	bool QuadBit(const TArray<DWORD>& Bits, INT Quad) const
	{
		return Quad >= 0 && Quad / 32 < Bits.Num && (Bits[Quad / 32] & (1u << (Quad & 31))) != 0;
	}

	// Collision: 0 on a hit (Hit filled), 1 when clear.
	UBOOL LineCheck(FCheckResult& Hit, const FVector& End, const FVector& Start, const FVector& Extent, DWORD TraceFlags, UBOOL bKeepHoles);
	UBOOL LineCheckQuad(INT X, INT Y, FCheckResult& Hit, const FVector& End, const FVector& Start, const FVector& Extent, DWORD TraceFlags,
		UBOOL bKeepHoles);
	UBOOL PointCheck(FCheckResult& Hit, const FVector& Location, const FVector& Extent, UBOOL bKeepHoles);
	UMaterial* GetDominantMaterial(INT X, INT Y);

	// Loading.
	void CalcDominantLayers();
	void FreeVertexStreams();
	void FreeTransientArrays();
};

// A sector of up to 32 x 32 quads.
class UTerrainSector : public UObject
{
	DECLARE_CLASS(UTerrainSector, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/TerrainSectorMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UTerrainSector()
	{}

	void Destroy() override;
	void Serialize(FArchive& Ar) override;

	// Sets the creating form's fields.
	void Setup(ATerrainInfo* InTerrain, INT InOffsetX, INT InOffsetY, INT InQuadsX, INT InQuadsY);
	INT GetVertexIndex(INT X, INT Y) const;
	// Bounds, render combination, triangles, centre and radius.
	void Build();
	// Whether the sector lies inside its terrain's heightmap.
	bool FitsHeightmap(const ATerrainInfo* Owner) const;
	// Projectors reach the sector with the quad rectangle [X0, X1] x
	// [Y0, Y1] they cover; sectors take no projections yet.
	void AttachProjector(AProjector* Projector, FProjectorRenderInfo* RenderInfo, INT X0, INT Y0, INT X1, INT Y1)
	{
		(void)Projector;
		(void)RenderInfo;
		(void)X0;
		(void)Y0;
		(void)X1;
		(void)Y1;
	}
};

// The terrain's collision primitive.
class UTerrainPrimitive : public UPrimitive
{
	DECLARE_CLASS(UTerrainPrimitive, UPrimitive, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/TerrainPrimitiveMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UTerrainPrimitive()
	{}

	void Serialize(FArchive& Ar) override;
	UBOOL PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags) override;
	UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent, DWORD ExtraNodeFlags,
		DWORD TraceFlags) override;
	void EmptyHook() override {}
};

// An 80-byte layer record of a terrain material; its first word is a
// material.
struct FTerrainMaterialLayer
{
	UMaterial* Material = nullptr;
	BYTE Rest[72] = {};
};

class UTerrainMaterial : public URenderedMaterial
{
	DECLARE_CLASS(UTerrainMaterial, URenderedMaterial, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/TerrainMaterialMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UTerrainMaterial()
	{}

	void Destroy() override;
	UMaterial* GetFallback() override { return this; }
	UBOOL HasFallback() override;
};

// The tactical view's two terrain textures: 0 "t_tactical_view.terrain_street",
// 1 "t_tactical_view.terrain_grass"; loaded once by name, kept for the boot
// pass.
extern UTexture* TacticalTerrainTextures[2];
extern const TCHAR* const TacticalTerrainTextureNames[2];

// The level's terrain link (engine/level/TerrainCollision.h), installed by
// the engine's registration.
void InstallTerrainCollision();
