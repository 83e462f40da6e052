#pragma once

#include <cstdint>

// Where the graphics library's lists draw: the draw, display and depth
// buffers (offsets from the start of graphics memory), the screen offset,
// the viewport, the scissor and the depth range. The buffer calls also
// move the frame-buffer side's pointers (platform/GraphicsLib.h), which
// the buffer swap toggles and the display shows.

// The draw buffer for the lists and for the swap: PSM, FBP and FBW words.
void PlatformGfxSetDrawBuffer(int Format, uint32_t Offset, int Width);
// The same words without moving the frame-buffer side's draw pointer.
void PlatformGfxDrawBufferList(int Format, uint32_t Offset, int Width);
// The buffer shown (no words: the display reads it).
void PlatformGfxSetDispBuffer(int Width, int Height, uint32_t Offset, int BufferWidth);
void PlatformGfxSetDepthBuffer(uint32_t Offset, int Width);
// The drawing area's top-left corner in the engine's 4096 x 4096 space.
void PlatformGfxOffset(int X, int Y);
// Centre and size in the 4096 x 4096 space.
void PlatformGfxViewport(int CentreX, int CentreY, int Width, int Height);
// X, Y, width and height in pixels; written at once while the scissor test
// is on, else kept for it.
void PlatformGfxSetScissor(int X, int Y, int Width, int Height);
// Near and far depth (0..65535, either way round).
void PlatformGfxDepthRange(int Near, int Far);
