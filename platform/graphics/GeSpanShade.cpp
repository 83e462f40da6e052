#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeFragment.h"
#include "platform/graphics/GePixels.h"
#include "platform/graphics/GeSimd.h"
#include "platform/graphics/GeState.h"
#include "platform/graphics/GeTextureUnit.h"

#include <cmath>

// The fast span routine: the pixel stage of GeFragment.h for eight pixels
// at a time, each stage working all eight lanes at once. What is constant
// over the primitive (the texture function, the tests, the blend, the
// formats) picks the stages and the form of each once a chunk, never a
// pixel; a fragment that fails a test keeps its lane and its pixel is
// written back unchanged. The values that step along the span (depth,
// colours, fog) take one addition a pixel in the order the general
// routine takes them, so every pixel comes out as it does there.
//
// The commonest states (a known texture, blend and depth test, no other
// stage but dither, into 5650 or 8888 targets) have routines of their own
// with those stages fixed when compiled; clears have their own, and so do
// the sprites of the frame passes (GeSpriteSpanLanes.inc); every other
// state takes the routine that reads all of them from the setup.

namespace
{
	constexpr uint32_t GE_SPAN_TEXTURED = 1, GE_SPAN_BLEND = 2, GE_SPAN_DEPTH_TEST = 4, GE_SPAN_DEPTH_WRITE = 8;
	constexpr uint32_t GE_SPAN_ANY = 16;
} // namespace

#define GE_LANE_ROUTINES "platform/graphics/GeSpanShadeLanes.inc"
#include "platform/graphics/GeLaneForms.inc"

namespace
{
	using FShadeRoutine = void (*)(const FGePreparedSpans&, const FGeSpan*, int);

	// The routines of one processor form and target format, by kind.
	template<class Lanes, uint32_t Format, uint32_t... Kinds>
	struct FRoutineTable
	{
		static constexpr FShadeRoutine Fixed[sizeof...(Kinds)] = {&Lanes::template Shade<Format, Kinds>...};
	};

	using FBaseLanes = GeBaseLanes::FLaneForm;
	using FAvx2Lanes = GeAvx2Lanes::FLaneForm;

	// The kinds a setup can name: depth is written only under the depth
	// test, so the four kinds that write depth without testing it never
	// occur and are not compiled. KindIndex gives a kind's place.
	template<class Lanes, uint32_t Format>
	using FKindTable = FRoutineTable<Lanes, Format, 0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15>;

	constexpr uint32_t KindIndex(uint32_t Kind)
	{
		return Kind & GE_SPAN_DEPTH_WRITE ? Kind - 4 : Kind;
	}

	// A blend that adds (or subtracts) the target times a fixed 0 to the
	// source times a fixed 1 gives the source as it is: such a primitive
	// draws as one without blending, without reading the target.
	bool BlendPassesSource(const FGeFragmentSetup& F)
	{
		constexpr uint32_t FIXED = 10;
		const bool Adds = F.BlendOp == 0 || F.BlendOp == 1;
		const bool One = F.BlendA >= FIXED && F.FixA[0] == 255 && F.FixA[1] == 255 && F.FixA[2] == 255;
		const bool Zero = F.BlendB >= FIXED && F.FixB[0] == 0 && F.FixB[1] == 0 && F.FixB[2] == 0;
		return Adds && One && Zero;
	}

	// Whether fog changes any pixel of the primitive: a factor of 255 over
	// the whole of it (every vertex within the fog's near end) keeps
	// every colour, so the primitive draws as one without fog.
	bool FogChanges(const FGeFragmentSetup& F, const FGeInterpolants& I)
	{
		return F.Fog && !(I.Fog.Dx == 0.f && I.Fog.Dy == 0.f && GeBaseLanes::ToByteOf(I.Fog.C) == 255);
	}

	// A sprite of the frame passes (copies, halvings, blur taps, blends
	// of a surface, ramp and grey lookups): textured and modulated, of one
	// colour, with no test, depth, fog or logic op, and a blend (if any)
	// the sprite routine works.
	bool FramePassSprite(const FGeFragmentSetup& F, const FGeInterpolants& I, const FGeSpriteTexels* Sprite)
	{
		const bool Others = F.Fog || I.HasSecondary || F.AlphaTest || F.ColourTest || F.StencilTest || F.DepthRange || F.LogicOp || F.DepthTest || F.DepthWrite;
		const bool OneColour = I.Colour[0].Dx == 0.f && I.Colour[1].Dx == 0.f && I.Colour[2].Dx == 0.f && I.Colour[3].Dx == 0.f;
		const bool Modulates = F.TextureFunction.Kind == FGeTextureFunction::MODULATE;
		return Sprite && F.Texture && !Others && OneColour && Modulates && (!F.Blend || BlendPassesSource(F) || GeBaseLanes::PairBlend(F));
	}

	// The routine for the setup's state: clears, the frame passes' sprites
	// and the fixed kinds for 5650 and 8888 targets, else the one that
	// reads every stage.
	template<class Lanes, uint32_t Format>
	FShadeRoutine Routine(const FGeFragmentSetup& F, const FGeInterpolants& I, const FGeSpriteTexels* Sprite)
	{
		if (F.Clear)
			return &Lanes::template Clear<Format>;
		if constexpr (Format == GE_PSM_5650 || Format == GE_PSM_8888)
			if (FramePassSprite(F, I, Sprite))
				return F.Blend && !BlendPassesSource(F) ? &Lanes::template Sprite<Format, true> : &Lanes::template Sprite<Format, false>;
		// Only the 5650 and 8888 targets have the fixed kinds compiled.
		if constexpr (Format == GE_PSM_5650 || Format == GE_PSM_8888)
		{
			const bool Others = FogChanges(F, I) || I.HasSecondary || F.AlphaTest || F.ColourTest || F.StencilTest || F.DepthRange || F.LogicOp || F.WriteMask;
			if (!Others)
			{
				const bool DepthTest = F.DepthTest, DepthWrite = DepthTest && F.DepthWrite;
				const uint32_t Kind = (F.Texture ? GE_SPAN_TEXTURED : 0u) | (F.Blend && !BlendPassesSource(F) ? GE_SPAN_BLEND : 0u) | (DepthTest ? GE_SPAN_DEPTH_TEST : 0u) | (DepthWrite ? GE_SPAN_DEPTH_WRITE : 0u);
				return FKindTable<Lanes, Format>::Fixed[KindIndex(Kind)];
			}
		}
		return &Lanes::template Shade<Format, GE_SPAN_ANY>;
	}

	template<uint32_t Format>
	FShadeRoutine RoutineFor(const FGeFragmentSetup& F, const FGeInterpolants& I, const FGeSpriteTexels* Sprite)
	{
		return PlatformGeAvx2() ? Routine<FAvx2Lanes, Format>(F, I, Sprite) : Routine<FBaseLanes, Format>(F, I, Sprite);
	}
} // namespace

void PlatformGePrepareSpans(const FGeFragmentSetup& F, const FGeInterpolants& I, const FGeSpriteTexels* Sprite, FGePreparedSpans* P)
{
	P->Setup = &F;
	P->I = &I;
	P->Sprite = F.Texture && !F.Clear ? Sprite : nullptr;
	P->Sampled = F.Texture && !F.Clear && F.Texture->PrepareSpans(F.Lod, &P->Sampler);
	switch (F.Format)
	{
	case GE_PSM_5650: P->Shade = RoutineFor<GE_PSM_5650>(F, I, P->Sprite); break;
	case GE_PSM_5551: P->Shade = RoutineFor<GE_PSM_5551>(F, I, P->Sprite); break;
	case GE_PSM_4444: P->Shade = RoutineFor<GE_PSM_4444>(F, I, P->Sprite); break;
	default: P->Shade = RoutineFor<GE_PSM_8888>(F, I, P->Sprite); break;
	}
}
