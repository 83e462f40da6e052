#pragma once
#include "platform/graphics/GeTransform.h"

// Clipping in clip space before the divide. The planes: W above a small
// positive bound, the near plane (z >= -w), and the guard band, the edges
// of the 4096 x 4096 screen space as the viewport maps it. Far, left and
// right of the guard band are the rasteriser's (scissor, depth range).
// Attributes are interpolated linearly in clip space.

constexpr int GE_CLIP_PLANES = 6;
// The bound W must lie above, and the size of the guard band's screen space.
constexpr float GE_CLIP_MIN_W = 1e-5f;
constexpr float GE_CLIP_SCREEN_SPACE = 4096.f;
// A triangle gains at most one vertex a plane.
constexpr int GE_CLIP_MAX_VERTICES = 3 + GE_CLIP_PLANES;

// Bit n set when V lies outside plane n.
uint32_t PlatformGeClipOutcode(const FGeState& State, const FGeClipVertex& V);
// The same with the viewport's registers read.
uint32_t PlatformGeClipOutcodeWith(const FGeViewport& Viewport, const FGeClipVertex& V);

// The vertex stage for the Count vertices of a draw, eight at a time in
// vector lanes (GeTransformBatch.cpp): each vertex's clip-space position
// (Clip[4 i] to Clip[4 i + 3]), its clip code (Codes[i], as
// PlatformGeClipOutcodeWith gives it) and its place on screen (Screen[i],
// as PlatformGeViewportWith does), every value the same bits as the
// one-vertex forms give. The clip-space vertex is the screen vertex's
// attributes at the clip-space position (PlatformGeClipVertexOf).
void PlatformGeTransformBatch(const FGeState& State, const FGeDrawRecord& Record, const FGeVertexFormat& Format, const FGeVertex* In, uint32_t Count, float* Clip, uint32_t* Codes, FGeScreenVertex* Screen);

inline void PlatformGeClipVertexOf(const FGeScreenVertex& Screen, const float* Clip, FGeClipVertex* Out)
{
	for (int i = 0; i < 4; i++)
		Out->Clip[i] = Clip[i], Out->Colour[i] = Screen.Colour[i];
	Out->U = Screen.U, Out->V = Screen.V, Out->Q = Screen.Q;
	for (int i = 0; i < 3; i++)
		Out->Secondary[i] = Screen.Secondary[i];
	Out->Fog = Screen.Fog;
}

// Clips the convex polygon In[0..Count) (Count <= 3); answers the number of
// vertices written to Out (0 when nothing is left).
int PlatformGeClipPolygon(const FGeState& State, const FGeClipVertex* In, int Count, FGeClipVertex* Out);

// Clips the segment in place; false when nothing is left.
bool PlatformGeClipLine(const FGeState& State, FGeClipVertex* A, FGeClipVertex* B);
