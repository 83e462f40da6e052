#include "platform/graphics/GeRasteriser.h"

namespace
{
	FGeRasteriser NoGeRasteriser;
}

FGeRasteriser* GeRasteriserLink = &NoGeRasteriser;

FGeRasteriser* GetGeRasteriser()
{
	return GeRasteriserLink;
}

void SetGeRasteriser(FGeRasteriser* Rasteriser)
{
	GeRasteriserLink = Rasteriser ? Rasteriser : &NoGeRasteriser;
}
