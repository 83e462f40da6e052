#pragma once
// The checks the mission-list fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is one byte of choices (bit 0:
// the language letter; bit 1: a first start), the map text up to the first
// line feed, then the mission list "MissionLin.ini". The loading image's
// name is looked up for the map into a short and a long buffer: it must
// stay inside each, end in its terminator, and be left alone or be a name
// without line breaks.
#include "core/base/CoreGlobals.h"
#include "core/config/ConfigCache.h"
#include "core/files/FileManager.h"
#include "devkit/files/MemoryFileManager.h"
#include "launch/BootScreens.h"
#include "launch/ScreenLinks.h"

#include <cstdint>
#include <cstring>
#include <string>

// Null when every rule holds, else what broke.
inline const char* RunMissionListFuzzInput(const uint8_t* Bytes, size_t Size)
{
	if (Size < 1)
		return nullptr;
	const uint8_t* Feed = (const uint8_t*)memchr(Bytes + 1, '\n', Size - 1);
	const size_t MapEnd = Feed ? (size_t)(Feed - Bytes) : Size;
	std::string Map((const char*)Bytes + 1, MapEnd - 1);
	Map = Map.c_str();
	FMemoryFileManager Files;
	Files.SetFile("MissionLin.ini", Feed ? std::string((const char*)Feed + 1, Size - MapEnd - 1) : std::string());
	FFileManager* SavedPlatform = PlatformFileManager;
	FFileManager* SavedGlobal = GlobalFileManager;
	FConfigCache* SavedConfig = GlobalConfigCache;
	PlatformFileManager = GlobalFileManager = &Files;
	FConfigCache* Cache = CreateConfigCacheIni();
	GlobalConfigCache = Cache;

	const char* Fault = nullptr;
	for (INT OutSize : {8, 256})
	{
		LoadingImageFirstStart = (Bytes[0] & 2) ? 1 : 0;
		std::string Text = Map;
		TCHAR Out[256 + 8];
		memset(Out, 0x5A, sizeof(Out));
		strcpy(Out, "-");
		GetLoadingImageName(Text.data(), Out, OutSize, Bytes[0] & 1);
		const void* End = memchr(Out, 0, (size_t)OutSize);
		if (!End)
			Fault = "a name without its terminator inside the buffer";
		else if (Out[OutSize] != 0x5A)
			Fault = "a name written past the buffer";
		else if (strpbrk(Out, "\r\n"))
			Fault = "a name with a line break";
		if (Fault)
			break;
	}
	GlobalConfigCache = SavedConfig;
	delete Cache;
	PlatformFileManager = SavedPlatform;
	GlobalFileManager = SavedGlobal;
	return Fault;
}
