/*
 * Turns the start-up command line into the global settings that the boot acts on.
 * SetupFlagsFromCommandLine drives the helpers, which scan the line without changing it. The map
 * name is read first because a joined boot then trims it in place, and the data device is set
 * before the movies because their folder depends on it.
 */
#include "launch/CommandLineSwitches.h"
#include "core/base/CoreGlobals.h"
#include "core/files/DevicePaths.h"
#include "core/files/LinearLoad.h"
#include "core/containers/CString.h"

#include <cstring>

UBOOL MakeImageSwitch = 0;
UBOOL UseImageSwitch = 0;
UBOOL AutoExitSwitch = 0;
UBOOL NoSoundSwitch = 0;
UBOOL NoSoundCarried = 0;
INT MovieMode = 0;
TCHAR FirstMoviePath[MOVIE_PATH_SIZE];
TCHAR EndMoviePath[MOVIE_PATH_SIZE];

namespace
{
	bool IsBlank(TCHAR C)
	{
		return C == ' ' || C == '\t' || C == '\r' || C == '\n';
	}

	bool IsWordChar(TCHAR C)
	{
		return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_';
	}

	// Where a word begins: the start of the line or after a blank.
	bool StartsWord(const TCHAR* Line, const TCHAR* P)
	{
		return P == Line || IsBlank(P[-1]);
	}

	// The text after the "-" or "/" of the first switch word that begins
	// with Prefix (no case); null when there is none.
	const TCHAR* FindSwitchPrefix(const TCHAR* Line, const TCHAR* Prefix)
	{
		// The prefix need not fill the word, since a file name follows it. The returned text still
		// begins with the prefix, which so becomes part of the movie's name.
		INT N = (INT)strlen(Prefix);
		for (const TCHAR* P = Line; *P; P++)
			if ((*P == '-' || *P == '/') && StartsWord(Line, P) && StrCompareNoCaseN(P + 1, Prefix, N) == 0)
				return P + 1;
		return nullptr;
	}

	// Sets Path to the movie named by the switch text at Marker: the folder
	// and the text up to ".BIK" in the same word; empty without ".BIK".
	void ReadMoviePath(TCHAR* Path, const TCHAR* Folder, const TCHAR* Marker)
	{
		INT WordLen = 0;
		while (Marker[WordLen] && !IsBlank(Marker[WordLen]))
			WordLen++;
		INT NameLen = -1;
		// The bound keeps the match inside this word. For "-FM_INTRO.BIK" NameLen is 8, and on the
		// host device the path becomes "host0:FM_INTRO".
		for (INT i = 0; i + 4 <= WordLen; i++)
		{
			if (StrCompareNoCaseN(Marker + i, ".BIK", 4) == 0)
			{
				NameLen = i;
				break;
			}
		}
		Path[0] = 0;
		if (NameLen < 0)
			return;
		StrCatBounded(Path, Folder, MOVIE_PATH_SIZE);
		INT Used = (INT)strlen(Path);
		// One place stays free for the terminator: after "host0:" (6 characters) at most 121 of
		// the name fit, and a longer name is cut.
		INT Copy = NameLen < MOVIE_PATH_SIZE - 1 - Used ? NameLen : MOVIE_PATH_SIZE - 1 - Used;
		memcpy(Path + Used, Marker, (size_t)Copy);
		Path[Used + Copy] = 0;
	}

	void ReadMapName(const TCHAR* Line)
	{
		const TCHAR* Ext = StrFindNoCase(Line, ".jexmap");
		if (!Ext)
			return;
		const TCHAR* Start = Line;
		// Only the first space counts: "boot town.jexmap" gives "town", but "a b c.jexmap" gives
		// "b c". With no space before the extension the name starts where the line does.
		for (const TCHAR* P = Line; P < Ext; P++)
		{
			if (*P == ' ')
			{
				Start = P + 1;
				break;
			}
		}
		while (Start < Ext && IsBlank(*Start))
			Start++;
		size_t Len = (size_t)(Ext - Start);
		if (Len > (size_t)START_MAP_NAME_SIZE - 1)
			Len = (size_t)START_MAP_NAME_SIZE - 1;
		memmove(StartMapName, Start, Len);
		StartMapName[Len] = 0;
	}

	void DropHostPart(TCHAR* Name)
	{
		// A backslash wins even over an earlier slash, so "a/b\c" becomes "c". The two ranges
		// overlap, hence memmove.
		TCHAR* Cut = strchr(Name, '\\');
		if (!Cut)
			Cut = strchr(Name, '/');
		if (Cut)
			memmove(Name, Cut + 1, strlen(Cut + 1) + 1);
	}
}

UBOOL HasCommandSwitch(const TCHAR* Line, const TCHAR* Name)
{
	if (!Line || !Name || !*Name)
		return 0;
	INT N = (INT)strlen(Name);
	// N matching characters rule out a terminator among them, so P[1 + N] is still within the line
	// or its terminator. Punctuation ends a name: "-ll=1" counts as "ll".
	for (const TCHAR* P = Line; *P; P++)
		if ((*P == '-' || *P == '/') && StartsWord(Line, P) && StrCompareNoCaseN(P + 1, Name, N) == 0 && !IsWordChar(P[1 + N]))
			return 1;
	return 0;
}

UBOOL HasCommandWord(const TCHAR* Line, const TCHAR* Word)
{
	if (!Line || !Word || !*Word)
		return 0;
	size_t N = strlen(Word);
	for (const TCHAR* P = Line; (P = strstr(P, Word)) != nullptr; P++)
		if (StartsWord(Line, P) && !IsWordChar(P[N]))
			return 1;
	return 0;
}

const TCHAR* MovieFolderOf(INT DataDevice)
{
	switch (DataDevice)
	{
	case DATA_ROOT_Host: return "host0:";
	case DATA_ROOT_MemoryStick: return "ms0:/PSP_GAME/SYSTEM/";
	default: return "disc0:/PSP_GAME/USRDIR/SYSTEM/";
	}
}

void SetupFlagsFromCommandLine()
{
	const TCHAR* Line = GetCommandLineText();

	ReadMapName(Line);

	if (IsOfflineBuild())
	{
		JoinedSwitch = 0;
		ListenSwitch = 0;
	}
	else if (StrFindNoCase(Line, "?port="))
	{
		JoinedSwitch = 1;
		ListenSwitch = 0;
		DropHostPart(StartMapName);
	}
	else
	{
		ListenSwitch = StrFindNoCase(Line, "?Listen") != nullptr;
		JoinedSwitch = 0;
	}

	LinearLoadRecord = HasCommandSwitch(Line, "sle");
	LinearLoadReplay = HasCommandSwitch(Line, "ll");
	AutoExitSwitch = HasCommandSwitch(Line, "autoexit");
	NoSoundSwitch = HasCommandSwitch(Line, "nosound");

	if (StrCompareNoCaseN(Line, "Menumap", 7) == 0 || StrCompareNoCaseN(Line, "  Menumap", 9) == 0)
		MenuMapMode = 1;

	// These two are only raised here, so a later pass without the switch leaves them set, while
	// the plain switches follow the current line.
	if (LinearLoadReplay)
		LinearLoadReplayGiven = 1;
	if (LinearLoadRecord)
		LinearLoadRecordGiven = 1;

	NoSoundCarried = NoSoundSwitch;
	MakeImageSwitch = HasCommandSwitch(Line, "mdm");
	UseImageSwitch = HasCommandSwitch(Line, "mdu");

	if (HasCommandWord(Line, "-HOST"))
	{
		SetDataRoot(DATA_ROOT_Host);
	}
	else if (HasCommandWord(Line, "-MSHOST") || HasCommandWord(Line, "-MSUMD"))
	{
		SetDataRoot(DATA_ROOT_MemoryStick);
		EnterMemoryStickGameDir();
	}
	else
	{
		SetDataRoot(DATA_ROOT_Disc);
	}

	const TCHAR* First = FindSwitchPrefix(Line, "FM_");
	const TCHAR* End = FindSwitchPrefix(Line, "EM_");
	MovieMode = (First ? 1 : 0) | (End ? 2 : 0);
	// Without either movie both paths keep their earlier contents, so MovieMode tells whether a
	// path is current.
	if (MovieMode == 0)
		return;
	const TCHAR* Folder = MovieFolderOf(GetDataRoot());
	if (First)
		ReadMoviePath(FirstMoviePath, Folder, First);
	else
		FirstMoviePath[0] = 0;
	if (End)
		ReadMoviePath(EndMoviePath, Folder, End);
	else
		EndMoviePath[0] = 0;
}
