#include "platform/graphics/GeSimd.h"
#include "platform/graphics/GeTextureCache.h"
#include "platform/graphics/GeTextureUnit.h"

// The span sampler: SampleRow's samples, eight at a time. Coordinates step
// along the span as SampleRow steps them (one addition a sample, in the
// same order); texel places and filter weights are then worked out for
// the eight lanes at once, the texels fetched one by one, and the bilinear
// filter applied to the lanes at once.

using namespace GeTextureCache;

namespace
{
	constexpr int N = GE_LANES;
	constexpr float LIMIT = (float)(1 << 28);

	// FloorScaled for eight lanes: the value held to +-2^28 first, so that
	// no lane converts out of range (NaN gives the low end).
	GE_LANE_INLINE GeI8 FloorScaled(const GeF8& C, float Scale)
	{
		const GeF8 V = C * Scale;
		const GeF8 Low = V > -LIMIT ? V : -LIMIT;
		const GeF8 H = Low < LIMIT ? Low : LIMIT;
		const GeI8 I = GeToInt(H);
		// A true comparison is -1: floor below a truncated negative.
		return I + (GeToFloat(I) > H);
	}

	GE_LANE_INLINE GeI8 Place(const GeI8& I, int32_t Size, bool Clamp)
	{
		if (!Clamp)
			return I & (Size - 1);
		const GeI8 Low = I < 0 ? 0 : I;
		return Low >= Size ? Size - 1 : Low;
	}

	struct FSpanWalk
	{
		float S, T, Q, Ds, Dt, Dq;
		bool Affine;

		// The coordinates of the next eight samples.
		GE_LANE_INLINE void Next(GeF8* U, GeF8* V)
		{
			if (Affine)
			{
				*U = GeStep(&S, Ds);
				*V = GeStep(&T, Dt);
				return;
			}
			const GeF8 Sk = GeStep(&S, Ds), Tk = GeStep(&T, Dt), Qk = GeStep(&Q, Dq);
			const GeI8 Zero = Qk == 0.f;
			const GeF8 Inv = Zero ? 0.f : 1.f / (Zero ? 1.f : Qk);
			*U = Sk * Inv;
			*V = Tk * Inv;
		}
	};

	struct FSpanSampler
	{
		GeTextureCache::FLevelView L;
		bool ClampU, ClampV;

		FGeTextureUnit::FImpl* Unit;

		// The rows the lanes read, decoded.
		GE_LANE_INLINE void Decode(const GeI8& Y, int Lanes) const
		{
			for (int k = 0; k < Lanes; k++)
				Unit->Row(L, Y[k]);
		}

		GE_LANE_INLINE void Nearest(const GeF8& U, const GeF8& V, int Lanes, uint32_t* Out) const
		{
			const GeI8 X = Place(FloorScaled(U, (float)L.Width), L.Width, ClampU);
			const GeI8 Y = Place(FloorScaled(V, (float)L.Height), L.Height, ClampV);
			Decode(Y, Lanes);
			const GeU8 R = GeGather(L.Texels, (Y << L.Log2Width) + X);
			memcpy(Out, &R, (size_t)Lanes * sizeof(uint32_t));
		}

		// Texel centres at half-texel places; 8 bits of fraction.
		GE_LANE_INLINE void Linear(const GeF8& U, const GeF8& V, int Lanes, uint32_t* Out) const
		{
			const GeI8 Su = FloorScaled(U, (float)L.Width * 256.f) - 128;
			const GeI8 Sv = FloorScaled(V, (float)L.Height * 256.f) - 128;
			const GeI8 Wu = Su >> 8, Wv = Sv >> 8;
			const GeI8 X0 = Place(Wu, L.Width, ClampU), X1 = Place(Wu + 1, L.Width, ClampU);
			const GeI8 Y0 = Place(Wv, L.Height, ClampV), Y1 = Place(Wv + 1, L.Height, ClampV);
			Decode(Y0, Lanes);
			Decode(Y1, Lanes);
			const GeI8 Row0 = Y0 << L.Log2Width, Row1 = Y1 << L.Log2Width;
			const GeU8 Fx = (GeU8)(Su & 255), Fy = (GeU8)(Sv & 255);
			const GeU8 Top = GeLerp(GeGather(L.Texels, Row0 + X0), GeGather(L.Texels, Row0 + X1), Fx);
			const GeU8 Bottom = GeLerp(GeGather(L.Texels, Row1 + X0), GeGather(L.Texels, Row1 + X1), Fx);
			const GeU8 R = GeLerp(Top, Bottom, Fy);
			memcpy(Out, &R, (size_t)Lanes * sizeof(uint32_t));
		}
	};

	GE_LANE_INLINE void SampleLanes(const FSpanSampler& Sampler, FSpanWalk Walk, bool Linear, int Count, uint32_t* Out)
	{
		for (int At = 0; At < Count; At += N)
		{
			const int Lanes = Count - At < N ? Count - At : N;
			GeF8 U, V;
			Walk.Next(&U, &V);
			if (Linear)
				Sampler.Linear(U, V, Lanes, Out + At);
			else
				Sampler.Nearest(U, V, Lanes, Out + At);
		}
	}

	GE_TARGET_AVX2 void SampleLanesAvx2(const FSpanSampler& Sampler, const FSpanWalk& Walk, bool Linear, int Count, uint32_t* Out)
	{
		SampleLanes(Sampler, Walk, Linear, Count, Out);
	}

	void SampleLanesBase(const FSpanSampler& Sampler, const FSpanWalk& Walk, bool Linear, int Count, uint32_t* Out)
	{
		SampleLanes(Sampler, Walk, Linear, Count, Out);
	}
} // namespace

void FGeTextureUnit::SampleSpan(float S, float T, float Q, float Ds, float Dt, float Dq, float Lod, int Count, uint32_t* Out) const
{
	FImpl& I = *Impl;
	const FLevelView* L;
	bool Linear;
	// Between two levels every sample blends its own pair of fetches.
	if (!I.ChooseLevel(Lod, &L, &Linear))
	{
		SampleRow(S, T, Q, Ds, Dt, Dq, Lod, Count, Out);
		return;
	}
	const FSpanWalk Walk{S, T, Q, Ds, Dt, Dq, Q == 1.f && Dq == 0.f};
	const FSpanSampler Sampler{*L, I.ClampU, I.ClampV, &I};
	if (PlatformGeAvx2())
		SampleLanesAvx2(Sampler, Walk, Linear, Count, Out);
	else
		SampleLanesBase(Sampler, Walk, Linear, Count, Out);
}
