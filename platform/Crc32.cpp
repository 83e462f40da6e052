// The CRC-32 of RFC 1952. Long runs are folded sixteen bytes at a time
// with carry-less multiplication where the processor has it (the
// checksums of memory images cover megabytes), 256 bytes a step in four
// 512-bit registers where the processor multiplies those; the rest, and
// processors without it, go through zlib's table.
#include "platform/RawDeflate.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
#if defined(__x86_64__)
	// Below this the set-up of the folding costs more than it saves.
	constexpr uint32_t FoldMinimum = 256;

	// X carried 128 bits forward onto Next.
	__attribute__((target("pclmul,sse4.1"))) inline __m128i FoldOnce(__m128i X, __m128i Next, __m128i K)
	{
		return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(X, K, 0x00), _mm_clmulepi64_si128(X, K, 0x11)), Next);
	}

	// Four consecutive 16-byte lanes folded into one, then Size more bytes
	// (a multiple of 16) at P, then reduced to the register-form checksum.
	__attribute__((target("pclmul,sse4.1"))) uint32_t FinishFold(__m128i X1, __m128i X2, __m128i X3, __m128i X4,
		const uint8_t* P, uint32_t Size)
	{
		const __m128i K3K4 = _mm_set_epi64x(0x00ccaa009ell, 0x01751997d0ll);
		const __m128i K5 = _mm_set_epi64x(0, 0x0163cd6124ll);
		const __m128i Poly = _mm_set_epi64x(0x01f7011641ll, 0x01db710641ll);
		const __m128i Low32 = _mm_setr_epi32(~0, 0, ~0, 0);
		X1 = FoldOnce(X1, X2, K3K4);
		X1 = FoldOnce(X1, X3, K3K4);
		X1 = FoldOnce(X1, X4, K3K4);
		for (; Size >= 16; P += 16, Size -= 16)
			X1 = FoldOnce(X1, _mm_loadu_si128((const __m128i*)P), K3K4);
		// 128 bits to 64, 64 to 32, then the Barrett reduction.
		__m128i X2r = _mm_clmulepi64_si128(X1, K3K4, 0x10);
		X1 = _mm_xor_si128(_mm_srli_si128(X1, 8), X2r);
		X2r = _mm_srli_si128(X1, 4);
		X1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(X1, Low32), K5, 0x00), X2r);
		X2r = _mm_clmulepi64_si128(_mm_and_si128(X1, Low32), Poly, 0x10);
		X2r = _mm_clmulepi64_si128(_mm_and_si128(X2r, Low32), Poly, 0x00);
		X1 = _mm_xor_si128(X1, X2r);
		return (uint32_t)_mm_extract_epi32(X1, 1);
	}

	// Folds Size bytes (a multiple of 16, at least 64) into the running
	// register-form checksum Crc (the complement of the stored form). The
	// constants are powers of x modulo the reflected polynomial 0xEDB88320:
	// x^(4*128+32), x^(4*128-32) to fold four lanes forward, x^(128+32),
	// x^(128-32) for one lane, x^64 to fold 64 bits into 32, then the
	// polynomial and its Barrett quotient.
	__attribute__((target("pclmul,sse4.1"))) uint32_t FoldCrc(uint32_t Crc, const uint8_t* P, uint32_t Size)
	{
		const __m128i K1K2 = _mm_set_epi64x(0x01c6e41596ll, 0x0154442bd4ll);
		__m128i X1 = _mm_loadu_si128((const __m128i*)(P + 0x00));
		__m128i X2 = _mm_loadu_si128((const __m128i*)(P + 0x10));
		__m128i X3 = _mm_loadu_si128((const __m128i*)(P + 0x20));
		__m128i X4 = _mm_loadu_si128((const __m128i*)(P + 0x30));
		X1 = _mm_xor_si128(X1, _mm_cvtsi32_si128((int)Crc));
		P += 64;
		Size -= 64;
		while (Size >= 64)
		{
			const __m128i L1 = _mm_clmulepi64_si128(X1, K1K2, 0x00), H1 = _mm_clmulepi64_si128(X1, K1K2, 0x11);
			const __m128i L2 = _mm_clmulepi64_si128(X2, K1K2, 0x00), H2 = _mm_clmulepi64_si128(X2, K1K2, 0x11);
			const __m128i L3 = _mm_clmulepi64_si128(X3, K1K2, 0x00), H3 = _mm_clmulepi64_si128(X3, K1K2, 0x11);
			const __m128i L4 = _mm_clmulepi64_si128(X4, K1K2, 0x00), H4 = _mm_clmulepi64_si128(X4, K1K2, 0x11);
			X1 = _mm_xor_si128(_mm_xor_si128(L1, H1), _mm_loadu_si128((const __m128i*)(P + 0x00)));
			X2 = _mm_xor_si128(_mm_xor_si128(L2, H2), _mm_loadu_si128((const __m128i*)(P + 0x10)));
			X3 = _mm_xor_si128(_mm_xor_si128(L3, H3), _mm_loadu_si128((const __m128i*)(P + 0x20)));
			X4 = _mm_xor_si128(_mm_xor_si128(L4, H4), _mm_loadu_si128((const __m128i*)(P + 0x30)));
			P += 64;
			Size -= 64;
		}
		return FinishFold(X1, X2, X3, X4, P, Size);
	}

	// The same with four 64-byte registers of four lanes each, 256 bytes a
	// step, where the processor multiplies 512-bit registers carry-less:
	// x^(2048+32), x^(2048-32) fold each lane forward 256 bytes; at the end
	// the registers fold onto each other 64 bytes at a time (the four-lane
	// constants), which leaves four consecutive lanes. Size is a multiple of
	// 16, at least WideMinimum.
	constexpr uint32_t WideMinimum = 512;

	__attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1"))) inline __m512i FoldWide(__m512i X,
		__m512i Next, __m512i K)
	{
		return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(X, K, 0x00), _mm512_clmulepi64_epi128(X, K, 0x11),
			Next, 0x96);
	}

	__attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1"))) uint32_t FoldCrcWide(uint32_t Crc,
		const uint8_t* P, uint32_t Size)
	{
		const __m512i K256 = _mm512_set_epi64(0x01322d1430ll, 0x011542778all, 0x01322d1430ll, 0x011542778all,
			0x01322d1430ll, 0x011542778all, 0x01322d1430ll, 0x011542778all);
		const __m512i K64 = _mm512_set_epi64(0x01c6e41596ll, 0x0154442bd4ll, 0x01c6e41596ll, 0x0154442bd4ll,
			0x01c6e41596ll, 0x0154442bd4ll, 0x01c6e41596ll, 0x0154442bd4ll);
		__m512i Z0 = _mm512_loadu_si512((const void*)(P + 0x00));
		__m512i Z1 = _mm512_loadu_si512((const void*)(P + 0x40));
		__m512i Z2 = _mm512_loadu_si512((const void*)(P + 0x80));
		__m512i Z3 = _mm512_loadu_si512((const void*)(P + 0xC0));
		Z0 = _mm512_xor_si512(Z0, _mm512_zextsi128_si512(_mm_cvtsi32_si128((int)Crc)));
		P += 256;
		Size -= 256;
		while (Size >= 256)
		{
			Z0 = FoldWide(Z0, _mm512_loadu_si512((const void*)(P + 0x00)), K256);
			Z1 = FoldWide(Z1, _mm512_loadu_si512((const void*)(P + 0x40)), K256);
			Z2 = FoldWide(Z2, _mm512_loadu_si512((const void*)(P + 0x80)), K256);
			Z3 = FoldWide(Z3, _mm512_loadu_si512((const void*)(P + 0xC0)), K256);
			P += 256;
			Size -= 256;
		}
		Z1 = FoldWide(Z0, Z1, K64);
		Z2 = FoldWide(Z1, Z2, K64);
		Z3 = FoldWide(Z2, Z3, K64);
		alignas(64) __m128i Lanes[4];
		_mm512_store_si512((void*)Lanes, Z3);
		return FinishFold(Lanes[0], Lanes[1], Lanes[2], Lanes[3], P, Size);
	}

	bool CanFold()
	{
		static const bool Can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
		return Can;
	}

	bool CanFoldWide()
	{
		static const bool Can = CanFold() && __builtin_cpu_supports("avx512f") &&
			__builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("vpclmulqdq");
		return Can;
	}
#endif
}

uint32_t PlatformCrc32(uint32_t Crc, const void* Data, uint32_t Size)
{
	const uint8_t* P = (const uint8_t*)Data;
#if defined(__x86_64__)
	if (Size >= FoldMinimum && CanFold())
	{
		const uint32_t Folded = Size & ~15u;
		Crc = Folded >= WideMinimum && CanFoldWide() ? ~FoldCrcWide(~Crc, P, Folded) : ~FoldCrc(~Crc, P, Folded);
		P += Folded;
		Size -= Folded;
	}
#endif
	return (uint32_t)crc32(Crc, (const Bytef*)P, Size);
}

uint32_t PlatformCrc32Zeros(uint32_t Crc, uint64_t Count)
{
	// Zero bytes only shift the register (the complement of the stored
	// form) by their bits; zlib's combination of two checksums does that
	// shift, here with a second part whose register stays zero.
	if (Count == 0)
		return Crc;
	return ~(uint32_t)crc32_combine64(~Crc & 0xFFFFFFFFu, 0, (z_off64_t)Count);
}
