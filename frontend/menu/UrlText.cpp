/*
 * Makes a text fit for one URL option by overwriting breaking characters in a copy; null gives
 * empty text.
 */
#include "frontend/menu/UrlText.h"

bool IsUrlBreakingChar(TCHAR Ch)
{
	const BYTE Code = (BYTE)Ch;
	return Code < 0x20 || Code == 0x7F || Ch == '?' || Ch == '#' || Ch == '/' || Ch == '\\' || Ch == '=' || Ch == ' ';
}

FString UrlOptionText(const TCHAR* Text)
{
	FString Out(Text ? Text : "");
	for (INT i = 0; i < Out.Len(); i++)
		if (IsUrlBreakingChar(Out.Data[i]))
			Out.Data[i] = '_';
	return Out;
}
