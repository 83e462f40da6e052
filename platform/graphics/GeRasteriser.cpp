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
	if (!GeRasteriserLink)
		GeRasteriserLink = DrawingRasteriser();
	return GeRasteriserLink;
}

void SetGeRasteriser(FGeRasteriser* Rasteriser)
{
	GeRasteriserLink = Rasteriser ? Rasteriser : DrawingRasteriser();
}
