#pragma once
#include "platform/graphics/GeTextureUnit.h"

#include <cstdint>

// The pixel stage: what a primitive's fragments go through between the
// rasteriser and graphics memory. The registers are decoded once per
// primitive into FGeFragmentSetup; PlatformGeShadeSpan then runs one row
// of pixels, in this order: texture and texture function, secondary
// colour, fog, alpha test, colour test, stencil test, depth range and
// depth test, blending, dither, logic op, pixel masks, write.
//
// Conventions this engine keeps:
// - Fragment doubling is part of the texture function: untextured
//   fragments are not doubled.
// - The stencil lives in the target's alpha bits (none in 5650). Without
//   the stencil test the fragment's alpha is written there.
// - Depth is written only while the depth test is on and the mask allows
//   it; transformed primitives outside MINZ..MAXZ are dropped.
// - Blend factors 6 to 9 are 2a, 2(1 - a), 2 d and 2(1 - d); each product
//   is (channel x factor + 127) / 255, the sum clamped to 0..255.
// - Dither adds the matrix value of (x & 3, y & 3) to red, green and blue
//   whatever the target format; the logic op works on packed pixels.
// - Clear mode writes the colour's RGB, its alpha (the stencil) and the
//   depth as the clear flags say, with no test, blend or mask.

struct FGeState;

// A value over the screen: At(x, y) = C + Dx x + Dy y at pixel centres,
// x and y counted from the interpolants' origin.
struct FGePlane
{
	float C, Dx, Dy;
};

struct FGeInterpolants
{
	// The pixel whose centre the planes' C describes.
	int OriginX, OriginY;
	// Texture coordinates as U/W, V/W and Q/W (perspective-correct).
	FGePlane S, T, Q;
	FGePlane Z;
	FGePlane Colour[4];
	FGePlane Secondary[3];
	FGePlane Fog;
	bool HasSecondary;
};

struct FGeFragmentSetup
{
	const FGeState* State;
	// Targets: host pointers to pixel (0, 0), strides in pixels.
	uint8_t* Colour;
	uint8_t* Depth; // null when the depth buffer is not used
	uint32_t Stride, DepthStride, Format;
	// Pixels that may be drawn (inclusive): the scissor within the memory
	// the targets may reach.
	int X0, Y0, X1, Y1;

	bool Clear;
	bool ClearColour, ClearAlpha, ClearDepth;

	const FGeTextureUnit* Texture; // null when texturing is off
	float Lod;
	FGeTextureFunction TextureFunction;

	bool Fog;
	uint32_t FogRgb[3];

	bool AlphaTest;
	uint32_t AlphaFunc, AlphaRef, AlphaMask;
	bool ColourTest;
	uint32_t ColourFunc, ColourRef, ColourMask;
	bool StencilTest;
	uint32_t StencilFunc, StencilRef, StencilMask;
	uint32_t StencilFail, StencilDepthFail, StencilPass;
	bool DepthTest, DepthWrite, DepthRange;
	uint32_t DepthFunc, MinZ, MaxZ;

	bool Blend;
	uint32_t BlendOp, BlendA, BlendB;
	uint32_t FixA[3], FixB[3];
	bool Dither;
	int DitherMatrix[16];
	bool LogicOp;
	uint32_t Logic;
	// Packed bits the pixel masks protect.
	uint32_t WriteMask;
	// Whether anything reads the target before writing.
	bool ReadsTarget;
};

// Decodes the registers. False when nothing can be drawn (no graphics
// memory, an empty scissor). Through is the vertex format's through flag.
bool PlatformGeFragmentSetup(const FGeState& State, bool Through, FGeFragmentSetup* Out);

// One row of a primitive's pixels: from X0 to X1 inclusive on row Y
// (within the setup's rectangle).
struct FGeSpan
{
	int Y, X0, X1;
};

// A primitive's spans made ready to shade: the routine for its state, and
// what they sample: a sprite's texel columns, else the sampler prepared
// for the setup's texture, else (the samples blend two levels) the
// texture unit as bound now.
struct FGePreparedSpans
{
	void (*Shade)(const FGePreparedSpans& Prepared, const FGeSpan* Spans, int Count);
	const FGeFragmentSetup* Setup;
	const FGeInterpolants* I;
	const FGeSpriteTexels* Sprite;
	bool Sampled;
	FGeSpanSampler Sampler;
};

// Chooses the routine and prepares the sampler once for a primitive (the
// fast routines); Prepared.Shade then shades its spans, now or later,
// while Setup, I and Sprite last and nothing is drawn into what the spans
// sample. Of I, without a sprite, the choice reads nothing but the
// secondary colour's flag and, with fog on, the fog's plane: the pixel
// rasteriser takes one triangle's prepared spans for the next that agrees
// on those (GePixelRasteriser.cpp), so a choice that read more of I would
// have to be told there.
void PlatformGePrepareSpans(const FGeFragmentSetup& Setup, const FGeInterpolants& I, const FGeSpriteTexels* Sprite, FGePreparedSpans* Prepared);

// The fragments of a primitive's spans, in order (Sprite: its texel
// columns, when prepared; else null).
void PlatformGeShadeSpans(const FGeFragmentSetup& Setup, const FGeInterpolants& I, const FGeSpriteTexels* Sprite, const FGeSpan* Spans, int Count);
// The two ways PlatformGeShadeSpans takes, which give the same pixels:
// the general routine goes fragment by fragment through the stages in the
// order above (GeFragment.cpp); the fast one chooses a routine for the
// primitive's state once, which runs each stage over chunks of pixels
// (GeSpanShade.cpp). Tests compare them; PlatformGeShadeSpans takes the
// general routine while PlatformGeUseGeneralSpans(true) holds.
void PlatformGeShadeSpanGeneral(const FGeFragmentSetup& Setup, const FGeInterpolants& I, int Y, int X0, int X1);
void PlatformGeUseGeneralSpans(bool On);
bool PlatformGeGeneralSpans();

// The 28-bit address range [First, End) the setup's targets cover between
// rows Y0 and Y1, for telling the texture unit what was drawn.
void PlatformGeTargetRange(const FGeFragmentSetup& Setup, int Y0, int Y1, uint32_t* First, uint32_t* End);
