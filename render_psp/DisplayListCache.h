#pragma once
#include "core/base/Types.h"
#include "core/containers/Array.h"
#include "core/containers/Map.h"
#include "render_psp/DisplayListCacheLink.h"

class AActor;
class AStaticMeshGroup;
struct FHudSprite;
struct FVector;
class FArchive;
class FFileManager;
class UBitmapMaterial;
class UCombiner;
class UMaterial;
class UShader;
class UStaticMesh;
class UStaticMeshInstance;
class UTexture;
struct FStaticMeshInstanceCacheRecord;
struct FPSPRenderState;

// The display-list cache: the precompiled graphics-engine lists of a map's
// static world, all in one list buffer, with the vertex, index, texture and
// palette data they point at in a few arenas owned by the cache. Every
// address a recorded list holds is noted in a fixup table as an offset, so
// the cache can be written to a file, loaded at other addresses in a later
// boot and have its textures pointed at a placeholder while the volatile
// block is lent to the system.
//
// Objects keep offsets into the list buffer and 32-bit cache references
// (see EncodeReference) in place of addresses.

// Sizes of the buffer and the arenas.
constexpr DWORD DLC_LIST_BYTES = 0x80000;
constexpr DWORD DLC_VERTEX_ARENA_BYTES = 0x300000;
constexpr DWORD DLC_TEXTURE_ARENA_BYTES = 0x27A000;
constexpr DWORD DLC_MAIN_ARENA_BYTES = 0x400000;
// Bytes the vertex and texture arenas may hold together (they may live in
// the volatile block); beyond it both fall back to the main arena.
constexpr DWORD DLC_VOLATILE_BUDGET = 3682176;
// The list buffer and the texture arena leave their first 64 bytes empty.
constexpr DWORD DLC_LEAD_BYTES = 64;
// The cache's window of graphics memory, as offsets from its base. It ends
// below the options record (0x1DFF00), which must survive.
constexpr DWORD DLC_EDRAM_WINDOW_START = 0x0CC000;
constexpr DWORD DLC_EDRAM_WINDOW_END = 0x1DFF00;
constexpr DWORD DLC_EDRAM_WINDOW_BYTES = DLC_EDRAM_WINDOW_END - DLC_EDRAM_WINDOW_START;
// Bit 30 of a cache reference: an offset into the vertex arena (geometry)
// or the texture arena (textures and palettes).
constexpr DWORD DLC_SECOND_ARENA_BIT = 0x40000000;
// The one main-memory address every texture and palette reads from while
// the arenas are away (TBP0 0xA0EB8100, TBW0 0xA8090000).
constexpr DWORD DLC_PLACEHOLDER_ADDRESS = 0x09EB8100;

// Fixup entries; offsets are counted from the list buffer's start.
struct FCallFixup
{
	DWORD ListOffset; // a two-word slot (BASE, CALL after relocation)
	DWORD Target;     // offset of the called list
};
struct FGeometryFixup
{
	DWORD ListOffset;   // four words: BASE, IADDR, BASE, VADDR
	INT IndexReference; // -1: no index data
	INT VertexReference;
};
struct FInlineFixup
{
	DWORD JumpOffset; // BASE + JUMP over vertices inside the list
	DWORD JumpTarget;
	DWORD VaddrOffset; // BASE + VADDR to those vertices
	DWORD VaddrTarget;
};
struct FTextureFixup
{
	DWORD ListOffset; // two words: TBP0, TBW0
	DWORD BufferWidth;
	INT TextureReference;
};
struct FClutFixup
{
	DWORD ListOffset; // two words: CBP, CBW
	INT PaletteReference;
};

// What a reference stands for, which decides the arena its bit 30 names.
enum EDLCReferenceKind : INT
{
	DLCREF_Geometry = 0, // bit 30: the vertex arena
	DLCREF_Texture = 1,  // bit 30: the texture arena
};

// Counted faults of recording; a fault leaves the cache consistent (the
// failing operation records nothing) and is reported once with a message.
struct FDLCRecordErrors
{
	DWORD ListOverflows;   // a list ran past the list buffer: it was dropped
	DWORD ArenaExhausted;  // an allocation found no arena with room
	DWORD BadAddresses;    // an address outside every arena and graphics memory
	DWORD AfterRelocation; // recording asked of a relocated cache
	DWORD OutsideList;     // a recording operation with no list open
};

class FPSPDisplayListCache : public FDisplayListCacheLink
{
public:
	// With Allocate, the recording form: the list buffer and the three
	// arenas from the engine heap (64-byte aligned) and the EDRAM window.
	// Without, every pointer is 0; Load fills it from a file.
	explicit FPSPDisplayListCache(UBOOL Allocate);
	~FPSPDisplayListCache() override;

	// Console addresses (32-bit; the host has no data cache, so the arenas
	// need no uncached alias).
	DWORD ListCursor = 0;
	DWORD ListStart = 0;
	DWORD ListEnd = 0; // recording: start + DLC_LIST_BYTES; loaded: start + L
	DWORD MainCursor = 0;
	DWORD MainStart = 0;
	DWORD MainEnd = 0;
	INT VolatileBudgetUsed = 0;
	DWORD EdramCursor = 0;
	DWORD EdramEnd = 0;
	DWORD VertexStart = 0;
	DWORD VertexCursor = 0;
	DWORD VertexEnd = 0;
	DWORD VertexSize = 0; // loaded: A
	DWORD TextureStart = 0;
	DWORD TextureCursor = 0;
	DWORD TextureEnd = 0;
	DWORD TextureSize = 0; // loaded: B
	TArray<FCallFixup> CallFixups;
	TArray<FGeometryFixup> GeometryFixups;
	TArray<FInlineFixup> InlineFixups;
	TArray<FTextureFixup> TextureFixups;
	TArray<FClutFixup> ClutFixups;

	// Whether the vertex and texture arenas were allocated from the
	// volatile block (a loaded cache whose file asked for it).
	UBOOL ArenasVolatile = 0;
	// Recording is over once RelocateAll or Load ran: recorders then take
	// the direct bind path (AcceptsRecording).
	UBOOL Relocated = 0;
	// Where the EDRAM window's bytes lie in the ".DSL" stream (0: unknown),
	// for reloading the window after something else drew over it.
	DWORD EdramStreamOffset = 0;
	DWORD EdramWindowBytes = 0;
	FDLCRecordErrors Errors = {};

	// Recording, between BeginList and EndList. BeginList answers the
	// list's offset, or 0 when nothing can be recorded (after relocation,
	// no buffer, or a list already open); EndList answers the list's size,
	// or 0 when it overflowed the buffer, in which case it is dropped.
	DWORD BeginList();
	DWORD EndList();
	void RecordCall(DWORD TargetOffset);
	// Addresses are console addresses inside the arenas or graphics memory
	// (an index address of 0: no indices).
	void RecordDraw(INT Primitive, DWORD VertexType, INT Count, DWORD IndexAddress, DWORD VertexAddress);
	void RecordSprite2D(INT X, INT Y, DWORD DestSize, INT U, INT V, DWORD SourceSize, INT Z);
	void RecordClear(INT Flags);
	void RecordTextureImage(INT Width, INT Height, INT BufferWidth, DWORD Address);
	void RecordClutLoad(INT Blocks, DWORD Address);
	// The 16-bit texture-coordinate transform block; answers its offset (0
	// when it could not be reserved).
	DWORD RecordTextureScaleOffsetBlock();
	// Rewrite a transform block's scale or offset words (nothing for an
	// offset that is not such a block of the list buffer).
	void PatchGETextureScale(DWORD BlockOffset, FLOAT U, FLOAT V);
	void PatchGETextureOffset(DWORD BlockOffset, FLOAT U, FLOAT V);

	// Memory for recorded data; null when no arena has room (counted).
	BYTE* AllocGeometry(DWORD Size);
	BYTE* AllocGeometryInEdram(DWORD Size);
	BYTE* AllocTexture(DWORD Size);

	// A console address as a cache reference: in the vertex (Kind
	// geometry) or texture arena (Kind texture) its offset with bit 30,
	// in graphics memory its negation, in the main arena its offset.
	// Answers false for any other address.
	UBOOL EncodeReference(DWORD Address, EDLCReferenceKind Kind, INT& Out) const;
	// The address a reference stands for; 0 for one outside the cache's
	// arenas and graphics memory (or reference 0 of a palette: none).
	DWORD DecodeReference(INT Reference, EDLCReferenceKind Kind) const;
	// Whether [Address, Address + Bytes) lies wholly in the graphics-memory
	// window, the vertex arena or the main arena, where they are now.
	UBOOL HoldsGeometry(DWORD Address, DWORD Bytes) const;
	// A texture's palette as its stored cache reference names it; 0 when
	// there is none.
	DWORD ResolvePaletteAddress(INT PaletteReference) const;

	// Materials and textures (DisplayListCacheMaterials.cpp).
	//
	// Records into the open list what Material needs: the texture
	// coordinate scale, a call of its texture's bind list and its blend,
	// depth and alpha-test state. A U or V scale of 0 asks for a texture
	// transform block instead of a fixed scale, patched later by scene
	// drawing; its offset goes to TransformBlock when given. Answers the
	// texture bound, or null.
	UTexture* RecordMaterial(UMaterial* Material, FLOAT UScale, FLOAT VScale, DWORD* TransformBlock = nullptr);
	// The texture's wrap mode and a call of its bind list (when it has
	// one); State is adjusted for the texture's alpha and masked flags.
	// Answers the texture, or null for a bitmap that is not one.
	UTexture* RecordTextureCall(UBitmapMaterial* Bitmap, FPSPRenderState& State);
	// Blend, dither, fog, depth and alpha-test state of State (blend modes
	// that see through also change State's depth write and alpha test).
	void RecordBlendState(FPSPRenderState& State);
	// The first bitmap of the chain of Combiner's first material, or of
	// the first combiner found there in turn.
	UTexture* RecordModifierTexture(UCombiner* Combiner, FPSPRenderState& State);
	UTexture* RecordShaderMaterial(UShader* Shader, FPSPRenderState& State);
	// The first shader of Material's chain, the modifiers before it folded
	// into State; null without one.
	UShader* FindShaderMaterial(UMaterial* Material, FPSPRenderState& State);
	// Records Texture's bind list once: its pixels and palette copied into
	// the texture arena, its image, mode and palette registers. Its
	// CacheHandle cell holds the list's offset afterwards (0 when nothing
	// could be recorded, and the texture is then bound directly).
	void RecordTexture(UTexture* Texture);
	// The body of a bind list.
	void RecordTextureState(UTexture* Texture);

	// Terrain sectors (DisplayListCacheTerrain.cpp): a geometry list per
	// layer (layers 0 to 3: the terrain keeps four converted vertex arrays)
	// and the two pass lists that draw the layers with their materials; a
	// terrain records every layer of every sector first, then the table
	// passes, then the passes. The passes give up the sector's indices and
	// the terrain's source vertices, which then live in the cache.
	void RecordTerrainSectorLayer(AActor* Terrain, INT Sector, INT Layer);
	void RecordTerrainSectorPasses(AActor* Terrain, INT Sector);
	void RecordTerrainSectorTablePasses(AActor* Terrain, INT Sector);
	// Static meshes (DisplayListCacheStaticMeshes.cpp). A mesh (not one only
	// for collision) once: its vertices in graphics memory first, one list
	// per section that has primitives, then its source data given up. An
	// instance of a recorded mesh once: its vertex colours plus half the
	// ambient colour over the mesh's vertices, and its own section lists.
	// An actor's list: lighting off, then each section's material and a
	// call of its list (the instance's for the lit form), sections that
	// need no sorting first; its offset goes to the actor's render record.
	void RecordStaticMesh(UStaticMesh* Mesh);
	void RecordStaticMeshInstance(UStaticMesh* Mesh, UStaticMeshInstance* Instance, const BYTE Ambient[4]);
	void RecordStaticMeshActor(AActor* Actor, UStaticMesh* Mesh);
	void RecordLitStaticMeshActor(AActor* Actor, UStaticMesh* Mesh, UStaticMeshInstance* Instance);
	// A static-mesh group's three lists (not again once its first is set):
	// the members whose matrix turns as the group's, those mirrored against
	// it, and the sections whose texture has flag 0x4; each member under
	// its model matrix (positions scaled back, relative to the group's
	// centre), sorted sections that the soft clipper draws left out.
	void RecordStaticMeshGroup(AStaticMeshGroup* Group);
	// The HUD's two sprite tables (DisplayListCacheHudSprites.cpp), one
	// list each: blending on and the depth test off, each sprite of kinds
	// 0 to 2 drawn from its own 12-byte vertices, each sprite's record
	// filled.
	void RecordHudSprites();
	// Whether an offset read from outside names a place inside the used
	// part of the list buffer (4-aligned, past the empty lead).
	UBOOL IsListOffset(DWORD Offset, DWORD Bytes = 4) const;

	void EndRecording() {}
	void RelocateAll();
	// Once recording is over, gives the engine heap back what the list
	// buffer and the three arenas of a recording cache hold beyond their
	// cursors (each keeps at least 64 bytes, in place, so that every
	// recorded address stays valid); their ends move to what is kept.
	// Answers the bytes given back. A cache still recording, a loaded one
	// or one whose arenas lie in the volatile block keeps its buffers.
	DWORD GiveBackUnusedBuffers();
	void RelocateCalls();

	// FDisplayListCacheLink.
	UBOOL VolatileMode() override { return ArenasVolatile; }
	DWORD GeometryArenaSize() override { return VertexSize; }
	DWORD TextureArenaSize() override { return TextureSize; }
	void SetArenas(BYTE* Geometry, BYTE* Texture) override;
	void RelocateGeometry() override;
	void RelocateTextures() override;
	void PointTexturesAtPlaceholder() override;
	DWORD ListBase() override { return ListStart; }
	UBOOL HoldsList(DWORD Offset) override { return IsListOffset(Offset); }
	UBOOL AcceptsRecording() override { return ListStart && !Relocated; }
	void EdramWindowOverwritten() override;

	// The cache stream (".DSL" plain, ".DSX" chunked). Save writes both
	// files through the configured file manager; Load reads a stream into
	// this (loading-form) cache, checking every size, offset and reference
	// against what it read; on any fault it answers false and the cache
	// holds nothing.
	UBOOL Save(DWORD VolatileBlockSize);
	UBOOL Load(FArchive& Ar);
	// The stream, written to Ar (both files get the same bytes). Answers
	// the stream offset of the EDRAM window's bytes.
	DWORD WriteStream(FArchive& Ar, UBOOL VolatileFlag);

private:
	UBOOL OpenList = 0;
	INT OpenCounts[5] = {}; // fixup counts when the open list began
	void FreeAll();
	void RecordStaticMeshActorList(AActor* Actor, UStaticMesh* Mesh, const FStaticMeshInstanceCacheRecord* Lit);
	void RecordGroupMember(AActor* Member, UStaticMesh* Mesh, const FVector& Centre, INT List);
	void RecordHudSprite(FHudSprite* Sprite, INT Kind);
	void NoteFault(DWORD& Counter, const TCHAR* What);
	// While a cache is recorded for saving: what the first texture of each
	// full name recorded, which later textures of that name share. Values,
	// not the texture: the first one may be gone by then.
	struct FNamedTexture
	{
		DWORD BindList;
		DWORD Copy;
		DWORD PaletteReference;
	};
	TMap<FString, FNamedTexture> TexturesByName;
	// Size bytes in steps of Align from the arena [Cursor, End) while the
	// volatile budget lasts, else from the main arena (Align-aligned
	// start, 4-byte steps); null with What noted when neither has room.
	BYTE* AllocInArenas(DWORD Size, DWORD Align, DWORD& Cursor, DWORD End, const TCHAR* What);
	DWORD* ListWords(DWORD Offset) const;
	UBOOL ReserveEmpty(DWORD Size, DWORD& BaseOffset);
	// Blanks an empty slot and gives the list offset where an inline draw
	// routine will write its BASE + JUMP pair (for RecordInline).
	UBOOL ReserveInlinePair(DWORD& PairOffset);
	UBOOL RecordInline(DWORD PairOffset, DWORD VaddrDistance);
	UBOOL CheckFixups() const;
	UBOOL ReloadEdramWindow();
	void InvalidateEdramWindow();
};

// The global cache, or null while none exists (the same object as
// DisplayListCache).
extern FPSPDisplayListCache* GPSPDisplayListCache;

// A recording cache made the global cache; it also becomes the texture
// code's recorder (TextureLink), until ForgetDisplayListCache.
FPSPDisplayListCache* CreateDisplayListCache();
// Textures recorded into the global cache (the texture link's side of the
// cache); installed by CreateDisplayListCache.
void InstallCacheTextureRecorder();
// The cache files' manager and the ".DSL" name (the ".DSX" is the same
// name with that extension).
void SetDisplayListCacheFileManager(FFileManager* FileManager);
void SetDisplayListCacheFileName(const TCHAR* Name);
// Builds the ".DSX" name from the ".DSL" name.
void MakeCompressedCacheName(const TCHAR* DslName, TCHAR* Out, INT OutSize);
// Loads the ".DSX" file into a new cache and makes it the global cache;
// answers it, or null (and no cache) when the file is missing or refused.
FPSPDisplayListCache* LoadDisplayListCache();
// The texture transform block and its patches on the global cache (scene
// drawing animates texture panning on recorded geometry with them):
// nothing, and 0, without one.
DWORD RecordTextureScaleOffsetBlock();
void PatchGETextureScale(DWORD BlockOffset, FLOAT U, FLOAT V);
void PatchGETextureOffset(DWORD BlockOffset, FLOAT U, FLOAT V);
// Forgets the global cache without freeing it (a new boot pass, whose
// engine heap starts afresh).
void ForgetDisplayListCache();

// Static-mesh records in the load stream (4-byte words). A mesh: valid,
// vertex type, primitive, vertex address, vertex reference, then list
// offset and index reference of each section that has primitives. An
// instance: its section list offsets (a compact count, then the offsets),
// primitive, vertex type, vertex address, vertex reference. Reading gives
// up the source data as recording does; a record whose words could not
// have been recorded leaves its mesh undrawn (an instance's: unused).
void WriteStaticMeshCacheRefs(FArchive& Writer, UStaticMesh* Mesh);
void ReadStaticMeshCacheRefs(FArchive& Reader, UStaticMesh* Mesh);
void WriteStaticMeshInstanceCacheRefs(FArchive& Writer, UStaticMeshInstance* Instance);
void ReadStaticMeshInstanceCacheRefs(FArchive& Reader, UStaticMeshInstance* Instance);
// A group's three list offsets in the load stream; offsets that no
// recording could make leave the group undrawn.
// A static-mesh actor's texture-block offsets in the load stream: one word
// for each section with primitives, the offset its bitmap keeps (0 for
// none); read back into the bitmaps, an offset no list could hold as 0.
void WriteStaticMeshActorTextureBlocks(FArchive& Writer, AActor* Actor);
void ReadStaticMeshActorTextureBlocks(FArchive& Reader, AActor* Actor);
void WriteStaticMeshGroupCacheRefs(FArchive& Writer, AStaticMeshGroup* Group);
void ReadStaticMeshGroupCacheRefs(FArchive& Reader, AStaticMeshGroup* Group);
// Whether a word read back from a load stream could be a list offset of a
// recorded cache, or a geometry reference of one (graphics memory's window,
// the vertex arena, the main arena). Read before the map's cache file is
// loaded, so the draws check their lists against the loaded cache again.
UBOOL IsStoredListOffset(DWORD Offset);
UBOOL IsStoredGeometryReference(INT Reference);
// The half diagonal of the mesh's box: recorded positions are 0x7FFF /
// (5 x this) of the mesh's.
FLOAT StaticMeshHalfDiagonal(const UStaticMesh* Mesh);
// Bytes of static-mesh vertices recorded since start-up.
extern DWORD GRecordedStaticMeshVertexBytes;
