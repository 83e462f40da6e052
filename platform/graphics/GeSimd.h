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
// A file of vector routines is compiled twice: its routines and the lane
// helpers (GeLanes.inc) are included once into namespace GeBaseLanes for
// the baseline processor and once into GeAvx2Lanes between
// GE_BEGIN_AVX2 and GE_END_AVX2, so that every function of the AVX2 copy,
// the helpers too, is compiled for AVX2 (a helper compiled for the
// baseline and inlined into an AVX2 routine would keep its baseline
// code). PlatformGeAvx2() chooses the copy once a call. Vectors pass by
// value only between functions of one copy, compiled for the same
// processor, so GCC's note that their calling convention differs between
// the two does not apply (the platform library is built with -Wno-psabi:
// its note ignores the pragma below).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

constexpr int GE_LANES = 8;

typedef float GeF8 __attribute__((vector_size(32)));
// Four floats (values stepped together, one a lane).
typedef float GeF4 __attribute__((vector_size(16)));
typedef int32_t GeI8 __attribute__((vector_size(32)));
typedef uint32_t GeU8 __attribute__((vector_size(32)));
// The same 32 bytes as sixteen 16-bit lanes.
typedef uint16_t GeW16 __attribute__((vector_size(32)));
// Eight 16-bit values (a row of 16-bit pixels or depths).
typedef uint16_t GeW8 __attribute__((vector_size(16)));

#define GE_LANE_INLINE [[gnu::always_inline]] inline
// A large helper that the routines of a file inline in many places: in
// the sanitizer build it stays a call, whose checks are then compiled once
// instead of in every copy (the texture spans' file compiled in minutes
// with them all inlined); it works out the same bits either way. The
// release build inlines it.
#if defined(QOR_SANITIZE)
#define GE_LANE_SHARED [[gnu::noinline]] inline
#else
#define GE_LANE_SHARED GE_LANE_INLINE
#endif
// Loops over a pixel's channels, unrolled before the compiler decides
// where their vectors live (else they stay in memory).
#define GE_CHANNELS _Pragma("GCC unroll 4")
#define GE_BEGIN_AVX2 _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define GE_END_AVX2 _Pragma("GCC pop_options")

// A lane shuffle by a vector of lane indices, as GCC's __builtin_shuffle
// gives it (each index taken modulo the lanes of the one vector, or of the
// two); clang (the fuzzing build) has only constant shuffles built in, so
// it takes the lanes one by one.
#if defined(__clang__)
template<class V, class M> GE_LANE_INLINE V GeShuffleLanes(const V& A, const M& Mask)
{
	constexpr int Lanes = (int)(sizeof(V) / sizeof(A[0]));
	V Out = A;
	for (int i = 0; i < Lanes; i++)
		Out[i] = A[Mask[i] & (Lanes - 1)];
	return Out;
}
template<class V, class M> GE_LANE_INLINE V GeShuffleLanes(const V& A, const V& B, const M& Mask)
{
	constexpr int Lanes = (int)(sizeof(V) / sizeof(A[0]));
	V Out = A;
	for (int i = 0; i < Lanes; i++)
	{
		const int At = (int)(Mask[i] & (2 * Lanes - 1));
		Out[i] = At < Lanes ? A[At] : B[At - Lanes];
	}
	return Out;
}
#define GE_SHUFFLE GeShuffleLanes
#else
#define GE_SHUFFLE __builtin_shuffle
#endif

// Whether the span routines take their AVX2 form: the processor has it and
// PlatformGeAllowAvx2 has not turned it off (tests compare both forms).
bool PlatformGeAvx2();
void PlatformGeAllowAvx2(bool Allow);

// A value stepped along a span one rounded addition at a time (V, V +
// Step, then Step added to each sum) moves by one fixed amount D at every
// addition while all its values lie in one binade: there every value is a
// whole number of the binade's unit, so each sum rounds Step to that unit
// the same way (a tie rounds to an even multiple, so after the first
// addition every value is even and each tie goes the same way). Then the
// k-th value is V + k D exactly for k below Count, with no chain of
// additions: each k D is below the binade's width and a whole number of
// its units, so the product and the sum are exact. GeSteadyStep gives D
// when that holds: the first two additions move by the same D, and they
// and V + (Count - 1) D keep V's sign and exponent, that of a normal
// finite value, the last above the binade's lowest value (a tie rounding
// down onto the lowest would take the finer unit below it); or when the
// additions leave a value other than a zero as it is (D = 0). Else (and
// for Count below 3) false.
GE_LANE_SHARED bool GeSteadyStep(float V, float Step, int Count, float* D)
{
	const float V1 = V + Step, V2 = V1 + Step;
	const float Move = V1 - V;
	if (Count < 3 || V2 - V1 != Move)
		return false;
	if (Move == 0.f && V1 == V && V != 0.f)
	{
		*D = 0.f;
		return true;
	}
	const float Last = V + (float)(Count - 1) * Move;
	uint32_t First, Second, Third, End;
	memcpy(&First, &V, sizeof(First));
	memcpy(&Second, &V1, sizeof(Second));
	memcpy(&Third, &V2, sizeof(Third));
	memcpy(&End, &Last, sizeof(End));
	const uint32_t Exponent = (First >> 23) & 0xFFu;
	if (((First ^ Second) | (First ^ Third) | (First ^ End)) >> 23 || Exponent == 0 || Exponent == 0xFFu || (End & 0x7FFFFFu) == 0)
		return false;
	*D = Move;
	return true;
}
