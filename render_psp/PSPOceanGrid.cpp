/*
 * Holds the program's single ripple grid with its settings, and turns simulated heights into
 * control points. Step, FillVertices and the pokes do nothing while the current height array is
 * null, so Build has to come first. Pokes disturb the current heights, Step advances them and
 * flips Current, and FillVertices then writes the block chosen by that same index. Two fills with
 * no step between them therefore write the same block.
 */
#include "render_psp/PSPOceanGrid.h"
#include "core/base/Memory.h"
#include "platform/ImageSection.h"

#include <cmath>
#include <cstring>

namespace
{
	ENGINE_IMAGE_DATA FPSPOceanGrid OceanGrid;
	ENGINE_IMAGE_DATA FPSPOceanSettings OceanSettings;
	constexpr FLOAT SPACING = FPSPOceanGrid::Extent / FPSPOceanGrid::Columns;
}

FPSPOceanSettings& GetPSPOceanSettings()
{
	return OceanSettings;
}

void ResetPSPOceanGrid()
{
	// Release has to come first: the assignment below nulls the pointers needed to free the
	// blocks.
	OceanGrid.Release();
	OceanGrid = FPSPOceanGrid{};
	OceanSettings = FPSPOceanSettings{};
}

void ForgetPSPOceanGrid()
{
	OceanGrid = FPSPOceanGrid{};
	OceanSettings = FPSPOceanSettings{};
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
	if (Heights[0] && Heights[1] && Vertices[0] && Vertices[1])
		return true;
	// After a failed call, the blocks already obtained stay in place, so a later call allocates
	// just the missing ones.
	for (FLOAT*& H : Heights)
	{
		if (!H)
			H = (FLOAT*)GlobalAllocator->Malloc(Count * sizeof(FLOAT), "OceanHeights");
		if (!H)
			return false;
		memset(H, 0, Count * sizeof(FLOAT));
	}
	for (FPSPOceanVertex*& Block : Vertices)
	{
		if (!Block)
			Block = (FPSPOceanVertex*)GlobalAllocator->Malloc(Count * sizeof(FPSPOceanVertex), "OceanVertices");
		if (!Block)
			return false;
		for (INT Row = 0; Row < Rows; Row++)
			for (INT Column = 0; Column < Columns; Column++)
			{
				FPSPOceanVertex& V = Block[Column + Row * Columns];
				V.U = (FLOAT)Column / (FLOAT)(Columns - 1);
				V.V = (FLOAT)Row / (FLOAT)(Rows - 1);
				V.Colour = 0;
				// Spacing is 2500 / 46, about 54.35, so column 23 lies at X = 0 and column 45 at
				// about 1195.65, one spacing short of +1250.
				V.X = -HalfExtent + (FLOAT)Column * SPACING;
				V.Y = HalfExtent - (FLOAT)Row * SPACING;
				V.Z = 0.f;
			}
	}
	Current = 0;
	return true;
}

void FPSPOceanGrid::FillVertices(FLOAT AlphaScale, FLOAT AlphaMinimum)
{
	const FLOAT* H = Heights[Current];
	FPSPOceanVertex* Block = Vertices[Current];
	if (!H || !Block)
		return;
	auto At = [H](INT Column, INT Row) {
		Column = Column < 0 ? 0 : (Column >= Columns ? Columns - 1 : Column);
		Row = Row < 0 ? 0 : (Row >= Rows ? Rows - 1 : Row);
		return H[Column + Row * Columns];
	};
	for (INT Row = 0; Row < Rows; Row++)
		for (INT Column = 0; Column < Columns; Column++)
		{
			FPSPOceanVertex& V = Block[Column + Row * Columns];
			// Border vertices keep the Z of 0 from Build, even if a poke changed their height.
			if (Row > 0 && Row < Rows - 1 && Column > 0 && Column < Columns - 1)
				V.Z = H[Column + Row * Columns];
			// Rows run towards -Y: the slope along Y is the row above
			// against the row below.
			FLOAT N[3] = {At(Column - 1, Row) - At(Column + 1, Row), At(Column, Row + 1) - At(Column, Row - 1), 2.f * SPACING};
			const FLOAT Length = sqrtf(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
			if (Length >= 1e-7f)
				N[2] /= Length;
			// Flat water has n_z = 1 and gives 0, which the minimum then raises.
			FLOAT Alpha = AlphaScale * 255.f * (1.f - N[2] * N[2]);
			Alpha = Alpha < 255.f ? Alpha : 255.f;
			Alpha = Alpha > AlphaMinimum ? Alpha : AlphaMinimum;
			// Capped again because a minimum above 255 would wrap in the byte cast.
			V.Colour = (DWORD)(BYTE)FloatToIntTruncate(Alpha < 255.f ? Alpha : 255.f) << 24;
		}
}

void FPSPOceanGrid::Release()
{
	for (FLOAT*& H : Heights)
	{
		if (H)
			GlobalAllocator->Free(H);
		H = nullptr;
	}
	for (FPSPOceanVertex*& Block : Vertices)
	{
		if (Block)
			GlobalAllocator->Free(Block);
		Block = nullptr;
	}
}

void FPSPOceanGrid::Poke(FLOAT X, FLOAT Y, FLOAT Amount)
{
	if (!Heights[Current])
		return;
	// Adding 0.5 before truncating picks the nearest vertex: at the origin, 23.5 becomes 23.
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
			// Neighbours come from the other array, so overwriting in place is sound. At speed
			// 0.2, a lone height of 10 over zeros becomes 0.99 x 1.84 x 10 = 18.216.
			Previous[i] = Damping * (C2 * Neighbours + (2.f - 4.f * C2) * Now[i] - Previous[i]);
		}
	Current ^= 1;
}
