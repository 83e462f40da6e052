#pragma once
#include "platform/Display.h"

#include <cstdint>

// The graphics library's frame-buffer side: where the draw, display and
// depth buffers lie in graphics memory, clearing them, and the buffer swap
// with the callbacks around it. Offsets are from the start of graphics
// memory. The graphics engine itself is not here (platform/graphics/
// GeRun.h): a sync waits until it has run every list handed to it and
// answers that it is idle; the CPU's clear and its drawing screen wait
// for it too.

enum EGfxClearFlags : int
{
	GFX_CLEAR_COLOUR = 1,
	GFX_CLEAR_STENCIL = 2,
	GFX_CLEAR_DEPTH = 4,
};

struct FGfxFrameBuffers
{
	int Format; // EDisplayPixelFormat of the draw buffer
	uint32_t DrawOffset;
	int DrawStride;
	uint32_t DispOffset;
	int DispStride;
	int Width, Height; // the display buffer's shown size
	uint32_t DepthOffset;
	int DepthStride;
	int ScissorX0, ScissorY0, ScissorX1, ScissorY1; // X1, Y1 exclusive
};

// Called around every swap, on the swapping thread: Draw before the
// buffers change (the draw buffer is about to be shown), Swap after;
// Format (pixel format, width, height) and Buffer (draw offset, stride)
// whenever they change, and once at registration.
struct FGfxSwapCallbacks
{
	void (*Draw)();
	void (*Swap)();
	void (*Format)(int Format, int Width, int Height);
	void (*Buffer)(uint32_t Offset, int Stride);
};

// Starts the library afresh: the engine's default buffers (16-bit 5650
// draw buffer at 0, display at 0x44000, both 512 wide; depth at 0x88000),
// scissor over the screen, clear values 0. Callbacks stay registered.
void PlatformGfxInit();

// Buffers that do not lie wholly in graphics memory and unknown formats are
// refused (the call does nothing), and so is a display buffer the display
// cannot show: a stride below the screen's width, or a whole screen at that
// stride running past graphics memory. Draw and depth buffers may be
// narrower than the screen (the half-size targets): their rows then hold
// Stride pixels.
void PlatformGfxDrawBuffer(int Format, uint32_t Offset, int Stride);
void PlatformGfxDispBuffer(int Width, int Height, uint32_t Offset, int Stride);
void PlatformGfxDepthBuffer(uint32_t Offset, int Stride);
void PlatformGfxScissor(int X0, int Y0, int X1, int Y1);
void PlatformGfxClearColour(uint32_t Abgr);
void PlatformGfxClearDepth(uint32_t Depth);
void PlatformGfxClearStencil(uint32_t Stencil);
// The values the clears use (the lists' clears too).
void PlatformGfxGetClearValues(uint32_t* Abgr, uint32_t* Depth, uint32_t* Stencil);
// Clears the scissor area of the draw buffer (colour) and of the depth
// buffer (depth); the stencil lives in the colour's alpha bits.
void PlatformGfxClear(int Flags);
// Waits for the engine; 0: it has finished.
int PlatformGfxSync(int Mode);
// Swaps draw and display buffer, shows the new display buffer in the draw
// buffer's format, presented as Mode (EDisplaySetMode) says, and answers
// the new draw buffer's offset. A draw buffer the display cannot show is
// not swapped: its offset is answered.
uint32_t PlatformGfxSwapBuffers(int Mode = DISPLAY_SETBUF_IMMEDIATE);
// The draw buffer for the CPU to write a whole screen into (Stride set to
// its stride), or null when a whole screen at its stride does not fit: a
// narrow target, or one running past graphics memory.
uint8_t* PlatformGfxDrawScreen(int* Stride);
void PlatformGfxDisplay(bool On);
void PlatformGfxGetFrameBuffers(FGfxFrameBuffers* Out);
// A null record removes the callbacks.
void PlatformGfxSetSwapCallbacks(const FGfxSwapCallbacks* Callbacks);

// A colour (red in the low byte, then green, blue, alpha) as a pixel of
// the format.
uint32_t PlatformGfxPackColour(uint32_t Abgr, int Format);
