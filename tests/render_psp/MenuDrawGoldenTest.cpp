// A menu frame through the console render device as the executables draw
// it: the viewport's canvas batcher, the menus' final blend, the page's
// background, a red picture, a bordered green rectangle and a line of text
// in a writer font, flushed as the menu manager flushes after the page
// stack, presented and read back, then compared with its picture under
// tests/render_psp/golden (QOR_GOLDEN_UPDATE=1 writes it afresh).
#include "devkit/menu/MenuFontWriter.h"
#include "devkit/render/TextureBuilder.h"
#include "engine/framework/Canvas.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/Texture.h"
#include "platform/Display.h"
#include "tests/render_psp/PSPDrawFixture.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/MenuCanvasFixture.h"
#include "tests/support/MenuMemoryFiles.h"
#include "ui/base/DrawContext.h"
#include "ui/element/BoxVisual.h"
#include "ui/host/MenuDrawElements.h"
#include "ui/host/MenuFont.h"
#include "ui/host/MenuImage.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuRuntime.h"

#include <memory>

namespace
{
	class MenuDrawGoldenTest : public PSPDrawTest
	{
	protected:
		DWORD Target = 0;

		struct FPixel
		{
			int R, G, B; // 5, 6 and 5 bits
		};
		FPixel At(int X, int Y) const
		{
			const uint16_t P = ((const uint16_t*)PlatformPtr(EDRAM_BASE + Target))[Y * GE_BUFFER_STRIDE + X];
			return FPixel{P & 31, (P >> 5) & 63, P >> 11};
		}
	};

	std::unique_ptr<FMenuRectShapeElement> MenuRect(OrvelBox Box, BYTE Flags, DWORD Fill, DWORD Border, BYTE BorderWidth)
	{
		auto Rect = std::make_unique<FMenuRectShapeElement>();
		auto* Visual = new OrvelRectVisual();
		Visual->Box = Box;
		Visual->Colour = Fill;
		Visual->BorderColour = Border;
		Visual->BorderWidth = BorderWidth;
		Rect->Visual = Visual;
		Rect->ShapeFlags = Flags;
		return Rect;
	}
}

TEST_F(MenuDrawGoldenTest, PageWithPictureRectangleAndText)
{
	FUiCanvas Engine(RI);
	FUiMemoryRuntime Host;
	Host.Runtime->SetHostContext(Engine.Viewport);
	// The picture: 16 x 16 texels of red (blue first).
	FMenuImage Picture;
	std::vector<BYTE> RedTexels;
	for (int i = 0; i < 16 * 16; i++)
		RedTexels.insert(RedTexels.end(), {0x00, 0x00, 0xFF, 0xFF});
	Picture.Texture = MakeTexture(TF_RGBA8, 16, 16, RedTexels);
	Picture.TexelRight = Picture.TextureWidth = 16;
	Picture.TexelBottom = Picture.TextureHeight = 16;
	FMenuImageElement Image;
	auto* ImageVisual = new OrvelImageVisual();
	ImageVisual->Box = {40, 120, 40, 100};
	Image.Visual = ImageVisual;
	Image.Image = &Picture;
	// The font: the writer's grid font with its page texture MENU_0.
	BuildGridMenuFontPage(Engine.Pkg, "MENU\\Menu.mft", 0, 128, 8);
	Host.Files->Files["MENU\\Menu.mft"] = WriteMenuFontFile(GridMenuFontSpec(MenuFontAscii(), 144, 8, 128));
	FMenuFont Font;
	FMenuPath FontPath("MENU\\Menu.mft");
	ASSERT_EQ(Font.Load(&FontPath, "Menu", nullptr), 1);
	ASSERT_NE(Font.PageTextures[0], nullptr);
	auto Background = MenuRect({0, 480, 0, 272}, 2, 0xFF203060, 0, 0);
	auto Framed = MenuRect({200, 300, 40, 120}, 3, 0xFF00C000, 0xFFFFFFFF, 3);

	Target = DrawScreenFrame(0xFF000000, [&] {
		// The menu manager's draw: the depth buffer cleared to 0, the
		// viewport's batcher prepared, the page drawn, the batch flushed.
		RI->ClearTarget(0, 0, 1, 0);
		Engine.Canvas->Update();
		GetDrawContext()->StartFrame();
		Background->Draw();
		Framed->Draw();
		Image.Draw();
		OrvelTextDrawParams Text;
		Text.Colour = 0xFFFFFF40;
		Text.Scale = 2.f;
		Font.DrawText(u"MENU 1944", 9, 40, 480 - 200, Text, 0.f);
		Engine.Canvas->FlushBatcher();
	});

	// Each in its colour at its place (dithered: a step off is allowed).
	const struct
	{
		int X, Y;
		int R, G, B;
		const char* What;
	} Pixels[] = {{10, 10, 0x20 >> 3, 0x30 >> 2, 0x60 >> 3, "the page's background"}, {80, 70, 31, 0, 0, "the red picture"},
		{250, 80, 0, 0xC0 >> 2, 0, "the green fill"}, {201, 80, 31, 63, 31, "the white border"}};
	for (const auto& P : Pixels)
	{
		const FPixel Got = At(P.X, P.Y);
		EXPECT_NEAR(Got.R, P.R, 1) << P.What;
		EXPECT_NEAR(Got.G, P.G, 1) << P.What;
		EXPECT_NEAR(Got.B, P.B, 1) << P.What;
	}
	// The text's first glyph (scale 2: from x 42, its top 10 above the pen
	// line at 200) holds the text's yellow.
	bool Yellow = false;
	for (int Y = 190; Y < 202; Y++)
		for (int X = 42; X < 54; X++)
		{
			const FPixel Got = At(X, Y);
			Yellow = Yellow || (Got.R >= 28 && Got.G >= 56 && Got.B <= 10);
		}
	EXPECT_TRUE(Yellow) << "the text in its colour";
	CompareFrameWithGolden(EDRAM_BASE + Target, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "menu_page_frame");
}
