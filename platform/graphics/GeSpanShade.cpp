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

namespace
{
	constexpr int N = GE_LANES;
	typedef GeU8 FRgba[4];

	GE_LANE_INLINE GeU8 ToByte(const GeF8& V)
	{
		const GeF8 F = V * 255.f + 0.5f;
		const GeF8 Low = F >= 1.f ? F : 0.f;
		const GeF8 H = Low < 255.f ? Low : 255.f;
		return (GeU8)GeToInt(H);
	}

	GE_LANE_INLINE GeU8 ToDepth(const GeF8& V)
	{
		const GeF8 F = V + 0.5f;
		const GeF8 Low = F >= 1.f ? F : 0.f;
		const GeF8 H = Low < 65535.f ? Low : 65535.f;
		return (GeU8)GeToInt(H);
	}

	// A x B / 255 rounded, as FGeTextureFunction::Mul (A, B <= 255).
	GE_LANE_INLINE GeU8 Mul(const GeU8& A, const GeU8& B)
	{
		const GeU8 P = GeMulSmall(A, B) + 128u;
		return (P + (P >> 8)) >> 8;
	}

	GE_LANE_INLINE GeU8 Clamp255(const GeI8& V)
	{
		const GeI8 Low = V < 0 ? 0 : V;
		return (GeU8)(Low > 255 ? 255 : Low);
	}

	GE_LANE_INLINE GeI8 Compare(uint32_t Function, const GeU8& A, const GeU8& B)
	{
		switch (Function)
		{
		case 0: return GeI8{};
		case 1: return GeI8{} - 1;
		case 2: return A == B;
		case 3: return A != B;
		case 4: return A < B;
		case 5: return A <= B;
		case 6: return A > B;
		default: return A >= B;
		}
	}

	GE_LANE_INLINE GeU8 StencilOp(uint32_t Op, const GeU8& Stencil, uint32_t Ref)
	{
		switch (Op)
		{
		case 1: return GeU8{};
		case 2: return GeSplat(Ref);
		case 3: return ~Stencil & 0xFF;
		case 4: return Stencil < 255u ? Stencil + 1 : 255u;
		case 5: return Stencil > 0u ? Stencil - 1 : 0u;
		default: return Stencil;
		}
	}

	// The texture function: C (the fragment's colour) becomes the function
	// of C and the texels.
	GE_LANE_INLINE void TextureFunction(const FGeTextureFunction& Fn, const GeU8& Texel, FRgba& C)
	{
		const GeU8 T[4] = {Texel & 0xFF, (Texel >> 8) & 0xFF, (Texel >> 16) & 0xFF, Fn.UseAlpha ? Texel >> 24 : GeSplat(255)};
		switch (Fn.Kind)
		{
		case FGeTextureFunction::MODULATE:
			for (int i = 0; i < 4; i++)
				C[i] = Mul(T[i], C[i]);
			break;
		case FGeTextureFunction::DECAL:
			for (int i = 0; i < 3; i++)
				C[i] = Mul(T[i], T[3]) + Mul(C[i], 255u - T[3]);
			break;
		case FGeTextureFunction::BLEND:
			for (int i = 0; i < 3; i++)
				C[i] = Mul(C[i], 255u - T[i]) + Mul(GeSplat((Fn.Env >> (8 * i)) & 0xFF), T[i]);
			C[3] = Mul(T[3], C[3]);
			break;
		case FGeTextureFunction::REPLACE:
			for (int i = 0; i < 3; i++)
				C[i] = T[i];
			if (Fn.UseAlpha)
				C[3] = T[3];
			break;
		default:
			for (int i = 0; i < 3; i++)
				C[i] = T[i] + C[i];
			C[3] = Mul(T[3], C[3]);
			break;
		}
		for (int i = 0; i < 3; i++)
			C[i] = GeMin(C[i] << Fn.Shift, GeSplat(255));
	}

	// Packed pixels of the target format to 8-bit channels, as
	// GeUnpackPixel.
	template<uint32_t Format>
	GE_LANE_INLINE void Unpack(const GeU8& P, FRgba& D)
	{
		if constexpr (Format == GE_PSM_5650)
		{
			const GeU8 R = P & 0x1F, G = (P >> 5) & 0x3F, B = (P >> 11) & 0x1F;
			D[0] = (R << 3) | (R >> 2), D[1] = (G << 2) | (G >> 4), D[2] = (B << 3) | (B >> 2), D[3] = GeU8{};
		}
		else if constexpr (Format == GE_PSM_5551)
		{
			const GeU8 R = P & 0x1F, G = (P >> 5) & 0x1F, B = (P >> 10) & 0x1F;
			D[0] = (R << 3) | (R >> 2), D[1] = (G << 3) | (G >> 2), D[2] = (B << 3) | (B >> 2);
			D[3] = ((P >> 15) & 1) * 255u;
		}
		else if constexpr (Format == GE_PSM_4444)
		{
			D[0] = (P & 0xF) * 17u, D[1] = ((P >> 4) & 0xF) * 17u;
			D[2] = ((P >> 8) & 0xF) * 17u, D[3] = ((P >> 12) & 0xF) * 17u;
		}
		else
			D[0] = P & 0xFF, D[1] = (P >> 8) & 0xFF, D[2] = (P >> 16) & 0xFF, D[3] = P >> 24;
	}

	// 8-bit channels (alpha from A) to packed pixels, as GePackPixel.
	template<uint32_t Format>
	GE_LANE_INLINE GeU8 Pack(const FRgba& C, const GeU8& A)
	{
		if constexpr (Format == GE_PSM_5650)
			return (C[0] >> 3) | ((C[1] >> 2) << 5) | ((C[2] >> 3) << 11);
		else if constexpr (Format == GE_PSM_5551)
			return (C[0] >> 3) | ((C[1] >> 3) << 5) | ((C[2] >> 3) << 10) | ((A >> 7) << 15);
		else if constexpr (Format == GE_PSM_4444)
			return (C[0] >> 4) | ((C[1] >> 4) << 4) | ((C[2] >> 4) << 8) | ((A >> 4) << 12);
		else
			return C[0] | (C[1] << 8) | (C[2] << 16) | (A << 24);
	}

	// A blend factor per channel (0..510, 255 = 1), as the general stage's.
	GE_LANE_INLINE void Factor(uint32_t Code, const FRgba& Src, const FRgba& Dst, const uint32_t* Fix, bool ForSource, FRgba& Out)
	{
		const FRgba& Other = ForSource ? Dst : Src;
		GeU8 V;
		switch (Code)
		{
		case 0:
			for (int i = 0; i < 3; i++)
				Out[i] = Other[i];
			return;
		case 1:
			for (int i = 0; i < 3; i++)
				Out[i] = 255u - Other[i];
			return;
		case 2: V = Src[3]; break;
		case 3: V = 255u - Src[3]; break;
		case 4: V = Dst[3]; break;
		case 5: V = 255u - Dst[3]; break;
		case 6: V = 2u * Src[3]; break;
		case 7: V = 2u * (255u - Src[3]); break;
		case 8: V = 2u * Dst[3]; break;
		case 9: V = 2u * (255u - Dst[3]); break;
		default:
			for (int i = 0; i < 3; i++)
				Out[i] = GeSplat(Fix[i]);
			return;
		}
		Out[0] = Out[1] = Out[2] = V;
	}

	GE_LANE_INLINE void Blend(const FGeFragmentSetup& F, FRgba& Src, const FRgba& Dst)
	{
		switch (F.BlendOp)
		{
		case 3:
			for (int i = 0; i < 3; i++)
				Src[i] = GeMin(Src[i], Dst[i]);
			return;
		case 4:
			for (int i = 0; i < 3; i++)
				Src[i] = GeMax(Src[i], Dst[i]);
			return;
		case 5:
			for (int i = 0; i < 3; i++)
				Src[i] = GeMax(Src[i], Dst[i]) - GeMin(Src[i], Dst[i]);
			return;
		default:
			break;
		}
		FRgba A, B;
		Factor(F.BlendA, Src, Dst, F.FixA, true, A);
		Factor(F.BlendB, Src, Dst, F.FixB, false, B);
		for (int i = 0; i < 3; i++)
		{
			// Factors may reach 510: full 32-bit products.
			const GeI8 S = (GeI8)((Src[i] * A[i] + 127u) / 255u);
			const GeI8 D = (GeI8)((Dst[i] * B[i] + 127u) / 255u);
			Src[i] = Clamp255(F.BlendOp == 1 ? S - D : (F.BlendOp == 2 ? D - S : S + D));
		}
	}

	GE_LANE_INLINE GeU8 Logic(uint32_t Op, const GeU8& S, const GeU8& D)
	{
		switch (Op)
		{
		case 0: return GeU8{};
		case 1: return S & D;
		case 2: return S & ~D;
		case 3: return S;
		case 4: return ~S & D;
		case 5: return D;
		case 6: return S ^ D;
		case 7: return S | D;
		case 8: return ~(S | D);
		case 9: return ~(S ^ D);
		case 10: return ~D;
		case 11: return S | ~D;
		case 12: return ~S;
		case 13: return ~S | D;
		case 14: return ~(S & D);
		default: return ~GeU8{};
		}
	}

	// Lanes pixels of a row to 32-bit lanes (the rest 0), and back.
	template<uint32_t Format>
	GE_LANE_INLINE GeU8 LoadPixels(const uint8_t* P, int Lanes)
	{
		if constexpr (Format == GE_PSM_8888)
		{
			GeU8 V = {};
			memcpy(&V, P, (size_t)Lanes * 4);
			return V;
		}
		else
			return GeLoadWide16(P, Lanes);
	}

	template<uint32_t Format>
	GE_LANE_INLINE void StorePixels(uint8_t* P, int Lanes, const GeU8& V)
	{
		if constexpr (Format == GE_PSM_8888)
			memcpy(P, &V, (size_t)Lanes * 4);
		else
			GeStoreNarrow16(P, Lanes, V);
	}

	template<uint32_t Format>
	GE_LANE_INLINE void ShadeSpan(const FGeFragmentSetup& F, const FGeInterpolants& I, int Y, int X0, int X1, const uint32_t* Texels)
	{
		constexpr uint32_t Bytes = Format == GE_PSM_8888 ? 4u : 2u;
		uint8_t* P = F.Colour + ((size_t)Y * F.Stride + (size_t)X0) * Bytes;
		uint8_t* Depth = F.Depth ? F.Depth + ((size_t)Y * F.DepthStride + (size_t)X0) * 2 : nullptr;
		const float Fx = (float)(X0 - I.OriginX), Fy = (float)(Y - I.OriginY);
		float Z = I.Z.C + I.Z.Dx * Fx + I.Z.Dy * Fy;
		float C[4], Sec[3] = {0.f, 0.f, 0.f};
		for (int i = 0; i < 4; i++)
			C[i] = I.Colour[i].C + I.Colour[i].Dx * Fx + I.Colour[i].Dy * Fy;
		if (I.HasSecondary)
			for (int i = 0; i < 3; i++)
				Sec[i] = I.Secondary[i].C + I.Secondary[i].Dx * Fx + I.Secondary[i].Dy * Fy;
		float Fog = I.Fog.C + I.Fog.Dx * Fx + I.Fog.Dy * Fy;
		const int Count = X1 - X0 + 1;
		const bool FlatColour = I.Colour[0].Dx == 0.f && I.Colour[1].Dx == 0.f && I.Colour[2].Dx == 0.f && I.Colour[3].Dx == 0.f;
		FRgba Flat;
		for (int i = 0; i < 4; i++)
			Flat[i] = ToByte(GeSplatF(C[i]));
		const bool NeedsDepth = F.Clear ? F.ClearDepth : (F.DepthRange || F.DepthTest);
		const uint32_t AlphaBits = GePackPixel(0xFF000000u, Format) & ~F.WriteMask;
		uint32_t DitherLanes[N];
		for (int k = 0; k < N; k++)
			DitherLanes[k] = (uint32_t)F.DitherMatrix[(Y & 3) * 4 + ((X0 + k) & 3)];
		const GeI8 Dither = (GeI8)GeLoadU8(DitherLanes);
		uint32_t ClearKeep = 0;
		if (!F.ClearColour)
			ClearKeep |= GePackPixel(0x00FFFFFFu, Format);
		if (!F.ClearAlpha)
			ClearKeep |= GePackPixel(0xFF000000u, Format);

		for (int At = 0; At < Count; At += N, P += N * Bytes)
		{
			const int Lanes = Count - At < N ? Count - At : N;
			GeU8 Zi{};
			if (NeedsDepth)
				Zi = ToDepth(GeStep(&Z, I.Z.Dx));
			FRgba Rgba;
			for (int i = 0; i < 4; i++)
				Rgba[i] = FlatColour ? Flat[i] : ToByte(GeStep(&C[i], I.Colour[i].Dx));
			GeU8 Old = LoadPixels<Format>(P, Lanes);

			if (F.Clear)
			{
				const GeU8 New = Pack<Format>(Rgba, Rgba[3]);
				StorePixels<Format>(P, Lanes, (New & ~ClearKeep) | (Old & ClearKeep));
				if (F.ClearDepth)
					GeStoreNarrow16(Depth + (size_t)At * 2, Lanes, Zi);
				continue;
			}

			if (Texels)
				TextureFunction(F.TextureFunction, GeLoadU8(Texels + At), Rgba);
			if (I.HasSecondary)
				for (int i = 0; i < 3; i++)
					Rgba[i] = Clamp255((GeI8)(Rgba[i] + ToByte(GeStep(&Sec[i], I.Secondary[i].Dx))));
			if (F.Fog)
			{
				const GeU8 Fi = ToByte(GeStep(&Fog, I.Fog.Dx));
				for (int i = 0; i < 3; i++)
					Rgba[i] = (GeMulSmall(Rgba[i], Fi) + GeMulSmall(GeSplat(F.FogRgb[i]), 255u - Fi) + 127u) / 255u;
			}

			GeI8 Pass = GeI8{} - 1;
			if (F.AlphaTest)
				Pass &= Compare(F.AlphaFunc, Rgba[3] & F.AlphaMask, GeSplat(F.AlphaRef & F.AlphaMask));
			if (F.ColourTest)
				Pass &= Compare(F.ColourFunc, (Rgba[0] | (Rgba[1] << 8) | (Rgba[2] << 16)) & F.ColourMask, GeSplat(F.ColourRef));
			FRgba Dst = {};
			if (F.ReadsTarget)
				Unpack<Format>(Old, Dst);
			const GeU8 Stencil = Dst[3];
			// Lanes whose stencil alone is written (a failed stencil or
			// depth test), with the stencil they get.
			GeI8 StencilOnly{};
			GeU8 StencilOut{};
			if (F.StencilTest)
			{
				const GeI8 Passes = Compare(F.StencilFunc, GeSplat(F.StencilRef & F.StencilMask), Stencil & F.StencilMask);
				StencilOnly = Pass & ~Passes;
				StencilOut = StencilOp(F.StencilFail, Stencil, F.StencilRef);
				Pass &= Passes;
			}
			if (F.DepthRange)
				Pass &= (Zi >= F.MinZ) & (Zi <= F.MaxZ);
			GeU8 Stored{};
			if (F.DepthTest)
			{
				Stored = GeLoadWide16(Depth + (size_t)At * 2, Lanes);
				const GeI8 Passes = Compare(F.DepthFunc, Zi, Stored);
				if (F.StencilTest)
				{
					const GeI8 Fails = Pass & ~Passes;
					StencilOnly |= Fails;
					StencilOut = Fails ? StencilOp(F.StencilDepthFail, Stencil, F.StencilRef) : StencilOut;
				}
				Pass &= Passes;
			}
			const GeU8 Alpha = F.StencilTest ? StencilOp(F.StencilPass, Stencil, F.StencilRef) : Rgba[3];
			if (F.Blend)
				Blend(F, Rgba, Dst);
			if (F.Dither)
				for (int i = 0; i < 3; i++)
					Rgba[i] = Clamp255((GeI8)Rgba[i] + Dither);
			GeU8 New = Pack<Format>(Rgba, Alpha);
			if (F.LogicOp)
				New = Logic(F.Logic, New, Old);
			if (F.WriteMask)
				New = (New & ~F.WriteMask) | (Old & F.WriteMask);
			if (F.StencilTest)
			{
				uint32_t Out[N], Bits[N];
				GeStoreU8(Out, StencilOut);
				for (int k = 0; k < N; k++)
					Bits[k] = GePackPixel(Out[k] << 24, Format);
				const GeU8 Kept = (Old & ~AlphaBits) | (GeLoadU8(Bits) & AlphaBits);
				Old = StencilOnly ? Kept : Old;
			}
			StorePixels<Format>(P, Lanes, Pass ? New : Old);
			if (F.DepthWrite)
				GeStoreNarrow16(Depth + (size_t)At * 2, Lanes, Pass ? Zi : Stored);
		}
	}

	template<uint32_t Format>
	GE_TARGET_AVX2 void ShadeSpanAvx2(const FGeFragmentSetup& F, const FGeInterpolants& I, int Y, int X0, int X1, const uint32_t* Texels)
	{
		ShadeSpan<Format>(F, I, Y, X0, X1, Texels);
	}

	template<uint32_t Format>
	void ShadeSpanBase(const FGeFragmentSetup& F, const FGeInterpolants& I, int Y, int X0, int X1, const uint32_t* Texels)
	{
		ShadeSpan<Format>(F, I, Y, X0, X1, Texels);
	}

	template<uint32_t Format>
	void ShadeSpanIn(const FGeFragmentSetup& F, const FGeInterpolants& I, int Y, int X0, int X1)
	{
		// The span's texels, and the rest of its last chunk.
		uint32_t Texels[1024 + N];
		const bool Textured = F.Texture && !F.Clear;
		if (Textured)
		{
			const int Count = X1 - X0 + 1;
			const float Fx = (float)(X0 - I.OriginX), Fy = (float)(Y - I.OriginY);
			const float Ts = I.S.C + I.S.Dx * Fx + I.S.Dy * Fy;
			const float Tt = I.T.C + I.T.Dx * Fx + I.T.Dy * Fy;
			const float Tq = I.Q.C + I.Q.Dx * Fx + I.Q.Dy * Fy;
			memset(Texels + Count / N * N, 0, sizeof(uint32_t) * N);
			F.Texture->SampleSpan(Ts, Tt, Tq, I.S.Dx, I.T.Dx, I.Q.Dx, F.Lod, Count, Texels);
		}
		if (PlatformGeAvx2())
			ShadeSpanAvx2<Format>(F, I, Y, X0, X1, Textured ? Texels : nullptr);
		else
			ShadeSpanBase<Format>(F, I, Y, X0, X1, Textured ? Texels : nullptr);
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
