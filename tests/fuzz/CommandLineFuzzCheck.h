#pragma once
// The checks the command-line fuzz target runs on one input; the corpus
// replay test runs the same ones. The input's first byte picks the build
// (bit 0: offline); the rest, up to a zero byte, is the command line. It
// is read into the start-up settings, then the map name it gives and the
// whole line are parsed as travel URLs (and one relative to the other),
// and the input's bytes are read as a stored URL. The caller keeps the
// URL defaults and the launcher's settings and puts them back.
#include "launch/CommandLineSwitches.h"
#include "core/base/CoreGlobals.h"
#include "core/config/URL.h"
#include "core/files/DevicePaths.h"
#include "core/containers/CString.h"
#include "core/serialize/MemoryArchive.h"

#include <cstring>
#include <string>

// The URL defaults a game's ini gives.
inline void SetFuzzUrlDefaults()
{
	FURL::Defaults.Protocol = "qor";
	FURL::Defaults.Host = "";
	FURL::Defaults.Map = "Entry.jexmap";
	FURL::Defaults.Portal = "";
	FURL::Defaults.MapExt = "jexmap";
	FURL::Defaults.SaveExt = "usa";
	FURL::Defaults.Port = 7777;
}

// Null when the URL keeps its rules, else what broke. Text is what it was
// parsed from.
inline const char* CheckFuzzUrl(const FURL& U, size_t TextLen)
{
	if (U.Valid != 0 && U.Valid != 1)
		return "a URL neither valid nor not";
	if (U.Options.Num < 0 || (size_t)U.Options.Num > TextLen / 2 + 8)
		return "more options than the text can hold";
	for (const FString* S : {&U.Protocol, &U.Host, &U.Map, &U.Portal})
		if (S->Len() >= URL_TEXT_SIZE + 32)
			return "a part longer than the parser reads";
	for (const FString& Option : U.Options)
	{
		if (Option.Len() >= URL_TEXT_SIZE)
			return "an option longer than the parser reads";
		// Every option is found by its own key.
		std::string Key(*Option);
		size_t Equals = Key.find('=');
		if (Equals != std::string::npos)
			Key.resize(Equals + 1);
		if (!Key.empty() && !U.HasOption(Key.c_str()))
			return "an option not found by its key";
	}
	FString Text = U.ToString(1);
	if (Text.Len() < 0)
		return "a URL text of negative length";
	return nullptr;
}

// Null when every check holds, else what broke.
inline const char* RunCommandLineFuzzInput(const uint8_t* Bytes, size_t Size)
{
	if (Size == 0)
		return nullptr;
	BuildConfig = (Bytes[0] & 1) ? BUILD_Offline : BUILD_Online;
	const uint8_t* Zero = (const uint8_t*)memchr(Bytes + 1, 0, Size - 1);
	const std::string Line((const char*)Bytes + 1, Zero ? (size_t)(Zero - Bytes - 1) : Size - 1);

	SetCommandLineText(Line.c_str());
	SetupFlagsFromCommandLine();
	if (!memchr(StartMapName, 0, START_MAP_NAME_SIZE))
		return "the map name is not ended";
	for (const TCHAR* Path : {FirstMoviePath, EndMoviePath})
		if (!memchr(Path, 0, MOVIE_PATH_SIZE))
			return "a movie path is not ended";
	const TCHAR* Folder = MovieFolderOf(GetDataRoot());
	if ((MovieMode & 1) && FirstMoviePath[0] && strncmp(FirstMoviePath, Folder, strlen(Folder)) != 0)
		return "the first movie is outside the movie folder";
	if ((MovieMode & 2) && EndMoviePath[0] && strncmp(EndMoviePath, Folder, strlen(Folder)) != 0)
		return "the end movie is outside the movie folder";
	if (JoinedSwitch && ListenSwitch)
		return "a boot that both joins and listens";
	if (HasCommandSwitch(Line.c_str(), "") || HasCommandWord(Line.c_str(), ""))
		return "an empty switch was found";

	const FURL Map(nullptr, StartMapName, TK_Absolute);
	if (const char* Fault = CheckFuzzUrl(Map, strlen(StartMapName)))
		return Fault;
	const size_t Cut = Line.size() < (size_t)URL_TEXT_SIZE ? Line.size() : (size_t)URL_TEXT_SIZE;
	for (ETravelKind Kind : {TK_Absolute, TK_Partial, TK_Relative})
	{
		FURL Whole(&Map, Line.c_str(), Kind);
		if (const char* Fault = CheckFuzzUrl(Whole, Cut + strlen(StartMapName) + (size_t)Map.Options.Num))
			return Fault;
		// Its text parses again, and options come and go by key.
		FURL Again(nullptr, *Whole.ToString(), TK_Absolute);
		if (const char* Fault = CheckFuzzUrl(Again, (size_t)Whole.ToString().Len()))
			return Fault;
		for (INT i = Whole.Options.Num - 1; i >= 0; i--)
		{
			FString Option = Whole.Options[i];
			Whole.RemoveOption(*Option);
			Whole.AddOption(*Option);
		}
		if (const char* Fault = CheckFuzzUrl(Whole, Cut + strlen(StartMapName) + (size_t)Map.Options.Num))
			return Fault;
	}

	// The input as a stored URL (as a saved level holds one).
	FBufferReader Reader(Bytes, (INT)(Size < 0x7FFFFFFF ? Size : 0x7FFFFFFF));
	FURL Stored(nullptr);
	Reader << Stored;
	if (!Reader.IsError)
	{
		if (Stored.Options.Num < 0 || (size_t)Stored.Options.Num > Size)
			return "a stored URL with more options than bytes";
		Stored.ToString(1);
		Stored.HasOption("Name=");
		Stored.GetOption("Name=", "");
	}
	return nullptr;
}
