#pragma once
#include "platform/graphics/GeFragment.h"
#include "platform/graphics/GeRasteriser.h"

#include <cmath>
#include <cstddef>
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

// The texture's planes as the rasteriser holds them while no texture is
// bound: S = T = 0 and Q = 1.
inline void PlatformGeUntexturedPlanes(FGeInterpolants* I)
{
	PlatformGeConstantPlane(&I->S, 0.f);
	PlatformGeConstantPlane(&I->T, 0.f);
	PlatformGeConstantPlane(&I->Q, 1.f);
}

// The level of detail for texel steps per pixel (in level-0 texels) and the
// primitive's W, as the level mode and bias registers ask.
float PlatformGeLevelOfDetail(const FGeState& State, float TexelStep, float W);

// The most rows a primitive covers (the scissor keeps them within 1024).
constexpr int GE_MAX_SPANS = 1024;

// Asks for the lines of [At, At + Bytes) for writing, so that no other
// core keeps a copy (a hint: processors without the instruction take
// it as no operation; the compiler's prefetch for writing is a read's
// unless the build names the instruction).
inline void PlatformGePrefetchForWrite(const void* At, size_t Bytes)
{
	const uintptr_t First = (uintptr_t)At & ~(uintptr_t)63, End = (uintptr_t)At + Bytes;
	for (uintptr_t Line = First; Line < End; Line += 64)
	{
#if defined(__x86_64__) || defined(__i386__)
		asm volatile("prefetchw %0"
					 :
					 : "m"(*(const char*)Line));
#else
		__builtin_prefetch((const void*)Line, 1);
#endif
	}
}

// A set-up triangle's record (its interpolants, its spans) where it
// lasts beyond the call that hands the triangle over, as the draw batch's
// do: a tile batch that shades from the record where it lies counts itself
// in Holders until it is through, and the owner writes the storage again
// only once no one holds it. Only the thread that runs the lists counts.
struct FGeSetupHold
{
	int Holders = 0;
};

// Aligned so that what the rasteriser reads of a triangle as it takes it
// (the fields after the planes, and the fog's plane and the secondary
// colour's flag at the planes' end) lies in one line of the cache: the
// record was written by another core, and each line it reads is a miss.
struct alignas(64) FGeTriangleSetup
{
	// The planes, the texture's among them (the rasteriser holds those
	// constant, S = T = 0 and Q = 1, when the texture is not bound).
	FGeInterpolants I;
	// False when the triangle has no area or its box misses the setup's
	// rectangle: nothing else is set then.
	bool Reaches;
	// The covered pixels of each row, in increasing rows from FirstRow to
	// LastRow.
	int SpanCount;
	int FirstRow, LastRow;
	// The level of detail at the centre, for when the texture is bound
	// (worked out only when the state may texture and its filters make the
	// level of detail matter; 0 otherwise).
	float Lod;
	const FGeSpan* Spans;
};

// The triangle ABC (either winding) within F's rectangle, for the state
// F was decoded from; Spans (GE_MAX_SPANS of them) takes the rows, and
// Out->Spans points there.
void PlatformGeSetUpTriangle(const FGeState& State, const FGeFragmentSetup& F, const FGeScreenVertex& A, const FGeScreenVertex& B, const FGeScreenVertex& C, FGeSpan* Spans, FGeTriangleSetup* Out);
