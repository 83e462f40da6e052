#pragma once
#include <cstdint>

// Where the executor hands its primitives: screen-space vertices with the
// attributes the pixel stage needs. X and Y are drawing-buffer pixels
// (the screen offset already taken off), Z the depth 0..65535. Texture
// coordinates are normalised (1 = the texture's width or height); Q is 1
// except for projected texture matrices. Colours are 0..1 RGBA; Secondary
// is the separate specular colour (zero unless the light model asks for
// it). Fog is 1 for no fog, 0 for the fog colour. W is the clip-space W
// (1 in through mode), for perspective-correct texture coordinates.
//
// The rasteriser is reached through a link held by one global that is
// never null; by default it is the engine's own pixel rasteriser
// (GePixelRasteriser.h), which draws into graphics memory.

struct FGeState;
struct FGeFragmentSetup; // GeFragment.h
struct FGeTriangleSetup; // GeTriangleSetup.h
struct FGeSetupHold;

struct FGeScreenVertex
{
	float X, Y, Z;
	float U, V, Q;
	float Colour[4];
	float Secondary[3];
	float Fog;
	float W;
};

// Triangles of one draw set up beforehand, in order, with the draw's
// fragment setup (decoded for the state they come with; Drawable false
// when nothing can be drawn). With Hold the records last after the call
// for as long as someone counts in it (GeTriangleSetup.h); without, only
// for the call.
struct FGeSetUpTriangles
{
	const FGeTriangleSetup* Setups;
	int Count;
	const FGeFragmentSetup* Fragments;
	bool Drawable;
	FGeSetupHold* Hold;
};

class FGeRasteriser
{
public:
	virtual ~FGeRasteriser() = default;

	virtual void DrawPoint(const FGeState& State, const FGeScreenVertex& A)
	{
		(void)State;
		(void)A;
	}
	virtual void DrawLine(const FGeState& State, const FGeScreenVertex& A, const FGeScreenVertex& B)
	{
		(void)State;
		(void)A;
		(void)B;
	}
	// Triangles come with the winding the culling kept; flat shading has
	// already copied the last vertex's colours to all three.
	virtual void DrawTriangle(const FGeState& State, const FGeScreenVertex& A, const FGeScreenVertex& B, const FGeScreenVertex& C)
	{
		(void)State;
		(void)A;
		(void)B;
		(void)C;
	}
	// Whether the rasteriser takes triangles set up beforehand (on the
	// geometry workers, GeDrawBatch.h) through DrawSetUpTriangles, which
	// it then has; they come with what PlatformGeSetUpTriangle made of
	// them (not their vertices), and draw as DrawTriangle would draw them
	// one after another.
	virtual bool SetsUpTriangles() const { return false; }
	virtual void DrawSetUpTriangles(const FGeState& State, const FGeSetUpTriangles& Triangles)
	{
		(void)State;
		(void)Triangles;
	}
	// An axis-aligned rectangle between two opposite corners; both corners
	// carry the second vertex's colour, depth and fog, each its own
	// position and texture coordinates.
	virtual void DrawSprite(const FGeState& State, const FGeScreenVertex& A, const FGeScreenVertex& B)
	{
		(void)State;
		(void)A;
		(void)B;
	}
	// TFLUSH: decoded textures are dropped.
	virtual void FlushTextures() {}
	// A list starts: memory may have been mapped or unmapped since the
	// last one.
	virtual void ListStarted() {}
	// The executor is about to read Size bytes at the 28-bit Address
	// (vertices, indices, a CLUT): what is drawn there must be there.
	virtual void MemoryRead(uint32_t Address, uint32_t Size)
	{
		(void)Address;
		(void)Size;
	}
	// Everything drawn so far is in memory when this returns (the end of a
	// run, and before a block transfer).
	virtual void Finish() {}
	// Something other than the rasteriser (a block transfer) wrote Size
	// bytes at the 28-bit Address.
	virtual void MemoryWritten(uint32_t Address, uint32_t Size)
	{
		(void)Address;
		(void)Size;
	}
};

// Never null; SetGeRasteriser(nullptr) restores the drawing default.
FGeRasteriser* GetGeRasteriser();
void SetGeRasteriser(FGeRasteriser* Rasteriser);
