#pragma once
#include <cstdint>

// Vertex formats (the VTYPE word) and the decoding of one vertex from
// memory. Components lie in the order weights, texture coordinates,
// colour, normal, position, each at the next multiple of its own element
// size; a vertex is rounded up to its largest element, and a morphing
// vertex is that many copies in a row.

enum EGeVertexField : uint8_t
{
	GE_VFIELD_NONE = 0,
	GE_VFIELD_8 = 1,
	GE_VFIELD_16 = 2,
	GE_VFIELD_FLOAT = 3,
};

enum EGeColourFormat : uint8_t
{
	GE_VCOLOUR_NONE = 0,
	GE_VCOLOUR_5650 = 4,
	GE_VCOLOUR_5551 = 5,
	GE_VCOLOUR_4444 = 6,
	GE_VCOLOUR_8888 = 7,
};

struct FGeVertexFormat
{
	uint32_t Type;
	uint8_t Tex, Colour, Normal, Position, Weight; // EGeVertexField / EGeColourFormat
	uint8_t IndexSize;                             // bytes per index: 0 (no indices), 1, 2 or 4
	uint8_t WeightCount, MorphCount;               // 1..8 each
	bool Through;
	uint8_t WeightOffset, TexOffset, ColourOffset, NormalOffset, PositionOffset;
	uint32_t Size;   // one copy
	uint32_t Stride; // Size x MorphCount
};

// Colour codes 1..3 are not formats: such a vertex has no colour. A
// position code of 0 reads as 8-bit; an index code of 3 is 32-bit.
void PlatformGeVertexFormat(uint32_t VertexType, FGeVertexFormat* Out);

// A decoded vertex, scaled as the mode asks: in transformed mode 8-bit
// and 16-bit positions, normals, texture coordinates and weights are
// fractions (1.0 = 128 or 32768); in through mode positions and texture
// coordinates are the integers they hold and Z is unsigned depth.
struct FGeVertex
{
	float Position[3];
	float Normal[3];
	float Tex[2];
	float Colour[4]; // 0..1 RGBA
	float Weights[8];
};

// Decodes the vertex at Src (Format.Stride readable bytes), blending the
// morph copies with MorphWeights. Absent components are zero, an absent
// colour white.
void PlatformGeDecodeVertex(const FGeVertexFormat& Format, const uint8_t* Src, const float* MorphWeights, FGeVertex* Out);
// The same for Count vertices in a row from Src (Count x Format.Stride
// readable bytes), a component at a time.
void PlatformGeDecodeVertices(const FGeVertexFormat& Format, const uint8_t* Src, uint32_t Count, const float* MorphWeights, FGeVertex* Out);
