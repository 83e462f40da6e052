/*
 * Writes the words that say where lists draw and how position and depth map to the buffer, and
 * passes buffer and scissor settings on to the frame-buffer side. The scissor area is also stored
 * in GfxLib, so that enabling the scissor test later can write it.
 */
#include "platform/graphics/GfxTargets.h"
#include "platform/GraphicsLib.h"
#include "platform/graphics/GfxListWriter.h"
#include "platform/graphics/GfxStates.h"

namespace
{
	int Clamp(int V, int Low, int High)
	{
		return V < Low ? Low : (V > High ? High : V);
	}
}

void PlatformGfxSetDrawBuffer(int Format, uint32_t Offset, int Width)
{
	PlatformGfxDrawBuffer(Format, Offset, Width);
	PlatformGfxDrawBufferList(Format, Offset, Width);
}

void PlatformGfxDrawBufferList(int Format, uint32_t Offset, int Width)
{
	GfxEmitCommand(GE_CMD_PSM, Format & 3);
	GfxEmitCommand(GE_CMD_FBP, Offset);
	// The offset's top byte travels beside the width: offset 0x04088000 and width 512 give
	// 0x040200.
	GfxEmitCommand(GE_CMD_FBW, ((Offset >> 24) << 16) | ((uint32_t)Width & 0xFFFF));
}

void PlatformGfxSetDispBuffer(int Width, int Height, uint32_t Offset, int BufferWidth)
{
	PlatformGfxDispBuffer(Width, Height, Offset, BufferWidth);
}

void PlatformGfxSetDepthBuffer(uint32_t Offset, int Width)
{
	PlatformGfxDepthBuffer(Offset, Width);
	GfxEmitCommand(GE_CMD_ZBP, Offset);
	GfxEmitCommand(GE_CMD_ZBW, ((Offset >> 24) << 16) | ((uint32_t)Width & 0xFFFF));
}

void PlatformGfxOffset(int X, int Y)
{
	GfxEmitCommand(GE_CMD_OFFSETX, (uint32_t)Clamp(X, 0, 4095) << 4);
	GfxEmitCommand(GE_CMD_OFFSETY, (uint32_t)Clamp(Y, 0, 4095) << 4);
}

void PlatformGfxViewport(int CentreX, int CentreY, int Width, int Height)
{
	GfxEmitFloat(GE_CMD_XSCALE, (float)Width * 0.5f);
	GfxEmitFloat(GE_CMD_YSCALE, (float)Height * -0.5f);
	GfxEmitFloat(GE_CMD_XPOS, (float)CentreX);
	GfxEmitFloat(GE_CMD_YPOS, (float)CentreY);
}

void PlatformGfxSetScissor(int X, int Y, int Width, int Height)
{
	GfxLib.ScissorX0 = Clamp(X, 0, 1023);
	GfxLib.ScissorY0 = Clamp(Y, 0, 1023);
	// Corners are inclusive: X 0 with width 480 ends at 479. The frame-buffer side gets the
	// exclusive, unclamped edges instead.
	GfxLib.ScissorX1 = Clamp(X + Width - 1, 0, 1023);
	GfxLib.ScissorY1 = Clamp(Y + Height - 1, 0, 1023);
	PlatformGfxScissor(X, Y, X + Width, Y + Height);
	if (PlatformGfxGetStatus(GFX_SCISSOR_TEST))
	{
		GfxEmitCommand(GE_CMD_SCISSOR1, (GfxLib.ScissorY0 << 10) | GfxLib.ScissorX0);
		GfxEmitCommand(GE_CMD_SCISSOR2, (GfxLib.ScissorY1 << 10) | GfxLib.ScissorX1);
	}
}

void PlatformGfxDepthRange(int Near, int Far)
{
	float Middle = (float)(Near + Far) * 0.5f;
	// Half the signed distance, so a reversed range works: near 65535 and far 0 give scale
	// -32767.5 about 32767.5, while the limits are sorted to 0 and 65535.
	GfxEmitFloat(GE_CMD_ZSCALE, Middle - (float)Near);
	GfxEmitFloat(GE_CMD_ZPOS, Middle);
	int Low = Near < Far ? Near : Far, High = Near < Far ? Far : Near;
	GfxEmitCommand(GE_CMD_MINZ, (uint32_t)Clamp(Low, 0, 0xFFFF));
	GfxEmitCommand(GE_CMD_MAXZ, (uint32_t)Clamp(High, 0, 0xFFFF));
}
