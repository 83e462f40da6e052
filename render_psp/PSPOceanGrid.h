#pragma once
#include "core/base/Types.h"

// A control point of the ocean's spline patch (graphics-engine vertex type
// 0x19F: float texture coordinates, 32-bit colour, float position); only
// the colour's alpha byte is set.
struct FPSPOceanVertex
{
	FLOAT U, V;
	DWORD Colour;
	FLOAT X, Y, Z;
};
static_assert(sizeof(FPSPOceanVertex) == 24, "ocean control points are 24 bytes");
constexpr DWORD PSP_VERTEX_OCEAN = 0x19F;

// The ocean surface's settings, program-wide (colours as the graphics
// engine takes them, red in the low byte). The ocean drawing sets the
// height level to the height of the ocean it draws.
struct FPSPOceanSettings
{
	DWORD AmbientColour = 0xFF000000;
	DWORD VertexColour = 0xFFFFFFFF;
	DWORD LightColour = 0xFFC08080;
	FLOAT LightDirection[3] = {0.988936f, 0.f, -0.14834f};
	FLOAT AlphaScale = 2.f;
	FLOAT AlphaMinimum = 125.f;
	INT PatchDivision = 4;
	FLOAT ImpulseStrength = 40.f;
	FLOAT ImpulseInterval = 20.f;
	FLOAT ViewerImpulse = 5.f;
	FLOAT HeightLevel = 0.f;
};
FPSPOceanSettings& GetPSPOceanSettings();

// The ocean surface's ripple simulation: a 46 x 46 height grid over 2500 x
// 2500 units centred on the ocean, two height arrays (current and
// previous) stepped by a damped wave equation on the interior vertices,
// and two blocks of control points, one for each height array, so that
// the block a frame's list draws is not written again before it ran.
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
	FPSPOceanVertex* Vertices[2] = {nullptr, nullptr};
	INT Current = 0;
	FLOAT WaveSpeed = 0.2f;
	FLOAT Damping = 0.99f;
	// The periodic impulse's window of frames [LastImpulseFrame,
	// LastImpulseFrame + ImpulseWindow), and the frame of the grass's last
	// ripple.
	INT LastImpulseFrame = 0;
	FLOAT ImpulseWindow = 0.f;
	INT LastGrassRippleFrame = -20;

	// Makes both height arrays, zeroed, and both blocks of control points
	// (U, V across the grid, colour 0, flat); nothing when they exist.
	bool Build();
	void Release();
	// Adds Amount to the height of the vertex nearest (X, Y); an impulse
	// outside the grid (index 2116 or beyond, or a negative index) is
	// dropped, as is any before the grid exists.
	void Poke(FLOAT X, FLOAT Y, FLOAT Amount);
	// One wave step over the interior vertices: the new heights go into
	// the previous array, which then becomes the current one.
	void Step();
	// The current heights into the current block of control points: the
	// interior's heights, and each vertex's alpha from its normal (found
	// from its neighbours): AlphaScale x 255 x (1 - n_z^2), at most 255,
	// at least AlphaMinimum.
	void FillVertices(FLOAT AlphaScale, FLOAT AlphaMinimum);
	void PokeVertex(INT Column, INT Row, FLOAT Amount)
	{
		if (Heights[Current] && Column >= 0 && Column < Columns && Row >= 0 && Row < Rows)
			Heights[Current][Column + Row * Columns] += Amount;
	}
	FLOAT Height(INT Column, INT Row) const { return Heights[Current] ? Heights[Current][Column + Row * Columns] : 0.f; }
};

// The program's one grid (the ocean surface drawing's).
FPSPOceanGrid& GetPSPOceanGrid();
// PokeOceanGrid: the program grid's Poke.
void PokeOceanGrid(FLOAT X, FLOAT Y, FLOAT Amount);
// Gives the grid's arrays back and puts it and the settings to their start
// (tests); ForgetPSPOceanGrid does the same without giving anything back,
// for a new boot pass, whose engine heap starts afresh.
void ResetPSPOceanGrid();
void ForgetPSPOceanGrid();
