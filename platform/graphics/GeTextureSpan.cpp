#include "platform/graphics/GeSimd.h"
#include "platform/graphics/GeTextureCache.h"
#include "platform/graphics/GeTextureUnit.h"

// The span sampler: SampleRow's samples, eight at a time. Coordinates step
// along the span as SampleRow steps them (one addition a sample, in the
// same order); texel places and filter weights are then worked out for
// the eight lanes at once, the texels fetched one by one, and the bilinear
// filter applied to the lanes at once.

using namespace GeTextureCache;

namespace GeBaseLanes
{
	namespace
	{
#include "platform/graphics/GeLanes.inc"
#include "platform/graphics/GeTextureSpanLanes.inc"
	} // namespace
} // namespace GeBaseLanes

GE_BEGIN_AVX2
namespace GeAvx2Lanes
{
	namespace
	{
#include "platform/graphics/GeLanes.inc"
#include "platform/graphics/GeTextureSpanLanes.inc"
	} // namespace
} // namespace GeAvx2Lanes
GE_END_AVX2

namespace
{
	// The routines of one processor form, by texel source and filter.
	template<class Lanes>
	struct FSamplerTable
	{
		using FSample = decltype(FGeSpanSampler::Sample);
		using FRow = decltype(FGeSpriteTexels::Row);

		template<uint32_t Source>
		static FSample Sample(bool Linear)
		{
			return Linear ? &Lanes::template SampleSpans<Source, true> : &Lanes::template SampleSpans<Source, false>;
		}

		static FSample SampleFor(uint32_t Source, bool Linear)
		{
			switch (Source)
			{
			case GE_TFMT_5650: return Sample<GE_TFMT_5650>(Linear);
			case GE_TFMT_5551: return Sample<GE_TFMT_5551>(Linear);
			case GE_TFMT_4444: return Sample<GE_TFMT_4444>(Linear);
			case GE_TFMT_8888: return Sample<GE_TFMT_8888>(Linear);
			case GE_TFMT_CLUT4: return Sample<GE_TFMT_CLUT4>(Linear);
			case GE_TFMT_CLUT8: return Sample<GE_TFMT_CLUT8>(Linear);
			case GE_TFMT_CLUT16: return Sample<GE_TFMT_CLUT16>(Linear);
			case GE_TFMT_CLUT32: return Sample<GE_TFMT_CLUT32>(Linear);
			default: return Sample<Lanes::GE_CACHED_TEXELS>(Linear);
			}
		}

		static FRow RowFor(uint32_t Source)
		{
			switch (Source)
			{
			case GE_TFMT_5650: return &Lanes::template SpriteRow<GE_TFMT_5650>;
			case GE_TFMT_5551: return &Lanes::template SpriteRow<GE_TFMT_5551>;
			case GE_TFMT_4444: return &Lanes::template SpriteRow<GE_TFMT_4444>;
			case GE_TFMT_8888: return &Lanes::template SpriteRow<GE_TFMT_8888>;
			case GE_TFMT_CLUT4: return &Lanes::template SpriteRow<GE_TFMT_CLUT4>;
			case GE_TFMT_CLUT8: return &Lanes::template SpriteRow<GE_TFMT_CLUT8>;
			case GE_TFMT_CLUT16: return &Lanes::template SpriteRow<GE_TFMT_CLUT16>;
			case GE_TFMT_CLUT32: return &Lanes::template SpriteRow<GE_TFMT_CLUT32>;
			default: return &Lanes::template SpriteRow<Lanes::GE_CACHED_TEXELS>;
			}
		}
	};

	struct FBaseLanes
	{
		static constexpr uint32_t GE_CACHED_TEXELS = GeBaseLanes::GE_CACHED_TEXELS;
		template<uint32_t Source, bool Linear>
		static void SampleSpans(const FGeSpanSampler& Sp, float S, float T, float Q, float Ds, float Dt, float Dq, int Count, uint32_t* Out)
		{
			GeBaseLanes::SampleSpans<Source, Linear>(Sp, S, T, Q, Ds, Dt, Dq, Count, Out);
		}
		template<uint32_t Source>
		static void SpriteRow(const FGeSpriteTexels& Sprite, FGeSpriteRows* Rows, float T, uint32_t* Out)
		{
			GeBaseLanes::SpriteRow<Source>(Sprite, Rows, T, Out);
		}
		static void PrepareColumns(const GeTextureCache::FLevelView& L, bool ClampU, float S, float Ds, int Count, FGeSpriteTexels* Out)
		{
			GeBaseLanes::PrepareColumns(L, ClampU, S, Ds, Count, Out);
		}
	};

	struct FAvx2Lanes
	{
		static constexpr uint32_t GE_CACHED_TEXELS = GeAvx2Lanes::GE_CACHED_TEXELS;
		template<uint32_t Source, bool Linear>
		static void SampleSpans(const FGeSpanSampler& Sp, float S, float T, float Q, float Ds, float Dt, float Dq, int Count, uint32_t* Out)
		{
			GeAvx2Lanes::SampleSpans<Source, Linear>(Sp, S, T, Q, Ds, Dt, Dq, Count, Out);
		}
		template<uint32_t Source>
		static void SpriteRow(const FGeSpriteTexels& Sprite, FGeSpriteRows* Rows, float T, uint32_t* Out)
		{
			GeAvx2Lanes::SpriteRow<Source>(Sprite, Rows, T, Out);
		}
		static void PrepareColumns(const GeTextureCache::FLevelView& L, bool ClampU, float S, float Ds, int Count, FGeSpriteTexels* Out)
		{
			GeAvx2Lanes::PrepareColumns(L, ClampU, S, Ds, Count, Out);
		}
	};

	// The bound texture's source: a direct format, or the decoded copy.
	uint32_t SourceOf(const FGeTextureUnit::FImpl& I)
	{
		return I.Direct ? I.DirectFormat : GeBaseLanes::GE_CACHED_TEXELS;
	}
} // namespace

bool FGeTextureUnit::PrepareSpans(float Lod, FGeSpanSampler* Sampler) const
{
	FImpl& I = *Impl;
	const FLevelView* L;
	bool Linear;
	if (!I.ChooseLevel(Lod, &L, &Linear))
		return false;
	Sampler->Level = *L;
	Sampler->Sample = PlatformGeAvx2() ? FSamplerTable<FAvx2Lanes>::SampleFor(SourceOf(I), Linear) : FSamplerTable<FBaseLanes>::SampleFor(SourceOf(I), Linear);
	return true;
}

void FGeTextureUnit::SampleSpan(float S, float T, float Q, float Ds, float Dt, float Dq, float Lod, int Count, uint32_t* Out) const
{
	FGeSpanSampler Sampler;
	// Between two levels every sample blends its own pair of fetches.
	if (!PrepareSpans(Lod, &Sampler))
	{
		SampleRow(S, T, Q, Ds, Dt, Dq, Lod, Count, Out);
		return;
	}
	Sampler.Sample(Sampler, S, T, Q, Ds, Dt, Dq, Count, Out);
}

bool FGeTextureUnit::PrepareSprite(float S, float Ds, float Lod, int Count, FGeSpriteTexels* Sprite) const
{
	FImpl& I = *Impl;
	const FLevelView* L;
	bool Linear;
	if (Count < 1 || Count > FGeSpriteTexels::MAX_COLUMNS || !I.ChooseLevel(Lod, &L, &Linear))
		return false;
	Sprite->Source = *L;
	Sprite->Linear = Linear;
	Sprite->Count = Count;
	if (PlatformGeAvx2())
	{
		FAvx2Lanes::PrepareColumns(*L, I.ClampU, S, Ds, Count, Sprite);
		Sprite->Row = FSamplerTable<FAvx2Lanes>::RowFor(SourceOf(I));
	}
	else
	{
		FBaseLanes::PrepareColumns(*L, I.ClampU, S, Ds, Count, Sprite);
		Sprite->Row = FSamplerTable<FBaseLanes>::RowFor(SourceOf(I));
	}
	return true;
}
