/*
 * Parses a host's advertised text by searching for keys and looking at what follows them, without
 * splitting it into fields first. The readers accept a null description and give a fixed default
 * answer when their key is absent. BuildLobbyJoinURL relies on FindLobbyMap to replace the
 * advertised map name with the list's own, so the text's spelling never reaches the URL.
 */
#include "frontend/pages/LobbyDescription.h"
#include "core/containers/CString.h"
#include "core/containers/String.h"
#include "game/rules/MissionList.h"
#include "net/adhoc/AdhocSession.h"

#include <cstdio>
#include <cstring>

namespace
{
	constexpr TCHAR MapSuffix[] = ".jexmap";

	// The start of the last ".jexmap", or null.
	const TCHAR* LastMapSuffix(const TCHAR* Text)
	{
		const TCHAR* Last = nullptr;
		for (const TCHAR* At = strstr(Text, MapSuffix); At; At = strstr(At + 1, MapSuffix))
			Last = At;
		return Last;
	}
}

void ReadLobbyHostName(const TCHAR* Description, TCHAR (&Out)[LOBBY_HOST_NAME_MAX + 1])
{
	Out[0] = 0;
	const TCHAR* At = Description ? strstr(Description, "?Name=") : nullptr;
	if (!At)
		return;
	At += 6;
	// A '?' anywhere ahead wins over an earlier blank, so "?Name=Anna B?Diff=1" gives "Anna B".
	const TCHAR* End = strchr(At, '?');
	if (!End)
		End = strchr(At, ' ');
	size_t Length = End ? (size_t)(End - At) : strlen(At);
	if (Length > (size_t)LOBBY_HOST_NAME_MAX)
		Length = LOBBY_HOST_NAME_MAX;
	memcpy(Out, At, Length);
	Out[Length] = 0;
}

TCHAR ReadLobbyOption(const TCHAR* Description, const TCHAR* Key)
{
	const TCHAR* At = Description && Key ? strstr(Description, Key) : nullptr;
	// With the key at the very end of the text this answers the terminating zero, not '0'.
	return At ? At[strlen(Key)] : '0';
}

INT ReadLobbyDigit(const TCHAR* Description, const TCHAR* Key)
{
	const TCHAR* At = Description && Key ? strstr(Description, Key) : nullptr;
	const TCHAR Digit = At ? At[strlen(Key)] : 0;
	// Only one character is looked at: "?Diff=2" gives 2, "?Diff=7" gives -1.
	return Digit >= '0' && Digit <= '3' ? Digit - '0' : -1;
}

bool IsLobbyGameFree(const TCHAR* Description)
{
	const TCHAR* At = Description ? strstr(Description, "?Joined=") : nullptr;
	return At && At[8] == '0';
}

INT FindLobbyMap(const FMissionList& List, const TCHAR* Description, TCHAR* Map, INT MapSize)
{
	if (Map && MapSize > 0)
		Map[0] = 0;
	const TCHAR* Suffix = Description ? LastMapSuffix(Description) : nullptr;
	// A suffix at the very start leaves no map name to compare.
	if (!Suffix || Suffix == Description)
		return -1;
	const FString Advertised = FString(Description).Mid(0, (INT)(Suffix - Description));
	for (INT i = 0; i < LOBBY_SKIRMISH_MAPS; i++)
	{
		FString Name;
		List.GetMapNameOf(Name, i, MK_NetSkirmish);
		if (Name.Len() && StrCompareNoCase(*Name, *Advertised) == 0)
		{
			if (Map && MapSize > 0)
				FormatToBufferSized(Map, MapSize, "%s", *Name);
			return i;
		}
	}
	return -1;
}

bool BuildLobbyJoinURL(const FMissionList& List, const AdhocAddress& Host, const TCHAR* Description, TCHAR* Out, INT OutSize)
{
	if (!Out || OutSize <= 0)
		return false;
	Out[0] = 0;
	TCHAR Map[256];
	// Only a map of the list, in the list's spelling and a plain name:
	// the URL becomes the next boot's command line.
	if (FindLobbyMap(List, Description, Map, (INT)sizeof(Map)) < 0 || !IsPlainMapName(Map))
		return false;
	const int Length = snprintf(Out, (size_t)OutSize, "%02X.%02X.%02X.%02X.%02X.%02X/%s%s?Name=%s", Host.Mac[0], Host.Mac[1],
		Host.Mac[2], Host.Mac[3], Host.Mac[4], Host.Mac[5], Map, MapSuffix, "Client");
	// snprintf answers the length it needed, without the terminator. SKR_SAMPLE needs 17 + 1 + 10
	// + 7 + 12 = 47 characters, so an OutSize of 47 is refused and 48 fits.
	if (Length < 0 || Length >= OutSize)
	{
		Out[0] = 0;
		return false;
	}
	return true;
}
