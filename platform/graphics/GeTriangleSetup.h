#pragma once
#include "platform/graphics/GeFragment.h"
#include "platform/graphics/GeRasteriser.h"

#include <cmath>
#include <cstdint>

// What the pixel rasteriser works out for a primitive from its vertices
// and its state alone, before anything is bound or drawn: the pixels a
// triangle covers, row by row, its planes and its level of detail. It
// reads nothing but its arguments, so the geometry workers run it for the
// primitives of their draws (GeDrawBatch.h) and the rasteriser takes the
// result as though it had worked it out itself.

// Positions are taken to 1/16 pixel; beyond this they are held to it, so
// that the edge products stay well inside 64 bits.
constexpr float GE_FIXED_LIMIT = (float)(1 << 24);

inline int64_t PlatformGeFixed(float V)
{
	const float F = V * 16.f;
	if (!(F > -GE_FIXED_LIMIT))
		return -(int64_t)GE_FIXED_LIMIT;
	if (F > GE_FIXED_LIMIT)
		return (int64_t)GE_FIXED_LIMIT;
	return (int64_t)lrintf(F);
}

inline int64_t PlatformGeFloorDiv(int64_t A, int64_t B) // B > 0
{
	return A >= 0 ? A / B : -((-A + B - 1) / B);
}

inline int64_t PlatformGeCeilDiv(int64_t A, int64_t B) // B > 0
{
	return -PlatformGeFloorDiv(-A, B);
}

inline void PlatformGeConstantPlane(FGePlane* P, float V)
{
	P->C = V;
	P->Dx = P->Dy = 0.f;
}

// The level of detail for texel steps per pixel (in level-0 texels) and the
// primitive's W, as the level mode and bias registers ask.
float PlatformGeLevelOfDetail(const FGeState& State, float TexelStep, float W);

// The most rows a primitive covers (the scissor keeps them within 1024).
constexpr int GE_MAX_SPANS = 1024;

struct FGeTriangleSetup
{
	// False when the triangle has no area or its box misses the setup's
	// rectangle: nothing else is set then.
	bool Reaches;
	// The planes, the texture's among them (the rasteriser holds those
	// constant, S = T = 0 and Q = 1, when the texture is not bound), and
	// the level of detail at the centre, for when it is (worked out only
	// when the state may texture).
	FGeInterpolants I;
	float Lod;
	// The covered pixels of each row, in increasing rows.
	int SpanCount;
	const FGeSpan* Spans;
	// The fragment setup it was worked out with, decoded for the state
	// (null: the rasteriser decodes its own), and whether it draws.
	const FGeFragmentSetup* Fragments;
	bool Drawable;
};

// The triangle ABC (either winding) within F's rectangle, for the state
// F was decoded from; Spans (GE_MAX_SPANS of them) takes the rows, and
// Out->Spans points there.
void PlatformGeSetUpTriangle(const FGeState& State, const FGeFragmentSetup& F, const FGeScreenVertex& A, const FGeScreenVertex& B, const FGeScreenVertex& C, FGeSpan* Spans, FGeTriangleSetup* Out);
