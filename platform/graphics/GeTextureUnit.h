#pragma once
#include <cstdint>

struct FGeState;

// Texel fetch for the pixel stage. Bind resolves, once per primitive, the
// texture the registers describe (levels, format, layout, buffer width,
// CLUT, filters, wrap modes); Sample then reads it at normalised texture
// coordinates (1 = the level-0 width or height) and a level of detail
// (0 = level 0, as the level mode computes it). Colours are 8-bit RGBA
// packed as 0xAABBGGRR.
//
// Decoded textures may be kept between primitives, but never past a
// texture flush or a write into the memory they were decoded from.
class FGeTextureUnit
{
public:
	FGeTextureUnit();
	~FGeTextureUnit();
	FGeTextureUnit(const FGeTextureUnit&) = delete;
	FGeTextureUnit& operator=(const FGeTextureUnit&) = delete;

	// False when texturing is off; Sample must not be called then.
	bool Bind(const FGeState& State);
	uint32_t Sample(float U, float V, float Lod) const;

	// TFLUSH, and any write into graphics memory (drawing, clears, block
	// transfers) that may overlap a decoded texture.
	void Flush();
	void MemoryWritten(uint32_t Address, uint32_t Size);

private:
	struct FImpl;
	FImpl* Impl;
};

// The texture function: combines a texel with the fragment's colour as the
// registers say (modulate, decal, blend with the environment colour,
// replace, add; RGB or RGBA; colour doubling).
uint32_t PlatformGeTextureFunction(const FGeState& State, uint32_t Texel, uint32_t Fragment);
