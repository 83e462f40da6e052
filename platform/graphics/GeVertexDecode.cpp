/*
 * Unpacks vertices from memory into plain floats. PlatformGeVertexFormat comes first: it turns the
 * type word into field codes, offsets and sizes, which the decoders then rely on without checking.
 * Runs without morphing go through DecodeCopies, a component at a time; morphing vertices go one
 * by one through PlatformGeDecodeVertex, which adds up weighted results of DecodeCopy. DecodeCopy
 * and DecodeCopies have to agree, so a change to one belongs in the other as well.
 */
#include "platform/graphics/GeVertexDecode.h"

#include <cstring>
#include <type_traits>

namespace
{
	// An alignment of 0, from an absent component, leaves the value alone. Otherwise 5 aligned to
	// 4 gives 8 / 4 * 4 = 8.
	uint32_t AlignUp(uint32_t Value, uint32_t Align)
	{
		return Align ? (Value + Align - 1) / Align * Align : Value;
	}

	// The codes for none, 8-bit and 16-bit equal their sizes in bytes (0, 1, 2); only the float
	// code, 3, differs from its size.
	uint32_t ElementSize(uint8_t Field)
	{
		return Field == GE_VFIELD_FLOAT ? 4u : (uint32_t)Field;
	}

	int8_t ReadS8(const uint8_t* P)
	{
		return (int8_t)P[0];
	}

	// Put together from bytes, low byte first, so the address need not be even.
	uint16_t ReadU16(const uint8_t* P)
	{
		return (uint16_t)(P[0] | (P[1] << 8));
	}

	float ReadF32(const uint8_t* P)
	{
		float F;
		// Copied rather than read through a float pointer, as P may not be aligned to 4.
		memcpy(&F, P, 4);
		return F;
	}

	// Places one component of Count elements and answers its offset.
	uint8_t Place(uint32_t& Offset, uint32_t& MaxAlign, uint32_t Align, uint32_t Bytes)
	{
		// An absent component takes no room and does not affect alignment. Its offset of 0 means
		// nothing, so readers must test the field code first.
		if (Bytes == 0)
			return 0;
		Offset = AlignUp(Offset, Align);
		// Fits a byte: with eight float weights, float texture coordinates, a 32-bit colour and a
		// float normal, the position starts at 32 + 8 + 4 + 12 = 56.
		const uint8_t At = (uint8_t)Offset;
		Offset += Bytes;
		if (Align > MaxAlign)
			MaxAlign = Align;
		return At;
	}

	// Divides by the largest value of the field, so that full intensity is exactly 1: 31 of 5 bits
	// gives 1, and 16 gives 16 / 31.
	float Expand(uint32_t Value, int Bits)
	{
		return (float)Value / (float)((1u << Bits) - 1);
	}

	inline void DecodeColour(uint8_t Format, const uint8_t* P, float* C)
	{
		// Red is in the lowest bits in each format. Only the 32-bit format reads four bytes; the
		// others read two, so a colour at the end of the buffer is not overrun.
		const uint32_t V = Format == GE_VCOLOUR_8888 ? (uint32_t)(P[0] | (P[1] << 8) | (P[2] << 16) | ((uint32_t)P[3] << 24)) : ReadU16(P);
		switch (Format)
		{
		case GE_VCOLOUR_5650:
			C[0] = Expand(V & 31, 5), C[1] = Expand((V >> 5) & 63, 6), C[2] = Expand((V >> 11) & 31, 5), C[3] = 1.f;
			break;
		case GE_VCOLOUR_5551:
			C[0] = Expand(V & 31, 5), C[1] = Expand((V >> 5) & 31, 5), C[2] = Expand((V >> 10) & 31, 5), C[3] = (float)(V >> 15);
			break;
		case GE_VCOLOUR_4444:
			C[0] = Expand(V & 15, 4), C[1] = Expand((V >> 4) & 15, 4), C[2] = Expand((V >> 8) & 15, 4), C[3] = Expand((V >> 12) & 15, 4);
			break;
		default:
			for (int i = 0; i < 4; i++)
				C[i] = Expand((V >> (8 * i)) & 255, 8);
			break;
		}
	}

	// Signed components (normals, transformed positions).
	inline void DecodeSigned(uint8_t Field, const uint8_t* P, int Count, float* Out)
	{
		for (int i = 0; i < Count; i++)
		{
			// Dividing by 128 makes -128 exactly -1, while 127 stops just short of 1.
			if (Field == GE_VFIELD_8)
				Out[i] = (float)ReadS8(P + i) / 128.f;
			else if (Field == GE_VFIELD_16)
				Out[i] = (float)(int16_t)ReadU16(P + 2 * i) / 32768.f;
			else
				Out[i] = ReadF32(P + 4 * i);
		}
	}

	// Unsigned fractions (texture coordinates and weights in transformed mode).
	inline void DecodeUnsigned(uint8_t Field, const uint8_t* P, int Count, float* Out)
	{
		for (int i = 0; i < Count; i++)
		{
			// The same divisor without a sign: 128 is 1 and 255 is about 1.99, so a coordinate can
			// run past the texture's edge.
			if (Field == GE_VFIELD_8)
				Out[i] = (float)P[i] / 128.f;
			else if (Field == GE_VFIELD_16)
				Out[i] = (float)ReadU16(P + 2 * i) / 32768.f;
			else
				Out[i] = ReadF32(P + 4 * i);
		}
	}

	inline void DecodeThroughPosition(uint8_t Field, const uint8_t* P, float* Out)
	{
		if (Field == GE_VFIELD_FLOAT)
		{
			Out[0] = ReadF32(P);
			Out[1] = ReadF32(P + 4);
			const float Z = ReadF32(P + 8);
			// Depth as an integer 0..65535 (NaN reads as 0).
			Out[2] = Z >= 65535.f ? 65535.f : (Z > 0.f ? (float)(int32_t)Z : 0.f);
		}
		else if (Field == GE_VFIELD_16)
		{
			// X and Y are signed but Z is not: 0xFFFF is -1 as X and 65535 as Z.
			Out[0] = (float)(int16_t)ReadU16(P);
			Out[1] = (float)(int16_t)ReadU16(P + 2);
			Out[2] = (float)ReadU16(P + 4);
		}
		else
		{
			Out[0] = (float)ReadS8(P);
			Out[1] = (float)ReadS8(P + 1);
			Out[2] = (float)P[2];
		}
	}

	inline void DecodeThroughTex(uint8_t Field, const uint8_t* P, float* Out)
	{
		for (int i = 0; i < 2; i++)
		{
			// Left in texels; PlatformGeThroughVertex divides by the texture's size later.
			if (Field == GE_VFIELD_8)
				Out[i] = (float)P[i];
			else if (Field == GE_VFIELD_16)
				Out[i] = (float)ReadU16(P + 2 * i);
			else
				Out[i] = ReadF32(P + 4 * i);
		}
	}

	// Calls Fn with the field's code as a constant (std::integral_constant),
	// so that a loop over many vertices decides the encoding once.
	template<typename FnT>
	void WithField(uint8_t Field, FnT&& Fn)
	{
		// With the code for an absent field Fn is not called at all, which leaves the cleared
		// values in place.
		switch (Field)
		{
		case GE_VFIELD_8: Fn(std::integral_constant<uint8_t, GE_VFIELD_8>{}); break;
		case GE_VFIELD_16: Fn(std::integral_constant<uint8_t, GE_VFIELD_16>{}); break;
		case GE_VFIELD_FLOAT: Fn(std::integral_constant<uint8_t, GE_VFIELD_FLOAT>{}); break;
		default: break;
		}
	}

	// DecodeCopy for Count vertices Stride bytes apart, a component at a
	// time over all of them.
	void DecodeCopies(const FGeVertexFormat& F, const uint8_t* Src, uint32_t Stride, uint32_t Count, FGeVertex* Out)
	{
		// Gives absent components their zeros, and also the weights past WeightCount.
		memset(Out, 0, (size_t)Count * sizeof(FGeVertex));
		// One component of every vertex: Decode(its bytes, the vertex).
		auto Each = [&](uint32_t Offset, auto&& Decode) {
			// The product is widened to size_t first, so that a long run does not wrap at 32 bits.
			for (uint32_t i = 0; i < Count; i++)
				Decode(Src + (size_t)i * Stride + Offset, Out[i]);
		};
		if (F.Weight)
			WithField(F.Weight, [&](auto Field) {
				Each(F.WeightOffset, [&](const uint8_t* P, FGeVertex& V) { DecodeUnsigned(Field, P, F.WeightCount, V.Weights); });
			});
		if (F.Tex)
			WithField(F.Tex, [&](auto Field) {
				Each(F.TexOffset, [&](const uint8_t* P, FGeVertex& V) {
					if (F.Through)
						DecodeThroughTex(Field, P, V.Tex);
					else
						DecodeUnsigned(Field, P, 2, V.Tex);
				});
			});
		// Colour codes are not field codes, so this does not go through WithField. Vertices
		// without a colour get white, not the zeros of the clear.
		if (F.Colour)
			Each(F.ColourOffset, [&](const uint8_t* P, FGeVertex& V) { DecodeColour(F.Colour, P, V.Colour); });
		else
			for (uint32_t i = 0; i < Count; i++)
				Out[i].Colour[0] = Out[i].Colour[1] = Out[i].Colour[2] = Out[i].Colour[3] = 1.f;
		if (F.Normal)
			WithField(F.Normal, [&](auto Field) {
				Each(F.NormalOffset, [&](const uint8_t* P, FGeVertex& V) { DecodeSigned(Field, P, 3, V.Normal); });
			});
		// Needs no test for absence: PlatformGeVertexFormat never leaves the position's code at
		// none.
		WithField(F.Position, [&](auto Field) {
			Each(F.PositionOffset, [&](const uint8_t* P, FGeVertex& V) {
				if (F.Through)
					DecodeThroughPosition(Field, P, V.Position);
				else
					DecodeSigned(Field, P, 3, V.Position);
			});
		});
	}

	void DecodeCopy(const FGeVertexFormat& F, const uint8_t* Src, FGeVertex* V)
	{
		memset(V, 0, sizeof(*V));
		if (F.Weight)
			DecodeUnsigned(F.Weight, Src + F.WeightOffset, F.WeightCount, V->Weights);
		if (F.Tex)
		{
			if (F.Through)
				DecodeThroughTex(F.Tex, Src + F.TexOffset, V->Tex);
			else
				DecodeUnsigned(F.Tex, Src + F.TexOffset, 2, V->Tex);
		}
		if (F.Colour)
			DecodeColour(F.Colour, Src + F.ColourOffset, V->Colour);
		else
			V->Colour[0] = V->Colour[1] = V->Colour[2] = V->Colour[3] = 1.f;
		if (F.Normal)
			DecodeSigned(F.Normal, Src + F.NormalOffset, 3, V->Normal);
		if (F.Through)
			DecodeThroughPosition(F.Position, Src + F.PositionOffset, V->Position);
		else
			DecodeSigned(F.Position, Src + F.PositionOffset, 3, V->Position);
	}
} // namespace

// Reads the bit fields, then lays the components out. For 8-bit texture coordinates, an 8888
// colour and a float position, the coordinates are at 0, the colour moves from 2 up to 4, the
// position is at 8 and the size is 20.
void PlatformGeVertexFormat(uint32_t VertexType, FGeVertexFormat* Out)
{
	FGeVertexFormat F = {};
	F.Type = VertexType & 0xFFFFFF;
	F.Tex = (uint8_t)(VertexType & 3);
	const uint8_t Colour = (uint8_t)((VertexType >> 2) & 7);
	F.Colour = Colour >= GE_VCOLOUR_5650 ? Colour : (uint8_t)GE_VCOLOUR_NONE;
	F.Normal = (uint8_t)((VertexType >> 5) & 3);
	F.Position = (uint8_t)((VertexType >> 7) & 3);
	if (F.Position == GE_VFIELD_NONE)
		F.Position = GE_VFIELD_8;
	F.Weight = (uint8_t)((VertexType >> 9) & 3);
	const uint32_t Index = (VertexType >> 11) & 3;
	F.IndexSize = (uint8_t)(Index == 3 ? 4 : Index);
	// Both counts are stored less one, so 0 means 1 and 7 means 8. WeightCount is therefore at
	// least 1 even without weights; Weight tells whether there are any.
	F.WeightCount = (uint8_t)(((VertexType >> 14) & 7) + 1);
	F.MorphCount = (uint8_t)(((VertexType >> 18) & 7) + 1);
	F.Through = (VertexType >> 23) & 1;

	uint32_t Offset = 0, MaxAlign = 1;
	const uint32_t W = ElementSize(F.Weight), T = ElementSize(F.Tex), N = ElementSize(F.Normal), P = ElementSize(F.Position);
	// The order of these calls is the order in memory, as each moves Offset on for the next.
	F.WeightOffset = Place(Offset, MaxAlign, W, W * F.WeightCount);
	F.TexOffset = Place(Offset, MaxAlign, T, T * 2);
	// A colour is aligned as one value of 2 or 4 bytes, not by its channels.
	const uint32_t C = F.Colour == GE_VCOLOUR_8888 ? 4u : (F.Colour ? 2u : 0u);
	F.ColourOffset = Place(Offset, MaxAlign, C, C);
	F.NormalOffset = Place(Offset, MaxAlign, N, N * 3);
	F.PositionOffset = Place(Offset, MaxAlign, P, P * 3);
	// The padding keeps the next vertex aligned: a 16-bit colour and an 8-bit position take 5
	// bytes and become 6.
	F.Size = AlignUp(Offset, MaxAlign);
	F.Stride = F.Size * F.MorphCount;
	*Out = F;
}

void PlatformGeDecodeVertices(const FGeVertexFormat& Format, const uint8_t* Src, uint32_t Count, const float* MorphWeights, FGeVertex* Out)
{
	// MorphWeights is read only on this path.
	if (Format.MorphCount > 1)
	{
		for (uint32_t i = 0; i < Count; i++)
			PlatformGeDecodeVertex(Format, Src + (size_t)i * Format.Stride, MorphWeights, &Out[i]);
		return;
	}
	DecodeCopies(Format, Src, Format.Stride, Count, Out);
}

void PlatformGeDecodeVertex(const FGeVertexFormat& Format, const uint8_t* Src, const float* MorphWeights, FGeVertex* Out)
{
	// A single copy is taken as it is, without applying the first morph weight.
	if (Format.MorphCount <= 1)
	{
		DecodeCopy(Format, Src, Out);
		return;
	}
	FGeVertex Sum = {};
	for (uint32_t k = 0; k < Format.MorphCount; k++)
	{
		FGeVertex Copy;
		DecodeCopy(Format, Src + k * Format.Size, &Copy);
		// Adds the vertex up as a flat array of floats, so FGeVertex must hold nothing but floats.
		const float* C = (const float*)&Copy;
		float* S = (float*)&Sum;
		// Colours and bone weights are blended along with the rest, with no scaling or clamping:
		// positions 0 and 4 with weights 0.25 and 0.75 give 3, and an absent colour becomes the
		// sum of the weights.
		for (size_t i = 0; i < sizeof(FGeVertex) / sizeof(float); i++)
			S[i] += C[i] * MorphWeights[k];
	}
	*Out = Sum;
}
