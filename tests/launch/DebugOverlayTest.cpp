#include "launch/DebugOverlay.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "platform/MemoryMap.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace
{
	// The two letters as the font draws them, by hand.
	const char* const GlyphA[8] = {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "....."};
	const char* const GlyphB[8] = {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####.", "....."};

	class DebugOverlayTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			PlatformMapMemory();
			PlatformDisplayReset();
			ResetDebugTextOverlay();
			PlatformGfxInit(); // 16-bit 5650 draw buffer at 0, 512 wide
			memset(PlatformPtr(EDRAM_BASE), 0, 0x88000);
		}
		void TearDown() override
		{
			ResetDebugTextOverlay();
			PlatformDisplayReset();
			PlatformGfxInit();
		}

		// Pixel of the 16-bit buffer at offset 0 (the one drawn into before a swap).
		static _WORD Pixel16(INT X, INT Y) { return ((_WORD*)PlatformPtr(EDRAM_BASE))[Y * 512 + X]; }
		static INT SetPixels16()
		{
			INT N = 0;
			for (INT i = 0; i < 512 * 272; i++)
				N += ((_WORD*)PlatformPtr(EDRAM_BASE))[i] != 0;
			return N;
		}
	};
}

TEST_F(DebugOverlayTest, ALineBreakAndBAreDrawnAtTheirPixelsAtTheSwap)
{
	DebugPrint(10, 10, 0xFFFFFFFFu, "A\nB");
	EXPECT_EQ(DebugTextQueued(), 2);
	EXPECT_EQ(SetPixels16(), 0); // nothing until the swap
	PlatformGfxSwapBuffers();
	INT Expected = 0;
	for (INT Row = 0; Row < 8; Row++)
	{
		for (INT Col = 0; Col < 8; Col++)
		{
			bool A = Col < 5 && GlyphA[Row][Col] == '#';
			bool B = Col < 5 && GlyphB[Row][Col] == '#';
			Expected += A + B;
			EXPECT_EQ(Pixel16(10 + Col, 10 + Row), A ? 0xFFFF : 0) << "A " << Col << "," << Row;
			EXPECT_EQ(Pixel16(10 + Col, 18 + Row), B ? 0xFFFF : 0) << "B " << Col << "," << Row;
		}
	}
	EXPECT_EQ(SetPixels16(), Expected);
	EXPECT_EQ(DebugTextQueued(), 0);
}

TEST_F(DebugOverlayTest, ColoursAreConvertedToThePixelFormat)
{
	struct FCase
	{
		INT Format;
		DWORD Colour;
		DWORD Pixel;
	} Cases[] = {
		{DISPLAY_PSM_5650, 0xFFFFFFFFu, 0xFFFF},
		{DISPLAY_PSM_5650, 0x000000FFu, 0x001F},
		{DISPLAY_PSM_5551, 0x80FF0000u, 0xFC00},
		{DISPLAY_PSM_4444, 0xF000F000u, 0xF0F0},
		{DISPLAY_PSM_8888, 0x12345678u, 0x12345678u},
	};
	for (const FCase& C : Cases)
	{
		ResetDebugTextOverlay();
		memset(PlatformPtr(EDRAM_BASE), 0, 0x88000);
		PlatformGfxInit();
		PlatformGfxDrawBuffer(C.Format, 0, 512);
		PlatformGfxDispBuffer(480, 272, 0x88000, 512);
		DebugPrint(0, 0, C.Colour, "|"); // the bar's top pixel is in column 2
		PlatformGfxSwapBuffers();
		DWORD Got = 0;
		memcpy(&Got, (BYTE*)PlatformPtr(EDRAM_BASE) + 2 * DisplayPixelBytes(C.Format), (size_t)DisplayPixelBytes(C.Format));
		EXPECT_EQ(Got, C.Pixel) << C.Format;
	}
}

TEST_F(DebugOverlayTest, GlyphsOffTheBufferAndOutsideTheFontAreSkipped)
{
	// Only whole glyphs inside the 480 x 272 limits are drawn.
	DebugPrint(-1, 0, 0xFFFFFFFFu, "A");
	DebugPrint(473, 0, 0xFFFFFFFFu, "A");
	DebugPrint(0, 265, 0xFFFFFFFFu, "A");
	DebugPrint(100000, 100000, 0xFFFFFFFFu, "A");
	PlatformGfxSwapBuffers();
	EXPECT_EQ(SetPixels16(), 0);

	// The swap switched lists: this is drawn into the other buffer now.
	DebugPrint(472, 264, 0xFFFFFFFFu, "A");
	PlatformGfxSwapBuffers();
	EXPECT_EQ(((_WORD*)PlatformPtr(EDRAM_BASE + 0x44000))[(264 + 3) * 512 + 472], 0xFFFF);

	// Codes below 32 and above 159 take a cell but draw nothing. The
	// buffers have swapped twice: this goes into the one at 0 again.
	DebugPrint(0, 0, 0xFFFFFFFFu, "\x01"
								  "A\xA0"
								  "B\xFF");
	EXPECT_EQ(DebugTextQueued(), 2);
	PlatformGfxSwapBuffers();
	EXPECT_EQ(SetPixels16(), 18 + 20); // the set pixels of A and B
	EXPECT_EQ(Pixel16(8, 3), 0xFFFF);  // A's bar, in the second cell
	EXPECT_EQ(Pixel16(24, 0), 0xFFFF); // B's top row, in the fourth cell
}

TEST_F(DebugOverlayTest, TheCharacterPastTheListIsDropped)
{
	std::string Text(DEBUG_TEXT_ENTRIES + 1, 'x');
	DebugPrint(0, 0, 0xFFFFFFFFu, Text.c_str());
	EXPECT_EQ(DebugTextQueued(), DEBUG_TEXT_ENTRIES);
	DebugPrint(0, 100, 0xFFFFFFFFu, "A");
	EXPECT_EQ(DebugTextQueued(), DEBUG_TEXT_ENTRIES);
	DebugPrint(0, 0, 0xFFFFFFFFu, nullptr);
	PlatformGfxSwapBuffers();
	EXPECT_EQ(Pixel16(0, 100 + 3), 0);
}
