#include "platform/graphics/GeSimd.h"
#include "platform/graphics/GeTextureCache.h"
#include "platform/graphics/GeTextureUnit.h"

// The span sampler: SampleRow's samples, eight at a time. Coordinates step
// along the span as SampleRow steps them (one addition a sample, in the
// same order); texel places and filter weights are then worked out for
// the eight lanes at once, the texels fetched one by one, and the bilinear
// filter applied to the lanes at once.

using namespace GeTextureCache;

#define GE_LANE_ROUTINES "platform/graphics/GeTextureSpanLanes.inc"
#include "platform/graphics/GeLaneForms.inc"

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
			return Linear ? &Lanes::template Sample<Source, true> : &Lanes::template Sample<Source, false>;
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
			case Lanes::WHOLE_TEXELS: return Sample<Lanes::WHOLE_TEXELS>(Linear);
			default: return Sample<Lanes::CACHED_TEXELS>(Linear);
			}
		}

		static FRow RowFor(uint32_t Source)
		{
			switch (Source)
			{
			case GE_TFMT_5650: return &Lanes::template Row<GE_TFMT_5650>;
			case GE_TFMT_5551: return &Lanes::template Row<GE_TFMT_5551>;
			case GE_TFMT_4444: return &Lanes::template Row<GE_TFMT_4444>;
			case GE_TFMT_8888: return &Lanes::template Row<GE_TFMT_8888>;
			case GE_TFMT_CLUT4: return &Lanes::template Row<GE_TFMT_CLUT4>;
			case GE_TFMT_CLUT8: return &Lanes::template Row<GE_TFMT_CLUT8>;
			case GE_TFMT_CLUT16: return &Lanes::template Row<GE_TFMT_CLUT16>;
			case GE_TFMT_CLUT32: return &Lanes::template Row<GE_TFMT_CLUT32>;
			default: return &Lanes::template Row<Lanes::CACHED_TEXELS>;
			}
		}
	};

	using FBaseLanes = GeBaseLanes::FLaneForm;
	using FAvx2Lanes = GeAvx2Lanes::FLaneForm;

	// The palette entries a level's texels can reach by their masked
	// index bits, when they are at most MAX_CLUT (the frame passes' ramps
	// and grey table reach 32 or 64).
	void SmallClut(const FGeSampledLevel& L, bool Direct, FGeSpriteTexels* Sprite)
	{
		Sprite->ClutEntries = 0;
		Sprite->GreyClut = false;
		if (!Direct || L.Format < GE_TFMT_CLUT4 || L.Format > GE_TFMT_CLUT32 || !L.Lookup.Palette)
			return;
		const FGeClutLookup& C = L.Lookup;
		constexpr uint32_t Widest[4] = {0xFu, 0xFFu, 0xFFFFu, 0xFFFFFFFFu};
		const uint32_t Reach = C.Shift < 32 ? (Widest[L.Format - GE_TFMT_CLUT4] >> C.Shift) & C.Mask : 0u;
		if (Reach >= (uint32_t)FGeSpriteTexels::MAX_CLUT)
			return;
		for (uint32_t V = 0; V < (uint32_t)FGeSpriteTexels::MAX_CLUT; V++)
			Sprite->Clut[V] = C.Palette[((V | C.Start) + C.Offset) & C.Wrap];
		Sprite->ClutEntries = Reach < 8 ? 8 : (Reach < 16 ? 16 : (Reach < 32 ? 32 : 64));
		const uint32_t Alpha = Sprite->Clut[0] & 0xFF000000u;
		bool Grey = true;
		// Every level is set (a lookup loads a whole vector of them); only
		// the reachable entries decide whether the palette is grey.
		for (int V = 0; V < FGeSpriteTexels::MAX_CLUT; V++)
		{
			const uint32_t Level = Sprite->Clut[V] & 0xFFu;
			Grey = Grey && (V >= Sprite->ClutEntries || Sprite->Clut[V] == (Level * 0x010101u | Alpha));
			Sprite->Grey[V] = (uint8_t)Level;
		}
		Sprite->GreyClut = Grey;
		Sprite->GreyAlpha = Alpha;
	}

	// The bound texture's source: a direct format, or the decoded copy.
	uint32_t SourceOf(const FGeTextureUnit::FImpl& I)
	{
		return I.Direct ? I.DirectFormat : FBaseLanes::CACHED_TEXELS;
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
	// A decoded level whose rows are all decoded is read as it stands.
	const uint32_t Source = !I.Direct && LevelWhole(*L) ? FBaseLanes::WHOLE_TEXELS : SourceOf(I);
	Sampler->Sample = PlatformGeAvx2() ? FSamplerTable<FAvx2Lanes>::SampleFor(Source, Linear) : FSamplerTable<FBaseLanes>::SampleFor(Source, Linear);
	return true;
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
	SmallClut(*L, I.Direct, Sprite);
	if (PlatformGeAvx2())
	{
		FAvx2Lanes::Columns(*L, I.ClampU, S, Ds, Count, Sprite);
		Sprite->Row = FSamplerTable<FAvx2Lanes>::RowFor(SourceOf(I));
	}
	else
	{
		FBaseLanes::Columns(*L, I.ClampU, S, Ds, Count, Sprite);
		Sprite->Row = FSamplerTable<FBaseLanes>::RowFor(SourceOf(I));
	}
	return true;
}
