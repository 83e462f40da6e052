#include "core/files/SystemPath.h"
#include "core/containers/CString.h"

namespace
{
	TCHAR Fold(TCHAR Ch)
	{
		if (Ch >= 'a' && Ch <= 'z')
			return (TCHAR)(Ch - 'a' + 'A');
		return Ch == '\\' ? '/' : Ch;
	}
}

void MakeSystemPath(FString& Out, const TCHAR* Name)
{
	if (!Name)
		Name = "";
	if (Name[0] == '.' && Name[1] == '.' && (Name[2] == '/' || Name[2] == '\\'))
		Out = Name + 3;
	else
		Out = FString("System") * Name;
}

void SystemRelativeName(FString& Out, const TCHAR* Path)
{
	if (!Path)
		Path = "";
	if (StrCompareNoCaseN(Path, "System/", 7) == 0)
		Out = Path + 7;
	else
		Out = FString("..") * Path;
}

UBOOL MatchWildcard(const TCHAR* Pattern, const TCHAR* Text)
{
	if (!Pattern || !Text)
		return 0;
	// Each star first takes the empty run; on a mismatch the latest star
	// takes one character more. Earlier stars never need to grow, so this
	// gives the answer of the full search in time bounded by the product of
	// the two lengths.
	const TCHAR* StarPattern = nullptr;
	const TCHAR* StarText = nullptr;
	for (;;)
	{
		if (*Pattern == '*')
		{
			StarPattern = ++Pattern;
			StarText = Text;
			continue;
		}
		if (!*Text)
		{
			if (!*Pattern)
				return 1;
		}
		else if (*Pattern && Fold(*Pattern) == Fold(*Text))
		{
			Pattern++;
			Text++;
			continue;
		}
		if (!StarPattern || !*StarText)
			return 0;
		Pattern = StarPattern;
		Text = ++StarText;
	}
}

const TCHAR* DataDeviceNameRefusal(const TCHAR* Name)
{
	if (!Name)
		return nullptr;
	if (Name[0] == '/' || Name[0] == '\\')
		return "it begins at the root of the host's files";
	// Depth below the data root: names begin in System.
	INT Depth = 1;
	const TCHAR* Part = Name;
	for (const TCHAR* P = Name;; P++)
	{
		const TCHAR C = *P;
		if (C == ':')
			return "it names a device or drive";
		if ((C > 0 && C < ' ') || C == 127)
			return "it holds a control character";
		if (C != 0 && C != '/' && C != '\\')
			continue;
		const INT Len = (INT)(P - Part);
		if (Len == 2 && Part[0] == '.' && Part[1] == '.')
		{
			if (--Depth < 0)
				return "its \"..\" leads out of the game's folders";
		}
		else if (Len > 0 && !(Len == 1 && Part[0] == '.'))
		{
			Depth++;
		}
		if (C == 0)
			return nullptr;
		Part = P + 1;
	}
}

UBOOL IsDataDeviceName(const TCHAR* Name)
{
	return DataDeviceNameRefusal(Name) == nullptr;
}
