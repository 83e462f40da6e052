// The display-list cache's recording operations, arenas, references,
// relocation and the buffers given back after it, checked on the words it
// writes and on the frames the host's graphics engine draws from them.
#include "core/base/HeapAllocator.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeMemory.h"
#include "tests/render_psp/CacheScene.h"

#include <gtest/gtest.h>

namespace
{
	class DisplayListCacheTest : public testing::Test
	{
	protected:
		FPSPDisplayListCache* Cache = nullptr;

		void SetUp() override
		{
			PlatformGfxListInit();
			Cache = new (EC_EngineNew) FPSPDisplayListCache(1);
			ASSERT_NE(Cache->ListStart, 0u);
		}
		void TearDown() override
		{
			EngineDelete(Cache);
			PlatformGfxListTerm();
			PlatformGfxInit();
		}
		const DWORD* Words(DWORD Offset) const { return (const DWORD*)PlatformPtr(Cache->ListStart + Offset); }
		// A pixel of a frame (RGB).
		static DWORD Pixel(const std::vector<BYTE>& Rgb, INT X, INT Y)
		{
			const BYTE* P = &Rgb[(Y * DISPLAY_WIDTH + X) * 3];
			return ((DWORD)P[0] << 16) | ((DWORD)P[1] << 8) | P[2];
		}
	};
}

// Calls recorded but never relocated are harmless jumps to the next
// command; after relocation the same top list draws every sub-list, and
// what it draws comes from each arena and graphics memory.
TEST_F(DisplayListCacheTest, SceneDrawsOnlyOnceRelocated)
{
	const FCacheScene S = RecordCacheScene(*Cache);
	ASSERT_EQ(Cache->Errors.BadAddresses + Cache->Errors.ListOverflows + Cache->Errors.ArenaExhausted, 0u);
	ASSERT_EQ(Cache->CallFixups.Num, 4);
	const DWORD* Call = Words(Cache->CallFixups[0].ListOffset);
	const DWORD Next = Cache->ListStart + Cache->CallFixups[0].ListOffset + 8;
	EXPECT_EQ(Call[0], 0x10000000u | ((Next >> 24) & 0xF) << 16);
	EXPECT_EQ(Call[1], 0x08000000u | (Next & 0xFFFFFF));

	DWORD Errors = 1;
	std::vector<BYTE> Before = DrawCacheFrame(Cache->ListStart + S.Top, &Errors);
	EXPECT_EQ(Errors, 0u);
	// Only the clear: the indexed sprites' place has the clear colour.
	EXPECT_EQ(Pixel(Before, 50, 30), 0x102040u);

	Cache->EndRecording();
	Cache->RelocateAll();
	EXPECT_FALSE(Cache->AcceptsRecording());
	const DWORD Target = Cache->ListStart + Cache->CallFixups[0].Target;
	EXPECT_EQ(Call[1], 0x0A000000u | (Target & 0xFFFFFF));
	std::vector<BYTE> After = DrawCacheFrame(Cache->ListStart + S.Top, &Errors);
	EXPECT_EQ(Errors, 0u);
	EXPECT_EQ(Pixel(After, 50, 30), 0xFF0000u) << "indexed sprite (vertex arena)";
	EXPECT_EQ(Pixel(After, 220, 50), 0x00FF00u) << "indexed sprite";
	EXPECT_EQ(Pixel(After, 340, 200), 0x00FFFFu) << "sprite from graphics memory";
	EXPECT_EQ(Pixel(After, 41, 151), 0x000000u) << "first texel of the 32-bit texture";
	EXPECT_EQ(Pixel(After, 151, 121), 0xFF0000u) << "palette entry 0 of the 8-bit texture (main arena)";
	EXPECT_EQ(Pixel(After, 470, 260), 0x102040u) << "clear";
}

// The relocated words of each kind of slot, including geometry without
// indices and a texture in graphics memory, whose negative reference
// gives the same address in any boot.
TEST_F(DisplayListCacheTest, RelocationWritesEachSlot)
{
	BYTE* Vertices = Cache->AllocGeometry(64);
	BYTE* Indices = Cache->AllocGeometry(8);
	const DWORD EdramTexture = EDRAM_BASE + 0x150000;
	ASSERT_NE(Cache->BeginList(), 0u);
	Cache->RecordDraw(GFX_TRIANGLES, CACHE_COLOUR_VERTEX, 3, 0, PlatformAddr32(Vertices));
	Cache->RecordDraw(GFX_TRIANGLES, CACHE_COLOUR_VERTEX | GFX_INDEX_8BIT, 3, PlatformAddr32(Indices), PlatformAddr32(Vertices));
	Cache->RecordTextureImage(64, 32, 80, EdramTexture);
	BYTE* Clut = Cache->AllocTexture(64);
	Cache->RecordClutLoad(2, PlatformAddr32(Clut));
	ASSERT_GT(Cache->EndList(), 0u);
	ASSERT_EQ(Cache->GeometryFixups.Num, 2);
	EXPECT_EQ(Cache->GeometryFixups[0].IndexReference, -1);
	EXPECT_EQ(Cache->TextureFixups[0].TextureReference, -(INT)EdramTexture);
	Cache->RelocateAll();

	const DWORD* NoIndex = Words(Cache->GeometryFixups[0].ListOffset);
	const DWORD V = PlatformAddr32(Vertices), I = PlatformAddr32(Indices);
	EXPECT_EQ(NoIndex[-1], 0x12000000u | CACHE_COLOUR_VERTEX);
	EXPECT_EQ(NoIndex[0], 0x10000000u);
	EXPECT_EQ(NoIndex[1], 0x02000000u);
	EXPECT_EQ(NoIndex[2], 0x10000000u | ((V >> 24) & 0xF) << 16);
	EXPECT_EQ(NoIndex[3], 0x01000000u | (V & 0xFFFFFF));
	EXPECT_EQ(NoIndex[4], 0x04000000u | (GFX_TRIANGLES << 16) | 3);
	const DWORD* Indexed = Words(Cache->GeometryFixups[1].ListOffset);
	EXPECT_EQ(Indexed[1], 0x02000000u | (I & 0xFFFFFF));
	const DWORD* Texture = Words(Cache->TextureFixups[0].ListOffset);
	EXPECT_EQ(Texture[0], 0xA0000000u | (EdramTexture & 0xFFFFFF));
	EXPECT_EQ(Texture[1], 0xA8000000u | ((EdramTexture >> 24) & 0xFF) << 16 | 80);
	EXPECT_EQ(Texture[2], 0xB8000000u | (5 << 8) | 6) << "TSIZE0: log2 height 5, width 6";
	EXPECT_EQ(Texture[3], 0xCB000000u);
	const DWORD C = PlatformAddr32(Clut);
	const DWORD* Palette = Words(Cache->ClutFixups[0].ListOffset);
	EXPECT_EQ(Palette[0], 0xB0000000u | (C & 0xFFFFFF));
	EXPECT_EQ(Palette[1], 0xB1000000u | ((C >> 24) & 0xFF) << 16);
	EXPECT_EQ(Palette[2], 0xC4000002u);
	EXPECT_EQ(Cache->ResolvePaletteAddress(Cache->ClutFixups[0].PaletteReference), C);
	EXPECT_EQ(Cache->ResolvePaletteAddress(0), 0u);
}

// References by address range: the vertex and texture arenas with bit 30,
// graphics memory negated, the main arena as an offset; nothing else.
TEST_F(DisplayListCacheTest, ReferencesFollowTheArenaAnAddressLiesIn)
{
	static DWORD NotCacheMemory;
	struct FCase
	{
		const char* What;
		DWORD Address;
		EDLCReferenceKind Kind;
		bool Encodes;
		INT Reference;
	};
	const FCase Cases[] = {
		{"vertex arena", Cache->VertexStart + 100, DLCREF_Geometry, true, 0x40000064},
		{"texture arena", Cache->TextureStart + 0x40, DLCREF_Texture, true, 0x40000040},
		{"graphics memory", EDRAM_BASE + 0xCC010, DLCREF_Geometry, true, -(INT)(EDRAM_BASE + 0xCC010)},
		{"uncached graphics memory", (EDRAM_BASE + 0x10) | UNCACHED_ALIAS_BIT, DLCREF_Texture, true, -(INT)(EDRAM_BASE + 0x10)},
		{"main arena", Cache->MainStart + 0x1234, DLCREF_Texture, true, 0x1234},
		{"texture arena as geometry", Cache->TextureStart + 0x40, DLCREF_Geometry, false, 0},
		{"vertex arena as texture", Cache->VertexStart, DLCREF_Texture, false, 0},
		{"past the main arena", Cache->MainEnd, DLCREF_Geometry, false, 0},
		{"static data", PlatformAddr32(&NotCacheMemory), DLCREF_Geometry, false, 0},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		INT Reference = 0;
		ASSERT_EQ((bool)Cache->EncodeReference(C.Address, C.Kind, Reference), C.Encodes);
		if (!C.Encodes)
			continue;
		EXPECT_EQ(Reference, C.Reference);
		EXPECT_EQ(Cache->DecodeReference(Reference, C.Kind), PlatformCachedAddr(C.Address));
	}
	// A draw or texture at an address outside the cache records nothing.
	ASSERT_NE(Cache->BeginList(), 0u);
	Cache->RecordDraw(GFX_TRIANGLES, CACHE_COLOUR_VERTEX, 3, 0, PlatformAddr32(&NotCacheMemory));
	Cache->RecordTextureImage(16, 16, 16, Cache->VertexStart);
	Cache->RecordTextureImage(12, 16, 16, Cache->TextureStart + 64);
	Cache->EndList();
	EXPECT_EQ(Cache->GeometryFixups.Num + Cache->TextureFixups.Num, 0);
	EXPECT_EQ(Cache->Errors.BadAddresses, 3u);
}

// The volatile budget sends geometry to the main arena even while the
// vertex arena has room; a texture that fits the budget exactly still goes
// to the texture arena. Each arena refuses what would pass its end.
TEST_F(DisplayListCacheTest, AllocationsFollowTheBudgetAndStopAtTheEnds)
{
	Cache->VolatileBudgetUsed = (INT)DLC_VOLATILE_BUDGET - 64;
	BYTE* Geometry = Cache->AllocGeometry(65); // 68 bytes: over the budget
	EXPECT_EQ(PlatformAddr32(Geometry), Cache->MainStart);
	EXPECT_EQ(Cache->MainCursor, Cache->MainStart + 68);
	BYTE* Texture = Cache->AllocTexture(50); // 64 bytes: exactly the budget
	EXPECT_EQ(PlatformAddr32(Texture), Cache->TextureStart + DLC_LEAD_BYTES);
	EXPECT_EQ(Cache->VolatileBudgetUsed, (INT)DLC_VOLATILE_BUDGET);
	// Over it, a texture goes to the main arena at a 16-byte boundary.
	BYTE* Late = Cache->AllocTexture(4);
	EXPECT_EQ(PlatformAddr32(Late), Cache->MainStart + 80);
	EXPECT_EQ(Cache->MainCursor, Cache->MainStart + 84);

	// Graphics memory takes blocks unaligned until its window is full.
	BYTE* First = Cache->AllocGeometryInEdram(6);
	BYTE* Second = Cache->AllocGeometryInEdram(6);
	EXPECT_EQ(PlatformAddr32(First), EDRAM_BASE + DLC_EDRAM_WINDOW_START);
	EXPECT_EQ(Second, First + 6);
	Cache->EdramCursor = Cache->EdramEnd - 8;
	const DWORD MainBefore = Cache->MainCursor;
	EXPECT_EQ(PlatformAddr32(Cache->AllocGeometryInEdram(8)), MainBefore) << "falls back to the arenas";
	EXPECT_LE(Cache->EdramEnd, EDRAM_BASE + 0x1DFF00) << "the options record stays out of the window";

	// The arenas' ends.
	Cache->VolatileBudgetUsed = 0;
	Cache->VertexCursor = Cache->VertexEnd - 8;
	const DWORD MainNext = Cache->MainCursor;
	EXPECT_EQ(PlatformAddr32(Cache->AllocGeometry(12)), MainNext);
	Cache->MainCursor = Cache->MainEnd - 8;
	EXPECT_EQ(Cache->AllocGeometry(12), nullptr);
	EXPECT_EQ(Cache->AllocTexture(0x300000), nullptr);
	EXPECT_EQ(Cache->AllocGeometry(0xFFFFFFF0u), nullptr);
	EXPECT_GE(Cache->Errors.ArenaExhausted, 3u);
}

// A list that runs past the list buffer is dropped with its fixups; the
// cache records on afterwards.
TEST_F(DisplayListCacheTest, AListPastTheBufferIsDropped)
{
	BYTE* Vertices = Cache->AllocGeometry(64);
	Cache->ListCursor = Cache->ListEnd - 128;
	ASSERT_NE(Cache->BeginList(), 0u);
	for (INT i = 0; i < 10; i++)
		Cache->RecordDraw(GFX_TRIANGLES, CACHE_COLOUR_VERTEX, 3, 0, PlatformAddr32(Vertices));
	EXPECT_EQ(Cache->EndList(), 0u);
	EXPECT_EQ(Cache->GeometryFixups.Num, 0);
	EXPECT_EQ(Cache->Errors.ListOverflows, 1u);
	EXPECT_EQ(Cache->ListCursor, Cache->ListEnd - 128);
	ASSERT_NE(Cache->BeginList(), 0u);
	Cache->RecordDraw(GFX_TRIANGLES, CACHE_COLOUR_VERTEX, 3, 0, PlatformAddr32(Vertices));
	EXPECT_GT(Cache->EndList(), 0u);
	EXPECT_EQ(Cache->GeometryFixups.Num, 1);
	// Operations outside a list, or calls of offsets that are not lists,
	// record nothing.
	Cache->RecordCall(64);
	ASSERT_NE(Cache->BeginList(), 0u);
	Cache->RecordCall(DLC_LIST_BYTES + 64);
	Cache->RecordCall(66);
	Cache->EndList();
	EXPECT_EQ(Cache->CallFixups.Num, 0);
	EXPECT_EQ(Cache->Errors.OutsideList, 1u);
}

// Once relocated, the cache records nothing more: recorders bind directly.
TEST_F(DisplayListCacheTest, RecordingAfterRelocationIsRefused)
{
	RecordCacheScene(*Cache);
	const INT Geometry = Cache->GeometryFixups.Num;
	const DWORD Cursor = Cache->ListCursor;
	Cache->RelocateAll();
	EXPECT_EQ(Cache->BeginList(), 0u);
	Cache->RecordDraw(GFX_TRIANGLES, CACHE_COLOUR_VERTEX, 3, 0, Cache->VertexStart);
	EXPECT_EQ(Cache->AllocGeometry(16), nullptr);
	EXPECT_EQ(Cache->AllocTexture(16), nullptr);
	EXPECT_EQ(Cache->GeometryFixups.Num, Geometry);
	EXPECT_EQ(Cache->ListCursor, Cursor);
	EXPECT_GE(Cache->Errors.AfterRelocation, 1u);
}

// While the arenas are away every texture and palette reads the one
// placeholder address, keeping its own buffer width; that address can
// always be read; relocation brings the real addresses back.
TEST_F(DisplayListCacheTest, PlaceholderTexturesKeepTheirWidth)
{
	const FCacheScene S = RecordCacheScene(*Cache);
	Cache->RelocateAll();
	std::vector<DWORD> Tbp, Tbw;
	for (const FTextureFixup& F : Cache->TextureFixups)
	{
		Tbp.push_back(Words(F.ListOffset)[0]);
		Tbw.push_back(Words(F.ListOffset)[1]);
	}
	Cache->PointTexturesAtPlaceholder();
	for (const FTextureFixup& F : Cache->TextureFixups)
	{
		EXPECT_EQ(Words(F.ListOffset)[0], 0xA0EB8100u);
		EXPECT_EQ(Words(F.ListOffset)[1], 0xA8090000u | F.BufferWidth);
	}
	for (const FClutFixup& F : Cache->ClutFixups)
	{
		EXPECT_EQ(Words(F.ListOffset)[0], 0xB0EB8100u);
		EXPECT_EQ(Words(F.ListOffset)[1], 0xB1090000u);
	}
	EXPECT_NE(PlatformGeBytes(DLC_PLACEHOLDER_ADDRESS, 512 * 512 * 4), nullptr);
	DWORD Errors = 1;
	DrawCacheFrame(Cache->ListStart + S.Top, &Errors);
	EXPECT_EQ(Errors, 0u);
	Cache->RelocateTextures();
	for (INT i = 0; i < Cache->TextureFixups.Num; i++)
	{
		EXPECT_EQ(Words(Cache->TextureFixups[i].ListOffset)[0], Tbp[i]);
		EXPECT_EQ(Words(Cache->TextureFixups[i].ListOffset)[1], Tbw[i]);
	}
}

// The texture transform block and its patches.
TEST_F(DisplayListCacheTest, TextureTransformBlockIsPatchedInPlace)
{
	ASSERT_NE(Cache->BeginList(), 0u);
	const DWORD Block = Cache->RecordTextureScaleOffsetBlock();
	Cache->EndList();
	ASSERT_NE(Block, 0u);
	const DWORD* W = Words(Block);
	EXPECT_EQ(W[0], 0x4A000000u | GeFloat24(-32.f));
	EXPECT_EQ(W[1], 0x4B000000u | GeFloat24(-32.f));
	EXPECT_EQ(W[2], 0x48000000u | GeFloat24(64.f));
	EXPECT_EQ(W[3], 0x49000000u | GeFloat24(64.f));
	// Through the global cache, as scene drawing patches it.
	::PatchGETextureScale(Block, 9.f, 9.f);
	EXPECT_EQ(W[2], 0x48000000u | GeFloat24(64.f)) << "no global cache yet";
	GPSPDisplayListCache = Cache;
	::PatchGETextureScale(Block, 2.f, 0.5f);
	::PatchGETextureOffset(Block, 1.f, -1.f);
	ForgetDisplayListCache();
	EXPECT_EQ(W[0], 0x4A000000u | GeFloat24(1.f));
	EXPECT_EQ(W[1], 0x4B000000u | GeFloat24(-1.f));
	EXPECT_EQ(W[2], 0x48000000u | GeFloat24(2.f));
	EXPECT_EQ(W[3], 0x49000000u | GeFloat24(0.5f));
	// Offsets that are not such a block leave the list alone.
	const DWORD Before = W[-1];
	Cache->PatchGETextureScale(Block - 4, 9.f, 9.f);
	Cache->PatchGETextureOffset(DLC_LIST_BYTES, 9.f, 9.f);
	EXPECT_EQ(W[-1], Before);
	EXPECT_EQ(W[2], 0x48000000u | GeFloat24(2.f));
}

// Something drawn over the graphics-memory window of a cache that has no
// file to reload it from: the draws that read it stop, the rest still
// draw.
TEST_F(DisplayListCacheTest, OverwrittenWindowWithoutAFileStopsItsDraws)
{
	const FCacheScene S = RecordCacheScene(*Cache);
	Cache->RelocateAll();
	memset(PlatformPtr(EDRAM_BASE + DLC_EDRAM_WINDOW_START), 0xA5, 4096);
	Cache->EdramWindowOverwritten();
	DWORD Errors = 1;
	std::vector<BYTE> Frame = DrawCacheFrame(Cache->ListStart + S.Top, &Errors);
	EXPECT_EQ(Errors, 0u);
	EXPECT_EQ(Pixel(Frame, 340, 200), 0x102040u) << "the graphics-memory sprite is gone";
	EXPECT_EQ(Pixel(Frame, 50, 30), 0xFF0000u) << "the arena sprites stay";
}

// Offsets from outside are callable only inside the used list buffer.
TEST_F(DisplayListCacheTest, HoldsOnlyOffsetsInsideItsLists)
{
	const FCacheScene S = RecordCacheScene(*Cache);
	EXPECT_TRUE(Cache->HoldsList(S.Top));
	for (DWORD Offset : {0u, 4u, 63u, S.Top + 2, DLC_LIST_BYTES, 0xFFFFFFFCu})
		EXPECT_FALSE(Cache->HoldsList(Offset)) << Offset;
}

// Geometry read by the CPU must lie wholly in the graphics-memory window
// or an arena where they are now: arenas read again after a resume elsewhere
// no longer hold what lay in the old ones.
TEST_F(DisplayListCacheTest, HoldsOnlyGeometryWhollyInsideItsMemory)
{
	const DWORD WindowStart = EDRAM_BASE + DLC_EDRAM_WINDOW_START, WindowEnd = EDRAM_BASE + DLC_EDRAM_WINDOW_END;
	const DWORD OldVertex = Cache->VertexStart;
	struct
	{
		const char* What;
		DWORD Address, Bytes;
		bool Held;
	} const Rows[] = {
		{"in the window", WindowStart + 64, 40960, true},
		{"uncached, in the window", (WindowStart + 64) | UNCACHED_ALIAS_BIT, 40960, true},
		{"up to the window's end", WindowEnd - 100, 100, true},
		{"past the window's end", WindowEnd - 100, 101, false},
		{"graphics memory below the window", EDRAM_BASE + 0x1000, 16, false},
		{"in the vertex arena", Cache->VertexStart + 16, 1000, true},
		{"in the main arena", Cache->MainStart, 1000, true},
		{"past the main arena", Cache->MainEnd - 10, 20, false},
		{"a size that wraps", WindowStart + 64, 0xFFFFFFF0u, false},
	};
	for (const auto& R : Rows)
		EXPECT_EQ((bool)Cache->HoldsGeometry(R.Address, R.Bytes), R.Held) << R.What;

	// A resume hands the vertex arena back elsewhere.
	const DWORD OldSize = Cache->VertexSize, OldEnd = Cache->VertexEnd;
	BYTE* Moved = (BYTE*)AllocAligned(64, 4096);
	ASSERT_NE(Moved, nullptr);
	Cache->VertexSize = 4096;
	Cache->SetArenas(Moved, (BYTE*)PlatformPtr(Cache->TextureStart));
	EXPECT_FALSE(Cache->HoldsGeometry(OldVertex + 16, 1000));
	EXPECT_TRUE(Cache->HoldsGeometry(PlatformAddr32(Moved), 1000));
	EXPECT_FALSE(Cache->HoldsGeometry(PlatformAddr32(Moved), 4097));
	Cache->VertexSize = OldSize;
	Cache->SetArenas((BYTE*)PlatformPtr(OldVertex), (BYTE*)PlatformPtr(Cache->TextureStart));
	Cache->VertexEnd = OldEnd;
	GlobalAllocator->Free(Moved);
}

// Once its recording is over a recording cache gives back what its
// buffers hold beyond what it recorded: the frame drawn from it is the
// same, in place, and the engine heap holds that much less.
TEST_F(DisplayListCacheTest, ARelocatedRecordingKeepsOnlyWhatItRecordedAndDrawsTheSame)
{
	const FCacheScene S = RecordCacheScene(*Cache);
	ASSERT_EQ(Cache->Errors.BadAddresses + Cache->Errors.ListOverflows + Cache->Errors.ArenaExhausted, 0u);
	ASSERT_GT(Cache->MainCursor, Cache->MainStart) << "the scene uses every arena";
	// Still recording: nothing is given back.
	EXPECT_EQ(Cache->GiveBackUnusedBuffers(), 0u);
	EXPECT_EQ(Cache->VertexEnd - Cache->VertexStart, DLC_VERTEX_ARENA_BYTES);

	Cache->EndRecording();
	Cache->RelocateAll();
	DWORD Errors = 1;
	const std::vector<BYTE> Before = DrawCacheFrame(Cache->ListStart + S.Top, &Errors);
	ASSERT_EQ(Errors, 0u);

	const DWORD Starts[4] = {Cache->ListStart, Cache->MainStart, Cache->VertexStart, Cache->TextureStart};
	const DWORD Used = (Cache->ListCursor - Cache->ListStart) + (Cache->MainCursor - Cache->MainStart) +
		(Cache->VertexCursor - Cache->VertexStart) + (Cache->TextureCursor - Cache->TextureStart);
	constexpr DWORD Whole = DLC_LIST_BYTES + DLC_MAIN_ARENA_BYTES + DLC_VERTEX_ARENA_BYTES + DLC_TEXTURE_ARENA_BYTES;
	const DWORD HeapBefore = EngineHeap.BytesInUse();
	const DWORD Given = Cache->GiveBackUnusedBuffers();
	// Each buffer keeps its used bytes rounded up to 64 bytes.
	EXPECT_GE(Given, Whole - Used - 4 * 64);
	EXPECT_LE(Given, Whole - Used);
	EXPECT_GE(HeapBefore - EngineHeap.BytesInUse(), Given - 4 * 64) << "the heap holds what was given back";
	const DWORD After[4] = {Cache->ListStart, Cache->MainStart, Cache->VertexStart, Cache->TextureStart};
	for (INT i = 0; i < 4; i++)
		EXPECT_EQ(After[i], Starts[i]) << "buffer " << i << " stays where its addresses point";
	EXPECT_EQ(Cache->ListEnd, Cache->ListStart + ((Cache->ListCursor - Cache->ListStart + 63) & ~63u));
	EXPECT_EQ(Cache->VertexEnd, Cache->VertexStart + ((Cache->VertexCursor - Cache->VertexStart + 63) & ~63u));
	EXPECT_TRUE(Cache->IsListOffset(S.Paletted));

	const std::vector<BYTE> Again = DrawCacheFrame(Cache->ListStart + S.Top, &Errors);
	EXPECT_EQ(Errors, 0u);
	EXPECT_TRUE(Before == Again) << "the frame drawn from the kept buffers is the same";
	// A second call has nothing more to give; the cache is freed as usual
	// (TearDown) from its shrunk blocks.
	EXPECT_EQ(Cache->GiveBackUnusedBuffers(), 0u);
}

// A cache that recorded nothing keeps 64 bytes of each buffer.
TEST_F(DisplayListCacheTest, AnEmptyRecordingKeepsTheLeastOfEachBuffer)
{
	Cache->RelocateAll();
	const DWORD Given = Cache->GiveBackUnusedBuffers();
	EXPECT_EQ(Given, DLC_LIST_BYTES + DLC_MAIN_ARENA_BYTES + DLC_VERTEX_ARENA_BYTES + DLC_TEXTURE_ARENA_BYTES - 4 * 64);
	EXPECT_EQ(Cache->MainEnd - Cache->MainStart, 64u);
	EXPECT_EQ(Cache->TextureEnd - Cache->TextureStart, 64u);
}
