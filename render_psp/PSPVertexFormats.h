#pragma once
#include "core/base/Types.h"

// The fixed vertex formats the render interface's draws convert their
// vertices to, as graphics-engine vertex-type words, and the mapping of
// the engine's primitive types onto the engine's primitives.

// Through mode: 16-bit U, V; colour 8888; 16-bit x, y, z (16 bytes).
constexpr DWORD PSP_VERTEX_SCREEN = 0x80011E;
constexpr INT PSP_SCREEN_VERTEX_BYTES = 16;
// Through mode: colour 8888; 16-bit x, y, z (12 bytes).
constexpr DWORD PSP_VERTEX_COLOUR_SPRITE = 0x80011C;
constexpr INT PSP_COLOUR_SPRITE_VERTEX_BYTES = 12;
// Float U, V; colour 8888; float position (24 bytes), and the same
// without texture coordinates (16 bytes).
constexpr DWORD PSP_VERTEX_UNINDEXED = 0x19F;
constexpr DWORD PSP_VERTEX_UNINDEXED_NO_TEXTURE = 0x19C;

// The graphics engine's primitive for an engine primitive type and the
// vertex (or index) count of PrimitiveCount of them: triangle lists,
// strips, fans, line lists and sprite lists by their shape; types 3 and 6
// (the engine's triangles and sprites) with the count as it stands. 0 for
// any other type, a negative count or more vertices than one draw takes.
INT MapDrawPrimitive(INT PrimitiveType, INT PrimitiveCount, INT& GEPrimitive);

// An engine colour (0xAARRGGBB) as the 16-bit 5650 colour of the 2D
// vertex builders, red in the low five bits.
_WORD PackScreenColour(DWORD Color);
