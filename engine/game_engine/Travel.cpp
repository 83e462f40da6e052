// Travel: UGameEngine::Browse and the small operations that request or
// undo a travel (the client's travel request, the pending level's
// cancellation, the notice before a level is left, the login challenge's
// answer).
#include "engine/game_engine/GameEngine.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/base/PlatformTime.h"
#include "core/config/ConfigCache.h"
#include "core/config/Localize.h"
#include "core/containers/CString.h"
#include "core/files/FileManager.h"
#include "core/files/LinearLoad.h"
#include "core/files/SystemPath.h"
#include "core/object/Class.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/game_engine/SaveFileCheck.h"
#include "engine/game_engine/SaveFileNames.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
	const TCHAR LinkExtension[] = ".tessel";
	constexpr FLOAT FailureMessageSeconds = 6.f;
	constexpr INT PortalTextSize = 256;
	const TCHAR DefaultFailureMenu[] = "GUI.jex_MenuMain";

	// A localised "Errors" text of "Engine" with Argument in place of its
	// "%s". The text comes from outside: nothing else in it is a format.
	// A text without "%s" (or none at all) gets the argument after it.
	FString EngineErrorText(const TCHAR* Key, const TCHAR* Argument = nullptr)
	{
		const TCHAR* Template = LocalizeError(Key, "Engine");
		FString Out;
		if (Argument && !strstr(Template, "%s"))
			return FString::Printf("%s: %s", Template, Argument);
		TCHAR Piece[2] = {0, 0};
		for (const TCHAR* P = Template; *P; P++)
		{
			if (P[0] == '%' && P[1] == 's')
			{
				Out += Argument ? Argument : "";
				P++;
				continue;
			}
			Piece[0] = *P;
			Out += Piece;
		}
		return Out;
	}

	bool EndsWith(const FString& Text, const TCHAR* Ending)
	{
		const INT Len = Text.Len(), EndLen = (INT)strlen(Ending);
		return Len >= EndLen && strcmp(*Text + Len - EndLen, Ending) == 0;
	}

	// The "Server" key of section "Link" of the link file Name; false when
	// the file or the key is missing, or when the name leads out of the
	// data device. Link files are no configuration the cache knows by
	// name, so it is let in for this one read.
	bool ReadLinkServer(const TCHAR* Name, FString& Server)
	{
		if (!GlobalConfigCache || !IsDataDeviceName(Name))
			return false;
		const UBOOL AllowAny = AllowAnyConfigFile;
		AllowAnyConfigFile = 1;
		const bool Found = GlobalConfigCache->GetStringValue("Link", "Server", Server, Name) != 0;
		AllowAnyConfigFile = AllowAny;
		return Found;
	}

	// The URL of a file of the save folder, with Base's lasting options
	// and Option. The name is set as the map as it stands: the URL parser
	// would take a folder's separator for the start of a portal.
	FURL SaveFolderURL(const FURL& Base, const FString& File, const TCHAR* Option)
	{
		FURL Result(&Base, *FString::Printf("?%s", Option), TK_Partial);
		Result.Map = File;
		Result.Valid = 1;
		return Result;
	}
}

UBOOL UGameEngine::Browse(FURL& URL, TMap<FString, FString>* TravelInfo, FString& Error)
{
	Error = "";
	if (URL.HasOption("NOREBOOT"))
		URL.RemoveOption("NOREBOOT");

	// A link file names the server to go to.
	if (EndsWith(URL.Map, LinkExtension))
	{
		FString Server;
		if (!ReadLinkServer(*URL.Map, Server))
		{
			Error = EngineErrorText("InvalidLink", *URL.Map);
			return 0;
		}
		URL = FURL(nullptr, *Server, TK_Absolute);
	}

	if (!URL.Valid)
	{
		Error = EngineErrorText("InvalidUrl", *URL.ToString());
		return 0;
	}

	// The entry level is checked first: a connection that failed on the
	// way back to it ("entry" with "failed") ends there with its message.
	if (URL.HasOption("entry"))
	{
		if (CurrentLevel && CurrentLevel != EntryLevel)
			UObject::ResetPackageLoaders(CurrentLevel->GetOuter(), 1, 0);
		NotifyLevelChange();
		CurrentLevel = EntryLevel;
		if (CurrentLevel && CurrentLevel->GetLevelInfo())
			CurrentLevel->GetLevelInfo()->EngineStatus = ALevelInfo::STATUS_Idle;
		SpawnViewportPlayers(CurrentLevel, URL);
		if (LinearLoadSuspended)
		{
			if (Audio)
				Audio->SetViewport(Audio->GetViewport());
			LinearLoadSuspended = 0;
		}
		if (URL.HasOption("failed") && !PendingLevel)
			SetProgress(*EngineErrorText("ConnectionFailed"), "", FailureMessageSeconds);
		OpenURLMenu(this, URL, nullptr);
		return 1;
	}
	else if (URL.HasOption("failed") || URL.HasOption("closed"))
	{
		// Back to the menu map, which opens the failure menu.
		const TCHAR* Menu = !FailureMenu.IsEmpty() ? *FailureMenu : !DefaultMenu.IsEmpty() ? *DefaultMenu
																						   : DefaultFailureMenu;
		URL = FURL(nullptr, *FString::Printf("%s?Menu=%s", *FURL::Defaults.MenuMap, Menu), TK_Absolute);
	}
	else if (URL.HasOption("pop"))
	{
		ALevelInfo* Info = CurrentLevel ? CurrentLevel->GetLevelInfo() : nullptr;
		if (!Info || Info->HubDepth < 1)
			return 0;
		TCHAR Portal[PortalTextSize];
		StrCopyBounded(Portal, sizeof(Portal), *URL.Portal);
		// "pop" stays on the URL, so that the level taken from the hub
		// stack keeps its place on it.
		URL = SaveFolderURL(URL, HubFileName(Info->HubDepth - 1), "pop");
		URL.Portal = Portal;
	}
	else if (URL.HasOption("restart"))
	{
		URL = LastTravelURL;
	}
	else if (const TCHAR* Load = URL.GetOption("load=", nullptr); Load && *Load)
	{
		// A saved game starts as a map; the hub levels under it are kept
		// with it, and the deeper ones of the game left behind go.
		const INT SaveNumber = ParseSaveNumber(Load);
		// The save passes the checks of a load into the running level
		// first: one that would not load is named with its reason, and
		// the game goes on as without the save.
		const FString File = SaveGameFileName(SaveNumber);
		const FString Why = SaveMapFault(File);
		if (!Why.IsEmpty())
		{
			GlobalWarn->Logf("Cannot load %s: %s", *File, *Why);
			return 0;
		}
		FString LoadError;
		if (!LoadMap(SaveFolderURL(LastTravelURL, File, "load"), nullptr, nullptr, LoadError))
			return 0;
		const INT HubDepth = CurrentLevel->GetLevelInfo() ? CurrentLevel->GetLevelInfo()->HubDepth : 0;
		if (FFileManager* Files = GlobalFileManager)
		{
			// The depth comes from the saved file: the stack ends at the
			// first hub level that is not there.
			for (INT Depth = 0; Depth < HubDepth && Files->FileSize(*HubFileName(Depth)) >= 0; Depth++)
				Files->Copy(*SavedHubFileName(SaveNumber, Depth), *HubFileName(Depth), 1);
			for (INT Depth = HubDepth; Depth < INT_MAX && Files->FileSize(*HubFileName(Depth)) > 0; Depth++)
				Files->Delete(*HubFileName(Depth));
		}
		LastTravelURL = CurrentLevel->URL;
		return 1;
	}

	if (URL.IsLocal())
	{
		if (const TCHAR* Why = DataDeviceNameRefusal(*URL.Map))
		{
			Error = FString::Printf("%s (the map's name is refused: %s)", *EngineErrorText("InvalidUrl", *URL.ToString()), Why);
			GlobalWarn->Logf("Cannot load the map: %s", *Error);
			return 0;
		}
		return LoadMap(URL, nullptr, TravelInfo, Error) != nullptr;
	}
	if (URL.HasDefaultProtocol() && !URL.Host.IsEmpty() && EngineIsClient)
	{
		if (IsOfflineBuild())
			return 0;
		if (PendingLevel)
			CancelPending();
		PendingLevel = NetDriverLink->CreatePendingLevel(this, URL);
		if (!PendingLevel || !PendingLevel->NetDriver)
		{
			// The network did not start.
			FString PendingError;
			if (PendingLevel)
				NetDriverLink->GetPendingLevelError(PendingLevel, PendingError);
			SetProgress("Networking Failed", *PendingError, FailureMessageSeconds);
			if (PendingLevel)
				UObject::DeleteObject(PendingLevel);
			PendingLevel = nullptr;
		}
		// The connection goes on in the tick.
		return 0;
	}
	if (URL.HasDefaultProtocol())
	{
		Error = EngineErrorText("ServerOpen");
		return 0;
	}
	LaunchURL(*URL.ToString(), "", &Error);
	return 0;
}

void UGameEngine::CancelPending()
{
	if (!PendingLevel)
		return;
	if (!IsOfflineBuild())
		CloseServerChannel(PendingLevel);
	UObject::DeleteObject(PendingLevel);
	PendingLevel = nullptr;
}

void UGameEngine::NotifyLevelChange()
{
	for (INT i = 0; i < ClientLink->GetViewportCount(); i++)
		ClientLink->ClearViewportCinematic(ClientLink->GetViewport(i));
	if (Audio)
	{
		Audio->Exec("StopMusic", *GlobalLog);
		// The player leaves the level's voice chat with the level.
		Audio->LeaveVoiceChat();
	}
}

void UGameEngine::SetClientTravel(UObject* Viewport, const TCHAR* URL, UBOOL bItems, INT TravelType)
{
	ClientLink->ExecClient("FULLSCREENVIEWPORT 0", *GlobalLog);
	UViewport* Player = Cast<UViewport>(Viewport);
	if (!Player)
		return;
	if (*Player->PendingTravelURL != URL)
		Player->PendingTravelURL = FString(URL ? URL : "");
	Player->PendingTravelType = TravelType;
	Player->TravelWithItems = bItems;
}

void UGameEngine::SetClientTravel(UObject* Engine, UObject* Player, const TCHAR* URL, UBOOL bItems, BYTE TravelType)
{
	if (Engine == this)
		SetClientTravel(Player, URL, bItems, (INT)TravelType);
}

INT UGameEngine::ChallengeAnswer(INT Challenge)
{
	DWORD Value = (DWORD)Challenge ^ 0x51ED27A3u;
	Value ^= Value >> 16;
	Value *= 0x7FEB352Du;
	Value ^= Value >> 15;
	Value *= 0x846CA68Bu;
	Value ^= Value >> 16;
	return (INT)Value;
}
