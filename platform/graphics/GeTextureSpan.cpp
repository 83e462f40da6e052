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
	if (PlatformGeAvx2())
		GeAvx2Lanes::SampleSpanLanes(*L, &I, S, T, Q, Ds, Dt, Dq, Linear, Count, Out);
	else
		GeBaseLanes::SampleSpanLanes(*L, &I, S, T, Q, Ds, Dt, Dq, Linear, Count, Out);
}

bool FGeTextureUnit::PrepareSprite(float S, float Ds, float Lod, int Count, FGeSpriteTexels* Sprite) const
{
	FImpl& I = *Impl;
	const FLevelView* L;
	bool Linear;
	if (Count < 1 || Count > FGeSpriteTexels::MAX_COLUMNS || !I.ChooseLevel(Lod, &L, &Linear))
		return false;
	Sprite->Level = (int)(L - I.Levels);
	Sprite->Linear = Linear;
	Sprite->Count = Count;
	Sprite->FilteredRow[0] = Sprite->FilteredRow[1] = -1;
	if (PlatformGeAvx2())
		GeAvx2Lanes::PrepareColumns(*L, I.ClampU, S, Ds, Count, Sprite);
	else
		GeBaseLanes::PrepareColumns(*L, I.ClampU, S, Ds, Count, Sprite);
	return true;
}

void FGeTextureUnit::SampleSprite(FGeSpriteTexels* Sprite, float T, uint32_t* Out) const
{
	if (PlatformGeAvx2())
		GeAvx2Lanes::SpriteRow(*Impl, Sprite, T, Out);
	else
		GeBaseLanes::SpriteRow(*Impl, Sprite, T, Out);
}
