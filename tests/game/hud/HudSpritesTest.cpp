// The HUD's two sprite tables on the sample mission: their build from the
// interface package's "finalhud01", the flip between them, the flush that
// collapses unplaced sprites and writes their vertices through the canvas,
// the re-pointing of their records against a loaded cache (a stand-in with
// two bases and one window of geometry) and the list the canvas is given.
#include "core/base/Memory.h"
#include "devkit/render/RecordingRenderInterface.h"
#include "engine/framework/HudSpriteLink.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/Texture.h"
#include "game/hud/HudSprites.h"
#include "platform/MemoryMap.h"
#include "tests/game/hud/HudFixture.h"

#include <vector>

namespace
{
	// A loaded cache: its two bases and the one range its geometry holds.
	struct FSpriteTestCache : public FCachedDisplayLists
	{
		DWORD First = 0x08800000u, Second = 0x09000000u;
		// With no bytes held, a request for one byte or more is refused, so a test must open a
		// range before any vertices count as the cache's.
		DWORD HeldStart = 0, HeldBytes = 0;
		INT Recorded = 0;
		bool GetBases(FDisplayListBases& Out) override
		{
			Out.First = First;
			Out.Second = Second;
			return true;
		}
		UBOOL HoldsGeometry(DWORD Address, DWORD Bytes) override
		{
			// Written with subtractions because Address + Bytes could wrap past 32 bits. The first
			// two tests keep both differences from going below zero. With 0x01000000 bytes held,
			// 24 bytes at offset 0x00FFFFF4 fail, as the last offset that fits them is 0x00FFFFE8.
			return Address >= HeldStart && Bytes <= HeldBytes && Address - HeldStart <= HeldBytes - Bytes;
		}
		void RecordHudSprites() override { Recorded++; }
	};

	struct HudSpritesTest : public FHudTest
	{
		FCachedDisplayLists* CacheBefore = nullptr;
		FSpriteTestCache Cache;
		void SetUp() override
		{
			FHudTest::SetUp();
			// The cache has to be in place before the tables are built, because the build asks it
			// to record them. TearDown goes the other way: the tables are freed while this cache
			// is still set, and then the earlier one returns.
			CacheBefore = CachedDisplayLists;
			SetCachedDisplayLists(&Cache);
			BuildHUDSpriteTables();
		}
		void TearDown() override
		{
			FreeHUDSpriteTables();
			SetCachedDisplayLists(CacheBefore);
			FHudTest::TearDown();
		}
		// Writes through this reference reach the table itself; the tests set marks, corners and
		// records this way.
		FHudSpriteEntry& Entry(INT Which, INT i) { return GetHUDSpriteTable(Which).Entries[i]; }
	};
} // namespace

TEST_F(HudSpritesTest, TheTablesAreBuiltFromTheInterfaceSheetAndRecorded)
{
	EXPECT_EQ(Cache.Recorded, 1) << "the cache is asked to record both tables";
	UTexture* Sheet = FindHUDTexture("finalhud01");
	ASSERT_NE(Sheet, nullptr);
	EXPECT_STREQ(Sheet->GetPathName(), "t_interface_mb.HUD.finalhud01");
	EXPECT_EQ(FindHUDTexture("no_such_sheet"), nullptr);
	for (INT Which = 0; Which < 2; Which++)
	{
		const FHudSpriteTable Table = GetHUDSpriteTable(Which);
		ASSERT_EQ(Table.Count, HudSpriteCount);
		for (INT i = 0; i < HudSpriteCount; i++)
		{
			// The first six entries are the sprites that can turn. They are built as quads of six
			// vertices, the rest as rectangles of two.
			EXPECT_EQ(Table.Entries[i].Kind, i <= 5 ? 1 : 0) << i;
			EXPECT_EQ(Table.Entries[i].Extra, 0);
			EXPECT_EQ(Table.Entries[i].Sprite->Texture, Sheet);
		}
		const FHudSprite& Ammo = *Table.Entries[8].Sprite;
		EXPECT_EQ(Ammo.U[0], 284.f);
		EXPECT_EQ(Ammo.V[2], 256.f);
		EXPECT_EQ(Ammo.X[2], 453.75f);
		const FHudSprite& Backdrop = *Table.Entries[11].Sprite;
		EXPECT_EQ(Backdrop.Colour[0], 26);
		EXPECT_EQ(Backdrop.Colour[3], 175);
	}
	EXPECT_NE(Entry(0, 0).Sprite, Entry(1, 0).Sprite) << "two tables of their own sprites";
}

TEST_F(HudSpritesTest, TwoFlipsComeBackAndAPlacedSpriteKeepsItsRectangle)
{
	// Which table is current at the start is not assumed; 1 - Start names the other one, whether
	// Start is 0 or 1.
	const INT Start = CurrentHUDSpriteTable();
	Entry(1 - Start, 3).Extra = 1;
	FlipHUDSpriteTables();
	EXPECT_EQ(CurrentHUDSpriteTable(), 1 - Start);
	EXPECT_EQ(Entry(1 - Start, 3).Extra, 0) << "the flip clears the new table's marks";
	FlipHUDSpriteTables();
	EXPECT_EQ(CurrentHUDSpriteTable(), Start);

	// The current table: sprite 9 placed, sprite 10 not.
	const INT Now = CurrentHUDSpriteTable();
	// Extra is the mark that a sprite was placed. The flush sets the corners of unmarked sprites
	// to 0, so a sprite has to be marked again after each flip to stay visible.
	Entry(Now, 9).Extra = 1;
	FlushHUDSprites(Canvas);
	EXPECT_EQ(Entry(Now, 9).Sprite->X[0], 429.75f) << "a placed sprite keeps its rectangle";
	EXPECT_EQ(Entry(Now, 10).Sprite->X[0], 0.f);
	EXPECT_EQ(Entry(Now, 10).Sprite->Y[2], 0.f) << "an unplaced one collapses";
	EXPECT_EQ(Entry(1 - Now, 10).Sprite->X[0], 396.f) << "the other table is not touched";
}

TEST_F(HudSpritesTest, TheFlushWritesARecordedSpritesVerticesThroughTheCanvas)
{
	// The frame's interface builds the vertices where the canvas says.
	struct FSpriteBuilds : public FRecordingRenderInterface
	{
		struct FBuild
		{
			FScreenVertex* Out;
			FLOAT U0, U1;
			bool bQuad;
		};
		std::vector<FBuild> Builds;
		// Only notes the call and writes nothing to Out, so the test can compare the addresses and
		// texels the flush passed on.
		void BuildSpriteVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth) override
		{
			(void)Color;
			(void)Depth;
			Builds.push_back({Out, Corners[0].U, Corners[1].U, false});
		}
		void BuildQuadVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth) override
		{
			(void)Color;
			(void)Depth;
			Builds.push_back({Out, Corners[0].U, Corners[1].U, true});
		}
	} Builds;
	// The canvas takes up a changed interface in Update, so the two lines belong together. The
	// same pair at the end puts the recorder back before this local object goes out of scope.
	Client.Interface = &Builds;
	Canvas->Update();
	const INT Now = CurrentHUDSpriteTable();
	// Room for eight vertices: two for the rectangle at the front and six for the quad from index
	// 2 on.
	auto* Vertices = (FScreenVertex*)EngineNewBlock(sizeof(FScreenVertex) * 8);
	FHudSprite& Plain = *Entry(Now, 7).Sprite;
	Plain.CacheRecord = new (EC_EngineNew) FHudSpriteCacheRecord();
	Plain.CacheRecord->VertexAddress = PlatformAddr32(Vertices);
	FHudSprite& Turning = *Entry(Now, 0).Sprite;
	Turning.CacheRecord = new (EC_EngineNew) FHudSpriteCacheRecord();
	Turning.CacheRecord->VertexAddress = PlatformAddr32(Vertices + 2);
	// The check below expects this 8 as Corners[1].U, so corner 2 of the sprite has to arrive as
	// the builder's second corner.
	Turning.U[2] = 8.f;
	FlushHUDSprites(Canvas);
	EXPECT_TRUE(Builds.Builds.empty()) << "vertices the cache does not hold are not written";
	Cache.HeldStart = PlatformAddr32(Vertices);
	Cache.HeldBytes = sizeof(FScreenVertex) * 8;
	FlushHUDSprites(Canvas);
	ASSERT_EQ(Builds.Builds.size(), 2u) << "only the sprites with vertices";
	EXPECT_TRUE(Builds.Builds[0].Out == Vertices + 2 && Builds.Builds[0].bQuad && Builds.Builds[0].U1 == 8.f) << "the turning quad, first in the table";
	EXPECT_TRUE(Builds.Builds[1].Out == Vertices && !Builds.Builds[1].bQuad && Builds.Builds[1].U0 == 145.f && Builds.Builds[1].U1 == 173.f)
		<< "the rectangle's texels";
	Client.Interface = &Recorder;
	Canvas->Update();
	// The addresses are cleared before the block is deleted, so no record is left pointing at
	// freed memory when the tables are flushed or freed later.
	Plain.CacheRecord->VertexAddress = 0;
	Turning.CacheRecord->VertexAddress = 0;
	EngineDeleteBlock(Vertices);
}

TEST_F(HudSpritesTest, RecordWordsArePointedIntoTheCacheAndRefusedOutsideIt)
{
	for (INT Which = 0; Which < 2; Which++)
		for (INT i = 0; i < HudSpriteCount; i++)
			Entry(Which, i).Sprite->CacheRecord = new (EC_EngineNew) FHudSpriteCacheRecord();
	// The range runs from 0x08800000 up to 0x09800000 and so covers both bases, each with
	// 0x00800000 bytes after it.
	Cache.HeldStart = 0x08800000u;
	Cache.HeldBytes = 0x01000000u;
	const struct
	{
		INT Sprite;
		INT Word;
		// The address the record should hold afterwards, with 0 for a refused word. A vertex takes
		// 12 bytes: sprite 10 lands on 0x097FFFF4, where only 12 of its 24 bytes fit, while sprite
		// 0 needs 72 and ends exactly at 0x09800000.
		DWORD Expected;
	} Cases[] = {
		{6, -0x08800100, 0x08800100u},                                                             // negative: the address it negates
		{7, 0x40000010, 0x09000010u},                                                              // bit 30: the second base
		{8, 0x20, 0x08800020u},                                                                    // else the first
		{9, -0x01000000, 0u},                                                                      // negative, outside the cache
		{10, 0x00FFFFF4, 0u},                                                                      // inside, but its two vertices run past the end
		{0, (INT)(0u - (0x08800000u + 0x01000000u - 6 * 12)), 0x08800000u + 0x01000000u - 6 * 12}, // six vertices just fit
	};
	for (const auto& C : Cases)
	{
		Entry(0, C.Sprite).Sprite->CacheRecord->VertexReference = C.Word;
		// A value no case expects, so that a 0 afterwards shows the rebind wrote the refusal
		// itself.
		Entry(0, C.Sprite).Sprite->CacheRecord->VertexAddress = 0xDEADBEEFu;
	}
	RebindHUDSprites();
	for (const auto& C : Cases)
		EXPECT_EQ(Entry(0, C.Sprite).Sprite->CacheRecord->VertexAddress, C.Expected) << C.Sprite;
	EXPECT_EQ(Entry(1, 8).Sprite->CacheRecord->VertexAddress, 0x08800000u) << "table B too (word 0: the first base)";

	// No vertex address was real here: none is written to.
	for (const auto& C : Cases)
		Entry(0, C.Sprite).Sprite->CacheRecord->VertexAddress = 0;
	for (INT i = 0; i < HudSpriteCount; i++)
		Entry(1, i).Sprite->CacheRecord->VertexAddress = 0;
}

TEST_F(HudSpritesTest, TheCanvasIsGivenTheListOfTheTableNotFilled)
{
	DWORD Offset = 0;
	// This cache only counts the request to record, so no sprite has a record yet and there is no
	// list to give.
	EXPECT_FALSE(HudSpriteLink->GetChosenTableList(Offset)) << "nothing recorded";
	for (INT Which = 0; Which < 2; Which++)
	{
		Entry(Which, 0).Sprite->CacheRecord = new (EC_EngineNew) FHudSpriteCacheRecord();
		// The list's offset is read from the record of the table's first sprite: 0x100 for table 0
		// and 0x140 for table 1. While table 0 is current the canvas gets 0x140, and after the
		// flip 0x100, so it never draws the table being filled.
		Entry(Which, 0).Sprite->CacheRecord->DrawOffset = 0x100 + 0x40 * Which;
	}
	const INT Now = CurrentHUDSpriteTable();
	ASSERT_TRUE(HudSpriteLink->GetChosenTableList(Offset));
	EXPECT_EQ(Offset, 0x100u + 0x40 * (1 - Now));
	FlipHUDSpriteTables();
	ASSERT_TRUE(HudSpriteLink->GetChosenTableList(Offset));
	EXPECT_EQ(Offset, 0x100u + 0x40 * Now);
	EXPECT_EQ(HudSpriteLink->GetSpriteTable(1).Entries, GetHUDSpriteTable(1).Entries) << "the link is the HUD's";
}
