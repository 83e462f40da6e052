#pragma once
// The checks the lobby description fuzz target runs on one input; the
// corpus replay test runs the same ones. The input is a host's advert as
// another console sends it: it reaches a browsing session's host table as
// the poll hands it over, and the lobby's readers and the join page's URL
// take the table's text, with the sample's mission list ("SKR_SAMPLE" its
// skirmish maps 0 and 6). The name must stay within its 32 characters and
// come from the text; the URL must be empty, or the host's address, one of
// the list's maps and "?Name=Client" with nothing else, within its buffer.
#include "core/base/CoreGlobals.h"
#include "core/config/ConfigCache.h"
#include "core/files/FileManager.h"
#include "devkit/files/MemoryFileManager.h"
#include "devkit/game/SampleMissionList.h"
#include "frontend/pages/LobbyDescription.h"
#include "frontend/pages/SkirmishMissionPage.h"
#include "game/rules/MissionList.h"
#include "net/adhoc/AdhocSession.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

inline const char* CheckLobbyJoinURL(const FMissionList& List, const AdhocAddress& Host, const TCHAR* Description, bool* Joinable)
{
	for (INT Size : {8, 48, 256})
	{
		TCHAR URL[256 + 8];
		memset(URL, 0x5A, sizeof(URL));
		const bool Built = BuildLobbyJoinURL(List, Host, Description, URL, Size);
		if (URL[Size] != 0x5A)
			return "the URL was written past its buffer";
		if (!memchr(URL, 0, (size_t)Size))
			return "a URL without its terminator";
		if (Joinable && Size == 256)
			*Joinable = Built;
		if (!Built)
		{
			if (URL[0])
				return "a refused URL left text behind";
			continue;
		}
		char Head[32];
		snprintf(Head, sizeof(Head), "%02X.%02X.%02X.%02X.%02X.%02X/", Host.Mac[0], Host.Mac[1], Host.Mac[2], Host.Mac[3], Host.Mac[4],
			Host.Mac[5]);
		TCHAR Map[256];
		const INT Index = FindLobbyMap(List, Description, Map, (INT)sizeof(Map));
		if (Index < 0)
			return "a URL for a map the list does not name";
		if (std::string(URL) != std::string(Head) + Map + ".jexmap?Name=Client")
			return "a URL with more than the address, a listed map and the name";
	}
	return nullptr;
}

// A client's setup page (without a screen) reading Description after an
// advert of the sample's map in objective mode, skill normal.
inline const char* CheckSetupPageDescription(FMissionList& List, const AdhocAddress& Host, const TCHAR* Description)
{
	FMissionList* SavedList = GMissionList;
	GMissionList = &List;
	List.Kind = MK_NetSkirmish;
	List.SessionRole = SR_Joined;
	const char* Fault = nullptr;
	{
		FSkirmishMissionPage Setup("MenuSkrCreate+MenuSkr");
		Setup.ApplyHostDescription("SKR_SAMPLE.jexmap?SMode=0?Diff=1");
		const bool bKnown = Setup.ApplyHostDescription(Description);
		TCHAR Map[256];
		const INT Index = FindLobbyMap(List, Description, Map, (INT)sizeof(Map));
		char Options[64];
		snprintf(Options, sizeof(Options), "?Name=?Diff=%d?SMode=%d?QTP=5", Setup.HostSkill, Setup.HostMode);
		char Head[32];
		snprintf(Head, sizeof(Head), "%02X.%02X.%02X.%02X.%02X.%02X/", Host.Mac[0], Host.Mac[1], Host.Mac[2], Host.Mac[3], Host.Mac[4],
			Host.Mac[5]);
		if (bKnown != (Index >= 0))
			Fault = "the setup page took a map the list does not name, or missed one it does";
		else if (std::string(*Setup.MapFile) != std::string(bKnown ? Map : "SKR_SAMPLE") + ".jexmap")
			Fault = "the setup page's map file is neither the list's map nor the one it had";
		else if (Setup.Mode < 0 || Setup.Mode > 3 || Setup.Skill < 0 || Setup.Skill > 3 || Setup.HostMode != Setup.Mode ||
			Setup.HostSkill != Setup.Skill)
			Fault = "a mode or skill outside 0 to 3";
		else if (Setup.HostName.Len() > LOBBY_HOST_NAME_MAX)
			Fault = "a setup page's host name longer than its field";
		else if (Setup.MissionIndex() < 0 || Setup.MissionIndex() >= LOBBY_SKIRMISH_MAPS)
			Fault = "a setup page's mission past the skirmish maps";
		else if (std::string(*Setup.ClientTravelURL(Host)) != std::string(Head) + *Setup.MapFile + Options)
			Fault = "a travel URL with more than the address, the map file and the options";
	}
	GMissionList = SavedList;
	return Fault;
}

// Null when every rule holds, else what broke; Joinable (when given) says
// whether the URL was built.
inline const char* RunLobbyDescriptionFuzzInput(const uint8_t* Bytes, size_t Size, bool* Joinable = nullptr)
{
	FMemoryFileManager Files;
	FFileManager* SavedPlatform = PlatformFileManager;
	FFileManager* SavedGlobal = GlobalFileManager;
	FConfigCache* SavedConfig = GlobalConfigCache;
	PlatformFileManager = GlobalFileManager = &Files;
	FConfigCache* Cache = CreateConfigCacheIni();
	GlobalConfigCache = Cache;
	const UBOOL SavedAllow = AllowAnyConfigFile;
	AllowAnyConfigFile = 1;
	WriteSampleMissionList(*Cache);
	AllowAnyConfigFile = SavedAllow;
	FMissionList List;

	AdhocSession Session;
	Session.ReturnToBrowsing();
	AdhocAddress Host = {{0x02, 0x00, 0x7F, 0x00, 0x00, 0x16}, AdhocSession::LobbyPort};
	std::string Datagram(1, (char)LobbyHostInfo);
	Datagram.append((const char*)Bytes, Size > (size_t)AdhocSession::LobbyDatagramMax - 1 ? (size_t)AdhocSession::LobbyDatagramMax - 1 : Size);
	Session.ReceiveLobbyDatagram((const BYTE*)Datagram.data(), (INT)Datagram.size(), Host);

	const char* Fault = nullptr;
	const AdhocHostSlot& Slot = Session.GetHostTable()[0];
	if (Slot.Occupied)
	{
		const TCHAR* Description = Slot.Entry.GetDescription();
		struct
		{
			TCHAR Name[LOBBY_HOST_NAME_MAX + 1];
			TCHAR Guard[8];
		} Field;
		memset(&Field, 0x5A, sizeof(Field));
		ReadLobbyHostName(Description, Field.Name);
		const size_t NameLength = strnlen(Field.Name, sizeof(Field.Name));
		if (NameLength > (size_t)LOBBY_HOST_NAME_MAX)
			Fault = "a host name longer than its field";
		else if (Field.Guard[0] != 0x5A)
			Fault = "the host name was written past its field";
		else if (NameLength && !strstr(Description, (std::string("?Name=") + Field.Name).c_str()))
			Fault = "a host name that is not the text after \"?Name=\"";
		else if (FindLobbyMap(List, Description) >= LOBBY_SKIRMISH_MAPS)
			Fault = "a map index past the skirmish maps";
		else if (!(Fault = CheckLobbyJoinURL(List, Host, Description, Joinable)))
			Fault = CheckSetupPageDescription(List, Host, Description);
	}
	GlobalConfigCache = SavedConfig;
	delete Cache;
	PlatformFileManager = SavedPlatform;
	GlobalFileManager = SavedGlobal;
	return Fault;
}
