#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeFragment.h"
#include "platform/graphics/GePixels.h"
#include "platform/graphics/GeSimd.h"
#include "platform/graphics/GeState.h"
#include "platform/graphics/GeTextureUnit.h"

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
// with those stages fixed when compiled; clears have their own; every
// other state takes the routine that reads all of them from the setup.

namespace
{
	constexpr uint32_t GE_SPAN_TEXTURED = 1, GE_SPAN_BLEND = 2, GE_SPAN_DEPTH_TEST = 4, GE_SPAN_DEPTH_WRITE = 8;
	constexpr uint32_t GE_SPAN_ANY = 16;
} // namespace

namespace GeBaseLanes
{
	namespace
	{
#include "platform/graphics/GeLanes.inc"
#include "platform/graphics/GeSpanShadeLanes.inc"
	} // namespace
} // namespace GeBaseLanes

GE_BEGIN_AVX2
namespace GeAvx2Lanes
{
	namespace
	{
#include "platform/graphics/GeLanes.inc"
#include "platform/graphics/GeSpanShadeLanes.inc"
	} // namespace
} // namespace GeAvx2Lanes
GE_END_AVX2

namespace
{
	using FShadeRoutine = void (*)(const FGeFragmentSetup&, const FGeInterpolants&, int, int, int, const uint32_t*);

	// The routines of one processor form and target format, by kind.
	template<class Lanes, uint32_t Format, uint32_t... Kinds>
	struct FRoutineTable
	{
		static constexpr FShadeRoutine Fixed[sizeof...(Kinds)] = {&Lanes::template Shade<Format, Kinds>...};
	};

	struct FBaseLanes
	{
		template<uint32_t Format, uint32_t Kind>
		static void Shade(const FGeFragmentSetup& F, const FGeInterpolants& I, int Y, int X0, int X1, const uint32_t* Texels)
		{
			GeBaseLanes::ShadeSpan<Format, Kind>(F, I, Y, X0, X1, Texels);
		}
		template<uint32_t Format>
		static void Clear(const FGeFragmentSetup& F, const FGeInterpolants& I, int Y, int X0, int X1)
		{
			GeBaseLanes::ClearSpan<Format>(F, I, Y, X0, X1);
		}
	};

	struct FAvx2Lanes
	{
		template<uint32_t Format, uint32_t Kind>
		static void Shade(const FGeFragmentSetup& F, const FGeInterpolants& I, int Y, int X0, int X1, const uint32_t* Texels)
		{
			GeAvx2Lanes::ShadeSpan<Format, Kind>(F, I, Y, X0, X1, Texels);
		}
		template<uint32_t Format>
		static void Clear(const FGeFragmentSetup& F, const FGeInterpolants& I, int Y, int X0, int X1)
		{
			GeAvx2Lanes::ClearSpan<Format>(F, I, Y, X0, X1);
		}
	};

	template<class Lanes, uint32_t Format>
	using FKindTable = FRoutineTable<Lanes, Format, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15>;

	// The routine for the setup's state; the fixed kinds for 5650 and 8888
	// targets.
	template<class Lanes, uint32_t Format>
	FShadeRoutine Routine(const FGeFragmentSetup& F, const FGeInterpolants& I, bool Textured)
	{
		const bool Others = F.Fog || I.HasSecondary || F.AlphaTest || F.ColourTest || F.StencilTest || F.DepthRange || F.LogicOp || F.WriteMask;
		if (Others || (Format != GE_PSM_5650 && Format != GE_PSM_8888))
			return &Lanes::template Shade<Format, GE_SPAN_ANY>;
		const uint32_t Kind = (Textured ? GE_SPAN_TEXTURED : 0u) | (F.Blend ? GE_SPAN_BLEND : 0u) | (F.DepthTest ? GE_SPAN_DEPTH_TEST : 0u) | (F.DepthWrite ? GE_SPAN_DEPTH_WRITE : 0u);
		return FKindTable<Lanes, Format>::Fixed[Kind];
	}

	template<class Lanes, uint32_t Format>
	void ShadeSpanWith(const FGeFragmentSetup& F, const FGeInterpolants& I, int Y, int X0, int X1)
	{
		if (F.Clear)
		{
			Lanes::template Clear<Format>(F, I, Y, X0, X1);
			return;
		}
		// The span's texels, and the rest of its last chunk.
		uint32_t Texels[1024 + GE_LANES];
		const bool Textured = F.Texture != nullptr;
		if (Textured)
		{
			const int Count = X1 - X0 + 1;
			const float Fx = (float)(X0 - I.OriginX), Fy = (float)(Y - I.OriginY);
			const float Ts = I.S.C + I.S.Dx * Fx + I.S.Dy * Fy;
			const float Tt = I.T.C + I.T.Dx * Fx + I.T.Dy * Fy;
			const float Tq = I.Q.C + I.Q.Dx * Fx + I.Q.Dy * Fy;
			memset(Texels + Count / GE_LANES * GE_LANES, 0, sizeof(uint32_t) * GE_LANES);
			if (F.Sprite && F.Sprite->Count == Count)
				F.Texture->SampleSprite(F.Sprite, Tt, Texels);
			else
				F.Texture->SampleSpan(Ts, Tt, Tq, I.S.Dx, I.T.Dx, I.Q.Dx, F.Lod, Count, Texels);
		}
		Routine<Lanes, Format>(F, I, Textured)(F, I, Y, X0, X1, Textured ? Texels : nullptr);
	}

	template<uint32_t Format>
	void ShadeSpanIn(const FGeFragmentSetup& F, const FGeInterpolants& I, int Y, int X0, int X1)
	{
		if (PlatformGeAvx2())
			ShadeSpanWith<FAvx2Lanes, Format>(F, I, Y, X0, X1);
		else
			ShadeSpanWith<FBaseLanes, Format>(F, I, Y, X0, X1);
	}
} // namespace

void PlatformGeShadeSpanFast(const FGeFragmentSetup& F, const FGeInterpolants& I, int Y, int X0, int X1)
{
	switch (F.Format)
	{
	case GE_PSM_5650: ShadeSpanIn<GE_PSM_5650>(F, I, Y, X0, X1); break;
	case GE_PSM_5551: ShadeSpanIn<GE_PSM_5551>(F, I, Y, X0, X1); break;
	case GE_PSM_4444: ShadeSpanIn<GE_PSM_4444>(F, I, Y, X0, X1); break;
	default: ShadeSpanIn<GE_PSM_8888>(F, I, Y, X0, X1); break;
	}
}
