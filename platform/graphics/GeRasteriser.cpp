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

void FGeRasteriser::DrawSetUpTriangles(const FGeState& S, const FGeSetUpTriangles& Triangles)
{
	const FGeScreenVertex* V = Triangles.Vertices;
	for (int t = 0; t < Triangles.Count; t++, V += 3)
		DrawTriangle(S, V[0], V[1], V[2]);
}

FGeRasteriser* GetGeRasteriser()
{
	return GeRasteriserLink ? GeRasteriserLink : DrawingRasteriser();
}

void SetGeRasteriser(FGeRasteriser* Rasteriser)
{
	GeRasteriserLink = Rasteriser ? Rasteriser : DrawingRasteriser();
}
