#pragma once
#include "platform/graphics/GeTextureFormats.h"

#include <cstdint>

struct FGeState;
struct FGeSpriteTexels;
struct FGeSpanSampler;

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
	// Binds for the span routines' samplers alone (PrepareSpans, the
	// sprites) a texture they can read straight from memory, unless the
	// bytes the primitive reads overlap [WriteFirst, WriteEnd), what it
	// may draw; it samples as Bind's copy would. A primitive that samples
	// at one level of detail only between T = TFirst and TLast (a sprite)
	// says so; others pass NaN for all three. False leaves the unit for
	// Bind (which copies the texture's bytes); Sample and SampleRow need
	// Bind.
	bool BindDirect(const FGeState& State, uint32_t WriteFirst, uint32_t WriteEnd, float Lod, float TFirst, float TLast);
	// Memory may have been mapped or unmapped: what BindDirect set up is
	// looked up again.
	void ForgetDirect();
	// Whether the last bind was straight from memory.
	bool BoundDirect() const;
	// The 28-bit bytes [*Lo, *Hi) the texture the registers describe is
	// read from, whichever way it is bound; and, bound straight from
	// memory, those that a sprite's rows at Lod between T = TFirst and
	// TLast reach (NaN: all of them; a row filtered at a weight of 0 down
	// reads no row below it).
	void Reach(const FGeState& State, uint64_t* Lo, uint64_t* Hi) const;
	void ReachOfDirect(float Lod, float TFirst, float TLast, uint64_t* Lo, uint64_t* Hi) const;
	// A sampler or sprite reading a level bound straight from memory reads
	// its CLUT through the unit's; its generation changes with each CLUT
	// set up so.
	uint64_t PaletteGeneration() const;
	// Samplers prepared for later keep their decoded copy (an entry) from
	// changing: a bind that would change a pinned entry calls Changing
	// first, which must unpin every entry (UnpinAll).
	void Pin(void* Entry);
	void UnpinAll();
	void SetChanging(void (*Changing)(void* Arg), void* Arg);
	uint32_t Sample(float U, float V, float Lod) const;
	// Count samples along a row of pixels at one level of detail: sample k
	// at (S_k / Q_k, T_k / Q_k) (0 where Q_k is 0), where S_0 = S and
	// S_k+1 = S_k + Ds, and T and Q alike. The same as Sample for each.
	void SampleRow(float S, float T, float Q, float Ds, float Dt, float Dq, float Lod, int Count, uint32_t* Out) const;
	// A primitive's spans, all at one level of detail: the level, the
	// filter and the texture's form are chosen once into Sampler, whose
	// Sample then gives SampleRow's samples, worked out in vector loops
	// (GeTextureSpan.cpp). False (nothing prepared) when the samples blend
	// two levels.
	bool PrepareSpans(float Lod, FGeSpanSampler* Sampler) const;
	// A sprite's rows: S steps along each row from S by Ds, the same in
	// every row, T stays along a row and Q is 1. PrepareSprite works out
	// the Count columns the rows read once; the sprite's Row then gives a
	// row's texels at T, the same as SampleRow. False (and nothing
	// prepared) when the samples blend two levels.
	bool PrepareSprite(float S, float Ds, float Lod, int Count, FGeSpriteTexels* Sprite) const;

	// TFLUSH, and any write into graphics memory (drawing, clears, block
	// transfers) that may overlap a decoded texture.
	void Flush();
	void MemoryWritten(uint32_t Address, uint32_t Size);

	// The cache and the bound texture (GeTextureCache.h, for the unit's
	// own files).
	struct FImpl;

private:
	FImpl* Impl;
};

// One level of a bound texture as the span samplers read it, kept as it
// was bound: its decoded copy, whose rows are decoded as samples first
// reach them (from any thread: the flag of each row is read and set
// atomically), or its bytes in memory; its size and its wrap modes.
struct FGeSampledLevel
{
	uint32_t* Texels; // the decoded copy; null when read from memory
	uint8_t* Ready;   // a flag a row: decoded
	void* Entry;      // the copy's entry in the texture unit
	const uint8_t* Bytes;
	int32_t Stride;
	uint32_t Format;
	FGeClutLookup Lookup;
	uint32_t Log2Width;
	int32_t Width, Height;
	uint32_t Level;
	bool ClampU, ClampV;
};

// A prepared span sampler (PrepareSpans); Sample writes whole chunks of
// eight, Count rounded up.
struct FGeSpanSampler
{
	void (*Sample)(const FGeSpanSampler& Sampler, float S, float T, float Q, float Ds, float Dt, float Dq, int Count, uint32_t* Out);
	FGeSampledLevel Level;
};

// A prepared sprite: the texel columns of its rows.
struct FGeSpriteTexels
{
	static constexpr int MAX_COLUMNS = 1024;
	static constexpr int CHUNK = 8;
	FGeSampledLevel Source;
	bool Linear;
	int Count;
	int32_t X0[MAX_COLUMNS], X1[MAX_COLUMNS]; // nearest: X0 alone
	uint32_t Fx[MAX_COLUMNS];
	// Filtering bilinearly, the weight every column gives its right texel
	// when they all give the same (0 for texels at the pixels, 128 for a
	// halving), else -1.
	int32_t SameFx;
	// Filtering at 128 across, whether column k's texels are the pair at
	// HalfBase + 2 k and the one after it (a halving of the texture).
	bool Halves;
	int32_t HalfBase;
	// Whether column k reads the texel at HalfBase + k alone (nearest, or
	// filtering at 0 across): a copy of the texture's texels.
	bool Copies;
	// Each chunk of eight columns whose texels lie within Window (8 or 16,
	// else 0) texels from Base reads them in one go, each column then
	// picking its texel from there (Rel0, Rel1).
	uint8_t Window[MAX_COLUMNS / CHUNK];
	int32_t Base[MAX_COLUMNS / CHUNK];
	uint32_t Rel0[MAX_COLUMNS], Rel1[MAX_COLUMNS];
	// A palette format read from memory whose texels reach at most
	// MAX_CLUT entries: the colours by the index's masked bits ((index >>
	// Shift) & Mask), ClutEntries of them (8, 16, 32 or 64); else
	// ClutEntries 0.
	static constexpr int MAX_CLUT = 64;
	int32_t ClutEntries;
	uint32_t Clut[MAX_CLUT];
	// Whether every one of those entries is a grey level (red, green and
	// blue alike) under one alpha (GreyAlpha, in its top byte), as the
	// frame passes' ramps are: then Grey holds the levels.
	bool GreyClut;
	uint32_t GreyAlpha;
	uint8_t Grey[MAX_CLUT];
	// A row's texels (and the rest of its last chunk of eight), for the
	// texture's form, with the rows filtered so far.
	void (*Row)(const FGeSpriteTexels& Sprite, struct FGeSpriteRows* Rows, float T, uint32_t* Out);
};

// Filtering bilinearly, the two texture rows a sprite's rows last filtered
// across its columns, which the next rows of a magnified sprite read
// again; FilteredRow -1 when none.
struct FGeSpriteRows
{
	int32_t FilteredRow[2] = {-1, -1};
	uint32_t Filtered[2][FGeSpriteTexels::MAX_COLUMNS];
};

// The texture function: combines a texel with the fragment's colour as the
// registers say (modulate, decal, blend with the environment colour,
// replace, add; RGB or RGBA; colour doubling).
uint32_t PlatformGeTextureFunction(const FGeState& State, uint32_t Texel, uint32_t Fragment);

// The texture function's registers, read once for a primitive; Apply is
// PlatformGeTextureFunction. Texel t, fragment f, environment colour e
// (TEC); RGB mode takes the texel as opaque. Functions 5..7 act as add.
//   modulate: c = t f,             a = t f
//   decal:    c = t a_t + f (1 - a_t), a = f
//   blend:    c = f (1 - t) + e t,  a = t f
//   replace:  c = t,               a = t
//   add:      c = t + f,           a = t f
// Colour doubling then doubles the colour (not the alpha), up to 255.
struct FGeTextureFunction
{
	enum EKind : uint32_t
	{
		MODULATE = 0,
		DECAL = 1,
		BLEND = 2,
		REPLACE = 3,
		ADD = 4,
	};
	uint32_t Kind; // 4 for 4..7
	bool UseAlpha;
	uint32_t Env;
	uint32_t Shift; // 1 with colour doubling

	static FGeTextureFunction Read(const FGeState& State);

	// A x B / 255, rounded to nearest.
	static uint32_t Mul(uint32_t A, uint32_t B)
	{
		const uint32_t P = A * B + 128;
		return (P + (P >> 8)) >> 8;
	}

	[[gnu::always_inline]] uint32_t Apply(uint32_t Texel, uint32_t Fragment) const
	{
		const uint32_t TexAlpha = UseAlpha ? Texel >> 24 : 255;
		const uint32_t FragAlpha = Fragment >> 24;
		uint32_t C[3];
		uint32_t A;
		switch (Kind)
		{
		case MODULATE:
			for (int i = 0; i < 3; i++)
				C[i] = Mul((Texel >> (8 * i)) & 0xFF, (Fragment >> (8 * i)) & 0xFF);
			A = Mul(TexAlpha, FragAlpha);
			break;
		case DECAL:
			for (int i = 0; i < 3; i++)
				C[i] = Mul((Texel >> (8 * i)) & 0xFF, TexAlpha) + Mul((Fragment >> (8 * i)) & 0xFF, 255 - TexAlpha);
			A = FragAlpha;
			break;
		case BLEND:
			for (int i = 0; i < 3; i++)
			{
				const uint32_t T = (Texel >> (8 * i)) & 0xFF;
				C[i] = Mul((Fragment >> (8 * i)) & 0xFF, 255 - T) + Mul((Env >> (8 * i)) & 0xFF, T);
			}
			A = Mul(TexAlpha, FragAlpha);
			break;
		case REPLACE:
			for (int i = 0; i < 3; i++)
				C[i] = (Texel >> (8 * i)) & 0xFF;
			A = UseAlpha ? TexAlpha : FragAlpha;
			break;
		default:
			for (int i = 0; i < 3; i++)
				C[i] = ((Texel >> (8 * i)) & 0xFF) + ((Fragment >> (8 * i)) & 0xFF);
			A = Mul(TexAlpha, FragAlpha);
			break;
		}
		uint32_t Out = A << 24;
		for (int i = 0; i < 3; i++)
		{
			const uint32_t V = C[i] << Shift;
			Out |= (V > 255 ? 255 : V) << (8 * i);
		}
		return Out;
	}
};
