#pragma once
#include "core/base/Types.h"

struct AdhocAddress;
struct FMissionList;

// What the skirmish lobby reads of a host's advertised description, e.g.
// "SKR_SAMPLE.jexmap?Name=Anna?Diff=1?SMode=0?QTP=5?Joined=0". The text
// comes from another console: every reader stays inside it, cuts what it
// copies to its field, and the map is taken only when the mission list
// names it.

// The host's name: the text after "?Name=" up to the next '?', when there
// is none the next blank, else the end; at most LOBBY_HOST_NAME_MAX
// characters. Empty without "?Name=".
constexpr INT LOBBY_HOST_NAME_MAX = 32;
void ReadLobbyHostName(const TCHAR* Description, TCHAR (&Out)[LOBBY_HOST_NAME_MAX + 1]);

// The character after Key ("?SMode=", "?Diff="), '0' without the key.
TCHAR ReadLobbyOption(const TCHAR* Description, const TCHAR* Key);

// The digit after Key as a number when it is "0" to "3"; -1 for any other
// character and without the key.
INT ReadLobbyDigit(const TCHAR* Description, const TCHAR* Key);

// Whether the game may be joined: "?Joined=" followed by '0'.
bool IsLobbyGameFree(const TCHAR* Description);

// The index of the first of the list's skirmish maps (kind 4) equal,
// ignoring case, to the text before the description's last ".jexmap";
// -1 when none is (or the description has no ".jexmap"). The list's own
// spelling of the map goes to Map (when given).
constexpr INT LOBBY_SKIRMISH_MAPS = 12;
INT FindLobbyMap(const FMissionList& List, const TCHAR* Description, TCHAR* Map = nullptr, INT MapSize = 0);

// The client's connection URL for a host:
// "%02X.%02X.%02X.%02X.%02X.%02X/%s.jexmap?Name=Client" with the host's
// six address bytes and the map. False (Out empty) when the description
// names no skirmish map of the list or the URL does not fit.
bool BuildLobbyJoinURL(const FMissionList& List, const AdhocAddress& Host, const TCHAR* Description, TCHAR* Out, INT OutSize);
