#pragma once
#include "core/object/CoreClasses.h"
#include "engine/render/CanvasFont.h"

class UTexture;

// One glyph cell of a font page: its start texel, its size in texels and
// the page it lies on.
struct FFontCharacter
{
	INT StartU = 0;
	INT StartV = 0;
	INT USize = 0;
	INT VSize = 0;
	BYTE TextureIndex = 0;
};

// A font's character remap: 16-bit character codes to 16-bit glyph
// indices, hashed by (key AND (bucket count - 1)) into chains that end at
// -1. A fresh remap has no entries and 8 empty buckets.
class FFontRemap
{
public:
	struct FEntry
	{
		INT Next = -1;
		_WORD Key = 0;
		_WORD Value = 0;
	};
	TArray<FEntry> Entries;
	TArray<INT> Buckets;

	FFontRemap();
	// Threads every entry into its bucket again, in order, the newest
	// first in each chain; the bucket count stays.
	void Rehash();
	// Adds (or, for a key already present, adds again in front of) an
	// entry.
	void Set(_WORD Key, _WORD Value);
	// The value for Key; null when it has none.
	const _WORD* Find(_WORD Key) const;
	void Empty();
};

// A bitmap font: glyph cells on one or more page textures, an optional
// remap of character codes to cells and a spacing added to every advance.
// The canvas measures and draws text with it.
class UFont : public UObject
{
	DECLARE_CLASS(UFont, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/FontMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UFont();

	void Destroy() override;
	// The object's part, then the cells, the pages, the spacing, the remap
	// and its switch; the page textures' mips that still wait in the
	// package are read at once when nothing defers loading.
	void Serialize(FArchive& Ar) override;

	// The glyph that character code Char (taken as a byte) maps to: the
	// code itself without remapping; with it the remapped value, 127 for a
	// value of 256 or more, 32 for a code without an entry.
	INT GlyphIndex(BYTE Char) const;
	// Cell Index, or null outside the table.
	const FFontCharacter* GetCell(INT Index) const { return Index >= 0 && Index < Characters.Num ? &Characters[Index] : nullptr; }
	// The page texture of a cell, or null when the page is missing, null
	// or not a texture.
	UTexture* GetCellPage(const FFontCharacter& Cell) const;

private:
	// Reads the mips of every page whose bytes still wait in their
	// archive, each position checked against the archive's size first.
	void LoadPageMips();
};

// A font as the canvas batcher's text drawing reads it (FCanvasFont).
class FFontGlyphSource : public FCanvasFont
{
public:
	explicit FFontGlyphSource(UFont& InFont)
		: Font(InFont)
	{}
	UBOOL HasRemap() override { return Font.IsRemapped != 0; }
	UBOOL Remap(BYTE Char, INT& Mapped) override;
	INT GlyphCount() override { return Font.Characters.Num; }
	FCanvasGlyph Glyph(INT Index) override;
	INT PageCount() override { return Font.Textures.Num; }
	UMaterial* Page(INT Index) override;

private:
	UFont& Font;
};

// The stored cell: 17 bytes, and 22 from licensee version 31 on (a byte
// and a 4-byte value follow that the engine does not keep; saved as 0).
FArchive& operator<<(FArchive& Ar, FFontCharacter& Cell);

// A font's information object: no native fields or behaviour; its script
// class carries what the game's packages give it.
class UFontInfo : public UObject
{
	DECLARE_CLASS(UFontInfo, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/FontInfoMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UFontInfo()
	{}
};
