#pragma once
#include "core/base/Types.h"

// The ocean surface's ripple simulation: a 46 x 46 height grid over 2500 x
// 2500 units centred on the ocean, two height arrays (current and
// previous) stepped by a damped wave equation on the interior vertices.
struct FPSPOceanGrid
{
	static constexpr INT Columns = 46;
	static constexpr INT Rows = 46;
	static constexpr INT Count = Columns * Rows;
	static constexpr FLOAT HalfExtent = 1250.f;
	static constexpr FLOAT Extent = 2500.f;

	FLOAT OriginX = 0.f, OriginY = 0.f;
	// Both arrays from the engine heap once built; null before.
	FLOAT* Heights[2] = {nullptr, nullptr};
	INT Current = 0;
	FLOAT WaveSpeed = 0.2f;
	FLOAT Damping = 0.99f;

	// Makes both height arrays, zeroed (nothing when they exist).
	bool Build();
	void Release();
	// Adds Amount to the height of the vertex nearest (X, Y); an impulse
	// outside the grid (index 2116 or beyond, or a negative index) is
	// dropped, as is any before the grid exists.
	void Poke(FLOAT X, FLOAT Y, FLOAT Amount);
	// One wave step over the interior vertices: the new heights go into
	// the previous array, which then becomes the current one.
	void Step();
	FLOAT Height(INT Column, INT Row) const { return Heights[Current] ? Heights[Current][Column + Row * Columns] : 0.f; }
};

// The program's one grid (the ocean surface drawing's).
FPSPOceanGrid& GetPSPOceanGrid();
// PokeOceanGrid: the program grid's Poke.
void PokeOceanGrid(FLOAT X, FLOAT Y, FLOAT Amount);
