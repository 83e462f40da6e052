#pragma once
#include <cstdint>
#include <cstring>

// The pixel stage's vectors: eight lanes of 32 bits (GCC's vector
// extension), which the compiler turns into one AVX2 register or two SSE2
// ones, with the few operations the span routines need. Integer lanes give
// the same bits as the scalar code; float lanes too, each value worked out
// by the same operations in the same order (the build passes
// -ffp-contract=off, so nothing is fused).
//
// The helpers are always inlined, into routines compiled twice: for the
// baseline processor and, behind GE_TARGET_AVX2, for AVX2, chosen once by
// PlatformGeAvx2(). Vectors never pass through a call, so the warning that
// their calling convention differs between the two does not apply.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

constexpr int GE_LANES = 8;

typedef float GeF8 __attribute__((vector_size(32)));
typedef int32_t GeI8 __attribute__((vector_size(32)));
typedef uint32_t GeU8 __attribute__((vector_size(32)));
// The same 32 bytes as sixteen 16-bit lanes.
typedef uint16_t GeW16 __attribute__((vector_size(32)));
// Eight 16-bit values (a row of 16-bit pixels or depths).
typedef uint16_t GeW8 __attribute__((vector_size(16)));

#define GE_LANE_INLINE [[gnu::always_inline]] inline
#define GE_TARGET_AVX2 [[gnu::target("avx2")]]

// Whether the span routines take their AVX2 form: the processor has it and
// PlatformGeAllowAvx2 has not turned it off (tests compare both forms).
bool PlatformGeAvx2();
void PlatformGeAllowAvx2(bool Allow);

GE_LANE_INLINE GeU8 GeLoadU8(const uint32_t* P)
{
	GeU8 V;
	memcpy(&V, P, sizeof(V));
	return V;
}

GE_LANE_INLINE GeF8 GeLoadF8(const float* P)
{
	GeF8 V;
	memcpy(&V, P, sizeof(V));
	return V;
}

GE_LANE_INLINE void GeStoreU8(uint32_t* P, const GeU8& V)
{
	memcpy(P, &V, sizeof(V));
}

GE_LANE_INLINE GeU8 GeSplat(uint32_t V)
{
	return GeU8{} + V;
}

GE_LANE_INLINE GeF8 GeSplatF(float V)
{
	return GeF8{} + V;
}

GE_LANE_INLINE GeU8 GeMin(const GeU8& A, const GeU8& B)
{
	return A < B ? A : B;
}

GE_LANE_INLINE GeU8 GeMax(const GeU8& A, const GeU8& B)
{
	return A > B ? A : B;
}

// A x B for lanes whose product stays below 65536 (8-bit channels by
// 8-bit weights): one 16-bit multiply, whose upper halves are 0 x 0.
GE_LANE_INLINE GeU8 GeMulSmall(const GeU8& A, const GeU8& B)
{
	return (GeU8)((GeW16)A * (GeW16)B);
}

// Float lanes to int32 (values already within the int range).
GE_LANE_INLINE GeI8 GeToInt(const GeF8& V)
{
	return __builtin_convertvector(V, GeI8);
}

GE_LANE_INLINE GeF8 GeToFloat(const GeI8& V)
{
	return __builtin_convertvector(V, GeF8);
}

// Eight 16-bit values at P widened to lanes (the first Count of them; the
// rest 0), and lanes narrowed back to 16 bits and stored (Count of them).
GE_LANE_INLINE GeU8 GeLoadWide16(const void* P, int Count)
{
	GeW8 V = {};
	memcpy(&V, P, (size_t)Count * 2);
	return __builtin_convertvector(V, GeU8);
}

GE_LANE_INLINE void GeStoreNarrow16(void* P, int Count, const GeU8& V)
{
	const GeW8 Narrow = __builtin_convertvector(V, GeW8);
	memcpy(P, &Narrow, (size_t)Count * 2);
}

// A value stepped along a span, one addition a lane in lane order: the
// lanes hold it before each step.
GE_LANE_INLINE GeF8 GeStep(float* Value, float Step)
{
	const float V0 = *Value, V1 = V0 + Step, V2 = V1 + Step, V3 = V2 + Step;
	const float V4 = V3 + Step, V5 = V4 + Step, V6 = V5 + Step, V7 = V6 + Step;
	*Value = V7 + Step;
	return GeF8{V0, V1, V2, V3, V4, V5, V6, V7};
}

// Eight texels gathered by index from one array.
GE_LANE_INLINE GeU8 GeGather(const uint32_t* Base, const GeI8& Index)
{
	return GeU8{Base[Index[0]], Base[Index[1]], Base[Index[2]], Base[Index[3]], Base[Index[4]], Base[Index[5]], Base[Index[6]], Base[Index[7]]};
}

// Per 8-bit channel (256 - F) x A + F x B over 256 (F in 0..256), for
// four channels a lane: the texture unit's bilinear weight, worked on the
// red-blue and green-alpha pairs in 16-bit lanes as the texture unit works
// them in 32-bit words.
GE_LANE_INLINE GeU8 GeLerp(const GeU8& A, const GeU8& B, const GeU8& F)
{
	const GeW16 Fw = (GeW16)(F | (F << 16));
	const GeW16 Gw = (GeW16)((256u - F) | ((256u - F) << 16));
	const GeW16 RedBlue = (GeW16)(A & 0x00FF00FFu) * Gw + (GeW16)(B & 0x00FF00FFu) * Fw;
	const GeW16 GreenAlpha = (GeW16)((A >> 8) & 0x00FF00FFu) * Gw + (GeW16)((B >> 8) & 0x00FF00FFu) * Fw;
	return (((GeU8)RedBlue >> 8) & 0x00FF00FFu) | ((GeU8)GreenAlpha & 0xFF00FF00u);
}
