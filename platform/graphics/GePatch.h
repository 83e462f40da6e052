#pragma once
#include "platform/graphics/GeVertexDecode.h"

#include <cstdint>
#include <vector>

// Curved surfaces: a grid of control points (UCount x VCount, row by row,
// point (i, j) at i + j * UCount) becomes a grid of vertices.
//
// Bézier: 4 x 4 patches sharing their edge rows, (UCount - 1) / 3 patches
// across; each patch is divided DivU x DivV times.
// Spline: uniform cubic B-spline over UCount - 3 spans across; an open
// edge clamps the curve to its end control point (repeated end knots), a
// closed edge continues the uniform knots. Edge code bit 0 opens the start,
// bit 1 the end. Each span is divided DivU x DivV times.
//
// Every component of the vertex is blended. A vertex type without texture
// coordinates gets the surface parameter (1 per patch or span). With
// ComputeNormals the normal is the cross product of the grid's U and V
// slopes (central differences), negated with ReverseNormals.

struct FGePatchGrid
{
	std::vector<FGeVertex> Vertices; // Width x Height, row by row
	uint32_t Width, Height;
};

struct FGePatchSetup
{
	uint32_t UCount, VCount;
	uint32_t DivU, DivV; // at least 1
	bool Spline;
	uint32_t UEdge, VEdge; // spline edge codes 0..3
	bool HasTex;
	bool ComputeNormals;
	bool ReverseNormals;
};

// Vertices the grid would have, 0 when the counts make no surface (Bézier
// counts not 3k+1, spline counts below 4).
uint64_t PlatformGePatchGridSize(const FGePatchSetup& Setup);

void PlatformGeTessellate(const FGePatchSetup& Setup, const FGeVertex* ControlPoints, FGePatchGrid* Out);

// Index list of the grid as triangles (two a cell), lines (the grid's
// rows and columns, two indices a line) or points (PPRIM 0, 1, 2).
void PlatformGePatchIndices(uint32_t Width, uint32_t Height, uint32_t PatchPrimitive, std::vector<uint32_t>* Out);
