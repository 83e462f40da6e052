// The game's menu font drawing its glyphs as tiles on the host viewport's
// canvas batcher, with its page textures found among the loaded ones.
#include "devkit/menu/MenuFontWriter.h"
#include "tests/support/MenuCanvasFixture.h"
#include "tests/support/MenuMemoryFiles.h"
#include "ui/base/Renderer.h"
#include "ui/element/BoxVisual.h"
#include "ui/host/MenuDrawElements.h"
#include "ui/host/MenuFont.h"
#include "ui/host/MenuImage.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuRuntime.h"
#include "engine/render/Texture.h"

#include "engine/framework/Canvas.h"
#include "engine/game_engine/Viewport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
	// A grid font of 8-pixel cells (glyphs 6 x 6, x offset 1, y offset
	// 5) for a few characters, loaded from ORVEL\Menu.mft with its page
	// texture MENU_0 built beside the canvas.
	class MenuTextDrawTest : public testing::Test
	{
	protected:
		FUiCanvas Engine;
		FUiMemoryRuntime Host;
		FMenuFont Font;
		UTexture* Page = nullptr;

		void SetUp() override
		{
			Page = BuildGridMenuFontPage(Engine.Pkg, "ORVEL\\Menu.mft", 0, 64, 8);
			Host.Files->Files["ORVEL\\Menu.mft"] = WriteMenuFontFile(GridMenuFontSpec(u" A|\u2550\u2552"));
			FMenuPath Path("ORVEL\\Menu.mft");
			ASSERT_EQ(Font.Load(&Path, "Menu", nullptr), 1);
			Host.Runtime->SetHostContext(Engine.Viewport);
		}
		std::vector<FRecordedTile> Draw(const std::u16string& Text, float Scale = 1.f, float Tracking = 0.f, float SpaceExtra = 0.f,
			DWORD Colour = 0xFF102030)
		{
			OrvelTextDrawParams Params;
			Params.Scale = Scale;
			Params.Colour = Colour;
			Params.Tracking = Tracking;
			Font.DrawText(Text.data(), (INT)Text.size(), 10, 100, Params, SpaceExtra);
			return Engine.Tiles();
		}
	};
}

TEST_F(MenuTextDrawTest, GlyphTilesAtThePenInTheirColours)
{
	ASSERT_EQ(Font.PageTextures[0], Page) << "the page texture is found by the font file's name";
	// Pen (10, 480 - 100); A: 6 x 6 at x offset 1, its top 5 above the pen
	// line. Line breaks and '|' are skipped.
	const std::vector<FRecordedTile> Tiles = Draw(u"A\n|\r\u2550\u2552");
	ASSERT_EQ(Tiles.size(), 3u);
	EXPECT_EQ(Tiles[0].Material, Engine.Blend) << "through the menus' final blend";
	EXPECT_EQ(Tiles[0].Inner, Page);
	EXPECT_EQ((std::vector<INT>{Tiles[0].X1, Tiles[0].Y1, Tiles[0].X2, Tiles[0].Y2}), (std::vector<INT>{11, 375, 17, 381}));
	EXPECT_EQ(Tiles[1].X1, 19) << "one advance of 8 on";
	// The half-intensity tile: colour bytes halved, the alpha kept even.
	const struct
	{
		size_t Tile;
		BYTE Colour[4];
	} Colours[] = {{0, {8, 16, 24, 254}}, {1, {127, 127, 127, 254}}, {2, {8, 16, 24, 254}}};
	for (const auto& Case : Colours)
	{
		SCOPED_TRACE(Case.Tile);
		EXPECT_EQ(std::vector<BYTE>(Tiles[Case.Tile].Colour, Tiles[Case.Tile].Colour + 4), std::vector<BYTE>(Case.Colour, Case.Colour + 4));
	}
	// Texels: the glyph's corners on the 64-texel page (cell 1 of the row).
	EXPECT_EQ((std::vector<INT>{Tiles[0].U1, Tiles[0].V1, Tiles[0].U2, Tiles[0].V2}), (std::vector<INT>{9, 1, 15, 7}));
}

TEST_F(MenuTextDrawTest, ScaleLeavesTrackingAndSpaceExtra)
{
	// Scale 2: offsets, sizes and advances double; tracking 3 and the
	// space extra 5 do not.
	const std::vector<FRecordedTile> Tiles = Draw(u"A A", 2.f, 3.f, 5.f);
	ASSERT_EQ(Tiles.size(), 2u);
	EXPECT_EQ((std::vector<INT>{Tiles[0].X1, Tiles[0].Y1, Tiles[0].X2, Tiles[0].Y2}), (std::vector<INT>{12, 370, 24, 382}));
	// A: 16 + 3; the space: 16 + 5 + 3.
	EXPECT_EQ(Tiles[1].X1, 12 + 19 + 24);
}

TEST_F(MenuTextDrawTest, NothingWithoutABatcherOrAGlyph)
{
	// Through the renderer's matrix: a translation moves the tiles.
	GetRenderer()->Translate(100, 0, 0);
	EXPECT_EQ(Draw(u"A")[0].X1, 111);
	GetRenderer()->Translate(-100, 0, 0);
	// A glyph on no page of the font, one the map sends past the table.
	Font.Glyphs[1].U0 = 1.5f;
	EXPECT_TRUE(Draw(u"A").empty());
	Font.Glyphs[1].U0 = std::numeric_limits<float>::quiet_NaN();
	EXPECT_EQ(Font.GetCharWidth(u'A'), 0);
	Font.Glyphs[1].U0 = 0.1f;
	Font.GlyphCount = 1;
	EXPECT_TRUE(Draw(u"A").empty());
	EXPECT_EQ(Font.GetTextWidth(u"AA"), 0);
	Font.GlyphCount = 5;
	// No canvas on the viewport: nothing, and no crash.
	UCanvas* Canvas = Engine.Viewport->Canvas;
	Engine.Viewport->Canvas = nullptr;
	EXPECT_TRUE(Draw(u"A").empty());
	Engine.Viewport->Canvas = Canvas;
}

// No host context handed over yet (a runtime that was given none): texts,
// images and rectangles draw nothing.
TEST(MenuTextDraw, NothingBeforeTheHostContext)
{
	FUiCanvas Engine;
	FUiMemoryRuntime Host;
	Host.Files->Files["Menu.mft"] = WriteMenuFontFile(GridMenuFontSpec(u"A"));
	FMenuFont Font;
	FMenuPath Path("Menu.mft");
	ASSERT_EQ(Font.Load(&Path, "Menu", nullptr), 1);
	EXPECT_EQ(Font.PageTextures[0], nullptr) << "neither loaded nor in the interface package";
	Font.DrawText(u"A", 1, 0, 0, OrvelTextDrawParams(), 0.f);
	FMenuImage Image;
	Image.Texture = BuildGridMenuFontPage(Engine.Pkg, "Menu.mft", 0, 8, 8);
	FMenuImageElement Element;
	Element.Visual = new OrvelImageVisual();
	Element.Image = &Image;
	Element.Draw();
	FMenuRectShapeElement Rect;
	Rect.Visual = new OrvelRectVisual();
	Rect.ShapeFlags = 3;
	Rect.Draw();
	EXPECT_TRUE(Engine.Draws().empty());
}
