/*
 * Fills a localised error text one character at a time, and falls back to the key and its
 * arguments when the text is missing or has no %s.
 */
#include "core/object/ObjectMessages.h"
#include "core/base/CoreHost.h"

#include <cstring>
#include "platform/ImageSection.h"


FString CoreErrorMessage(const TCHAR* Key, const TCHAR* A1, const TCHAR* A2, const TCHAR* A3, const TCHAR* A4)
{
	const TCHAR* Args[4] = {A1, A2, A3, A4};
	const TCHAR* Template = CoreHost->LocalizeCoreError(Key);
	FString Out;
	if (Template && strstr(Template, "%s"))
	{
		INT Next = 0;
		TCHAR Piece[2] = {0, 0};
		for (const TCHAR* P = Template; *P; P++)
		{
			if (P[0] == '%' && P[1] == 's')
			{
				if (Next < 4 && Args[Next])
					Out += Args[Next];
				// Counts null arguments too, so later ones keep their places.
				Next++;
				P++;
				continue;
			}
			Piece[0] = *P;
			Out += Piece;
		}
		return Out;
	}
	Out = Key;
	for (INT i = 0; i < 4; i++)
	{
		if (!Args[i])
			continue;
		Out += i == 0 ? ": " : ", ";
		Out += Args[i];
	}
	return Out;
}
