#pragma once

#include <cstdint>

// The graphics library's drawing calls: arrays of vertices, patches,
// clears and 2D sprites. Vertex and index data are given by console
// address; clears and sprites carry their vertices inside the list.

enum EGfxPrimitive : int
{
	GFX_POINTS = 0,
	GFX_LINES = 1,
	GFX_LINE_STRIP = 2,
	GFX_TRIANGLES = 3,
	GFX_TRIANGLE_STRIP = 4,
	GFX_TRIANGLE_FAN = 5,
	GFX_SPRITES = 6,
};

// Vertex type fields (the VTYPE argument).
enum EGfxVertexType : uint32_t
{
	GFX_TEXTURE_8BIT = 1,
	GFX_TEXTURE_16BIT = 2,
	GFX_TEXTURE_32BITF = 3,
	GFX_COLOUR_5650 = 4 << 2,
	GFX_COLOUR_5551 = 5 << 2,
	GFX_COLOUR_4444 = 6 << 2,
	GFX_COLOUR_8888 = 7 << 2,
	GFX_NORMAL_8BIT = 1 << 5,
	GFX_NORMAL_16BIT = 2 << 5,
	GFX_NORMAL_32BITF = 3 << 5,
	GFX_VERTEX_8BIT = 1 << 7,
	GFX_VERTEX_16BIT = 2 << 7,
	GFX_VERTEX_32BITF = 3 << 7,
	GFX_WEIGHT_8BIT = 1 << 9,
	GFX_WEIGHT_16BIT = 2 << 9,
	GFX_WEIGHT_32BITF = 3 << 9,
	GFX_INDEX_8BIT = 1 << 11,
	GFX_INDEX_16BIT = 2 << 11,
	GFX_TRANSFORM_2D = 1u << 23, // screen coordinates: no matrices, lighting or viewport
};

// Vertex types of the vertices the library writes itself.
constexpr uint32_t GFX_CLEAR_VERTEX_TYPE = GFX_TRANSFORM_2D | GFX_VERTEX_16BIT | GFX_COLOUR_8888;
constexpr uint32_t GFX_SPRITE_VERTEX_TYPE = GFX_TRANSFORM_2D | GFX_VERTEX_16BIT | GFX_TEXTURE_16BIT;

// Clear flags beyond platform/GraphicsLib.h's colour, stencil and depth:
// the area is cleared in strips 64 pixels wide.
constexpr int GFX_CLEAR_FAST = 0x10;

// Bytes of the vertices a clear writes into the list: two vertices, or two
// for each strip of a fast clear.
uint32_t PlatformGfxClearVertexBytes(int Flags);

// VTYPE, then BASE + IADDR (indices not 0), BASE + VADDR (vertices not 0)
// and PRIM.
void PlatformGfxDrawArray(int Primitive, uint32_t VertexType, int Count, uint32_t Indices, uint32_t Vertices);
void PlatformGfxDrawBezier(uint32_t VertexType, int UCount, int VCount, uint32_t Indices, uint32_t Vertices);
// Edge types: 0 closed/closed, 1 open/closed, 2 closed/open, 3 open/open.
void PlatformGfxDrawSpline(uint32_t VertexType, int UCount, int VCount, int UEdge, int VEdge, uint32_t Indices, uint32_t Vertices);
void PlatformGfxPatchDivide(int U, int V);
// Patches drawn as triangles (0), lines (1) or points (2).
void PlatformGfxPatchPrim(int Primitive);

// Clears the display-sized area of the draw buffer (within the scissor)
// with the clear values of platform/GraphicsLib.h: colour (1), stencil (2)
// and depth (4) as asked, GFX_CLEAR_FAST for strips. Writes: the vertices
// behind BASE + JUMP (PlatformGfxGetMemory), CLEAR on, the draw (VTYPE,
// BASE + VADDR, PRIM) and CLEAR off.
void PlatformGfxDrawClear(int Flags);

// A size for the sprite routine: width in bits 0..15, height in 16..31.
constexpr uint32_t GfxSize(int Width, int Height)
{
	return ((uint32_t)Width & 0xFFFF) | ((uint32_t)Height << 16);
}
// One textured sprite in screen coordinates: texels (U, V) .. (U, V) +
// SourceSize onto pixels (X, Y) .. (X, Y) + DestSize at depth Z. Writes
// the two vertices {u, v, x, y, z} (16-bit, GFX_SPRITE_VERTEX_TYPE) behind
// BASE + JUMP, then VTYPE, BASE + VADDR and PRIM.
void PlatformGfxSprite2D(int X, int Y, uint32_t DestSize, int U, int V, uint32_t SourceSize, int Z);
