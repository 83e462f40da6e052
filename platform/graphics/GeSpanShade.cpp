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
	template<uint32_t Format>
	void ShadeSpanIn(const FGeFragmentSetup& F, const FGeInterpolants& I, int Y, int X0, int X1)
	{
		// The span's texels, and the rest of its last chunk.
		uint32_t Texels[1024 + GE_LANES];
		const bool Textured = F.Texture && !F.Clear;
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
		if (PlatformGeAvx2())
			GeAvx2Lanes::ShadeSpan<Format>(F, I, Y, X0, X1, Textured ? Texels : nullptr);
		else
			GeBaseLanes::ShadeSpan<Format>(F, I, Y, X0, X1, Textured ? Texels : nullptr);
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
