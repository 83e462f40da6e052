#include "render_psp/PSPOceanGrid.h"
#include "core/base/Memory.h"
#include "platform/ImageSection.h"

#include <cstring>

namespace
{
	ENGINE_IMAGE_DATA FPSPOceanGrid OceanGrid;
}

FPSPOceanGrid& GetPSPOceanGrid()
{
	return OceanGrid;
}

void PokeOceanGrid(FLOAT X, FLOAT Y, FLOAT Amount)
{
	OceanGrid.Poke(X, Y, Amount);
}

bool FPSPOceanGrid::Build()
{
	if (Heights[0] && Heights[1])
		return true;
	for (FLOAT*& H : Heights)
	{
		if (!H)
			H = (FLOAT*)GlobalAllocator->Malloc(Count * sizeof(FLOAT), "OceanHeights");
		if (!H)
			return false;
		memset(H, 0, Count * sizeof(FLOAT));
	}
	Current = 0;
	return true;
}

void FPSPOceanGrid::Release()
{
	for (FLOAT*& H : Heights)
	{
		if (H)
			GlobalAllocator->Free(H);
		H = nullptr;
	}
}

void FPSPOceanGrid::Poke(FLOAT X, FLOAT Y, FLOAT Amount)
{
	if (!Heights[Current])
		return;
	const INT Column = FloatToIntTruncate((HalfExtent + (X - OriginX)) * Columns / Extent + 0.5f);
	const INT Row = FloatToIntTruncate((HalfExtent - (Y - OriginY)) * Rows / Extent + 0.5f);
	const INT Index = Column + Row * Columns;
	// A point far enough left of or above the grid gives a negative index.
	if (Index < 0 || Index >= Count)
		return;
	Heights[Current][Index] += Amount;
}

void FPSPOceanGrid::Step()
{
	if (!Heights[0] || !Heights[1])
		return;
	const FLOAT* Now = Heights[Current];
	FLOAT* Previous = Heights[Current ^ 1];
	const FLOAT C2 = WaveSpeed * WaveSpeed;
	for (INT Row = 1; Row < Rows - 1; Row++)
		for (INT Column = 1; Column < Columns - 1; Column++)
		{
			const INT i = Column + Row * Columns;
			const FLOAT Neighbours = Now[i - 1] + Now[i + 1] + Now[i - Columns] + Now[i + Columns];
			Previous[i] = Damping * (C2 * Neighbours + (2.f - 4.f * C2) * Now[i] - Previous[i]);
		}
	Current ^= 1;
}
