#pragma once
#include "core/containers/String.h"
#include "core/containers/TextParse.h"

struct FPackageInfo;

// The control channel's login protocol: its versions, its bounds, and the
// checks and forms of the values its lines carry. Every line is a command
// word (ParseCommandWord) and KEY=value parameters found anywhere in the
// rest (FindKeyNoCase: never inside a longer word, so "VER=" is not found
// in "MINVER=").
namespace LoginLines
{
	// The oldest peer this build accepts, this build's version, and what a
	// server assumes for a "HELLO" without versions.
	constexpr INT MinNetVersion = 2000;
	constexpr INT NetVersion = 2226;
	constexpr INT DefaultPeerVersion = 219;
	// A server's least and a connection's speed for "NETSPEED".
	constexpr INT MinNetSpeed = 1800;
	// "USES" lines a server sends one connection in one tick.
	constexpr INT UsesPerTick = 8;
	// The packages a server may announce to a pending level: far above any
	// map's count; a server that announces more is dropped.
	constexpr INT MaxAnnouncedPackages = 1024;
	// Split-screen children one connection may carry (the viewer table of
	// the replication pass holds the main player and four).
	constexpr INT MaxSplitChildren = 4;
	// Buffers of the text values ("PKG=" names, "URL=" of "LOGIN").
	constexpr INT PackageNameSize = 64;
	constexpr INT LoginURLSize = 1024;

	// The file name without its directories or device: the text after the
	// last "/", ":" or "\".
	FString BareFileName(const TCHAR* FileName);
	// A single plain file name: letters, digits, "_", "-" and "."; not
	// empty, not "." or "..".
	bool IsPlainFileName(const TCHAR* Name);
	// A plain package name: not empty and without ".", "/", ":" or "\".
	bool IsPlainPackageName(const TCHAR* Name);
	// The connection speed a server sets for a "NETSPEED" value.
	INT ClampNetSpeed(INT Requested, INT MaxClientRate);
	// The command word of Line when it is one of Words (in their order):
	// its index, with Rest after the word and its blanks; -1 when none
	// matches.
	INT MatchCommand(const TCHAR* Line, const TCHAR* const* Words, INT Count, const TCHAR*& Rest);

	// A "USES" line's package, for a package map that already holds Count
	// entries: its plain name into Name, the package made by that name and
	// its GUID, generation, sizes, flags and file name into Info. Nothing is
	// made for a name that is not plain (it would name an object inside
	// another package, or a file) or once the map holds
	// MaxAnnouncedPackages (no map has that many).
	enum EUsesLine
	{
		USES_Read,
		USES_NotPlain,
		USES_TooMany
	};
	EUsesLine ReadUsesLine(const TCHAR* Rest, INT Count, FPackageInfo& Info, TCHAR (&Name)[PackageNameSize]);

	// Two texts put into a localised format in place of its two "%s" (a
	// format with any other "%" is not used: the texts follow it after a
	// colon).
	FString FormatTwoTexts(const TCHAR* Format, const TCHAR* First, const TCHAR* Second);
	// Format with each "%s" filled with the next of Count texts; false (Out
	// left alone) when the format holds another "%" or another count.
	bool FillTextFormat(const TCHAR* Format, const TCHAR* const* Texts, INT Count, FString& Out);
}

class UObject;
// The game engine's matchmaking object, when it has one, leaves its room
// (the login's refusals and kicks); nothing in this system makes one, so
// the reference is usually null and nothing happens.
void LeaveMatchmakingRoom(UObject* Engine);
