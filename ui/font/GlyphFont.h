#pragma once
#include "ui/font/Font.h"

// One glyph of a bitmap font: its character code (not used when drawing),
// its size in pixels, the offsets from the pen to its left edge and from
// the pen line up to its top edge, the pixels the pen moves on, and its
// corners as fractions of its page. The integer part of U0 is the index of
// the page it lies on (U0 of a glyph on page 2 lies in [2, 3)).
struct OrvelGlyph
{
	_WORD Code = 0;
	BYTE Width = 0;
	BYTE Height = 0;
	SBYTE XOffset = 0;
	SBYTE YOffset = 0;
	BYTE Advance = 0;
	float U0 = 0.f, V0 = 0.f, U1 = 0.f, V1 = 0.f;
};

// The map from a 16-bit character to a glyph index: a page of 256 indices
// for each high byte, made when the file holds it (or on demand, filled
// with the default index). A character whose page is missing is glyph 0.
class OrvelCharMap
{
public:
	enum
	{
		PageCount = 256,
		PageSize = 256
	};

	OrvelCharMap() = default;
	~OrvelCharMap() { Clear(); }
	OrvelCharMap(const OrvelCharMap&) = delete;
	OrvelCharMap& operator=(const OrvelCharMap&) = delete;

	_WORD Find(char16_t Character) const
	{
		const _WORD* Page = Pages[(Character >> 8) & 0xFF];
		return Page ? Page[Character & 0xFF] : 0;
	}
	// The page of a high byte, made (filled with the default index) when
	// there is none; null when it cannot be allocated.
	_WORD* MakePage(INT High);
	// Sets one entry, making its page on demand; false without room.
	bool Set(char16_t Character, _WORD Index);
	const _WORD* GetPage(INT High) const { return Pages[High & 0xFF]; }
	void Clear();

	_WORD DefaultIndex = 0;

private:
	_WORD* Pages[PageCount] = {};
};

// A font of glyphs: the glyph table and the character map over it, and
// two values kept from the font's file. A character the map sends at or
// beyond the glyph count has no glyph (a file outside the format): it
// draws nothing and measures 0.
class OrvelGlyphFont : public OrvelFont
{
public:
	~OrvelGlyphFont() override;

	// The character's glyph, or null when the map gives an index at or
	// beyond the glyph count.
	const OrvelGlyph* FindGlyph(char16_t Character) const
	{
		const _WORD Index = CharMap.Find(Character);
		return Glyphs && Index < GlyphCount ? &Glyphs[Index] : nullptr;
	}

	_WORD GlyphCount = 0;
	OrvelGlyph* Glyphs = nullptr;
	OrvelCharMap CharMap;
	// Kept from the file; the menus do not read them.
	float KeptA = 0.f, KeptB = 0.f;
};
