#pragma once
#include "platform/graphics/GeClip.h"

#include <cstdint>

// Primitive assembly: the vertices of one draw, already through the vertex
// stage, grouped into points, lines, strips, triangles, fans or sprites,
// clipped (transformed mode), culled and handed to the rasteriser R (the
// engine's, or a list that keeps them for it, GeDrawBatch.h).
//
// Culling (BCE on) looks at the winding on screen (x right, y down):
// with FFACE 0 clockwise triangles are kept, with FFACE 1 counter-clockwise
// ones; a triangle of no area is culled. Strips keep one winding by
// swapping the first two vertices of every second triangle. Flat shading
// takes the colours of the primitive's last vertex.

enum EGePrimitive : uint32_t
{
	GE_PRIM_POINTS = 0,
	GE_PRIM_LINES = 1,
	GE_PRIM_LINE_STRIP = 2,
	GE_PRIM_TRIANGLES = 3,
	GE_PRIM_TRIANGLE_STRIP = 4,
	GE_PRIM_TRIANGLE_FAN = 5,
	GE_PRIM_SPRITES = 6,
};

struct FGeDrawCounts
{
	uint32_t Points, Lines, Triangles, Sprites; // handed to the rasteriser
	uint32_t Culled;                            // triangles dropped by culling
	uint32_t Clipped;                           // primitives wholly outside the clip planes
};

// Count vertices, the i-th being Vertices[Indices ? Indices[i] : i] (the
// indices must lie below the array's size). Primitive 7 draws nothing.
void PlatformGeDrawThrough(FGeRasteriser* R, const FGeState& State, uint32_t Primitive, const FGeScreenVertex* Vertices, const uint32_t* Indices, uint32_t Count, FGeDrawCounts* Counts);
// Transformed vertices come with their clip codes and places on screen
// (PlatformGeTransformBatch).
struct FGeTransformedVertices
{
	const float* Clip; // four a vertex
	const uint32_t* Codes;
	const FGeScreenVertex* Screen;
};
void PlatformGeDrawTransformed(FGeRasteriser* R, const FGeState& State, uint32_t Primitive, const FGeTransformedVertices& Vertices, const uint32_t* Indices, uint32_t Count, FGeDrawCounts* Counts);
