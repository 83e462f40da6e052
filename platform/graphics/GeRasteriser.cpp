/*
 * Keeps the global link to the current rasteriser, falling back to one pixel rasteriser built on
 * first use.
 */
#include "platform/graphics/GeRasteriser.h"
#include "platform/graphics/GePixelRasteriser.h"

namespace
{
	FGeRasteriser* DrawingRasteriser()
	{
		static FGePixelRasteriser* Pixels = new FGePixelRasteriser();
		return Pixels;
	}
}

FGeRasteriser* GeRasteriserLink = nullptr;

FGeRasteriser* GetGeRasteriser()
{
	// Covers calls made before any link is set.
	return GeRasteriserLink ? GeRasteriserLink : DrawingRasteriser();
}

void SetGeRasteriser(FGeRasteriser* Rasteriser)
{
	GeRasteriserLink = Rasteriser ? Rasteriser : DrawingRasteriser();
}
