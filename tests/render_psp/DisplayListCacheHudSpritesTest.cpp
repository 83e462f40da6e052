// The HUD's sprite tables recorded into the display-list cache: each
// sprite of kinds 0 to 2 with its 12-byte screen-space vertices and its
// record filled, other kinds kept in place without a draw.
#include "engine/framework/HudSpriteLink.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GfxLists.h"
#include "render_psp/DisplayListCache.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
	class FTestSpriteTables : public FHudSpriteLink
	{
	public:
		FHudSpriteTable Tables[2];
		FHudSpriteTable GetSpriteTable(INT Which) override { return Tables[Which & 1]; }
	};

	FHudSprite Sprite(FLOAT Base)
	{
		FHudSprite S;
		for (INT i = 0; i < 3; i++)
		{
			S.U[i] = Base + i;
			S.V[i] = Base + 10 + i;
			S.X[i] = Base + 100.7f + i * 20;
			S.Y[i] = Base + 50 + i * 10;
		}
		S.Colour[0] = 0xF8;
		S.Colour[1] = 0x84;
		S.Colour[2] = 0x18;
		return S;
	}

	struct FHudVertex
	{
		SWORD U, V;
		_WORD Colour;
		SWORD X, Y, Z;
	};
}

TEST(DisplayListCacheHudSprites, KindsDrawTheirVerticesAndFillTheirRecords)
{
	StartPackageSystem();
	PlatformGfxListInit();
	auto* Cache = new (EC_EngineNew) FPSPDisplayListCache(1);
	FHudSprite Sprites[4] = {Sprite(0.f), Sprite(1.f), Sprite(2.f), Sprite(3.f)};
	FHudSpriteEntry Entries[4] = {{&Sprites[0], 0, 0}, {&Sprites[1], 1, 0}, {&Sprites[2], 2, 0}, {&Sprites[3], 3, 0}};
	FTestSpriteTables Link;
	Link.Tables[0] = {Entries, 3};
	Link.Tables[1] = {Entries + 3, 1};
	SetHudSpriteLink(&Link);
	Cache->RecordHudSprites();

	const struct
	{
		INT Primitive, Count;
		SWORD Z;
	} Expected[] = {{6, 2, 0}, {3, 6, 0}, {3, 3, 1}};
	// (0xF8 >> 3) | (0x84 >> 2) << 5 | (0x18 >> 3) << 11
	const _WORD Colour = 0x1F | 0x21 << 5 | 0x3 << 11;
	for (INT k = 0; k < 3; k++)
	{
		const FHudSpriteCacheRecord* R = Sprites[k].CacheRecord;
		ASSERT_NE(R, nullptr);
		ASSERT_NE(R->VertexAddress, 0u);
		EXPECT_EQ(Cache->DecodeReference(R->VertexReference, DLCREF_Geometry), R->VertexAddress);
		const DWORD* W = (const DWORD*)PlatformPtr(Cache->ListStart + R->DrawOffset);
		INT Found = -1;
		for (INT i = 0; i < 8 && Found < 0; i++)
			if (GeWordCommand(W[i]) == GE_CMD_PRIM)
				Found = i;
		ASSERT_GE(Found, 0);
		EXPECT_EQ(GeWordArgument(W[Found]), (DWORD)Expected[k].Primitive << 16 | (DWORD)Expected[k].Count) << k;
		const FHudVertex* V = (const FHudVertex*)PlatformPtr(R->VertexAddress);
		EXPECT_EQ(V[0].Colour, Colour);
		EXPECT_EQ(V[0].Z, Expected[k].Z);
		EXPECT_EQ(V[0].X, (SWORD)(INT)Sprites[k].X[0]);
	}
	// The rectangle's second vertex is point 2; the quad's second corner
	// takes the first point's U and X with the third's V and Y.
	const FHudVertex* Rect = (const FHudVertex*)PlatformPtr(Sprites[0].CacheRecord->VertexAddress);
	EXPECT_EQ(Rect[1].U, 2);
	EXPECT_EQ(Rect[1].X, 140);
	const FHudVertex* Quad = (const FHudVertex*)PlatformPtr(Sprites[1].CacheRecord->VertexAddress);
	EXPECT_EQ(Quad[1].U, 1);
	EXPECT_EQ(Quad[1].V, 13);
	EXPECT_EQ(Quad[1].X, 101);
	EXPECT_EQ(Quad[1].Y, 71);
	// Kind 3 keeps its place with an empty record.
	ASSERT_NE(Sprites[3].CacheRecord, nullptr);
	EXPECT_EQ(Sprites[3].CacheRecord->VertexAddress, 0u);

	SetHudSpriteLink(nullptr);
	for (FHudSprite& S : Sprites)
		EngineDelete(S.CacheRecord);
	EngineDelete(Cache);
	PlatformGfxListTerm();
	PlatformGfxInit();
	StopPackageSystem();
}
