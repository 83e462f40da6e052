#include "ui/font/GlyphFont.h"

_WORD* OrvelCharMap::MakePage(INT High)
{
	_WORD*& Page = Pages[High & 0xFF];
	if (!Page)
	{
		Page = (_WORD*)OrvelMalloc(PageSize * sizeof(_WORD));
		if (Page)
			for (INT Index = 0; Index < PageSize; Index++)
				Page[Index] = DefaultIndex;
	}
	return Page;
}

bool OrvelCharMap::Set(char16_t Character, _WORD Index)
{
	_WORD* Page = MakePage(Character >> 8);
	if (!Page)
		return false;
	Page[Character & 0xFF] = Index;
	return true;
}

void OrvelCharMap::Clear()
{
	for (_WORD*& Page : Pages)
	{
		OrvelFree(Page);
		Page = nullptr;
	}
}

OrvelGlyphFont::~OrvelGlyphFont()
{
	OrvelFree(Glyphs);
	Glyphs = nullptr;
}
