#pragma once
// The checks the font fuzz target runs on one input; the corpus replay test
// runs the same ones. An input is one byte choosing the licensee version
// (odd: 31, with the longer cells; even: 30) and the position of the page's
// waiting mip (the second byte times 4), then a font's stored form read
// through index tables whose name 0 is "None" and whose objects are a page
// texture and a non-texture object. A refused font must be empty; an
// accepted one must look every character up inside its tables.
#include "devkit/serialize/IndexedArchive.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

#include <cstdint>

// Null when every rule holds, else what broke. Font is reused from input
// to input (a load replaces what it held); Page's first mip is made to wait
// in the input at the position the second byte gives.
inline const char* RunFontFuzzInput(UFont& Font, UTexture& Page, FIndexTables& Tables, const uint8_t* Bytes, size_t Size)
{
	if (Size < 2)
		return nullptr;
	TArray<BYTE> Input;
	// A font of no bytes at all has no storage to copy into.
	if (Size > 2)
	{
		Input.Add((INT)(Size - 2));
		memcpy(Input.GetData(), Bytes + 2, Size - 2);
	}
	FIndexedReader Reader(Input, Tables);
	Reader.LicenseeVer = (Bytes[0] & 1) ? 31 : 30;
	if (Page.Mips.Num == 0)
		return "the page lost its mip";
	TLazyArray& Waiting = Page.Mips[0].DataArray;
	Waiting.Empty();
	Waiting.SavedAr = &Reader;
	Waiting.SavedPos = 1 + Bytes[1] * 4;
	Font.Serialize(Reader);
	// The reader goes with this call: nothing may keep it.
	Waiting.SavedAr = nullptr;
	Waiting.SavedPos = 0;
	if (Font.ScaleX != 1.f || Font.ScaleY != 1.f)
		return "the scales are not 1 after a load";
	if (Reader.IsError)
		return Font.Characters.Num == 0 && Font.Textures.Num == 0 && Font.CharRemap.Entries.Num == 0 ? nullptr : "a refused font kept its tables";
	for (INT i = 0; i < Font.Textures.Num; i++)
		if (Font.Textures[i] && !Font.Textures[i]->IsA(UTexture::GetClassObject()))
			return "a page that is not a texture";
	for (INT c = 0; c < 256; c++)
	{
		const INT Glyph = Font.GlyphIndex((BYTE)c);
		if (Glyph < 0 || Glyph > 0xFFFF)
			return "a glyph index out of range";
		if (const FFontCharacter* Cell = Font.GetCell(Glyph))
			Font.GetCellPage(*Cell);
	}
	return nullptr;
}
