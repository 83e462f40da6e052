/*
 * Turns the register state into a flat description of how pixels are written, then shades
 * horizontal spans of pixels with it. PlatformGeFragmentSetup comes first: it decodes the
 * registers and shrinks the scissor rectangle until the buffers in use fit in graphics memory, and
 * a false answer means there is nothing to draw. The shading code checks no bounds itself, so
 * spans must stay inside that rectangle. PlatformGeShadeSpans then takes either the prepared span
 * code or, when a process-wide switch is on, the general loop here, which does every step pixel by
 * pixel.
 */
#include "platform/graphics/GeFragment.h"

#include "platform/MemoryMap.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeMemory.h"
#include "platform/graphics/GePixels.h"
#include "platform/graphics/GeState.h"
#include "platform/graphics/GeTextureUnit.h"

#include <atomic>
#include <cstring>

namespace
{
	// Frame and depth buffer pointers are offsets into graphics memory.
	constexpr uint32_t GE_TARGET_OFFSET_MASK = 0x1FFFF0u;
	// Strides count pixels, not bytes: multiples of four, 2044 at most.
	constexpr uint32_t GE_TARGET_STRIDE_MASK = 0x7FCu;

	uint32_t Reg(const FGeState& S, uint32_t Command)
	{
		return S.Regs[Command];
	}

	// Clips the rectangle's right and bottom so that every pixel of it lies
	// in graphics memory; false when nothing is left.
	bool FitTarget(uint32_t Offset, uint32_t Stride, uint32_t Bytes, FGeFragmentSetup* F)
	{
		if (Offset >= EDRAM_SIZE)
			return false;
		const uint32_t Room = EDRAM_SIZE - Offset;
		// The rightmost pixel that fits on row 0. With less room than one pixel this is -1, so X1
		// falls below X0 and nothing is left.
		const int64_t MaxX = (int64_t)(Room / Bytes) - 1;
		if (F->X1 > MaxX)
			F->X1 = (int)MaxX;
		if (F->X1 < F->X0)
			return false;
		// With a stride of 0 every row lies on row 0, which already fits, and the division below
		// would be by zero.
		if (Stride)
		{
			// The end of pixel (X1, Y) is (Y * Stride + X1 + 1) * Bytes, solved here for Y. With
			// 2048 bytes of room, 4 bytes a pixel, stride 16 and X1 = 15, that is (2048 - 64) / 64
			// = 31, so rows 0 to 31 fit. X1 is clipped first, which keeps the numerator from going
			// negative.
			const int64_t MaxY = ((int64_t)Room - (int64_t)(F->X1 + 1) * Bytes) / ((int64_t)Stride * Bytes);
			if (F->Y1 > MaxY)
				F->Y1 = (int)MaxY;
		}
		return F->Y1 >= F->Y0;
	}

	// Operand order matters: the alpha, colour and depth tests pass the fragment's value as A, but
	// the stencil test passes the reference as A and the stored stencil as B.
	inline bool Compare(uint32_t Function, uint32_t A, uint32_t B)
	{
		switch (Function)
		{
		case 0: return false;
		case 1: return true;
		case 2: return A == B;
		case 3: return A != B;
		case 4: return A < B;
		case 5: return A <= B;
		case 6: return A > B;
		default: return A >= B;
		}
	}

	// Increment and decrement stop at 255 and 0 instead of wrapping; codes other than 1 to 5 keep
	// the stencil.
	inline uint32_t StencilOp(uint32_t Op, uint32_t Stencil, uint32_t Ref)
	{
		switch (Op)
		{
		case 1: return 0;
		case 2: return Ref;
		case 3: return ~Stencil & 0xFF;
		case 4: return Stencil < 255 ? Stencil + 1 : 255;
		case 5: return Stencil > 0 ? Stencil - 1 : 0;
		default: return Stencil;
		}
	}

	// Held to the range before conversion, so that no value (infinities
	// and NaN from degenerate primitives included) converts out of range.
	inline int ToByte(float V)
	{
		const float F = V * 255.f + 0.5f;
		// Every comparison with NaN is false, so NaN gives 0; positive infinity fails the second
		// comparison and gives 255. An ordinary 0.5 gives 127.5 + 0.5 = 128.
		return F >= 1.f ? (F < 255.f ? (int)F : 255) : 0;
	}

	inline int ToDepth(float Z)
	{
		// Z is already in depth buffer units (0 to 65535), so unlike ToByte this only rounds and
		// clamps.
		const float F = Z + 0.5f;
		return F >= 1.f ? (F < 65535.f ? (int)F : 0xFFFF) : 0;
	}

	inline int Clamp255(int V)
	{
		return V < 0 ? 0 : (V > 255 ? 255 : V);
	}

	// A blend factor per channel (0..510, 255 = 1).
	inline void Factor(uint32_t Code, const int* Src, const int* Dst, const uint32_t* Fix, bool ForSource, int* Out)
	{
		const int Sa = Src[3], Da = Dst[3];
		int V;
		switch (Code)
		{
		case 0:
		case 1:
		{
			// Codes 0 and 1 mean the other side's colour: the source's factor comes from the
			// destination and the other way round.
			const int* C = ForSource ? Dst : Src;
			for (int i = 0; i < 3; i++)
				Out[i] = Code == 0 ? C[i] : 255 - C[i];
			return;
		}
		case 2: V = Sa; break;
		case 3: V = 255 - Sa; break;
		case 4: V = Da; break;
		case 5: V = 255 - Da; break;
		case 6: V = 2 * Sa; break;
		case 7: V = 2 * (255 - Sa); break;
		case 8: V = 2 * Da; break;
		case 9: V = 2 * (255 - Da); break;
		default:
			for (int i = 0; i < 3; i++)
				Out[i] = (int)Fix[i];
			return;
		}
		Out[0] = Out[1] = Out[2] = V;
	}

	// Both are never negative: divided unsigned.
	inline int Product(int Channel, int Factor)
	{
		// Divides by 255, rounding to nearest. The largest case, 255 * 510 + 127 = 130177, is far
		// from overflowing; a doubled factor can give up to 510, which Blend clamps after
		// combining.
		return (int)(((uint32_t)Channel * (uint32_t)Factor + 127u) / 255u);
	}

	// Replaces Src's three colour channels and leaves Src[3] alone. Operations 3 to 5 (minimum,
	// maximum, absolute difference) use no factors.
	[[gnu::always_inline]] inline void Blend(const FGeFragmentSetup& F, int* Src, const int* Dst)
	{
		int A[3], B[3];
		switch (F.BlendOp)
		{
		case 3:
			for (int i = 0; i < 3; i++)
				Src[i] = Src[i] < Dst[i] ? Src[i] : Dst[i];
			return;
		case 4:
			for (int i = 0; i < 3; i++)
				Src[i] = Src[i] > Dst[i] ? Src[i] : Dst[i];
			return;
		case 5:
			for (int i = 0; i < 3; i++)
				Src[i] = Src[i] > Dst[i] ? Src[i] - Dst[i] : Dst[i] - Src[i];
			return;
		default:
			break;
		}
		// Both factors are worked out before a channel of Src changes, since either may depend on
		// Src.
		Factor(F.BlendA, Src, Dst, F.FixA, true, A);
		Factor(F.BlendB, Src, Dst, F.FixB, false, B);
		for (int i = 0; i < 3; i++)
		{
			const int S = Product(Src[i], A[i]), D = Product(Dst[i], B[i]);
			const int R = F.BlendOp == 1 ? S - D : (F.BlendOp == 2 ? D - S : S + D);
			Src[i] = Clamp255(R);
		}
	}

	// Works on packed pixels. The inverting operations also set bits above a 16-bit pixel, which
	// WritePixel cuts off.
	inline uint32_t Logic(uint32_t Op, uint32_t S, uint32_t D)
	{
		switch (Op)
		{
		case 0: return 0;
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
		default: return ~0u;
		}
	}

	inline uint32_t ReadPixel(const uint8_t* P, uint32_t Bytes)
	{
		if (Bytes == 4)
		{
			uint32_t V;
			memcpy(&V, P, 4);
			return V;
		}
		uint16_t V;
		memcpy(&V, P, 2);
		return V;
	}

	inline void WritePixel(uint8_t* P, uint32_t Bytes, uint32_t V)
	{
		if (Bytes == 4)
			memcpy(P, &V, 4);
		else
		{
			const uint16_t H = (uint16_t)V;
			memcpy(P, &H, 2);
		}
	}

	inline uint16_t ReadDepth(const uint8_t* P)
	{
		uint16_t V;
		memcpy(&V, P, 2);
		return V;
	}

	inline void WriteDepth(uint8_t* P, uint16_t V)
	{
		memcpy(P, &V, 2);
	}

	// Writes only the stencil (the alpha bits) of a pixel.
	inline void WriteStencil(const FGeFragmentSetup& F, uint8_t* P, uint32_t Bytes, uint32_t Old, uint32_t Stencil)
	{
		// The alpha bits that the write mask leaves open; all others keep their old value.
		const uint32_t AlphaBits = GePackPixel(0xFF000000u, F.Format) & ~F.WriteMask;
		const uint32_t New = (Old & ~AlphaBits) | (GePackPixel(Stencil << 24, F.Format) & AlphaBits);
		if (New != Old)
			WritePixel(P, Bytes, New);
	}
} // namespace

bool PlatformGeFragmentSetup(const FGeState& S, bool Through, FGeFragmentSetup* F)
{
	// In clear mode the other branch below is skipped, so its tests, blending and masks stay off
	// because of this. Texture also starts null and is not set here: a caller that wants texturing
	// sets it afterwards.
	memset(F, 0, sizeof(*F));
	// Only the pointer is kept, so S must outlive whatever reads it through the setup.
	F->State = &S;
	if (!PlatformMemoryMapped())
		return false;
	F->Format = Reg(S, GE_CMD_PSM) & 3;
	F->Stride = Reg(S, GE_CMD_FBW) & GE_TARGET_STRIDE_MASK;
	F->DepthStride = Reg(S, GE_CMD_ZBW) & GE_TARGET_STRIDE_MASK;
	const uint32_t ColourOffset = Reg(S, GE_CMD_FBP) & GE_TARGET_OFFSET_MASK;
	const uint32_t DepthOffset = Reg(S, GE_CMD_ZBP) & GE_TARGET_OFFSET_MASK;
	const uint32_t Sc1 = Reg(S, GE_CMD_SCISSOR1), Sc2 = Reg(S, GE_CMD_SCISSOR2);
	// Both corners are inclusive and ten bits wide, so a span has at most 1024 pixels, which the
	// texel array in ShadeSpanIn relies on.
	F->X0 = (int)(Sc1 & 0x3FF);
	F->Y0 = (int)((Sc1 >> 10) & 0x3FF);
	F->X1 = (int)(Sc2 & 0x3FF);
	F->Y1 = (int)((Sc2 >> 10) & 0x3FF);
	if (F->X1 < F->X0 || F->Y1 < F->Y0)
		return false;

	const uint32_t ClearReg = Reg(S, GE_CMD_CLEAR);
	F->Clear = (ClearReg & 1) != 0;
	if (F->Clear)
	{
		F->ClearColour = (ClearReg & 0x100) != 0;
		F->ClearAlpha = (ClearReg & 0x200) != 0;
		F->ClearDepth = (ClearReg & 0x400) != 0;
	}
	else
	{
		F->Fog = PlatformGeRegOn(S, GE_CMD_FGE) && !Through;
		const uint32_t Fc = Reg(S, GE_CMD_FC);
		F->FogRgb[0] = Fc & 0xFF, F->FogRgb[1] = (Fc >> 8) & 0xFF, F->FogRgb[2] = (Fc >> 16) & 0xFF;
		const uint32_t At = Reg(S, GE_CMD_ATST);
		// A test that always passes is no test.
		F->AlphaFunc = At & 7, F->AlphaRef = (At >> 8) & 0xFF, F->AlphaMask = (At >> 16) & 0xFF;
		F->AlphaTest = PlatformGeRegOn(S, GE_CMD_ATE) && F->AlphaFunc != 1;
		F->ColourFunc = Reg(S, GE_CMD_CTST) & 3;
		F->ColourTest = PlatformGeRegOn(S, GE_CMD_CTE) && F->ColourFunc != 1;
		F->ColourMask = Reg(S, GE_CMD_CMSK) & 0xFFFFFF;
		// Masked once here, so that the shading loop has only the fragment's colour to mask.
		F->ColourRef = Reg(S, GE_CMD_CREF) & F->ColourMask;
		const uint32_t St = Reg(S, GE_CMD_STST), Op = Reg(S, GE_CMD_SOP);
		// 5650 has no alpha bits, and the stencil is kept in those.
		F->StencilTest = PlatformGeRegOn(S, GE_CMD_STE) && F->Format != GE_PSM_5650;
		F->StencilFunc = St & 7, F->StencilRef = (St >> 8) & 0xFF, F->StencilMask = (St >> 16) & 0xFF;
		F->StencilFail = Op & 7, F->StencilDepthFail = (Op >> 8) & 7, F->StencilPass = (Op >> 16) & 7;
		F->DepthTest = PlatformGeRegOn(S, GE_CMD_ZTE);
		F->DepthFunc = Reg(S, GE_CMD_ZTST) & 7;
		// With the depth test off, depth is not written either.
		F->DepthWrite = F->DepthTest && !(Reg(S, GE_CMD_ZMSK) & 1);
		F->MinZ = Reg(S, GE_CMD_MINZ) & 0xFFFF, F->MaxZ = Reg(S, GE_CMD_MAXZ) & 0xFFFF;
		// The full range 0 to 0xFFFF can reject no converted depth, so it counts as no test.
		F->DepthRange = !Through && (F->MinZ != 0 || F->MaxZ != 0xFFFF);
		const uint32_t Al = Reg(S, GE_CMD_ALPHA);
		F->Blend = PlatformGeRegOn(S, GE_CMD_ABE);
		F->BlendA = Al & 0xF, F->BlendB = (Al >> 4) & 0xF, F->BlendOp = (Al >> 8) & 7;
		const uint32_t Fa = Reg(S, GE_CMD_SFIX), Fb = Reg(S, GE_CMD_DFIX);
		for (int i = 0; i < 3; i++)
			F->FixA[i] = (Fa >> (8 * i)) & 0xFF, F->FixB[i] = (Fb >> (8 * i)) & 0xFF;
		F->Dither = PlatformGeRegOn(S, GE_CMD_DTE);
		for (int Row = 0; Row < 4; Row++)
		{
			const uint32_t D = Reg(S, GE_CMD_DTH0 + Row);
			for (int Col = 0; Col < 4; Col++)
			{
				const int V = (int)((D >> (4 * Col)) & 0xF);
				// Four-bit two's complement: 7 stays 7, 8 becomes -8 and 15 becomes -1.
				F->DitherMatrix[Row * 4 + Col] = V >= 8 ? V - 16 : V;
			}
		}
		F->LogicOp = PlatformGeRegOn(S, GE_CMD_LOE);
		F->Logic = Reg(S, GE_CMD_LOP) & 0xF;
		// Set bits are protected from writing. Packed like a pixel, the mask applies directly to
		// stored values.
		F->WriteMask = GePackPixel((Reg(S, GE_CMD_PMSKC) & 0xFFFFFF) | ((Reg(S, GE_CMD_PMSKA) & 0xFF) << 24), F->Format);
		if (F->Format == GE_PSM_5650)
			F->WriteMask &= 0xFFFF;
		// Everything that needs the old pixel must be listed here: without it the loop skips the
		// read and takes the old pixel as 0.
		F->ReadsTarget = F->Blend || F->LogicOp || F->WriteMask || F->StencilTest;
		F->TextureFunction = FGeTextureFunction::Read(S);
	}

	// Each call only shrinks the rectangle, so after the depth buffer's turn it still fits the
	// colour buffer.
	if (!FitTarget(ColourOffset, F->Stride, GePixelBytes(F->Format), F))
		return false;
	const bool UsesDepth = F->Clear ? F->ClearDepth : (F->DepthTest || F->DepthWrite);
	if (UsesDepth && !FitTarget(DepthOffset, F->DepthStride, 2, F))
		return false;
	F->Colour = (uint8_t*)PlatformPtr(EDRAM_BASE + ColourOffset);
	F->Depth = UsesDepth ? (uint8_t*)PlatformPtr(EDRAM_BASE + DepthOffset) : nullptr;
	return true;
}

// Gives one half-open address range for rows Y0 to Y1, both included. With colour at offset 0,
// stride 512, X0 = 0, X1 = 479, rows 0 to 1 and 4 bytes a pixel, it ends at (512 + 480) * 4 =
// 3968. When depth is written too, the range spans both buffers and whatever lies between them.
void PlatformGeTargetRange(const FGeFragmentSetup& F, int Y0, int Y1, uint32_t* First, uint32_t* End)
{
	const uint32_t Bytes = GePixelBytes(F.Format);
	const uint32_t Base = (uint32_t)(F.Colour - (uint8_t*)PlatformPtr(EDRAM_BASE));
	uint32_t Lo = Base + ((uint32_t)Y0 * F.Stride + (uint32_t)F.X0) * Bytes;
	uint32_t Hi = Base + ((uint32_t)Y1 * F.Stride + (uint32_t)F.X1 + 1) * Bytes;
	// Depth that is only tested is not written, so it does not widen the range.
	if (F.Depth && (F.DepthWrite || F.ClearDepth))
	{
		const uint32_t DepthBase = (uint32_t)(F.Depth - (uint8_t*)PlatformPtr(EDRAM_BASE));
		const uint32_t DLo = DepthBase + ((uint32_t)Y0 * F.DepthStride + (uint32_t)F.X0) * 2;
		const uint32_t DHi = DepthBase + ((uint32_t)Y1 * F.DepthStride + (uint32_t)F.X1 + 1) * 2;
		Lo = DLo < Lo ? DLo : Lo;
		Hi = DHi > Hi ? DHi : Hi;
	}
	*First = EDRAM_BASE + Lo;
	*End = EDRAM_BASE + Hi;
}

namespace
{
	// The span for one target format, known when compiled.
	template<uint32_t Format>
	void ShadeSpanIn(const FGeFragmentSetup& F, const FGeInterpolants& I, int Y, int X0, int X1)
	{
		constexpr uint32_t Bytes = Format == GE_PSM_8888 ? 4u : 2u;
		uint8_t* P = F.Colour + ((size_t)Y * F.Stride + (size_t)X0) * Bytes;
		// The depth buffer is reached only when in use (F.Depth is null otherwise).
		size_t DepthAt = ((size_t)Y * F.DepthStride + (size_t)X0) * 2;
		// Each interpolant is a plane: its value at the origin plus a slope in x and in y. It is
		// evaluated once at X0, then stepped by Dx for each pixel.
		const float Fx = (float)(X0 - I.OriginX), Fy = (float)(Y - I.OriginY);
		float Z = I.Z.C + I.Z.Dx * Fx + I.Z.Dy * Fy;
		float C[4], Sec[3] = {0.f, 0.f, 0.f};
		for (int i = 0; i < 4; i++)
			C[i] = I.Colour[i].C + I.Colour[i].Dx * Fx + I.Colour[i].Dy * Fy;
		if (I.HasSecondary)
			for (int i = 0; i < 3; i++)
				Sec[i] = I.Secondary[i].C + I.Secondary[i].Dx * Fx + I.Secondary[i].Dy * Fy;
		float Fog = I.Fog.C + I.Fog.Dx * Fx + I.Fog.Dy * Fy;
		const float Ts = I.S.C + I.S.Dx * Fx + I.S.Dy * Fy;
		const float Tt = I.T.C + I.T.Dx * Fx + I.T.Dy * Fy;
		const float Tq = I.Q.C + I.Q.Dx * Fx + I.Q.Dy * Fy;
		const int* DitherRow = F.DitherMatrix + (Y & 3) * 4;
		// The span's texels, all at once (the scissor keeps a span within 1024
		// pixels).
		uint32_t Texels[1024];
		// Texels stays unset otherwise; the loop reads it only under the same condition.
		if (F.Texture && !F.Clear)
			F.Texture->SampleRow(Ts, Tt, Tq, I.S.Dx, I.T.Dx, I.Q.Dx, F.Lod, X1 - X0 + 1, Texels);
		const uint32_t* Texel = Texels;
		// Colours that do not change along the row convert once.
		const bool FlatColour = I.Colour[0].Dx == 0.f && I.Colour[1].Dx == 0.f && I.Colour[2].Dx == 0.f && I.Colour[3].Dx == 0.f;
		const int Flat[4] = {ToByte(C[0]), ToByte(C[1]), ToByte(C[2]), ToByte(C[3])};

		for (int X = X0; X <= X1; X++, P += Bytes, DepthAt += 2, Texel++)
		{
			const int Zi = ToDepth(Z);
			int Rgba[4] = {Flat[0], Flat[1], Flat[2], Flat[3]};
			if (!FlatColour)
			{
				for (int i = 0; i < 4; i++)
					Rgba[i] = ToByte(C[i]);
				for (int i = 0; i < 4; i++)
					C[i] += I.Colour[i].Dx;
			}
			// This pixel's fog, saved because Fog moves on before it is used. All stepping comes
			// before the tests, whose continue would otherwise leave the later pixels with stale
			// values.
			const float FogHere = Fog;
			int Spec[3] = {0, 0, 0};
			if (I.HasSecondary)
			{
				for (int i = 0; i < 3; i++)
				{
					Spec[i] = ToByte(Sec[i]);
					Sec[i] += I.Secondary[i].Dx;
				}
			}
			Z += I.Z.Dx;
			Fog += I.Fog.Dx;

			// Clearing skips all tests, blending and the write mask; only the three clear flags
			// decide what changes. The fragment's alpha goes to the alpha bits, and so to the
			// stencil.
			if (F.Clear)
			{
				const uint32_t Old = ReadPixel(P, Bytes);
				const uint32_t New = GePackPixel((uint32_t)Rgba[0] | ((uint32_t)Rgba[1] << 8) | ((uint32_t)Rgba[2] << 16) | ((uint32_t)Rgba[3] << 24), Format);
				uint32_t Keep = 0;
				if (!F.ClearColour)
					Keep |= GePackPixel(0x00FFFFFFu, Format);
				if (!F.ClearAlpha)
					Keep |= GePackPixel(0xFF000000u, Format);
				WritePixel(P, Bytes, (New & ~Keep) | (Old & Keep));
				if (F.ClearDepth)
					WriteDepth(F.Depth + DepthAt, (uint16_t)Zi);
				continue;
			}

			if (F.Texture)
			{
				const uint32_t Frag = (uint32_t)Rgba[0] | ((uint32_t)Rgba[1] << 8) | ((uint32_t)Rgba[2] << 16) | ((uint32_t)Rgba[3] << 24);
				const uint32_t Out = F.TextureFunction.Apply(*Texel, Frag);
				for (int i = 0; i < 4; i++)
					Rgba[i] = (int)((Out >> (8 * i)) & 0xFF);
			}
			// Added after texturing, so that the texture does not modulate the secondary colour.
			if (I.HasSecondary)
				for (int i = 0; i < 3; i++)
					Rgba[i] = Clamp255(Rgba[i] + Spec[i]);
			if (F.Fog)
			{
				const int Fi = ToByte(FogHere);
				// A factor of 255 leaves the colour as it is and 0 gives pure fog. Channel 200
				// with factor 51 and fog 100 gives (10200 + 20400 + 127) / 255 = 120.
				for (int i = 0; i < 3; i++)
					Rgba[i] = (int)((uint32_t)(Rgba[i] * Fi + (int)F.FogRgb[i] * (255 - Fi) + 127) / 255u);
			}
			// Fragments rejected by the alpha or colour test leave the stencil untouched as well,
			// unlike those that fail the stencil or depth test.
			if (F.AlphaTest && !Compare(F.AlphaFunc, (uint32_t)Rgba[3] & F.AlphaMask, F.AlphaRef & F.AlphaMask))
				continue;
			if (F.ColourTest)
			{
				const uint32_t Rgb = ((uint32_t)Rgba[0] | ((uint32_t)Rgba[1] << 8) | ((uint32_t)Rgba[2] << 16)) & F.ColourMask;
				if (!Compare(F.ColourFunc, Rgb, F.ColourRef))
					continue;
			}
			const uint32_t Old = F.ReadsTarget ? ReadPixel(P, Bytes) : 0;
			const uint32_t OldAbgr = F.ReadsTarget ? GeUnpackPixel(Old, Format) : 0;
			uint32_t Stencil = OldAbgr >> 24;
			if (F.StencilTest && !Compare(F.StencilFunc, F.StencilRef & F.StencilMask, Stencil & F.StencilMask))
			{
				WriteStencil(F, P, Bytes, Old, StencilOp(F.StencilFail, Stencil, F.StencilRef));
				continue;
			}
			// Out of range drops the pixel without a stencil update.
			if (F.DepthRange && ((uint32_t)Zi < F.MinZ || (uint32_t)Zi > F.MaxZ))
				continue;
			if (F.DepthTest && !Compare(F.DepthFunc, (uint32_t)Zi, ReadDepth(F.Depth + DepthAt)))
			{
				if (F.StencilTest)
					WriteStencil(F, P, Bytes, Old, StencilOp(F.StencilDepthFail, Stencil, F.StencilRef));
				continue;
			}
			// The stencil takes the place of alpha in the stored pixel; without a stencil test the
			// fragment's alpha is stored. Rgba[3] itself stays as it was, since blending still
			// needs it as source alpha.
			if (F.StencilTest)
				Stencil = StencilOp(F.StencilPass, Stencil, F.StencilRef);
			else
				Stencil = (uint32_t)Rgba[3];
			if (F.Blend)
			{
				const int Dst[4] = {(int)(OldAbgr & 0xFF), (int)((OldAbgr >> 8) & 0xFF), (int)((OldAbgr >> 16) & 0xFF), (int)(OldAbgr >> 24)};
				Blend(F, Rgba, Dst);
			}
			if (F.Dither)
			{
				const int D = DitherRow[X & 3];
				for (int i = 0; i < 3; i++)
					Rgba[i] = Clamp255(Rgba[i] + D);
			}
			uint32_t New = GePackPixel((uint32_t)Rgba[0] | ((uint32_t)Rgba[1] << 8) | ((uint32_t)Rgba[2] << 16) | (Stencil << 24), Format);
			// The logic operation comes before the mask, so that protected bits keep their old
			// value whatever it computes.
			if (F.LogicOp)
				New = Logic(F.Logic, New, Old);
			if (F.WriteMask)
				New = (New & ~F.WriteMask) | (Old & F.WriteMask);
			WritePixel(P, Bytes, New);
			if (F.DepthWrite)
				WriteDepth(F.Depth + DepthAt, (uint16_t)Zi);
		}
	}
} // namespace

// Picks the loop compiled for the target's format, so the format is not decided again for each
// pixel.
void PlatformGeShadeSpanGeneral(const FGeFragmentSetup& F, const FGeInterpolants& I, int Y, int X0, int X1)
{
	switch (F.Format)
	{
	case GE_PSM_5650: ShadeSpanIn<GE_PSM_5650>(F, I, Y, X0, X1); break;
	case GE_PSM_5551: ShadeSpanIn<GE_PSM_5551>(F, I, Y, X0, X1); break;
	case GE_PSM_4444: ShadeSpanIn<GE_PSM_4444>(F, I, Y, X0, X1); break;
	default: ShadeSpanIn<GE_PSM_8888>(F, I, Y, X0, X1); break;
	}
}

namespace
{
	std::atomic<bool> GeneralSpans{false};
}

void PlatformGeUseGeneralSpans(bool On)
{
	GeneralSpans.store(On);
}

bool PlatformGeGeneralSpans()
{
	// Relaxed is enough: the flag stands alone and no other data is published through it.
	return GeneralSpans.load(std::memory_order_relaxed);
}

void PlatformGeShadeSpans(const FGeFragmentSetup& F, const FGeInterpolants& I, const FGeSpriteTexels* Sprite, const FGeSpan* Spans, int Count)
{
	if (!GeneralSpans.load(std::memory_order_relaxed))
	{
		if (Count <= 0)
			return;
		FGePreparedSpans Prepared;
		PlatformGePrepareSpans(F, I, Sprite, &Prepared);
		// One preparation serves all Count spans, as they share the same setup and interpolants.
		Prepared.Shade(Prepared, Spans, Count);
		return;
	}
	// The general path does not use Sprite; it samples texels through the setup's texture instead.
	for (int i = 0; i < Count; i++)
		PlatformGeShadeSpanGeneral(F, I, Spans[i].Y, Spans[i].X0, Spans[i].X1);
}
