// A level becomes a server (Listen), and the network half of the level's
// commands.
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/config/ConfigCache.h"
#include "core/config/Localize.h"
#include "core/containers/TextParse.h"
#include "core/object/ObjectFlags.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "net/connection/NetConnection.h"
#include "net/driver/NetDriver.h"
#include "net/level/LevelNet.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
	// A server's clients are held to MaxInternetClientRate unless it
	// plays on a LAN, when that rate is above this.
	constexpr INT LEAST_INTERNET_RATE = 2500;
	// Server actor entries are read in tokens of at most this many
	// characters.
	constexpr INT SERVER_ACTOR_TOKEN = 240;
	constexpr INT SERVER_ACTOR_SECTION = 16384;

	// Sets each configuration property of the actor's class named Key
	// (any case) from the value text; other properties stay as they are.
	void ApplyServerActorSetting(AActor* Actor, const TCHAR* Key, const TCHAR* Value)
	{
		for (UProperty* P = Actor->GetClass()->PropertyList; P; P = P->NextLinked)
			if ((P->PropFlags & PF_Config) && !StrCompareNoCase(P->GetName(), Key))
				P->ImportText(Value, (BYTE*)Actor + P->Offset, 0);
	}

	// One "ServerActors" entry: a class and its KEY=value settings.
	void SpawnServerActor(ULevel* Level, const TCHAR* Entry)
	{
		TCHAR Token[SERVER_ACTOR_TOKEN];
		const TCHAR* Str = Entry;
		if (!ParseToken(Str, Token, sizeof(Token), 0))
			return;
		UClass* Class = UObject::LoadClassByName(AActor::GetClassObject(), nullptr, Token);
		AActor* Actor = Class ? Level->SpawnActor(Class, FName(), FVector(0.f, 0.f, 0.f), FRotator()) : nullptr;
		if (!Actor)
			return;
		while (ParseToken(Str, Token, sizeof(Token), 0))
		{
			TCHAR* Equals = strchr(Token, '=');
			if (!Equals)
				continue;
			*Equals = 0;
			ApplyServerActorSetting(Actor, Token, Equals + 1);
		}
	}

	void SpawnServerActors(ULevel* Level)
	{
		if (!GlobalConfigCache)
			return;
		TArray<TCHAR> Section;
		Section.AddZeroed(SERVER_ACTOR_SECTION);
		if (!GlobalConfigCache->GetSection("Engine.GameEngine", &Section[0], SERVER_ACTOR_SECTION))
			return;
		// "key=value" entries, each ended by a zero, the list by another.
		for (const TCHAR* Entry = &Section[0]; *Entry; Entry += strlen(Entry) + 1)
		{
			const TCHAR* Equals = strchr(Entry, '=');
			if (Equals && (INT)(Equals - Entry) == 12 && !StrCompareNoCaseN(Entry, "ServerActors", 12))
				SpawnServerActor(Level, Equals + 1);
		}
	}

	UNetConnection* ServerConnectionOf(ULevel* Level)
	{
		UNetDriver* Driver = Cast<UNetDriver>(Level->NetDriver);
		return Driver ? Driver->ServerConnection : nullptr;
	}

	// "NETSPLIT GAMEPAD=n": the split-screen player of that gamepad asks
	// the server to join with the first player's identity.
	void JoinSplitPlayer(ULevel* Level, const TCHAR* Cmd)
	{
		INT Pad = 0;
		if (!ParseInt(Cmd, "GAMEPAD=", Pad))
			return;
		UNetConnection* Server = ServerConnectionOf(Level);
		if (!Server || Server->State != USOCK_Open)
			return;
		APlayerController* Player = Cast<APlayerController>(ClientLink->GetViewportActor(ClientLink->GetViewport(0)));
		// A blank would end the value where the server parses it.
		std::string Tag = Player ? *Player->GamerTag : "";
		std::replace(Tag.begin(), Tag.end(), ' ', '_');
		FURL URL = Level->URL;
		URL.Host = "";
		URL.AddOption(*FString::Printf("XGAMERTAG=%s", Tag.c_str()));
		URL.AddOption(*FString::Printf("XUID=%s", Player ? *Player->XUID : ""));
		URL.AddOption(*FString::Printf("SKILL=%d", Player ? Player->Skill : 0));
		URL.AddOption("WasInvited=true");
		FStringOutputDevice Profile;
		ClientLink->ExecClient(*FString::Printf("SPLIT_PROF_GET %d", Pad), Profile);
		if (!Profile.IsEmpty())
		{
			FStringOutputDevice Character;
			ClientLink->ExecClient(*FString::Printf("LOADSAVE PROFILE GETCHARACTER DEVICE=0 NAME=%s", *Profile), Character);
			URL.AddOption(*FString::Printf("Character=%s", *Character));
			URL.AddOption(*FString::Printf("Name=%s", *Profile));
		}
		Server->Logf("JOINSPLIT GAMEPAD=%d OPTIONS=%s", Pad, *URL.ToString(0));
		Server->FlushNet();
	}
}

INT ListenLevel(ULevel* Level, FString& Error)
{
	if (Level->NetDriver)
	{
		Error = LocalizeError("NetAlready", "Engine");
		return 0;
	}
	if (!Level->Loader)
	{
		Error = LocalizeError("NetListen", "Engine");
		return 0;
	}
	// The driver class the system ini names; without the setting the level
	// does not listen (rather than ending the program).
	TCHAR DriverName[256];
	UClass* Class = nullptr;
	if (GlobalConfigCache && GlobalConfigCache->GetString("Engine.Engine", "NetworkDevice", DriverName, sizeof(DriverName)) && *DriverName)
		Class = UObject::LoadClassByName(UNetDriver::GetClassObject(), nullptr, DriverName, nullptr, 1);
	UNetDriver* Driver = Class ? Cast<UNetDriver>(UObject::ConstructObject(Class, UObject::GetTransientPackage(), FName(), 0)) : nullptr;
	if (!Driver)
	{
		Error = LocalizeError("NetListen", "Engine");
		return 0;
	}
	Level->NetDriver = Driver;
	if (!Driver->InitListen(Level->GetNetNotify(), Level->URL, Error))
	{
		UObject::DeleteObject(Driver);
		Level->NetDriver = nullptr;
		return 0;
	}
	if (!ParseSwitch(GetCommandLineText(), "lanplay") && Driver->MaxInternetClientRate < Driver->MaxClientRate &&
		Driver->MaxInternetClientRate > LEAST_INTERNET_RATE)
		Driver->MaxClientRate = Driver->MaxInternetClientRate;
	if (UGameEngine* Engine = Cast<UGameEngine>(Level->Engine))
		Engine->BuildServerPackageMap(Driver, Level);
	SpawnServerActors(Level);
	// The level info keeps no copy of the driver's ServerTravelPause here.
	if (ALevelInfo* Info = Level->GetLevelInfo())
	{
		Info->NetMode = ClientLink->HasClient() ? ALevelInfo::NM_ListenServer : ALevelInfo::NM_DedicatedServer;
		// A level that starts listening once it runs is in network play.
		if (Info->LevelFlags & ALevelInfo::bBegunPlay)
			Info->NetPlayMode = Info->NetMode;
	}
	return 1;
}

UBOOL ExecLevelNetCommand(ULevel* Level, const TCHAR* Cmd, FOutputDevice& Ar)
{
	if (UNetDriver* Driver = Cast<UNetDriver>(Level->NetDriver))
		if (Driver->Exec(Cmd, Ar))
			return 1;
	const TCHAR* Str = Cmd;
	if (ParseCommandWord(Str, "NETSPLIT"))
	{
		JoinSplitPlayer(Level, Str);
		return 1;
	}
	return ExecLevelDemoCommand(Level, Cmd, Ar);
}
