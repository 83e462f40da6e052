/*
 * Text helpers for the login lines: they check names, read package announcements, match command
 * words and fill in messages. They keep no state of their own and report bad input through their
 * return values. LeaveMatchmakingRoom stands apart and acts on the engine.
 */
#include "net/login/LoginLines.h"
#include "core/object/CoreClasses.h"
#include "core/object/Object.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/MatchmakingSubsystem.h"
#include <cctype>
#include <cstring>

namespace LoginLines
{
	FString BareFileName(const TCHAR* FileName)
	{
		// Start moves past each separator, so "a/b\c.u" gives "c.u", and a name ending in a
		// separator gives an empty string.
		const TCHAR* Start = FileName ? FileName : "";
		for (const TCHAR* P = Start; *P; P++)
			if (*P == '/' || *P == ':' || *P == '\\')
				Start = P + 1;
		return FString(Start);
	}

	bool IsPlainFileName(const TCHAR* Name)
	{
		// The character test below would let both dot names through, so they are refused here.
		if (!Name || !*Name || !strcmp(Name, ".") || !strcmp(Name, ".."))
			return false;
		// The cast is needed because isalnum is undefined for negative char values.
		for (const TCHAR* P = Name; *P; P++)
			if (!isalnum((unsigned char)*P) && *P != '_' && *P != '-' && *P != '.')
				return false;
		return true;
	}

	// Stricter than a file name about dots: "Core.u" is refused and "Core" passes.
	bool IsPlainPackageName(const TCHAR* Name)
	{
		return Name && *Name && !strpbrk(Name, "./:\\");
	}

	EUsesLine ReadUsesLine(const TCHAR* Rest, INT Count, FPackageInfo& Info, TCHAR (&Name)[PackageNameSize])
	{
		// Clearing the name makes a line without PKG fail as not plain. Both refusals come before
		// Info is written or a package created.
		Name[0] = 0;
		ParseText(Rest, "PKG=", Name, PackageNameSize);
		if (!IsPlainPackageName(Name))
			return USES_NotPlain;
		if (Count >= MaxAnnouncedPackages)
			return USES_TooMany;
		ParseGuid(Rest, "GUID=", Info.Guid);
		ParseInt(Rest, "GEN=", Info.RemoteGeneration);
		ParseInt(Rest, "SIZE=", Info.FileSize);
		Info.DownloadSize = Info.FileSize;
		ParseUnsigned(Rest, "FLAGS=", Info.PackageFlags);
		ParseString(Rest, "FNAME=", Info.FileName);
		Info.Parent = UObject::CreatePackage(nullptr, Name);
		return USES_Read;
	}

	INT ClampNetSpeed(INT Requested, INT MaxClientRate)
	{
		// The minimum is tested first, so it holds even against a lower MaxClientRate.
		if (Requested < MinNetSpeed)
			return MinNetSpeed;
		return Requested < MaxClientRate ? Requested : MaxClientRate;
	}

	INT MatchCommand(const TCHAR* Line, const TCHAR* const* Words, INT Count, const TCHAR*& Rest)
	{
		for (INT i = 0; i < Count; i++)
		{
			// Each word is tried on a fresh copy of the line, and the first match in table order
			// wins.
			const TCHAR* Stream = Line ? Line : "";
			if (ParseCommandWord(Stream, Words[i]))
			{
				Rest = Stream;
				return i;
			}
		}
		Rest = Line ? Line : "";
		return -1;
	}

	bool FillTextFormat(const TCHAR* Format, const TCHAR* const* Texts, INT Count, FString& Out)
	{
		const TCHAR* F = Format ? Format : "";
		INT Specs = 0;
		for (const TCHAR* P = F; *P; P++)
			if (*P == '%')
			{
				// Only "%s" is accepted; "%%" and a lone percent sign at the end are refused. Out
				// is not touched until the whole format has passed.
				if (P[1] != 's')
					return false;
				Specs++, P++;
			}
		if (Specs != Count)
			return false;
		Out = FString();
		INT Next = 0;
		for (const TCHAR* P = F; *P; P++)
		{
			if (*P == '%')
			{
				Out += Texts[Next] ? Texts[Next] : "";
				Next++;
				P++;
				continue;
			}
			const TCHAR One[2] = {*P, 0};
			Out += One;
		}
		return true;
	}

	FString FormatTwoTexts(const TCHAR* Format, const TCHAR* First, const TCHAR* Second)
	{
		const TCHAR* Texts[2] = {First ? First : "", Second ? Second : ""};
		FString Out;
		// A format without exactly two "%s" is shown as plain text with both texts behind it:
		// "Error" gives "Error: A: B".
		if (!FillTextFormat(Format, Texts, 2, Out))
			return FString::Printf("%s: %s: %s", Format ? Format : "", Texts[0], Texts[1]);
		return Out;
	}
}

void LeaveMatchmakingRoom(UObject* Engine)
{
	if (UGameEngine* Game = Cast<UGameEngine>(Engine))
		if (Game->Matchmaking)
			Game->Matchmaking->LeaveRoom();
}
