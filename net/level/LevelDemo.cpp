// The level's demos: "DEMOREC" and "DEMOPLAY", the recording pass of each
// recorded frame and playback's step after the demo driver's dispatch.
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/containers/TextParse.h"
#include "core/files/FileManager.h"
#include "core/files/SystemPath.h"
#include "core/object/CoreStartup.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/Viewport.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/Level.h"
#include "net/channel/ActorChannel.h"
#include "net/demo/DemoPlayPendingLevel.h"
#include "net/demo/DemoRecDriver.h"
#include "net/level/LevelNet.h"
#include "net/login/LevelLines.h"

#include <cctype>
#include <cstring>
#include <string>

namespace
{
	// A demo that does not start is said to the one who asked and, when
	// that is not the log, in the log too.
	void ReportDemoFailure(FOutputDevice& Ar, const TCHAR* What, const TCHAR* Why)
	{
		Ar.Logf("Demo %s failed: %s", What, Why);
		if (&Ar != GlobalLog)
			GlobalLog->Logf("Demo %s failed: %s", What, Why);
	}

	// A demo's name is a file of the save folder (or of a device it
	// names): one that begins with a separator would begin at the host's
	// root instead. Null when the name may be tried.
	const TCHAR* DemoNameRefusal(const FString& Name)
	{
		return (*Name)[0] == '/' || (*Name)[0] == '\\' ? DataDeviceNameRefusal(*Name) : nullptr;
	}

	constexpr INT MaxDemoNumber = 999;
	// The role a client demo gives a torn-off actor of its own for the
	// recording.
	constexpr BYTE DumbProxyRole = 2;

	bool EndsWithDem(const FString& Name)
	{
		const INT Len = Name.Len();
		return Len >= 4 && !strncasecmp(*Name + Len - 4, ".dem", 4);
	}

	// The first "demo%04d.dem" from 1 that is not there yet; the first
	// again when all are.
	FString NextDemoName()
	{
		for (INT i = 1; i <= MaxDemoNumber; i++)
		{
			const FString Name = FString::Printf("demo%04d.dem", i);
			if (!GlobalFileManager || GlobalFileManager->FileSize(*DemoFilePath(Name)) < 0)
				return Name;
		}
		return FString::Printf("demo%04d.dem", 1);
	}

	void RecordDemo(ULevel* Level, const TCHAR* Str, FOutputDevice& Ar)
	{
		FURL DemoURL(nullptr);
		FString Name;
		if (ParseTokenString(Str, Name, 0) && !Name.IsEmpty())
			DemoURL.Map = Name;
		else
			DemoURL.Map = NextDemoName();
		if (!EndsWithDem(DemoURL.Map))
			DemoURL.Map += ".dem";
		if (const TCHAR* Why = DemoNameRefusal(DemoURL.Map))
		{
			ReportDemoFailure(Ar, "recording", *FString::Printf("Couldn't open demo file %s for writing (its name is refused: %s)", *DemoURL.Map, Why));
			return;
		}
		// Without a demo device in the ini there are no demos: the command
		// says so instead of stopping in the class load.
		TCHAR DeviceName[256];
		UClass* Class = ReadObjectNameConfig("System", "Engine.Engine", "DemoRecordingDevice", DeviceName, (INT)sizeof(DeviceName))
			? UObject::LoadClassByName(UDemoRecDriver::GetClassObject(), nullptr, "ini:Engine.Engine.DemoRecordingDevice", nullptr, 1)
			: nullptr;
		UDemoRecDriver* Driver = Class ? Cast<UDemoRecDriver>(UObject::ConstructObject(Class, UObject::GetTransientPackage(), FName())) : nullptr;
		FString Error;
		if (!Driver)
		{
			Ar.Logf("Demo recording failed: %s", "no demo recording device");
			return;
		}
		Level->DemoRecDriver = Driver;
		if (!Driver->InitListen(Level, DemoURL, Error))
		{
			ReportDemoFailure(Ar, "recording", *Error);
			Level->DemoRecDriver = nullptr;
			UObject::DeleteObject(Driver);
			return;
		}
		Ar.Logf("Demo recording started to %s", *DemoURL.Map);
	}

	void PlayDemo(ULevel* Level, const TCHAR* Str, FOutputDevice& Ar)
	{
		FString Name;
		if (!ParseTokenString(Str, Name, 0) || Name.IsEmpty())
		{
			Ar.Logf("You must specify a filename");
			return;
		}
		const FURL PlayURL = DemoPlayURL(*Name);
		// A name the travel URL does not read as a map (a device or a
		// leading separator) would play another file.
		const TCHAR* Why = DemoNameRefusal(Name);
		if (Why || !PlayURL.Valid || !PlayURL.HasDefaultProtocol())
		{
			ReportDemoFailure(Ar, "playback",
				*FString::Printf("Couldn't open demo file %s for reading (its name is refused: %s)", *Name,
					Why ? Why : "a demo plays from a file of the save folder, named without a device"));
			return;
		}
		UGameEngine* Engine = Cast<UGameEngine>(Level->Engine);
		if (!Engine)
			return;
		Engine->CancelPending();
		auto* Pending = (UDemoPlayPendingLevel*)UObject::ConstructObject(UDemoPlayPendingLevel::GetClassObject(), UObject::GetTransientPackage(), FName());
		Pending->Connect(Engine, PlayURL);
		Engine->PendingLevel = Pending;
		if (!Pending->DemoRecDriver)
		{
			ReportDemoFailure(Ar, "playback", *Pending->ErrorText);
			Engine->PendingLevel = nullptr;
			UObject::DeleteObject(Pending);
		}
	}

	void ExchangeRoles(AActor* Actor)
	{
		const BYTE Role = Actor->Role;
		Actor->Role = Actor->RemoteRole;
		Actor->RemoteRole = Role;
	}
}

FURL DemoPlayURL(const TCHAR* Name)
{
	// "name.dem" and "name" both play "name.dem": the extension, in any
	// case, leaves the name and comes back on the URL's map.
	std::string Text(Name ? Name : "");
	std::string Upper = Text;
	for (char& c : Upper)
		c = (char)toupper((unsigned char)c);
	const size_t At = Upper.find(".DEM");
	if (At != std::string::npos)
		Text.erase(At, 4);
	FURL URL(nullptr, Text.c_str(), TK_Absolute);
	URL.Map += ".dem";
	return URL;
}

UBOOL ExecLevelDemoCommand(ULevel* Level, const TCHAR* Cmd, FOutputDevice& Ar)
{
	if (UDemoRecDriver* Driver = Cast<UDemoRecDriver>(Level->DemoRecDriver))
		if (Driver->Exec(Cmd, Ar))
			return 1;
	const TCHAR* Str = Cmd;
	if (ParseCommandWord(Str, "DEMOREC"))
	{
		RecordDemo(Level, Str, Ar);
		return 1;
	}
	if (ParseCommandWord(Str, "DEMOPLAY"))
	{
		PlayDemo(Level, Str, Ar);
		return 1;
	}
	return 0;
}

INT TickDemoRecording(ULevel* Level)
{
	UDemoRecDriver* Driver = Cast<UDemoRecDriver>(Level->DemoRecDriver);
	UNetConnection* Connection = Driver && Driver->ClientConnections.Num ? Driver->ClientConnections[0] : nullptr;
	if (!Connection)
		return 1;
	// The recorded welcome comes first, as a network client's: the "USES"
	// lines and "WELCOME" the player builds its package map from.
	if (ServerTickPackageStage(Level, Connection))
		return 1;
	ALevelInfo* Info = Level->GetLevelInfo();
	const bool ClientDemo = Info && Info->NetMode == ALevelInfo::NM_Client;
	for (INT i = Level->FirstDynamicActor; i < Level->Actors.Num; i++)
	{
		AActor* Actor = Level->Actors[i];
		if (!Actor)
			continue;
		const bool TornOff = (Actor->ActorFlags3 & AActor::bTearOff) != 0;
		if (!((ClientDemo && TornOff) || Actor->RemoteRole != 0 || (ClientDemo && Actor->Role >= 1 && Actor->Role <= 3)))
			continue;
		if ((Actor->ActorFlags5 & AActor::bNetOneShot) && Connection->OneShotActorsSent.FindItem(Actor) != INDEX_NONE)
			continue;
		const AActor* Defaults = (AActor*)Actor->GetClass()->GetDefaultObject();
		if (!(Actor->ActorFlags2 & AActor::bStatic) && Defaults && (Defaults->ActorFlags2 & AActor::bStatic))
			continue;
		UActorChannel* Channel = nullptr;
		if (UChannel** Found = Connection->ActorChannelMap.Find(Actor))
			Channel = Cast<UActorChannel>(*Found);
		if (!Channel && Connection->PackageMap && Connection->PackageMap->ObjectToIndex(Actor->GetClass()) != INDEX_NONE)
		{
			Channel = Cast<UActorChannel>(Connection->NewChannel(CHANNEL_Actor, 1, INDEX_NONE));
			if (Channel)
				Channel->SetChannelActor(Actor);
		}
		if (!Channel || !Channel->IsNetReady(0))
			continue;
		Actor->ActorFlags5 |= AActor::bRecordingDemo;
		Actor->ActorFlags2 |= AActor::bNetDirty;
		if (ClientDemo)
			Actor->ActorFlags5 |= AActor::bClientRecordingDemo;
		else
			Actor->ActorFlags5 &= ~AActor::bClientRecordingDemo;
		// A client records the actors as its server sent them.
		const bool RaisedRemote = ClientDemo && TornOff && Actor->Role == AActor::ROLE_Authority && Actor->RemoteRole == 0;
		if (RaisedRemote)
			Actor->RemoteRole = DumbProxyRole;
		else if (ClientDemo)
			ExchangeRoles(Actor);
		Channel->ReplicateActor();
		if (RaisedRemote)
			Actor->RemoteRole = 0;
		else if (ClientDemo)
			ExchangeRoles(Actor);
		Actor->ActorFlags5 &= ~(AActor::bRecordingDemo | AActor::bClientRecordingDemo);
	}
	return 1;
}

void DemoPlaybackStep(ULevel* Level)
{
	UDemoRecDriver* Driver = Cast<UDemoRecDriver>(Level->DemoRecDriver);
	if (!Driver || !Driver->ServerConnection || Driver->ServerConnection->State != USOCK_Closed)
		return;
	UGameEngine* Engine = Cast<UGameEngine>(Level->Engine);
	UViewport* Viewport = Engine && Engine->Client ? FirstViewportOf(Engine->Client) : nullptr;
	if (Engine && Viewport)
		Engine->SetClientTravel(Viewport, "?entry", 0, TK_Absolute);
}
